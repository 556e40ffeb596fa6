/*
 * Implements the chart rules on TPCASP for one client state and year. The constructor validates
 * the state, reads the client's PCASP switch and, for MG, chooses the resource-source expression.
 * It then calls resolveStateKeys, which fixes the revenue, expense and chart keys that later
 * lookups put into their queries. Lookups go through FDataAccess with ConsultaPCASP or
 * ConsultaBase and turn the first row into filters and accounts; a missing row gives empty results
 * rather than an error. The other members build SQL fragments from fixed text, checked aliases and
 * the state keys.
 */
#include "TPCASP.h"

#include "PiauiCurrentAccountFields.h"

#include <QRegularExpression>
#include <stdexcept>

namespace tcepi::pcasp {

namespace {

// Empty text for no rows or an unknown column; this is how every lookup below degrades to empty
// filters when no rule row exists.
QString firstText(const dataset::Table& table, const QString& column) {
    if (table.isEmpty() || !table.hasField(column))
        return {};
    return table.text(0, column);
}

QString accountExpression(QString filter) {
    return filter.replace(QLatin1String("/*CONTA*/"), QLatin1String("BALCO"));
}

// Aliases are pasted into generated SQL, so only a letter followed by letters, digits, _ or $
// passes; anything else throws std::invalid_argument before any text is built.
QString checkedAlias(const QString& alias) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(alias).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("apelido de tabela inválido: %1").arg(alias).toStdString());
    return alias;
}

// The plan keys other than Piauí's carry the same three columns for every type.
const QStringList FallbackNames = {QStringLiteral("UG"), QStringLiteral("BALCO"), QStringLiteral("ISF")};
// The select and group lists name the same three expressions in the same order, so a query using
// both groups by exactly what it selects.
const char* const FallbackSelect =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ";
const char* const FallbackGroup =
    "CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)";

} // namespace

// Both inputs are trimmed first. A state outside the 27 codes throws UnknownStateError, carrying
// the untrimmed text, before any database is read.
TPCASP::TPCASP(const QString& Estado, const QString& Exercicio, std::shared_ptr<IPCASPDataAccess> DataAccess,
               const QString& mgLegacyClientCnpj)
    : FDataAccess(std::move(DataAccess)), FExercicio(Exercicio.trimmed()), FEstado(Estado.trimmed()) {
    const int ordinal = stateOrdinal(FEstado);
    if (ordinal < 0)
        throw UnknownStateError(Estado);
    m_uf = static_cast<TPCASPUF>(ordinal);
    // True means UtilizaPcasp has not asked yet; its first call queries and then clears this flag.
    FCunsultaUtilizaPcasp = true;
    _CdsNMSC = dataset::Table();

    // Only an exact "S" in the first cadcli row turns the switch on; no row or any other value
    // leaves it off.
    FPCASPAtivo = firstText(FDataAccess->ConsultaBase(QStringLiteral("select pcasp from cadcli")),
                            QStringLiteral("pcasp")) == QLatin1String("S");
    if (FEstado == QLatin1String("MG")) {
        const QString cgc = firstText(FDataAccess->ConsultaBase(QStringLiteral("select cgc from cadcli")),
                                      QStringLiteral("cgc"));
        // The legacy expression applies only when a non-empty CNPJ was passed, it equals the
        // client's cgc, and the year is 2017 or earlier; every other MG client gets the
        // foncodigo/vingrupo expression.
        if (!mgLegacyClientCnpj.isEmpty() && cgc == mgLegacyClientCnpj && year() <= 2017)
            FFiltroFonte = QStringLiteral(" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo ");
        else
            FFiltroFonte = QStringLiteral(" SUBSTRING(CONDIA_TCE.foncodigo from 2 for 1) ||  "
                                          "SUBSTRING(CONDIA_TCE.vingrupo from 2 for 2) ");
    }
    // Must run last, because it reads FEstado and FExercicio, and every later lookup uses the keys
    // it sets.
    resolveStateKeys();
}

