#include "ScriptedInteraction.h"
#include "demo/DemoInstallation.h"
#include "export/EntryLogFile.h"
#include "export/ExportRun.h"
#include "export/ExportWindow.h"
#include "export/StatusList.h"
#include "lookup/EntityList.h"
#include "shell/DimmedBackground.h"
#include "shell/SuiteSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tcepi;

namespace {

const QString ErrorsWarning =
    QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!");

// The scripted user, who also notes what the window showed when each message came.
class WatchingInteraction : public test::ScriptedInteraction {
public:
    struct Seen {
        QString text;
        QString caption;
        int sectionBar = -1;
        int overallBar = -1;
    };
    void watch(ui::ExportWindow* window) { m_window = window; }
    void inform(const QString& caption, const QString& text, shell::MessageIcon icon) override {
        if (m_window)
            m_seen.append({text, m_window->captionLabel()->text(), m_window->sectionBar()->value(),
                           m_window->overallBar()->value()});
        ScriptedInteraction::inform(caption, text, icon);
    }
    const QList<Seen>& seen() const { return m_seen; }
    void clearSeen() { m_seen.clear(); }

private:
    ui::ExportWindow* m_window = nullptr;
    QList<Seen> m_seen;
};

// The letter after a single '&' of a caption, lower case; none when it has no mnemonic.
QChar mnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

QStringList elementsOf(const QTreeWidget* list) {
    QStringList elements;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        elements.append(list->topLevelItem(row)->text(0));
    return elements;
}

} // namespace

// The export window driven as a user does on the demo installation: January, the city hall,
// a folder and the CPFs, then "Gerar Arquivos"; the keyboard as a user without a mouse has it.
class TestExportWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void januaryOfTheCityHall();
    void folderIsJoinedWithTheMonth_data();
    void folderIsJoinedWithTheMonth();
    void entityCodeTypedShowsItsNameAndUnit();
    void tabFollowsTheVisualOrder();
    void enterPressesTheFocusedButton();
    void entitySearchOpensOverADimmedCover();
    void mnemonicsAreUniqueAndReachTheirControl_data();
    void mnemonicsAreUniqueAndReachTheirControl();
    void legendNamesEveryState_data();
    void legendNamesEveryState();
    void developerModeLogsTheEntriesWritten();
    void cancelDuringALargeRun();
    void screenshot();

private:
    void fill(ui::ExportWindow& window);
    // What a user types, field by field, with Tab between them, from the month list on.
    void typeRequest(ui::ExportWindow& window, const QString& folder);
    void showActive(QWidget& window);
    db::Record cityHall();

    QTemporaryDir m_dir;
    WatchingInteraction m_ui;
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

db::Record TestExportWindow::cityHall() {
    const dataset::Table entities = lookup::entitiesToChoose(m_session->yearDatabase(), false);
    db::Record record;
    for (const dataset::Field& field : entities.fields())
        record.set(field.name, entities.value(0, field.name));
    return record;
}

void TestExportWindow::fill(ui::ExportWindow& window) {
    window.monthBox()->setCurrentIndex(0);
    window.chooseEntity(cityHall());
    window.folderEdit()->setText(m_dir.filePath(QStringLiteral("sagres")) + QLatin1Char('/'));
    window.accountantEdit()->setText(QStringLiteral("52998224725"));
    window.managerEdit()->setText(QStringLiteral("11144477735"));
}

