#include "FileContents.h"
#include "SagresCommand.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "shell/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace tcepi;

namespace {

// Set explicitly for every run of the program, so that neither the machine's environment nor the
// module's built-in defaults decide which user the server must know.
const QString DatabaseUser = QStringLiteral("CONTADOR");
const QString DatabasePassword = QStringLiteral("Serra-Azul 2019");

QString firstExecutable(const QString& name, const QStringList& folders) {
    const QString found = QStandardPaths::findExecutable(name, folders);
    return found.isEmpty() ? QStandardPaths::findExecutable(name) : found;
}

// The folder of the engine's message file, plugins and character sets, wherever the packages put it
// (a multiarch library folder on Debian).
QString engineFolder() {
    QStringList candidates;
    const QFileInfoList libraryFolders =
        QDir(QStringLiteral("/usr/lib")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : libraryFolders)
        candidates << folder.filePath() + QStringLiteral("/firebird/3.0");
    candidates << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/opt/firebird");
    for (const QString& candidate : std::as_const(candidates)) {
        if (QFileInfo::exists(candidate + QStringLiteral("/firebird.msg")) &&
            QFileInfo::exists(candidate + QStringLiteral("/plugins")))
            return candidate;
    }
    return {};
}

// Copies the files (the targets of symbolic links, not the links) of one folder.
bool copyFiles(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    const QFileInfoList files = QDir(from).entryInfoList(QDir::Files);
    for (const QFileInfo& file : files) {
        if (!QFile::copy(file.absoluteFilePath(), QDir(to).filePath(file.fileName())))
            return false;
    }
    return true;
}

bool writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

QByteArray withoutSequenceNumbers(QByteArray xml) {
    static const QRegularExpression sequence(
        QStringLiteral("<aux:numeroSequencial>[0-9]*</aux:numeroSequencial>"));
    return QString::fromUtf8(xml).replace(sequence, QStringLiteral("<aux:numeroSequencial/>")).toUtf8();
}

QString sqlText(QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The private server's environment: its own root and lock folder, and none of the variables that
// would give the engine another user.
QProcessEnvironment engineEnvironment(const QString& root, const QString& lock) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), root);
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    environment.remove(QStringLiteral("ISC_USER"));
    environment.remove(QStringLiteral("ISC_PASSWORD"));
    return environment;
}

// A Firebird server of the test's own, apart from any system service: a private root (copies of the
// engine's files and a configuration of its own), a private lock folder, a security database that
// knows one user, listening on a free port of 127.0.0.1 only.
class PrivateServer {
public:
    explicit PrivateServer(const QString& folder)
        : m_root(folder + QStringLiteral("/root")), m_lock(folder + QStringLiteral("/lock")) {}
    ~PrivateServer() { stop(); }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Prepares the root and starts the server for the databases under `databaseFolder`. Returns
    // why the server cannot run on this machine; empty once it accepts connections.
    QString start(const QString& databaseFolder);
    // Whether this very server (not another one that took the port) serves `database` to the
    // test's user; returns why not, empty when it does.
    QString serves(const QString& database);
    // Ends the server and waits until it has let go of the databases.
    void stop();

    quint16 port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }

private:
    QString prepareRoot();
    QString createSecurityDatabase();
    bool writeConfiguration(const QString& databaseFolder);
    bool listening();

    QString m_root;
    QString m_lock;
    quint16 m_port = 0;
    QProcess m_process;
};

QString PrivateServer::prepareRoot() {
    const QString engine = engineFolder();
    if (engine.isEmpty())
        return QStringLiteral("the Firebird 3 engine files (firebird.msg, plugins/) are not installed");
    if (!QDir().mkpath(m_root) || !QDir().mkpath(m_lock) ||
        !QFile::copy(engine + QStringLiteral("/firebird.msg"), m_root + QStringLiteral("/firebird.msg")) ||
        !copyFiles(engine + QStringLiteral("/plugins"), m_root + QStringLiteral("/plugins")) ||
        !copyFiles(engine + QStringLiteral("/intl"), m_root + QStringLiteral("/intl")))
        return QStringLiteral("the engine files of %1 cannot be copied to %2").arg(engine, m_root);
    // Only the UDR engine is configured there; a missing file means no UDR, which the export does
    // not use.
    if (QFileInfo::exists(engine + QStringLiteral("/plugins.conf")))
        QFile::copy(engine + QStringLiteral("/plugins.conf"), m_root + QStringLiteral("/plugins.conf"));
    return {};
}

bool PrivateServer::writeConfiguration(const QString& databaseFolder) {
    // The port goes here rather than to the option -p, which makes the server listen on every
    // interface whatever RemoteBindAddress says.
    const QString configuration = QStringLiteral("RemoteServicePort = %1\n"
                                                 "RemoteBindAddress = 127.0.0.1\n"
                                                 "ServerMode = Super\n"
                                                 "AuthServer = Srp\n"
                                                 "UserManager = Srp\n"
                                                 "WireCrypt = Enabled\n"
                                                 "SecurityDatabase = %2/security3.fdb\n"
                                                 "DatabaseAccess = Restrict %3\n")
                                      .arg(m_port)
                                      .arg(m_root, QDir(databaseFolder).absolutePath());
    return writeFile(m_root + QStringLiteral("/firebird.conf"), configuration.toUtf8());
}