TPCASP::~TPCASP() {
    FDataAccess.reset();
    _CdsNMSC.clear();
}

// Worked cases: MA in 2019 gets SP for all three keys and the standard chart, and from 2020 its
// own code. PE in 2013 takes its lists from its flags but its chart from SP. Any other state takes
// SP for each key whose flag is "S". A state with no ESTADOS_PCASP row has empty flags and keeps
// its own code.
void TPCASP::resolveStateKeys() {
    const int y = year();
    const bool maranhao = FEstado == QLatin1String("MA");
    QString receita, despesa, plano;
    if (!maranhao) {
        const dataset::Table flags = FDataAccess->ConsultaPCASP(
            QStringLiteral("select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO from "
                           "ESTADOS_PCASP where uf = ?"),
            {FEstado});
        receita = firstText(flags, QStringLiteral("UTILIZA_RECEITA_PADRAO")).trimmed();
        despesa = firstText(flags, QStringLiteral("UTILIZA_DESPESA_PADRAO")).trimmed();
        plano = firstText(flags, QStringLiteral("UTILIZA_PLANO_PADRAO")).trimmed();
    }
    const QString standard = QStringLiteral("SP");
    // Before 2014, RR, PI and PB use the SP lists whatever their flags say; PE joins them only for
    // the chart.
    const bool earlyLists =
        y < 2014 &&
        QStringList{QStringLiteral("RR"), QStringLiteral("PI"), QStringLiteral("PB")}.contains(FEstado);
    const bool earlyPlan = y < 2014 && QStringList{QStringLiteral("RR"), QStringLiteral("PI"),
                                                   QStringLiteral("PB"), QStringLiteral("PE")}
                                           .contains(FEstado);
    // Chooses SP or the state's own code for one list. MA follows the year alone; the others
    // follow the early rule or the flag.
    auto listKey = [&](const QString& flag) {
        if (maranhao)
            return y >= 2020 ? FEstado : standard;
        if (earlyLists || flag == QLatin1String("S"))
            return standard;
        return FEstado;
    };
    F_UF_RECEITA = listKey(receita);
    F_UF_DESPESA = listKey(despesa);
    if (maranhao) {
        F_UF_PLANO = y >= 2020 ? FEstado : standard;
        FUtilizaPlanoPadrao = y < 2020;
    } else if (earlyPlan || plano == QLatin1String("S")) {
        F_UF_PLANO = standard;
        FUtilizaPlanoPadrao = true;
    } else {
        F_UF_PLANO = FEstado;
        FUtilizaPlanoPadrao = false;
    }
}

// The returned pointer is always non-null; when no rule is found, none of the setters are called.
std::shared_ptr<IPCASPDespesaResult> TPCASP::GetDespesa(const QString& Catec) {
    const TCatec catec(Catec);
    dataset::Table rule = FDataAccess->ConsultaPCASP(
        QStringLiteral("select * from TABCATEC where CATEC = ? and uf = ? and ano = ? "),
        {catec.ToString(m_uf, FExercicio), F_UF_DESPESA, FExercicio});
    // Only for RS: a code missing from TABCATEC is looked up in tabcatec_sub by the raw code as
    // given, among rows with valido 'S' and importado 'N'.
    if (rule.isEmpty() && m_uf == TPCASPUF::UfRS) {
        rule = FDataAccess->ConsultaBase(
            QStringLiteral(
                "select * from tabcatec_sub where catecsub = ? and valido = 'S' and importado = 'N' "),
            {Catec});
    }
    auto result = std::make_shared<TPCASPDespesaResult>();
    if (!rule.isEmpty()) {
        result->SetFiltroDebito(accountExpression(firstText(rule, QStringLiteral("EMPENHO_DEBITO"))));
        result->SetFiltroCredito(accountExpression(firstText(rule, QStringLiteral("EMPENHO_CREDITO"))));
        result->SetContaDebito(firstText(rule, QStringLiteral("CONTA_VARIACAO")));
        result->SetContaCredito(firstText(rule, QStringLiteral("CONTA_COMPETEN")));
    }
    return result;
}

