/*
 * Builds the "RESUMO DA REMESSA" report of a checked month from a single table of lines, lays it
 * out and writes it as a PDF. Each row carries a block number, the block's title, four column
 * texts and a full-width line. The report groups rows by BLOCO, so each block's title heads its
 * rows: block 1 holds the files, 2 the records per element, 3 the totals per account class and 4
 * the result. senderOfFiles derives the sender and time from the checked files, and
 * writeRemittanceReceipt names the file and exports the report.
 */
#include "RemittanceReceipt.h"

#include "MonthFilesCheck.h"
#include "court/ReferencePeriod.h"
#include "dataset/Table.h"
#include "reports/Masks.h"
#include "reports/PdfExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace tcepi::filecheck {

namespace {

using reports::Band;
using reports::Element;

// Violations printed on the receipt; the error list and check-files have them all.
constexpr int PrintedViolations = 100;

// Closing and consolidation months have names of their own. Other months take the text after the
// first five characters of the export window's item, so "06 - Junho" gives "Junho"; a month with
// no item gives its bare number.
QString monthName(int month) {
    if (month == court::ClosingMonth)
        return QStringLiteral("Encerramento");
    if (month == court::ConsolidationMonth)
        return QStringLiteral("Consolidação");
    // "06 - Junho": the month's name as the export window lists it.
    const QString item = court::itemOfMonth(month);
    return item.isEmpty() ? QString::number(month) : item.mid(5);
}

QString amount(const db::Decimal& value) {
    return reports::formatDecimal(value, reports::MoneyMask);
}

} // namespace

QString remittanceReceiptFileName(const MonthCheck& check) {
    // Every non-alphanumeric character is stripped from the unit, so "01.234-5" gives "012345". An
    // empty result falls back to "UG".
    QString unit = check.unit;
    unit.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
    return QStringLiteral("RESUMO_DA_REMESSA_%1_%2_%3.pdf")
        .arg(unit.isEmpty() ? QStringLiteral("UG") : unit)
        .arg(monthCode(check.month), check.year);
}