QString PrivateServer::createSecurityDatabase() {
    // Through the engine embedded in isql with the private root: the users it creates go to the
    // security database that root's configuration names, the very file just created.
    const QString isql = firstExecutable(QStringLiteral("isql-fb"), {QStringLiteral("/usr/bin")});
    if (isql.isEmpty())
        return QStringLiteral("isql-fb (package firebird3.0-utils) is not installed");
    QProcess process;
    process.setProcessEnvironment(engineEnvironment(m_root, m_lock));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_root);
    process.start(isql, {QStringLiteral("-q"), QStringLiteral("-b")});
    const QString script =
        QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA';\n"
                       "CREATE USER %2 PASSWORD %3 USING PLUGIN Srp;\n"
                       "COMMIT;\n"
                       "QUIT;\n")
            .arg(sqlText(m_root + QStringLiteral("/security3.fdb")), DatabaseUser, sqlText(DatabasePassword));
    process.write(script.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("the security database cannot be created: %1")
            .arg(QString::fromLocal8Bit(process.readAll()));
    return {};
}

bool PrivateServer::listening() {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    const bool connected = socket.waitForConnected(200);
    socket.abort();
    return connected;
}

QString PrivateServer::start(const QString& databaseFolder) {
    const QString server = firstExecutable(QStringLiteral("firebird"),
                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    if (server.isEmpty())
        return QStringLiteral("the Firebird server (/usr/sbin/firebird, package firebird3.0-server) is not "
                              "installed");
    if (const QString problem = prepareRoot(); !problem.isEmpty())
        return problem;
    // A port the system gives out as free; the server takes it a moment later.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return QStringLiteral("no free port on 127.0.0.1: %1").arg(probe.errorString());
    m_port = probe.serverPort();
    probe.close();
    // Without its file the server would take the defaults, the system service's port among them.
    if (!writeConfiguration(databaseFolder))
        return QStringLiteral("%1/firebird.conf cannot be written").arg(m_root);
    if (const QString problem = createSecurityDatabase(); !problem.isEmpty())
        return problem;

    m_process.setProcessEnvironment(engineEnvironment(m_root, m_lock));
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setWorkingDirectory(m_root);
    m_process.start(server, QStringList());
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("%1 does not start: %2").arg(server, m_process.errorString());
    QElapsedTimer waited;
    waited.start();
    while (!listening()) {
        if (m_process.state() == QProcess::NotRunning)
            return QStringLiteral("the server ended at start (exit code %1): %2")
                .arg(m_process.exitCode())
                .arg(output());
        if (waited.elapsed() > 20000) {
            const QString reason = QStringLiteral("the server does not listen on 127.0.0.1:%1 after 20 s: %2")
                                       .arg(m_port)
                                       .arg(output());
            stop();
            return reason;
        }
        QThread::msleep(100);
    }
    return {};
}

QString PrivateServer::serves(const QString& database) {
    db::ConnectionParams params;
    params.database = QStringLiteral("localhost/%1:%2").arg(m_port).arg(database);
    params.user = DatabaseUser;
    params.password = DatabasePassword;
    try {
        db::Connection connection(params);
        const qint64 pid = connection
                               .scalar(QStringLiteral("SELECT MON$SERVER_PID FROM MON$ATTACHMENTS WHERE "
                                                      "MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                               .toLongLong();
        connection.close();
        if (pid != m_process.processId())
            return QStringLiteral("the port %1 is served by the process %2, not by this test's server")
                .arg(m_port)
                .arg(pid);
    } catch (const db::DbError& error) {
        return QStringLiteral("the server does not serve %1: %2 %3").arg(database, error.message(), output());
    }
    return {};
}

void PrivateServer::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The server closes its databases on SIGTERM, which takes a few seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

using test::CommandResult;

} // namespace

// The export of a municipality whose databases live on a Firebird server that VORN.INI names: a
// real server, started by the test, serves a demo installation, and the city hall's January goes
// out through it exactly as it goes out of the same installation opened in-process.
class TestServerExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void januaryThroughTheServerAsInProcess();

private:
    CommandResult sagres(const QStringList& arguments, const QString& logFolder);
    CommandResult exportJanuary(const QString& installation, const QString& out);

    QTemporaryDir m_dir;
    QString m_local;
    QString m_served;
};

CommandResult TestServerExport::sagres(const QStringList& arguments, const QString& logFolder) {
    QDir().mkpath(logFolder);
    QProcessEnvironment environment =
        test::sagresEnvironment(logFolder, m_dir.filePath(QStringLiteral("TCEPI.INI")));
    environment.insert(QStringLiteral("TCEPI_DB_USER"), DatabaseUser);
    environment.insert(QStringLiteral("TCEPI_DB_PASSWORD"), DatabasePassword);
    return test::runSagres(arguments, environment);
}

CommandResult TestServerExport::exportJanuary(const QString& installation, const QString& out) {
    // The reports the checks print go beside the files, named the same in both runs.
    QDir().mkpath(out + QStringLiteral("/reports"));
    return sagres(
        {QStringLiteral("export"), QStringLiteral("--ini"), installation + QStringLiteral("/VORN.INI"),
         QStringLiteral("--month"), QStringLiteral("01"), QStringLiteral("--entity"), QStringLiteral("1"),
         QStringLiteral("--accountant"), QStringLiteral("529.982.247-25"), QStringLiteral("--manager"),
         QStringLiteral("111.444.777-35"), QStringLiteral("--out"), out, QStringLiteral("--user"),
         QStringLiteral("MARIA DO SOCORRO"), QStringLiteral("--reports"), out + QStringLiteral("/reports")},
        out + QStringLiteral("/logs"));
}

void TestServerExport::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_local = m_dir.filePath(QStringLiteral("local"));
    m_served = m_dir.filePath(QStringLiteral("served"));
    // Both copies are made by the program itself, side by side: this process never opens their
    // databases in-process, so nothing here holds a file that the server is about to open.
    QProcess local;
    QProcess served;
    local.start(QStringLiteral(TCEPI_SAGRES_PATH),
                {QStringLiteral("demo"), QStringLiteral("--dir"), m_local});
    served.start(QStringLiteral(TCEPI_SAGRES_PATH),
                 {QStringLiteral("demo"), QStringLiteral("--dir"), m_served});
    QVERIFY(local.waitForFinished(120000));
    QVERIFY(served.waitForFinished(120000));
    QVERIFY2(local.exitCode() == 0, local.readAllStandardError().constData());
    QVERIFY2(served.exitCode() == 0, served.readAllStandardError().constData());
}

