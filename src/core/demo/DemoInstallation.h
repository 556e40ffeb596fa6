#pragma once

#include "DemoError.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

namespace tcepi::demo {

// What to create: the installation folder, the fiscal year and how large the municipality is
// (1 a small town of about 2,000 ledger lines a month; 50 a large city of about 100,000).
struct DemoOptions {
    QString folder;
    QString year = QStringLiteral("2019");
    int scale = 1;
    bool force = false; // replace an installation that is already there
    QString trip;       // a variant with a fault the checks stop on (DemoTrips.h); empty: none
};

// What was created, for the closing report of the command.
struct DemoSummary {
    QString folder;
    QString vornIni;
    QString yearDatabase;
    QString previousYearDatabase;
    QString rulesDatabase;
    QString tabdefFolder;
    QStringList catalogues;
    QVector<QPair<QString, qint64>> rowCounts; // main tables of the year's database
    qint64 ledgerLines = 0;
};

// A complete demo installation of the suite for a fictional municipality of Piauí, as a client's
// would be: VORN.INI, the year's and the previous year's databases, the rules database and the
// court's catalogues in TABDEF, and an empty TCEPIPARAM.ini. The data of the year are consistent
// across tables (budget, commitments, payments, receipts, bank accounts, the court ledger and
// registries) and the same arguments always give the same data. A handful of deliberate data
// problems (listed in the README) give an export something to report.
//
// The installation is built in a temporary folder beside the target (TARGET.tmp-XXXXXX) and moved
// into place at the end; on any failure that folder is removed and nothing is left behind. A run
// that is killed cannot clean up: it leaves that folder (or, while replacing an installation, the
// old one as TARGET.old-N), and the next run for the same target removes those folders first.
class DemoInstallation {
public:
    explicit DemoInstallation(DemoOptions options);

    // Called with a short line at the start of each stage.
    void setProgress(std::function<void(const QString& stage)> progress) { m_progress = std::move(progress); }

    // Throws DemoError with a one-line message for bad options or an existing installation
    // (without force), and for any failure while building.
    DemoSummary create();

    // The options' checks alone (folder, year, scale): throws DemoError.
    static void validate(const DemoOptions& options);
    // The year as a number from an option's text: four digits.
    static int parseYear(const QString& text);

private:
    void report(const QString& stage) const;

    DemoOptions m_options;
    std::function<void(const QString&)> m_progress;
};

} // namespace tcepi::demo
