/*
 * Checks applyReference, which dates programmes, actions, budget units and allocation lines, and
 * the correction look-ups used to find their codes. initTestCase creates a fresh demo installation
 * and adds one registry of each kind dated 1 January 2019. The execute rows follow the order of
 * the checks: a reference must be chosen, then a code typed, then the registry found, and only
 * then is the date stored. Every row that changes a date puts 01.2019 back, so each following row
 * starts from the same data. The lookup rows check the title, columns, code column and codes each
 * group's look-up gives for a typed text.
 */
#include "ScriptedInteraction.h"
#include "demo/DemoInstallation.h"
#include "shell/SuiteSession.h"
#include "utilities/CorrectionLookups.h"
#include "utilities/GeneralReferences.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using utilities::ReferenceField;
using utilities::ReferenceGroup;

// Registers both enums as metatypes, so they can be test columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(utilities::ReferenceGroup)
Q_DECLARE_METATYPE(utilities::ReferenceField)

// The references of sending of programmes, actions, budget units and allocation lines on the
// demo's year database, with one registry of each kind of the test's own: the checks of
// "Executar" in their order, the date it stores, and the look-ups.
class TestGeneralReferences : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void execute_data();
    void execute();
    void lookups_data();
    void lookups();

private:
    db::Connection& database() { return m_session->yearDatabase(); }
    QDate storedDate(ReferenceGroup group, const QString& code);

    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    std::unique_ptr<shell::SuiteSession> m_session;
};

void TestGeneralReferences::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    m_session = std::make_unique<shell::SuiteSession>(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(options.folder + QStringLiteral("/VORN.INI"))),
        m_ui);
    m_session->open();
    // The date every test registry starts with; execute_data calls this date untouched.
    const QDate january(2019, 1, 1);
    database().execute(QStringLiteral("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES "
                                      "('9901', 'PROGRAMA DE TESTE', ?)"),
                       {january});
    database().execute(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, DT_INSERIR) VALUES "
                                      "('9901', 'ACAO DE TESTE', ?)"),
                       {january});
    database().execute(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES "
                                      "('99001', 'UNIDADE DE TESTE', ?)"),
                       {january});
    // The category holds '_' and '%' so that a lookup row can show those characters are searched
    // for literally.
    database().execute(QStringLiteral("INSERT INTO DESDIS (FICHA, CATEC, EXTRA, DT_INSERIR) VALUES "
                                      "(99001, '8.8.88.88_%', 'N', ?)"),
                       {january});
}

// Reads DT_INSERIR of the code from the group's own table. AllocationLines only breaks out of the
// switch and uses the query after it, where FICHA is compared as a number, so the code goes
// through toInt.
QDate TestGeneralReferences::storedDate(ReferenceGroup group, const QString& code) {
    switch (group) {
    case ReferenceGroup::Programmes:
        return database()
            .scalar(QStringLiteral("SELECT DT_INSERIR FROM TABPROGRAMA WHERE PROGRAMA = ?"), {code})
            .toDate();
    case ReferenceGroup::Actions:
        return database()
            .scalar(QStringLiteral("SELECT DT_INSERIR FROM TABPROJATIV WHERE PROJATIV = ?"), {code})
            .toDate();
    case ReferenceGroup::BudgetUnits:
        return database()
            .scalar(QStringLiteral("SELECT DT_INSERIR FROM TABUNIDADE WHERE CODLO = ?"), {code})
            .toDate();
    case ReferenceGroup::AllocationLines:
        break;
    }
    return database()
        .scalar(QStringLiteral("SELECT DT_INSERIR FROM DESDIS WHERE FICHA = ?"), {code.toInt()})
        .toDate();
}

