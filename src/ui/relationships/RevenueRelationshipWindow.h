#pragma once

#include "relationships/RevenueRelationships.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QTableWidget;

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::ui {

// "Relacionamento da Receita Orçamentária": the court's revenue code and "TCE" mark of each
// budget revenue. Opening repairs the codes and stores the repairs (and says so when there were
// any); the other changes wait for "&Salvar".
class RevenueRelationshipWindow : public QDialog {
    Q_OBJECT
public:
    // How the window asks for a court code: the pick list, or a test's stand-in. Receives the
    // catalogue, the start of the code and the revenue's caption; nothing when closed otherwise.
    using CodeChooser = std::function<std::optional<QString>(const std::optional<dataset::Table>& catalogue,
                                                             const QString& code, const QString& status)>;

    RevenueRelationshipWindow(shell::SuiteSession& session, CodeChooser chooseCode,
                              QWidget* parent = nullptr);

    // The commands.
    void filter();
    void markAll(bool marked);
    void classify();
    void chooseCodeOfRow(int row);
    void save();

    // For tests.
    const QVector<relationships::RevenueRow>& rows() const { return m_rows; }
    QComboBox* entityBox() const { return m_entity; }
    QTableWidget* grid() const { return m_grid; }
    QLabel* notice() const { return m_notice; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void open();
    // Writes what changed; how many rows, or nothing when the database refused (the user has
    // been told why).
    std::optional<int> store();
    void showRows();
    void showRow(int row);

    shell::SuiteSession& m_session;
    CodeChooser m_chooseCode;
    std::optional<dataset::Table> m_catalogue;
    QSet<QString> m_catalogueCodes;
    QVector<relationships::RevenueRow> m_rows;
    bool m_filling = false;
    bool m_repairsToTell = false; // the opening stored repairs: said once the window shows

    QComboBox* m_entity;
    QTableWidget* m_grid;
    QLabel* m_notice;
};

} // namespace tcepi::ui
