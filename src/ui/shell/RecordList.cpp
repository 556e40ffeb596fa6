/*
 * Sets up a read-only table in which whole rows are picked one at a time, and reports which row is
 * picked.
 */
#include "RecordList.h"

#include <QHeaderView>

namespace tcepi::ui {

RecordList::RecordList(const QStringList& headers, QWidget* parent) : QTableWidget(parent) {
    setColumnCount(static_cast<int>(headers.size()));
    setHorizontalHeaderLabels(headers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->hide();
    // Each row is one text line plus 8 pixels high, e.g. 24 pixels for a 16-pixel font.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setStretchLastSection(true);
}

int RecordList::pickedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    // Single selection leaves at most one range; no range gives -1.
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

} // namespace tcepi::ui
