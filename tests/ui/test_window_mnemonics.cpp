/*
 * Builds each listed window of the registries, relationships, utilities and annexes from the
 * shared demo session. For each one it collects every caption that answers Alt and a letter,
 * groups those captions by letter and fails when a letter holds more than one. Each data row
 * carries a factory, so windows are built only while their own row runs and are destroyed at its
 * end. The windows are never shown, because captions and buddies can be read without display.
 */
#include "AnnexTesting.h"
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/AccountLookupDialog.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/AnnexCatalogueWindow.h"
#include "annexes/BankReconciliationOptionsDialog.h"
#include "annexes/CashAccountOptionsDialog.h"
#include "annexes/DestinationSearchDialog.h"
#include "annexes/LinkSearchDialog.h"
#include "annexes/PaymentsMadeOptionsDialog.h"
#include "annexes/PensionContributionsWindow.h"
#include "annexes/RevenueExecutionAnnex.h"
#include "annexes/SignatureWindow.h"
#include "annexes/SizedQuestionDialog.h"
#include "annexes/WarehouseFlowOptionsDialog.h"
#include "registries/AgentSearchDialog.h"
#include "registries/CollectorPathWindow.h"
#include "registries/EntityRelationshipWindow.h"
#include "registries/PoliticalAgentWindow.h"
#include "registries/UnitSearchDialog.h"
#include "registries/UnitTermWindow.h"
#include "relationships/CategoryRelationshipWindow.h"
#include "relationships/CategoryRelationships.h"
#include "relationships/CourtCodeCatalogues.h"
#include "relationships/RevenuePickList.h"
#include "relationships/RevenueRelationshipWindow.h"
#include "relationships/SubElementPickList.h"
#include "shell/SuiteSession.h"
#include "utilities/BalanceCheckWindow.h"
#include "utilities/BankAccountReferenceWindow.h"
#include "utilities/BankAccountTypeWindow.h"
#include "utilities/CorrectionLookupDialog.h"
#include "utilities/GeneralReferenceWindow.h"
#include "utilities/SupplierReferenceWindow.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace tcepi;

using WindowMaker = std::function<std::unique_ptr<QWidget>(shell::SuiteSession&)>;
// Lets the factories travel through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(WindowMaker)

namespace {

// The letter an '&' gives a caption ("&Excluir": E), or none ("&&" is an ampersand).
QChar mnemonicOf(const QString& caption) {
    // Stops one short of the end because a trailing '&' has no letter. For example, "Sal&&do
    // &Final" skips the "&&" and returns 'F', while "Total&" returns nothing.
    for (qsizetype at = 0; at + 1 < caption.size(); ++at) {
        if (caption[at] != u'&')
            continue;
        if (caption[at + 1] == u'&') {
            ++at;
            continue;
        }
        // Upper-cased so "&e" and "&E" count as the same letter.
        return caption[at + 1].toUpper();
    }
    return {};
}

// Every caption of the window that answers Alt and a letter: buttons, labels of a field, tabs,
// checkable groups.
QStringList captionsWithMnemonics(QWidget& window) {
    QStringList captions;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // A button is matched first, so radio and check buttons count through their text. A label
        // counts only with a buddy, since only then does its letter move focus. A group box counts
        // only when checkable. Every tab of a tab widget counts.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            captions << button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
            captions << label->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget); group && group->isCheckable())
            captions << group->title();
        else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab)
                captions << tabs->tabText(tab);
        }
    }
    // Drops captions without a mnemonic, so only real shortcuts are grouped.
    captions.removeIf([](const QString& caption) { return mnemonicOf(caption).isNull(); });
    return captions;
}

} // namespace

// Alt and a letter reaches one command of a window: no two captions of a window of the registries,
// relationships, utilities and annexes share their letter.
class TestWindowMnemonics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void oneCommandPerLetter_data();
    void oneCommandPerLetter();

private:
    // Folder handed to the collector path window; it is removed when the test object is destroyed.
    QTemporaryDir m_folder;
    test::ScriptedInteraction m_ui;
    // Built once in initTestCase and shared by every row.
    std::unique_ptr<test::DemoSession> m_demo;
};

void TestWindowMnemonics::initTestCase() {
    QVERIFY(m_folder.isValid());
    m_demo = std::make_unique<test::DemoSession>(m_ui);
}

