#include "SagresCommand.h"
#include "demo/DemoInstallation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>

using namespace tcepi;

namespace {

const QStringList SetNames = {QStringLiteral("CadastrosAuxiliares.xml"),
                              QStringLiteral("LancamentosContabeis.xml"), QStringLiteral("EmpenhoseRP.xml")};

// The runs a month's files came from, by the sender each run wrote in them ("ENVIADO POR").
QStringList sendersOf(const QString& monthFolder) {
    static const QRegularExpression sender(QStringLiteral("<!--ENVIADO POR: ([^-]*)-->"));
    QStringList senders;
    for (const QString& name : SetNames) {
        QFile file(monthFolder + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QRegularExpressionMatch match = sender.match(QString::fromUtf8(file.read(4096)));
        senders.append(match.hasMatch() ? match.captured(1) : QStringLiteral("?"));
    }
    return senders;
}

// Whether the process has its own handlers of SIGTERM and SIGINT yet (Linux's record of the
// signals a process catches): before that the program has not reached its first instruction, and
// the system's default ends it, as any program that has not started.
bool catchesEndRequests(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            const quint64 caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
            const quint64 wanted = (quint64(1) << (SIGTERM - 1)) | (quint64(1) << (SIGINT - 1));
            return (caught & wanted) == wanted;
        }
    }
    return false;
}

} // namespace

// An export ended from outside at random moments, as a service manager, Ctrl+C or a power cut
// ends it: SIGTERM and SIGINT cancel the run at its next safe point and end it with exit code 3
// (or, when they come once the run is over, change nothing), never with a crash; SIGKILL ends it
// anywhere. After every ending the month's folder holds the three files of one run.
class TestInterruptedExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void signalsCancelTheRun();
    void killedRunsLeaveOneSet();
    void desktopEndsOnSigterm();

private:
    // Starts the chamber's February (a short run) as the run of `sender`.
    void start(QProcess& process, const QString& sender);

    QTemporaryDir m_dir;
    QString m_ini;
    QString m_out;
    qint64 m_runMs = 0; // how long a whole run takes here
    QRandomGenerator m_random;
};

void TestInterruptedExport::start(QProcess& process, const QString& sender) {
    process.setProcessEnvironment(test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                                          m_dir.filePath(QStringLiteral("TCEPI.INI"))));
    process.setWorkingDirectory(m_dir.filePath(QStringLiteral("logs")));
    process.start(QStringLiteral(TCEPI_SAGRES_PATH),
                  {QStringLiteral("export"), QStringLiteral("--ini"), m_ini, QStringLiteral("--month"),
                   QStringLiteral("02"), QStringLiteral("--entity"), QStringLiteral("2"),
                   QStringLiteral("--accountant"), QStringLiteral("529.982.247-25"),
                   QStringLiteral("--manager"), QStringLiteral("111.444.777-35"), QStringLiteral("--out"),
                   m_out, QStringLiteral("--user"), sender});
    QVERIFY(process.waitForStarted(10000));
}

void TestInterruptedExport::initTestCase() {
    QVERIFY(m_dir.isValid());
    if (!QFileInfo::exists(QStringLiteral("/proc/self/status")))
        QSKIP("the moment a program starts to catch signals is read from Linux's /proc");
    const quint32 seed = QRandomGenerator::global()->generate();
    m_random.seed(seed);
    qInfo("random moments of seed %u", seed);
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_ini = options.folder + QStringLiteral("/VORN.INI");
    m_out = m_dir.filePath(QStringLiteral("sagres")) + QLatin1Char('/');
    QDir().mkpath(m_out);
    QDir().mkpath(m_dir.filePath(QStringLiteral("logs")));
    // A whole run, timed: the signals come within it.
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    start(process, QStringLiteral("PRIMEIRA"));
    QVERIFY(process.waitForFinished(120000));
    m_runMs = timer.elapsed();
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(sendersOf(m_out + QStringLiteral("2/contabil/")),
             QStringList({"PRIMEIRA", "PRIMEIRA", "PRIMEIRA"}));
}