void TestGeneralReferences::execute_data() {
    QTest::addColumn<ReferenceGroup>("group");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("message");
    QTest::addColumn<ReferenceField>("focus");
    QTest::addColumn<QDate>("stored"); // the code's DT_INSERIR afterwards; null: not looked at
    const QString error = QStringLiteral("Ocorreram Alguns Erros, Operação Cancelada");
    const QString done = QStringLiteral("Operação Efetuada Com Sucesso!");
    const QDate untouched(2019, 1, 1);

    // With no reference, the reference field gets focus and the programme keeps its January date.
    QTest::newRow("no reference chosen")
        << ReferenceGroup::Programmes << "9901"
        << ""
        << "Selecione um Referência Antes de Executar ..." << ReferenceField::Reference << untouched;
    // A reference of only a space counts as none, and it is reported before the empty code, so the
    // reference is checked first.
    QTest::newRow("no reference before no code")
        << ReferenceGroup::AllocationLines << ""
        << " "
        << "Selecione um Referência Antes de Executar ..." << ReferenceField::Reference << QDate();
    QTest::newRow("no programme") << ReferenceGroup::Programmes << ""
                                  << "03.2019"
                                  << "Digite um Programa Antes de Executar ..." << ReferenceField::Code
                                  << QDate();
    // A code of only spaces counts as no code.
    QTest::newRow("no action") << ReferenceGroup::Actions << "  "
                               << "03.2019"
                               << "Digite uma Ação Antes de Executar ..." << ReferenceField::Code << QDate();
    QTest::newRow("no unit") << ReferenceGroup::BudgetUnits << ""
                             << "03.2019"
                             << "Digite uma Unidade Antes de Executar ..." << ReferenceField::Code << QDate();
    QTest::newRow("no allocation line")
        << ReferenceGroup::AllocationLines << ""
        << "03.2019"
        << "Digite uma Ficha Antes de Executar ..." << ReferenceField::Code << QDate();
    QTest::newRow("unknown programme")
        << ReferenceGroup::Programmes << "9898"
        << "03.2019"
        << "Programa Não Encontrada, Verifique a Existencia dessa Conta" << ReferenceField::None << QDate();
    // A code too long for the column gets the same not-found message as an unknown one.
    QTest::newRow("programme code longer than the column")
        << ReferenceGroup::Programmes << "99011"
        << "03.2019"
        << "Programa Não Encontrada, Verifique a Existencia dessa Conta" << ReferenceField::None << QDate();
    QTest::newRow("unknown action") << ReferenceGroup::Actions << "9898"
                                    << "03.2019"
                                    << "Ação Não Encontrada, Verifique a Existencia dessa Conta"
                                    << ReferenceField::None << QDate();
    QTest::newRow("unknown unit") << ReferenceGroup::BudgetUnits << "98980"
                                  << "03.2019"
                                  << "Unidade Não Encontrada, Verifique a Existencia dessa Unidade"
                                  << ReferenceField::None << QDate();
    QTest::newRow("unknown allocation line")
        << ReferenceGroup::AllocationLines << "98980"
        << "03.2019"
        << "Ficha Não Encontrada, Verifique a Existencia dessa Ficha" << ReferenceField::None << QDate();
    // The letter gives the general error, and the date of 99001 is checked to stay at 1 January
    // 2019.
    QTest::newRow("allocation line with letters") << ReferenceGroup::AllocationLines << "99001A"
                                                  << "03.2019" << error << ReferenceField::None << untouched;
    // "MM.YYYY" is stored as the first day of that month, so 03.2019 becomes 1 March 2019.
    QTest::newRow("programme dated") << ReferenceGroup::Programmes << "9901"
                                     << "03.2019" << done << ReferenceField::None << QDate(2019, 3, 1);
    QTest::newRow("action dated") << ReferenceGroup::Actions << "9901"
                                  << "11.2019" << done << ReferenceField::None << QDate(2019, 11, 1);
    // The surrounding spaces are trimmed before the unit is looked up.
    QTest::newRow("unit dated") << ReferenceGroup::BudgetUnits << " 99001 "
                                << "12.2019" << done << ReferenceField::None << QDate(2019, 12, 1);
    QTest::newRow("allocation line dated") << ReferenceGroup::AllocationLines << "99001"
                                           << "02.2019" << done << ReferenceField::None << QDate(2019, 2, 1);
}

