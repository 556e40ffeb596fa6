#include "PortugueseLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tcepi::shell {

QStringList qtTranslationFolders() {
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QString speakPortuguese(QCoreApplication& application) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    const QStringList folders = qtTranslationFolders();
    // "qt" is the catalogue that pulls in the others of the installed modules; "qtbase" alone
    // covers everything this program shows when the catalogue is missing.
    for (const QString& catalogue : {QStringLiteral("qt"), QStringLiteral("qtbase")}) {
        for (const QString& folder : folders) {
            auto* translator = new QTranslator(&application);
            if (translator->load(brazil, catalogue, QStringLiteral("_"), folder)) {
                QCoreApplication::installTranslator(translator);
                return {};
            }
            delete translator;
        }
    }
    return QStringLiteral(
               "As traduções do Qt para o português (qtbase_pt_BR.qm) não foram encontradas em %1: "
               "os textos do próprio Qt (diálogos de impressão e de arquivos, menus dos campos) "
               "aparecem em inglês. No Debian, instale o pacote qt6-translations-l10n.")
        .arg(folders.join(QStringLiteral(" ou ")));
}

} // namespace tcepi::shell
