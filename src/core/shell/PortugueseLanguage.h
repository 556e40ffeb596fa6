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

// Before the application object exists: where the environment names no locale for dates and the
// system's language is not Portuguese (a server session, a machine set up in English), Qt's own
// views that show dates in the system's form (the file dialog's "Data de modificação") are told to
// use Brazil's. Only the dates' category: the numbers' would also change how the C library reads
// decimals.
void preferBrazilianDates();

} // namespace tcepi::shell
