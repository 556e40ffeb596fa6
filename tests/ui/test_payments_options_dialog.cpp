/*
 * Exercises the ANEXO VIII options dialog over the demo session, driven through its boxes and
 * buttons. initTestCase commits one DESSUB payment, dated in March and never split among
 * commitments, then stores the mayor's signature. Each test builds a dialog from context(), which
 * pairs the session with demoSelection(3, entity) and a default PublishingRight, and from the
 * catalogue row named VIII. init clears the scripted interaction, so each test counts only its own
 * messages. The printing test relies on the seeded payment to get its single warning.
 */
#include "AnnexTesting.h"
#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedInteraction.h"
#include "annexes/AnnexCatalogue.h"
#include "annexes/PaymentsMadeOptionsDialog.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "shell/SuiteSession.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tcepi;

// The options window of ANEXO VIII on the demo installation, driven as the user does, down to the
// annex it prints.
class TestPaymentsOptionsDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void drawsItsOptions_data();
    void drawsItsOptions();
    void boxes_data();
    void boxes();
    void okWarnsAboutUnsplitPaymentsAndPrints();
    void backCloses();
    void screenshot();

private:
    annexes::AnnexContext context(const QString& entity = QStringLiteral("00"));
    // Every dialog here is built on the catalogue's row named VIII.
    static annexes::CatalogueRow row() { return *annexes::catalogueRowByName(QStringLiteral("VIII")); }
    static void show(QWidget& widget);
    static QImage onScreen(QWidget& dialog);

    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    // Borrowed from m_demo, which owns the session and outlives every test.
    shell::SuiteSession* m_session = nullptr;
};

void TestPaymentsOptionsDialog::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
    db::Connection& connection = m_session->yearDatabase();
    // The insert and the commit below run inside this transaction, so the row is committed before
    // any dialog is opened.
    db::Transaction transaction(connection);
    // A payment of March never split among commitments.
    connection.execute(QStringLiteral(
        "INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO_SUB, DTPAG, VAPAG) SELECT FIRST 1 D.PKEMP, 901, 'P', "
        "DATE '2019-03-22', 1.00 FROM DESPES D WHERE EXTRACT(MONTH FROM D.DATAE) = 3 ORDER BY D.NEMPG"));
    transaction.commit();

    // Stored once for the run; okWarnsAboutUnsplitPaymentsAndPrints then counts exactly one
    // message, the unsplit-payments warning.
    test::storeMayorSignature(*m_session);
}

void TestPaymentsOptionsDialog::init() {
    m_ui.clear();
}

annexes::AnnexContext TestPaymentsOptionsDialog::context(const QString& entity) {
    return annexes::AnnexContext{*m_session, test::demoSelection(3, entity), shell::PublishingRight{}};
}

void TestPaymentsOptionsDialog::show(QWidget& widget) {
    widget.show();
    // Waits until the widget is exposed, so clicks and grabs act on a shown dialog.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

QImage TestPaymentsOptionsDialog::onScreen(QWidget& dialog) {
    return test::onScreen(dialog.grab());
}

void TestPaymentsOptionsDialog::drawsItsOptions_data() {
    QTest::addColumn<QString>("entity");
    QTest::addColumn<QString>("title");
    QTest::newRow("consolidated") << QStringLiteral("00")
                                  << QStringLiteral("Pagementos Realizados - (Consolidado)");
    // Entity "00" titles the window as consolidated; any other code is named in the title as the
    // company.
    QTest::newRow("the city hall") << QStringLiteral("01")
                                   << QStringLiteral("Pagementos Realizados - (Empresa: 01)");
}

void TestPaymentsOptionsDialog::drawsItsOptions() {
    QFETCH(QString, entity);
    QFETCH(QString, title);
    ui::PaymentsMadeOptionsDialog dialog(context(entity), row());
    QCOMPARE(dialog.windowTitle(), title);
    QVERIFY(dialog.isModal());
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text() == QStringLiteral("Pagamentos Realizados");
    }));
    QCOMPARE(dialog.budgetBox()->text(), QStringLiteral("ORÇAMENTÁRIA"));
    QCOMPARE(dialog.extraBudgetBox()->text(), QStringLiteral("EXTRA-ORÇAMENTÁRIA"));
    QCOMPARE(dialog.okButton()->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.backButton()->text(), QStringLiteral("&Voltar"));
    // The defaults that boxes() starts from: ORÇAMENTÁRIA ticked, EXTRA-ORÇAMENTÁRIA not.
    QVERIFY(dialog.budgetBox()->isChecked());
    QVERIFY(!dialog.extraBudgetBox()->isChecked());
}