void TestExportWindow::showActive(QWidget& window) {
    window.resize(1176, 640);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void TestExportWindow::typeRequest(ui::ExportWindow& window, const QString& folder) {
    const auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
    window.monthBox()->setFocus();
    QTRY_VERIFY(window.monthBox()->hasFocus());
    tab();
    QVERIFY(window.folderEdit()->hasFocus());
    window.folderEdit()->selectAll();
    QTest::keyClicks(window.folderEdit(), folder);
    tab();
    tab();
    QVERIFY(window.entityEdit()->hasFocus());
    window.entityEdit()->selectAll();
    QTest::keyClicks(window.entityEdit(), cityHall().text(QStringLiteral("EMPRESA")));
    tab();
    tab();
    tab();
    QVERIFY(window.accountantEdit()->hasFocus());
    // Over what the entity brought, if anything.
    window.accountantEdit()->clear();
    QTest::keyClicks(window.accountantEdit(), QStringLiteral("52998224725"));
    tab();
    QVERIFY(window.managerEdit()->hasFocus());
    window.managerEdit()->clear();
    QTest::keyClicks(window.managerEdit(), QStringLiteral("11144477735"));
}

void TestExportWindow::januaryOfTheCityHall() {
    ui::ExportWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"), false);
    fill(window);
    QCOMPARE(window.entityEdit()->text(), QStringLiteral("1"));
    QCOMPARE(window.accountantEdit()->text(), QStringLiteral("529.982.247-25"));
    // The overall bar as the entries file is written, entry after entry.
    QList<int> overallDuringEntries;
    m_ui.onProcessPendingInput([&] {
        const QStringList elements = elementsOf(window.statusList());
        if (!elements.isEmpty() && elements.last() == QLatin1String("LancamentoContabilItem"))
            overallDuringEntries.append(window.overallBar()->value());
    });
    // The demo's deliberate problems of the checks: the bank accounts' question and the revenue's.
    m_ui.clear();
    m_ui.clearSeen();
    m_ui.watch(&window);
    m_ui.answer(shell::Answer::No);
    m_ui.answer(shell::Answer::No);
    QTest::mouseClick(window.generateButton(), Qt::LeftButton);
    m_ui.watch(nullptr);
    m_ui.onProcessPendingInput({});
    QVERIFY2(m_ui.texts().contains(ErrorsWarning), qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
    // When the warning comes the run is over: no caption of a section, both bars empty.
    for (const WatchingInteraction::Seen& seen : m_ui.seen()) {
        if (seen.text != ErrorsWarning)
            continue;
        QCOMPARE(seen.caption, QString());
        QCOMPARE(seen.sectionBar, 0);
        QCOMPARE(seen.overallBar, 0);
    }
    QVERIFY(window.captionLabel()->text().isEmpty());
    // The overall bar moved on while the entries were written, never back.
    QVERIFY2(overallDuringEntries.size() > 2, qPrintable(QString::number(overallDuringEntries.size())));
    QVERIFY2(
        overallDuringEntries.last() > overallDuringEntries.first(),
        qPrintable(
            QStringLiteral("%1 -> %2").arg(overallDuringEntries.first()).arg(overallDuringEntries.last())));
    for (qsizetype i = 1; i < overallDuringEntries.size(); ++i)
        QVERIFY(overallDuringEntries[i] >= overallDuringEntries[i - 1]);

    const QStringList elements = elementsOf(window.statusList());
    for (const char* element : {"Orcamento", "LancamentoContabilItem", "Empenho", "RestosApagar"})
        QVERIFY2(elements.contains(QString::fromLatin1(element)), element);
    QVERIFY(window.errorGrid()->rowCount() > 0);
    QVERIFY(!window.errorGrid()->isHidden());
    QVERIFY(!window.printErrorsButton()->isHidden());
    for (const char* file : {"CadastrosAuxiliares.xml", "LancamentosContabeis.xml", "EmpenhoseRP.xml"})
        QVERIFY(
            QFile::exists(m_dir.filePath(QStringLiteral("sagres/1/contabil/")) + QString::fromLatin1(file)));

    // "Imprimir Erros" opens the report in the preview, from which the user may print it.
    const qsizetype reportsBefore = m_ui.reports().size();
    QTest::mouseClick(window.printErrorsButton(), Qt::LeftButton);
    QCOMPARE(m_ui.reports().size(), reportsBefore + 1);
    QCOMPARE(m_ui.reports().last().printed, false);
    QCOMPARE(m_ui.reports().last().title, QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"));
}

// The folder typed with or without its final separator: the month's folder inside it, never a
// folder named after the folder and the month run together; and the window says where.
void TestExportWindow::folderIsJoinedWithTheMonth_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ending");
    QTest::newRow("sem separador") << QStringLiteral("out10") << QString();
    QTest::newRow("com separador") << QStringLiteral("out20") << QStringLiteral("/");
}

void TestExportWindow::folderIsJoinedWithTheMonth() {
    QFETCH(QString, name);
    QFETCH(QString, ending);
    const QString out = m_dir.filePath(name);
    QVERIFY(QDir().mkpath(out));
    ui::ExportWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"), false);
    showActive(window);
    typeRequest(window, out + ending);
    m_ui.clear();
    m_ui.answer(shell::Answer::No);
    m_ui.answer(shell::Answer::No);
    QTest::mouseClick(window.generateButton(), Qt::LeftButton);
    QVERIFY2(m_ui.texts().contains(ErrorsWarning), qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
    const QString month = out + QStringLiteral("/1/contabil");
    for (const char* file : {"CadastrosAuxiliares.xml", "LancamentosContabeis.xml", "EmpenhoseRP.xml"})
        QVERIFY2(QFile::exists(month + QLatin1Char('/') + QString::fromLatin1(file)), file);
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("1")));
    QCOMPARE(window.monthFolderLabel()->text(),
             QStringLiteral("Pasta dos arquivos: ") + QDir::toNativeSeparators(month));
    QVERIFY(window.monthFolderLabel()->isVisible());
}

// An entity code typed and left with Tab: its name, its unit and its CPFs, as the search gives
// them; a code no entity has leaves no other entity's name beside it.
void TestExportWindow::entityCodeTypedShowsItsNameAndUnit() {
    const db::Record hall = cityHall();
    QVERIFY(!hall.text(QStringLiteral("CODAUDESP")).trimmed().isEmpty());
    ui::ExportWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"), false);
    showActive(window);
    window.unitEdit()->clear();
    window.entityEdit()->setFocus();
    QTRY_VERIFY(window.entityEdit()->hasFocus());
    m_ui.clear();
    QTest::keyClicks(window.entityEdit(), hall.text(QStringLiteral("EMPRESA")));
    QTest::keyClick(window.entityEdit(), Qt::Key_Tab);
    QCOMPARE(window.entityNameLabel()->text(), hall.text(QStringLiteral("NOME")));
    QCOMPARE(window.unitEdit()->text(), hall.text(QStringLiteral("CODAUDESP")).trimmed());
    QCOMPARE(window.consolidatedBox()->isChecked(), hall.text(QStringLiteral("TIPO")).trimmed() == "1");
    QCOMPARE(m_ui.texts(), QStringList());

    window.entityEdit()->setFocus();
    QTRY_VERIFY(window.entityEdit()->hasFocus());
    window.entityEdit()->selectAll();
    QTest::keyClicks(window.entityEdit(), QStringLiteral("9999"));
    QTest::keyClick(window.entityEdit(), Qt::Key_Tab);
    QCOMPARE(window.entityNameLabel()->text(), QString());
}

// Tab walks the controls as they are read, every stop a control the user sees; after a run with
// errors the error grid and "Imprimir Erros" join in their places.
void TestExportWindow::tabFollowsTheVisualOrder() {
    ui::ExportWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"), false);
    showActive(window);
    const auto walk = [&](QList<QWidget*>& stops) {
        window.monthBox()->setFocus();
        QTRY_VERIFY(window.monthBox()->hasFocus());
        stops.clear();
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (now == window.monthBox() || window.monthBox()->isAncestorOf(now))
                break;
            stops.append(now);
        }
    };
    const auto visible = [&](const QList<QWidget*>& stops) {
        for (QWidget* stop : stops) {
            QVERIFY2(stop->isVisible() && !stop->visibleRegion().isEmpty(), stop->metaObject()->className());
            QVERIFY(window.isAncestorOf(stop));
        }
    };
    QList<QWidget*> expected = {window.folderEdit(),    window.folderButton(),    window.entityEdit(),
                                window.entityButton(),  window.unitEdit(),        window.accountantEdit(),
                                window.managerEdit(),   window.consolidatedBox(), window.statusList(),
                                window.generateButton()};
    QList<QWidget*> stops;
    walk(stops);
    QCOMPARE(stops, expected);
    visible(stops);

    fill(window);
    m_ui.clear();
    m_ui.answer(shell::Answer::No);
    m_ui.answer(shell::Answer::No);
    window.generate();
    QVERIFY(m_ui.texts().contains(ErrorsWarning));
    expected.insert(expected.indexOf(window.generateButton()), window.errorGrid());
    expected.append(window.printErrorsButton());
    walk(stops);
    QCOMPARE(stops, expected);
    visible(stops);
}

