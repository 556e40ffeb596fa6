#pragma once

#include "ExportProgress.h"

namespace tcepi::exportrun {

// The two bars of a run as the window draws them, kept from the progress events. The overall bar
// counts the sections done and, beside them, the share of the current section's records written:
// the entries file, one section of the sixteen, may take most of a run's time, and a bar that
// stood still for all of it would look like a program that hangs.
class ProgressGauges {
public:
    using Bar = ProgressObserver::Bar;
    using Change = ProgressObserver::Change;

    // Thousandths of the overall bar.
    static constexpr int OverallScale = 1000;

    void apply(Bar bar, Change change, int parts);
    // Both bars empty, as between runs.
    void reset();

    int sectionParts() const { return m_sectionParts; }
    int sectionDone() const { return m_sectionDone; }
    int overallParts() const { return m_overallParts; }
    int overallDone() const { return m_overallDone; }
    // The overall bar, 0 to OverallScale. It never goes back within a run: a section that
    // restarts its count (a second query of its own) holds the bar where it was.
    int overallPermille() const { return m_overallShown; }

private:
    void updateOverall();

    int m_sectionParts = 0;
    int m_sectionDone = 0;
    int m_overallParts = 0;
    int m_overallDone = 0;
    // Whether the section bar counts the section now under way: from its count's start to the
    // overall step that ends it (a section that found nothing never starts a count).
    bool m_sectionUnderWay = false;
    int m_overallShown = 0;
};

} // namespace tcepi::exportrun
