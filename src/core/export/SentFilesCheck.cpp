/*
 * Checks the month's written files against their layouts, against each other and against the
 * ledger, then lists what it finds in the journal. During the run it collects the written paths,
 * the files already scanned while being written, and either ledger totals or the database to sum
 * them from. finish reads the remaining files on threads while the ledger is summed, runs the
 * checks and writes status rows and error rows. A failure of the check becomes one error row; it
 * never undoes the files.
 */
#include "SentFilesCheck.h"

#include "ExportContext.h"
#include "ExportJournal.h"
#include "db/Connection.h"
#include "filecheck/LedgerTotals.h"
#include "filecheck/MonthFilesCheck.h"

#include <QSet>
#include <algorithm>
#include <future>

namespace tcepi::exportrun {

namespace {

const QString CheckKind = QStringLiteral("VERIFICAÇÃO DOS ARQUIVOS");
const QString LayoutSolution = QStringLiteral(
    "O tribunal recusará o arquivo como está. Confira o dado na origem (cadastro ou lançamento) e gere o mês "
    "novamente; se o dado está certo e o arquivo não, contate o suporte.");
const QString CrossSolution = QStringLiteral("Os arquivos do mês não concordam entre si, com os meses "
                                             "anteriores da unidade na pasta de saída ou com o "
                                             "razão. Cadastre o que falta (o cadastro vai no arquivo do mês "
                                             "em que foi incluído), gere o mês novamente "
                                             "e confira os meses anteriores na mesma pasta de saída.");

} // namespace

void listViolations(const filecheck::MonthCheck& check, ExportJournal& journal) {
    QSet<QString> keys;
    const auto list = [&](const filecheck::Violation& violation, const QString& solution) {
        QString key = violation.file.isEmpty() ? QStringLiteral("MÊS") : violation.file;
        if (violation.line > 0)
            key += QStringLiteral(" linha %1").arg(violation.line);
        // Two findings of one line (or of the file as a whole) keep a row each.
        const QString base = key;
        for (int n = 2; keys.contains(key); ++n)
            key = base + QStringLiteral(" (%1)").arg(n);
        keys.insert(key);
        QString error = violation.path.isEmpty() ? QString() : violation.path + QStringLiteral(": ");
        if (!violation.value.isEmpty())
            error += QStringLiteral("valor \"%1\"; ").arg(violation.value);
        error += QStringLiteral("esperado: ") + violation.expected;
        // Key and error are cut to 60 and 256 characters; the solution text is not cut.
        journal.addError(CheckErrorSection, CheckKind, key.left(60), error.left(256),
                         filecheck::describe(violation) + QStringLiteral("\r\r") + solution);
    };
    for (const filecheck::FileReport& file : check.files) {
        for (const filecheck::Violation& violation : file.violations)
            list(violation, LayoutSolution);
    }
    for (const filecheck::Violation& violation : check.crossViolations)
        list(violation, CrossSolution);
}

SentFilesCheck::SentFilesCheck(const ExportContext& context) : m_context(context) {}

void SentFilesCheck::fileWritten(filecheck::FileKind kind, const QString& path) {
    m_written.append({kind, path});
}

void SentFilesCheck::sumLedger(const db::ConnectionParams& database) {
    m_ledgerDatabase = database;
}

filecheck::MonthCheck SentFilesCheck::finish(ExportJournal& journal) {
    filecheck::MonthCheck check;
    try {
        // The files not read while they were written (the small ones) are read now, each on a
        // thread of its own; the database sums the ledger meanwhile when the file's own reading
        // of the lines did not.
        std::vector<std::future<filecheck::ScannedFile>> scans;
        // A kind already in m_scanned is not read again.
        for (const auto& [kind, path] : std::as_const(m_written)) {
            const bool read =
                std::any_of(m_scanned.cbegin(), m_scanned.cend(),
                            [kind = kind](const filecheck::ScannedFile& file) { return file.kind == kind; });
            if (!read) {
                // Path and kind are copied into the task, so the thread does not depend on
                // m_written.
                scans.push_back(std::async(std::launch::async, [kind = kind, path = path] {
                    return filecheck::scanMonthFile(path, kind);
                }));
            }
        }
        // Totals given with the file's lines take priority over summing by the database.
        std::optional<filecheck::TotalsByClass> ledger = m_ledgerTotals;
        std::exception_ptr ledgerFailure;
        if (!ledger && m_ledgerDatabase) {
            try {
                db::Connection connection(*m_ledgerDatabase);
                ledger = filecheck::ledgerTotalsByClass(connection, m_context);
            } catch (...) {
                // Held back so that every scan is joined before anything leaves this block.
                ledgerFailure = std::current_exception();
            }
        }
        // Moved out and cleared, so a second finish does not count these files twice.
        std::vector<filecheck::ScannedFile> scanned = std::move(m_scanned);
        m_scanned.clear();
        for (auto& scan : scans)
            scanned.push_back(scan.get());
        // Rethrown only after every scan has been joined.
        if (ledgerFailure)
            std::rethrow_exception(ledgerFailure);
        check = filecheck::checkMonthFiles({m_context.monthFolder(), m_context.period().month(), QString()},
                                           std::move(scanned));
        if (ledger)
            filecheck::compareWithLedger(check, *ledger);
    } catch (const std::exception& failure) {
        // Any std::exception ends the check with one error row and a status row with count 1; the
        // check returned may be empty.
        journal.addError(CheckErrorSection, CheckKind, QStringLiteral("CONFERÊNCIA"),
                         QStringLiteral("A conferência dos arquivos não pôde ser feita: %1")
                             .arg(QString::fromUtf8(failure.what()))
                             .left(256),
                         QStringLiteral("Os arquivos foram gravados, mas não conferidos. Confira-os com "
                                        "\"tcepi-sagres check-files\" ou contate o suporte."));
        journal.statusOfCheck(QStringLiteral("CONFERÊNCIA DOS ARQUIVOS"), QString(), 1);
        return check;
    }
    // One status row per file with its layout violation count, then one for the cross checks.
    for (const filecheck::FileReport& file : std::as_const(check.files))
        journal.statusOfCheck(QStringLiteral("CONFERÊNCIA DO LEIAUTE"), file.name,
                              int(file.violations.size()));
    journal.statusOfCheck(QStringLiteral("CONFERÊNCIA ENTRE ARQUIVOS E RAZÃO"), QString(),
                          int(check.crossViolations.size()));
    listViolations(check, journal);
    return check;
}

} // namespace tcepi::exportrun
