// Creates the tests' small suite installation in a folder: VORN.INI, the year's database and
// the rules database, with a client record. Used by the README's main command.

#include "TestInstallation.h"
#include "db/Connection.h"
#include "db/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "Uso: make-test-installation PASTA" << Qt::endl;
        return 2;
    }
    try {
        const QString folder = arguments[1];
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("VORN.INI")))) {
            QTextStream(stderr) << "Já existe uma instalação em " << folder << Qt::endl;
            return 2;
        }
        auto installation = tcepi::test::TestInstallation::createIn(folder);
        QTextStream(stdout) << installation->vornIni() << Qt::endl;
    } catch (const tcepi::db::DbError& error) {
        QTextStream(stderr) << error.message() << Qt::endl;
        return 4;
    } catch (const std::exception& error) {
        QTextStream(stderr) << error.what() << Qt::endl;
        return 4;
    }
    tcepi::db::shutdownDatabaseClients();
    return 0;
}
