#pragma once

#include <QByteArray>
#include <QString>

namespace tcepi::test {

// The bytes of a file; empty when it cannot be read (a file that was not written).
QByteArray fileContents(const QString& path);

} // namespace tcepi::test
