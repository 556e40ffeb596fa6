/*
 * Generates Portuguese text fields for demo data: bidding modality and number pairs, and
 * commitment histories. Every random value comes from the DemoRandom passed in by reference, so
 * each call advances the caller's stream. bidding picks a modality from the category's Nature, and
 * the shared number helper varies how any process number is formatted. everyBidding returns a
 * fixed list with no randomness. history builds a subject from the nature and wraps it in one of
 * three sentence shapes.
 */
#include "DemoTexts.h"

namespace tcepi::demo::texts {

using reference::Nature;

namespace {

// Keeps the last two digits, zero-padded: 2005 gives "05" and 2024 gives "24".
QString yearSuffix(int year) {
    return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

// Draws n before the format, so every call uses two draws. Cases 0 and 1 share a branch, which
// gives "n/yy" twice the weight of the other forms. For n=7 and year 2024 the results are "7/24",
// "7/2024", "7" or "7/23", and the remaining draw gives an empty number.
QString number(DemoRandom& random, int year) {
    const int n = random.between(1, 99);
    switch (random.between(0, 5)) {
    case 0:
    case 1:
        return QStringLiteral("%1/%2").arg(n).arg(yearSuffix(year));
    case 2:
        return QStringLiteral("%1/%2").arg(n).arg(year);
    case 3:
        return QString::number(n);
    case 4:
        return QStringLiteral("%1/%2").arg(n).arg(yearSuffix(year - 1));
    default:
        return QString();
    }
}

// Purchase subjects that history picks from at random for the Material nature.
const char* const Items[] = {
    "MATERIAL DE EXPEDIENTE",
    "GÊNEROS ALIMENTÍCIOS",
    "COMBUSTÍVEL (GASOLINA E ÓLEO DIESEL)",
    "MATERIAL DE LIMPEZA",
    "MATERIAL DE CONSTRUÇÃO",
    "PEÇAS PARA VEÍCULOS DA FROTA",
    "MEDICAMENTOS DA FARMÁCIA BÁSICA",
    "CARTUCHOS DE IMPRESSORA",
    "MERENDA ESCOLAR",
    "MATERIAL ELÉTRICO",
    "UNIFORMES ESCOLARES",
    "ÁGUA MINERAL",
};
// Service subjects that history picks from for Service and PersonService.
const char* const Services[] = {
    "MANUTENÇÃO PREVENTIVA E CORRETIVA DE VEÍCULOS",
    "ASSESSORIA CONTÁBIL",
    "LOCAÇÃO DE VEÍCULOS",
    "LIMPEZA URBANA E COLETA DE LIXO",
    "REFORMA DE PRÉDIO PÚBLICO",
    "TRANSPORTE ESCOLAR",
    "MANUTENÇÃO DE SISTEMAS DE INFORMÁTICA",
    "SERVIÇOS GRÁFICOS",
    "CONSULTAS MÉDICAS ESPECIALIZADAS",
};

} // namespace

// Natures with no bidding return "NÃO SE APLICA" with no number and use no random draws. Works
// chooses between two formal modalities with a 60% chance and always gets a number.
Bidding bidding(DemoRandom& random, Nature nature, int year) {
    switch (nature) {
    case Nature::Personnel:
    case Nature::Employer:
    case Nature::Debt:
    case Nature::Interest:
    case Nature::Tax:
    case Nature::Travel:
    case Nature::Grant:
        return {QStringLiteral("NÃO SE APLICA"), QString()};
    case Nature::Works:
        return {random.chance(60) ? QStringLiteral("CONCORRÊNCIA PÚBLICA")
                                  : QStringLiteral("TOMADA DE PREÇOS"),
                number(random, year)};
    case Nature::Consortium:
        return {QStringLiteral("DISPENSA DE LICITAÇÃO"), QString()};
    default:
        break;
    }
    // The cut points are cumulative, so each branch covers the gap from the previous threshold. A
    // draw of 60 passes 57 but not 63, which gives CONVITE.
    const int draw = random.between(0, 99);
    QString licit;
    if (draw < 35)
        licit = QStringLiteral("PREGÃO PRESENCIAL");
    else if (draw < 50)
        licit = QStringLiteral("PREGÃO ELETRÔNICO");
    else if (draw < 57)
        licit = QStringLiteral("TOMADA DE PREÇOS");
    else if (draw < 63)
        licit = QStringLiteral("CONVITE");
    else if (draw < 83)
        licit = QStringLiteral("DISPENSA DE LICITAÇÃO");
    else if (draw < 88)
        licit = QStringLiteral("INEXIGIBILIDADE");
    else if (draw < 94)
        licit = QStringLiteral("ADESÃO A ATA DE REGISTRO DE PREÇOS");
    else
        licit = QStringLiteral("NÃO SE APLICA");
    // Testing the prefix keeps "NÃO SE APLICA" and "DISPENSA DE LICITAÇÃO" without a number. For
    // those, number() is skipped, so the random stream advances fewer times.
    const bool numbered =
        !licit.startsWith(QLatin1String("NÃO")) && !licit.startsWith(QLatin1String("DISPENSA"));
    return {licit, numbered ? number(random, year) : QString()};
}

// Fixed pairs that mix two-digit years, four-digit years, bare numbers and an empty number. "7/98"
// stays the same whatever the year.
QVector<Bidding> everyBidding(int year) {
    const QString yy = yearSuffix(year);
    return {
        {QStringLiteral("PREGÃO PRESENCIAL"), QStringLiteral("12/") + yy},
        {QStringLiteral("CONCORRÊNCIA PÚBLICA"), QStringLiteral("3/%1").arg(year)},
        {QStringLiteral("TOMADA DE PREÇOS"), QStringLiteral("7/98")},
        {QStringLiteral("CONVITE"), QStringLiteral("45")},
        {QStringLiteral("CONCURSO"), QStringLiteral("2/") + yy},
        {QStringLiteral("LEILÃO"), QStringLiteral("1/") + yy},
        {QStringLiteral("DISPENSA DE LICITAÇÃO"), QString()},
        {QStringLiteral("INEXIGIBILIDADE"), QStringLiteral("5/") + yy},
        {QStringLiteral("ADESÃO A ATA DE REGISTRO DE PREÇOS"), QStringLiteral("18/") + yy},
        {QStringLiteral("CHAMADA PÚBLICA"), QStringLiteral("4/%1").arg(year)},
    };
}

QString history(DemoRandom& random, const reference::Category& category, const QString& unitName, int year) {
    QString subject;
    switch (category.nature) {
    case Nature::Material:
        subject = QStringLiteral("AQUISIÇÃO DE ") + QString::fromUtf8(random.pick(Items));
        break;
    case Nature::Service:
    case Nature::PersonService:
        subject = QStringLiteral("CONTRATAÇÃO DE SERVIÇOS DE ") + QString::fromUtf8(random.pick(Services));
        break;
    case Nature::Works:
        subject = QStringLiteral("EXECUÇÃO DE OBRA: ") + QString::fromUtf8(category.name);
        break;
    case Nature::Equipment:
        subject = QStringLiteral("AQUISIÇÃO DE ") + QString::fromUtf8(category.name);
        break;
    case Nature::Personnel:
    case Nature::Employer:
        subject = QString::fromUtf8(category.name) + QStringLiteral(" DOS SERVIDORES - EXERCÍCIO ") +
                  QString::number(year);
        break;
    case Nature::Travel:
        subject = QStringLiteral("DIÁRIAS PARA VIAGEM A TERESINA A SERVIÇO DA ADMINISTRAÇÃO");
        break;
    default:
        subject = QString::fromUtf8(category.name);
        break;
    }
    // Below 12, only the first word of the category name is returned and the subject is thrown
    // away, although Material and Service have already used a pick. From 12 to 79 the result is
    // the plain sentence, and from 80 up the long clause is added.
    const int shape = random.between(0, 99);
    if (shape < 12)
        return QString::fromUtf8(category.name).section(QLatin1Char(' '), 0, 0); // one word, as some type it
    QString text =
        subject + QStringLiteral(" PARA ATENDER ÀS NECESSIDADES DA ") + unitName + QLatin1Char('.');
    // %2 appears twice, so the same year fills both the process number and the contract number.
    // The process number is drawn from 10 to 999 and the contract number from 1 to 120.
    if (shape >= 80) {
        // The long histories of commitments that cite their whole process.
        text +=
            QStringLiteral(" CONFORME PROCESSO ADMINISTRATIVO Nº %1/%2, CONTRATO Nº %3/%2 E TERMO DE "
                           "REFERÊNCIA APROVADO PELA AUTORIDADE COMPETENTE, COM ENTREGA PARCELADA DE ACORDO "
                           "COM A DEMANDA DA SECRETARIA, PAGAMENTO EM ATÉ TRINTA DIAS APÓS O ATESTO DA NOTA "
                           "FISCAL PELO FISCAL DO CONTRATO, OBSERVADA A ORDEM CRONOLÓGICA DE PAGAMENTOS E A "
                           "DISPONIBILIDADE FINANCEIRA DA FONTE DE RECURSO INDICADA NA FICHA ORÇAMENTÁRIA.")
                .arg(random.between(10, 999))
                .arg(year)
                .arg(random.between(1, 120));
    }
    return text;
}

} // namespace tcepi::demo::texts