void TestGeneralReferences::execute() {
    QFETCH(ReferenceGroup, group);
    QFETCH(QString, code);
    QFETCH(QString, reference);
    QFETCH(QString, message);
    QFETCH(ReferenceField, focus);
    QFETCH(QDate, stored);
    const utilities::ReferenceOutcome outcome = utilities::applyReference(database(), group, code, reference);
    QCOMPARE(outcome.message, message);
    QCOMPARE(outcome.focus, focus);
    // updated must be true exactly when the success message is returned.
    QCOMPARE(outcome.updated, message == QStringLiteral("Operação Efetuada Com Sucesso!"));
    if (stored.isValid()) {
        // Trimming and removing the 'A' gives the registry's real code, for example "99001A" gives
        // 99001, both for reading its date and for resetting it to January.
        QCOMPARE(storedDate(group, code.trimmed().remove(u'A')), stored);
        // Put back for the rows that follow.
        utilities::applyReference(database(), group, code.trimmed().remove(u'A'), QStringLiteral("01.2019"));
    }
}

void TestGeneralReferences::lookups_data() {
    QTest::addColumn<ReferenceGroup>("group");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("codeColumn");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("codes"); // the codes listed, or the first ones when more
    // Typing "990" finds 9901, so the text only has to be part of the code.
    QTest::newRow("programme by its code")
        << ReferenceGroup::Programmes << "990"
        << "Cosulta ..."
        << "PROGRAMA" << QStringList{"PROGRAMA", "NOME", "OBJETIVOS", "DT_INSERIR"} << QStringList{"9901"};
    QTest::newRow("action by its code")
        << ReferenceGroup::Actions << "9901"
        << "Cosulta ..."
        << "PROJATIV" << QStringList{"PROJATIV", "NOME", "DT_INSERIR"} << QStringList{"9901"};
    QTest::newRow("unit by its code")
        << ReferenceGroup::BudgetUnits << "99001"
        << "Cosulta ..."
        << "CODLO" << QStringList{"CODLO", "NOME", "DT_INSERIR"} << QStringList{"99001"};
    // Allocation lines are searched by their category, under a title of their own, while FICHA is
    // still the column returned as the code.
    QTest::newRow("allocation line by its category")
        << ReferenceGroup::AllocationLines << "8.8.88"
        << "Consulta - CATEC"
        << "FICHA" << QStringList{"FICHA", "CATEC", "DT_INSERIR"} << QStringList{"99001"};
    // Only 99001 is found, so '_' and '%' match themselves rather than any character.
    QTest::newRow("typed _ and % are literal")
        << ReferenceGroup::AllocationLines << "88_%"
        << "Consulta - CATEC"
        << "FICHA" << QStringList{"FICHA", "CATEC", "DT_INSERIR"} << QStringList{"99001"};
    // Text longer than the code column lists nothing instead of failing.
    QTest::newRow("a text longer than the column")
        << ReferenceGroup::Programmes << "99010"
        << "Cosulta ..."
        << "PROGRAMA" << QStringList{"PROGRAMA", "NOME", "OBJETIVOS", "DT_INSERIR"} << QStringList{};
    QTest::newRow("nothing found") << ReferenceGroup::Actions << "ZZ"
                                   << "Cosulta ..."
                                   << "PROJATIV" << QStringList{"PROJATIV", "NOME", "DT_INSERIR"}
                                   << QStringList{};
}

void TestGeneralReferences::lookups() {
    QFETCH(ReferenceGroup, group);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QFETCH(QString, codeColumn);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, codes);
    const utilities::CorrectionLookup source = utilities::correctionLookup(group);
    QCOMPARE(source.title, title);
    QCOMPARE(source.codeColumn, codeColumn);
    const dataset::Table rows = utilities::correctionLookupRows(database(), source, typed);
    QStringList names;
    for (const dataset::Field& field : rows.fields())
        names.append(field.name);
    QCOMPARE(names, columns);
    QStringList listed;
    // The codes are trimmed before the comparison, so any padding in the column does not count.
    for (int row = 0; row < rows.rowCount(); ++row)
        listed.append(rows.text(row, codeColumn).trimmed());
    QCOMPARE(listed, codes);
    // An empty box lists every row of the base statement.
    QVERIFY(utilities::correctionLookupRows(database(), source, QString()).rowCount() > rows.rowCount());
}

QTEST_MAIN(TestGeneralReferences)
#include "test_general_references.moc"
