/*
 * Drives the report signature window on one demo session shared by every slot, each slot building
 * its own window. A signature is kept per entity and annex: confirm stores the three blocks (left,
 * centre, right), and a later window, or a return to the same pair, reads them back. Slots run in
 * declaration order, so screenshot comes after confirmedBlocksComeBackOnReload and finds entity
 * 1's annex XII already filled. officeTypeFillsTheBlock commits contact data to TABEMPRESA before
 * picking an office type, because that choice copies the stored contact into the block.
 */
#include "DemoSession.h"
#include "ScriptedInteraction.h"
#include "annexes/ReportSignatures.h"
#include "annexes/SignatureWindow.h"
#include "db/Transaction.h"
#include "shell/SuiteSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace tcepi;
using annexes::CentreBlock;
using annexes::LeftBlock;
using annexes::RightBlock;

// The signature window on the demo installation, driven as the user does.
class TestSignatureWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startsOnTheConsolidatedDefaultRow();
    void confirmedBlocksComeBackOnReload();
    void typedTextTurnsToCapitals();
    void officeTypeFillsTheBlock();
    void screenshot();

private:
    test::ScriptedInteraction m_ui;
    std::unique_ptr<test::DemoSession> m_demo;
    shell::SuiteSession* m_session = nullptr;
};

void TestSignatureWindow::initTestCase() {
    m_demo = std::make_unique<test::DemoSession>(m_ui);
    m_session = &m_demo->session();
}

// A fresh window opens on entity 0 with no annex, and every block is shown, unnamed and set to the
// first office type.
void TestSignatureWindow::startsOnTheConsolidatedDefaultRow() {
    ui::SignatureWindow window(*m_session);
    QCOMPARE(window.windowTitle(), QStringLiteral("Definições de Assinaturas para os Relatórios"));
    QCOMPARE(window.entityBox()->itemText(0), QStringLiteral("0 - CONSOLIDADO"));
    QVERIFY(window.entityBox()->count() > 1);
    QCOMPARE(window.entity(), QStringLiteral("0"));
    QCOMPARE(window.annex(), QString());
    // The annex box offers exactly the codes that annexCodes lists.
    QCOMPARE(window.annexBox()->count(), annexes::annexCodes().size());
    for (const auto block : {LeftBlock, CentreBlock, RightBlock}) {
        QVERIFY(window.shownBox(block)->isChecked());
        QVERIFY(window.nameEdit(block)->text().isEmpty());
        QCOMPARE(window.officeTypeBox(block)->currentIndex(), 0);
    }
}

void TestSignatureWindow::confirmedBlocksComeBackOnReload() {
    ui::SignatureWindow window(*m_session);
    // Entity 1 and annex XII select the pair that the confirm below stores; the left block is
    // filled and the centre block is hidden.
    window.entityBox()->setCurrentIndex(1);
    window.annexBox()->setCurrentText(QStringLiteral("XII"));
    QTest::keyClicks(window.nameEdit(LeftBlock), QStringLiteral("JOAO DA SILVA"));
    QTest::keyClicks(window.officeEdit(LeftBlock), QStringLiteral("PREFEITO"));
    QTest::keyClicks(window.cpfEdit(LeftBlock), QStringLiteral("529.982.247-25"));
    window.shownBox(CentreBlock)->setChecked(false);
    m_ui.clear();
    window.confirm();
    // Confirm reports success once, with the caption checked next.
    QCOMPARE(m_ui.texts(), QStringList{QStringLiteral("Salvo com Sucesso!")});
    QCOMPARE(m_ui.messages()[0].caption, QStringLiteral("Atenção"));
    // A snapshot of the screen as confirmed, compared after switching away and back.
    const annexes::ReportSignature confirmed = window.signatureOnScreen();

    // Another annex has nothing yet; coming back shows what was confirmed.
    window.annexBox()->setCurrentText(QStringLiteral("XIII"));
    QVERIFY(window.nameEdit(LeftBlock)->text().isEmpty());
    QVERIFY(window.shownBox(CentreBlock)->isChecked());
    // Entity 0 with annex XII shows nothing, so the confirmed signature belongs only to entity 1's
    // annex XII.
    window.entityBox()->setCurrentIndex(0);
    window.annexBox()->setCurrentText(QStringLiteral("XII"));
    QVERIFY(window.nameEdit(LeftBlock)->text().isEmpty());
    window.entityBox()->setCurrentIndex(1);
    QVERIFY(window.signatureOnScreen() == confirmed);

    // A second window finds the confirmed blocks, so confirm reached the database rather than
    // staying in the first window.
    ui::SignatureWindow reopened(*m_session);
    reopened.entityBox()->setCurrentIndex(1);
    reopened.annexBox()->setCurrentText(QStringLiteral("XII"));
    QCOMPARE(reopened.nameEdit(LeftBlock)->text(), QStringLiteral("JOAO DA SILVA"));
    QVERIFY(!reopened.shownBox(CentreBlock)->isChecked());
}

