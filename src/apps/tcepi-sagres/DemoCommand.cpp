/*
 * Creates a demonstration installation in the folder given by --dir, with an optional year, scale,
 * force and trip variant. Arguments are checked in stages: the parser, then help and stray
 * positional arguments, then the numeric scale, then DemoInstallation::validate. Only after these
 * checks does create() run, printing each progress stage and then a summary. DemoError decides the
 * exit code; only DemoError is caught here.
 */
#include "DemoCommand.h"

#include "ExitCodes.h"
#include "demo/DemoInstallation.h"
#include "demo/DemoTrips.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

using namespace tcepi;

namespace {

void printSummary(QTextStream& out, const demo::DemoSummary& summary, qint64 elapsedMs) {
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    // Numbers follow the Brazilian Portuguese locale, so 12345 ms prints as "12,3" seconds.
    out << "\nInstalação de demonstração criada em " << summary.folder << " ("
        << locale.toString(elapsedMs / 1000.0, 'f', 1) << " s)\n";
    out << "  Configuração:          " << summary.vornIni << "\n";
    out << "  Base do exercício:     " << summary.yearDatabase << "\n";
    out << "  Exercício anterior:    " << summary.previousYearDatabase << "\n";
    out << "  Regras PCASP:          " << summary.rulesDatabase << "\n";
    out << "  Catálogos do tribunal: " << summary.tabdefFolder << "\n";
    for (const QString& catalogue : summary.catalogues)
        out << "                         " << catalogue << "\n";
    out << "\nLinhas das principais tabelas da base do exercício:\n";
    for (const auto& [table, rows] : summary.rowCounts)
        out << "  " << table.leftJustified(22) << " " << locale.toString(rows).rightJustified(12) << "\n";
    out << "\nAbra-a com: tcepi-sagres client --ini " << summary.vornIni << "\n";
}

} // namespace

int runDemoCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cria uma instalação de demonstração do sistema para um município fictício do Piauí: "
        "VORN.INI, as bases do exercício e do exercício anterior, a base de regras TCE_PCASP.FDB e "
        "os catálogos do tribunal na pasta TABDEF."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption dir(QStringLiteral("dir"),
                                 QStringLiteral("Pasta da instalação (criada; obrigatória)."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption year(QStringLiteral("year"),
                                  QStringLiteral("Exercício, quatro dígitos (padrão 2019)."),
                                  QStringLiteral("ANO"), QStringLiteral("2019"));
    const QCommandLineOption scale(
        QStringLiteral("scale"),
        QStringLiteral("Porte do município: 1 uma cidade pequena (cerca de 2.000 linhas "
                       "do diário por mês), 50 uma cidade grande (padrão 1)."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Substitui uma instalação que já existe."));
    QString tripList;
    // The help text for --trip lists each available trip's name and what it shows, one per line.
    for (const demo::Trip& trip : demo::trips())
        tripList += QStringLiteral("\n  ") + trip.name + QStringLiteral(": ") + trip.shows;
    const QCommandLineOption trip(
        QStringLiteral("trip"),
        QStringLiteral("Cria a variante dos dados com um problema que uma verificação antes da exportação "
                       "encontra, para vê-la falhar em dados reais:") +
            tripList,
        QStringLiteral("NOME"));
    parser.addOptions({dir, year, scale, force, trip});

    QTextStream err(stderr);
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            err << "Opção desconhecida: " << (unknown.first().size() > 1 ? "--" : "-") << unknown.first();
        else
            err << parser.errorText();
        err << " (veja tcepi-sagres demo --help)" << Qt::endl;
        return exitcode::Usage;
    }
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return exitcode::Ok;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "Argumento inesperado: " << parser.positionalArguments().first()
            << " (veja tcepi-sagres demo --help)" << Qt::endl;
        return exitcode::Usage;
    }
    if (!parser.isSet(dir)) {
        err << "Informe a pasta da instalação de demonstração com --dir (veja tcepi-sagres demo --help)"
            << Qt::endl;
        return exitcode::Usage;
    }
    bool numeric = false;
    // Only whether the scale is a number is checked here; its range is left to validate.
    const int scaleValue = parser.value(scale).trimmed().toInt(&numeric);
    if (!numeric) {
        err << "Escala inválida: \"" << parser.value(scale) << "\" (informe um número a partir de 1)"
            << Qt::endl;
        return exitcode::Usage;
    }

    demo::DemoOptions options;
    options.folder = parser.value(dir);
    options.year = parser.value(year);
    options.scale = scaleValue;
    options.force = parser.isSet(force);
    options.trip = parser.value(trip);
    try {
        // validate runs before the installation object exists, so an invalid option is reported as
        // a usage error before anything is created.
        demo::DemoInstallation::validate(options);
    } catch (const demo::DemoError& error) {
        err << error.message() << Qt::endl;
        return exitcode::Usage;
    }

    QTextStream out(stdout);
    demo::DemoInstallation installation(options);
    // The progress lambda captures out by reference; out stays alive until the function returns.
    installation.setProgress([&out](const QString& stage) { out << stage << Qt::endl; });
    QElapsedTimer timer;
    // The timer measures only create(), and that time is printed in the summary.
    timer.start();
    try {
        const demo::DemoSummary summary = installation.create();
        printSummary(out, summary, timer.elapsed());
        out.flush();
        return exitcode::Ok;
    } catch (const demo::DemoError& error) {
        // Standard output is flushed first so that the progress lines already printed come before
        // the error message.
        out.flush();
        err << error.message() << Qt::endl;
        // Only a DemoError of kind Usage exits with exitcode::Usage; every other kind exits with
        // exitcode::Failure.
        return error.kind() == demo::DemoError::Kind::Usage ? exitcode::Usage : exitcode::Failure;
    }
}
