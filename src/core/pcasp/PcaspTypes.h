#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <stdexcept>

namespace tcepi::pcasp {

// The 27 federative units, in the suite's fixed order.
enum class TPCASPUF {
    UfAC,
    UfAL,
    UfAM,
    UfAP,
    UfBA,
    UfCE,
    UfDF,
    UfES,
    UfGO,
    UfMA,
    UfMG,
    UfMS,
    UfMT,
    UfPA,
    UfPB,
    UfPE,
    UfPI,
    UfPR,
    UfRJ,
    UfRN,
    UfRO,
    UfRR,
    UfRS,
    UfSC,
    UfSE,
    UfSP,
    UfTO,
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
const StateConstants& stateConstants(TPCASPUF uf);

// The parts of an expense economic-category code ("3.3.90.39.01.02").
class TCatec {
public:
    QString Categoria, Grupo, Modalidade, Elemento, Desdobro, Subdesdobro;

    TCatec() = default;
    // Splits at "."; the sixth and later parts are joined, without separator, into Subdesdobro.
    explicit TCatec(const QString& value);

    // "3.3.90.39", followed by ".desdobro" and ".subdesdobro" when present.
    QString ToString() const;
    // The five first parts without separators, then Subdesdobro, or the state's filler when
    // there is none (33903900 for Piauí). The year does not change the result.
    QString ToString(TPCASPUF uf, const QString& exercicio) const;
};

// A revenue code, written as the state's lists key it.
class TCodre {
public:
    QString Codre;

    TCodre() = default;
    explicit TCodre(const QString& value) : Codre(value) {}

    // The code without dots, cut to the state's length for the year.
    QString ToString(TPCASPUF uf, const QString& exercicio) const;
};

} // namespace tcepi::pcasp
