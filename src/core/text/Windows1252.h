#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace tcepi::text {

// The suite's 8-bit texts (ini files, 8-bit data packets, databases of charset NONE) are in the
// Windows-1252 code page; Qt 6 core has no codec for it, so the module carries its own.

// Decodes every byte; the five bytes that the code page leaves undefined map to the C1 control
// characters of the same value, as the platform's own conversion does.
QString fromWindows1252(QByteArrayView bytes);

// Encodes the text; a character the code page cannot hold becomes '?' and sets *lossy.
QByteArray toWindows1252(QStringView text, bool* lossy = nullptr);

// True when every character of the text has a Windows-1252 byte.
bool fitsWindows1252(QStringView text);

// Reads a text file of the suite: UTF-8 when it starts with a byte-order mark or is valid
// UTF-8 holding non-ASCII characters, otherwise Windows-1252.
QString decodeSuiteText(const QByteArray& bytes, bool* wasUtf8 = nullptr);

} // namespace tcepi::text