void TestSignatureWindow::typedTextTurnsToCapitals() {
    ui::SignatureWindow window(*m_session);
    // Typed lower or mixed case reaches the fields in capitals.
    QTest::keyClicks(window.nameEdit(RightBlock), QStringLiteral("maria de sousa"));
    QTest::keyClicks(window.officeEdit(RightBlock), QStringLiteral("Contadora"));
    QCOMPARE(window.nameEdit(RightBlock)->text(), QStringLiteral("MARIA DE SOUSA"));
    QCOMPARE(window.officeEdit(RightBlock)->text(), QStringLiteral("CONTADORA"));
}

void TestSignatureWindow::officeTypeFillsTheBlock() {
    ui::SignatureWindow window(*m_session);
    window.entityBox()->setCurrentIndex(1);
    const int entity = window.entity().toInt();
    {
        // Committed before the office type is chosen, so the window's lookup sees the new contact.
        db::Transaction transaction(m_session->yearDatabase());
        m_session->yearDatabase().execute(
            QStringLiteral(
                "UPDATE TABEMPRESA SET NOME_CONT = ?, CARGO_CONTADOR = ?, CPF_CONT = ? WHERE EMPRESA = ?"),
            {QStringLiteral("ANA CONTABIL"), QStringLiteral("CONTADORA"), QStringLiteral("111.444.777-35"),
             entity});
        transaction.commit();
    }
    // The CONTADOR type copies the entity's accountant name, office and CPF from TABEMPRESA into
    // the centre block.
    window.officeTypeBox(CentreBlock)->setCurrentText(QStringLiteral("CONTADOR"));
    QCOMPARE(window.nameEdit(CentreBlock)->text(), QStringLiteral("ANA CONTABIL"));
    QCOMPARE(window.officeEdit(CentreBlock)->text(), QStringLiteral("CONTADORA"));
    QCOMPARE(window.cpfEdit(CentreBlock)->text(), QStringLiteral("111.444.777-35"));
    // The empty type puts back what is stored: nothing, for this annex.
    window.officeTypeBox(CentreBlock)->setCurrentIndex(0);
    QVERIFY(window.nameEdit(CentreBlock)->text().isEmpty());
}

// With TCEPI_SCREENSHOTS set to a folder, the window with a confirmed row shown.
void TestSignatureWindow::screenshot() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    // Entity 1 and annex XII show the row that confirmedBlocksComeBackOnReload stored earlier in
    // the run.
    ui::SignatureWindow window(*m_session);
    window.resize(1280, 800);
    window.entityBox()->setCurrentIndex(1);
    window.annexBox()->setCurrentText(QStringLiteral("XII"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(folder + QStringLiteral("/signature-window.png")));
}

QTEST_MAIN(TestSignatureWindow)
#include "test_signature_window.moc"