void TestPaymentsOptionsDialog::boxes_data() {
    QTest::addColumn<bool>("budget");
    QTest::addColumn<bool>("extraBudget");
    QTest::newRow("ORÇAMENTÁRIA") << true << false;
    QTest::newRow("EXTRA-ORÇAMENTÁRIA") << false << true;
    QTest::newRow("both") << true << true;
    QTest::newRow("neither") << false << false;
}

void TestPaymentsOptionsDialog::boxes() {
    QFETCH(bool, budget);
    QFETCH(bool, extraBudget);
    ui::PaymentsMadeOptionsDialog dialog(context(), row());
    show(dialog);
    // Each click toggles a box away from its default. For the "neither" row only the budget box is
    // clicked, which leaves both false.
    if (!budget)
        dialog.budgetBox()->click();
    if (extraBudget)
        dialog.extraBudgetBox()->click();
    // options() follows the boxes as they stand, "neither" included.
    QCOMPARE(dialog.options().budget, budget);
    QCOMPARE(dialog.options().extraBudget, extraBudget);
}

void TestPaymentsOptionsDialog::okWarnsAboutUnsplitPaymentsAndPrints() {
    QVector<bool> waits;
    annexes::AnnexContext withWait = context();
    // Records each call of the preparing callback; printing must switch it on and then off again.
    withWait.preparing = [&waits](bool on) { waits << on; };
    ui::PaymentsMadeOptionsDialog dialog(withWait, row());
    show(dialog);
    // With the budget box left at its default, this click leaves both boxes ticked.
    dialog.extraBudgetBox()->click();
    dialog.okButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.printResult().outcome, annexes::AnnexOutcome::Printed);
    // The single message comes from the unsplit March payment committed in initTestCase.
    QCOMPARE(m_ui.messages().size(), 1);
    QCOMPARE(m_ui.messages()[0].text, annexes::UnsplitPaymentsMessage);
    QCOMPARE(waits, (QVector<bool>{true, false}));
    const QString pdf = dialog.printResult().portalPdfPath;
    // The portal copy's file name carries annex number 09 and the 03 of the selection.
    QCOMPARE(QFileInfo(pdf).fileName(), QStringLiteral("TCEPI_ANX09_03.PDF"));
    const QString text = test::pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("RELAÇÃO DE PAGAMENTOS REALIZADOS")));
    // Both boxes ticked: every payment, no kind line.
    QVERIFY(!text.contains(QStringLiteral("ORÇAMENTÁRIA")));
}

void TestPaymentsOptionsDialog::backCloses() {
    // Counted first, so the check is only that Voltar adds no report.
    const qsizetype reportsBefore = m_ui.reports().size();
    ui::PaymentsMadeOptionsDialog dialog(context(), row());
    show(dialog);
    dialog.backButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Voltar rejects the dialog and reports Closed, not Printed.
    QCOMPARE(dialog.printResult().outcome, annexes::AnnexOutcome::Closed);
    QVERIFY(m_ui.messages().isEmpty());
    QCOMPARE(m_ui.reports().size(), reportsBefore);
}

// With TCEPI_SCREENSHOTS set to a folder, the window as the screen shows it.
void TestPaymentsOptionsDialog::screenshot() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    // Entity "01" gives the per-company title in the image.
    ui::PaymentsMadeOptionsDialog dialog(context(QStringLiteral("01")), row());
    show(dialog);
    QVERIFY(onScreen(dialog).save(folder + QStringLiteral("/payments-options.png")));
}

QTEST_MAIN(TestPaymentsOptionsDialog)
#include "test_payments_options_dialog.moc"
