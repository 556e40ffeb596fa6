/*
 * Checks the signatures printed at the foot of annex reports. It covers entity-code normalisation
 * and what checkSignature returns with or without a stored row and with each scripted answer. It
 * also covers falling back to an entity's row with no annex, replacement when a key is confirmed
 * twice, office defaults read from TABEMPRESA columns, and the field layout of the stored
 * document. init deletes the signature document before each test, so each test starts with no
 * stored rows; rows are written only through confirmSignature.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/ReportSignatures.h"
#include "db/Transaction.h"
#include "shell/SuiteSession.h"

#include <QTest>

using namespace tcepi;
using annexes::ReportSignature;
using annexes::SignatureCheck;

// Needed so QTest::addColumn and QFETCH can carry these enum types as data columns.
Q_DECLARE_METATYPE(SignatureCheck::Outcome)
Q_DECLARE_METATYPE(tcepi::shell::Answer)

// The signatures at the foot of the annex reports, kept in the demo database's document store.
class TestReportSignatures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void entityCodeText_data();
    void entityCodeText();
    void checkOutcomes_data();
    void checkOutcomes();
    void annexWithoutRowUsesTheEntityDefault();
    void confirmingTwiceKeepsOneRow();
    void officeTypeFillsFromTheEntity_data();
    void officeTypeFillsFromTheEntity();
    void documentRoundTrip();

private:
    // Left and right blocks are shown, with office types 1 and 2, and the centre block is hidden
    // with type 0. Only the name varies, so two rows for the same key can be told apart.
    static ReportSignature signature(const QString& entity, const QString& annex, const QString& name);

    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestReportSignatures::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

// Deleting the document keeps rows from an earlier test from satisfying later lookups.
void TestReportSignatures::init() {
    m_session->deleteDocument(annexes::SignatureDocument);
    m_ui.clear();
}

ReportSignature TestReportSignatures::signature(const QString& entity, const QString& annex,
                                                const QString& name) {
    ReportSignature made;
    made.entity = entity;
    made.annex = annex;
    made.blocks[annexes::LeftBlock] = {true, name, QStringLiteral("PREFEITO"),
                                       QStringLiteral("529.982.247-25"), 1};
    made.blocks[annexes::CentreBlock] = {false, QString(), QString(), QString(), 0};
    made.blocks[annexes::RightBlock] = {true, QStringLiteral("ANA LUZ"), QStringLiteral("CONTADORA"),
                                        QStringLiteral("111.444.777-35"), 2};
    return made;
}

// Blanks are trimmed and only leading zeros are dropped, so "010" gives "10". An all-zero or empty
// code gives "0".
void TestReportSignatures::entityCodeText_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("consolidated") << QStringLiteral("00") << QStringLiteral("0");
    QTest::newRow("leading zero") << QStringLiteral("03") << QStringLiteral("3");
    QTest::newRow("two digits") << QStringLiteral("12") << QStringLiteral("12");
    QTest::newRow("blanks around") << QStringLiteral(" 07 ") << QStringLiteral("7");
    QTest::newRow("zero inside") << QStringLiteral("010") << QStringLiteral("10");
    QTest::newRow("no digits") << QString() << QStringLiteral("0");
}

void TestReportSignatures::entityCodeText() {
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(annexes::entityCodeText(code), expected);
}

// With a stored row the answer is never asked for. Without one, "No" prints without signatures and
// "Yes" leads to defining them.
void TestReportSignatures::checkOutcomes_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<shell::Answer>("answer");
    QTest::addColumn<SignatureCheck::Outcome>("outcome");
    QTest::newRow("row of the annex") << true << shell::Answer::No << SignatureCheck::Outcome::PrintWithRow;
    QTest::newRow("no row, answered no")
        << false << shell::Answer::No << SignatureCheck::Outcome::PrintWithoutSignatures;
    QTest::newRow("no row, answered yes")
        << false << shell::Answer::Yes << SignatureCheck::Outcome::DefineSignatures;
}

void TestReportSignatures::checkOutcomes() {
    QFETCH(bool, stored);
    QFETCH(shell::Answer, answer);
    QFETCH(SignatureCheck::Outcome, outcome);
    // The catalogue's "00" is the consolidated entity, stored as "0".
    const ReportSignature own = signature(QStringLiteral("0"), QStringLiteral("II"), QStringLiteral("JOSE"));
    // No answer is queued when a row exists, because no question may be asked; the empty message
    // list checks this.
    if (stored)
        annexes::confirmSignature(*m_session, own);
    else
        m_ui.answer(answer);
    const SignatureCheck check =
        annexes::checkSignature(*m_session, QStringLiteral("00"), QStringLiteral("II"));
    QCOMPARE(check.outcome, outcome);
    if (stored) {
        QVERIFY(m_ui.messages().isEmpty());
        QVERIFY(check.signature == own);
        return;
    }
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages()[0].kind, test::ScriptedInteraction::Kind::Ask);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Definir Assinaturas?"));
    // Lines are broken with \r, and the quoted entity is the normalised "0", not the "00" passed
    // in.
    QCOMPARE(m_ui.messages()[0].text,
             QStringLiteral("Relatório sem Assinatura definida para a Entidade: \"0\" \rDeseja definir as "
                            "assinaturas agora?\r\rObs.: Caso escolha \"NÃO\" o relatório será apresentado "
                            "sem as assinaturas."));
    // Printing without signatures returns a signature whose every block is hidden.
    if (outcome == SignatureCheck::Outcome::PrintWithoutSignatures) {
        for (const annexes::SignatureBlock& block : check.signature.blocks)
            QVERIFY(!block.shown);
    }
}

// A row with an empty annex is entity 3's default. XIV has no row of its own, so it gets the
// default with PrintWithRow, while IV gets its own row; neither lookup asks anything.
void TestReportSignatures::annexWithoutRowUsesTheEntityDefault() {
    const ReportSignature fallback = signature(QStringLiteral("3"), QString(), QStringLiteral("MARIA"));
    const ReportSignature own = signature(QStringLiteral("3"), QStringLiteral("IV"), QStringLiteral("PEDRO"));
    annexes::confirmSignature(*m_session, fallback);
    annexes::confirmSignature(*m_session, own);
    const SignatureCheck other =
        annexes::checkSignature(*m_session, QStringLiteral("03"), QStringLiteral("XIV"));
    QCOMPARE(other.outcome, SignatureCheck::Outcome::PrintWithRow);
    QVERIFY(other.signature == fallback);
    const SignatureCheck exact =
        annexes::checkSignature(*m_session, QStringLiteral("03"), QStringLiteral("IV"));
    QVERIFY(exact.signature == own);
    QVERIFY(m_ui.messages().isEmpty());
}

// Confirming the same entity and annex again replaces the row, leaving one row that holds the
// second signature.
void TestReportSignatures::confirmingTwiceKeepsOneRow() {
    annexes::confirmSignature(*m_session,
                              signature(QStringLiteral("1"), QStringLiteral("V"), QStringLiteral("A")));
    const ReportSignature second = signature(QStringLiteral("1"), QStringLiteral("V"), QStringLiteral("B"));
    annexes::confirmSignature(*m_session, second);
    const dataset::Table table = annexes::loadSignatureTable(*m_session);
    QCOMPARE(table.rowCount(), 1);
    const std::optional<ReportSignature> found =
        annexes::findSignature(table, QStringLiteral("1"), QStringLiteral("V"));
    QVERIFY(found && *found == second);
}

// Office types 1 to 5 map to TABEMPRESA's name, office and CPF column triples; each tag is also
// the caption checked against officeTypeCaptions.
void TestReportSignatures::officeTypeFillsFromTheEntity_data() {
    QTest::addColumn<int>("officeType");
    QTest::addColumn<QString>("columns");
    QTest::newRow("AUTORIDADE") << 1 << QStringLiteral("NOME_AUTORID,CARGO_AUTORID,CPF_AUTORID");
    QTest::newRow("CONTADOR") << 2 << QStringLiteral("NOME_CONT,CARGO_CONTADOR,CPF_CONT");
    QTest::newRow("TESOUREIRO") << 3 << QStringLiteral("NOME_TESOU,CARGO_TESOU,CPF_TESOU");
    QTest::newRow("AUTORIZADOR DE DESPESA") << 4 << QStringLiteral("NOME_ORDENA,CARGO_ORDENA,CPF_ORDENA");
    QTest::newRow("SECRETÁRIO DE FINANÇAS") << 5 << QStringLiteral("NOME_FINAN,CARGO_FINAN,CPF_FINAN");
}

void TestReportSignatures::officeTypeFillsFromTheEntity() {
    QFETCH(int, officeType);
    QFETCH(QString, columns);
    const QStringList names = columns.split(u',');
    // Uses the second entity choice, hence the check that there is more than one.
    const QVector<lookup::EntityChoice> entities = annexes::signatureEntityChoices(m_session->yearDatabase());
    QVERIFY(entities.size() > 1);
    const int entity = entities[1].entity;
    // The data tag is put into the stored values, so each data row writes text of its own.
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    {
        db::Transaction transaction(m_session->yearDatabase());
        m_session->yearDatabase().execute(
            QStringLiteral("UPDATE TABEMPRESA SET %1 = ?, %2 = ?, %3 = ? WHERE EMPRESA = ?")
                .arg(names[0], names[1], names[2]),
            {QStringLiteral("NOME ") + tag, QStringLiteral("CARGO ") + tag, QStringLiteral("123.456.789-09"),
             entity});
        transaction.commit();
    }
    const std::optional<annexes::SignatureBlock> block =
        annexes::officeDefaults(m_session->yearDatabase(), entity, officeType);
    QVERIFY(block);
    QCOMPARE(block->name, QStringLiteral("NOME ") + tag);
    QCOMPARE(block->office, QStringLiteral("CARGO ") + tag);
    QCOMPARE(block->cpf, QStringLiteral("123.456.789-09"));
    QCOMPARE(block->officeType, officeType);
    // Captions are indexed by office type, so for example type 2 gives "CONTADOR".
    QCOMPARE(annexes::officeTypeCaptions()[officeType], tag);
    // An entity that is not registered has no defaults.
    QVERIFY(!annexes::officeDefaults(m_session->yearDatabase(), 987654, officeType));
}

// Before any confirm, the document is absent and loading yields an empty table. One confirm
// creates it with the same field count as emptySignatureTable. The centre block is made visible
// with type 5, and the name uses accented letters, so the centre block and non-ASCII text must
// both survive the round trip.
void TestReportSignatures::documentRoundTrip() {
    QVERIFY(!m_session->documentExists(annexes::SignatureDocument));
    QVERIFY(annexes::loadSignatureTable(*m_session).isEmpty());
    ReportSignature stored =
        signature(QStringLiteral("12"), QStringLiteral("UNICO"), QStringLiteral("LÚCIA ÇÃO"));
    stored.blocks[annexes::CentreBlock] = {true, QStringLiteral("X"), QStringLiteral("Y"),
                                           QStringLiteral("Z"), 5};
    annexes::confirmSignature(*m_session, stored);
    QVERIFY(m_session->documentExists(annexes::SignatureDocument));
    dataset::Table table;
    QVERIFY(m_session->loadDocument(table, annexes::SignatureDocument));
    QCOMPARE(table.fields().size(), annexes::emptySignatureTable().fields().size());
    QCOMPARE(table.field(QStringLiteral("NOME_CENTRO")).width, 200);
    QCOMPARE(table.field(QStringLiteral("FAZ_DIREITA")).type, dataset::FieldType::Boolean);
    QCOMPARE(table.field(QStringLiteral("TIPO_CENTRO")).type, dataset::FieldType::Int32);
    const std::optional<ReportSignature> found =
        annexes::findSignature(table, QStringLiteral("12"), QStringLiteral("UNICO"));
    QVERIFY(found && *found == stored);
}

QTEST_MAIN(TestReportSignatures)
#include "test_report_signatures.moc"
