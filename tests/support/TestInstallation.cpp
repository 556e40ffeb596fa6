/*
 * Lays out a suite installation in a temporary folder owned by the object. It holds a VORN.INI
 * that points at that folder, copies of the year and rules databases under ARQ<year> and TABDEF,
 * and one client record in the year database. Each database template is created from the schema
 * scripts once per process and afterwards only copied. shared() makes one installation on first
 * use; create() gives a test its own, removed with the object.
 */
#include "TestInstallation.h"

#include "db/SchemaScripts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <stdexcept>

namespace tcepi::test {

namespace {

QTemporaryDir& templateFolder() {
    // A function-local static, so the template files stay until the process ends and outlive every
    // installation that copied them.
    static QTemporaryDir folder;
    return folder;
}

void copyFile(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    // QFile::copy refuses to overwrite, so an existing target is removed first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString() + " to " + to.toStdString());
    // The copy is made readable and writable by its owner, whatever permissions came with the
    // template file.
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Database files built from db/ once per process, copied wherever a test needs one.
QString templateDatabase(bool rules) {
    static QString suite;
    static QString rulesPath;
    // The reference selects which cached path to fill; an empty path means that template is not
    // built yet. Example: the first call with rules true creates rules.fdb and stores its path,
    // and later calls return that path without touching the database.
    QString& path = rules ? rulesPath : suite;
    if (path.isEmpty()) {
        const QString file =
            templateFolder().filePath(rules ? QStringLiteral("rules.fdb") : QStringLiteral("suite.fdb"));
        db::ConnectionParams params;
        params.database = file;
        db::createDatabaseWithSchema(params, rules ? db::Schema::Rules : db::Schema::Suite);
        path = file;
    }
    return path;
}

} // namespace

TestInstallation& TestInstallation::shared() {
    // Built on the first call with the default year 2019 and kept until the process ends.
    static std::unique_ptr<TestInstallation> installation = create();
    return *installation;
}

std::unique_ptr<TestInstallation> TestInstallation::create(const QString& year) {
    std::unique_ptr<TestInstallation> installation(new TestInstallation);
    // The installation owns its temporary folder, so the folder lives exactly as long as the
    // object.
    installation->m_temporary = std::make_unique<QTemporaryDir>();
    if (!installation->m_temporary->isValid())
        throw std::runtime_error("cannot create a temporary folder");
    installation->m_root = installation->m_temporary->path();
    installation->build(year);
    return installation;
}

void TestInstallation::build(const QString& year) {
    m_year = year;
    QFile ini(vornIni());
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write VORN.INI");
    QTextStream out(&ini);
    // Lines end in CRLF and the base path ends in a slash. With a root of /tmp/abc, the last line
    // reads Caminho_Base_Dados=/tmp/abc/.
    out << "[VORN]\r\nAno=" << year << "\r\nDLL=\r\nServidor=\r\nCaminho_Base_Dados=" << root() << "/\r\n";
    ini.close();
    // copyFile creates the ARQ<year> and TABDEF folders as needed before copying.
    copyFile(templateDatabase(false), yearDatabase());
    copyFile(templateDatabase(true), rulesDatabase());

    db::Connection connection(yearParams());
    // MEXER holds the installation's year; the other values are one fixed municipality's details.
    connection.execute(QStringLiteral("INSERT INTO CADCLI (MEXER, CLNT1, EST, ENDERE, CGC, CID, FORMATO_EMP, "
                                      "TRANSP_WEB, BLOQBANCO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {year, QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DO ARRAIAL"),
                        QStringLiteral("PI"), QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO"),
                        QStringLiteral("06.553.812/0001-40"), QStringLiteral("SÃO JOÃO DO ARRAIAL"),
                        QStringLiteral("P"), QStringLiteral("N"), QStringLiteral("N")});
    connection.close();
}

QString TestInstallation::vornIni() const {
    return QDir(root()).filePath(QStringLiteral("VORN.INI"));
}

QString TestInstallation::yearDatabase() const {
    // For year 2019 this gives <root>/ARQ2019/VORN2019.FDB.
    return root() + QStringLiteral("/ARQ") + m_year + QStringLiteral("/VORN") + m_year +
           QStringLiteral(".FDB");
}

QString TestInstallation::previousYearDatabase() const {
    // The year is read as a number and lowered by one, so 2019 gives ARQ2018/VORN2018.FDB.
    const QString previous = QString::number(m_year.toInt() - 1);
    return root() + QStringLiteral("/ARQ") + previous + QStringLiteral("/VORN") + previous +
           QStringLiteral(".FDB");
}

QString TestInstallation::rulesDatabase() const {
    return root() + QStringLiteral("/TABDEF/TCE_PCASP.FDB");
}

shell::SuiteLocation TestInstallation::location() const {
    shell::SuiteLocation location;
    location.baseFolder = root();
    // The base folder and the program folder are both the installation root.
    location.programFolder = root();
    return location;
}

db::ConnectionParams TestInstallation::yearParams() const {
    db::ConnectionParams params;
    params.database = yearDatabase();
    return params;
}

void TestInstallation::addPreviousYear() {
    // An existing previous-year file is left as it is, so repeated calls keep whatever a test
    // wrote into it.
    if (!QFile::exists(previousYearDatabase()))
        copyFile(templateDatabase(false), previousYearDatabase());
}

} // namespace tcepi::test
