/*
 * Drives the link search dialog on the demo installation and checks its tree, keys, clicks and box
 * against readLinkTree. One demo session is built once and shared. init clears the scripted
 * interaction before every test, so message counts belong to that test alone. linkItem finds a
 * node by exact text at any depth, and linkTexts lists the link texts under every group in order.
 * Tests build a fresh dialog each time. Most call show first, because clicks and key presses need
 * an exposed window.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/LinkSearch.h"
#include "annexes/LinkSearchDialog.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "shell/SuiteSession.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace tcepi;
using annexes::ResourceLink;

// "Pesquisa de Vínculos" on the demo installation, driven as the user does.
class TestLinkSearchDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void drawsGroupsOpenAboveTheirLinks();
    void doubleClickPicksTheLink();
    void enterPicksTheLink();
    void clickOnGroupSelectsItsFirstLink();
    void doubleClickOnGroupStaysOpen();
    void okWithoutLinkWarnsAndStays_data();
    void okWithoutLinkWarnsAndStays();
    void escapeGoesBack();
    void tickingTheBoxRebuilds();
    void screenshot();

private:
    // The node drawn with exactly that text, group or link.
    static QTreeWidgetItem* linkItem(const ui::LinkSearchDialog& dialog, const QString& text);
    // A failing QVERIFY returns only from this helper, so the calling test carries on after a
    // failed wait.
    static void show(ui::LinkSearchDialog& dialog);
    // Walks only the top-level groups and their direct children; group texts are left out.
    static QStringList linkTexts(const ui::LinkSearchDialog& dialog);

    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestLinkSearchDialog::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

void TestLinkSearchDialog::init() {
    m_ui.clear();
}

QTreeWidgetItem* TestLinkSearchDialog::linkItem(const ui::LinkSearchDialog& dialog, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        dialog.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // When several nodes share the text, the first match is returned; when none matches, nullptr
    // is returned, which clears the current item in setCurrentItem.
    return found.isEmpty() ? nullptr : found.first();
}

void TestLinkSearchDialog::show(ui::LinkSearchDialog& dialog) {
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

QStringList TestLinkSearchDialog::linkTexts(const ui::LinkSearchDialog& dialog) {
    QStringList texts;
    for (int group = 0; group < dialog.tree()->topLevelItemCount(); ++group) {
        const QTreeWidgetItem* groupItem = dialog.tree()->topLevelItem(group);
        for (int link = 0; link < groupItem->childCount(); ++link)
            texts.append(groupItem->child(link)->text(0));
    }
    return texts;
}

void TestLinkSearchDialog::drawsGroupsOpenAboveTheirLinks() {
    ui::LinkSearchDialog dialog(*m_session);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Pesquisa de Vínculos"));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.okButton()->text(), QStringLiteral("Ok"));
    QCOMPARE(dialog.backButton()->text(), QStringLiteral("Voltar"));
    QCOMPARE(dialog.onlyLinksInUseBox()->text(), QStringLiteral("Só Vinculos com ficha ou conta"));
    QVERIFY(!dialog.onlyLinksInUseBox()->isChecked());
    // Groups cannot be collapsed by the user; the later key and mouse steps check that this holds.
    QVERIFY(!dialog.tree()->itemsExpandable());

    // The false matches the unticked box checked above, so the dialog's tree must be the full list
    // of links.
    const QVector<annexes::LinkTreeGroup> expected = annexes::readLinkTree(m_session->yearDatabase(), false);
    QCOMPARE(dialog.linkTree(), expected);
    QCOMPARE(dialog.tree()->topLevelItemCount(), expected.size());
    for (int group = 0; group < expected.size(); ++group) {
        const QTreeWidgetItem* groupItem = dialog.tree()->topLevelItem(group);
        QCOMPARE(groupItem->text(0), expected[group].text);
        QVERIFY(groupItem->isExpanded());
        QVERIFY(groupItem->font(0).bold());
        QCOMPARE(groupItem->foreground(0).color(), QColor(Qt::white));
        // Lightness ranges from 0 to 255, so below 128 means a dark band behind the white group
        // text.
        QVERIFY(groupItem->background(0).color().lightness() < 128);
        QCOMPARE(groupItem->childCount(), expected[group].links.size());
        for (int link = 0; link < groupItem->childCount(); ++link) {
            // A link node reads group code, space, link code, three spaces, link name, as in "120
            // 002   FUNDEB 40%"; group nodes read "120   FUNDEB".
            QCOMPARE(groupItem->child(link)->text(0), annexes::linkNodeText(expected[group].links[link]));
            QVERIFY(!groupItem->child(link)->font(0).bold());
        }
    }
    QVERIFY(linkItem(dialog, QStringLiteral("120 002   FUNDEB 40%")));

    // Neither the keyboard nor the mouse closes a group.
    show(dialog);
    QTreeWidgetItem* first = dialog.tree()->topLevelItem(0);
    dialog.tree()->setCurrentItem(first);
    // Left and Minus are the keys that collapse a node in a Qt tree view.
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Minus})
        QTest::keyClick(dialog.tree(), key);
    // A double click on the group is also tried before expansion is checked.
    QTest::mouseDClick(dialog.tree()->viewport(), Qt::LeftButton, {},
                       dialog.tree()->visualItemRect(first).center());
    QTest::mouseRelease(dialog.tree()->viewport(), Qt::LeftButton, {},
                        dialog.tree()->visualItemRect(first).center());
    QVERIFY(first->isExpanded());
}

void TestLinkSearchDialog::doubleClickPicksTheLink() {
    ui::LinkSearchDialog dialog(*m_session);
    show(dialog);
    QTreeWidgetItem* item = linkItem(dialog, QStringLiteral("120 002   FUNDEB 40%"));
    QVERIFY(item);
    QWidget* viewport = dialog.tree()->viewport();
    const QPoint centre = dialog.tree()->visualItemRect(item).center();
    // A double click as the system delivers it: a click, then the second press as a double click.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre);
    // The double click on a link accepts and hides the dialog without showing any message.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.chosenLink(), (ResourceLink{QStringLiteral("120"), QStringLiteral("002"),
                                                QStringLiteral("FUNDEB"), QStringLiteral("FUNDEB 40%")}));
    QVERIFY(m_ui.messages().isEmpty());
}

void TestLinkSearchDialog::enterPicksTheLink() {
    ui::LinkSearchDialog dialog(*m_session);
    show(dialog);
    dialog.tree()->setCurrentItem(
        linkItem(dialog, QStringLiteral("130 001   AÇÕES E SERVIÇOS PÚBLICOS DE SAÚDE")));
    // Return on a current link accepts, the same as a double click.
    QTest::keyClick(dialog.tree(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenLink().group, QStringLiteral("130"));
    QCOMPARE(dialog.chosenLink().code, QStringLiteral("001"));
    // groupName comes from the group's own name, which here differs from the link name by the " -
    // ASPS" ending.
    QCOMPARE(dialog.chosenLink().groupName, QStringLiteral("AÇÕES E SERVIÇOS PÚBLICOS DE SAÚDE - ASPS"));
    QCOMPARE(dialog.chosenLink().codeName, QStringLiteral("AÇÕES E SERVIÇOS PÚBLICOS DE SAÚDE"));
}

void TestLinkSearchDialog::clickOnGroupSelectsItsFirstLink() {
    ui::LinkSearchDialog dialog(*m_session);
    show(dialog);
    QTreeWidgetItem* group =
        dialog.tree()->findItems(QStringLiteral("120   FUNDEB"), Qt::MatchExactly).value(0);
    QVERIFY(group);
    QTest::mouseClick(dialog.tree()->viewport(), Qt::LeftButton, {},
                      dialog.tree()->visualItemRect(group).center());
    // A click on a group moves the current item to its first link rather than leaving the group
    // current.
    QCOMPARE(dialog.tree()->currentItem(), group->child(0));
    QVERIFY(group->child(0)->isSelected());
    QVERIFY(group->isExpanded());
    // Ok then accepts that first link, 001 FUNDEB 60%.
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenLink().code, QStringLiteral("001"));
    QCOMPARE(dialog.chosenLink().codeName, QStringLiteral("FUNDEB 60%"));
}

void TestLinkSearchDialog::doubleClickOnGroupStaysOpen() {
    ui::LinkSearchDialog dialog(*m_session);
    show(dialog);
    QTreeWidgetItem* group =
        dialog.tree()
            ->findItems(QStringLiteral("130   AÇÕES E SERVIÇOS PÚBLICOS DE SAÚDE - ASPS"), Qt::MatchExactly)
            .value(0);
    QVERIFY(group);
    QWidget* viewport = dialog.tree()->viewport();
    const QPoint centre = dialog.tree()->visualItemRect(group).center();
    // The same click-then-double-click sequence as on a link, but on a group it neither accepts
    // nor warns.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre);
    QVERIFY(dialog.isVisible());
    QVERIFY(group->isExpanded());
    QCOMPARE(dialog.tree()->currentItem(), group->child(0));
    QVERIFY(m_ui.messages().isEmpty());
}

void TestLinkSearchDialog::okWithoutLinkWarnsAndStays_data() {
    QTest::addColumn<bool>("onGroup");
    QTest::newRow("nothing selected") << false;
    QTest::newRow("group node current") << true;
}

void TestLinkSearchDialog::okWithoutLinkWarnsAndStays() {
    QFETCH(bool, onGroup);
    ui::LinkSearchDialog dialog(*m_session);
    show(dialog);
    // Row one uses the second group; row zero clears the current item. Ok must warn in both cases.
    dialog.tree()->setCurrentItem(onGroup ? dialog.tree()->topLevelItem(1) : nullptr);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Atenção"));
    QCOMPARE(m_ui.messages()[0].text, QStringLiteral("Clique duas vezes sobre o grupo e escolha o vínculo!"));
    QCOMPARE(m_ui.messages()[0].icon, shell::MessageIcon::Warning);
    QVERIFY(dialog.isVisible());
    // After the warning, no link is chosen and the dialog stays open.
    QCOMPARE(dialog.chosenLink(), ResourceLink());
}

void TestLinkSearchDialog::escapeGoesBack() {
    ui::LinkSearchDialog dialog(*m_session);
    show(dialog);
    dialog.tree()->setCurrentItem(linkItem(dialog, QStringLiteral("120 001   FUNDEB 60%")));
    // Escape rejects even while a link is current, so nothing is chosen.
    QTest::keyClick(dialog.tree(), Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.chosenLink(), ResourceLink());
    QVERIFY(m_ui.messages().isEmpty());
}

void TestLinkSearchDialog::tickingTheBoxRebuilds() {
    db::Connection& database = m_session->yearDatabase();
    // The dialog reads inside this transaction, which rolls back at the end.
    db::Transaction transaction(database);
    // Group 998 and its single code are referenced by nothing else, so ticking the box should drop
    // them.
    database.execute(
        QStringLiteral("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('998', 'SEM USO')"));
    database.execute(QStringLiteral(
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('998', '001', 'NINGUEM USA')"));
    const QString unused = QStringLiteral("998 001   NINGUEM USA");

    ui::LinkSearchDialog dialog(*m_session);
    show(dialog);
    // With the box unticked, the unused link is listed.
    QVERIFY(linkTexts(dialog).contains(unused));
    const QString kept = QStringLiteral("120 002   FUNDEB 40%");
    dialog.tree()->setCurrentItem(linkItem(dialog, kept));

    // Ticking rebuilds the tree from readLinkTree with true, and each group is expanded again.
    dialog.onlyLinksInUseBox()->click();
    QCOMPARE(dialog.linkTree(), annexes::readLinkTree(database, true));
    QVERIFY(!linkTexts(dialog).contains(unused));
    // The group node goes too, not just its link.
    QVERIFY(dialog.tree()->findItems(QStringLiteral("998   SEM USO"), Qt::MatchExactly).isEmpty());
    QCOMPARE(dialog.tree()->topLevelItemCount(), dialog.linkTree().size());
    for (int group = 0; group < dialog.tree()->topLevelItemCount(); ++group)
        QVERIFY(dialog.tree()->topLevelItem(group)->isExpanded());
    // The link in use stays current across the rebuild.
    QVERIFY(dialog.tree()->currentItem());
    QCOMPARE(dialog.tree()->currentItem()->text(0), kept);

    // Unticking restores the full tree, including the unused link.
    dialog.onlyLinksInUseBox()->click();
    QVERIFY(linkTexts(dialog).contains(unused));
    QCOMPARE(dialog.linkTree(), annexes::readLinkTree(database, false));
    dialog.tree()->setCurrentItem(linkItem(dialog, unused));
    // confirm is called directly instead of clicking Ok. The chosen link carries the names
    // inserted above: "SEM USO" from VINGRUPONOME and "NINGUEM USA" from VINCODIGONOME.
    dialog.confirm();
    QCOMPARE(dialog.chosenLink(), (ResourceLink{QStringLiteral("998"), QStringLiteral("001"),
                                                QStringLiteral("SEM USO"), QStringLiteral("NINGUEM USA")}));
}

// With TCEPI_SCREENSHOTS set to a folder, the dialog at its own size with a link chosen.
void TestLinkSearchDialog::screenshot() {
    // An unset or empty variable skips the test.
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    ui::LinkSearchDialog dialog(*m_session);
    // The link is made current before showing, so the grab shows it selected.
    dialog.tree()->setCurrentItem(linkItem(dialog, QStringLiteral("120 002   FUNDEB 40%")));
    show(dialog);
    // The image goes straight into the named folder under a fixed file name, replacing any earlier
    // one.
    QVERIFY(dialog.grab().save(folder + QStringLiteral("/link-search-dialog.png")));
}

// Runs initTestCase, then before each test init clears the recorded messages.
QTEST_MAIN(TestLinkSearchDialog)
#include "test_link_search_dialog.moc"
