#include "MainWindow.h"

#include "shell/SuiteSession.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace tcepi::ui {

MainWindow::MainWindow(shell::SuiteSession& session, const QString& userName, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_year(new QLabel(this)), m_client(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Tribunal de Contas do Estado do Piauí"));
    statusBar()->addWidget(m_year);
    statusBar()->addWidget(m_client, 1);
    statusBar()->addPermanentWidget(
        new QLabel(QStringLiteral("Versão : ") + QStringLiteral(TCEPI_VERSION), this));
    statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Usuário: ") + userName, this));
    resize(1024, 700);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    const db::Record client = m_session.clientRecord();
    m_session.setWorkingYear(client.text(QStringLiteral("MEXER")).trimmed());
    m_year->setText(m_session.workingYear());
    m_client->setText(client.text(QStringLiteral("CLNT1")));
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace tcepi::ui
