#pragma once

#include "errors/MessageError.h"

#include <QString>
#include <stdexcept>

namespace tcepi::exportrun {

// The export's two progress bars: the section bar (records of the section being written) and
// the overall bar (sections of the run). The window draws them, the command line prints the
// caption as it changes, tests count.
class ProgressObserver {
public:
    enum class Bar { Section, Overall };
    enum class Change {
        Restart,    // the bar gets `parts` parts, none done
        AddToTotal, // `parts` more parts
        Step,       // one more part done
    };
    virtual ~ProgressObserver() = default;
    // `caption` names the file or section being written.
    virtual void progress(Bar bar, Change change, int parts, const QString& caption) = 0;
};

// The user's Cancel, raised after the section that was running: the run ends with
// "Operação Cancelada pelo Usuário!".
class ExportCancelled : public std::runtime_error {
public:
    ExportCancelled() : std::runtime_error("export cancelled by the user") {}
};

// Data the files cannot be written with, found while writing them: the run stops and says why,
// and the user mends the data before exporting again.
class ExportStopped : public MessageError {
public:
    using MessageError::MessageError;
};

} // namespace tcepi::exportrun
