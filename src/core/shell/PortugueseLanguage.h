#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace tcepi::shell {

// Where Qt's own Brazilian Portuguese translations are looked for: a "translations" folder beside
// the program (a Windows installation carries them there), then Qt's own translations folder
// (Debian's qt6-translations-l10n).
QStringList qtTranslationFolders();

// Makes the program speak Brazilian Portuguese: numbers and dates in the pt_BR form, and Qt's own
// texts (the buttons of its boxes, the print and file dialogs, the text fields' menus, the command
// line's help) translated. Returns an empty text when Qt's translations were loaded, else what the
// user should know: Qt's own texts stay in English until they are installed. Call once, after the
// application object exists.
QString speakPortuguese(QCoreApplication& application);

} // namespace tcepi::shell
