/*
 * Tests how economic categories (TABCATEC rows) are related to the court's sub-element codes. The
 * pure functions are checked against a seven-row in-memory catalogue: blank-code detection,
 * numeric comparison, automatic correlation, description lookup, and pick-list filtering and
 * ordering. categoriesInUse and saveCourtCodes run on a demo year database opened once through a
 * SuiteSession in initTestCase. Categories that useInCommitment adds stay in that database, so
 * later slots see them. The saves are checked to keep one code per element and sub-element pair,
 * and a failed save must leave nothing written and no transaction open.
 */
#include "ScriptedInteraction.h"
#include "db/DbError.h"
#include "demo/DemoInstallation.h"
#include "relationships/CategoryRelationships.h"
#include "relationships/CourtCodeCatalogues.h"
#include "shell/SuiteSession.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using relationships::CategoryRelationship;
using relationships::SubElement;
using relationships::SubElementCatalogue;

namespace {

// A small catalogue of the court's sub-elements, as the court writes them.
SubElementCatalogue catalogue() {
    // Each entry is element, sub and description; pairs reads them in that order. Two descriptions
    // carry "%" and an apostrophe, so pickList can check they match only as plain text. Index 4,
    // 39/010, is the row that pickedSubElement applies.
    return {{QStringLiteral("03"), QStringLiteral("001"), QStringLiteral("PENSÕES DO RPPS")},
            {QStringLiteral("30"), QStringLiteral("001"), QStringLiteral("COMBUSTÍVEIS E LUBRIFICANTES")},
            {QStringLiteral("30"), QStringLiteral("099"), QStringLiteral("OUTROS MATERIAIS 100% NOVOS")},
            {QStringLiteral("39"), QStringLiteral("001"), QStringLiteral("SERVIÇOS DE TELEFONIA")},
            {QStringLiteral("39"), QStringLiteral("010"), QStringLiteral("LOCAÇÃO DE IMÓVEIS")},
            {QStringLiteral("39"), QStringLiteral("011"), QStringLiteral("LOCAÇÃO D'ÁGUA E ESGOTO")},
            {QStringLiteral("39"), QStringLiteral("099"), QStringLiteral("OUTROS SERVIÇOS")}};
}

// Only these four fields are set. name and courtDescription keep their defaults.
CategoryRelationship category(const QString& catec, const QString& element, const QString& subElement,
                              const QString& courtCode = {}) {
    CategoryRelationship row;
    row.category = catec;
    row.element = element;
    row.subElement = subElement;
    row.courtCode = courtCode;
    return row;
}

// Renders each entry as "element/sub", e.g. "39/010", so whole lists can be compared.
QStringList pairs(const SubElementCatalogue& rows) {
    QStringList list;
    for (const SubElement& row : rows)
        list.append(row.element + u'/' + row.sub);
    return list;
}

} // namespace

// The economic categories and the court's sub-elements: the rules that join them, and the codes as
// the demo's year database lists and stores them.
class TestCategoryRelationships : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void blankCode_data();
    void blankCode();
    void numbersCompared_data();
    void numbersCompared();
    void correlation_data();
    void correlation();
    void codeDescription_data();
    void codeDescription();
    void pickList_data();
    void pickList();
    void pickedSubElement();
    void categoriesListed();
    void savedByElementAndSubElement();
    void refusedSaveChangesNothing();

private:
    void execute(const QString& sql, const QVariantList& parameters = {});
    // Reads the stored COD_TCE of one category. The tests expect a null value where no code is
    // saved.
    QVariant storedCode(const QString& catec);
    // Makes the category one that a commitment of an ordinary budget line uses.
    void useInCommitment(const QString& catec, const QString& element, const QString& subElement);

    QTemporaryDir m_dir;
    // Passed to the session by reference. Members are destroyed in reverse order, so m_session
    // goes before m_ui.
    test::ScriptedInteraction m_ui;
    std::unique_ptr<shell::SuiteSession> m_session;
};

void TestCategoryRelationships::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    // The session reads the VORN.INI in the demo folder.
    m_session = std::make_unique<shell::SuiteSession>(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(options.folder + QStringLiteral("/VORN.INI"))),
        m_ui);
    m_session->open();
}

void TestCategoryRelationships::execute(const QString& sql, const QVariantList& parameters) {
    m_session->yearDatabase().execute(sql, parameters);
}

QVariant TestCategoryRelationships::storedCode(const QString& catec) {
    return m_session->yearDatabase().scalar(QStringLiteral("SELECT COD_TCE FROM TABCATEC WHERE CATEC = ?"),
                                            {catec});
}