// Unlike GetDespesa, the setters always run; with no row they receive empty text.
std::shared_ptr<IPCASPReceitaResult> TPCASP::GetReceita(const QString& Codre) {
    const QString code = TCodre(Codre).ToString(m_uf, FExercicio);
    const dataset::Table rule = FDataAccess->ConsultaPCASP(
        QStringLiteral("select * from tabreceita where codre = ? and uf = ? and ano = ? "),
        {code, F_UF_RECEITA, FExercicio});
    auto result = std::make_shared<TPCASPReceitaResult>();
    result->SetFILTRO_BALCO_PATRIM_V(accountExpression(firstText(rule, QStringLiteral("FILTRO_VARIACAO"))));
    result->SetFILTRO_BALCO_PATRIM_C(accountExpression(firstText(rule, QStringLiteral("FILTRO_COMPETEN"))));
    result->SetCONTA_BALCO_PATRIM_V(firstText(rule, QStringLiteral("CONTA_VARIACAO")));
    result->SetCONTA_BALCO_PATRIM_C(firstText(rule, QStringLiteral("CONTA_COMPETEN")));
    return result;
}

// Computed once per object; later calls return the cached value even if the rules database
// changes.
bool TPCASP::UtilizaPcasp() {
    if (!FCunsultaUtilizaPcasp)
        return FUtilizaPcasp;
    // PA in 2014 is on PCASP whenever the client's switch is on, without reading ESTADOS_PCASP.
    if (FExercicio == QLatin1String("2014") && FEstado == QLatin1String("PA") && FPCASPAtivo) {
        FUtilizaPcasp = true;
    } else {
        // With no ESTADOS_PCASP row this text is empty, which compares below any year, so the
        // result is then true.
        const QString first =
            firstText(FDataAccess->ConsultaPCASP(
                          QStringLiteral("select exerc_inicial from ESTADOS_PCASP where uf = ?"), {FEstado}),
                      QStringLiteral("exerc_inicial"));
        // Compared as texts, as the rules database keeps the years.
        FUtilizaPcasp = first.trimmed() <= FExercicio;
    }
    FCunsultaUtilizaPcasp = false;
    return FUtilizaPcasp;
}

// True only when PCASP is in force and the state is one of the seven listed; the first call may
// query through UtilizaPcasp.
bool TPCASP::UtilizaPcaspEstado() {
    static const QStringList states = {QStringLiteral("PR"), QStringLiteral("TO"), QStringLiteral("RO"),
                                       QStringLiteral("MT"), QStringLiteral("AL"), QStringLiteral("RS"),
                                       QStringLiteral("PA")};
    return UtilizaPcasp() && states.contains(FEstado);
}

// Applies from 2018 on, except that TO keeps the old structure in 2018 and switches in 2019.
bool TPCASP::EstruturaReceita2018() const {
    return year() >= 2018 && !(FEstado == QLatin1String("TO") && year() == 2018);
}

// Examples: TO in 2018 is outside the 2018 structure, so the second table gives 11; BA in 2019
// gives 10. A state not named here but using the SP or MA revenue key gives 9 from 2019 and 8 in
// 2018.
int TPCASP::NiveisReceita() const {
    auto in = [this](std::initializer_list<const char*> states) {
        for (const char* state : states) {
            if (FEstado == QLatin1String(state))
                return true;
        }
        return false;
    };
    if (EstruturaReceita2018()) {
        if (in({"RS", "MT", "TO", "RO", "PR", "AL"}))
            return 11;
        if (in({"BA"}))
            return 10;
        if (in({"AC", "CE", "PA", "RN"}))
            return 9;
        if ((F_UF_RECEITA == QLatin1String("SP") || F_UF_RECEITA == QLatin1String("MA")) && year() >= 2019)
            return 9;
        return 8;
    }
    if (in({"TO", "AL"}))
        return 11;
    if (in({"RO", "RS"}))
        return 10;
    if (in({"PR"}))
        return 9;
    if (in({"MT", "PA", "AC"}))
        return 8;
    return 7;
}

