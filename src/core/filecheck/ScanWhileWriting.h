#pragma once

#include "MonthFilesCheck.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace tcepi::filecheck {

// A file checked while it is being written: the writer hands over each piece it writes, and a
// thread of its own, at the lowest priority, checks the pieces on the processor time the export
// leaves, so that a large file is checked by the time the run ends rather than after it.
class ScanWhileWriting {
public:
    // `path` is the file's name in the reports (where it will be once the run's files moved in).
    ScanWhileWriting(FileKind kind, QString path);
    // A scan never finished (the writing failed or was cancelled) is dropped.
    ~ScanWhileWriting();
    ScanWhileWriting(const ScanWhileWriting&) = delete;
    ScanWhileWriting& operator=(const ScanWhileWriting&) = delete;

    // The next bytes written.
    void feed(const char* data, qsizetype size);
    // Every byte was written: the file's check, once its last piece is read. Rethrows what went
    // wrong in the checking thread.
    ScannedFile finish();

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace tcepi::filecheck
