/*
 * Names the fixed set of ledger-line columns, maps them to positions in one query's rows, and
 * reads a row's values through that mapping. A LineLayout is built once from a result's column
 * names. Each EntryLine then pairs one row with it, and every read passes through value, which
 * throws when the column has no place.
 */
#include "EntryLine.h"

#include "db/DbError.h"
#include "db/ResultSet.h"

namespace tcepi::exportrun {

namespace {

// Must follow the LineColumn enum order exactly; the assertion below checks only the count, not
// the order.
constexpr const char* ColumnNames[] = {
    "TIPONATULANCAMENTO",
    "VALOR",
    "UG",
    "BALCO",
    "FONGRUPO",
    "VINGRUPO",
    "ISF",
    "IE",
    "BANCO",
    "AGENCIA",
    "DVAGENCIA",
    "CONTA_XML",
    "DVCONTA_XML",
    "CONTA",
    "CONTA_TIPO",
    "TIPO_MOV",
    "TIPOMOVIMENTO",
    "FORN_IDENT",
    "CODRE",
    "CDCATEC",
    "CODLO",
    "CDFUNCAO",
    "CDSUBFUNCAO",
    "CDPROGRAMA",
    "CDPROJATIV",
    "NUMEROATO",
    "DECRETO_TIPOALT",
    "NDOC",
    "ANO_DOC",
    "NDOC_TIPO",
    "DATA_XML",
    "DTREF",
    "DATAE",
    "ATO_DATA",
    "NUMLIQ",
    "ORDPGSEQ",
    "ORGAORECEBEDOR",
    "ORGAOCONCESSOR",
};
static_assert(std::size(ColumnNames) == static_cast<std::size_t>(LineColumn::Count),
              "every line column needs its name");

} // namespace

QString lineColumnName(LineColumn column) {
    // There is no bounds check here, so the column must lie below Count.
    return QString::fromLatin1(ColumnNames[static_cast<std::size_t>(column)]);
}

LineLayout LineLayout::fromNames(const QStringList& names) {
    LineLayout layout;
    // Columns with no matching name keep position -1 from the default layout.
    for (int c = 0; c < static_cast<int>(LineColumn::Count); ++c) {
        const auto column = static_cast<LineColumn>(c);
        const QString name = lineColumnName(column);
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
                layout.place(column, i);
                // The break keeps the first match. For names ["valor", "BALCO", "VALOR"], Amount
                // lands at 0 and Account at 1.
                break;
            }
        }
    }
    return layout;
}

const QVariant& EntryLine::value(LineColumn column) const {
    const int position = m_layout.position(column);
    // A position of -1 (the column is absent) or one past the row's size throws, instead of
    // reading out of range.
    if (position < 0 || position >= m_values.size())
        throw db::DbError(
            QStringLiteral("Coluna %1 não encontrada no resultado da consulta").arg(lineColumnName(column)));
    return m_values[position];
}

QString EntryLine::text(LineColumn column) const {
    return db::variantToText(value(column));
}

db::Decimal EntryLine::amount() const {
    return db::variantToDecimal(value(LineColumn::Amount));
}

} // namespace tcepi::exportrun
