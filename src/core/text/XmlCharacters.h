#pragma once

#include <QString>
#include <QStringView>

namespace tcepi::text {

// XML 1.0 allows no control character but tab, line feed and carriage return, no U+FFFE or
// U+FFFF, and no surrogate that is not half of a pair. A text pasted from another program can hold
// any of them (character 1, a vertical tab), and one such character makes the whole file
// unreadable to the court's validator: the writers leave them out.
bool isForbiddenInXml(char16_t c);

// The text without the characters XML 1.0 does not allow (lone surrogates included).
QString withoutXmlForbidden(QStringView text);

// A text fit to be a comment: without those characters, and without the "--" and the final "-"
// that would end the comment early (a user named "MARIA--ADM" in "ENVIADO POR: ").
QString xmlCommentText(QStringView text);

} // namespace tcepi::text