// Enter on a focused button presses it, as Space does; Enter in a field presses nothing.
void TestExportWindow::enterPressesTheFocusedButton() {
    ui::ExportWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"), false);
    showActive(window);
    window.entityEdit()->clear();
    window.entityEdit()->setFocus();
    QTRY_VERIFY(window.entityEdit()->hasFocus());
    m_ui.clear();
    QTest::keyClick(window.entityEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(m_ui.texts(), QStringList());

    // The run stops at once: no entity.
    window.generateButton()->setFocus();
    QTRY_VERIFY(window.generateButton()->hasFocus());
    QTest::keyClick(window.generateButton(), Qt::Key_Return);
    QTRY_VERIFY(m_ui.texts().contains(QStringLiteral("Entidade Contábil, Não Pode Ficar Vázio!")));
    QTRY_VERIFY(window.entityEdit()->hasFocus());
}

// The entity search, opened from the keyboard, sits over the dimmed cover.
void TestExportWindow::entitySearchOpensOverADimmedCover() {
    ui::ExportWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"), false);
    showActive(window);
    int coversWhileOpen = -1;
    QString title;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, &window, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        coversWhileOpen = ui::dimmedBackgroundsOpen();
        title = dialog->windowTitle();
        dialog->reject();
    });
    watcher.start(10);
    window.entityButton()->setFocus();
    QTRY_VERIFY(window.entityButton()->hasFocus());
    QTest::keyClick(window.entityButton(), Qt::Key_Return);
    QTRY_COMPARE(title, QStringLiteral("Pesquisa de Empresas"));
    watcher.stop();
    QCOMPARE(coversWhileOpen, 1);
    QTRY_COMPARE(ui::dimmedBackgroundsOpen(), 0);
    // The focus is back where the user typed the code, once the window is active again (which
    // the window manager decides).
    QCOMPARE(window.focusWidget(), window.entityEdit());
}

