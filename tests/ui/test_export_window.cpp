#include "ScriptedInteraction.h"
#include "demo/DemoInstallation.h"
#include "export/ExportWindow.h"
#include "lookup/EntityList.h"
#include "shell/SuiteSession.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tcepi;

// The export window driven as a user does on the demo installation: January, the city hall
// through the entity list, a folder and the CPFs, then "Gerar Arquivos".
class TestExportWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void januaryOfTheCityHall();
    void cancelDuringALargeRun();
    void screenshot();

private:
    void fill(ui::ExportWindow& window);

    QTemporaryDir m_dir;
    test::ScriptedInteraction m_ui;
    std::unique_ptr<shell::SuiteSession> m_session;
};

void TestExportWindow::initTestCase() {
    QVERIFY(m_dir.isValid());
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("demo"));
    demo::DemoInstallation(options).create();
    QDir().mkpath(m_dir.filePath(QStringLiteral("logs")));
    QDir().mkpath(m_dir.filePath(QStringLiteral("sagres")));
    qputenv("TCEPI_LOG_FOLDER", m_dir.filePath(QStringLiteral("logs")).toLocal8Bit());
    m_ui.renderReportsTo(m_dir.filePath(QStringLiteral("logs")));
    m_session = std::make_unique<shell::SuiteSession>(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(options.folder + QStringLiteral("/VORN.INI"))),
        m_ui);
    m_session->open();
    m_session->setWorkingYear(QStringLiteral("2019"));
}

void TestExportWindow::fill(ui::ExportWindow& window) {
    window.monthBox()->setCurrentIndex(0);
    const dataset::Table entities = lookup::entitiesToChoose(m_session->yearDatabase(), false);
    db::Record cityHall;
    for (const dataset::Field& field : entities.fields())
        cityHall.set(field.name, entities.value(0, field.name));
    window.chooseEntity(cityHall);
    window.folderEdit()->setText(m_dir.filePath(QStringLiteral("sagres")) + QLatin1Char('/'));
    window.accountantEdit()->setText(QStringLiteral("52998224725"));
    window.managerEdit()->setText(QStringLiteral("11144477735"));
}

void TestExportWindow::januaryOfTheCityHall() {
    ui::ExportWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"), false);
    fill(window);
    QCOMPARE(window.entityEdit()->text(), QStringLiteral("1"));
    QCOMPARE(window.accountantEdit()->text(), QStringLiteral("529.982.247-25"));
    // The demo's deliberate problems of the checks: the bank accounts' question and the revenue's.
    m_ui.clear();
    m_ui.answer(shell::Answer::No);
    m_ui.answer(shell::Answer::No);
    QTest::mouseClick(window.generateButton(), Qt::LeftButton);
    QVERIFY2(m_ui.texts().contains(
                 QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!")),
             qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
    QStringList elements;
    for (int row = 0; row < window.statusList()->topLevelItemCount(); ++row)
        elements.append(window.statusList()->topLevelItem(row)->text(0));
    for (const char* element : {"Orcamento", "LancamentoContabilItem", "Empenho", "RestosApagar"})
        QVERIFY2(elements.contains(QString::fromLatin1(element)), element);
    QVERIFY(window.errorGrid()->rowCount() > 0);
    QVERIFY(!window.printErrorsButton()->isHidden());
    for (const char* file : {"CadastrosAuxiliares.xml", "LancamentosContabeis.xml", "EmpenhoseRP.xml"})
        QVERIFY(
            QFile::exists(m_dir.filePath(QStringLiteral("sagres/1/contabil/")) + QString::fromLatin1(file)));
}

// "Cancelar" clicked while a scale-10 June writes its ledger lines: the run stops at once with the
// user's message, and the folder holds only whole files.
void TestExportWindow::cancelDuringALargeRun() {
    demo::DemoOptions options;
    options.folder = m_dir.filePath(QStringLiteral("large"));
    options.scale = 10;
    demo::DemoInstallation(options).create();
    test::ScriptedInteraction ui;
    shell::SuiteSession session(
        shell::SuiteConfig(shell::SuiteLocation::forProgram(options.folder + QStringLiteral("/VORN.INI"))),
        ui);
    session.open();
    session.setWorkingYear(QStringLiteral("2019"));
    ui::ExportWindow window(session, QStringLiteral("MARIA DO SOCORRO"), false);
    window.monthBox()->setCurrentIndex(5);
    const dataset::Table entities = lookup::entitiesToChoose(session.yearDatabase(), false);
    db::Record cityHall;
    for (const dataset::Field& field : entities.fields())
        cityHall.set(field.name, entities.value(0, field.name));
    window.chooseEntity(cityHall);
    const QString out = m_dir.filePath(QStringLiteral("large-out"));
    QDir().mkpath(out);
    window.folderEdit()->setText(out + QLatin1Char('/'));
    window.accountantEdit()->setText(QStringLiteral("52998224725"));
    window.managerEdit()->setText(QStringLiteral("11144477735"));

    // The demo's deliberate problems: both questions answered "no", the run goes on.
    ui.answer(shell::Answer::No);
    ui.answer(shell::Answer::No);
    bool clicked = false;
    ui.onProcessPendingInput([&] {
        if (clicked || window.statusList()->topLevelItemCount() == 0)
            return;
        const QTreeWidgetItem* last =
            window.statusList()->topLevelItem(window.statusList()->topLevelItemCount() - 1);
        if (last->text(0) == QLatin1String("LancamentoContabilItem")) {
            QVERIFY(window.cancelButton()->isEnabled());
            QVERIFY(!window.generateButton()->isEnabled());
            clicked = true;
            QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
        }
    });
    QTest::mouseClick(window.generateButton(), Qt::LeftButton);
    QVERIFY(clicked);
    QVERIFY2(ui.texts().contains(QStringLiteral("Operação Cancelada pelo Usuário!")),
             qPrintable(ui.texts().join(QLatin1Char('\n'))));
    QVERIFY(!ui.texts().contains(
        QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!")));
    QVERIFY(window.generateButton()->isEnabled());
    QVERIFY(!window.cancelButton()->isEnabled());
    // The month's files move in together or not at all: the registries file written before the
    // stop goes with the rest, and nothing of the run stays behind.
    const QDir month(out + QStringLiteral("/6/contabil"));
    QCOMPARE(month.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    session.closeAll();
}

// With TCEPI_SCREENSHOTS set to a folder, the window after a run, as the README shows it.
void TestExportWindow::screenshot() {
    const QString folder = qEnvironmentVariable("TCEPI_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TCEPI_SCREENSHOTS names no folder");
    ui::ExportWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"), false);
    window.resize(1280, 800);
    fill(window);
    m_ui.answer(shell::Answer::No);
    m_ui.answer(shell::Answer::No);
    window.generate();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(folder + QStringLiteral("/export-window.png")));
}

QTEST_MAIN(TestExportWindow)
#include "test_export_window.moc"
