/*
 * Holds the per-state tables behind the State enum and the two code classes. Codes and Constants
 * share the enum's order: stateOrdinal turns a two-letter code into that position, and
 * stateConstants reads the matching row. EconomicCategory splits an expense code into its parts
 * and rebuilds it either dotted or as a state list key padded with the state's filler. RevenueCode
 * strips the dots and cuts the code to the state's length for the year. An unknown code yields -1
 * from stateOrdinal, and callers turn that into UnknownStateError before any table is indexed.
 */
#include "PcaspTypes.h"

namespace tcepi::pcasp {

namespace {

// Same order as the State enum and the Constants rows; a position found here is used to index
// Constants, so moving a code here without moving the others maps it to another state's row.
const std::array<const char*, StateCount> Codes = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                                   "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                                   "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// The row shared by states with no lengths of their own: a two-character filler and the same
// revenue length in every period.
constexpr StateConstants Default{"00", 8, 8, 8};

// One row per state in enum order, named by the trailing comments; stateConstants indexes it
// without a bounds check, so a State must come from a valid ordinal.
const std::array<StateConstants, StateCount> Constants = {{
    {"00", 8, 10, 10},        // AC
    {"00000000", 16, 14, 14}, // AL
    Default,                  // AM
    Default,                  // AP
    {"00", 8, 12, 12},        // BA
    {"00", 8, 10, 10},        // CE
    Default,                  // DF
    Default,                  // ES
    Default,                  // GO
    Default,                  // MA
    Default,                  // MG
    Default,                  // MS
    {"0000", 10, 14, 14},     // MT
    {"0000", 10, 10, 10},     // PA
    Default,                  // PB
    Default,                  // PE
    Default,                  // PI
    {"0000", 12, 14, 14},     // PR
    Default,                  // RJ
    {"00", 8, 10, 10},        // RN
    {"000000", 14, 14, 14},   // RO
    Default,                  // RR
    {"000000", 14, 14, 14},   // RS
    Default,                  // SC
    Default,                  // SE
    {"00", 8, 8, 10},         // SP
    {"00000000", 16, 16, 16}, // TO
}};

} // namespace

// Exact, case-sensitive match, so lower case or surrounding spaces give -1.
int stateOrdinal(const QString& code) {
    for (int i = 0; i < StateCount; ++i) {
        if (code == QLatin1String(Codes[i]))
            return i;
    }
    return -1;
}

// Builds two texts: the std::invalid_argument one for generic handlers, and a longer one naming
// the client register field.
UnknownStateError::UnknownStateError(const QString& code)
    : std::invalid_argument(
          QStringLiteral("Unidade federativa desconhecida: \"%1\"").arg(code).toStdString()),
      m_message(QStringLiteral("Unidade federativa desconhecida no cadastro do cliente (CADCLI.EST): \"%1\". "
                               "Informe a sigla de um dos 27 estados.")
                    .arg(code)) {}

const StateConstants& stateConstants(State state) {
    return Constants[static_cast<int>(state)];
}

// Fewer than five parts leave the later slots empty; "3.3.90.39.01.02.03" puts "02" and "03"
// together into the detail as "0203".
EconomicCategory::EconomicCategory(const QString& code) {
    if (code.isEmpty())
        return;
    const QStringList parts = code.split(QLatin1Char('.'));
    QString* slots[] = {&m_category, &m_group, &m_modality, &m_element, &m_subElement};
    for (int i = 0; i < parts.size(); ++i) {
        if (i < 5)
            *slots[i] = parts[i];
        else
            m_subElementDetail += parts[i];
    }
}

// The first four parts always get their dots, even when empty, so a default-built object gives
// "...".
QString EconomicCategory::toString() const {
    QString result = m_category + QLatin1Char('.') + m_group + QLatin1Char('.') + m_modality +
                     QLatin1Char('.') + m_element;
    if (!m_subElement.isEmpty())
        result += QLatin1Char('.') + m_subElement;
    if (!m_subElementDetail.isEmpty())
        result += QLatin1Char('.') + m_subElementDetail;
    return result;
}

QString EconomicCategory::listKey(State state) const {
    const QString base = m_category + m_group + m_modality + m_element + m_subElement;
    return base + (m_subElementDetail.isEmpty() ? QString::fromLatin1(stateConstants(state).filler)
                                                : m_subElementDetail);
}

// Year 2018 picks the middle length, and a year that is not a number reads as 0, which picks the
// length before 2018. For SP in 2019 the length is 10, so "1112.50.1.1.00" becomes "1112501100"; a
// shorter code comes back whole, because left() does not pad.
QString RevenueCode::listKey(State state, const QString& year) const {
    const int yearNumber = year.toInt();
    const StateConstants& constants = stateConstants(state);
    const int length = yearNumber >= 2019   ? constants.revenueLengthFrom2019
                       : yearNumber == 2018 ? constants.revenueLength2018
                                            : constants.revenueLengthBefore2018;
    return QString(m_code).remove(QLatin1Char('.')).left(length);
}

} // namespace tcepi::pcasp