void TestExportWindow::mnemonicsAreUniqueAndReachTheirControl_data() {
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("control");
    QTest::newRow("mês") << QStringLiteral("m") << QStringLiteral("month");
    QTest::newRow("pasta") << QStringLiteral("s") << QStringLiteral("folder");
    QTest::newRow("entidade") << QStringLiteral("e") << QStringLiteral("entity");
    QTest::newRow("unidade") << QStringLiteral("u") << QStringLiteral("unit");
    QTest::newRow("contador") << QStringLiteral("o") << QStringLiteral("accountant");
    QTest::newRow("gestor") << QStringLiteral("t") << QStringLiteral("manager");
    QTest::newRow("consolidados") << QStringLiteral("d") << QStringLiteral("consolidated");
}

void TestExportWindow::mnemonicsAreUniqueAndReachTheirControl() {
    QFETCH(QString, letter);
    QFETCH(QString, control);
    ui::ExportWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"), false);
    showActive(window);
    // Every caption of the window, the hidden "Imprimir Erros" included: no letter twice.
    QMap<QChar, QString> owners;
    const auto note = [&](const QString& text) {
        const QChar key = mnemonicOf(text);
        if (key.isNull())
            return;
        QVERIFY2(!owners.contains(key), qPrintable(owners.value(key) + QStringLiteral(" / ") + text));
        owners.insert(key, text);
    };
    for (const QLabel* label : window.findChildren<QLabel*>())
        note(label->text());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        note(button->text());
    for (const QGroupBox* box : window.findChildren<QGroupBox*>())
        note(box->title());
    for (const QString& caption :
         {QStringLiteral("&Gerar Arquivos"), QStringLiteral("&Imprimir Erros"), QStringLiteral("&Cancelar")})
        QVERIFY2(owners.values().contains(caption), qPrintable(caption));

    const QMap<QString, QWidget*> controls = {
        {QStringLiteral("month"), window.monthBox()},
        {QStringLiteral("folder"), window.folderEdit()},
        {QStringLiteral("entity"), window.entityEdit()},
        {QStringLiteral("unit"), window.unitEdit()},
        {QStringLiteral("accountant"), window.accountantEdit()},
        {QStringLiteral("manager"), window.managerEdit()},
        {QStringLiteral("consolidated"), window.consolidatedBox()},
    };
    QWidget* target = controls.value(control);
    QVERIFY(target);
    // From a control elsewhere in the window.
    window.generateButton()->setFocus();
    QTRY_VERIFY(window.generateButton()->hasFocus());
    const bool wasChecked = window.consolidatedBox()->isChecked();
    QTest::keyClick(QApplication::focusWidget(), letter.at(0).toLatin1(), Qt::AltModifier);
    QTRY_VERIFY2(target->hasFocus(), qPrintable(QApplication::focusWidget()->metaObject()->className()));
    // The box's mnemonic ticks or clears it, as a click does.
    if (target == window.consolidatedBox())
        QTRY_COMPARE(window.consolidatedBox()->isChecked(), !wasChecked);
}

