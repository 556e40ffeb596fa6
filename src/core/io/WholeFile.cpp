#include "WholeFile.h"

#include <QDir>
#include <QSaveFile>

namespace tcepi::io {

namespace {

[[noreturn]] void fail(const QString& fileName, const QString& reason) {
    throw FileWriteError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                             .arg(QDir::toNativeSeparators(fileName), reason));
}

} // namespace

void writeAll(QIODevice& device, const char* data, qint64 size, const QString& fileName) {
    qint64 done = 0;
    while (done < size) {
        const qint64 written = device.write(data + done, size - done);
        if (written <= 0)
            fail(fileName, device.errorString());
        done += written;
    }
}

void openForSaving(QSaveFile& file) {
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file.fileName(), file.errorString());
}

void commitWhole(QSaveFile& file) {
    // A save file also keeps a write error of its own, and drops the temporary file on commit
    // when it has one; flushing first makes sure no byte is still waiting in a buffer.
    if (!file.flush())
        fail(file.fileName(), file.errorString());
    if (!file.commit())
        fail(file.fileName(), file.errorString());
}

void saveWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    openForSaving(file);
    // On a failure the save file, never committed, removes its temporary file.
    writeAll(file, bytes, path);
    commitWhole(file);
}

} // namespace tcepi::io
