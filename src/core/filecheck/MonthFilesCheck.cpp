/*
 * Checks a month's SAGRES files together. checkMonthFiles collects the report and FileFacts of
 * each kind, taken from `scanned` or read from the folder, and checks that their headers agree. It
 * then matches every name the files use against what this month's registries and the earlier
 * months found in the output folder registered, lists entries that do not balance, and keeps the
 * entries' totals per class. compareWithLedger later sets those totals against the ledger's, and
 * describe turns any violation into one line of text. Problems go to crossViolations; whatever
 * could not be checked goes to notes.
 */
#include "MonthFilesCheck.h"

#include "FileFacts.h"
#include "FileScan.h"
#include "MonthFolders.h"
#include "court/ReferencePeriod.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tcepi::filecheck {

namespace {

// Caps the violations listed per name rule and for unbalanced entries; the rest are only counted
// in one summary violation.
constexpr int MaxListedPerRule = 200;

QString monthList(const QList<int>& months) {
    QStringList names;
    for (const int month : months)
        names.append(monthCode(month));
    return names.join(QStringLiteral(", "));
}

// Pairs each NameKind with the two texts its violations are written from.
struct NameRule {
    NameKind kind;
    const char* what;       // how a value is introduced
    const char* registered; // where it should have been registered
};

const NameRule NameRules[] = {
    {NameKind::Creditor, "CPF/CNPJ do credor", "credor cadastrado em aux:Fornecedor"},
    {NameKind::Unit, "unidade orçamentária", "unidade cadastrada em aux:UnidadeOrcamentaria"},
    {NameKind::Programme, "programa", "programa cadastrado em aux:Programa"},
    {NameKind::Action, "ação", "ação cadastrada em aux:Acao"},
    {NameKind::BankAccount, "conta bancária (banco/agência/conta)",
     "conta cadastrada em aux:CadastroContaBancaria"},
    {NameKind::Decree, "decreto (número/ano)", "decreto cadastrado em aux:Decreto"},
};

} // namespace

