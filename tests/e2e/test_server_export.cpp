#include "FileContents.h"
#include "SagresCommand.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "shell/BookkeepingTables.h"
#include "shell/IniFile.h"

#include <QDateTime>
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
#include <algorithm>
#include <memory>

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
    void runsAtOnceTakeTurns();
    void takenTurnStopsTheRunAndSaysWho();
    void copiedReconciliationLinesAboveTheSequence();

private:
    CommandResult sagres(const QStringList& arguments, const QString& logFolder);
    CommandResult exportJanuary(const QString& installation, const QString& out);
    QStringList exportArguments(const QString& installation, int month, const QString& out) const;
    // Points the installation's VORN.INI at the server, as an administrator writes it.
    void serve(const QString& installation, const PrivateServer& server);
    // A connection of the test's user to the installation's year database through the server.
    db::ConnectionParams servedYear(const QString& installation, const PrivateServer& server) const;

    QTemporaryDir m_dir;
    QString m_local;
    QString m_served;
    QString m_concurrent; // served: four runs at once
    QString m_serial;     // in-process: the same runs one after the other
};

QStringList TestServerExport::exportArguments(const QString& installation, int month,
                                              const QString& out) const {
    QDir().mkpath(out + QStringLiteral("/reports"));
    return {QStringLiteral("export"),
            QStringLiteral("--ini"),
            installation + QStringLiteral("/VORN.INI"),
            QStringLiteral("--month"),
            QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')),
            QStringLiteral("--entity"),
            QStringLiteral("1"),
            QStringLiteral("--accountant"),
            QStringLiteral("529.982.247-25"),
            QStringLiteral("--manager"),
            QStringLiteral("111.444.777-35"),
            QStringLiteral("--out"),
            out,
            QStringLiteral("--user"),
            QStringLiteral("MARIA DO SOCORRO"),
            QStringLiteral("--reports"),
            out + QStringLiteral("/reports")};
}

void TestServerExport::serve(const QString& installation, const PrivateServer& server) {
    const QString folder = QDir(installation).absolutePath() + QLatin1Char('/');
    shell::IniFile ini = shell::IniFile::load(installation + QStringLiteral("/VORN.INI"));
    ini.setValue(QStringLiteral("VORN"), QStringLiteral("Servidor"),
                 QStringLiteral("localhost/%1").arg(server.port()));
    ini.setValue(QStringLiteral("VORN"), QStringLiteral("SO_Servidor"), QStringLiteral("LINUX"));
    ini.setValue(QStringLiteral("VORN"), QStringLiteral("Caminho_Base_Dados"), folder);
    ini.setValue(QStringLiteral("VORN"), QStringLiteral("Diretorio_Servidor"), folder);
    ini.save();
}

db::ConnectionParams TestServerExport::servedYear(const QString& installation,
                                                  const PrivateServer& server) const {
    db::ConnectionParams params;
    params.database = QStringLiteral("localhost/%1:%2/ARQ2019/VORN2019.FDB")
                          .arg(server.port())
                          .arg(QDir(installation).absolutePath());
    params.user = DatabaseUser;
    params.password = DatabasePassword;
    return params;
}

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
    m_concurrent = m_dir.filePath(QStringLiteral("served/concurrent"));
    m_serial = m_dir.filePath(QStringLiteral("serial"));
    QDir().mkpath(m_dir.filePath(QStringLiteral("served")));
    QList<std::shared_ptr<QProcess>> demos;
    for (const QString& folder : {m_local, m_served + QStringLiteral("/demo"), m_concurrent, m_serial}) {
        auto demo = std::make_shared<QProcess>();
        demo->start(QStringLiteral(TCEPI_SAGRES_PATH),
                    {QStringLiteral("demo"), QStringLiteral("--dir"), folder});
        demos.append(demo);
    }
    for (const auto& demo : std::as_const(demos)) {
        QVERIFY(demo->waitForFinished(120000));
        QVERIFY2(demo->exitCode() == 0, demo->readAllStandardError().constData());
    }
    m_served += QStringLiteral("/demo");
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
    QCOMPARE(test::withoutSequenceNumbers(servedFile), test::withoutSequenceNumbers(localFile));

    // A password the server does not take is told as such, not as a missing database.
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("logs-password")));
        QProcessEnvironment environment = test::sagresEnvironment(
            m_dir.filePath(QStringLiteral("logs-password")), m_dir.filePath(QStringLiteral("TCEPI.INI")));
        environment.insert(QStringLiteral("TCEPI_DB_USER"), DatabaseUser);
        environment.insert(QStringLiteral("TCEPI_DB_PASSWORD"), QStringLiteral("senha errada"));
        const CommandResult refused = test::runSagres(
            {QStringLiteral("client"), QStringLiteral("--ini"), m_served + QStringLiteral("/VORN.INI")},
            environment);
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(
            refused.err.contains(QStringLiteral("O servidor da Base de Dados recusou o usuário ou a senha do "
                                                "módulo !!!")),
            qPrintable(refused.err));
    }
    // Without the server the same configuration reaches nothing: the files above came through it,
    // never from the folder in-process.
    server.stop();
    const CommandResult stopped = exportJanuary(m_served, m_dir.filePath(QStringLiteral("sagres-stopped")));
    QVERIFY2(stopped.exitCode == 2, qPrintable(stopped.err));
}