// The mask is chosen from NiveisReceita and the structure; BA in 2019 (10 levels) gets
// "0000.00.0.0.00.00.00". In the 2018 structure, levels with no case of their own share the
// shortest mask, and before that structure 7 and below do.
QString TPCASP::MascaraReceita() const {
    const int levels = NiveisReceita();
    if (EstruturaReceita2018()) {
        switch (levels) {
        case 11:
            return QStringLiteral("0000\\.00\\.0\\.0\\.00\\.00\\.00\\.00;1;_");
        case 10:
            return QStringLiteral("0000\\.00\\.0\\.0\\.00\\.00\\.00;1;_");
        case 9:
            return QStringLiteral("0000\\.00\\.0\\.0\\.00\\.00;1;_");
        default:
            return QStringLiteral("0000\\.00\\.0\\.0\\.00;1;_");
        }
    }
    switch (levels) {
    case 11:
        return QStringLiteral("0000\\.00\\.00\\.00\\.00\\.00\\.00\\.00;1;_");
    case 10:
        return QStringLiteral("0000\\.00\\.00\\.00\\.00\\.00\\.00;1;_");
    case 9:
        return QStringLiteral("0000\\.00\\.00\\.00\\.00\\.00;1;_");
    case 8:
        return QStringLiteral("0000\\.00\\.00\\.00\\.00;1;_");
    default:
        return QStringLiteral("0000\\.00\\.00\\.00;1;_");
    }
}

// Length of the state's filler, e.g. 8 for AL and 2 for PI. The argument is not trimmed, so " PI"
// throws UnknownStateError.
int TPCASP::TamanhoSubdesdobro(const QString& UF) const {
    const int ordinal = stateOrdinal(UF);
    if (ordinal < 0)
        throw UnknownStateError(UF);
    return static_cast<int>(qstrlen(stateConstants(static_cast<TPCASPUF>(ordinal)).filler));
}

// Reads the previous year's accounts of event 8.13-22 that start with 2, ordered by GRUPO, for the
// chart key. An account found and not marked D is paired with the next row's account: with rows A
// then B, A returns B. A D account, an unknown one or the last row returns empty.
QString TPCASP::ContaPar81322(const QString& Conta) {
    const dataset::Table accounts = FDataAccess->ConsultaPCASP(
        QStringLiteral(
            "select GRUPO,CONTA,D_C from GRUPO where EVENTO='8.13-22' AND CONTA LIKE '2%' AND ANO=? "
            "AND UF = ? ORDER BY GRUPO"),
        {QString::number(year() - 1), F_UF_PLANO});
    const int row = accounts.locate(QStringLiteral("CONTA"), Conta);
    if (row < 0 || accounts.text(row, QStringLiteral("D_C")).trimmed() == QLatin1String("D"))
        return {};
    // The partner is the account of the following row; the last account of the event has none.
    if (row + 1 >= accounts.rowCount())
        return {};
    return accounts.text(row + 1, QStringLiteral("CONTA"));
}