void TestWindowMnemonics::oneCommandPerLetter_data() {
    QTest::addColumn<WindowMaker>("make");
    // Helpers captured by the annex rows: a context for demo selection 3, the catalogue row with a
    // given name, and the first category in use in the year database.
    auto context = [](shell::SuiteSession& session) {
        return annexes::AnnexContext{session, test::demoSelection(3), shell::PublishingRight{}};
    };
    auto row = [](const char* name) { return *annexes::catalogueRowByName(QString::fromLatin1(name)); };
    auto category = [](shell::SuiteSession& session) {
        return relationships::categoriesInUse(session.yearDatabase()).first();
    };

    QTest::newRow("agents") << WindowMaker(
        [](shell::SuiteSession& s) { return std::make_unique<ui::PoliticalAgentWindow>(s); });
    QTest::newRow("managers") << WindowMaker([](shell::SuiteSession& s) {
        return std::make_unique<ui::UnitTermWindow>(registries::TermKind::Manager, s);
    });
    QTest::newRow("officers") << WindowMaker([](shell::SuiteSession& s) {
        return std::make_unique<ui::UnitTermWindow>(registries::TermKind::Officer, s);
    });
    QTest::newRow("agent search") << WindowMaker(
        [](shell::SuiteSession& s) { return std::make_unique<ui::AgentSearchDialog>(s); });
    QTest::newRow("unit search") << WindowMaker(
        [](shell::SuiteSession& s) { return std::make_unique<ui::UnitSearchDialog>(s); });
    QTest::newRow("entities") << WindowMaker([](shell::SuiteSession& s) {
        return std::make_unique<ui::EntityRelationshipWindow>(s, [] { return std::nullopt; });
    });
    // Captures this to reach m_folder and m_ui. The factory only runs inside oneCommandPerLetter,
    // while the test object is alive.
    QTest::newRow("collector") << WindowMaker([this](shell::SuiteSession&) {
        return std::make_unique<ui::CollectorPathWindow>(m_folder.path(), m_ui);
    });
    QTest::newRow("revenues") << WindowMaker([](shell::SuiteSession& s) {
        return std::make_unique<ui::RevenueRelationshipWindow>(s, [](auto&&...) { return std::nullopt; });
    });
    QTest::newRow("revenue pick list") << WindowMaker([this](shell::SuiteSession& s) {
        return std::make_unique<ui::RevenuePickList>(
            relationships::loadCourtCatalogue(s.config(), relationships::RevenueCatalogueFile),
            QStringLiteral("1112"), QString(), m_ui);
    });
    QTest::newRow("categories") << WindowMaker(
        [](shell::SuiteSession& s) { return std::make_unique<ui::CategoryRelationshipWindow>(s); });
    QTest::newRow("sub-element pick list") << WindowMaker([category](shell::SuiteSession& s) {
        return std::make_unique<ui::SubElementPickList>(s, category(s));
    });
    QTest::newRow("balance check") << WindowMaker(
        [](shell::SuiteSession& s) { return std::make_unique<ui::BalanceCheckWindow>(s); });
    QTest::newRow("bank account references") << WindowMaker(
        [](shell::SuiteSession& s) { return std::make_unique<ui::BankAccountReferenceWindow>(s); });
    QTest::newRow("bank account types")
        << WindowMaker([](shell::SuiteSession& s) { return std::make_unique<ui::BankAccountTypeWindow>(s); });
    QTest::newRow("general references") << WindowMaker(
        [](shell::SuiteSession& s) { return std::make_unique<ui::GeneralReferenceWindow>(s); });
    QTest::newRow("correction lookup") << WindowMaker([](shell::SuiteSession& s) {
        return std::make_unique<ui::CorrectionLookupDialog>(s, utilities::ReferenceGroup::Programmes);
    });
    QTest::newRow("supplier references") << WindowMaker(
        [](shell::SuiteSession& s) { return std::make_unique<ui::SupplierReferenceWindow>(s); });
    QTest::newRow("annex catalogue") << WindowMaker([](shell::SuiteSession& s) {
        return std::make_unique<ui::AnnexCatalogueWindow>(s, std::function<shell::PublishingRight()>());
    });
    QTest::newRow("ANEXO IV layout") << WindowMaker([](shell::SuiteSession&) {
        return std::make_unique<ui::SizedQuestionDialog>(annexes::revenueLayoutQuestion());
    });
    QTest::newRow("account lookup") << WindowMaker([](shell::SuiteSession& s) {
        return std::make_unique<ui::AccountLookupDialog>(s, QStringLiteral("00"));
    });
    QTest::newRow("link search") << WindowMaker(
        [](shell::SuiteSession& s) { return std::make_unique<ui::LinkSearchDialog>(s); });
    QTest::newRow("destination search") << WindowMaker(
        [](shell::SuiteSession& s) { return std::make_unique<ui::DestinationSearchDialog>(s); });
    QTest::newRow("signatures") << WindowMaker(
        [](shell::SuiteSession& s) { return std::make_unique<ui::SignatureWindow>(s); });
    QTest::newRow("ANEXO I options") << WindowMaker([context, row](shell::SuiteSession& s) {
        return std::make_unique<ui::BankReconciliationOptionsDialog>(context(s), row("I"));
    });
    QTest::newRow("ANEXO II options") << WindowMaker([context, row](shell::SuiteSession& s) {
        return std::make_unique<ui::WarehouseFlowOptionsDialog>(context(s), row("II"));
    });
    QTest::newRow("ANEXO III") << WindowMaker([context, row](shell::SuiteSession& s) {
        return std::make_unique<ui::PensionContributionsWindow>(context(s), row("III"));
    });
    QTest::newRow("ANEXO VI options") << WindowMaker([context, row](shell::SuiteSession& s) {
        return std::make_unique<ui::CashAccountOptionsDialog>(context(s), row("VI"));
    });
    QTest::newRow("ANEXO VIII options") << WindowMaker([context, row](shell::SuiteSession& s) {
        return std::make_unique<ui::PaymentsMadeOptionsDialog>(context(s), row("VIII"));
    });
}

void TestWindowMnemonics::oneCommandPerLetter() {
    QFETCH(WindowMaker, make);
    // Built fresh for each row and destroyed when the row ends.
    const std::unique_ptr<QWidget> window = make(m_demo->session());
    // QMap keeps the letters ordered, so a failure lists clashes in letter order.
    QMap<QChar, QStringList> byLetter;
    for (const QString& caption : captionsWithMnemonics(*window))
        byLetter[mnemonicOf(caption)] << caption;
    QStringList shared;
    for (auto letter = byLetter.cbegin(); letter != byLetter.cend(); ++letter) {
        if (letter.value().size() > 1)
            shared << letter.value().join(QStringLiteral(" / "));
    }
    // On failure, each clash shows its captions joined by " / ", with clashes separated by "; ",
    // for example "&Excluir / &Editar".
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestWindowMnemonics)
#include "test_window_mnemonics.moc"