reports::Report remittanceReceipt(const MonthCheck& check, const RemittanceSender& sender) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    reports::Report report;
    report.name = QStringLiteral("remittanceReceipt");
    report.title = RemittanceReceiptTitle;
    report.page.paper = reports::Paper::A4;
    report.page.orientation = reports::Orientation::Portrait;
    report.page.marginsMm = QMarginsF(12, 10, 12, 12);
    // The content width in mm; every horizontal position below is measured from it.
    const double width = report.page.contentWidthMm();

    // One table of lines, grouped in blocks, each line with up to four texts.
    // One table of lines, grouped in blocks, each line with four texts in columns or one across.
    dataset::Table lines(
        {dataset::Field::integer(QStringLiteral("BLOCO")), dataset::Field::memo(QStringLiteral("TITULO")),
         dataset::Field::memo(QStringLiteral("C1")), dataset::Field::memo(QStringLiteral("C2")),
         dataset::Field::memo(QStringLiteral("C3")), dataset::Field::memo(QStringLiteral("C4")),
         dataset::Field::memo(QStringLiteral("LINHA"))});
    // add fills C1..C4 with up to four texts, dropping any extra texts and leaving missing ones
    // empty, and it leaves LINHA empty. addLine does the opposite, so a row prints either its
    // columns or one full-width line, never both over each other.
    const auto add = [&](int block, const QString& title, const QStringList& texts) {
        QVector<QVariant> row = {block, title};
        for (int i = 0; i < 4; ++i)
            row.append(i < texts.size() ? texts[i] : QString());
        row.append(QString());
        lines.appendRow(row);
    };
    const auto addLine = [&](int block, const QString& title, const QString& text) {
        lines.appendRow({block, title, QString(), QString(), QString(), QString(), text});
    };

    const QString files = QStringLiteral("ARQUIVOS ENVIADOS (ARQUIVO, TAMANHO, CONFERÊNCIA, SHA-256)");
    // Each file gives two rows in block 1: its name, its size in Brazilian number format and its
    // result, then its hash on a line of its own.
    for (const FileReport& file : check.files) {
        add(1, files,
            {file.name, brazil.toString(file.size) + QStringLiteral(" bytes"),
             file.passed() ? QStringLiteral("de acordo com o leiaute")
                           : QStringLiteral("%1 violação(ões)").arg(file.violations.size())});
        addLine(1, files, QStringLiteral("SHA-256: ") + QString::fromLatin1(file.sha256));
    }
    const QString records = QStringLiteral("REGISTROS POR ELEMENTO");
    for (const FileReport& file : check.files) {
        for (const auto& [element, count] : file.records)
            add(2, records, {file.name, element, brazil.toString(count)});
    }
    const QString totals = check.ledgerTotals
                               ? QStringLiteral("LANÇAMENTOS POR CLASSE DE CONTA (ARQUIVO; RAZÃO DO PERÍODO)")
                               : QStringLiteral("LANÇAMENTOS POR CLASSE DE CONTA (ARQUIVO)");
    // Classes from the file and the ledger are merged, de-duplicated and sorted, so a class found
    // on only one side still gets a row. On the missing side, value() yields a default
    // ClassTotals.
    QStringList classes = check.fileTotals.keys();
    if (check.ledgerTotals)
        classes += check.ledgerTotals->keys();
    classes.removeDuplicates();
    classes.sort();
    for (const QString& accountClass : classes) {
        const ClassTotals inFile = check.fileTotals.value(accountClass);
        QString ledger;
        if (check.ledgerTotals) {
            const ClassTotals inLedger = check.ledgerTotals->value(accountClass);
            // The fourth column says "iguais" only when both debits and credits match exactly;
            // otherwise it shows the ledger's pair. It stays empty when the ledger was not read.
            ledger = inLedger.debits == inFile.debits && inLedger.credits == inFile.credits
                         ? QStringLiteral("iguais aos do razão")
                         : QStringLiteral("razão: D %1 / C %2")
                               .arg(amount(inLedger.debits), amount(inLedger.credits));
        }
        add(3, totals,
            {QStringLiteral("Classe %1").arg(accountClass),
             QStringLiteral("Débitos %1").arg(amount(inFile.debits)),
             QStringLiteral("Créditos %1").arg(amount(inFile.credits)), ledger});
    }
    const QString result = QStringLiteral("CONFERÊNCIA");
    addLine(4, result,
            check.passed() ? QStringLiteral("APROVADO: nenhuma violação encontrada")
                           : QStringLiteral("REPROVADO: %1 violação(ões)").arg(check.violationCount()));
    if (!check.ledgerTotals)
        addLine(4, result,
                QStringLiteral(
                    "Totais por classe de conta não comparados com o razão (base de dados não lida)."));
    for (const QString& note : check.notes)
        addLine(4, result, note);
    const QVector<Violation> violations = check.allViolations();
    // At most PrintedViolations violations are listed. With 130 violations, for example, the first
    // 100 are printed and a closing line tells of the other 30.
    for (qsizetype i = 0; i < violations.size() && i < PrintedViolations; ++i)
        addLine(4, result, describe(violations[i]));
    if (violations.size() > PrintedViolations) {
        addLine(4, result,
                QStringLiteral(
                    "... e mais %1 violação(ões): veja a lista de erros ou \"tcepi-sagres check-files\".")
                    .arg(violations.size() - PrintedViolations));
    }

    reports::Section& section = report.addSection(QStringLiteral("Remessa"), lines);
    // The page header is 27 mm tall. It holds three centred lines at 0, 8 and 13 mm, the page
    // number in the last 40 mm at 19 mm, and a rule at 24 mm.
    Band header(27);
    header.add(Element::label(QRectF(0, 0, width, 7), RemittanceReceiptTitle).bold().size(14).center());
    header.add(Element::label(QRectF(0, 8, width, 5),
                              check.unitName.isEmpty()
                                  ? QStringLiteral("Unidade gestora %1").arg(check.unit)
                                  : QStringLiteral("Unidade gestora %1 - %2").arg(check.unit, check.unitName))
                   .size(9)
                   .center());
    header.add(
        Element::label(QRectF(0, 13, width, 5),
                       QStringLiteral("Referência: %1 de %2 (mês %3)   Enviado por: %4   Em: %5")
                           .arg(monthName(check.month), check.year, monthCode(check.month), sender.user,
                                brazil.toString(sender.when, QStringLiteral("dd/MM/yyyy HH:mm:ss"))))
            .size(9)
            .center());
    header.add(Element::pageNumber(QRectF(width - 40, 19, 40, 4)).size(7).right());
    header.add(Element::line(QPointF(0, 24), QPointF(width, 24), 0.3));
    section.pageHeader = header;

    // One group per BLOCO value. Its header prints the row's TITULO and is set to repeat.
    reports::Group& block = section.addGroup(QStringLiteral("Bloco"), QStringLiteral("BLOCO"));
    Band blockHeader(8);
    blockHeader.add(Element::field(QRectF(0, 2, width, 5), QStringLiteral("TITULO")).bold().size(9));
    block.header = blockHeader;
    block.repeatHeader = true;

    Band detail(5);
    // The columns are 46, 56 and 46 mm wide, with C4 taking the rest of the width. The first three
    // fields are each 2 mm narrower than their column to leave a gap. With a 186 mm content width
    // (210 minus 12 and 12), C4 gets 38 mm.
    const double first = 46;
    const double second = 56;
    const double third = 46;
    detail.add(Element::field(QRectF(0, 0.5, first - 2, 4), QStringLiteral("C1")).size(8).wrap());
    detail.add(Element::field(QRectF(first, 0.5, second - 2, 4), QStringLiteral("C2")).size(8).wrap());
    detail.add(
        Element::field(QRectF(first + second, 0.5, third - 2, 4), QStringLiteral("C3")).size(8).wrap());
    detail.add(Element::field(QRectF(first + second + third, 0.5, width - first - second - third, 4),
                              QStringLiteral("C4"))
                   .size(7)
                   .wrap());
    // LINHA spans the whole width over the same place as the columns; it relies on add and addLine
    // leaving one of the two empty.
    detail.add(Element::field(QRectF(0, 0.5, width, 4), QStringLiteral("LINHA")).size(8).wrap());
    section.detail = detail;
    return report;
}