// Only the PI chart key has per-type fields; every other key gets the three fallback columns
// whatever Tipo is. An unknown mode gives a null QVariant.
QVariant TPCASP::CamposContaCorrente(int Tipo, const QString& Modo) const {
    if (F_UF_PLANO != QLatin1String("PI")) {
        if (Modo == QLatin1String("A"))
            return FallbackNames;
        if (Modo == QLatin1String("S"))
            return QString::fromLatin1(FallbackSelect);
        if (Modo == QLatin1String("G"))
            return QString::fromLatin1(FallbackGroup);
        return {};
    }
    // Years after 2015 select From2016. The first entry with the type and a variant of Any or that
    // year's variant decides, so a type missing from the table returns null.
    const YearVariant variant = year() > 2015 ? YearVariant::From2016 : YearVariant::UpTo2015;
    for (const CurrentAccountFields& entry : piauiCurrentAccountFields()) {
        if (entry.type != Tipo || (entry.variant != YearVariant::Any && entry.variant != variant))
            continue;
        if (Modo == QLatin1String("A"))
            return entry.names;
        if (Modo == QLatin1String("S"))
            return QString::fromUtf8(entry.selectList);
        if (Modo == QLatin1String("G"))
            return entry.groupList ? QVariant(QString::fromUtf8(entry.groupList)) : QVariant();
        return {};
    }
    return {};
}

QVariant TPCASP::CamposMSC(int Tipo, const QString& Modo) const {
    // The balance-matrix information columns exist from 2018 on; the type does not change them.
    Q_UNUSED(Tipo)
    if (year() < 2018)
        return {};
    // S and G name the same six expressions in the same order, so grouping by G matches the
    // columns selected by S; J supplies the joins both rely on.
    if (Modo == QLatin1String("S"))
        return QStringLiteral(
            ", TABEMPRESA.CODAUDESP AS PO, TABFUNCAOSUBFUNCAO.FUNCAO || TABFUNCAOSUBFUNCAO.SUBFUNCAO "
            "AS FP, CONDIA_TCE.FONGRUPO AS FR, RECTAB.CODRE AS NR, COALESCE(CONDIA_TCE.ISF, "
            "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS FS, TABCATEC.CATEC AS ND ");
    if (Modo == QLatin1String("J"))
        return QStringLiteral(
            " LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG LEFT JOIN RECTAB ON "
            "RECTAB.CODRE = CONDIA_TCE.CODRE LEFT JOIN TABCATEC ON TABCATEC.CATEC = "
            "CONDIA_TCE.CDCATEC LEFT JOIN TABFUNCAOSUBFUNCAO ON TABFUNCAOSUBFUNCAO.FUNCAO = "
            "CONDIA_TCE.CDFUNCAO AND TABFUNCAOSUBFUNCAO.SUBFUNCAO = CONDIA_TCE.CDSUBFUNCAO ");
    if (Modo == QLatin1String("G"))
        return QStringLiteral(
            ", TABEMPRESA.CODAUDESP, TABFUNCAOSUBFUNCAO.FUNCAO || TABFUNCAOSUBFUNCAO.SUBFUNCAO, "
            "CONDIA_TCE.FONGRUPO, RECTAB.CODRE, COALESCE(CONDIA_TCE.ISF, "
            "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN), TABCATEC.CATEC ");
    return {};
}

// The name is uppercased before the lookup; no row gives null, otherwise the dados value of the
// first row.
QVariant TPCASP::ArquivoAuxiliar(const QString& NomeArq) {
    const dataset::Table file = FDataAccess->ConsultaPCASP(
        QStringLiteral("select codigo,dados from arq_aux where nomearq = ?"), {NomeArq.toUpper()});
    if (file.isEmpty())
        return {};
    return file.value(0, QStringLiteral("dados"));
}

QString TPCASP::FiltroFonteEstado(const QString& alias) const {
    const QString table = checkedAlias(alias);
    if (FEstado == QLatin1String("PI"))
        return QStringLiteral(" (CAST(") + table + QStringLiteral(".FONGRUPO AS INTEGER) IN (1,901) )");
    // FFiltroFonte is set only in the constructor and only for MG. With alias C, every CONDIA_TCE
    // in it becomes C before the IN test is appended.
    if (FEstado == QLatin1String("MG"))
        return QStringLiteral(" (") + QString(FFiltroFonte).replace(QLatin1String("CONDIA_TCE"), table) +
               QStringLiteral(" IN ('100','101') )");
    // Elsewhere the resource is not restricted.
    return QStringLiteral(" (1 = 1) ");
}

