#pragma once

#include "errors/MessageError.h"

#include <QByteArray>
#include <QString>

class QIODevice;
class QSaveFile;

namespace tcepi::io {

// A file that could not be written whole. The older file of that name, if any, is as it was.
class FileWriteError : public MessageError {
public:
    using MessageError::MessageError;
};

// Why a write to `path` failed, for the user: "o disco está cheio" when the disk has no room left
// (the system's own words otherwise). Asked while the unfinished file is still there.
QString writeFailureReason(const QString& path, const QString& systemReason);

// Writes every byte to the device, or throws FileWriteError naming `fileName`. A short write
// counts as a failure: a device that takes part of the bytes has lost the rest.
void writeAll(QIODevice& device, const char* data, qint64 size, const QString& fileName);
inline void writeAll(QIODevice& device, const QByteArray& bytes, const QString& fileName) {
    writeAll(device, bytes.constData(), bytes.size(), fileName);
}

// Opens a save file for writing. Writes go straight to the disk, so that a full disk shows at the
// write that meets it rather than in a buffer flushed when nobody checks any more.
void openForSaving(QSaveFile& file);
// Moves a save file whose every write succeeded into place; otherwise, or when the move fails,
// throws FileWriteError, and the save file, never committed, removes its temporary file when it
// goes. The older file stays as it was.
void commitWhole(QSaveFile& file);

// The whole file or nothing: `bytes` written to a temporary file beside `path`, renamed into
// place once complete.
void saveWholeFile(const QString& path, const QByteArray& bytes);

} // namespace tcepi::io
