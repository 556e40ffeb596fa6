/*
 * Keeps the counts of the section and overall bars from progress events and derives the overall
 * bar in thousandths. It never lowers that value until an overall Restart or reset.
 */
#include "ProgressGauges.h"

#include <QtGlobal>

namespace tcepi::exportrun {

void ProgressGauges::apply(Bar bar, Change change, int parts) {
    int& total = bar == Bar::Section ? m_sectionParts : m_overallParts;
    int& done = bar == Bar::Section ? m_sectionDone : m_overallDone;
    switch (change) {
    case Change::Restart:
        // A negative total is taken as 0.
        total = qMax(0, parts);
        done = 0;
        if (bar == Bar::Overall) {
            m_sectionUnderWay = false;
            m_overallShown = 0;
        } else {
            m_sectionUnderWay = true;
        }
        break;
    case Change::AddToTotal:
        total += qMax(0, parts);
        break;
    case Change::Step:
        // Steps beyond the total are dropped.
        done = qMin(total, done + 1);
        if (bar == Bar::Overall)
            m_sectionUnderWay = false;
        break;
    }
    updateOverall();
}

void ProgressGauges::reset() {
    *this = ProgressGauges();
}

void ProgressGauges::updateOverall() {
    if (m_overallParts <= 0) {
        m_overallShown = 0;
        return;
    }
    // In whole thousandths of the run, the sections done and the current one's share.
    qint64 scaled = qint64(m_overallDone) * OverallScale;
    // Example: 16 sections, 3 done, current section 250 of 1000 rows: scaled = 3000 + 250 = 3250,
    // shown = 3250 / 16 = 203.
    if (m_sectionUnderWay && m_sectionParts > 0 && m_overallDone < m_overallParts)
        scaled += qint64(m_sectionDone) * OverallScale / m_sectionParts;
    const int shown = static_cast<int>(qMin<qint64>(scaled / m_overallParts, OverallScale));
    // Keeps the highest value so far, so a section that restarts its count cannot move the bar
    // back.
    m_overallShown = qMax(m_overallShown, shown);
}

} // namespace tcepi::exportrun