// Queries again on each call, so VerificaCatec and FiltroCatec each read the whole list once per
// call.
dataset::Table TPCASP::ListaCatec() {
    return FDataAccess->ConsultaPCASP(
        QStringLiteral("select CATEC,DESCRICAO,TIPO FROM TABCATEC WHERE UF = 'ZZ' AND ANO = ? "),
        {FExercicio});
}

// "3.3.90" is accepted only if "3", "3.3" and "3.3.90" are all in the list.
bool TPCASP::VerificaCatec(const QString& catec) {
    // Every level of the code (3, 3.3, 3.3.90, ...) must be in the national category list.
    const dataset::Table list = ListaCatec();
    // Empty parts are skipped, so "3..3" is checked as "3" and "3.3"; an empty code is rejected.
    const QStringList parts = catec.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (int level = 1; level <= parts.size(); ++level) {
        if (list.locate(QStringLiteral("CATEC"), parts.mid(0, level).join(QLatin1Char('.'))) < 0)
            return false;
    }
    return true;
}

QString TPCASP::FiltroCatec(const QString& catec) {
    static const QRegularExpression shape(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    // Only digits separated by dots pass, so the code can go inside the LIKE literal below.
    if (!shape.match(catec).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("categoria econômica inválida: %1").arg(catec).toStdString());
    // The deepest level of the code that the national list knows.
    const dataset::Table list = ListaCatec();
    const QStringList parts = catec.split(QLatin1Char('.'));
    QString known;
    for (int level = 1; level <= parts.size(); ++level) {
        const QString prefix = parts.mid(0, level).join(QLatin1Char('.'));
        if (list.locate(QStringLiteral("CATEC"), prefix) >= 0)
            known = prefix;
    }
    if (known.isEmpty())
        known = catec;
    return QStringLiteral(" (TABCATEC.CATEC LIKE '") + known + QStringLiteral("%') ");
}

QString TPCASP::MontaGruposFonte(QList<ResourceGroupChoice>& list, const QString& alias) const {
    const QString a = checkedAlias(alias);
    // An empty list is first filled with the seven groups, all unchecked, so the first call
    // returns an empty string and leaves the list for the caller to tick.
    if (list.isEmpty()) {
        const QList<QPair<QString, QString>> groups = {
            {QStringLiteral("Ensino R.Próprios (25%)"), QStringLiteral("('101')")},
            {QStringLiteral("Saúde R.Próprios (15%)"), QStringLiteral("('102')")},
            {QStringLiteral("FUNDEB (60%)"), QStringLiteral("('118')")},
            {QStringLiteral("FUNDEB (40%)"), QStringLiteral("('119')")},
            {QStringLiteral("Assistência Social"), QStringLiteral("('129','132')")},
            {QStringLiteral("Convênios"), QStringLiteral("('124','190')")},
            {QStringLiteral("Recurso não Vinculado"), QStringLiteral("('001','100')")},
        };
        for (const auto& group : groups)
            list.append({group.first, false, group.second});
    }
    // Checked groups are joined with OR: with alias C and only FUNDEB (60%) checked, the result is
    // " ((C.FONGRUPO IN ('118'))) ".
    QStringList conditions;
    for (const ResourceGroupChoice& choice : std::as_const(list)) {
        if (choice.checked)
            conditions.append(QStringLiteral("(") + a + QStringLiteral(".FONGRUPO IN ") + choice.condition +
                              QStringLiteral(")"));
    }
    return conditions.isEmpty()
               ? QString()
               : QStringLiteral(" (") + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
}

QString TPCASP::MontaGruposFonteDetalhe(QList<ResourceGroupChoice>& list, const QString& alias,
                                        const QString& aliasVinculo, int kind) const {
    const QString a = checkedAlias(alias);
    // Both aliases are checked even when kind is not 1 and the link alias goes unused.
    const QString v = checkedAlias(aliasVinculo);
    if (list.isEmpty()) {
        const QStringList captions = {
            QStringLiteral("Recursos Ordinários"),
            QStringLiteral("Receitas de Impostos - Educação"),
            QStringLiteral("Receitas de Impostos - Saúde"),
            QStringLiteral("FUNDEB - Magistério"),
            QStringLiteral("FUNDEB - Outros"),
            QStringLiteral("Salário-Educação"),
            QStringLiteral("SUS - União"),
            QStringLiteral("SUS - Estado"),
            QStringLiteral("Assistência Social - União"),
            QStringLiteral("Convênios - União"),
            QStringLiteral("Convênios - Estado"),
            QStringLiteral("Operações de Crédito"),
            QStringLiteral("Regime Próprio de Previdência"),
        };
        // Paired with the captions by index, so both lists must keep the same length and order;
        // each code becomes a quoted literal compared with =.
        const QStringList codes = {QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("102"),
                                   QStringLiteral("118"), QStringLiteral("119"), QStringLiteral("120"),
                                   QStringLiteral("114"), QStringLiteral("214"), QStringLiteral("129"),
                                   QStringLiteral("124"), QStringLiteral("224"), QStringLiteral("191"),
                                   QStringLiteral("103")};
        for (int i = 0; i < captions.size(); ++i)
            list.append({captions[i], false, QStringLiteral("'") + codes[i] + QStringLiteral("'")});
    }
    // Kind 1 tests the link group too, for the statements that split resources by link.
    QStringList conditions;
    for (const ResourceGroupChoice& choice : std::as_const(list)) {
        if (!choice.checked)
            continue;
        QString condition = a + QStringLiteral(".FONGRUPO = ") + choice.condition;
        if (kind == 1)
            condition += QStringLiteral(" AND ") + v + QStringLiteral(".VINGRUPO IS NOT NULL");
        conditions.append(QStringLiteral("(") + condition + QStringLiteral(")"));
    }
    return conditions.isEmpty()
               ? QString()
               : QStringLiteral(" (") + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
}

// Adds up three counts matched by month number in one row read from Firebird's single-row
// RDB$DATABASE, binding the month once per subquery. No row or a zero total means no movement.
bool TPCASP::VerificaMovimentoMes(int month) {
    const dataset::Table counts = FDataAccess->ConsultaBase(
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM ORDCAI WHERE EXTRACT(MONTH FROM DTLAN) = ?) + (SELECT COUNT(*) "
            "FROM DESPES WHERE EXTRACT(MONTH FROM DATAE) = ?) + (SELECT COUNT(*) FROM DESALD WHERE "
            "EXTRACT(MONTH FROM DTLAN) = ?) AS TOT FROM RDB$DATABASE"),
        {month, month, month});
    return !counts.isEmpty() && counts.value(0, 0).toLongLong() > 0;
}

// A fixed list of caption and code pairs that does not depend on state or year.
QList<QPair<QString, QString>> TPCASP::ListaPlanos() const {
    return {
        {QStringLiteral("Plano Previdênciario - Poder Executivo"), QStringLiteral("1111")},
        {QStringLiteral("Plano Previdênciario - Poder Legislativo"), QStringLiteral("1112")},
        {QStringLiteral("Plano Financeiro - Poder Executivo"), QStringLiteral("1121")},
        {QStringLiteral("Plano Financeiro - Poder Legislativo"), QStringLiteral("1122")},
    };
}

bool TPCASP::TestaElemento(const QString& catec) const {
    // Direct applications between bodies of the same sphere (modality 71), and the elements of
    // distributed materials (32) and consumables (30), have rules of their own.
    const QString digits = QString(catec).remove(QLatin1Char('.'));
    const QString modality = digits.mid(2, 2);
    const QString element = digits.mid(4, 2);
    return modality == QLatin1String("71") || element == QLatin1String("32") ||
           element == QLatin1String("30");
}

} // namespace tcepi::pcasp
