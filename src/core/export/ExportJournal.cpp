/*
 * Keeps one export run's record: progress and cancel, the status list, the error list with its
 * unfinished mark on disk, and the developer entry log. resetErrorList writes a mark file beside
 * the list and markErrorListComplete removes it. While the mark exists, isErrorListIncomplete
 * reports the list as left by a run that never ended. Generators report progress and open and
 * close status rows as they work.
 */
#include "ExportJournal.h"

#include "io/WholeFile.h"
#include "shell/TerminationSignals.h"
#include "shell/UserInteraction.h"
#include "store/DataPacket.h"

#include <QDateTime>
#include <QFile>

namespace tcepi::exportrun {

using dataset::Field;
using dataset::Table;

ExportJournal::ExportJournal(shell::UserInteraction& ui, QString errorListPath, bool developerMode)
    : m_ui(ui), m_errorListPath(std::move(errorListPath)), m_developerMode(developerMode),
      m_errors(newErrorList()), m_entryLog(newEntryLog()) {}

void ExportJournal::progress(ProgressObserver::Bar bar, ProgressObserver::Change change, int parts) {
    if (m_progress)
        m_progress->progress(bar, change, parts, m_caption);
    // Pending input is processed whether or not an observer is set.
    letPendingInputThrough();
}

void ExportJournal::letPendingInputThrough() {
    m_ui.processPendingInput();
}

bool ExportJournal::cancelRequested() const {
    return m_cancelRequested || shell::termination::requested();
}

void ExportJournal::stopIfCancelled() const {
    if (cancelRequested())
        throw ExportCancelled();
}

void ExportJournal::startStatusRow(const QString& element) {
    m_status.addRow(element);
    // The window scrolls to the new row and repaints before the section's work begins.
    letPendingInputThrough();
}

void ExportJournal::finishStatusRow(const QString& file, StatusList::State state, int records) {
    // A count of zero or less overrides the state given: the row shows nothing found and no file.
    if (state == StatusList::State::NothingFound || records <= 0) {
        m_status.setCurrentState(StatusList::State::NothingFound);
        return;
    }
    // The file name gets its .xml extension here, so callers pass it bare.
    m_status.setCurrentResult(QString::number(records), file + QStringLiteral(".xml"), state);
}

Table ExportJournal::newErrorList() {
    return Table({Field::integer(QStringLiteral("SEQ")), Field::string(QStringLiteral("STATUS"), 1),
                  Field::string(QStringLiteral("TIPO"), 60), Field::string(QStringLiteral("ID"), 60),
                  Field::string(QStringLiteral("ERRO"), 256), Field::memo(QStringLiteral("SOLUCAO"))});
}

void ExportJournal::addError(int section, const QString& kind, const QString& key, const QString& error,
                             const QString& solution) {
    // A duplicate returns before m_errorsListed is set, so hasErrors reflects only rows actually
    // added.
    if (m_errors.locate({QStringLiteral("SEQ"), QStringLiteral("ID")}, {section, key}) >= 0)
        return;
    m_errors.appendRow({section, QStringLiteral("E"), kind, key, error, solution});
    m_errorsListed = true;
}

QString ExportJournal::solutionSummary(const QString& solution) {
    // A shorter solution comes back whole.
    return solution.left(250);
}

namespace {

// Beside the list, so that the list itself keeps the layout other programs read.
QString unfinishedMarkPath(const QString& errorListPath) {
    return errorListPath + QStringLiteral(".incompleto");
}

} // namespace

void ExportJournal::resetErrorList() {
    QFile::remove(m_errorListPath);
    m_errors = newErrorList();
    // The mark is written before the empty list is saved, so the fresh list on disk counts as
    // incomplete until markErrorListComplete removes the mark.
    io::saveWholeFile(unfinishedMarkPath(m_errorListPath),
                      QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n');
    saveErrorList();
    m_errorsListed = false;
}

void ExportJournal::markErrorListComplete() const {
    QFile::remove(unfinishedMarkPath(m_errorListPath));
}

bool ExportJournal::isErrorListIncomplete(const QString& errorListPath) {
    return QFile::exists(unfinishedMarkPath(errorListPath));
}

void ExportJournal::saveErrorList() const {
    store::savePacketFile(m_errors, m_errorListPath);
}

void ExportJournal::startRun() {
    // Leaves the error list and the entry log alone; resetErrorList and setEntryLog replace those.
    m_dataFound = false;
    m_status.clear();
    m_caption.clear();
    m_errorsListed = false;
    m_cancelRequested = false;
}

Table ExportJournal::newEntryLog() {
    return Table({Field::string(QStringLiteral("sequencia"), 10), Field::string(QStringLiteral("balco"), 17),
                  Field::string(QStringLiteral("tiponaturezalancamento"), 1),
                  Field::fixed(QStringLiteral("valor"), 19, 4), Field::string(QStringLiteral("tipo"), 6),
                  Field::string(QStringLiteral("obs"), 80)});
}

void ExportJournal::logEntry(const QString& sequence, const QString& natureType, const QString& account,
                             const QString& kind, const QString& note, const db::Decimal& amount) {
    if (!m_developerMode)
        return;
    // The parameters come in a different order from the columns: the account goes to balco, the
    // second column, and the nature type to tiponaturezalancamento, the third.
    m_entryLog.appendRow({sequence, account, natureType, QVariant::fromValue(amount), kind, note});
}

} // namespace tcepi::exportrun
