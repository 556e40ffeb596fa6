#pragma once

#include "db/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>

namespace tcepi::exportrun {

// The columns of a ledger line that the current-account sections read, under the names the
// court-ready entry table and the sections' select lists give them.
enum class LineColumn : int {
    NatureType, // TIPONATULANCAMENTO: "1" debit, "2" credit
    Amount,     // VALOR: the debit, or the credit when there is no debit
    Entity,     // UG
    Account,    // BALCO
    Resource,   // FONGRUPO
    ApplicationCode,
    SurplusAttribute, // ISF
    EntryKind,        // IE
    Bank,
    Agency,
    AgencyDigit,
    CourtBankAccount, // CONTA_XML
    CourtBankAccountDigit,
    BankAccount, // CONTA: the suite's code of the bank account
    BankAccountType,
    MovementKind,    // TIPO_MOV
    ConsignmentKind, // TIPOMOVIMENTO
    CreditorDocument,
    RevenueCode,
    EconomicCategory, // CDCATEC
    BudgetUnit,       // CODLO
    Function,
    SubFunction,
    Programme,
    Action,
    ActNumber, // NUMEROATO
    AlterationKind,
    Commitment, // NDOC
    CommitmentYear,
    RemainderKind, // NDOC_TIPO
    EventDate,     // DATA_XML
    InscriptionDate,
    EntryDate,
    ActDate,
    Settlement, // NUMLIQ
    PaymentOrder,
    ReceivingUnit,
    GrantingUnit,
    Count
};

// The column's name in the queries ("TIPONATULANCAMENTO", "BALCO" ...).
QString lineColumnName(LineColumn column);

// Where each column lies in the rows of one query; -1 where the query lacks it.
class LineLayout {
public:
    LineLayout() { m_positions.fill(-1); }
    // The layout of rows whose columns bear these names, in order (the first of equal names
    // counts; case does not matter).
    static LineLayout fromNames(const QStringList& names);

    int position(LineColumn column) const { return m_positions[static_cast<std::size_t>(column)]; }
    void place(LineColumn column, int position) { m_positions[static_cast<std::size_t>(column)] = position; }

private:
    std::array<int, static_cast<std::size_t>(LineColumn::Count)> m_positions;
};

// One ledger line as a section reads it: the values of a row and where each column lies.
class EntryLine {
public:
    EntryLine(const QVector<QVariant>& values, const LineLayout& layout)
        : m_values(values), m_layout(layout) {}

    // A column the section's query lacks throws db::DbError naming it: a section reading a
    // column its select list does not give is a fault of the program, not of the data.
    const QVariant& value(LineColumn column) const;
    // The value as text (dates as dd.MM.yyyy, numbers with a point); empty for NULL.
    QString text(LineColumn column) const;
    bool isBlank(LineColumn column) const { return text(column).trimmed().isEmpty(); }
    db::Decimal amount() const;

private:
    const QVector<QVariant>& m_values;
    const LineLayout& m_layout;
};

} // namespace tcepi::exportrun
