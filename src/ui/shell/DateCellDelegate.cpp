#include "DateCellDelegate.h"

#include "court/Formatting.h"
#include "shell/FormWidgets.h"

#include <QApplication>
#include <QKeyEvent>

namespace tcepi::ui {

namespace {

const QString DateFormat = QStringLiteral("dd/MM/yyyy");

// A date, or a field left without a digit: no date.
bool isBlank(const DateEdit& editor) {
    return court::digitsOnly(editor.text()).isEmpty();
}

bool isAcceptable(const DateEdit& editor) {
    return isBlank(editor) || editor.date().isValid();
}

bool focusIsWithin(const QWidget* editor) {
    for (const QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget == editor)
            return true;
    }
    return false;
}

} // namespace

DateCellDelegate::DateCellDelegate(std::function<void()> tellInvalid, QObject* parent)
    : QStyledItemDelegate(parent), m_tellInvalid(std::move(tellInvalid)) {}

QWidget* DateCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
    auto* editor = new DateEdit(parent);
    // The cell's own size and look, not the form field's.
    editor->setMaximumWidth(QWIDGETSIZE_MAX);
    editor->setFrame(false);
    return editor;
}

void DateCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    static_cast<DateEdit*>(editor)->setDate(
        QDate::fromString(index.data(Qt::EditRole).toString().trimmed(), DateFormat));
}

void DateCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    const auto* dateEdit = static_cast<const DateEdit*>(editor);
    // A text that is no date is never taken: the cell keeps what it had.
    if (!isAcceptable(*dateEdit))
        return;
    const QDate date = dateEdit->date();
    model->setData(index, date.isValid() ? date.toString(DateFormat) : QString(), Qt::EditRole);
}

bool DateCellDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<DateEdit*>(watched);
    if (!editor)
        return QStyledItemDelegate::eventFilter(watched, event);
    // The message took the focus for a moment: the user has not left the cell.
    if (m_telling)
        return false;

    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool leaves = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
                            key == Qt::Key_Backtab || key == Qt::Key_Up || key == Qt::Key_Down ||
                            key == Qt::Key_PageUp || key == Qt::Key_PageDown;
        if (!leaves)
            return QStyledItemDelegate::eventFilter(watched, event);
        if (!isAcceptable(*editor)) {
            m_telling = true;
            if (m_tellInvalid)
                m_tellInvalid();
            m_telling = false;
            editor->setFocus();
            return true;
        }
        // The mask counts an empty field as unfinished; here it means no date, and is taken.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, key == Qt::Key_Tab       ? QAbstractItemDelegate::EditNextItem
                                       : key == Qt::Key_Backtab ? QAbstractItemDelegate::EditPreviousItem
                                                                : QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
        // The arrows move to the next row, and the grid takes the date on its way.
        return QStyledItemDelegate::eventFilter(watched, event);
    }

    if (event->type() == QEvent::FocusOut && isBlank(*editor) && !focusIsWithin(editor))
        Q_EMIT commitData(editor); // the mask's own check would drop an emptied field
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace tcepi::ui
