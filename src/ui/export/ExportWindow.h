#pragma once

#include "export/ExportProgress.h"
#include "export/ExportRun.h"
#include "export/ProgressGauges.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTreeWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Gera Arquivo XML": the monthly SAGRES export of one entity, or of every entity of its unit.
// The controls make the run's request; the run's progress, status rows and error list show here
// while it works, and "Cancelar" reaches it between sections.
//
// Laid out for a 1366x768 screen with the main window's side bar: the inputs in three rows, the
// caption and both bars in one, then the status list with its legend beside it over the error
// grid (eight rows of two lines at least when it opens), and the commands with the month's folder
// written. Tab follows that order; every control has a mnemonic of its own; Enter presses the
// button that has the focus.
class ExportWindow : public QWidget, public exportrun::ExportRunView, public exportrun::ProgressObserver {
    Q_OBJECT
public:
    ExportWindow(shell::SuiteSession& session, const QString& userName, bool developerMode,
                 QWidget* parent = nullptr);
    ~ExportWindow() override;

    // The request the controls describe.
    exportrun::ExportRequest request() const;
    // The controls, for the run's messages and for tests.
    QComboBox* monthBox() const { return m_month; }
    QLineEdit* folderEdit() const { return m_folder; }
    QPushButton* folderButton() const { return m_folderButton; }
    QLineEdit* entityEdit() const { return m_entity; }
    QPushButton* entityButton() const { return m_entityButton; }
    QLabel* entityNameLabel() const { return m_entityName; }
    QLineEdit* unitEdit() const { return m_unit; }
    QLineEdit* accountantEdit() const { return m_accountant; }
    QLineEdit* managerEdit() const { return m_manager; }
    QCheckBox* consolidatedBox() const { return m_consolidated; }
    QLabel* captionLabel() const { return m_caption; }
    QProgressBar* sectionBar() const { return m_sectionBar; }
    QProgressBar* overallBar() const { return m_overallBar; }
    QTreeWidget* statusList() const { return m_status; }
    // The legend's texts, one per state, in the order shown.
    QStringList legendTexts() const;
    QTableWidget* errorGrid() const { return m_errors; }
    // "Pasta dos arquivos: " and the month's folder the last run wrote to; empty otherwise.
    QLabel* monthFolderLabel() const { return m_monthFolderLabel; }
    QPushButton* generateButton() const { return m_generate; }
    QPushButton* printErrorsButton() const { return m_printErrors; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The commands.
    void generate();
    void cancel();
    // Whether a run is under way (the window's own event loop turns within it).
    bool isRunning() const { return m_run != nullptr; }
    void chooseEntity(const db::Record& entity);

Q_SIGNALS:
    // A run has ended, whichever way.
    void runEnded();

public:
    // ExportRunView
    void focus(Control control) override;
    void setStatusPanePercent(int percent) override;
    void setRunning(bool running) override;
    void setPrintErrorsVisible(bool visible) override;
    void resetBars() override;
    void clearCaption() override;
    // ProgressObserver
    void progress(Bar bar, Change change, int parts, const QString& caption) override;

private:
    void showStatus(const QVector<exportrun::StatusList::Row>& rows);
    void showErrors(const dataset::Table& errors);
    void showBars();
    void showMonthFolder(const QString& folder);
    void openFileOfRow(int row);
    void pickFolder();
    void searchEntity();
    // The entity whose code was typed: its name, unit and CPFs, as if chosen in the search.
    void entityCodeTyped();

    shell::SuiteSession& m_session;
    QString m_userName;
    bool m_developerMode;
    exportrun::ExportRun* m_run = nullptr;
    exportrun::ProgressGauges m_gauges;
    QString m_monthFolder;
    // The entity code whose name, unit and CPFs the window shows.
    QString m_entityShown;

    QLabel* m_title;
    QComboBox* m_month;
    QLineEdit* m_folder;
    QPushButton* m_folderButton;
    QLineEdit* m_entity;
    QPushButton* m_entityButton;
    QLabel* m_entityName;
    QLineEdit* m_unit;
    QLineEdit* m_accountant;
    QLineEdit* m_manager;
    QCheckBox* m_consolidated;
    QLabel* m_caption;
    QProgressBar* m_sectionBar;
    QProgressBar* m_overallBar;
    QTreeWidget* m_status;
    QList<QLabel*> m_legend;
    QWidget* m_errorPane;
    QTableWidget* m_errors;
    QSplitter* m_splitter;
    QLabel* m_monthFolderLabel;
    QPushButton* m_generate;
    QPushButton* m_printErrors;
    QPushButton* m_cancel;
};

} // namespace tcepi::ui