void TestCategoryRelationships::useInCommitment(const QString& catec, const QString& element,
                                                const QString& subElement) {
    db::Connection& db = m_session->yearDatabase();
    // MATCHING (CATEC) turns a repeat call for the same category into an update rather than a
    // duplicate key. It also resets COD_TCE to NULL each time, which refusedSaveChangesNothing
    // relies on after earlier slots saved codes.
    execute(QStringLiteral("UPDATE OR INSERT INTO TABCATEC (CATEC, ELEMENTO, DESDOBRO, NOME, COD_TCE) VALUES "
                           "(?, ?, ?, ?, NULL) MATCHING (CATEC)"),
            {catec, element, subElement, QStringLiteral("CATEGORIA DE ENSAIO ") + catec});
    // Any ordinary budget line will do. Extra-budgetary lines are skipped.
    const QVariant line = db.scalar(QStringLiteral("SELECT FIRST 1 FICHA FROM DESDIS WHERE EXTRA = 'N'"));
    QVERIFY(line.isValid());
    // The next commitment key is the largest plus one, or 1 on an empty table.
    const int commitment =
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(PKEMP), 0) + 1 FROM DESPES")).toInt();
    // The commitment is what makes categoriesInUse list the category. categoriesListed shows that
    // a category without one is left out.
    execute(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, CATEC) VALUES (?, ?, ?)"),
            {commitment, line, catec});
}

void TestCategoryRelationships::blankCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("blank");
    QTest::newRow("nothing") << "" << true;
    // Points and spaces or underscores from the input mask, with no digit among them, count as
    // blank.
    QTest::newRow("the mask over nothing") << " . .  .  ." << true;
    QTest::newRow("the mask's points") << "...." << true;
    QTest::newRow("the mask's blanks") << "_._.__.__.___" << true;
    QTest::newRow("a code") << "3.3.90.39.001" << false;
    // A single digit makes the code not blank.
    QTest::newRow("one digit typed") << "3. .  .  ." << false;
}

void TestCategoryRelationships::blankCode() {
    QFETCH(QString, code);
    QFETCH(bool, blank);
    QCOMPARE(relationships::isBlankCourtCode(code), blank);
}

void TestCategoryRelationships::numbersCompared_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("same");
    // Compared as numbers: "03" and "3" are both 3. Empty strings, letters and a leading sign all
    // give false, even when both sides are the same text.
    QTest::newRow("two digits and one") << "03"
                                        << "3" << true;
    QTest::newRow("three digits and two") << "001"
                                          << "01" << true;
    QTest::newRow("different") << "001"
                               << "10" << false;
    QTest::newRow("not a number") << "AB"
                                  << "AB" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
    QTest::newRow("signed") << "+3"
                            << "3" << false;
}

void TestCategoryRelationships::numbersCompared() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, same);
    QCOMPARE(relationships::sameNumber(left, right), same);
}

void TestCategoryRelationships::correlation_data() {
    QTest::addColumn<QString>("catec");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("subElement");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("correlated");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("changed");
    // changed is the number of rows given a new code. Here catalogue sub 001 is numerically 01, so
    // the row gets 3.3.90.39.001 and the telephone description.
    QTest::newRow("listed") << "3.3.90.39.01"
                            << "39"
                            << "01"
                            << ""
                            << "3.3.90.39.001"
                            << "SERVIÇOS DE TELEFONIA" << 1;
    // An existing code is kept and not counted, but its description is still filled in.
    QTest::newRow("already correlated") << "3.3.90.39.10"
                                        << "39"
                                        << "10"
                                        << "3.3.90.39.010"
                                        << "3.3.90.39.010"
                                        << "LOCAÇÃO DE IMÓVEIS" << 0;
    // Element "3" finds the catalogue's "03", and the code is written with two digits.
    QTest::newRow("element written with one digit") << "3.1.90.03.01"
                                                    << "3"
                                                    << "01"
                                                    << ""
                                                    << "3.1.90.03.001"
                                                    << "PENSÕES DO RPPS" << 1;
    // With no catalogue entry for the element, the typed code stays and no description is found.
    QTest::newRow("element not in the catalogue") << "3.3.90.92.01"
                                                  << "92"
                                                  << "01"
                                                  << "3.3.90.92.001"
                                                  << "3.3.90.92.001"
                                                  << "" << 0;
    // No sub-element of 39 equals 55, so the row stays without a code.
    QTest::newRow("sub-element not in the catalogue") << "3.3.90.39.55"
                                                      << "39"
                                                      << "55"
                                                      << ""
                                                      << ""
                                                      << "" << 0;
    QTest::newRow("no number") << "3.3.90.39.AB"
                               << "39"
                               << "AB"
                               << ""
                               << ""
                               << "" << 0;
}