QString writeRemittanceReceipt(const MonthCheck& check, const RemittanceSender& sender,
                               const QString& folder) {
    // The file name depends only on the unit, month and year, so receipts for the same ones share
    // a path.
    const QString path = QDir(folder).filePath(remittanceReceiptFileName(check));
    reports::exportReport(remittanceReceipt(check, sender), QStringLiteral("PDF"), path);
    return path;
}

// when is the latest last-modified time over all the files. user is taken from the first file
// whose opening bytes match the heading comment; once it is found, later files are not opened.
RemittanceSender senderOfFiles(const MonthCheck& check) {
    RemittanceSender sender;
    static const QRegularExpression sentBy(QStringLiteral("<!--ENVIADO POR: (.*?)-->"));
    for (const FileReport& file : check.files) {
        const QFileInfo info(file.path);
        // The first file sets the time unconditionally, since when starts invalid.
        if (!sender.when.isValid() || info.lastModified() > sender.when)
            sender.when = info.lastModified();
        QFile text(file.path);
        if (sender.user.isEmpty() && text.open(QIODevice::ReadOnly)) {
            // Only the first 2048 bytes are read as UTF-8, so the heading comment must lie near
            // the start of a file to be found.
            const QRegularExpressionMatch match = sentBy.match(QString::fromUtf8(text.read(2048)));
            if (match.hasMatch())
                sender.user = match.captured(1).trimmed();
        }
    }
    return sender;
}

} // namespace tcepi::filecheck