// Pads to two digits: 6 gives "06" and 13 gives "13".
QString monthCode(int month) {
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Notes never fail a month; only violations do, summary lines included.
bool MonthCheck::passed() const {
    return violationCount() == 0;
}

int MonthCheck::violationCount() const {
    int count = int(crossViolations.size());
    for (const FileReport& file : files)
        count += int(file.violations.size());
    return count;
}

// Each file's violations in file order, then the cross-file ones.
QVector<Violation> MonthCheck::allViolations() const {
    QVector<Violation> all;
    for (const FileReport& file : files)
        all += file.violations;
    all += crossViolations;
    return all;
}

// FileFacts is the ElementReader the scan feeds, so one read yields both the schema report and the
// facts.
ScannedFile scanMonthFile(const QString& path, FileKind kind) {
    FileFacts facts(kind, QFileInfo(path).fileName());
    FileReport report = FileScan::scanFile(path, kind, facts);
    return {kind, std::move(report), std::move(facts)};
}

// The month comes from the request, else from the folder's name; if both give 0, it is taken from
// the first header further down.
MonthCheck checkMonthFiles(const MonthFilesRequest& request, std::vector<ScannedFile> scanned) {
    MonthCheck check;
    check.folder = QDir(request.folder).absolutePath();
    const int folderMonth = monthOfFolder(check.folder);
    check.month = request.month > 0 ? request.month : folderMonth;

    // This month's files, each read once.
    std::vector<std::pair<FileKind, FileFacts>> facts;
    for (const FileKind kind : AllFileKinds) {
        const QString path = QDir(check.folder).filePath(fileNameOf(kind));
        // A file already scanned for this kind is used instead of reading it again, and its report
        // takes the path it has in the month folder. A kind that was neither given nor found is
        // skipped without a note unless no file is found at all.
        auto given = std::find_if(scanned.begin(), scanned.end(),
                                  [kind](const ScannedFile& file) { return file.kind == kind; });
        if (given != scanned.end()) {
            given->report.path = path;
            facts.emplace_back(kind, std::move(given->facts));
            check.files.append(std::move(given->report));
            continue;
        }
        if (!QFileInfo::exists(path))
            continue;
        ScannedFile file = scanMonthFile(path, kind);
        facts.emplace_back(kind, std::move(file.facts));
        check.files.append(std::move(file.report));
    }
    if (check.files.isEmpty()) {
        QStringList names;
        for (const FileKind kind : AllFileKinds)
            names.append(fileNameOf(kind));
        check.notes.append(QStringLiteral("Nenhum arquivo do SAGRES (%1) na pasta %2.")
                               .arg(names.join(QStringLiteral(", ")), check.folder));
        return check;
    }

    // The unit, year and month, from the registries file when there is one.
    const FileFacts::Header& first = facts.front().second.header();
    check.unit = first.unit;
    check.unitName = first.unitName;
    check.year = first.year;
    if (check.month == 0)
        check.month = first.month.toInt();
    for (const auto& [kind, fileFacts] : facts) {
        const FileFacts::Header& header = fileFacts.header();
        const QString name = fileNameOf(kind);
        // Months are compared as numbers, so "06" matches 6. Only this violation carries a path
        // and line. The first file is compared with its own header, so it is never flagged.
        if (header.month.toInt() != check.month) {
            check.crossViolations.append(
                {name, header.monthPath, header.monthLine, header.month,
                 QStringLiteral("o mês %1 da pasta: o arquivo é de outro mês").arg(monthCode(check.month))});
        }
        if (header.unit != check.unit) {
            check.crossViolations.append(
                {name, QString(), 0, header.unit,
                 QStringLiteral("a unidade gestora %1 dos outros arquivos do mês").arg(check.unit)});
        }
        if (header.year != check.year) {
            check.crossViolations.append(
                {name, QString(), 0, header.year,
                 QStringLiteral("o exercício %1 dos outros arquivos").arg(check.year)});
        }
    }

    // What the unit registered: this month and the earlier months found beside it.
    QHash<NameKind, QSet<QString>> registered;
    // Only this month's registries file adds names at this point; earlier months are added below.
    for (const auto& [kind, fileFacts] : facts) {
        if (kind != FileKind::Registries)
            continue;
        for (auto it = fileFacts.registered().cbegin(); it != fileFacts.registered().cend(); ++it)
            registered[it.key()].unite(it.value());
    }
    // The output folder is inferred only when the request gives none and the folder's name is the
    // month being checked; otherwise an empty folder marks every earlier month as missing.
    QString outputFolder = request.outputFolder;
    if (outputFolder.isEmpty() && folderMonth == check.month)
        outputFolder = outputFolderOf(check.folder);
    QList<int> otherUnit;
    // For month 6, months 1 to 5 are looked for. Each earlier registries file is scanned in full,
    // but only its facts are kept.
    for (int month = 1; month < check.month; ++month) {
        const QString path =
            QDir(monthFolderOf(outputFolder, month)).filePath(fileNameOf(FileKind::Registries));
        if (outputFolder.isEmpty() || !QFileInfo::exists(path)) {
            check.earlierMonthsMissing.append(month);
            continue;
        }
        const FileFacts earlier = scanMonthFile(path, FileKind::Registries).facts;
        // A month of another unit or year counts as missing, so its registrations are not added.
        if (earlier.header().unit != check.unit || earlier.header().year != check.year) {
            otherUnit.append(month);
            check.earlierMonthsMissing.append(month);
            continue;
        }
        check.earlierMonthsFound.append(month);
        for (auto it = earlier.registered().cbegin(); it != earlier.registered().cend(); ++it)
            registered[it.key()].unite(it.value());
    }
    if (check.month > 1) {
        check.notes.append(
            check.earlierMonthsFound.isEmpty()
                ? QStringLiteral("Nenhum mês anterior da unidade encontrado na pasta de saída.")
                : QStringLiteral("Meses anteriores da unidade encontrados: %1.")
                      .arg(monthList(check.earlierMonthsFound)));
        if (!check.earlierMonthsMissing.isEmpty()) {
            check.notes.append(QStringLiteral("Meses anteriores não encontrados: %1%2; os cadastros enviados "
                                              "neles não puderam ser conferidos.")
                                   .arg(monthList(check.earlierMonthsMissing),
                                        otherUnit.isEmpty()
                                            ? QString()
                                            : QStringLiteral(" (%1 de outra unidade ou exercício)")
                                                  .arg(monthList(otherUnit))));
        }
    }

    // Every name the entries and commitments use must be registered. Without every earlier
    // month, a name missing here may have gone in a month not at hand: it is told, not failed.
    const bool wholeYearAtHand = check.earlierMonthsMissing.isEmpty();
    for (const NameRule& rule : NameRules) {
        int unregistered = 0;
        QStringList uncertain;
        for (const auto& [kind, fileFacts] : facts) {
            const auto uses = fileFacts.used().value(rule.kind);
            for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
                if (registered.value(rule.kind).contains(it.key()))
                    continue;
                if (!wholeYearAtHand) {
                    if (!uncertain.contains(it.key()))
                        uncertain.append(it.key());
                    continue;
                }
                // Every unregistered use is counted but only the first 200 are listed: 250 gives
                // 200 violations and one saying 50 more. A name used in two files counts once for
                // each file.
                if (++unregistered > MaxListedPerRule)
                    continue;
                check.crossViolations.append(
                    {it.value().file, it.value().path, it.value().line, it.key(),
                     QStringLiteral("%1 neste mês ou num mês anterior (%2)")
                         .arg(QString::fromUtf8(rule.registered), QString::fromUtf8(rule.what))});
            }
        }
        if (unregistered > MaxListedPerRule) {
            check.crossViolations.append(
                {QString(), QString(), 0, QString(),
                 QStringLiteral("mais %1 nomes do tipo \"%2\" sem cadastro, não listados")
                     .arg(unregistered - MaxListedPerRule)
                     .arg(QString::fromUtf8(rule.what))});
        }
        // At most ten names are shown, followed by " ..." when there were more.
        if (!uncertain.isEmpty()) {
            check.notes.append(
                QStringLiteral("%1 %2 sem cadastro nos meses presentes (podem ter sido enviados "
                               "nos meses ausentes): %3%4")
                    .arg(uncertain.size())
                    .arg(QString::fromUtf8(rule.what), uncertain.mid(0, 10).join(QStringLiteral(", ")),
                         uncertain.size() > 10 ? QStringLiteral(" ...") : QString()));
        }
    }

    // Entries that do not balance, and the entries' totals per account class.
    for (const auto& [kind, fileFacts] : facts) {
        // Only the entries file has unbalanced entries and totals, so fileTotals is set at most
        // once.
        if (kind != FileKind::Entries)
            continue;
        const QVector<Violation>& unbalanced = fileFacts.unbalanced();
        for (qsizetype i = 0; i < unbalanced.size() && i < MaxListedPerRule; ++i)
            check.crossViolations.append(unbalanced[i]);
        if (unbalanced.size() > MaxListedPerRule) {
            check.crossViolations.append({fileNameOf(FileKind::Entries), QString(), 0, QString(),
                                          QStringLiteral("mais %1 lançamentos desbalanceados, não listados")
                                              .arg(unbalanced.size() - MaxListedPerRule)});
        }
        check.fileTotals = fileFacts.totals();
    }
    return check;
}

