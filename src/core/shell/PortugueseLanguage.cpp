#include "PortugueseLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <utility>

namespace tcepi::shell {

namespace {

// Texts Qt shows that its own translations of this version lack: the kinds of entries in the file
// dialog ("Folder", "File").
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const std::pair<const char*, const char16_t*> texts[] = {
            {"Folder", u"Pasta"},
            {"File", u"Arquivo"},
            {"%1 File", u"Arquivo %1"},
            {"Drive", u"Unidade"},
            {"File Folder", u"Pasta de arquivos"}};
        for (const auto& [english, portuguese] : texts) {
            if (qstrcmp(sourceText, english) == 0)
                return QString::fromUtf16(portuguese);
        }
        return {};
    }
};

} // namespace

QStringList qtTranslationFolders() {
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

void preferBrazilianDates() {
    // A locale the user set for dates, or for everything, is the user's choice.
    if (!qEnvironmentVariableIsEmpty("LC_ALL") || !qEnvironmentVariableIsEmpty("LC_TIME") ||
        qgetenv("LANG").startsWith("pt"))
        return;
    qputenv("LC_TIME", "pt_BR.UTF-8");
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
                QCoreApplication::installTranslator(new MissingQtTexts(&application));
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
