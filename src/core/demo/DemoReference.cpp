/*
 * Holds the demo's fixed reference tables: resource sources, applications, economic categories
 * with their value ranges, revenue codes, ledger accounts, withholdings and states. Each table is
 * a function-local static, built on its first call and returned by reference, so its elements stay
 * valid for the rest of the program. Look-ups by code scan their table linearly and throw
 * DemoError, naming the code, when it is absent. Further helpers turn the suite's category and
 * revenue codes into the court's codes, each with one code that maps to an uncatalogued court
 * code. They also map a category's Nature to the liability and variation accounts its entries use.
 */
#include "DemoReference.h"

#include "DemoError.h"
#include "court/Formatting.h"

namespace tcepi::demo::reference {

namespace {

// Reais to cents, for the readability of the value ranges below.
constexpr qint64 R(qint64 reais) {
    // Example: R(8000) is 800000 cents, which reads back as 8000.00 reais.
    return reais * 100;
}

} // namespace

// Every value in the third column here (100, 110, 120, 130, 140, 150) also appears as a code in
// applications().
const QVector<Source>& sources() {
    static const QVector<Source> list = {
        {"001", "RECURSOS ORDINÁRIOS", "100", "001", "RECURSOS LIVRES"},
        {"101", "RECEITA DE IMPOSTOS E TRANSFERÊNCIAS - EDUCAÇÃO", "110", "001",
         "MANUTENÇÃO E DESENVOLVIMENTO DO ENSINO"},
        {"102", "RECEITA DE IMPOSTOS E TRANSFERÊNCIAS - SAÚDE", "130", "001",
         "AÇÕES E SERVIÇOS PÚBLICOS DE SAÚDE"},
        {"113", "FUNDEB - PAGAMENTO DOS PROFISSIONAIS DO MAGISTÉRIO", "120", "001", "FUNDEB 60%"},
        {"114", "FUNDEB - OUTRAS DESPESAS", "120", "002", "FUNDEB 40%"},
        {"121", "TRANSFERÊNCIAS FUNDO A FUNDO - SUS", "130", "002", "BLOCOS DE FINANCIAMENTO DO SUS"},
        {"124", "TRANSFERÊNCIAS DE CONVÊNIOS - UNIÃO", "150", "001", "CONVÊNIOS COM A UNIÃO"},
        {"129", "TRANSFERÊNCIAS DO FUNDO NACIONAL DE ASSISTÊNCIA SOCIAL", "140", "001",
         "PROTEÇÃO SOCIAL BÁSICA"},
    };
    return list;
}

// Compares the code against each row's code. An unknown code such as "999" throws instead of
// returning a default row, so callers never get a dangling or empty reference.
const Source& source(const QString& code) {
    for (const Source& s : sources()) {
        if (code == QLatin1String(s.code))
            return s;
    }
    throw DemoError(QStringLiteral("Fonte de recurso desconhecida nos dados de demonstração: %1").arg(code));
}

const QVector<Application>& applications() {
    static const QVector<Application> list = {
        {"100", "RECURSOS LIVRES"},
        {"110", "MANUTENÇÃO E DESENVOLVIMENTO DO ENSINO - MDE"},
        {"120", "FUNDEB"},
        {"130", "AÇÕES E SERVIÇOS PÚBLICOS DE SAÚDE - ASPS"},
        {"140", "ASSISTÊNCIA SOCIAL"},
        {"150", "CONVÊNIOS"},
        {"160", "OPERAÇÕES DE CRÉDITO"},
        {"170", "ALIENAÇÃO DE BENS"},
        {"180", "REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL"},
        {"190", "OUTRAS DESTINAÇÕES VINCULADAS"},
    };
    return list;
}

// The last two numbers of each row are the value range in cents. The contingency reserve has a
// range of 0 to 0. Two rows carry an empty court sub-element: the uncatalogued category and the
// reserve.
const QVector<Category>& categories() {
    static const QVector<Category> list = {
        {"3.1.90.04.01", "CONTRATAÇÃO POR TEMPO DETERMINADO", "001", Nature::Personnel, R(8000), R(30000)},
        {"3.1.90.11.01", "VENCIMENTOS E SALÁRIOS", "001", Nature::Personnel, R(30000), R(160000)},
        {"3.1.90.13.01", "CONTRIBUIÇÕES PATRONAIS - INSS", "002", Nature::Employer, R(6000), R(35000)},
        {"3.3.90.46.01", "AUXÍLIO-ALIMENTAÇÃO", "001", Nature::Personnel, R(3000), R(12000)},
        {"3.3.90.14.01", "DIÁRIAS NO PAÍS", "014", Nature::Travel, R(150), R(2400)},
        {"3.3.90.30.01", "COMBUSTÍVEIS E LUBRIFICANTES AUTOMOTIVOS", "001", Nature::Material, R(800),
         R(28000)},
        {"3.3.90.30.07", "GÊNEROS DE ALIMENTAÇÃO", "007", Nature::Material, R(400), R(22000)},
        {"3.3.90.30.16", "MATERIAL DE EXPEDIENTE", "016", Nature::Material, R(150), R(6000)},
        {"3.3.90.30.24", "MATERIAL PARA MANUTENÇÃO DE BENS IMÓVEIS", "024", Nature::Material, R(300),
         R(15000)},
        {"3.3.90.36.06", "SERVIÇOS TÉCNICOS PROFISSIONAIS - PESSOA FÍSICA", "006", Nature::PersonService,
         R(300), R(6000)},
        {"3.3.90.39.10", "LOCAÇÃO DE IMÓVEIS", "010", Nature::Service, R(900), R(6000)},
        {"3.3.90.39.05", "SERVIÇOS TÉCNICOS PROFISSIONAIS", "005", Nature::Service, R(1500), R(45000)},
        {"3.3.90.39.16", "MANUTENÇÃO E CONSERVAÇÃO DE BENS IMÓVEIS", "016", Nature::Service, R(1200),
         R(60000)},
        {"3.3.90.39.43", "SERVIÇOS DE ENERGIA ELÉTRICA", "043", Nature::Service, R(2000), R(35000)},
        {"3.3.90.47.77", "OBRIGAÇÕES TRIBUTÁRIAS E CONTRIBUTIVAS", "", Nature::Tax, R(500), R(9000)},
        {"3.3.90.93.01", "INDENIZAÇÕES E RESTITUIÇÕES", "001", Nature::Indemnity, R(100), R(3500)},
        {"3.3.50.43.01", "SUBVENÇÕES SOCIAIS", "001", Nature::Grant, R(2000), R(20000)},
        {"3.3.71.70.01", "RATEIO PELA PARTICIPAÇÃO EM CONSÓRCIO PÚBLICO", "001", Nature::Consortium, R(5000),
         R(30000)},
        {"3.2.90.21.01", "JUROS SOBRE A DÍVIDA POR CONTRATO", "001", Nature::Interest, R(3000), R(12000)},
        {"4.4.90.51.91", "OBRAS EM ANDAMENTO", "091", Nature::Works, R(25000), R(380000)},
        {"4.4.90.52.12", "APARELHOS E UTENSÍLIOS DOMÉSTICOS", "012", Nature::Equipment, R(900), R(25000)},
        {"4.4.90.52.35", "EQUIPAMENTOS DE PROCESSAMENTO DE DADOS", "035", Nature::Equipment, R(2500),
         R(60000)},
        {"4.6.90.71.01", "PRINCIPAL DA DÍVIDA CONTRATUAL RESGATADO", "001", Nature::Debt, R(8000), R(30000)},
        {"9.9.99.99.99", "RESERVA DE CONTINGÊNCIA", "", Nature::Reserve, 0, 0},
    };
    return list;
}

const Category& category(const QString& catec) {
    for (const Category& c : categories()) {
        if (catec == QLatin1String(c.catec))
            return c;
    }
    throw DemoError(
        QStringLiteral("Categoria econômica desconhecida nos dados de demonstração: %1").arg(catec));
}

QString elementOf(const QString& catec) {
    return catec.left(9);
}

QString uncataloguedCategory() {
    return QStringLiteral("3.3.90.47.77");
}

// Example: "3.3.90.30.07" with court sub-element "007" yields "3.3.90.30.007". The order of the
// checks matters: the uncatalogued category also has an empty sub-element, and so must be caught
// before the empty check below.
QString courtSubElementCode(const Category& category) {
    const QString catec = QString::fromLatin1(category.catec);
    if (catec == uncataloguedCategory()) {
        // Related, but only down to the element: the export then looks the suite's own
        // sub-element up in the court's catalogue, which lacks it.
        return elementOf(catec);
    }
    // An empty C string marks a category with no court sub-element; among the rows shown, only the
    // contingency reserve reaches this branch.
    if (category.courtSub[0] == '\0')
        return QString();
    return elementOf(catec) + QLatin1Char('.') + QString::fromLatin1(category.courtSub);
}

// Every account code in the third column (for example "411200000") has its own row in accounts().
const QVector<RevenueCode>& revenueCodes() {
    static const QVector<RevenueCode> list = {
        {"1112.04.31.00", "IMPOSTO DE RENDA RETIDO NA FONTE - TRABALHO", "411200000"},
        {"1112.50.01.00", "IMPOSTO PREDIAL E TERRITORIAL URBANO - IPTU", "411200000"},
        {"1112.53.01.00", "IMPOSTO SOBRE TRANSMISSÃO INTER VIVOS - ITBI", "411200000"},
        {"1113.05.01.00", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA - ISS", "411300000"},
        {"1121.29.00.00", "TAXA DE LICENÇA PARA FUNCIONAMENTO", "412100000"},
        {"1325.01.00.00", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "443210000"},
        {"1721.01.02.00", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS", "452110000"},
        {"1721.01.05.00", "COTA-PARTE DO IMPOSTO TERRITORIAL RURAL - ITR", "452110000"},
        {"1721.33.10.00", "TRANSFERÊNCIAS DO SUS - ATENÇÃO BÁSICA", "452110000"},
        {"1721.33.20.00", "TRANSFERÊNCIAS DO SUS - MÉDIA E ALTA COMPLEXIDADE", "452110000"},
        {"1721.34.00.00", "TRANSFERÊNCIAS DO FUNDO NACIONAL DE ASSISTÊNCIA SOCIAL", "452110000"},
        {"1721.99.00.00", "OUTRAS TRANSFERÊNCIAS DA UNIÃO", "452110000"},
        {"1722.01.01.00", "COTA-PARTE DO ICMS", "452210000"},
        {"1722.01.02.00", "COTA-PARTE DO IPVA", "452210000"},
        {"1724.01.00.00", "TRANSFERÊNCIAS DO FUNDEB", "452410000"},
        {"1761.01.00.00", "TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO", "452110000"},
    };
    return list;
}

// Same linear scan as source(): the code must match a row exactly, dots included, or DemoError is
// thrown.
const RevenueCode& revenueCode(const QString& codre) {
    for (const RevenueCode& r : revenueCodes()) {
        if (codre == QLatin1String(r.codre))
            return r;
    }
    throw DemoError(QStringLiteral("Receita desconhecida nos dados de demonstração: %1").arg(codre));
}

// Only this one transfer code maps to the uncatalogued court code. Any other code is converted by
// its digits alone.
QString courtRevenueCode(const QString& codre) {
    if (codre == QLatin1String("1721.99.00.00"))
        return uncataloguedRevenueCode();
    // Example: "1112.50.01.00" gives the digits "111250010000", and the first eight are kept,
    // "11125001". Without the exception above, "1721.99.00.00" would become "17219900".
    return court::digitsOnly(codre).left(8);
}

QString uncataloguedRevenueCode() {
    return QStringLiteral("17219999");
}

// Rows mix constants from acc with literal codes. The literal codes are the ones revenueCodes()
// and withholdings() name.
const QVector<Account>& accounts() {
    static const QVector<Account> list = {
        {acc::Cash, "CAIXA", 2, 'F'},
        {acc::Bank, "BANCOS CONTA MOVIMENTO - DEMAIS CONTAS", 2, 'F'},
        {acc::Investment, "APLICAÇÕES FINANCEIRAS DE LIQUIDEZ IMEDIATA", 2, 'F'},
        {acc::Advance, "ADIANTAMENTOS CONCEDIDOS - SUPRIMENTO DE FUNDOS", 3, 'F'},
        {acc::Movables, "BENS MÓVEIS", 21, 'P'},
        {acc::WorksInProgress, "BENS IMÓVEIS - OBRAS EM ANDAMENTO", 21, 'P'},
        {acc::PayrollPayable, "PESSOAL A PAGAR", 17, 'F'},
        {acc::SuppliersPayable, "FORNECEDORES E CONTAS A PAGAR NACIONAIS", 17, 'F'},
        {"218810101", "CONSIGNAÇÕES - CONTRIBUIÇÃO AO RGPS", 20, 'F'},
        {"218810102", "CONSIGNAÇÕES - CONTRIBUIÇÃO AO RPPS", 20, 'F'},
        {"218810103", "CONSIGNAÇÕES - IMPOSTO DE RENDA RETIDO NA FONTE", 20, 'F'},
        {"218810104", "CONSIGNAÇÕES - ISS RETIDO NA FONTE", 20, 'F'},
        {"218810199", "CONSIGNAÇÕES - OUTROS CONSIGNATÁRIOS", 20, 'F'},
        {acc::Loans, "EMPRÉSTIMOS A LONGO PRAZO - INTERNO", 21, 'P'},
        {acc::AccumulatedSurplus, "SUPERÁVITS OU DÉFICITS ACUMULADOS", -1, 'P'},
        {acc::YearResult, "SUPERÁVITS OU DÉFICITS DO EXERCÍCIO", 0, 'P'},
        {acc::Salaries, "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL", 21, 'P'},
        {acc::EmployerCharges, "ENCARGOS PATRONAIS - RGPS", 21, 'P'},
        {acc::TravelExpenses, "DIÁRIAS", 21, 'P'},
        {acc::Consumption, "CONSUMO DE MATERIAL", 21, 'P'},
        {acc::PersonServices, "SERVIÇOS TERCEIROS - PESSOA FÍSICA", 21, 'P'},
        {acc::CompanyServices, "SERVIÇOS TERCEIROS - PESSOA JURÍDICA", 21, 'P'},
        {acc::Interest, "JUROS E ENCARGOS DE EMPRÉSTIMOS INTERNOS", 21, 'P'},
        {acc::TransferGranted, "TRANSFERÊNCIAS FINANCEIRAS CONCEDIDAS", 18, 'P'},
        {acc::Grants, "SUBVENÇÕES SOCIAIS A INSTITUIÇÕES PRIVADAS", 21, 'P'},
        {"411200000", "IMPOSTOS SOBRE PATRIMÔNIO E A RENDA", 4, 'P'},
        {"411300000", "IMPOSTOS SOBRE A PRODUÇÃO E A CIRCULAÇÃO", 4, 'P'},
        {"412100000", "TAXAS PELO EXERCÍCIO DO PODER DE POLÍCIA", 4, 'P'},
        {"443210000", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", 4, 'P'},
        {acc::TransferReceived, "TRANSFERÊNCIAS FINANCEIRAS RECEBIDAS", 19, 'P'},
        {"452110000", "TRANSFERÊNCIAS DA UNIÃO", 4, 'P'},
        {"452210000", "TRANSFERÊNCIAS DOS ESTADOS", 4, 'P'},
        {"452410000", "TRANSFERÊNCIAS DO FUNDEB", 4, 'P'},
        {acc::RevenueForecast, "PREVISÃO INICIAL DA RECEITA", 6, 'P'},
        {acc::InitialDotation, "DOTAÇÃO ORÇAMENTÁRIA INICIAL", 7, 'P'},
        {acc::SupplementaryCredit, "CRÉDITO ADICIONAL SUPLEMENTAR", 8, 'P'},
        {acc::CancelledDotation, "(-) CANCELAMENTO DE DOTAÇÕES", 8, 'P'},
        {acc::RpnpInscribed, "RP NÃO PROCESSADOS INSCRITOS", 13, 'P'},
        {acc::RppInscribed, "RP PROCESSADOS INSCRITOS", 13, 'P'},
        {acc::RevenueToCollect, "RECEITA A REALIZAR", 5, 'P'},
        {acc::RevenueCollected, "RECEITA REALIZADA", 6, 'P'},
        {acc::CreditAvailable, "CRÉDITO DISPONÍVEL", 7, 'P'},
        {acc::Committed, "CRÉDITO EMPENHADO A LIQUIDAR", 9, 'P'},
        {acc::CommitmentCancelled, "CRÉDITO EMPENHADO ANULADO", 10, 'P'},
        {acc::Liquidated, "CRÉDITO EMPENHADO LIQUIDADO A PAGAR", 11, 'P'},
        {acc::Paid, "CRÉDITO EMPENHADO LIQUIDADO PAGO", 12, 'P'},
        {acc::RpnpToLiquidate, "RP NÃO PROCESSADOS A LIQUIDAR", 13, 'P'},
        {acc::RpnpLiquidated, "RP NÃO PROCESSADOS LIQUIDADOS A PAGAR", 15, 'P'},
        {acc::RpnpPaid, "RP NÃO PROCESSADOS PAGOS", 16, 'P'},
        {acc::RpnpCancelled, "RP NÃO PROCESSADOS CANCELADOS", 14, 'P'},
        {acc::RppToPay, "RP PROCESSADOS A PAGAR", 13, 'P'},
        {acc::RppPaid, "RP PROCESSADOS PAGOS", 16, 'P'},
        {acc::AgreementsControl, "CONVÊNIOS E INSTRUMENTOS CONGÊNERES A RECEBER", 0, 'P'},
        {acc::DdrControl, "CONTROLE DA DISPONIBILIDADE DE RECURSOS", 1, 'F'},
        {acc::AgreementsToReceive, "EXECUÇÃO DE CONVÊNIOS A RECEBER", 0, 'P'},
        {acc::Ddr, "DISPONIBILIDADE POR DESTINAÇÃO DE RECURSOS", 1, 'F'},
        {acc::DdrCommitted, "DDR COMPROMETIDA POR EMPENHO", 1, 'F'},
        {acc::DdrLiquidated, "DDR COMPROMETIDA POR LIQUIDAÇÃO", 1, 'F'},
        {acc::DdrUsed, "DDR UTILIZADA", 1, 'F'},
    };
    return list;
}

// Only Personnel goes to payroll payable. Every other nature, Employer and Travel included, goes
// to suppliers payable.
QString liabilityAccount(Nature nature) {
    return QString::fromLatin1(nature == Nature::Personnel ? acc::PayrollPayable : acc::SuppliersPayable);
}

// Works and Equipment map to asset accounts, and Debt to the loans account, instead of to an
// expense account.
QString variationAccount(Nature nature) {
    switch (nature) {
    case Nature::Personnel:
        return QString::fromLatin1(acc::Salaries);
    case Nature::Employer:
        return QString::fromLatin1(acc::EmployerCharges);
    case Nature::Travel:
        return QString::fromLatin1(acc::TravelExpenses);
    case Nature::Material:
        return QString::fromLatin1(acc::Consumption);
    case Nature::PersonService:
        return QString::fromLatin1(acc::PersonServices);
    case Nature::Interest:
        return QString::fromLatin1(acc::Interest);
    case Nature::Grant:
        return QString::fromLatin1(acc::Grants);
    case Nature::Works:
        return QString::fromLatin1(acc::WorksInProgress);
    case Nature::Equipment:
        return QString::fromLatin1(acc::Movables);
    case Nature::Debt:
        return QString::fromLatin1(acc::Loans);
    // Service, Tax, Indemnity, Consortium and Reserve, the other natures used in categories(), all
    // land on third-party company services.
    default:
        return QString::fromLatin1(acc::CompanyServices);
    }
}

// Positions matter: a withholding ficha is numbered 100 * entity + 500 + its index here, so the
// city hall's IRRF at index 6 is ficha 606. Inserting a row anywhere but the end renumbers every
// later ficha. The third column names a consignation account listed in accounts().
const QVector<Withholding>& withholdings() {
    static const QVector<Withholding> list = {
        {"2188.01.01.00", "RETENÇÃO INSS - SAÚDE", "218810101", 110},
        {"2188.01.02.00", "RETENÇÃO INSS - FUNDEB", "218810101", 110},
        {"2188.01.03.00", "RETENÇÃO INSS - EDUCAÇÃO", "218810101", 110},
        {"2188.01.04.00", "RETENÇÃO INSS - CAMARA MUNICIPAL", "218810101", 110},
        {"2188.01.05.00", "RETENÇÃO INSS - DEMAIS SECRETARIAS", "218810101", 110},
        {"2188.02.05.00", "PREVIDÊNCIA MUNICIPAL - DEMAIS SECRETARIAS", "218810102", 120},
        {"2188.03.00.00", "IRRF - IMPOSTO DE RENDA RETIDO NA FONTE", "218810103", 40},
        {"2188.04.00.00", "ISS RETIDO NA FONTE", "218810104", 50},
        {"2188.05.00.00", "CONSIGNADO - EMPRÉSTIMO BANCÁRIO", "218810199", 60},
        {"2188.06.00.00", "PENSÃO ALIMENTÍCIA", "218810199", 20},
        {"2188.07.00.00", "CONTRIBUIÇÃO SINDICAL", "218810199", 10},
        {"2188.08.00.00", "DESCONTO DE FALTAS", "218810199", 5},
        {"2188.09.00.00", "OUTRAS CONSIGNAÇÕES EM FOLHA", "218810199", 10},
        {"2188.02.01.00", "PREVIDÊNCIA MUNICIPAL - SAÚDE", "218810102", 120},
        {"2188.02.02.00", "PREVIDÊNCIA MUNICIPAL - FUNDEB", "218810102", 120},
    };
    return list;
}

// The 27 federative units, each given as its two-letter abbreviation and its name in upper case.
const QVector<State>& states() {
    static const QVector<State> list = {
        {"AC", "ACRE"},
        {"AL", "ALAGOAS"},
        {"AP", "AMAPÁ"},
        {"AM", "AMAZONAS"},
        {"BA", "BAHIA"},
        {"CE", "CEARÁ"},
        {"DF", "DISTRITO FEDERAL"},
        {"ES", "ESPÍRITO SANTO"},
        {"GO", "GOIÁS"},
        {"MA", "MARANHÃO"},
        {"MT", "MATO GROSSO"},
        {"MS", "MATO GROSSO DO SUL"},
        {"MG", "MINAS GERAIS"},
        {"PA", "PARÁ"},
        {"PB", "PARAÍBA"},
        {"PR", "PARANÁ"},
        {"PE", "PERNAMBUCO"},
        {"PI", "PIAUÍ"},
        {"RJ", "RIO DE JANEIRO"},
        {"RN", "RIO GRANDE DO NORTE"},
        {"RS", "RIO GRANDE DO SUL"},
        {"RO", "RONDÔNIA"},
        {"RR", "RORAIMA"},
        {"SC", "SANTA CATARINA"},
        {"SP", "SÃO PAULO"},
        {"SE", "SERGIPE"},
        {"TO", "TOCANTINS"},
    };
    return list;
}

} // namespace tcepi::demo::reference
