#include "PcaspTypes.h"

namespace tcepi::pcasp {

namespace {

const std::array<const char*, StateCount> Codes = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                                   "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                                   "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

constexpr StateConstants Default{"00", 8, 8, 8};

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

int stateOrdinal(const QString& code) {
    for (int i = 0; i < StateCount; ++i) {
        if (code == QLatin1String(Codes[i]))
            return i;
    }
    return -1;
}

UnknownStateError::UnknownStateError(const QString& code)
    : std::invalid_argument(
          QStringLiteral("Unidade federativa desconhecida: \"%1\"").arg(code).toStdString()),
      m_message(QStringLiteral("Unidade federativa desconhecida no cadastro do cliente (CADCLI.EST): \"%1\". "
                               "Informe a sigla de um dos 27 estados.")
                    .arg(code)) {}

const StateConstants& stateConstants(TPCASPUF uf) {
    return Constants[static_cast<int>(uf)];
}

TCatec::TCatec(const QString& value) {
    if (value.isEmpty())
        return;
    const QStringList parts = value.split(QLatin1Char('.'));
    QString* slots[] = {&Categoria, &Grupo, &Modalidade, &Elemento, &Desdobro};
    for (int i = 0; i < parts.size(); ++i) {
        if (i < 5)
            *slots[i] = parts[i];
        else
            Subdesdobro += parts[i];
    }
}

QString TCatec::ToString() const {
    QString result =
        Categoria + QLatin1Char('.') + Grupo + QLatin1Char('.') + Modalidade + QLatin1Char('.') + Elemento;
    if (!Desdobro.isEmpty())
        result += QLatin1Char('.') + Desdobro;
    if (!Subdesdobro.isEmpty())
        result += QLatin1Char('.') + Subdesdobro;
    return result;
}

QString TCatec::ToString(TPCASPUF uf, const QString& exercicio) const {
    Q_UNUSED(exercicio)
    const QString base = Categoria + Grupo + Modalidade + Elemento + Desdobro;
    return base + (Subdesdobro.isEmpty() ? QString::fromLatin1(stateConstants(uf).filler) : Subdesdobro);
}

QString TCodre::ToString(TPCASPUF uf, const QString& exercicio) const {
    const int year = exercicio.toInt();
    const StateConstants& constants = stateConstants(uf);
    const int length = year >= 2019   ? constants.revenueLengthFrom2019
                       : year == 2018 ? constants.revenueLength2018
                                      : constants.revenueLengthBefore2018;
    return QString(Codre).remove(QLatin1Char('.')).left(length);
}

} // namespace tcepi::pcasp
