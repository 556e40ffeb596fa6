#pragma once

#include <QByteArray>
#include <QString>

namespace tcepi::test {

// The bytes of a file; empty when it cannot be read (a file that was not written).
QByteArray fileContents(const QString& path);

// A registries file without its reconciliation lines' numbers (numeroSequencial), which the
// database's sequence gives: what two exports of one month must share to the byte.
QByteArray withoutSequenceNumbers(const QByteArray& xml);

} // namespace tcepi::test
