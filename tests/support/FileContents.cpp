/*
 * File helpers for export tests: a file's raw bytes, and an XML text with its sequence numbers
 * blanked so that two exports compare equal.
 */
#include "FileContents.h"

#include <QFile>
#include <QRegularExpression>

namespace tcepi::test {

QByteArray fileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray withoutSequenceNumbers(const QByteArray& xml) {
    static const QRegularExpression sequence(
        QStringLiteral("<aux:numeroSequencial>[0-9]*</aux:numeroSequencial>"));
    return QString::fromUtf8(xml).replace(sequence, QStringLiteral("<aux:numeroSequencial/>")).toUtf8();
}

} // namespace tcepi::test
