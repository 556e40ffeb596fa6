#pragma once

#include <QTableWidget>

namespace tcepi::ui {

// A list of records shown one per row: whole rows are picked, one at a time, nothing is edited in
// place, rows alternate their colour, have one line each and no row numbers, and the last column
// takes the width that is left.
class RecordList : public QTableWidget {
    Q_OBJECT
public:
    explicit RecordList(const QStringList& headers, QWidget* parent = nullptr);

    // The row picked, or -1.
    int pickedRow() const;
};

} // namespace tcepi::ui
