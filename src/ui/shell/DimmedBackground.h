#pragma once

class QDialog;

namespace tcepi::ui {

// The suite's way of showing a dialog: modal, over a dark cover of the screen (grey 83,83,83,
// 200 of 255 opaque). Five covers may be open at once, one over the other; asked for a sixth, the
// dialog is not shown and the result is 0. Otherwise the result is the dialog's.
int showOverDimmedBackground(QDialog& dialog);

// How many covers are open now.
int dimmedBackgroundsOpen();

} // namespace tcepi::ui