// Months 01 to 04 of the city hall exported at the same moment through the server: the runs take
// turns. Each either waited for its turn and wrote its month as a run made alone after the runs
// that had their turn before it, or stopped saying who works and wrote nothing.
void TestServerExport::runsAtOnceTakeTurns() {
    PrivateServer server(m_dir.filePath(QStringLiteral("server-concurrent")));
    if (const QString problem = server.start(QDir(m_concurrent).absolutePath() + QLatin1Char('/'));
        !problem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Firebird server of the test's own: ") + problem));
    serve(m_concurrent, server);

    struct Run {
        int month;
        std::shared_ptr<QProcess> process;
        QString err;
        QDateTime turn;
    };
    QList<Run> runs;
    for (int month = 1; month <= 4; ++month) {
        const QString logs = m_dir.filePath(QStringLiteral("logs-concurrent-%1").arg(month));
        QDir().mkpath(logs);
        QProcessEnvironment environment =
            test::sagresEnvironment(logs, m_dir.filePath(QStringLiteral("TCEPI.INI")));
        environment.insert(QStringLiteral("TCEPI_DB_USER"), DatabaseUser);
        environment.insert(QStringLiteral("TCEPI_DB_PASSWORD"), DatabasePassword);
        auto process = std::make_shared<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(logs);
        process->start(
            QStringLiteral(TCEPI_SAGRES_PATH),
            exportArguments(m_concurrent, month, m_dir.filePath(QStringLiteral("sagres-concurrent"))));
        runs.append({month, process, {}, {}});
    }
    static const QRegularExpression turn(
        QStringLiteral("Vez de gerar nesta base de dados obtida em ([0-9/: .]+)"));
    for (Run& run : runs) {
        QVERIFY(run.process->waitForFinished(240000));
        run.err = QString::fromUtf8(run.process->readAllStandardError());
        const int code = run.process->exitCode();
        const QString folder =
            m_dir.filePath(QStringLiteral("sagres-concurrent/%1/contabil/")).arg(run.month);
        if (code == 3) {
            QVERIFY2(
                run.err.contains(QStringLiteral("Os arquivos do SAGRES já estão sendo gerados nesta base de "
                                                "dados por MARIA DO SOCORRO")),
                qPrintable(run.err));
            QVERIFY2(!QFileInfo::exists(folder + QStringLiteral("CadastrosAuxiliares.xml")),
                     qPrintable(folder));
            continue;
        }
        QVERIFY2(code == 0 || code == 1, qPrintable(run.err + server.output()));
        const QRegularExpressionMatch match = turn.match(run.err);
        QVERIFY2(match.hasMatch(), qPrintable(run.err));
        run.turn =
            QDateTime::fromString(match.captured(1).trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss.zzz"));
        QVERIFY(run.turn.isValid());
    }
    QStringList endings;
    for (const Run& run : std::as_const(runs))
        endings.append(QStringLiteral("%1: exit %2").arg(run.month).arg(run.process->exitCode()));
    qInfo("%s", qPrintable(endings.join(QStringLiteral(", "))));
    // The same months, one after the other in the order the runs had their turn, in-process.
    QList<Run> written;
    for (const Run& run : std::as_const(runs)) {
        if (run.turn.isValid())
            written.append(run);
    }
    QVERIFY(!written.isEmpty());
    std::sort(written.begin(), written.end(), [](const Run& a, const Run& b) { return a.turn < b.turn; });
    for (const Run& run : std::as_const(written)) {
        const CommandResult serial =
            sagres(exportArguments(m_serial, run.month, m_dir.filePath(QStringLiteral("sagres-serial"))),
                   m_dir.filePath(QStringLiteral("logs-serial")));
        QVERIFY2(serial.exitCode == run.process->exitCode(), qPrintable(serial.err));
        for (const char* name : {"CadastrosAuxiliares.xml", "LancamentosContabeis.xml", "EmpenhoseRP.xml"}) {
            const QString file =
                QStringLiteral("/%1/contabil/%2").arg(run.month).arg(QString::fromLatin1(name));
            const QByteArray alone =
                test::fileContents(m_dir.filePath(QStringLiteral("sagres-serial")) + file);
            const QByteArray atOnce =
                test::fileContents(m_dir.filePath(QStringLiteral("sagres-concurrent")) + file);
            QVERIFY(!alone.isEmpty());
            QVERIFY2(test::withoutSequenceNumbers(atOnce) == test::withoutSequenceNumbers(alone),
                     qPrintable(file));
        }
    }
    // Each creditor once in the unit's list, in the month it was first sent.
    db::Connection year(servedYear(m_concurrent, server));
    QCOMPARE(year.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT UNIDADE_GESTORA, EMPRESA, CPFCNPJ FROM "
                                        "SAGRES_FORNECEDOR GROUP BY 1, 2, 3 HAVING COUNT(*) > 1)"))
                 .toInt(),
             0);
    year.close();
}

