/*
 * Removes the characters XML 1.0 forbids from texts before they are written. The forbidden test is
 * shared by the plain filter and the comment builder, and the comment builder also removes the
 * dashes that would close a comment early.
 */
#include "XmlCharacters.h"

#include <algorithm>

namespace tcepi::text {

bool isForbiddenInXml(char16_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
}

QString withoutXmlForbidden(QStringView text) {
    // Almost every text has none: it goes out as it is, without a character-by-character copy.
    const bool clean = std::none_of(text.begin(), text.end(),
                                    [](QChar c) { return c.isSurrogate() || isForbiddenInXml(c.unicode()); });
    if (clean)
        return text.toString();
    QString result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        // A complete pair is copied whole, and i skips its low half so that half is not examined
        // alone.
        if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            result.append(c);
            result.append(text[++i]);
            continue;
        }
        if (c.isSurrogate() || isForbiddenInXml(c.unicode()))
            continue;
        result.append(c);
    }
    return result;
}

QString xmlCommentText(QStringView text) {
    QString comment = withoutXmlForbidden(text);
    // One pass is not enough: "---" becomes "--" after the first replace and "-" after the second.
    while (comment.contains(QLatin1String("--")))
        comment.replace(QLatin1String("--"), QLatin1String("-"));
    // A final '-' would join the "-->" that closes the comment; a space keeps them apart.
    if (comment.endsWith(QLatin1Char('-')))
        comment.append(QLatin1Char(' '));
    return comment;
}

} // namespace tcepi::text
