/*
 * Converts between Windows-1252 bytes and Qt strings, using one 32-entry table for bytes
 * 0x80..0x9F in both directions. byteFor is the single reverse lookup; the encoder and the fitness
 * check both rely on it. decodeSuiteText decides between UTF-8 and this code page for a whole
 * text.
 */
#include "Windows1252.h"

#include <QStringDecoder>
#include <array>

namespace tcepi::text {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// ASCII and 0xA0..0xFF map to the byte of the same value. Any other unit is searched in the table,
// and its index gives the byte: index 3 gives 0x83. -1 means the code page has no byte for it.
// Each half of a surrogate pair gets -1, so one emoji costs two characters.
int byteFor(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == c)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

} // namespace

QString fromWindows1252(QByteArrayView bytes) {
    // One byte always gives exactly one UTF-16 unit, so the size is known up front and every slot
    // gets written.
    QString result(bytes.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? HighControls[b - 0x80] : char16_t(b));
    }
    return result;
}

QByteArray toWindows1252(QStringView text, bool* lossy) {
    QByteArray result;
    result.reserve(text.size());
    bool lost = false;
    for (const QChar c : text) {
        const int b = byteFor(c.unicode());
        if (b < 0) {
            lost = true;
            // The '?' keeps one byte per character, so the output length always equals the text
            // length.
            result.append('?');
        } else {
            result.append(static_cast<char>(b));
        }
    }
    if (lossy)
        *lossy = lost;
    return result;
}

bool fitsWindows1252(QStringView text) {
    for (const QChar c : text) {
        if (byteFor(c.unicode()) < 0)
            return false;
    }
    return true;
}

QString decodeSuiteText(const QByteArray& bytes, bool* wasUtf8) {
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    bool hasHighBytes = false;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            hasHighBytes = true;
            break;
        }
    }
    // Pure ASCII never tries UTF-8, because both readings agree on it.
    if (bom || hasHighBytes) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(bom ? bytes.mid(3) : bytes);
        // Invalid UTF-8 falls back: a lone byte 0xE7 is rejected by the decoder and is then read
        // as U+00E7.
        if (!utf8.hasError()) {
            if (wasUtf8)
                *wasUtf8 = true;
            return decoded;
        }
    }
    if (wasUtf8)
        *wasUtf8 = false;
    return fromWindows1252(bytes);
}

} // namespace tcepi::text