void TestExportWindow::legendNamesEveryState_data() {
    using State = exportrun::StatusList::State;
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    const QList<std::pair<State, const char*>> states = {
        {State::Written, "Gerado com Sucesso"},
        {State::WrittenWithErrors, "Dados incorretos no arquivo"},
        {State::Writing, "Sendo Preenchido"},
        {State::NothingFound, "Nenhuma Informação Encontrada"},
        {State::Interrupted, "Interrompido"},
        {State::NotSaved, "Arquivo Não Gravado"},
        {State::SetAside, "Arquivo Anterior Movido"},
        {State::CheckPassed, "Conferido: sem violações"},
        {State::CheckFailed, "Conferido: com violações"},
    };
    for (const auto& [state, text] : states)
        QTest::newRow(text) << static_cast<int>(state) << QString::fromUtf8(text);
}

// Whatever state a status row shows, the legend under the list says what it means.
void TestExportWindow::legendNamesEveryState() {
    QFETCH(int, state);
    QFETCH(QString, text);
    ui::ExportWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"), false);
    QCOMPARE(exportrun::StatusList::legend(static_cast<exportrun::StatusList::State>(state)), text);
    QVERIFY2(window.legendTexts().contains(text),
             qPrintable(window.legendTexts().join(QStringLiteral(" | "))));
    QCOMPARE(window.legendTexts().count(text), 1);
}

// In developer mode the run keeps the log of the entry lines it wrote, in its compact form.
void TestExportWindow::developerModeLogsTheEntriesWritten() {
    // The log's folder is under the system's temporary folder: this test's own.
    const QByteArray temporary = qgetenv("TMPDIR");
    const QString folder = m_dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(folder));
    qputenv("TMPDIR", folder.toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", temporary); });
    QVERIFY(exportrun::entryLogPath().startsWith(folder));

    ui::ExportWindow window(*m_session, QStringLiteral("MARIA DO SOCORRO"), true);
    fill(window);
    m_ui.clear();
    m_ui.answer(shell::Answer::No);
    m_ui.answer(shell::Answer::No);
    QTest::mouseClick(window.generateButton(), Qt::LeftButton);
    QVERIFY2(m_ui.texts().contains(ErrorsWarning), qPrintable(m_ui.texts().join(QLatin1Char('\n'))));
    QFile file(exportrun::entryLogPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readLine(), QByteArray("TCEPI-LOG-LANCAMENTOS 1\n"));
    file.close();
    const dataset::Table log = exportrun::loadEntryLogFile(exportrun::entryLogPath());
    QVERIFY(log.rowCount() > 0);
    QVERIFY(!log.text(0, QStringLiteral("balco")).isEmpty());
}

// "Cancelar" clicked while a scale-10 June writes its ledger lines: the run stops at once with the
// user's message, and the folder holds only whole files; the errors found so far open the error
// pane, and the user is told to look at them.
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
    const QStringList texts = ui.texts();
    const qsizetype cancelled = texts.indexOf(QStringLiteral("Operação Cancelada pelo Usuário!"));
    QVERIFY2(cancelled >= 0, qPrintable(texts.join(QLatin1Char('\n'))));
    QVERIFY2(texts.indexOf(ErrorsWarning) > cancelled, qPrintable(texts.join(QLatin1Char('\n'))));
    QVERIFY(window.errorGrid()->rowCount() > 0);
    QVERIFY(!window.errorGrid()->isHidden());
    QVERIFY(!window.printErrorsButton()->isHidden());
    QVERIFY(window.generateButton()->isEnabled());
    QVERIFY(!window.cancelButton()->isEnabled());
    // Nothing was written: no folder to point at.
    QCOMPARE(window.monthFolderLabel()->text(), QString());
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
    window.resize(1176, 640);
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
