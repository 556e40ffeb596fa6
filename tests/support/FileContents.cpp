#include "FileContents.h"

#include <QFile>

namespace tcepi::test {

QByteArray fileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tcepi::test