void TestCategoryRelationships::correlation() {
    QFETCH(QString, catec);
    QFETCH(QString, element);
    QFETCH(QString, subElement);
    QFETCH(QString, code);
    QFETCH(QString, correlated);
    QFETCH(QString, description);
    QFETCH(int, changed);
    QVector<CategoryRelationship> rows{category(catec, element, subElement, code)};
    // The rows are edited in place, and the return value counts the rows changed.
    QCOMPARE(relationships::correlateAutomatically(rows, catalogue()), changed);
    QCOMPARE(rows[0].courtCode, correlated);
    QCOMPARE(rows[0].courtDescription, description);
}

void TestCategoryRelationships::codeDescription_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("withCatalogue");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("unknown");
    // Besides the description, unknown flags a code that is not blank but is not in the catalogue
    // for the row's element.
    QTest::newRow("known") << "39"
                           << "3.3.90.39.011" << true << "LOCAÇÃO D'ÁGUA E ESGOTO" << false;
    QTest::newRow("element written with one digit") << "3"
                                                    << "3.1.90.03.001" << true << "PENSÕES DO RPPS" << false;
    QTest::newRow("typed, unknown") << "39"
                                    << "3.3.90.39.555" << true << "" << true;
    // The code names element 39's sub 010, but the row's element is 30, so the code counts as
    // unknown.
    QTest::newRow("of another element") << "30"
                                        << "3.3.90.39.010" << true << "" << true;
    // A blank code is never flagged as unknown.
    QTest::newRow("empty") << "39"
                           << "" << true << "" << false;
    QTest::newRow("the mask over nothing") << "39"
                                           << " . .  .  ." << true << "" << false;
    // With no catalogue nothing can be looked up, so the code is not flagged either.
    QTest::newRow("no catalogue") << "39"
                                  << "3.3.90.39.555" << false << "" << false;
}

void TestCategoryRelationships::codeDescription() {
    QFETCH(QString, element);
    QFETCH(QString, code);
    QFETCH(bool, withCatalogue);
    QFETCH(QString, description);
    QFETCH(bool, unknown);
    const SubElementCatalogue court = catalogue();
    const CategoryRelationship row =
        category(QStringLiteral("3.3.90.39.01"), element, QStringLiteral("01"), code);
    const relationships::CourtCodeDescription found =
        relationships::courtCodeDescription(row, withCatalogue ? &court : nullptr);
    QCOMPARE(found.text, description);
    QCOMPARE(found.unknown, unknown);
}

void TestCategoryRelationships::pickList_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("subElement");
    QTest::addColumn<QString>("typedCode");
    QTest::addColumn<QString>("typedDescription");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<int>("current");
    // With nothing typed, the element's own rows are offered. current is the index of the row
    // whose sub equals the row's sub-element as a number: 10 matches 010, at index 1.
    QTest::newRow("the element's rows") << "39"
                                        << "10"
                                        << ""
                                        << "" << QStringList{"39/001", "39/010", "39/011", "39/099"} << 1;
    QTest::newRow("element with one digit") << "3"
                                            << "01"
                                            << ""
                                            << "" << QStringList{"03/001"} << 0;
    // An element absent from the catalogue offers the whole catalogue, with current 0.
    QTest::newRow("element not listed: everything")
        << "92"
        << "01"
        << ""
        << "" << QStringList{"03/001", "30/001", "30/099", "39/001", "39/010", "39/011", "39/099"} << 0;
    // Typed code "01" is matched as the start of the sub, giving 010 and 011. current is -1
    // because sub 001 is not offered.
    QTest::newRow("code's beginning") << "39"
                                      << "01"
                                      << "01"
                                      << "" << QStringList{"39/010", "39/011"} << -1;
    // "1" is compared as text, not as a number, so no sub starts with it.
    QTest::newRow("code as typed") << "39"
                                   << "01"
                                   << "1"
                                   << "" << QStringList{} << -1;
    // Lower-case "locação" finds LOCAÇÃO, accent included, in both 39/010 and 39/011. current is 1
    // because sub-element 11 is 011.
    QTest::newRow("description, any case") << "39"
                                           << "11"
                                           << ""
                                           << "locação" << QStringList{"39/010", "39/011"} << 1;
    // Both filters apply together: code start "0" and "ÁGUA" in the description leave only 39/011.
    QTest::newRow("code and description") << "39"
                                          << "01"
                                          << "0"
                                          << "ÁGUA" << QStringList{"39/011"} << -1;
    QTest::newRow("a percent sign is text") << "30"
                                            << "01"
                                            << ""
                                            << "100%" << QStringList{"30/099"} << -1;
    QTest::newRow("a bare percent sign") << "30"
                                         << "01"
                                         << ""
                                         << "%" << QStringList{"30/099"} << -1;
    QTest::newRow("an apostrophe is text") << "39"
                                           << "01"
                                           << ""
                                           << "D'Á" << QStringList{"39/011"} << -1;
    QTest::newRow("nothing matches") << "39"
                                     << "01"
                                     << ""
                                     << "NADA" << QStringList{} << -1;
}

