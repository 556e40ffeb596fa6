/*
 * Builds ANEXO I, the bank reconciliation. It reads the suite's CONCILIACAO procedure at the end
 * of the period, filtered by link, account and entity, and pairs each line with the balance the
 * same line had on the day before the period. balancesOn and the main read must build lineKey from
 * the same fields in the same order, or no opening balance would ever match.
 * bankReconciliationRows feeds bankReconciliationReport, which groups on CONTA and then GRUPO.
 * printBankReconciliation runs beginAnnex, the read, the report and finishAnnex in that order, and
 * reads nothing when beginAnnex gives no page.
 */
#include "BankReconciliationAnnex.h"

#include "court/CatalogueKey.h"
#include "db/Connection.h"
#include "db/ResultSet.h"
#include "export/files/CourtCatalogues.h"
#include "reports/Masks.h"
#include "shell/SuiteSession.h"

#include <QHash>

namespace tcepi::annexes {

namespace {

// The month's reconciliation; the suite's procedure takes the date as a parameter, never as text.
const QString Reconciliation = QStringLiteral(
    "SELECT BC.BANCO, BC.NOME, CC.CONTA, CC.GRUPO, CC.DATA, CC.CHEQUE, CC.DEBIT, CC.CREDIT, CC.NOME, "
    "CC.SALDO FROM CONCILIACAO(?) CC INNER JOIN DESCON DC ON DC.CONTA = CC.CONTA INNER JOIN BANCOS BC ON "
    "DC.BANCO = BC.BANCO WHERE 1 = 1");

// Rounds whatever reports::toDecimal makes of the value to two places. A value it cannot read
// stays empty instead of becoming zero, so a null column stays apart from 0.00.
std::optional<db::Decimal> cents(const QVariant& value) {
    std::optional<db::Decimal> exact = reports::toDecimal(value);
    if (exact)
        exact = exact->rounded(2);
    return exact;
}

// An empty amount becomes a null QVariant, so the table holds no value for it rather than 0.
QVariant amount(const std::optional<db::Decimal>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// What makes a line the same line on another day: its account, document, date, name and group
// (a line without a document or a name matches one with an empty one; an undated line, an
// undated one).
QString lineKey(const QString& account, const QString& document, const QVariant& date, const QString& name,
                int group) {
    // A null date becomes "-", so two undated lines match each other but never a dated one. The
    // 0x1f separator keeps neighbouring fields from running together: account "12" with document
    // "3" is a different key from "1" with "23", as long as no field holds that character.
    const QString day = date.isNull() ? QStringLiteral("-") : date.toDate().toString(Qt::ISODate);
    return QStringList{court::catalogueKey(account), court::catalogueKey(document), day,
                       court::catalogueKey(name), QString::number(group)}
        .join(QChar(0x1f));
}

// The balance of every line of the reconciliation on a day, the first of each kind of line.
QHash<QString, QVariant> balancesOn(db::Connection& connection, const QDate& day) {
    // Only the first line for each key is kept. A later line with the same key on the same day is
    // ignored, so identical lines all take the first one's balance.
    QHash<QString, QVariant> balances;
    db::ResultSet lines = connection.query(
        QStringLiteral("SELECT W.CONTA, W.CHEQUE, W.DATA, W.NOME, W.GRUPO, W.SALDO FROM CONCILIACAO(?) W"),
        {day});
    while (lines.next()) {
        // The columns go in as account, document, date, name and group. bankReconciliationRows
        // passes its own columns 2, 5, 4, 8 and 3 in that same order.
        const QString key =
            lineKey(lines.text(0), lines.text(1), lines.value(2), lines.text(3), lines.value(4).toInt());
        if (!balances.contains(key))
            balances.insert(key, amount(cents(lines.value(5))));
    }
    return balances;
}

// The thirteen fields must stay in the order of the values bankReconciliationRows appends for each
// line.
dataset::Table emptyRows() {
    using dataset::Field;
    return dataset::Table(
        {Field::string(QStringLiteral("BANCO"), 3), Field::string(QStringLiteral("NOMEBANCO"), 60),
         Field::string(QStringLiteral("CONTA"), 12), Field::integer(QStringLiteral("GRUPO")),
         Field::string(QStringLiteral("GRUPONOME"), 60), Field::date(QStringLiteral("DATA")),
         Field::string(QStringLiteral("CHEQUE"), 20), Field::fixed(QStringLiteral("DEBIT"), 15, 2),
         Field::fixed(QStringLiteral("CREDIT"), 15, 2), Field::string(QStringLiteral("NOME"), 100),
         Field::fixed(QStringLiteral("SALDO"), 18, 2), Field::fixed(QStringLiteral("SALDOINICIAL"), 18, 2),
         Field::fixed(QStringLiteral("VALOR"), 18, 2)});
}

} // namespace

// The entity code goes in as the box holds it, so "01" gives " Conciliação Bancária - (Empresa:
// 01)".
QString bankReconciliationTitle(const AnnexSelection& selection) {
    return selection.consolidated()
               ? QStringLiteral(" Conciliação Bancária - (Consolidado)")
               : QStringLiteral(" Conciliação Bancária - (Empresa: ") + selection.entityCode + u')';
}

bool accountExists(db::Connection& connection, const QString& account) {
    // An account longer than the column is none of its accounts: the engine would refuse the
    // value rather than find nothing.
    if (account.size() > 12)
        return false;
    db::ResultSet rows =
        connection.query(QStringLiteral("select saldo from descon where conta=?"), {account});
    // Any row at all counts as found; the result set is closed before the answer is returned.
    const bool found = rows.next();
    rows.close();
    return found;
}

// Only groups 1, 2, 3, 4 and 6 have names. Group 5, which bankReconciliationRows counts as
// credits, heads as "5".
QString reconciliationGroupName(int group) {
    switch (group) {
    case 1:
        return QStringLiteral("Banco");
    case 2:
        return QStringLiteral("Depósitos Contabilizados e não Creditados em Banco");
    case 3:
        return QStringLiteral("Cheques Emitidos e ainda não debitados pelo Banco");
    case 4:
        return QStringLiteral("Importancias Debitadas pelo Banco e não correspondidas");
    case 6:
        return QStringLiteral("Contabilidade");
    default:
        return QString::number(group);
    }
}

dataset::Table bankReconciliationRows(db::Connection& connection, const AnnexSelection& selection,
                                      const BankReconciliationOptions& options) {
    // The day before the period: the last of the previous month, or 1 January, whose balances
    // open the year (January's period starts on the 2nd).
    const QHash<QString, QVariant> before = balancesOn(connection, selection.periodStart().addDays(-1));

    // The procedure's single parameter is the last day of the period. The "WHERE 1 = 1" in the
    // base query lets every condition that follows begin with AND.
    SqlCondition query{Reconciliation, {selection.periodEnd()}};
    query += linkCondition(selection, QStringLiteral("DC.VINGRUPO"), QStringLiteral("DC.VINCODIGO"));
    // A blank or all-space account means every account; the trimmed text is what gets bound.
    if (!options.account.trimmed().isEmpty())
        query += SqlCondition{QStringLiteral(" AND DC.CONTA = ?"), {options.account.trimmed()}};
    query += entityCondition(selection, QStringLiteral("DC.EMPRESA"));
    // The report groups on CONTA and then GRUPO, and it takes the rows in this order.
    query.text += QStringLiteral(" ORDER BY CC.CONTA, CC.GRUPO");

    dataset::Table rows = emptyRows();
    db::ResultSet lines = connection.query(query.text, query.parameters);
    while (lines.next()) {
        const QString account = lines.text(2);
        const int group = lines.value(3).toInt();
        const std::optional<db::Decimal> debit = cents(lines.value(6));
        const std::optional<db::Decimal> credit = cents(lines.value(7));
        const std::optional<db::Decimal> balance = cents(lines.value(9));
        // A line with no match on the day before has an opening of 0. A match whose balance was
        // null is stored as a null QVariant, and the row replaces that with 0 as well.
        const QVariant opening =
            before.value(lineKey(account, lines.text(5), lines.value(4), lines.text(8), group),
                         QVariant::fromValue(db::Decimal()));
        // The amount each group shows: deposits and the bank's credits are credits, cheques and
        // the bank's debits are debits, the two balance lines their balance.
        std::optional<db::Decimal> shown = balance;
        // For example, a group 3 cheque with a debit of 150.00 shows 150.00, and a group 2 deposit
        // shows its credit. Groups 1, 6 and any other group show the line's balance.
        if (group == 2 || group == 5)
            shown = credit;
        else if (group == 3 || group == 4)
            shown = debit;
        // The values follow emptyRows' fields one for one: bank, bank name, account, group, group
        // name, date, document, debit, credit, name, balance, opening and shown amount.
        rows.appendOriginalRow(
            {lines.value(0), lines.value(1), account, group, reconciliationGroupName(group), lines.value(4),
             lines.value(5), amount(debit), amount(credit), lines.value(8), amount(balance),
             opening.isNull() ? QVariant::fromValue(db::Decimal()) : opening, amount(shown)});
    }
    return rows;
}

reports::Report bankReconciliationReport(const dataset::Table& rows, const AnnexPage& page) {
    using reports::Element;
    reports::Report report;
    report.name = QStringLiteral("bankReconciliationReport");
    report.title = QStringLiteral("ANEXO I - CONCILIAÇÃO BANCÁRIA");
    report.page.paper = reports::Paper::Letter;
    report.page.orientation = reports::Orientation::Portrait;
    reports::Section& section = startAnnexReport(report, page, QStringLiteral("ANEXO I"),
                                                 QStringLiteral("CONCILIAÇÃO BANCÁRIA"), rows);
    const double width = report.page.contentWidthMm();
    // The value column is 33.5 mm wide and ends 0.5 mm inside the right margin. Each label that
    // names a value sits in the 40 mm just to its left.
    const double valueX = width - 34;

    reports::Group account;
    account.name = QStringLiteral("conta");
    account.keyField = QStringLiteral("CONTA");
    reports::Band accountHeader(11);
    accountHeader.add(Element::line(QPointF(0, 2), QPointF(width, 2), 0.3));
    accountHeader.add(Element::computed(QRectF(0.5, 4, valueX - 40, 5),
                                        [](const reports::RowView& row) {
                                            return QVariant(QStringLiteral("Nº DA CONTA / BANCO: ") +
                                                            row.text(QStringLiteral("CONTA")) +
                                                            QStringLiteral(" / ") +
                                                            row.text(QStringLiteral("NOMEBANCO")));
                                        })
                          .bold()
                          .size(8.5));
    accountHeader.add(Element::label(QRectF(valueX - 40, 4, 40, 5), QStringLiteral("SALDO INICIAL: "))
                          .bold()
                          .right()
                          .size(8.5));
    accountHeader.add(
        Element::field(QRectF(valueX, 4, 33.5, 5), QStringLiteral("SALDOINICIAL"), reports::MoneyMask)
            .right()
            .bold()
            .size(8.5));
    account.header = accountHeader;
    reports::Band accountFooter(9);
    accountFooter.add(Element::line(QPointF(valueX - 40, 1), QPointF(width, 1), 0.2));
    accountFooter.add(Element::label(QRectF(valueX - 40, 2.5, 40, 5), QStringLiteral("SALDO FINAL: "))
                          .bold()
                          .right()
                          .size(8.5));
    accountFooter.add(
        Element::field(QRectF(valueX, 2.5, 33.5, 5), QStringLiteral("SALDO"), reports::MoneyMask)
            .right()
            .bold()
            .size(8.5));
    account.footer = accountFooter;

    reports::Group kind;
    kind.name = QStringLiteral("grupo");
    kind.keyField = QStringLiteral("GRUPO");
    reports::Band kindHeader(7);
    kindHeader.add(Element::box(QRectF(0, 1, width, 5.5), 0.2, QColor(225, 225, 225)));
    kindHeader.add(Element::label(QRectF(1, 2, 22, 4), QStringLiteral("DATA")).bold().size(7.5));
    kindHeader.add(Element::label(QRectF(24, 2, 28, 4), QStringLiteral("DOCUMENTO")).bold().size(7.5));
    kindHeader.add(
        Element::field(QRectF(53, 2, valueX - 54, 4), QStringLiteral("GRUPONOME")).bold().size(7.5));
    kindHeader.add(
        Element::label(QRectF(valueX, 2, 33.5, 4), QStringLiteral("Valor")).bold().right().size(7.5));
    kind.header = kindHeader;
    // The account group comes first, so the heading of each reconciliation group repeats inside
    // every account.
    section.groups = {account, kind};

    reports::Band detail(4.4);
    detail.add(Element::field(QRectF(1, 0.4, 22, 3.8), QStringLiteral("DATA")).size(7.5));
    detail.add(Element::field(QRectF(24, 0.4, 28, 3.8), QStringLiteral("CHEQUE")).size(7.5));
    detail.add(Element::field(QRectF(53, 0.4, valueX - 54, 3.8), QStringLiteral("NOME")).size(7.5));
    detail.add(Element::field(QRectF(valueX, 0.4, 33.5, 3.8), QStringLiteral("VALOR"), reports::MoneyMask)
                   .right()
                   .size(7.5));
    section.detail = detail;

    finishAnnexReport(section, page, width);
    return report;
}

AnnexResult printBankReconciliation(AnnexContext& context, const CatalogueRow& row,
                                    const BankReconciliationOptions& options) {
    std::optional<AnnexPage> page = beginAnnex(context, row);
    // With no page, nothing is read and nothing is offered for publishing; the caller is sent to
    // define the signatures.
    if (!page)
        return {AnnexOutcome::DefineSignatures, {}, shell::PublishOutcome::Declined};
    // The wait indicator goes up before the read, which may take a while for a consolidated month.
    context.preparing(true);
    const dataset::Table rows =
        bankReconciliationRows(context.session.yearDatabase(), context.selection, options);
    reports::Report report = bankReconciliationReport(rows, *page);
    return finishAnnex(context, row, report);
}

} // namespace tcepi::annexes