void TestServerExport::januaryThroughTheServerAsInProcess() {
    const QString localOut = m_dir.filePath(QStringLiteral("sagres-local"));
    const CommandResult local = exportJanuary(m_local, localOut);
    QVERIFY2(local.exitCode == 0 || local.exitCode == 1, qPrintable(local.err));

    const QString folder = QDir(m_served).absolutePath() + QLatin1Char('/');
    PrivateServer server(m_dir.filePath(QStringLiteral("server")));
    if (const QString problem = server.start(folder); !problem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Firebird server of the test's own: ") + problem));
    if (const QString problem = server.serves(folder + QStringLiteral("ARQ2019/VORN2019.FDB"));
        !problem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the test's own Firebird server does not work: ") + problem));

    // The served copy's configuration as an administrator writes it for a server on Linux: the
    // server by host and port, its path separator, and the folder of the databases as this machine
    // sees it beside Caminho_Base_Dados, the folder as the server sees it (one folder here, server
    // and workstation being one machine); the rest stays as the demo wrote it.
    shell::IniFile ini = shell::IniFile::load(m_served + QStringLiteral("/VORN.INI"));
    QCOMPARE(ini.value(QStringLiteral("VORN"), QStringLiteral("Caminho_Base_Dados"), QString()), folder);
    ini.setValue(QStringLiteral("VORN"), QStringLiteral("Servidor"),
                 QStringLiteral("localhost/%1").arg(server.port()));
    ini.setValue(QStringLiteral("VORN"), QStringLiteral("SO_Servidor"), QStringLiteral("LINUX"));
    ini.setValue(QStringLiteral("VORN"), QStringLiteral("Diretorio_Servidor"), folder);
    ini.save();

    const QString servedOut = m_dir.filePath(QStringLiteral("sagres-served"));
    const CommandResult served = exportJanuary(m_served, servedOut);
    QVERIFY2(served.exitCode == local.exitCode, qPrintable(served.err + server.output()));
    QCOMPARE(served.out, QString(local.out).replace(localOut, servedOut).replace(m_local, m_served));

    const QByteArray localFile =
        test::fileContents(localOut + QStringLiteral("/1/contabil/CadastrosAuxiliares.xml"));
    const QByteArray servedFile =
        test::fileContents(servedOut + QStringLiteral("/1/contabil/CadastrosAuxiliares.xml"));
    QVERIFY(!localFile.isEmpty());
    QVERIFY(!servedFile.isEmpty());
    QCOMPARE(withoutSequenceNumbers(servedFile), withoutSequenceNumbers(localFile));

    // Without the server the same configuration reaches nothing: the files above came through it,
    // never from the folder in-process.
    server.stop();
    const CommandResult stopped = exportJanuary(m_served, m_dir.filePath(QStringLiteral("sagres-stopped")));
    QVERIFY2(stopped.exitCode == 2, qPrintable(stopped.err));
}

QTEST_GUILESS_MAIN(TestServerExport)
#include "test_server_export.moc"
