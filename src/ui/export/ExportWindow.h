#pragma once

#include "export/ExportProgress.h"
#include "export/ExportRun.h"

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
    QLineEdit* entityEdit() const { return m_entity; }
    QLineEdit* unitEdit() const { return m_unit; }
    QLineEdit* accountantEdit() const { return m_accountant; }
    QLineEdit* managerEdit() const { return m_manager; }
    QCheckBox* consolidatedBox() const { return m_consolidated; }
    QTreeWidget* statusList() const { return m_status; }
    QTableWidget* errorGrid() const { return m_errors; }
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
    // ProgressObserver
    void progress(Bar bar, Change change, int parts, const QString& caption) override;

private:
    void showStatus(const QVector<exportrun::StatusList::Row>& rows);
    void showErrors(const dataset::Table& errors);
    void openFileOfRow(int row);

    shell::SuiteSession& m_session;
    QString m_userName;
    bool m_developerMode;
    exportrun::ExportRun* m_run = nullptr;
    QString m_monthFolder;

    QLabel* m_title;
    QComboBox* m_month;
    QLineEdit* m_folder;
    QLineEdit* m_entity;
    QLabel* m_entityName;
    QLineEdit* m_unit;
    QLineEdit* m_accountant;
    QLineEdit* m_manager;
    QCheckBox* m_consolidated;
    QLabel* m_caption;
    QProgressBar* m_sectionBar;
    QProgressBar* m_overallBar;
    QTreeWidget* m_status;
    QTableWidget* m_errors;
    QSplitter* m_splitter;
    QPushButton* m_generate;
    QPushButton* m_printErrors;
    QPushButton* m_cancel;
};

} // namespace tcepi::ui
