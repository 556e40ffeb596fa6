/*
 * Keeps the four ANEXO III sheets as tables and holds the rules for reading, editing and saving
 * them. Each sheet has two layouts with the same fields in the same order: the stored one, whose
 * amounts are doubles marked "Money", and the working one, whose amounts are exact fixed-point
 * values with two decimals; sheetFromStored and sheetToStored convert a whole table between them.
 * Typed text enters through editCell, which parses it by column type with readAmount, readDate or
 * readInteger and, on the financial plan, recomputes the row with recomputeMonth and
 * owedContribution. cellText turns working values back into grid text.
 */
#include "PensionContributions.h"

#include "reports/Masks.h"

#include <QRegularExpression>
#include <limits>

namespace tcepi::annexes {

namespace {

using dataset::Field;
using dataset::FieldType;

// The platform's currency column: a double in the packet, marked as money.
Field money(const QString& name) {
    // The subtype is the only mark isMoney looks at, and so the one workingFields and
    // sheetToStored rely on to tell amounts from other doubles.
    Field field = Field::float64(name);
    field.subtype = QStringLiteral("Money");
    return field;
}

// Both plans share one layout. The return after the switch is reached only for a value outside the
// enum.
QVector<Field> storedFields(ContributionSheet sheet) {
    switch (sheet) {
    case ContributionSheet::FinancialPlan:
    case ContributionSheet::ProvidentPlan:
        return {Field::string(QStringLiteral("MES"), 15), money(QStringLiteral("VALOR")),
                money(QStringLiteral("ALIQ_PAT")),        money(QStringLiteral("ALIQ_SERV")),
                money(QStringLiteral("DEVIDO_PAT")),      money(QStringLiteral("DEVIDO_SERV")),
                money(QStringLiteral("RECEBIDO_PAT")),    money(QStringLiteral("RECEBIDO_SERV")),
                money(QStringLiteral("RECEBER_PAT")),     money(QStringLiteral("RECEBER_SERV"))};
    case ContributionSheet::Agreements:
        return {Field::integer(QStringLiteral("ID")),       Field::string(QStringLiteral("TERMO"), 10),
                Field::date(QStringLiteral("DATATERMO")),   Field::integer(QStringLiteral("TOTAL_PARCELAS")),
                money(QStringLiteral("TOTAL_CONFESSADO")),  Field::string(QStringLiteral("TIPO_PARC"), 250),
                Field::date(QStringLiteral("VENC_PARCELA"))};
    case ContributionSheet::Payments:
        return {Field::integer(QStringLiteral("ID_BLOCOD")), Field::string(QStringLiteral("MES"), 15),
                Field::integer(QStringLiteral("PARCELA")),   money(QStringLiteral("VALOR")),
                Field::date(QStringLiteral("DATAVENC")),     money(QStringLiteral("VALOR_PAGO")),
                Field::date(QStringLiteral("DATAPAGTO")),    money(QStringLiteral("SALDO_RECEBER"))};
    }
    return {};
}

// A float64 field counts as an amount only if it was made by money(), since only those carry the
// subtype.
bool isMoney(const Field& field) {
    return field.type == FieldType::Float64 && field.subtype == QLatin1String("Money");
}

// Same names and order as storedFields, so rows move between layouts field by field; only the
// Money doubles are swapped for fixed(18, 2), which editCell reads with readAmount.
QVector<Field> workingFields(ContributionSheet sheet) {
    QVector<Field> fields = storedFields(sheet);
    for (Field& field : fields) {
        if (isMoney(field))
            field = Field::fixed(field.name, 18, 2);
    }
    return fields;
}

// The inputs of a "Quadro A" month, whose change recomputes the row.
bool isMonthInput(const QString& field) {
    // DEVIDO_* and RECEBER_* are left out on purpose: editing a computed cell triggers no
    // recompute, and the next change of any input here overwrites it.
    static const QStringList inputs{QStringLiteral("VALOR"), QStringLiteral("ALIQ_PAT"),
                                    QStringLiteral("ALIQ_SERV"), QStringLiteral("RECEBIDO_PAT"),
                                    QStringLiteral("RECEBIDO_SERV")};
    return inputs.contains(field, Qt::CaseInsensitive);
}

// Reads a cell as an optional exact amount, the form owedContribution takes.
Amount amountAt(const dataset::Table& table, int row, const QString& field) {
    return reports::toDecimal(table.value(row, field));
}

} // namespace

QString sheetDocument(ContributionSheet sheet) {
    switch (sheet) {
    case ContributionSheet::FinancialPlan:
        return FinancialPlanDocument;
    case ContributionSheet::ProvidentPlan:
        return ProvidentPlanDocument;
    case ContributionSheet::Agreements:
        return AgreementsDocument;
    case ContributionSheet::Payments:
        return AgreementPaymentsDocument;
    }
    // Reached only for a value outside the enum; an empty name then comes back.
    return {};
}

QStringList contributionMonths() {
    return {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
            QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
            QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
            QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
}

QVector<SheetColumn> sheetColumns(ContributionSheet sheet) {
    switch (sheet) {
    case ContributionSheet::FinancialPlan:
    case ContributionSheet::ProvidentPlan:
        // MES is read-only because the rows are the twelve months emptyMonths creates; the other
        // nine columns are editable, including the computed ones.
        return {{QStringLiteral("MES"), QStringLiteral("Competência"), true},
                {QStringLiteral("VALOR"), QStringLiteral("Salário")},
                {QStringLiteral("ALIQ_PAT"), QStringLiteral("Alíquota Patronal")},
                {QStringLiteral("ALIQ_SERV"), QStringLiteral("Alíquota Servidor")},
                {QStringLiteral("DEVIDO_PAT"), QStringLiteral("Devido Patronal")},
                {QStringLiteral("DEVIDO_SERV"), QStringLiteral("Devido Servidor")},
                {QStringLiteral("RECEBIDO_PAT"), QStringLiteral("Recebido Patronal")},
                {QStringLiteral("RECEBIDO_SERV"), QStringLiteral("Recebido Servidor")},
                {QStringLiteral("RECEBER_PAT"), QStringLiteral("Receber Patronal")},
                {QStringLiteral("RECEBER_SERV"), QStringLiteral("Receber Servidor")}};
    case ContributionSheet::Agreements:
        // The code is given once, in its box, where it is checked: changed in the grid it would
        // leave the agreement's payments behind.
        return {{QStringLiteral("ID"), QStringLiteral("Código"), true},
                {QStringLiteral("TERMO"), QStringLiteral("Termo")},
                {QStringLiteral("DATATERMO"), QStringLiteral("Data Termo")},
                {QStringLiteral("TOTAL_PARCELAS"), QStringLiteral("Total de Parcelas")},
                {QStringLiteral("TOTAL_CONFESSADO"), QStringLiteral("Total Parcelado")},
                {QStringLiteral("TIPO_PARC"), QStringLiteral("Tipo de Contribuição Parcelada")}};
    case ContributionSheet::Payments:
        // ID_BLOCOD and MES are read-only, so both stay as the row was created.
        return {{QStringLiteral("ID_BLOCOD"), QStringLiteral("ID_BLOCOD"), true},
                {QStringLiteral("MES"), QStringLiteral("Competência"), true},
                {QStringLiteral("PARCELA"), QStringLiteral("Nº da Parcela")},
                {QStringLiteral("VALOR"), QStringLiteral("Valor da Parcela")},
                {QStringLiteral("DATAVENC"), QStringLiteral("Data do Vencimento")},
                {QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago")},
                {QStringLiteral("DATAPAGTO"), QStringLiteral("Data do Pagamento")},
                {QStringLiteral("SALDO_RECEBER"), QStringLiteral("Saldo a Receber")}};
    }
    return {};
}

dataset::Table storedLayout(ContributionSheet sheet) {
    return dataset::Table(storedFields(sheet));
}

dataset::Table emptySheet(ContributionSheet sheet) {
    return dataset::Table(workingFields(sheet));
}

dataset::Table emptyMonths(ContributionSheet sheet) {
    dataset::Table table = emptySheet(sheet);
    // Twelve rows in calendar order, each given only its MES; the other columns get no value here.
    for (const QString& month : contributionMonths())
        table.appendOriginalRow({month});
    return table;
}

dataset::Table sheetFromStored(const dataset::Table& stored, ContributionSheet sheet) {
    dataset::Table table = emptySheet(sheet);
    // Row count and order are kept. Fields are taken by name, so a stored document whose columns
    // come in another order still loads, and a column it lacks comes through as NULL.
    for (int row = 0; row < stored.rowCount(); ++row) {
        QVector<QVariant> values;
        for (const Field& field : table.fields()) {
            if (!stored.hasField(field.name)) {
                values << QVariant();
                continue;
            }
            const QVariant value = stored.value(row, field.name);
            // Amounts are read into an exact decimal and kept to two decimals; a value toDecimal
            // cannot read becomes NULL, not zero.
            if (field.isExact()) {
                const Amount exact = reports::toDecimal(value);
                values << (exact ? QVariant::fromValue(exact->rounded(2)) : QVariant());
            } else {
                values << value;
            }
        }
        table.appendOriginalRow(values);
    }
    return table;
}

dataset::Table sheetToStored(const dataset::Table& sheet, ContributionSheet which) {
    dataset::Table stored = storedLayout(which);
    // Walks the stored layout and looks each field up by name in the working sheet, so the saved
    // columns are always those of storedFields, whatever the working table holds.
    for (int row = 0; row < sheet.rowCount(); ++row) {
        QVector<QVariant> values;
        for (const Field& field : stored.fields()) {
            const QVariant value = sheet.value(row, field.name);
            if (isMoney(field)) {
                // Example: 1234.5 in the sheet becomes 1234.50, written as the double 1234.5; an
                // empty cell stays NULL rather than becoming 0.
                const Amount exact = reports::toDecimal(value);
                // The packet writes the double's shortest text, which for a value in cents is
                // the cents themselves.
                values << (exact ? QVariant(exact->rounded(2).toDouble()) : QVariant());
            } else {
                values << value;
            }
        }
        stored.appendOriginalRow(values);
    }
    return stored;
}

OwedContribution owedContribution(const Amount& base, const Amount& rate, const Amount& received) {
    // Stands in for an empty base, rate or received amount.
    const db::Decimal zero(0, 2);
    // Example: rate 11.00 and base 3500.00 give 38500.0000, and divided by 100 to two places owed
    // is 385.00; with base 1234.56 the product 13580.1600 gives 135.80.
    const db::Decimal product = rate.value_or(zero) * base.value_or(zero);
    OwedContribution result;
    result.owed = product.dividedBy(db::Decimal::fromInteger(100), 2);
    // Received 300.00 against an owed 385.00 leaves 85.00 to pay in. The result goes negative when
    // more was received than owed, and with an empty base or rate owed is 0.00 and toPayIn is
    // minus what was received.
    result.toPayIn = (result.owed - received.value_or(zero)).rounded(2);
    return result;
}

void recomputeMonth(dataset::Table& financialPlan, int row) {
    const Amount base = amountAt(financialPlan, row, QStringLiteral("VALOR"));
    // Both sides share the month's base; each has its own rate and its own amount received, and
    // the two results are written to the same row.
    for (const QString& side : {QStringLiteral("PAT"), QStringLiteral("SERV")}) {
        const OwedContribution figures =
            owedContribution(base, amountAt(financialPlan, row, QStringLiteral("ALIQ_") + side),
                             amountAt(financialPlan, row, QStringLiteral("RECEBIDO_") + side));
        financialPlan.setValue(row, QStringLiteral("DEVIDO_") + side, QVariant::fromValue(figures.owed));
        financialPlan.setValue(row, QStringLiteral("RECEBER_") + side, QVariant::fromValue(figures.toPayIn));
    }
}

BoxReading readAmount(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Optional minus, then digits and points, then optionally a comma with digits; a decimal point
    // with no comma ("3.5") is read as grouping and gives 35.
    static const QRegularExpression pattern(QStringLiteral("^(-?)([0-9.]*)(?:,([0-9]*))?$"));
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        return {false, {}};
    // Points are dropped wherever they stand: "10.000" gives 10000.
    const QString whole = match.captured(2).remove(QLatin1Char('.'));
    const QString fraction = match.captured(3);
    // A lone "-" or "," has no digits on either side and is refused rather than read as zero.
    if (whole.isEmpty() && fraction.isEmpty())
        return {false, {}};
    const std::optional<db::Decimal> number =
        db::Decimal::parse(match.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole) +
                           (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction));
    if (!number)
        return {false, {}};
    // Kept to two decimals, the scale of the sheet's amount columns.
    return {true, QVariant::fromValue(number->rounded(2))};
}

BoxReading readDate(const QString& text) {
    const QString trimmed = text.trimmed();
    // The two empty forms of the date mask are no value, accepted like an empty box.
    if (trimmed.isEmpty() || trimmed == QLatin1String("/  /") || trimmed == QLatin1String("//"))
        return {};
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        return {false, {}};
    // QDate takes year, month, day; a day the calendar lacks, such as 31/02, makes it invalid and
    // the text is refused.
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return {false, {}};
    return {true, date};
}

BoxReading readInteger(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The pattern refuses what toLongLong alone might accept, such as a leading plus sign; the
    // range test refuses numbers beyond 32 bits, such as "3000000000".
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    bool ok = false;
    const qlonglong number = trimmed.toLongLong(&ok);
    if (!digits.match(trimmed).hasMatch() || !ok || number > std::numeric_limits<qint32>::max() ||
        number < std::numeric_limits<qint32>::min())
        return {false, {}};
    return {true, number};
}

bool editCell(dataset::Table& table, ContributionSheet sheet, int row, const QString& field,
              const QString& text) {
    const Field& column = table.field(field);
    BoxReading reading;
    switch (column.type) {
    case FieldType::Fixed:
        reading = readAmount(text);
        break;
    case FieldType::Date:
        reading = readDate(text);
        break;
    case FieldType::Int32:
        reading = readInteger(text);
        break;
    default:
        // Text columns take the text as typed; an empty text is stored as NULL.
        reading = {true, text.isEmpty() ? QVariant() : QVariant(text)};
        break;
    }
    // A refused text leaves the cell and the rest of the row unchanged.
    if (!reading.accepted)
        return false;
    table.setValue(row, field, reading.value);
    // Only "Quadro A" has computed columns; in "Quadro B" every value is typed.
    if (sheet == ContributionSheet::FinancialPlan && isMonthInput(field))
        recomputeMonth(table, row);
    return true;
}

QString cellText(const dataset::Table& table, int row, const QString& field) {
    const QVariant value = table.value(row, field);
    // A NULL cell shows as blank, not as 0,00 or a null date.
    if (!value.isValid())
        return {};
    // Amounts are formatted with the money mask, independent of the machine's locale.
    if (table.field(field).isExact())
        return reports::formatValue(value, reports::MoneyMask);
    if (table.field(field).type == FieldType::Date)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Integers and texts go through the table's own text form.
    return table.text(row, field);
}

} // namespace tcepi::annexes
