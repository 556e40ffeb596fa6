/*
 * Exercises report publishing against the demo database. configuredPermissionCipher builds a
 * cipher from the PermissionCipher setting. publishingRight decides from the client's TRANSP_WEB
 * flag, developer mode, the login and that cipher whether a user may publish. offerToPublish and
 * publishReportPdf ask the user and write the PDF into TAB_TRANSP_WEB. A ScriptedInteraction
 * stands in for the dialogs: each test queues its answer before the call and reads the recorded
 * messages after it, while initTestCase opens one DemoSession for the run and init empties
 * TAB_TRANSP_WEB and the recorded messages before every test.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "db/Transaction.h"
#include "shell/ModuleSettings.h"
#include "shell/PermissionCipher.h"
#include "shell/ReportPublishing.h"
#include "shell/SuiteSession.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <stdexcept>

using namespace tcepi;
using shell::PublishOutcome;

// Registered so QFETCH can carry Answer and PublishOutcome as data columns.
Q_DECLARE_METATYPE(tcepi::shell::Answer)
Q_DECLARE_METATYPE(tcepi::shell::PublishOutcome)

namespace {

// Stands for the suite's cipher: a code read without it is not the code.
class ReversingCipher : public shell::PermissionCipher {
public:
    // Reversal is its own inverse, so encipher and decipher are the same step, and enciphering
    // then deciphering gives back the text.
    QString encipher(const QString& text) const override { return reversed(text); }
    QString decipher(const QString& text) const override { return reversed(text); }

private:
    static QString reversed(QString text) {
        std::reverse(text.begin(), text.end());
        return text;
    }
};

// Throws in both directions, so right can check that a cipher failure becomes a refusal carrying
// the exception's text.
class BrokenCipher : public shell::PermissionCipher {
public:
    QString encipher(const QString&) const override { throw std::runtime_error("chave ilegível"); }
    QString decipher(const QString&) const override { throw std::runtime_error("chave ilegível"); }
};

// None passes a null cipher; Plain uses the one configuredPermissionCipher builds from "plain";
// Reversing and Broken use the classes above.
enum class CipherKind { None, Plain, Reversing, Broken };

// Prefix shared by every refusal message that right expects.
const QString Refused = QStringLiteral("O relatório não foi publicado no Portal da Transparência: ");

} // namespace

// Declared after the anonymous namespace so QFETCH can use CipherKind in right_data.
Q_DECLARE_METATYPE(CipherKind)

// Publishing a report's PDF to the transparency portal from the demo database: who may, the
// question, and the TAB_TRANSP_WEB row it fills.
class TestReportPublishing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void configuredCipher_data();
    void configuredCipher();
    void right_data();
    void right();
    void offer_data();
    void offer();
    void samePeriodUpdatesItsRow();
    void rowWithoutPeriodIsTaken();
    void missingPdfWritesNothing();

private:
    // The UPDATE has no WHERE clause, so the flag goes into every CADCLI row.
    void setClientPublishes(const QString& flag);
    // Stops the whole run with qFatal if the file cannot be written in full.
    QString writePdf(const QString& name, const QByteArray& bytes);
    QVector<db::Record> portalRows();
    // Builds the same March report around the given PDF path; tests then change fields on their
    // own copy.
    shell::PortalReport march(const QString& pdfPath) const;

    // Answers questions with what answer() queued and records every message shown.
    test::ScriptedInteraction m_ui;
    // Owns the demo session for the whole run; m_session points into it.
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
    QTemporaryDir m_dir;
};

void TestReportPublishing::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    // Cipher settings written by configuredCipher and right go to this TCEPI.INI inside m_dir.
    qputenv("TCEPI_MODULE_INI", m_dir.filePath(QStringLiteral("TCEPI.INI")).toLocal8Bit());
    // A user as an enciphering installation keeps it: the code and the permissions reversed,
    // the 20th permission "S" only once deciphered.
    db::Transaction transaction(m_session->yearDatabase());
    // ROTIDUA is AUDITOR reversed; read as stored, the permission string's only S is the 6th
    // letter, so its 20th is N.
    m_session->yearDatabase().execute(
        QStringLiteral("INSERT INTO SENHA (CODIGO, NOME, PERMISSAO) VALUES (?, ?, ?)"),
        {QStringLiteral("ROTIDUA"), QStringLiteral("AUDITOR"), QStringLiteral("NNNNNSNNNNNNNNNNNNNNNNNNN")});
    transaction.commit();
}

void TestReportPublishing::init() {
    db::Transaction transaction(m_session->yearDatabase());
    // Emptied before every test so the row counts start at zero.
    m_session->yearDatabase().execute(QStringLiteral("DELETE FROM TAB_TRANSP_WEB"));
    transaction.commit();
    // Forgets the messages recorded by the previous test.
    m_ui.clear();
}

void TestReportPublishing::setClientPublishes(const QString& flag) {
    db::Transaction transaction(m_session->yearDatabase());
    m_session->yearDatabase().execute(QStringLiteral("UPDATE CADCLI SET TRANSP_WEB = ?"), {flag});
    transaction.commit();
}

QString TestReportPublishing::writePdf(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure, because offer compares the stored PDF with these exact
    // bytes.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test PDF");
    return path;
}

QVector<db::Record> TestReportPublishing::portalRows() {
    QVector<db::Record> rows;
    // Rows come back ordered by CODIGO; samePeriodUpdatesItsRow expects the March row before the
    // April row.
    db::ResultSet cursor = m_session->yearDatabase().query(
        QStringLiteral("SELECT CODIGO, EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, RELATORIO, CODIGOREL, ITEM, "
                       "PERIODO, PDF FROM TAB_TRANSP_WEB ORDER BY CODIGO"));
    while (cursor.next())
        rows.append(db::Record::fromCurrentRow(cursor));
    return rows;
}

shell::PortalReport TestReportPublishing::march(const QString& pdfPath) const {
    // Fields in order: subgroup, report code, title, period and PDF path, which offer expects in
    // SUBGRUPO, CODIGOREL, RELATORIO and PERIODO.
    return {QStringLiteral("RELPRESTACAO"), QStringLiteral("ANX8"),
            QStringLiteral("ANEXO VIII - DEMONSTRATIVO DA DESPESA"), QStringLiteral("03 - Março"), pdfPath};
}

void TestReportPublishing::configuredCipher_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("configured");
    QTest::newRow("plain") << QStringLiteral("plain") << true;
    // Matching of the setting ignores case.
    QTest::newRow("upper case") << QStringLiteral("PLAIN") << true;
    // An empty or unrecognised value gives no cipher, which right expects publishingRight to
    // report as not configured.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("unknown") << QStringLiteral("suite") << false;
}

void TestReportPublishing::configuredCipher() {
    QFETCH(QString, setting);
    QFETCH(bool, configured);
    const shell::ModuleSettings settings(m_dir.path());
    settings.setValue(QStringLiteral("PUBLISHING"), QStringLiteral("PermissionCipher"), setting);
    const std::unique_ptr<shell::PermissionCipher> cipher = shell::configuredPermissionCipher(settings);
    QCOMPARE(bool(cipher), configured);
    if (cipher) {
        // The plain cipher leaves text unchanged in both directions.
        QCOMPARE(cipher->encipher(QStringLiteral("CONTADOR")), QStringLiteral("CONTADOR"));
        QCOMPARE(cipher->decipher(QStringLiteral("SNSN")), QStringLiteral("SNSN"));
    }
}

void TestReportPublishing::right_data() {
    QTest::addColumn<QString>("clientPublishes");
    QTest::addColumn<bool>("developer");
    QTest::addColumn<CipherKind>("cipher");
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("refusal");
    // Developer mode allows even an unknown login with a null cipher for a client that does not
    // publish.
    QTest::newRow("developer mode") << "N" << true << CipherKind::None << "NINGUEM" << true << QString();
    // A client with TRANSP_WEB N is refused with an empty message, which offer expects to show no
    // dialog at all.
    QTest::newRow("client does not publish: silence")
        << "N" << false << CipherKind::Plain << "ADMIN" << false << QString();
    // When the client publishes but no cipher is set, the refusal names the setting to add.
    QTest::newRow("no cipher")
        << "S" << false << CipherKind::None << "ADMIN" << false
        << Refused + "a verificação da permissão dos usuários não está configurada neste módulo (TCEPI.INI, "
                     "seção [PUBLISHING], chave PermissionCipher).";
    QTest::newRow("unknown user") << "S" << false << CipherKind::Plain << "FULANO" << false
                                  << Refused +
                                         "o usuário não foi encontrado no cadastro de usuários do sistema.";
    QTest::newRow("20th permission N") << "S" << false << CipherKind::Plain << "TESOURARIA" << false
                                       << Refused + "o usuário não tem permissão para publicar relatórios.";
    // Allowed rows always carry an empty refusal.
    QTest::newRow("20th permission S")
        << "S" << false << CipherKind::Plain << "CONTADOR" << true << QString();
    // AUDITOR is enciphered to ROTIDUA, which matches the stored code, and the deciphered
    // permissions have S in 20th place.
    QTest::newRow("enciphered user") << "S" << false << CipherKind::Reversing << "AUDITOR" << true
                                     << QString();
    // Under the reversing cipher ADMIN is looked up as NIMDA, which no user has.
    QTest::newRow("clear code under a cipher")
        << "S" << false << CipherKind::Reversing << "ADMIN" << false
        << Refused + "o usuário não foi encontrado no cadastro de usuários do sistema.";
    // The plain cipher finds the stored ROTIDUA code as is, but reads its permissions
    // undeciphered, with N in 20th place.
    QTest::newRow("enciphered permissions read in clear")
        << "S" << false << CipherKind::Plain << "ROTIDUA" << false
        << Refused + "o usuário não tem permissão para publicar relatórios.";
    // Longer than the users' codes: told before the database would refuse the value.
    QTest::newRow("login longer than the column")
        << "S" << false << CipherKind::Plain << QString(61, u'A') << false
        << Refused + "o código de usuário informado tem 61 caracteres, mais do que os 60 do cadastro de "
                     "usuários do sistema.";
    // The exception's text follows the refusal after two carriage returns.
    QTest::newRow("cipher error") << "S" << false << CipherKind::Broken << "ADMIN" << false
                                  << Refused +
                                         "a permissão do usuário não pôde ser verificada.\r\rchave ilegível";
}

void TestReportPublishing::right() {
    QFETCH(QString, clientPublishes);
    QFETCH(bool, developer);
    QFETCH(CipherKind, cipher);
    QFETCH(QString, login);
    QFETCH(bool, allowed);
    QFETCH(QString, refusal);
    setClientPublishes(clientPublishes);
    // Stays null for CipherKind::None, so publishingRight gets no cipher.
    std::unique_ptr<shell::PermissionCipher> used;
    if (cipher == CipherKind::Plain) {
        // Plain goes through the settings file, so the cipher used is the one
        // configuredPermissionCipher returns.
        const shell::ModuleSettings settings(m_dir.path());
        settings.setValue(QStringLiteral("PUBLISHING"), QStringLiteral("PermissionCipher"),
                          QStringLiteral("plain"));
        used = shell::configuredPermissionCipher(settings);
    } else if (cipher == CipherKind::Reversing) {
        used = std::make_unique<ReversingCipher>();
    } else if (cipher == CipherKind::Broken) {
        used = std::make_unique<BrokenCipher>();
    }
    const shell::PublishingRight right =
        shell::publishingRight(m_session->yearDatabase(), login, developer, used.get());
    QCOMPARE(right.allowed, allowed);
    QCOMPARE(right.refusal, refusal);
}

void TestReportPublishing::offer_data() {
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<shell::Answer>("answer");
    QTest::addColumn<PublishOutcome>("outcome");
    QTest::newRow("refused with a reason")
        << false << "sem permissão" << shell::Answer::No << PublishOutcome::NotAllowed;
    QTest::newRow("refused in silence") << false << "" << shell::Answer::No << PublishOutcome::NotAllowed;
    QTest::newRow("answered no") << true << "" << shell::Answer::No << PublishOutcome::Declined;
    QTest::newRow("dialog closed") << true << "" << shell::Answer::Closed << PublishOutcome::Declined;
    QTest::newRow("answered yes") << true << "" << shell::Answer::Yes << PublishOutcome::Published;
}

void TestReportPublishing::offer() {
    QFETCH(bool, allowed);
    QFETCH(QString, refusal);
    QFETCH(shell::Answer, answer);
    QFETCH(PublishOutcome, outcome);
    // Holds a NUL and a 0xff byte, so the stored PDF has to match byte for byte and not as text.
    const QByteArray pdf = QByteArrayLiteral("%PDF-1.4\n\0\xff binary\n%%EOF");
    const shell::PortalReport report = march(writePdf(QStringLiteral("anexo8.pdf"), pdf));
    // Only an allowed offer asks a question, so an answer is queued only then.
    if (allowed)
        m_ui.answer(answer);
    QCOMPARE(shell::offerToPublish(*m_session, {allowed, refusal}, report), outcome);

    // A refused offer never writes a row; an empty refusal shows nothing, and any other refusal is
    // shown once as information under the question's caption.
    if (!allowed) {
        QVERIFY(portalRows().isEmpty());
        if (refusal.isEmpty()) {
            QVERIFY(m_ui.messages().isEmpty());
            return;
        }
        QCOMPARE(m_ui.messages().size(), 1);
        QCOMPARE(m_ui.messages()[0].kind, test::ScriptedInteraction::Kind::Inform);
        QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("PUBLICAR WEB ?"));
        QCOMPARE(m_ui.messages()[0].text, refusal);
        QCOMPARE(m_ui.messages()[0].icon, shell::MessageIcon::Information);
        return;
    }
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages()[0].kind, test::ScriptedInteraction::Kind::Ask);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("PUBLICAR WEB ?"));
    QCOMPARE(m_ui.messages()[0].text,
             QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da Transparência?"));
    QCOMPARE(m_ui.messages()[0].icon, shell::MessageIcon::Question);
    // One question and no other message; a No or a closed dialog leaves the table empty.
    const QVector<db::Record> rows = portalRows();
    if (outcome != PublishOutcome::Published) {
        QVERIFY(rows.isEmpty());
        return;
    }
    QCOMPARE(rows.size(), 1);
    const db::Record& row = rows[0];
    // CODIGO is assigned when the row is written, and the test only checks that it is positive.
    QVERIFY(row.value(QStringLiteral("CODIGO")).toLongLong() > 0);
    // EXERCICIO, ENTIDADE and GRUPO are not fields of PortalReport; they come from the session.
    QCOMPARE(row.text(QStringLiteral("EXERCICIO")), QStringLiteral("2019"));
    QCOMPARE(row.text(QStringLiteral("ENTIDADE")), QStringLiteral("1"));
    QCOMPARE(row.text(QStringLiteral("GRUPO")), QStringLiteral("PRESTACAO"));
    QCOMPARE(row.text(QStringLiteral("SUBGRUPO")), QStringLiteral("RELPRESTACAO"));
    QCOMPARE(row.text(QStringLiteral("RELATORIO")), QStringLiteral("ANEXO VIII - DEMONSTRATIVO DA DESPESA"));
    QCOMPARE(row.text(QStringLiteral("CODIGOREL")), QStringLiteral("ANX8"));
    QCOMPARE(row.text(QStringLiteral("PERIODO")), QStringLiteral("03 - Março"));
    // No item was given, so ITEM stays null.
    QVERIFY(!row.value(QStringLiteral("ITEM")).isValid());
    QCOMPARE(row.value(QStringLiteral("PDF")).toByteArray(), pdf);
}

void TestReportPublishing::samePeriodUpdatesItsRow() {
    // The first March publication inserts a row.
    shell::PortalReport report = march(writePdf(QStringLiteral("primeira.pdf"), "primeira"));
    m_ui.answer(shell::Answer::Yes);
    QCOMPARE(shell::offerToPublish(*m_session, {true, {}}, report), PublishOutcome::Published);
    // Same report and period, so the second publication rewrites the title and PDF of that row
    // instead of adding one.
    report.title = QStringLiteral("ANEXO VIII - REVISADO");
    report.pdfPath = writePdf(QStringLiteral("segunda.pdf"), "segunda");
    m_ui.answer(shell::Answer::Yes);
    QCOMPARE(shell::offerToPublish(*m_session, {true, {}}, report), PublishOutcome::Published);
    QVector<db::Record> rows = portalRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].text(QStringLiteral("RELATORIO")), QStringLiteral("ANEXO VIII - REVISADO"));
    QCOMPARE(rows[0].value(QStringLiteral("PDF")).toByteArray(), QByteArray("segunda"));

    // A new period adds a second row, and the March row keeps its period.
    report.period = QStringLiteral("04 - Abril");
    m_ui.answer(shell::Answer::Yes);
    QCOMPARE(shell::offerToPublish(*m_session, {true, {}}, report), PublishOutcome::Published);
    rows = portalRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].text(QStringLiteral("PERIODO")), QStringLiteral("03 - Março"));
    QCOMPARE(rows[1].text(QStringLiteral("PERIODO")), QStringLiteral("04 - Abril"));
}

void TestReportPublishing::rowWithoutPeriodIsTaken() {
    {
        db::Transaction transaction(m_session->yearDatabase());
        // Seeds a row with no PERIODO and item 7 for the same report code.
        m_session->yearDatabase().execute(
            QStringLiteral("INSERT INTO TAB_TRANSP_WEB (CODIGO, EXERCICIO, ENTIDADE, GRUPO, SUBGRUPO, "
                           "RELATORIO, CODIGOREL, ITEM) VALUES (0, '2019', '1', 'PRESTACAO', 'RELPRESTACAO', "
                           "'ANTIGO', 'ANX8', '7')"));
        transaction.commit();
    }
    // Matches the seeded row except for the title, an empty item and a period.
    const shell::PublishedRow published{QStringLiteral("2019"),
                                        QStringLiteral("1"),
                                        QStringLiteral("PRESTACAO"),
                                        QStringLiteral("RELPRESTACAO"),
                                        QStringLiteral("ANEXO VIII"),
                                        QStringLiteral("ANX8"),
                                        QString(),
                                        QStringLiteral("03 - Março")};
    // Called directly, without the question, so no answer is queued and no message is expected.
    QVERIFY(shell::publishReportPdf(m_session->yearDatabase(), m_ui, published,
                                    writePdf(QStringLiteral("sem-periodo.pdf"), "nova")));
    const QVector<db::Record> rows = portalRows();
    QCOMPARE(rows.size(), 1);
    // The row that had no period is reused and given the period; no second row is added.
    QCOMPARE(rows[0].text(QStringLiteral("PERIODO")), QStringLiteral("03 - Março"));
    QCOMPARE(rows[0].text(QStringLiteral("RELATORIO")), QStringLiteral("ANEXO VIII"));
    // An item not given keeps the one the row had.
    QCOMPARE(rows[0].text(QStringLiteral("ITEM")), QStringLiteral("7"));
    QCOMPARE(rows[0].value(QStringLiteral("PDF")).toByteArray(), QByteArray("nova"));
    QVERIFY(m_ui.messages().isEmpty());
}

void TestReportPublishing::missingPdfWritesNothing() {
    const QString missing = m_dir.filePath(QStringLiteral("nao-gerado.pdf"));
    m_ui.answer(shell::Answer::Yes);
    // After the Yes, the missing PDF shows an error as the second message, the outcome is Failed
    // and no row is written.
    QCOMPARE(shell::offerToPublish(*m_session, {true, {}}, march(missing)), PublishOutcome::Failed);
    QVERIFY(portalRows().isEmpty());
    QCOMPARE(m_ui.messages().size(), 2);
    QCOMPARE(m_ui.messages()[1].kind, test::ScriptedInteraction::Kind::Inform);
    QCOMPARE(m_ui.messages()[1].caption, QStringLiteral("Erro"));
    // The path in the message uses the platform's separators.
    QCOMPARE(m_ui.messages()[1].text,
             QStringLiteral("O seguinte erro ocorreu:\rO arquivo PDF do relatório não foi encontrado: ") +
                 QDir::toNativeSeparators(missing));
    QCOMPARE(m_ui.messages()[1].icon, shell::MessageIcon::Error);
}

// QTEST_MAIN, unlike QTEST_GUILESS_MAIN, creates the application object suited to the Qt modules
// the test links.
QTEST_MAIN(TestReportPublishing)
#include "test_report_publishing.moc"
