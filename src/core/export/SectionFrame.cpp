/*
 * The same section frame as Section, but it writes straight into a TudmGeral's members. The record
 * count lives in the owner's vRegistros, which all frames of one owner share, so one frame should
 * run at a time. The condition is a string: "1", "0" or "3".
 */
#include "SectionFrame.h"

#include "TudmGeral.h"

namespace tcepi::exportrun {

SectionFrame::SectionFrame(TudmGeral& owner, const QString& element, const QString& file,
                           const QString& caption)
    : m_owner(owner), m_element(element), m_file(file) {
    // State "2" with a count of 0 while the section is written.
    m_owner.ESCREVE_ESTATUS_XML(element, file, QStringLiteral("2"), 0);
    m_owner._lblStatusCaption = caption;
    // A section that writes nothing must not report the count of the one before.
    m_owner.vRegistros = 0;
}

void SectionFrame::begin(int rowCount) {
    // Tells the owner the run has something to export.
    m_owner.ARQUIVOEXPORTAR = true;
    m_owner.vRegistros = 0;
    m_owner.OnProgresso1(false, false, rowCount);
}

void SectionFrame::error(int seq, const QString& tipo, const QString& id, const QString& erro,
                         const QString& solucao) {
    m_owner.ESCREVE_ERRO(seq, tipo, id, erro, solucao);
    // A later nothingFound still turns the condition to "3".
    m_condition = QStringLiteral("0");
}

void SectionFrame::finishNothingFound() {
    nothingFound();
    finish();
}

bool SectionFrame::beginRows(int rowCount) {
    if (rowCount == 0) {
        finishNothingFound();
        return false;
    }
    begin(rowCount);
    return true;
}

void SectionFrame::recordWritten() {
    ++m_owner.vRegistros;
    m_owner.OnProgresso1(false, true, 0);
}

void SectionFrame::finish() {
    m_owner.OnProgresso2(false, true, 0);
    // Reports the owner's shared count, which recordWritten raised and begin reset.
    m_owner.ESCREVE_ESTATUS_XML(m_element, m_file, m_condition, m_owner.vRegistros);
    m_owner.checkCancel();
}

} // namespace tcepi::exportrun
