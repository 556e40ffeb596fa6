#pragma once

#include <QString>
#include <stdexcept>

namespace tcepi::exportrun {

// The export's two progress bars: the section bar (records of the section being written) and
// the overall bar (sections of the run). The window draws them, the command line prints a
// progress line, tests count.
class ProgressObserver {
public:
    enum class Bar { Section, Overall };
    virtual ~ProgressObserver() = default;
    // pInc: advance by one part; else pAddTotal: add pTotal parts; else: pTotal parts, none done.
    virtual void progress(Bar bar, bool pAddTotal, bool pInc, int pTotal, const QString& caption) = 0;
};

// The run stopped by the user's Cancel: the run ends with "Operação Cancelada pelo Usuário!".
class ExportCancelled : public std::runtime_error {
public:
    ExportCancelled() : std::runtime_error("export cancelled by the user") {}
};

} // namespace tcepi::exportrun