void TestCategoryRelationships::pickList() {
    QFETCH(QString, element);
    QFETCH(QString, subElement);
    QFETCH(QString, typedCode);
    QFETCH(QString, typedDescription);
    QFETCH(QStringList, offered);
    QFETCH(int, current);
    const relationships::PickListRows rows =
        relationships::pickListRows(catalogue(), element, subElement, typedCode, typedDescription);
    QCOMPARE(pairs(rows.rows), offered);
    QCOMPARE(rows.current, current);
}

void TestCategoryRelationships::pickedSubElement() {
    CategoryRelationship row =
        category(QStringLiteral("3.3.90.39.01"), QStringLiteral("39"), QStringLiteral("01"));
    // catalogue()[4] is 39/010, LOCAÇÃO DE IMÓVEIS.
    relationships::applyPickedSubElement(row, catalogue()[4]);
    QCOMPARE(row.courtCode, QStringLiteral("3.3.90.39.010"));
    QCOMPARE(row.courtDescription, QStringLiteral("LOCAÇÃO DE IMÓVEIS"));
    relationships::clearCourtCode(row);
    QVERIFY(row.courtCode.isEmpty());
    QVERIFY(row.courtDescription.isEmpty());
    // Ordered by description, the rows follow it; ties keep their order.
    QCOMPARE(
        pairs(relationships::orderedBy(catalogue(), relationships::SubElementColumn::Description)).first(),
        QStringLiteral("30/001"));
    // The three 001 rows tie on sub and keep their catalogue order: 03, 30, 39.
    QCOMPARE(pairs(relationships::orderedBy(catalogue(), relationships::SubElementColumn::Sub)).mid(0, 4),
             QStringList({"03/001", "30/001", "39/001", "39/010"}));
}

void TestCategoryRelationships::categoriesListed() {
    // 77 gets a commitment. 78 is registered only.
    useInCommitment(QStringLiteral("3.3.90.36.77"), QStringLiteral("36"), QStringLiteral("77"));
    execute(QStringLiteral("UPDATE OR INSERT INTO TABCATEC (CATEC, ELEMENTO, DESDOBRO, NOME) VALUES "
                           "('3.3.90.36.78', '36', '78', 'SEM EMPENHO') MATCHING (CATEC)"));
    const QVector<CategoryRelationship> rows = relationships::categoriesInUse(m_session->yearDatabase());
    // The demo data adds categories of its own, so there is more than the one added here.
    QVERIFY(rows.size() > 1);
    QStringList categories;
    for (const CategoryRelationship& row : rows)
        categories.append(row.category);
    QVERIFY(categories.contains(QStringLiteral("3.3.90.36.77")));
    QVERIFY(!categories.contains(QStringLiteral("3.3.90.36.78")));
    QStringList ordered = categories;
    ordered.sort();
    QCOMPARE(categories, ordered);
    QCOMPARE(QSet<QString>(categories.cbegin(), categories.cend()).size(), categories.size());
    // categories was built in row order, so its index also finds the row.
    const CategoryRelationship& added = rows[categories.indexOf(QStringLiteral("3.3.90.36.77"))];
    QCOMPARE(added.element, QStringLiteral("36"));
    QCOMPARE(added.subElement, QStringLiteral("77"));
    QCOMPARE(added.name, QStringLiteral("CATEGORIA DE ENSAIO 3.3.90.36.77"));
    QVERIFY(added.courtCode.isEmpty());
}