// Classes from both sides are joined, with duplicates removed and sorted. A class missing on one
// side is read as a default-constructed ClassTotals.
void compareWithLedger(MonthCheck& check, const TotalsByClass& ledger) {
    check.ledgerTotals = ledger;
    QStringList classes = check.fileTotals.keys() + ledger.keys();
    classes.removeDuplicates();
    classes.sort();
    const QString file = fileNameOf(FileKind::Entries);
    for (const QString& accountClass : classes) {
        const ClassTotals inFile = check.fileTotals.value(accountClass);
        const ClassTotals inLedger = ledger.value(accountClass);
        // Sums must match exactly. The violation's value holds the file's side, and its expected
        // text holds the ledger's sum and the file's sum minus the ledger's, so 100 against 90
        // shows a difference of 10.
        const auto differs = [&](const char* side, const db::Decimal& fileSum, const db::Decimal& ledgerSum) {
            if (fileSum == ledgerSum)
                return;
            check.crossViolations.append(
                {file, QString(), 0,
                 QStringLiteral("classe %1, %2: %3 no arquivo")
                     .arg(accountClass, QString::fromUtf8(side), fileSum.toString(2)),
                 QStringLiteral("%1 no razão do período (diferença de %2)")
                     .arg(ledgerSum.toString(2), (fileSum - ledgerSum).toString(2))});
        };
        differs("débitos", inFile.debits, inLedger.debits);
        differs("créditos", inFile.credits, inLedger.credits);
    }
}

QString describe(const Violation& violation) {
    // A violation with no file is a remark on the month and is shown as "(mês)".
    QString text = violation.file.isEmpty() ? QStringLiteral("(mês)") : violation.file;
    // A remark on the file as a whole.
    if (violation.path.isEmpty() && violation.value.isEmpty() && violation.line == 0)
        return text + QStringLiteral(": ") + violation.expected;
    if (!violation.path.isEmpty())
        text += QStringLiteral(": ") + violation.path;
    if (violation.line > 0)
        text += QStringLiteral(" (linha %1)").arg(violation.line);
    text += QStringLiteral(": ");
    if (!violation.value.isEmpty())
        text += QStringLiteral("valor \"%1\"; ").arg(violation.value);
    text += QStringLiteral("esperado: ") + violation.expected;
    return text;
}

} // namespace tcepi::filecheck