void TestInterruptedExport::signalsCancelTheRun() {
    const QString month = m_out + QStringLiteral("2/contabil/");
    QString before = QStringLiteral("PRIMEIRA");
    int cancelled = 0;
    int finished = 0;
    for (int trial = 0; trial < 100; ++trial) {
        const QString sender = QStringLiteral("SINAL%1").arg(trial);
        const int signal = m_random.bounded(2) == 0 ? SIGTERM : SIGINT;
        const int after = m_random.bounded(int(m_runMs * 11 / 10) + 1);
        QProcess process;
        start(process, sender);
        QElapsedTimer started;
        started.start();
        while (!catchesEndRequests(process.processId()) && started.elapsed() < 10000 &&
               process.state() == QProcess::Running)
            QThread::msleep(1);
        QThread::msleep(after);
        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished(120000));
        const QString what = QStringLiteral("trial %1: signal %2 after %3 ms; exit %4; %5")
                                 .arg(trial)
                                 .arg(signal)
                                 .arg(after)
                                 .arg(process.exitCode())
                                 .arg(QString::fromUtf8(process.readAllStandardError().right(400)));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit, qPrintable(what));
        const QStringList senders = sendersOf(month);
        if (process.exitCode() == 3) {
            ++cancelled;
            QVERIFY2(senders == QStringList({before, before, before}), qPrintable(what + senders.join(u' ')));
        } else {
            QVERIFY2(process.exitCode() == 1, qPrintable(what));
            ++finished;
            QVERIFY2(senders == QStringList({sender, sender, sender}), qPrintable(what + senders.join(u' ')));
            before = sender;
        }
        QVERIFY2(!QFileInfo::exists(month + QStringLiteral(".geracao")), qPrintable(what));
    }
    qInfo("%d runs cancelled, %d finished before the signal", cancelled, finished);
    QVERIFY(cancelled > 0);
}

void TestInterruptedExport::killedRunsLeaveOneSet() {
    const QString month = m_out + QStringLiteral("2/contabil/");
    for (int trial = 0; trial < 20; ++trial) {
        const QString sender = QStringLiteral("MORTO%1").arg(trial);
        const int after = m_random.bounded(int(m_runMs) + 1);
        QProcess process;
        start(process, sender);
        QThread::msleep(after);
        process.kill();
        QVERIFY(process.waitForFinished(120000));
        // Whichever run the files come from, they come from one.
        const QStringList senders = sendersOf(month);
        QCOMPARE(senders.size(), 3);
        QVERIFY2(
            senders.count(senders.first()) == 3,
            qPrintable(
                QStringLiteral("trial %1 after %2 ms: %3").arg(trial).arg(after).arg(senders.join(u' '))));
    }
    // The next run finishes or drops what a killed one left, and writes its own set.
    QProcess process;
    start(process, QStringLiteral("DEPOIS"));
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(sendersOf(month), QStringList({"DEPOIS", "DEPOIS", "DEPOIS"}));
    QVERIFY(!QFileInfo::exists(month + QStringLiteral(".geracao")));
}

// The desktop program ends on SIGTERM as "Sair" ends it.
void TestInterruptedExport::desktopEndsOnSigterm() {
    const QString desktop =
        QFileInfo(QStringLiteral(TCEPI_SAGRES_PATH)).absolutePath() + QStringLiteral("/../tcepi/tcepi");
    if (!QFileInfo::exists(desktop))
        QSKIP("the desktop program is not built");
    QProcess process;
    process.setProcessEnvironment(test::sagresEnvironment(m_dir.filePath(QStringLiteral("logs")),
                                                          m_dir.filePath(QStringLiteral("TCEPI.INI"))));
    process.start(desktop, {QStringLiteral("--ini"), m_ini, QStringLiteral("TCEPI"), QStringLiteral("0001"),
                            QStringLiteral("MARIA DO SOCORRO")});
    QVERIFY(process.waitForStarted(10000));
    // Up and showing its window: its start-up reads are done within a couple of seconds.
    QVERIFY(!process.waitForFinished(3000));
    process.terminate();
    QVERIFY2(process.waitForFinished(15000), "the desktop program did not end on SIGTERM");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestInterruptedExport)
#include "test_interrupted_export.moc"