void TestCategoryRelationships::savedByElementAndSubElement() {
    // Two categories of the same element and sub-element, each given a code of its own: they end
    // with one, the last written, as the court relates sub-elements to the pair.
    useInCommitment(QStringLiteral("3.1.90.11.01"), QStringLiteral("11"), QStringLiteral("01"));
    useInCommitment(QStringLiteral("3.3.90.11.01"), QStringLiteral("11"), QStringLiteral("01"));
    QVector<CategoryRelationship> rows = relationships::categoriesInUse(m_session->yearDatabase());
    // Records one other row that already had a code and is now given a blank mask. This checks
    // that a blank clears the code of that row's whole pair.
    int blanked = -1;
    for (int at = 0; at < rows.size(); ++at) {
        CategoryRelationship& row = rows[at];
        if (row.category == QLatin1String("3.1.90.11.01"))
            row.courtCode = QStringLiteral("3.1.90.11.001");
        else if (row.category == QLatin1String("3.3.90.11.01"))
            row.courtCode = QStringLiteral("3.3.90.11.002");
        else if (blanked < 0 && !row.courtCode.isEmpty() && row.element != QLatin1String("11")) {
            row.courtCode = QStringLiteral(" . .  .  .");
            blanked = at;
        }
    }
    QVERIFY(blanked >= 0);
    relationships::saveCourtCodes(m_session->yearDatabase(), rows);
    // The save must leave no transaction open.
    QVERIFY(!m_session->yearDatabase().inTransaction());
    // The rows come in category order, so 3.3.90.11.01 comes after 3.1.90.11.01. Its code,
    // 3.3.90.11.002, is written last and ends up on both.
    QCOMPARE(storedCode(QStringLiteral("3.1.90.11.01")).toString(), QStringLiteral("3.3.90.11.002"));
    QCOMPARE(storedCode(QStringLiteral("3.3.90.11.01")).toString(), QStringLiteral("3.3.90.11.002"));
    // No category of the blanked row's pair keeps a COD_TCE.
    QVERIFY(
        m_session->yearDatabase()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM TABCATEC WHERE ELEMENTO = ? AND DESDOBRO = ? AND "
                                   "COD_TCE IS NOT NULL"),
                    {rows[blanked].element, rows[blanked].subElement})
            .toInt() == 0);
    // Every category ends with the code of the last row of its pair.
    QHash<QPair<QString, QString>, QString> lastOfPair;
    // Inserting in row order overwrites earlier rows of a pair, so each pair keeps its last code.
    // A blank becomes an empty string, which is what a stored NULL is expected to read back as.
    for (const CategoryRelationship& row : std::as_const(rows))
        lastOfPair.insert({row.element, row.subElement},
                          relationships::isBlankCourtCode(row.courtCode) ? QString() : row.courtCode);
    const QVector<CategoryRelationship> stored = relationships::categoriesInUse(m_session->yearDatabase());
    // Saving neither adds nor removes categories.
    QCOMPARE(stored.size(), rows.size());
    for (const CategoryRelationship& row : stored)
        QCOMPARE(row.courtCode, lastOfPair.value({row.element, row.subElement}));
}

void TestCategoryRelationships::refusedSaveChangesNothing() {
    // Both categories are reset to a NULL code here, even though earlier slots saved codes to the
    // same database.
    useInCommitment(QStringLiteral("3.3.90.14.01"), QStringLiteral("14"), QStringLiteral("01"));
    useInCommitment(QStringLiteral("3.3.90.36.77"), QStringLiteral("36"), QStringLiteral("77"));
    CategoryRelationship accepted = category(QStringLiteral("3.3.90.14.01"), QStringLiteral("14"),
                                             QStringLiteral("01"), QStringLiteral("3.3.90.14.001"));
    // Wider than the column.
    CategoryRelationship refused = category(QStringLiteral("3.3.90.36.77"), QStringLiteral("36"),
                                            QStringLiteral("77"), QStringLiteral("3.3.90.36.00177"));
    // The refused row raises DbError. The accepted row written before it must not stay either, so
    // both writes are undone together.
    QVERIFY_THROWS_EXCEPTION(db::DbError,
                             relationships::saveCourtCodes(m_session->yearDatabase(), {accepted, refused}));
    QVERIFY(!m_session->yearDatabase().inTransaction());
    QVERIFY(storedCode(QStringLiteral("3.3.90.14.01")).isNull());
    QVERIFY(storedCode(QStringLiteral("3.3.90.36.77")).isNull());
    // The failure message puts this fixed prefix before the reason it is given.
    QCOMPARE(relationships::courtCodesSaveFailure(QStringLiteral("motivo")),
             QStringLiteral("Ocorreram Problemas: motivo"));
}

// Runs with a core application only, without the widget application that QTEST_MAIN creates.
QTEST_GUILESS_MAIN(TestCategoryRelationships)
#include "test_category_relationships.moc"
