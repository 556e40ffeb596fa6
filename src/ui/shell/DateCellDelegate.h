#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace tcepi::ui {

// The editor of a grid's date cells: the same masked date field as the forms', so that a date is
// typed as digits (01022019 gives 01/02/2019). The cell holds the date as dd/MM/yyyy, or nothing.
//
// Enter, Tab and the arrows take what was typed: a date, or an empty field for no date. A text
// that is no date keeps the editor open there, and `tellInvalid` tells the user (the window's
// message). Leaving the cell another way (a click elsewhere) takes a date too, but a text that is
// no date then leaves the cell as it was, as Escape does.
class DateCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DateCellDelegate(std::function<void()> tellInvalid, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_tellInvalid;
    bool m_telling = false; // the message is up: the editor's losing the focus to it is no leaving
};

} // namespace tcepi::ui