// A run of another workstation holds the turn: the export waits the time TCEPI.INI gives, then
// stops with exit code 3, names who works, and writes nothing.
void TestServerExport::takenTurnStopsTheRunAndSaysWho() {
    PrivateServer server(m_dir.filePath(QStringLiteral("server-turn")));
    if (const QString problem = server.start(QDir(m_concurrent).absolutePath() + QLatin1Char('/'));
        !problem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Firebird server of the test's own: ") + problem));
    serve(m_concurrent, server);
    const QString settings = m_dir.filePath(QStringLiteral("TCEPI-espera.INI"));
    {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[SAGRES]\nLockWaitSeconds=2\n");
    }
    db::Connection other(servedYear(m_concurrent, server));
    shell::ensureExportTurnTable(other);
    other.execute(
        QStringLiteral("UPDATE SAGRES_GERACAO SET USUARIO = 'JOAO DA CAMARA', MAQUINA = 'ESTACAO-2', "
                       "EMPRESA = 2, MES = '05', INICIO = '2019-06-03 08:15:00' WHERE ID = 2"));
    db::Transaction held(other);
    other.scalar(QStringLiteral("SELECT ID FROM SAGRES_GERACAO WHERE ID = 1 WITH LOCK"));

    const QString out = m_dir.filePath(QStringLiteral("sagres-turn"));
    const QString logs = m_dir.filePath(QStringLiteral("logs-turn"));
    QDir().mkpath(logs);
    QProcessEnvironment environment = test::sagresEnvironment(logs, settings);
    environment.insert(QStringLiteral("TCEPI_DB_USER"), DatabaseUser);
    environment.insert(QStringLiteral("TCEPI_DB_PASSWORD"), DatabasePassword);
    QElapsedTimer waited;
    waited.start();
    const CommandResult stopped = test::runSagres(exportArguments(m_concurrent, 5, out), environment);
    QCOMPARE(stopped.exitCode, 3);
    QVERIFY2(stopped.err.contains(QStringLiteral(
                 "Os arquivos do SAGRES já estão sendo gerados nesta base de dados por JOAO DA CAMARA, na "
                 "máquina ESTACAO-2 (entidade 2, mês 05), desde 03/06/2019 08:15:00.")),
             qPrintable(stopped.err));
    // The engine counts the wait by the clock's whole seconds: two seconds wait more than one.
    QVERIFY2(waited.elapsed() >= 1000, qPrintable(QString::number(waited.elapsed()) + stopped.err));
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/5/contabil/CadastrosAuxiliares.xml")));
    // Once the other run ends, the turn is free.
    held.rollback();
    other.close();
    const CommandResult after = test::runSagres(exportArguments(m_concurrent, 5, out), environment);
    QVERIFY2(after.exitCode == 0 || after.exitCode == 1, qPrintable(after.err));
}

// Reconciliation lines copied from another database keep their numbers, above the sequence: the
// export steps the sequence past them as the documented user, who may not alter it.
void TestServerExport::copiedReconciliationLinesAboveTheSequence() {
    PrivateServer server(m_dir.filePath(QStringLiteral("server-sequence")));
    if (const QString problem = server.start(QDir(m_concurrent).absolutePath() + QLatin1Char('/'));
        !problem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Firebird server of the test's own: ") + problem));
    serve(m_concurrent, server);
    db::Connection year(servedYear(m_concurrent, server));
    year.execute(QStringLiteral("INSERT INTO SAGRES_CONCILIA (ID, EMPRESA, REF, BANCO, CONTA, VALOR) VALUES "
                                "(900000, 9, '06.2019', '001', '99999', 1)"));
    year.close();
    const QString out = m_dir.filePath(QStringLiteral("sagres-sequence"));
    const CommandResult result =
        sagres(exportArguments(m_concurrent, 6, out), m_dir.filePath(QStringLiteral("logs-sequence")));
    QVERIFY2(result.exitCode == 0 || result.exitCode == 1, qPrintable(result.err));
    const QByteArray file = test::fileContents(out + QStringLiteral("/6/contabil/CadastrosAuxiliares.xml"));
    static const QRegularExpression number(
        QStringLiteral("<aux:numeroSequencial>([0-9]+)</aux:numeroSequencial>"));
    QRegularExpressionMatchIterator numbers = number.globalMatch(QString::fromUtf8(file));
    QVERIFY(numbers.hasNext());
    while (numbers.hasNext())
        QVERIFY(numbers.next().captured(1).toLongLong() > 900000);
}

QTEST_GUILESS_MAIN(TestServerExport)
#include "test_server_export.moc"
