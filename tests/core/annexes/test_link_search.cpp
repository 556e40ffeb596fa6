/*
 * Checks the helpers of "Pesquisa de Vínculos": the SQL that reads the link tree, the texts of
 * group and link nodes, the tree read from the demo year database, the lookup that turns a chosen
 * pair of node texts back into a link, and the confirmation that warns when none is chosen. A tree
 * is a list of groups, each with its text and its links. linkOfNode must find a link again from
 * texts built from it, even for short codes or codes with blanks. Tests that add rows do so inside
 * a db::Transaction, so the demo database is left as it was.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/LinkSearch.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "shell/SuiteSession.h"

#include <QSet>
#include <QTest>

using namespace tcepi;
using annexes::LinkTreeGroup;
using annexes::ResourceLink;

// Lets ResourceLink serve as a column type in nodeTexts_data and in QFETCH.
Q_DECLARE_METATYPE(tcepi::annexes::ResourceLink)

// The links of "Pesquisa de Vínculos", read from the demo database and back from the tree's nodes.
class TestLinkSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void queryTexts_data();
    void queryTexts();
    void nodeTexts_data();
    void nodeTexts();
    void allLinksUnderTheirGroups();
    void linksInUseAreThoseOfFichasAndAccounts();
    void unusedLinkOnlyInTheWholeList();
    void linkWithoutRegisteredGroup();
    void linkOfNode_data();
    void linkOfNode();
    void shortCodesFromTheDatabase();
    void confirmWithoutLinkWarns_data();
    void confirmWithoutLinkWarns();
    void confirmGivesTheLink();

private:
    static QVector<LinkTreeGroup> sampleTree();
    // (group, code) of every link in a tree, in tree order.
    static QStringList keysOf(const QVector<LinkTreeGroup>& tree);
    void insertLink(const QString& group, const QString& groupName, const QString& code,
                    const QString& codeName);

    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestLinkSearch::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

// Clears recorded messages, so confirmWithoutLinkWarns sees only the warning from its own call.
void TestLinkSearch::init() {
    m_ui.clear();
}

// Hand-built tree for linkOfNode and confirmLink, with no database involved; each link is written
// as group, code, group name, code name. Group 130 has blanks inside its code and names. Group 7
// has codes of one and three characters. Reading characters 5 to 7, as for a three-character
// group, turns "7 234   DOIS" into "4". That code also exists here, so a lookup by position would
// return 7/4 instead of 7/234.
QVector<LinkTreeGroup> TestLinkSearch::sampleTree() {
    const ResourceLink free{QStringLiteral("100"), QStringLiteral("001"), QStringLiteral("RECURSOS LIVRES"),
                            QStringLiteral("RECURSOS LIVRES")};
    const ResourceLink teachers{QStringLiteral("120"), QStringLiteral("001"), QStringLiteral("FUNDEB"),
                                QStringLiteral("FUNDEB 60%")};
    const ResourceLink others{QStringLiteral("120"), QStringLiteral("002"), QStringLiteral("FUNDEB"),
                              QStringLiteral("FUNDEB 40%")};
    const ResourceLink blanks{QStringLiteral("130"), QStringLiteral("0 1"), QStringLiteral("A  B"),
                              QStringLiteral("C   D")};
    const ResourceLink shortOne{QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("CURTO"),
                                QStringLiteral("UM")};
    const ResourceLink shortLong{QStringLiteral("7"), QStringLiteral("234"), QStringLiteral("CURTO"),
                                 QStringLiteral("DOIS")};
    // The fifth character of "7 234   DOIS" is this code.
    const ResourceLink misleading{QStringLiteral("7"), QStringLiteral("4"), QStringLiteral("CURTO"),
                                  QStringLiteral("TRES")};
    // Each group text comes from groupNodeText, so it reads as group, three blanks and name, as
    // "120   FUNDEB".
    return {
        {QStringLiteral("100"), annexes::groupNodeText(free.group, free.groupName), {free}},
        {QStringLiteral("120"), annexes::groupNodeText(others.group, others.groupName), {teachers, others}},
        {QStringLiteral("130"), annexes::groupNodeText(blanks.group, blanks.groupName), {blanks}},
        {QStringLiteral("7"),
         annexes::groupNodeText(shortOne.group, shortOne.groupName),
         {shortOne, shortLong, misleading}},
    };
}

QStringList TestLinkSearch::keysOf(const QVector<LinkTreeGroup>& tree) {
    // Keys joined with a slash, so comparing two lists checks both which links there are and their
    // order.
    QStringList keys;
    for (const LinkTreeGroup& group : tree) {
        for (const ResourceLink& link : group.links)
            keys.append(link.group + u'/' + link.code);
    }
    return keys;
}

// Adds a code to VINCODIGO and, first, its group to VINGRUPO unless groupName is null. Passing
// QString() leaves the group unregistered, or reuses a group an earlier call added; an empty but
// non-null name still inserts a group row. Callers run it inside a transaction.
void TestLinkSearch::insertLink(const QString& group, const QString& groupName, const QString& code,
                                const QString& codeName) {
    db::Connection& database = m_session->yearDatabase();
    if (!groupName.isNull())
        database.execute(QStringLiteral("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES (?, ?)"),
                         {group, groupName});
    database.execute(
        QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES (?, ?, ?)"),
        {group, code, codeName});
}

// The expected SQL is compared character for character, blanks included, so any change to the text
// of linkTreeQuery fails here. The whole list left-joins the groups, so codes without a registered
// group stay. The list in use inner-joins them and keeps a code only when RECDIS, DESDIS or DESCON
// refers to its group and code. Both sort by group, then code.
void TestLinkSearch::queryTexts_data() {
    QTest::addColumn<bool>("onlyLinksInUse");
    QTest::addColumn<QString>("sql");
    QTest::newRow("all links") << false
                               << QStringLiteral(
                                      "SELECT   A.*, B.VINGRUPONOME FROM VINCODIGO A LEFT JOIN VINGRUPO B ON "
                                      "B.VINGRUPO = A.VINGRUPO ORDER BY A.VINGRUPO, A.VINCODIGO");
    QTest::newRow("links in use")
        << true
        << QStringLiteral(
               "SELECT A.* , B.VINGRUPONOME FROM VINCODIGO A INNER JOIN VINGRUPO B ON B.VINGRUPO = "
               "A.VINGRUPO "
               "WHERE EXISTS       (SELECT 1 FROM RECDIS R WHERE R.VINGRUPO = A.VINGRUPO AND R.VINCODIGO = "
               "A.VINCODIGO)          OR EXISTS       (SELECT 1 FROM DESDIS D WHERE D.VINGRUPO = A.VINGRUPO "
               "AND D.VINCODIGO = A.VINCODIGO)          OR EXISTS       (SELECT 1 FROM DESCON C WHERE "
               "C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO) ORDER BY A.VINGRUPO, A.VINCODIGO");
}

void TestLinkSearch::queryTexts() {
    QFETCH(bool, onlyLinksInUse);
    QFETCH(QString, sql);
    QCOMPARE(annexes::linkTreeQuery(onlyLinksInUse), sql);
}

// A group text is group, three blanks and group name; a link text is group, one blank, code, three
// blanks and code name. Names are not trimmed, and a missing name leaves the three trailing
// blanks, as "190   ".
void TestLinkSearch::nodeTexts_data() {
    QTest::addColumn<ResourceLink>("link");
    QTest::addColumn<QString>("groupText");
    QTest::addColumn<QString>("linkText");
    QTest::newRow("three characters")
        << ResourceLink{QStringLiteral("120"), QStringLiteral("002"), QStringLiteral("FUNDEB"),
                        QStringLiteral("FUNDEB 40%")}
        << QStringLiteral("120   FUNDEB") << QStringLiteral("120 002   FUNDEB 40%");
    QTest::newRow("blanks in names") << ResourceLink{QStringLiteral("130"), QStringLiteral("001"),
                                                     QStringLiteral("A  B"), QStringLiteral(" C ")}
                                     << QStringLiteral("130   A  B") << QStringLiteral("130 001    C ");
    QTest::newRow("no names") << ResourceLink{QStringLiteral("190"), QStringLiteral("009"), QString(),
                                              QString()}
                              << QStringLiteral("190   ") << QStringLiteral("190 009   ");
    QTest::newRow("short values") << ResourceLink{QStringLiteral("7"), QStringLiteral("1"),
                                                  QStringLiteral("CURTO"), QStringLiteral("UM")}
                                  << QStringLiteral("7   CURTO") << QStringLiteral("7 1   UM");
}

void TestLinkSearch::nodeTexts() {
    QFETCH(ResourceLink, link);
    QFETCH(QString, groupText);
    QFETCH(QString, linkText);
    QCOMPARE(annexes::groupNodeText(link.group, link.groupName), groupText);
    QCOMPARE(annexes::linkNodeText(link), linkText);
}

// Reads the whole tree and compares it with VINCODIGO sorted by group then code, so every code
// appears once, in that order. Each group must occur once, with at least one link, and its text
// and every link's names must match VINGRUPO and VINCODIGO.
void TestLinkSearch::allLinksUnderTheirGroups() {
    db::Connection& database = m_session->yearDatabase();
    const QVector<LinkTreeGroup> tree = annexes::readLinkTree(database, false);
    QVERIFY(tree.size() > 1);
    QStringList expected;
    db::ResultSet rows = database.query(
        QStringLiteral("SELECT VINGRUPO, VINCODIGO FROM VINCODIGO ORDER BY VINGRUPO, VINCODIGO"));
    while (rows.next())
        expected.append(rows.value(0).toString() + u'/' + rows.value(1).toString());
    QCOMPARE(keysOf(tree), expected);

    QSet<QString> groupsSeen;
    for (const LinkTreeGroup& group : tree) {
        // A repeated group would mean its codes were split over two nodes.
        QVERIFY(!groupsSeen.contains(group.group));
        groupsSeen.insert(group.group);
        QVERIFY(!group.links.isEmpty());
        const QString name =
            database
                .scalar(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = ?"), {group.group})
                .toString();
        QCOMPARE(group.text, group.group + QStringLiteral("   ") + name);
        for (const ResourceLink& link : group.links) {
            QCOMPARE(link.group, group.group);
            QCOMPARE(link.groupName, name);
            QCOMPARE(link.codeName, database
                                        .scalar(QStringLiteral("SELECT VINCODIGONOME FROM VINCODIGO WHERE "
                                                               "VINGRUPO = ? AND VINCODIGO = ?"),
                                                {link.group, link.code})
                                        .toString());
        }
    }
    // The demo's funding group has two links, in code order.
    const auto funding = std::find_if(tree.begin(), tree.end(), [](const LinkTreeGroup& group) {
        return group.group == QStringLiteral("120");
    });
    QVERIFY(funding != tree.end());
    QCOMPARE(funding->text, QStringLiteral("120   FUNDEB"));
    QCOMPARE(funding->links.size(), 2);
    QCOMPARE(annexes::linkNodeText(funding->links[0]), QStringLiteral("120 001   FUNDEB 60%"));
    QCOMPARE(annexes::linkNodeText(funding->links[1]), QStringLiteral("120 002   FUNDEB 40%"));
}

// The list in use must equal the whole list reduced to the pairs that RECDIS, DESDIS or DESCON
// refer to, in the whole list's order. Rows with a null VINGRUPO are not counted as referenced.
void TestLinkSearch::linksInUseAreThoseOfFichasAndAccounts() {
    db::Connection& database = m_session->yearDatabase();
    QSet<QString> used;
    for (const QString& table :
         {QStringLiteral("RECDIS"), QStringLiteral("DESDIS"), QStringLiteral("DESCON")}) {
        db::ResultSet rows = database.query(
            QStringLiteral("SELECT DISTINCT VINGRUPO, VINCODIGO FROM %1 WHERE VINGRUPO IS NOT NULL")
                .arg(table));
        while (rows.next())
            used.insert(rows.value(0).toString() + u'/' + rows.value(1).toString());
    }
    // Without referenced links both sides could be empty and the comparison would prove nothing.
    QVERIFY(!used.isEmpty());
    QStringList expected;
    for (const QString& key : keysOf(annexes::readLinkTree(database, false))) {
        if (used.contains(key))
            expected.append(key);
    }
    QVERIFY(!expected.isEmpty());
    QCOMPARE(keysOf(annexes::readLinkTree(database, true)), expected);
}

// Adds, in a transaction, 998/001, which nothing refers to, and 999/001, which one DESCON row
// refers to. Only the whole list shows 998. The list in use gains 999/001 at its end, which also
// needs 999 to sort after every group already in use. Once the scope closes, both lists must be as
// they were.
void TestLinkSearch::unusedLinkOnlyInTheWholeList() {
    db::Connection& database = m_session->yearDatabase();
    // Read before the transaction, so the rollback can be checked against it.
    const QStringList inUseBefore = keysOf(annexes::readLinkTree(database, true));
    {
        db::Transaction transaction(database);
        insertLink(QStringLiteral("998"), QStringLiteral("SEM USO"), QStringLiteral("001"),
                   QStringLiteral("NINGUEM USA"));
        insertLink(QStringLiteral("999"), QStringLiteral("EM CONTA"), QStringLiteral("001"),
                   QStringLiteral("UMA CONTA USA"));
        database.execute(QStringLiteral("INSERT INTO DESCON (CONTA, VINGRUPO, VINCODIGO) VALUES (?, ?, ?)"),
                         {QStringLiteral("TESTEVINC"), QStringLiteral("999"), QStringLiteral("001")});

        const QStringList all = keysOf(annexes::readLinkTree(database, false));
        QVERIFY(all.contains(QStringLiteral("998/001")));
        QVERIFY(all.contains(QStringLiteral("999/001")));
        const QVector<LinkTreeGroup> inUse = annexes::readLinkTree(database, true);
        QVERIFY(!keysOf(inUse).contains(QStringLiteral("998/001")));
        QCOMPARE(keysOf(inUse), inUseBefore + QStringList{QStringLiteral("999/001")});
        QCOMPARE(inUse.last().text, QStringLiteral("999   EM CONTA"));
        // The transaction rolls back when it goes out of scope.
    }
    QVERIFY(!keysOf(annexes::readLinkTree(database, false)).contains(QStringLiteral("998/001")));
    QCOMPARE(keysOf(annexes::readLinkTree(database, true)), inUseBefore);
}

// The transaction lasts until the function returns, and then the orphan is rolled back. The null
// name adds no VINGRUPO row for 997. The DESCON row makes the code referenced, yet the list in use
// still leaves it out because its inner join finds no group.
void TestLinkSearch::linkWithoutRegisteredGroup() {
    db::Connection& database = m_session->yearDatabase();
    db::Transaction transaction(database);
    insertLink(QStringLiteral("997"), QString(), QStringLiteral("005"), QStringLiteral("ORFAO"));
    database.execute(QStringLiteral("INSERT INTO DESCON (CONTA, VINGRUPO, VINCODIGO) VALUES (?, ?, ?)"),
                     {QStringLiteral("TESTEORFAO"), QStringLiteral("997"), QStringLiteral("005")});
    // The whole list keeps it under a group without a name; the list in use needs the group.
    const QVector<LinkTreeGroup> all = annexes::readLinkTree(database, false);
    const auto orphan = std::find_if(all.begin(), all.end(), [](const LinkTreeGroup& group) {
        return group.group == QStringLiteral("997");
    });
    QVERIFY(orphan != all.end());
    QCOMPARE(orphan->text, QStringLiteral("997   "));
    QCOMPARE(orphan->links.size(), 1);
    QVERIFY(orphan->links[0].groupName.isEmpty());
    QVERIFY(!keysOf(annexes::readLinkTree(database, true)).contains(QStringLiteral("997/005")));
}

// Each row pairs a group text and a link text with the expected group/code, or with an empty
// string when no link is found. Only group and code decide the match. Different names still find
// 120/001. A link of group 120 under group 100 finds nothing, and so does a group text given as
// the link text. The group-7 rows require codes "1", "234" and "4" to be told apart.
void TestLinkSearch::linkOfNode_data() {
    QTest::addColumn<QString>("groupText");
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<QString>("expected"); // group/code, empty for none
    QTest::newRow("first group") << QStringLiteral("100   RECURSOS LIVRES")
                                 << QStringLiteral("100 001   RECURSOS LIVRES") << QStringLiteral("100/001");
    QTest::newRow("second group, second link")
        << QStringLiteral("120   FUNDEB") << QStringLiteral("120 002   FUNDEB 40%")
        << QStringLiteral("120/002");
    QTest::newRow("blanks in the code and names")
        << QStringLiteral("130   A  B") << QStringLiteral("130 0 1   C   D") << QStringLiteral("130/0 1");
    QTest::newRow("names that differ from what was read")
        << QStringLiteral("120   OUTRO NOME") << QStringLiteral("120 001   OUTRO")
        << QStringLiteral("120/001");
    QTest::newRow("code of another group under this one")
        << QStringLiteral("100   RECURSOS LIVRES") << QStringLiteral("120 002   FUNDEB 40%") << QString();
    QTest::newRow("group node text only")
        << QStringLiteral("120   FUNDEB") << QStringLiteral("120   FUNDEB") << QString();
    QTest::newRow("unknown code") << QStringLiteral("120   FUNDEB") << QStringLiteral("120 003   X")
                                  << QString();
    QTest::newRow("short group and code")
        << QStringLiteral("7   CURTO") << QStringLiteral("7 1   UM") << QStringLiteral("7/1");
    QTest::newRow("short group, code the positions misread")
        << QStringLiteral("7   CURTO") << QStringLiteral("7 234   DOIS") << QStringLiteral("7/234");
    QTest::newRow("short group, the code the positions would give")
        << QStringLiteral("7   CURTO") << QStringLiteral("7 4   TRES") << QStringLiteral("7/4");
    QTest::newRow("empty texts") << QString() << QString() << QString();
}

// A found link must also equal a whole entry of the sample tree, names included, not only match in
// group and code.
void TestLinkSearch::linkOfNode() {
    QFETCH(QString, groupText);
    QFETCH(QString, linkText);
    QFETCH(QString, expected);
    const std::optional<ResourceLink> link = annexes::linkOfNode(sampleTree(), groupText, linkText);
    QCOMPARE(link ? link->group + u'/' + link->code : QString(), expected);
    if (!link)
        return;
    // The whole row comes back, names included.
    bool found = false;
    // Once found is true, the short-circuit skips the remaining contains calls.
    for (const LinkTreeGroup& group : sampleTree())
        found = found || group.links.contains(*link);
    QVERIFY(found);
}

// Round trip through the real database: group 7 is added with codes "234" and "4", and the second
// call adds no group row. Each link read back must be found again from the group text and its own
// link text, and must equal the link read. The count of two requires that the demo has no other
// codes in group 7.
void TestLinkSearch::shortCodesFromTheDatabase() {
    db::Connection& database = m_session->yearDatabase();
    db::Transaction transaction(database);
    insertLink(QStringLiteral("7"), QStringLiteral("CURTO"), QStringLiteral("234"), QStringLiteral("DOIS"));
    insertLink(QStringLiteral("7"), QString(), QStringLiteral("4"), QStringLiteral("TRES"));
    const QVector<LinkTreeGroup> tree = annexes::readLinkTree(database, false);
    const auto group = std::find_if(tree.begin(), tree.end(), [](const LinkTreeGroup& read) {
        return read.group == QStringLiteral("7");
    });
    QVERIFY(group != tree.end());
    QCOMPARE(group->text, QStringLiteral("7   CURTO"));
    QCOMPARE(group->links.size(), 2);
    for (const ResourceLink& link : group->links) {
        const std::optional<ResourceLink> back =
            annexes::linkOfNode(tree, group->text, annexes::linkNodeText(link));
        QVERIFY(back);
        QCOMPARE(*back, link);
    }
}

// Nothing chosen, a group node alone, and a link text whose code is not in the group must all be
// refused.
void TestLinkSearch::confirmWithoutLinkWarns_data() {
    QTest::addColumn<QString>("groupText");
    QTest::addColumn<QString>("linkText");
    QTest::newRow("nothing chosen") << QString() << QString();
    QTest::newRow("group node") << QStringLiteral("120   FUNDEB") << QString();
    QTest::newRow("node of no link") << QStringLiteral("120   FUNDEB") << QStringLiteral("120 009   NADA");
}

// Each refused choice gives no link and exactly one informational message with a warning icon.
void TestLinkSearch::confirmWithoutLinkWarns() {
    QFETCH(QString, groupText);
    QFETCH(QString, linkText);
    QVERIFY(!annexes::confirmLink(*m_session, sampleTree(), groupText, linkText));
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages()[0].kind, test::ScriptedInteraction::Kind::Inform);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(m_ui.messages()[0].text, QStringLiteral("Clique duas vezes sobre o grupo e escolha o vínculo!"));
    QCOMPARE(m_ui.messages()[0].icon, shell::MessageIcon::Warning);
}

// A valid pair of node texts gives back the whole link, names included, and shows no message.
void TestLinkSearch::confirmGivesTheLink() {
    const std::optional<ResourceLink> link = annexes::confirmLink(
        *m_session, sampleTree(), QStringLiteral("120   FUNDEB"), QStringLiteral("120 001   FUNDEB 60%"));
    QVERIFY(link);
    QCOMPARE(*link, (ResourceLink{QStringLiteral("120"), QStringLiteral("001"), QStringLiteral("FUNDEB"),
                                  QStringLiteral("FUNDEB 60%")}));
    QVERIFY(m_ui.messages().isEmpty());
}

QTEST_MAIN(TestLinkSearch)
#include "test_link_search.moc"
