#include "CheckFilesCommand.h"

#include "CommandFailure.h"
#include "ConsoleInteraction.h"
#include "ExitCodes.h"
#include "filecheck/CheckText.h"
#include "filecheck/LedgerTotals.h"
#include "filecheck/MonthFolders.h"
#include "filecheck/RemittanceReceipt.h"
#include "shell/SuiteSession.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <limits>
#include <memory>

using namespace tcepi;

int runCheckFilesCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Confere os arquivos do SAGRES de uma pasta (gerados por este ou outro programa) como o tribunal os "
        "receberá: cada arquivo contra o esquema do leiaute, os três arquivos do mês entre si e com os meses "
        "anteriores da unidade na mesma pasta de saída e, com --ini, os totais dos lançamentos por classe de "
        "conta contra o razão da base de dados. Imprime uma violação por linha; sai com 0 quando tudo está "
        "de "
        "acordo e 1 quando há violações.\n\nDIR: a pasta de saída da exportação (DIR/<mês>/contabil) ou a "
        "própria pasta dos arquivos."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("Pasta dos arquivos."));
    const QCommandLineOption month(
        QStringLiteral("month"), QStringLiteral("Mês a conferir, 01 a 14 (padrão: todos os meses da pasta)."),
        QStringLiteral("MM"));
    const QCommandLineOption ini(
        QStringLiteral("ini"),
        QStringLiteral("Arquivo VORN.INI da base de dados de onde os arquivos vieram."),
        QStringLiteral("FILE"));
    const QCommandLineOption entity(
        QStringLiteral("entity"),
        QStringLiteral(
            "Com --ini: a entidade exportada sozinha (padrão: todas as entidades da unidade gestora)."),
        QStringLiteral("N"));
    parser.addOptions({month, ini, entity});
    if (!parser.parse(arguments)) {
        QTextStream(stderr) << "tcepi-sagres check-files: " << parser.errorText() << Qt::endl;
        return exitcode::Usage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return exitcode::Ok;
    }
    QTextStream err(stderr);
    QTextStream out(stdout);
    if (parser.positionalArguments().size() != 1) {
        err << "tcepi-sagres check-files: informe uma pasta (DIR)" << Qt::endl;
        return exitcode::Usage;
    }
    int monthNumber = 0;
    if (parser.isSet(month)) {
        bool ok = false;
        monthNumber = parser.value(month).trimmed().toInt(&ok);
        if (!ok || monthNumber < 1 || monthNumber > 14) {
            err << "tcepi-sagres check-files: mês inválido: " << parser.value(month) << " (01 a 14)"
                << Qt::endl;
            return exitcode::Usage;
        }
    }
    std::optional<qint64> entityCode;
    if (parser.isSet(entity)) {
        bool ok = false;
        entityCode = parser.value(entity).trimmed().toLongLong(&ok);
        if (!ok || *entityCode < 0 || *entityCode > std::numeric_limits<qint32>::max()) {
            err << "tcepi-sagres check-files: entidade inválida: " << parser.value(entity) << Qt::endl;
            return exitcode::Usage;
        }
    }
    QString why;
    const auto months = filecheck::monthsInFolder(parser.positionalArguments().first(), monthNumber, why);
    if (months.isEmpty()) {
        err << "tcepi-sagres check-files: " << why << Qt::endl;
        return exitcode::Usage;
    }
    ConsoleInteraction ui;
    ui.setMessagesOnStandardError(true);
    try {
        std::unique_ptr<shell::SuiteSession> session;
        if (parser.isSet(ini)) {
            session = std::make_unique<shell::SuiteSession>(
                shell::SuiteConfig(shell::SuiteLocation::forProgram(parser.value(ini))), ui);
            session->open();
        } else {
            err << "Sem --ini: os totais dos lançamentos não serão comparados com o razão da base de dados."
                << Qt::endl;
        }
        bool allPassed = true;
        for (const filecheck::MonthFilesRequest& request : months) {
            filecheck::MonthCheck check = filecheck::checkMonthFiles(request);
            if (session && !check.files.isEmpty())
                filecheck::compareWithDatabase(check, session->yearDatabase(), entityCode);
            for (const QString& line : filecheck::checkTextLines(check, session != nullptr))
                out << line << '\n';
            out.flush();
            allPassed = allPassed && check.passed();
        }
        if (session)
            session->closeAll();
        return allPassed ? exitcode::Ok : exitcode::DataErrors;
    } catch (...) {
        return reportCommandFailure();
    }
}

int runReceiptCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Grava em PDF o Resumo da Remessa de um mês já gerado: unidade, mês, usuário e hora; de cada arquivo "
        "o "
        "tamanho, o SHA-256 e os registros por elemento; os totais dos lançamentos por classe de conta; o "
        "resultado da conferência (a mesma de check-files)."));
    parser.addHelpOption();
    const QCommandLineOption dir(
        QStringLiteral("dir"),
        QStringLiteral("Pasta de saída da exportação (DIR/<mês>/contabil) ou a pasta dos arquivos."),
        QStringLiteral("DIR"));
    const QCommandLineOption month(QStringLiteral("month"), QStringLiteral("Mês, 01 a 14."),
                                   QStringLiteral("MM"));
    const QCommandLineOption ini(
        QStringLiteral("ini"),
        QStringLiteral("Arquivo VORN.INI da base de dados de onde os arquivos vieram."),
        QStringLiteral("FILE"));
    const QCommandLineOption entity(
        QStringLiteral("entity"),
        QStringLiteral(
            "Com --ini: a entidade exportada sozinha (padrão: todas as entidades da unidade gestora)."),
        QStringLiteral("N"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Pasta onde o PDF será gravado."),
                                 QStringLiteral("FOLDER"));
    parser.addOptions({dir, month, ini, entity, out});
    QTextStream err(stderr);
    if (!parser.parse(arguments)) {
        err << "tcepi-sagres receipt: " << parser.errorText() << Qt::endl;
        return exitcode::Usage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return exitcode::Ok;
    }
    for (const QCommandLineOption* required : {&dir, &month, &out}) {
        if (!parser.isSet(*required)) {
            err << "tcepi-sagres receipt: falta a opção --" << required->names().first() << Qt::endl;
            return exitcode::Usage;
        }
    }
    bool ok = false;
    const int monthNumber = parser.value(month).trimmed().toInt(&ok);
    if (!ok || monthNumber < 1 || monthNumber > 14) {
        err << "tcepi-sagres receipt: mês inválido: " << parser.value(month) << " (01 a 14)" << Qt::endl;
        return exitcode::Usage;
    }
    std::optional<qint64> entityCode;
    if (parser.isSet(entity)) {
        entityCode = parser.value(entity).trimmed().toLongLong(&ok);
        if (!ok || *entityCode < 0 || *entityCode > std::numeric_limits<qint32>::max()) {
            err << "tcepi-sagres receipt: entidade inválida: " << parser.value(entity) << Qt::endl;
            return exitcode::Usage;
        }
    }
    QString why;
    const auto months = filecheck::monthsInFolder(parser.value(dir), monthNumber, why);
    if (months.isEmpty()) {
        err << "tcepi-sagres receipt: " << why << Qt::endl;
        return exitcode::Usage;
    }
    const QString folder = QFileInfo(parser.value(out)).absoluteFilePath();
    if (!QDir().mkpath(folder)) {
        err << "tcepi-sagres receipt: não foi possível criar a pasta " << folder << Qt::endl;
        return exitcode::Failure;
    }
    ConsoleInteraction ui;
    ui.setMessagesOnStandardError(true);
    try {
        filecheck::MonthCheck check = filecheck::checkMonthFiles(months.first());
        if (parser.isSet(ini)) {
            shell::SuiteSession session(
                shell::SuiteConfig(shell::SuiteLocation::forProgram(parser.value(ini))), ui);
            session.open();
            filecheck::compareWithDatabase(check, session.yearDatabase(), entityCode);
            session.closeAll();
        }
        const QString path =
            filecheck::writeRemittanceReceipt(check, filecheck::senderOfFiles(check), folder);
        QTextStream(stdout) << QDir::toNativeSeparators(path) << Qt::endl;
        return exitcode::Ok;
    } catch (...) {
        return reportCommandFailure();
    }
}
