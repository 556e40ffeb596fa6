#pragma once

class QDialog;
class QWidget;

namespace tcepi::ui {

// The suite's way of showing a dialog: modal, over a dark cover (grey 83,83,83, 200 of 255
// opaque) of the window it is opened from. Five covers may be open at once, one over the other;
// asked for a sixth, the dialog is not shown and the result is 0. Otherwise the result is the
// dialog's.
//
// The cover is a child drawn inside that window, not a window of its own: a window manager
// stacks windows as it sees fit, and a separate cover ended up under the main window, dimming
// nothing.
int showOverDimmedBackground(QDialog& dialog);

// How many covers are open now.
int dimmedBackgroundsOpen();

// The window a dialog's cover is drawn in: its parent's window, else the active window; null when
// there is none to cover.
QWidget* coveredWindowOf(const QDialog& dialog);

} // namespace tcepi::ui
