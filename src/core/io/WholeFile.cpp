#include "WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace tcepi::io {

namespace {

[[noreturn]] void fail(const QString& fileName, const QString& reason) {
    throw FileWriteError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                             .arg(QDir::toNativeSeparators(fileName), writeFailureReason(fileName, reason)));
}

// Less than this left on the disk after a failed write: it failed for want of room.
constexpr qint64 FullDiskMargin = 64 * 1024;

} // namespace

QString writeFailureReason(const QString& path, const QString& systemReason) {
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    const bool full = systemReason.contains(QLatin1String("No space left"), Qt::CaseInsensitive) ||
                      (storage.isValid() && storage.isReady() && storage.bytesAvailable() < FullDiskMargin);
    if (full)
        return QStringLiteral("o disco está cheio (%1). O arquivo anterior, se havia, ficou como estava.")
            .arg(QDir::toNativeSeparators(storage.isValid() ? storage.rootPath()
                                                            : QFileInfo(path).absolutePath()));
    return systemReason;
}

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
