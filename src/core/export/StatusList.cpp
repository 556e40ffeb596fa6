/*
 * Holds the export's status rows in the order they were added and turns each state into the legend
 * the window shows. Rows come from addRow, addSetAside and addChecked. The last row counts as the
 * current one: setCurrentState, interruptCurrentRow and setCurrentResult change only that row, and
 * do nothing when the list is empty. markFileNotSaved is the only method that reaches back over
 * every row.
 */
#include "StatusList.h"

namespace tcepi::exportrun {

QString StatusList::legend(State state) {
    switch (state) {
    case State::WrittenWithErrors:
        return QStringLiteral("Dados incorretos no arquivo");
    case State::Written:
        return QStringLiteral("Gerado com Sucesso");
    case State::Writing:
        return QStringLiteral("Sendo Preenchido");
    case State::NothingFound:
        return QStringLiteral("Nenhuma Informação Encontrada");
    case State::Interrupted:
        return QStringLiteral("Interrompido");
    case State::NotSaved:
        return QStringLiteral("Arquivo Não Gravado");
    case State::SetAside:
        return QStringLiteral("Arquivo Anterior Movido");
    case State::CheckPassed:
        return QStringLiteral("Conferido: sem violações");
    case State::CheckFailed:
        return QStringLiteral("Conferido: com violações");
    }
    // Reached only by a value cast in from outside the enumerators; such a state gets an empty
    // legend.
    return {};
}

void StatusList::clear() {
    m_rows.clear();
}

void StatusList::addRow(const QString& element) {
    m_rows.append({element, {}, {}, State::Writing});
}

void StatusList::setCurrentState(State state) {
    if (m_rows.isEmpty())
        return;
    m_rows.last().state = state;
}

void StatusList::interruptCurrentRow() {
    // A row that already has a result, or reads NothingFound, keeps it; only a row still in
    // Writing is interrupted.
    if (!m_rows.isEmpty() && m_rows.last().state == State::Writing)
        m_rows.last().state = State::Interrupted;
}

void StatusList::setCurrentResult(const QString& records, const QString& file, State state) {
    if (m_rows.isEmpty())
        return;
    m_rows.last().records = records;
    m_rows.last().file = file;
    m_rows.last().state = state;
}

void StatusList::markFileNotSaved(const QString& file) {
    for (Row& row : m_rows) {
        // The name must match exactly as stored, extension included. Rows already NotSaved, or
        // without a file, are skipped, so a second call changes nothing.
        if (row.file == file && (row.state == State::Written || row.state == State::WrittenWithErrors))
            row.state = State::NotSaved;
    }
}

void StatusList::addSetAside(const QString& element, const QString& movedTo) {
    m_rows.append({element, {}, movedTo, State::SetAside});
}

void StatusList::addChecked(const QString& element, const QString& file, int violations) {
    // Zero or a negative count leaves records empty and gives CheckPassed; 3 gives records "3" and
    // CheckFailed.
    m_rows.append({element, violations > 0 ? QString::number(violations) : QString(), file,
                   violations > 0 ? State::CheckFailed : State::CheckPassed});
}

} // namespace tcepi::exportrun
