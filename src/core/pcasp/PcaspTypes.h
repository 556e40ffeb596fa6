#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <stdexcept>

namespace tcepi::pcasp {

// The 27 federative units, in the suite's fixed order.
enum class State {
    AC,
    AL,
    AM,
    AP,
    BA,
    CE,
    DF,
    ES,
    GO,
    MA,
    MG,
    MS,
    MT,
    PA,
    PB,
    PE,
    PI,
    PR,
    RJ,
    RN,
    RO,
    RR,
    RS,
    SC,
    SE,
    SP,
    TO,
};

constexpr int StateCount = 27;

// The position of a two-letter code in the list "AC" .. "TO", or -1 for any other text.
int stateOrdinal(const QString& code);

// A state code the rules do not know: every per-state table would be read out of its bounds.
class UnknownStateError : public std::invalid_argument {
public:
    explicit UnknownStateError(const QString& code);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The state's filler written after an expense sub-element, and how many characters of a
// revenue code (dots removed) the state's lists use before 2018, in 2018 and from 2019.
struct StateConstants {
    const char* filler;
    int revenueLengthBefore2018;
    int revenueLength2018;
    int revenueLengthFrom2019;
};
const StateConstants& stateConstants(State state);

// The parts of an expense economic-category code ("3.3.90.39.01.02"): category, group,
// modality, element, sub-element and the sub-element's detail.
class EconomicCategory {
public:
    EconomicCategory() = default;
    // Splits at "."; the sixth and later parts are joined, without separator, into the detail.
    explicit EconomicCategory(const QString& code);

    const QString& category() const { return m_category; }
    const QString& group() const { return m_group; }
    const QString& modality() const { return m_modality; }
    const QString& element() const { return m_element; }
    const QString& subElement() const { return m_subElement; }
    const QString& subElementDetail() const { return m_subElementDetail; }

    // "3.3.90.39", followed by ".subElement" and ".detail" when present.
    QString toString() const;
    // The five first parts without separators, then the detail, or the state's filler when
    // there is none (33903900 for Piauí): the key of the code in the state's expense list.
    QString listKey(State state) const;

private:
    QString m_category, m_group, m_modality, m_element, m_subElement, m_subElementDetail;
};

// A revenue code, written as the state's lists key it.
class RevenueCode {
public:
    RevenueCode() = default;
    explicit RevenueCode(const QString& code) : m_code(code) {}

    const QString& code() const { return m_code; }

    // The code without dots, cut to the state's length for the year.
    QString listKey(State state, const QString& year) const;

private:
    QString m_code;
};

} // namespace tcepi::pcasp
