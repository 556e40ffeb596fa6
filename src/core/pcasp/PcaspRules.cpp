/*
 * Implements the chart-of-accounts rules for one state and year over a ChartDataAccess held
 * through a shared pointer. The constructor checks the state, reads the client's PCASP flag and,
 * for MG, a resource-source expression; resolveStateKeys then settles which state's revenue,
 * expense and chart lists are in force. Most later lookups query the rules database with those
 * keys and the year as bound values. Several methods return SQL fragments that callers splice into
 * their own queries, so each table alias is checked against an identifier pattern before it is
 * inserted. pcaspInForce caches its answer after the first call.
 */
#include "PcaspRules.h"

#include "PiauiCurrentAccountFields.h"

#include <QRegularExpression>
#include <stdexcept>

namespace tcepi::pcasp {

namespace {

// Returns an empty string when the table has no rows or lacks the column, so a missing rule reads
// as empty fields rather than failing. Only the first row is read.
QString firstText(const dataset::Table& table, const QString& column) {
    if (table.isEmpty() || !table.hasField(column))
        return {};
    return table.text(0, column);
}

QString accountExpression(QString filter) {
    return filter.replace(QLatin1String("/*CONTA*/"), QLatin1String("BALCO"));
}

// Aliases are pasted into SQL text, so only a letter followed by letters, digits, _ or $ passes.
// "CONDIA_TCE" passes, while "a b" or "1x" throws std::invalid_argument.
QString checkedAlias(const QString& alias) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(alias).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("apelido de tabela inválido: %1").arg(alias).toStdString());
    return alias;
}

// The plan keys other than Piauí's carry the same three columns for every type.
const QStringList FallbackNames = {QStringLiteral("UG"), QStringLiteral("BALCO"), QStringLiteral("ISF")};
// The select list and the group expression of the three fallback columns. ISF takes
// CONPLA_TCE.IDENTIFICADOR_SUP_FINAN when CONDIA_TCE.ISF is null, and the group form concatenates
// the three values.
const char* const FallbackSelect =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ";
const char* const FallbackGroup =
    "CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)";

} // namespace

PcaspRules::PcaspRules(const QString& stateCode, const QString& year,
                       std::shared_ptr<ChartDataAccess> dataAccess, const QString& mgLegacyClientCnpj)
    : m_dataAccess(std::move(dataAccess)), m_year(year.trimmed()), m_stateCode(stateCode.trimmed()) {
    // The trimmed code is looked up, so " PI " is accepted; a negative ordinal throws before any
    // query runs, and the error names the code as passed.
    const int ordinal = stateOrdinal(m_stateCode);
    if (ordinal < 0)
        throw UnknownStateError(stateCode);
    m_state = static_cast<State>(ordinal);

    // Only an exact "S" in the first cadcli row counts. No row or any other value leaves the
    // client marked as not using PCASP.
    m_clientUsesPcasp = firstText(m_dataAccess->queryYearDatabase(QStringLiteral("select pcasp from cadcli")),
                                  QStringLiteral("pcasp")) == QLatin1String("S");
    if (m_stateCode == QLatin1String("MG")) {
        const QString clientCnpj = firstText(
            m_dataAccess->queryYearDatabase(QStringLiteral("select cgc from cadcli")), QStringLiteral("cgc"));
        // The legacy expression applies only when a CNPJ was passed, it equals the client's, and
        // the year is 2017 or earlier. An empty mgLegacyClientCnpj always selects the substring
        // expression.
        if (!mgLegacyClientCnpj.isEmpty() && clientCnpj == mgLegacyClientCnpj && yearNumber() <= 2017)
            m_resourceSourceExpression = QStringLiteral(" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo ");
        else
            m_resourceSourceExpression = QStringLiteral(" SUBSTRING(CONDIA_TCE.foncodigo from 2 for 1) ||  "
                                                        "SUBSTRING(CONDIA_TCE.vingrupo from 2 for 2) ");
    }
    // Runs last, because the keys depend on m_stateCode and m_year, which are set above.
    resolveStateKeys();
}

// Sets each list's key to either "SP", the standard, or the client's own state code.
void PcaspRules::resolveStateKeys() {
    const int y = yearNumber();
    const bool maranhao = m_stateCode == QLatin1String("MA");
    QString revenueFlag, expenseFlag, chartFlag;
    // MA skips the flags query, because its keys depend on the year alone.
    if (!maranhao) {
        const dataset::Table flags = m_dataAccess->queryRulesDatabase(
            QStringLiteral("select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO from "
                           "ESTADOS_PCASP where uf = ?"),
            {m_stateCode});
        // A missing row or column gives empty flags, which keep the state's own lists unless the
        // early-year rule applies.
        revenueFlag = firstText(flags, QStringLiteral("UTILIZA_RECEITA_PADRAO")).trimmed();
        expenseFlag = firstText(flags, QStringLiteral("UTILIZA_DESPESA_PADRAO")).trimmed();
        chartFlag = firstText(flags, QStringLiteral("UTILIZA_PLANO_PADRAO")).trimmed();
    }
    const QString standard = QStringLiteral("SP");
    // Before 2014, RR, PI and PB use the standard revenue and expense lists whatever the flags
    // say. PE joins them for the chart only.
    const bool earlyLists =
        y < 2014 &&
        QStringList{QStringLiteral("RR"), QStringLiteral("PI"), QStringLiteral("PB")}.contains(m_stateCode);
    const bool earlyPlan = y < 2014 && QStringList{QStringLiteral("RR"), QStringLiteral("PI"),
                                                   QStringLiteral("PB"), QStringLiteral("PE")}
                                           .contains(m_stateCode);
    // Example: a state whose UTILIZA_RECEITA_PADRAO is 'S' gets "SP" for revenue, while an empty
    // expense flag keeps its own code for expense. MA gets its own code from 2020 and "SP" before.
    auto listKey = [&](const QString& flag) {
        if (maranhao)
            return y >= 2020 ? m_stateCode : standard;
        if (earlyLists || flag == QLatin1String("S"))
            return standard;
        return m_stateCode;
    };
    m_revenueStateKey = listKey(revenueFlag);
    m_expenseStateKey = listKey(expenseFlag);
    // m_usesStandardChart is set true only in the branches that choose the standard key for a
    // state other than MA from 2020 on.
    if (maranhao) {
        m_chartStateKey = y >= 2020 ? m_stateCode : standard;
        m_usesStandardChart = y < 2020;
    } else if (earlyPlan || chartFlag == QLatin1String("S")) {
        m_chartStateKey = standard;
        m_usesStandardChart = true;
    } else {
        m_chartStateKey = m_stateCode;
        m_usesStandardChart = false;
    }
}

// Finds the category's rule by its state-specific list key, the expense key and the year. A
// category with no rule yields all-empty accounts.
ExpenseAccounts PcaspRules::expenseAccounts(const QString& economicCategory) {
    const EconomicCategory category(economicCategory);
    dataset::Table rule = m_dataAccess->queryRulesDatabase(
        QStringLiteral("select * from TABCATEC where CATEC = ? and uf = ? and ano = ? "),
        {category.listKey(m_state), m_expenseStateKey, m_year});
    // RS only: when the rules database has no row, the year database's sub-element table is tried
    // with the category as given, limited to valid rows not yet imported.
    if (rule.isEmpty() && m_state == State::RS) {
        rule = m_dataAccess->queryYearDatabase(
            QStringLiteral(
                "select * from tabcatec_sub where catecsub = ? and valido = 'S' and importado = 'N' "),
            {economicCategory});
    }
    ExpenseAccounts result;
    if (!rule.isEmpty()) {
        // debitAccount is read from CONTA_VARIACAO and creditAccount from CONTA_COMPETEN. Both
        // commitment filters get the placeholder replaced; columns missing from a fallback row
        // read as empty.
        result.debitFilter = accountExpression(firstText(rule, QStringLiteral("EMPENHO_DEBITO")));
        result.creditFilter = accountExpression(firstText(rule, QStringLiteral("EMPENHO_CREDITO")));
        result.debitAccount = firstText(rule, QStringLiteral("CONTA_VARIACAO"));
        result.creditAccount = firstText(rule, QStringLiteral("CONTA_COMPETEN"));
    }
    return result;
}

RevenueAccounts PcaspRules::revenueAccounts(const QString& revenueCode) {
    // RevenueCode turns the code into the rules' key for the state and year. No matching row
    // leaves every field empty, since firstText tolerates an empty table.
    const QString key = RevenueCode(revenueCode).listKey(m_state, m_year);
    const dataset::Table rule = m_dataAccess->queryRulesDatabase(
        QStringLiteral("select * from tabreceita where codre = ? and uf = ? and ano = ? "),
        {key, m_revenueStateKey, m_year});
    RevenueAccounts result;
    result.variationFilter = accountExpression(firstText(rule, QStringLiteral("FILTRO_VARIACAO")));
    result.accrualFilter = accountExpression(firstText(rule, QStringLiteral("FILTRO_COMPETEN")));
    result.variationAccount = firstText(rule, QStringLiteral("CONTA_VARIACAO"));
    result.accrualAccount = firstText(rule, QStringLiteral("CONTA_COMPETEN"));
    return result;
}

// The answer is kept in the optional after the first call, so later calls run no query.
bool PcaspRules::pcaspInForce() {
    if (m_pcaspInForce)
        return *m_pcaspInForce;
    // PA in 2014 counts as in force when the client uses PCASP, without consulting the rules
    // database.
    if (m_year == QLatin1String("2014") && m_stateCode == QLatin1String("PA") && m_clientUsesPcasp) {
        m_pcaspInForce = true;
    } else {
        // A missing row gives an empty first year, which compares below any year, so PCASP then
        // counts as in force.
        const QString firstYear = firstText(
            m_dataAccess->queryRulesDatabase(
                QStringLiteral("select exerc_inicial from ESTADOS_PCASP where uf = ?"), {m_stateCode}),
            QStringLiteral("exerc_inicial"));
        // Compared as texts, as the rules database keeps the years.
        m_pcaspInForce = firstYear.trimmed() <= m_year;
    }
    return *m_pcaspInForce;
}

bool PcaspRules::statePcaspInForce() {
    static const QStringList states = {QStringLiteral("PR"), QStringLiteral("TO"), QStringLiteral("RO"),
                                       QStringLiteral("MT"), QStringLiteral("AL"), QStringLiteral("RS"),
                                       QStringLiteral("PA")};
    return pcaspInForce() && states.contains(m_stateCode);
}

bool PcaspRules::uses2018RevenueStructure() const {
    // TO keeps the older structure for 2018 only. Every other state switches in 2018, and TO
    // switches from 2019.
    return yearNumber() >= 2018 && !(m_stateCode == QLatin1String("TO") && yearNumber() == 2018);
}

// The number of levels in a revenue code, by state, under the 2018 structure or the older one.
// States not listed get 8 or 7.
int PcaspRules::revenueCodeLevels() const {
    auto in = [this](std::initializer_list<const char*> states) {
        for (const char* state : states) {
            if (m_stateCode == QLatin1String(state))
                return true;
        }
        return false;
    };
    if (uses2018RevenueStructure()) {
        if (in({"RS", "MT", "TO", "RO", "PR", "AL"}))
            return 11;
        if (in({"BA"}))
            return 10;
        if (in({"AC", "CE", "PA", "RN"}))
            return 9;
        // This reads the revenue key set by resolveStateKeys, not the state itself. For example,
        // MA in 2019 has the key "SP" and so gets 9.
        if ((m_revenueStateKey == QLatin1String("SP") || m_revenueStateKey == QLatin1String("MA")) &&
            yearNumber() >= 2019)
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

// Each level count named in a switch picks a longer mask. Counts not named, such as 8 under the
// 2018 structure or 7 before it, fall to the shortest.
QString PcaspRules::revenueCodeMask() const {
    const int levels = revenueCodeLevels();
    if (uses2018RevenueStructure()) {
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

// The length of the state's filler string from its constants. An unknown state throws, as in the
// constructor.
int PcaspRules::subElementDetailLength(const QString& state) const {
    const int ordinal = stateOrdinal(state);
    if (ordinal < 0)
        throw UnknownStateError(state);
    return static_cast<int>(qstrlen(stateConstants(static_cast<State>(ordinal)).filler));
}

// Reads the previous year's event rows under the chart key, ordered by GRUPO, and pairs a credit
// account with the account on the next row.
QString PcaspRules::partnerAccountOfEvent81322(const QString& account) {
    const dataset::Table accounts = m_dataAccess->queryRulesDatabase(
        QStringLiteral(
            "select GRUPO,CONTA,D_C from GRUPO where EVENTO='8.13-22' AND CONTA LIKE '2%' AND ANO=? "
            "AND UF = ? ORDER BY GRUPO"),
        {QString::number(yearNumber() - 1), m_chartStateKey});
    // locate returns a negative row when the account is absent; a "D" account has no partner.
    const int row = accounts.locate(QStringLiteral("CONTA"), account);
    if (row < 0 || accounts.text(row, QStringLiteral("D_C")).trimmed() == QLatin1String("D"))
        return {};
    // The partner is the account of the following row; the last account of the event has none.
    if (row + 1 >= accounts.rowCount())
        return {};
    return accounts.text(row + 1, QStringLiteral("CONTA"));
}

// Outside the PI chart key, the three fallback columns serve every type. Under PI, the first table
// entry matching the type and the year variant decides. A mode other than A, S or G gives an
// invalid QVariant.
QVariant PcaspRules::currentAccountFields(int type, const QString& mode) const {
    if (m_chartStateKey != QLatin1String("PI")) {
        if (mode == QLatin1String("A"))
            return FallbackNames;
        if (mode == QLatin1String("S"))
            return QString::fromLatin1(FallbackSelect);
        if (mode == QLatin1String("G"))
            return QString::fromLatin1(FallbackGroup);
        return {};
    }
    // Years up to 2015 select UpTo2015 entries and later years select From2016 entries; entries
    // marked Any match either.
    const YearVariant variant = yearNumber() > 2015 ? YearVariant::From2016 : YearVariant::UpTo2015;
    for (const CurrentAccountFields& entry : piauiCurrentAccountFields()) {
        if (entry.type != type || (entry.variant != YearVariant::Any && entry.variant != variant))
            continue;
        if (mode == QLatin1String("A"))
            return entry.names;
        if (mode == QLatin1String("S"))
            return QString::fromUtf8(entry.selectList);
        // An entry without a group list yields an invalid QVariant rather than an empty string.
        if (mode == QLatin1String("G"))
            return entry.groupList ? QVariant(QString::fromUtf8(entry.groupList)) : QVariant();
        return {};
    }
    return {};
}

QVariant PcaspRules::balanceMatrixFields(int type, const QString& mode) const {
    // The balance-matrix information columns exist from 2018 on; the type does not change them.
    Q_UNUSED(type)
    if (yearNumber() < 2018)
        return {};
    // Modes S, J and G give the select columns, the joins they need and the matching group
    // expressions. The S and G texts begin with a comma, so they extend an existing list.
    if (mode == QLatin1String("S"))
        return QStringLiteral(
            ", TABEMPRESA.CODAUDESP AS PO, TABFUNCAOSUBFUNCAO.FUNCAO || TABFUNCAOSUBFUNCAO.SUBFUNCAO "
            "AS FP, CONDIA_TCE.FONGRUPO AS FR, RECTAB.CODRE AS NR, COALESCE(CONDIA_TCE.ISF, "
            "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS FS, TABCATEC.CATEC AS ND ");
    if (mode == QLatin1String("J"))
        return QStringLiteral(
            " LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CONDIA_TCE.UG LEFT JOIN RECTAB ON "
            "RECTAB.CODRE = CONDIA_TCE.CODRE LEFT JOIN TABCATEC ON TABCATEC.CATEC = "
            "CONDIA_TCE.CDCATEC LEFT JOIN TABFUNCAOSUBFUNCAO ON TABFUNCAOSUBFUNCAO.FUNCAO = "
            "CONDIA_TCE.CDFUNCAO AND TABFUNCAOSUBFUNCAO.SUBFUNCAO = CONDIA_TCE.CDSUBFUNCAO ");
    if (mode == QLatin1String("G"))
        return QStringLiteral(
            ", TABEMPRESA.CODAUDESP, TABFUNCAOSUBFUNCAO.FUNCAO || TABFUNCAOSUBFUNCAO.SUBFUNCAO, "
            "CONDIA_TCE.FONGRUPO, RECTAB.CODRE, COALESCE(CONDIA_TCE.ISF, "
            "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN), TABCATEC.CATEC ");
    return {};
}

// The name is upper-cased before the lookup. No row gives an invalid QVariant; otherwise the
// result is the dados value of the first row, as stored.
QVariant PcaspRules::auxiliaryFile(const QString& fileName) {
    const dataset::Table file = m_dataAccess->queryRulesDatabase(
        QStringLiteral("select codigo,dados from arq_aux where nomearq = ?"), {fileName.toUpper()});
    if (file.isEmpty())
        return {};
    return file.value(0, QStringLiteral("dados"));
}

// For MG the alias replaces CONDIA_TCE in the constructor's expression. With alias X, the newer
// expression becomes a SUBSTRING of X.foncodigo joined to one of X.vingrupo.
QString PcaspRules::stateResourceSourceFilter(const QString& tableAlias) const {
    const QString table = checkedAlias(tableAlias);
    if (m_stateCode == QLatin1String("PI"))
        return QStringLiteral(" (CAST(") + table + QStringLiteral(".FONGRUPO AS INTEGER) IN (1,901) )");
    if (m_stateCode == QLatin1String("MG"))
        return QStringLiteral(" (") +
               QString(m_resourceSourceExpression).replace(QLatin1String("CONDIA_TCE"), table) +
               QStringLiteral(" IN ('100','101') )");
    // Elsewhere the resource is not restricted.
    return QStringLiteral(" (1 = 1) ");
}

// The national list is kept under UF 'ZZ'. Each call queries again; nothing is cached.
dataset::Table PcaspRules::nationalEconomicCategories() {
    return m_dataAccess->queryRulesDatabase(
        QStringLiteral("select CATEC,DESCRICAO,TIPO FROM TABCATEC WHERE UF = 'ZZ' AND ANO = ? "), {m_year});
}

bool PcaspRules::isKnownEconomicCategory(const QString& economicCategory) {
    // Every level of the code (3, 3.3, 3.3.90, ...) must be in the national category list.
    const dataset::Table national = nationalEconomicCategories();
    // Empty parts are skipped, so "3..3" checks levels 3 and 3.3. A code with no parts is unknown.
    // The loop below stops at the first missing level.
    const QStringList parts = economicCategory.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (int level = 1; level <= parts.size(); ++level) {
        if (national.locate(QStringLiteral("CATEC"), parts.mid(0, level).join(QLatin1Char('.'))) < 0)
            return false;
    }
    return true;
}

QString PcaspRules::economicCategoryFilter(const QString& economicCategory) {
    // The shape check lets only digits and dots through, because the result is pasted inside a
    // LIKE literal rather than bound.
    static const QRegularExpression shape(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (!shape.match(economicCategory).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("categoria econômica inválida: %1").arg(economicCategory).toStdString());
    // The deepest level of the code that the national list knows.
    const dataset::Table national = nationalEconomicCategories();
    const QStringList parts = economicCategory.split(QLatin1Char('.'));
    QString known;
    for (int level = 1; level <= parts.size(); ++level) {
        const QString prefix = parts.mid(0, level).join(QLatin1Char('.'));
        if (national.locate(QStringLiteral("CATEC"), prefix) >= 0)
            known = prefix;
    }
    // When no level is known, the whole code is used.
    if (known.isEmpty())
        known = economicCategory;
    return QStringLiteral(" (TABCATEC.CATEC LIKE '") + known + QStringLiteral("%') ");
}

// An empty list is first filled with the default groups, all unticked, and the caller's list keeps
// them. The filter ORs one FONGRUPO IN test per ticked group. Ticking Convênios with alias D gives
// " ((D.FONGRUPO IN ('124','190'))) ". With nothing ticked, the result is an empty string.
QString PcaspRules::resourceGroupFilter(QList<ResourceGroupChoice>& choices,
                                        const QString& tableAlias) const {
    const QString a = checkedAlias(tableAlias);
    if (choices.isEmpty()) {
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
            choices.append({group.first, false, group.second});
    }
    QStringList conditions;
    for (const ResourceGroupChoice& choice : std::as_const(choices)) {
        if (choice.checked)
            conditions.append(QStringLiteral("(") + a + QStringLiteral(".FONGRUPO IN ") + choice.condition +
                              QStringLiteral(")"));
    }
    return conditions.isEmpty()
               ? QString()
               : QStringLiteral(" (") + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
}

QString PcaspRules::detailedResourceGroupFilter(QList<ResourceGroupChoice>& choices,
                                                const QString& tableAlias, const QString& linkTableAlias,
                                                int kind) const {
    // Both aliases are checked even when kind is not 1, so an invalid link alias throws either
    // way.
    const QString a = checkedAlias(tableAlias);
    const QString v = checkedAlias(linkTableAlias);
    if (choices.isEmpty()) {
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
        // Codes pair with captions by position, so the two lists must keep the same length and
        // order.
        const QStringList codes = {QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("102"),
                                   QStringLiteral("118"), QStringLiteral("119"), QStringLiteral("120"),
                                   QStringLiteral("114"), QStringLiteral("214"), QStringLiteral("129"),
                                   QStringLiteral("124"), QStringLiteral("224"), QStringLiteral("191"),
                                   QStringLiteral("103")};
        for (int i = 0; i < captions.size(); ++i)
            choices.append({captions[i], false, QStringLiteral("'") + codes[i] + QStringLiteral("'")});
    }
    // Kind 1 tests the link group too, for the statements that split resources by link.
    QStringList conditions;
    for (const ResourceGroupChoice& choice : std::as_const(choices)) {
        if (!choice.checked)
            continue;
        // Example: with kind 1, aliases A and V, and the '101' entry ticked, the entry gives
        // (A.FONGRUPO = '101' AND V.VINGRUPO IS NOT NULL).
        QString condition = a + QStringLiteral(".FONGRUPO = ") + choice.condition;
        if (kind == 1)
            condition += QStringLiteral(" AND ") + v + QStringLiteral(".VINGRUPO IS NOT NULL");
        conditions.append(QStringLiteral("(") + condition + QStringLiteral(")"));
    }
    return conditions.isEmpty()
               ? QString()
               : QStringLiteral(" (") + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
}

// The month is bound three times, once per subquery, and the sum comes back as one row from
// RDB$DATABASE. The year of each date is not tested.
bool PcaspRules::hasMovementInMonth(int month) {
    const dataset::Table counts = m_dataAccess->queryYearDatabase(
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM ORDCAI WHERE EXTRACT(MONTH FROM DTLAN) = ?) + (SELECT COUNT(*) "
            "FROM DESPES WHERE EXTRACT(MONTH FROM DATAE) = ?) + (SELECT COUNT(*) FROM DESALD WHERE "
            "EXTRACT(MONTH FROM DTLAN) = ?) AS TOT FROM RDB$DATABASE"),
        {month, month, month});
    // Reads the first column of the first row; an empty result counts as no movement.
    return !counts.isEmpty() && counts.value(0, 0).toLongLong() > 0;
}

// A fixed list that depends on neither the state nor the year.
QList<QPair<QString, QString>> PcaspRules::pensionPlans() const {
    return {
        {QStringLiteral("Plano Previdênciario - Poder Executivo"), QStringLiteral("1111")},
        {QStringLiteral("Plano Previdênciario - Poder Legislativo"), QStringLiteral("1112")},
        {QStringLiteral("Plano Financeiro - Poder Executivo"), QStringLiteral("1121")},
        {QStringLiteral("Plano Financeiro - Poder Legislativo"), QStringLiteral("1122")},
    };
}

bool PcaspRules::isSpecialElement(const QString& economicCategory) const {
    // Direct applications between bodies of the same sphere (modality 71), and the elements of
    // distributed materials (32) and consumables (30), have rules of their own.
    const QString digits = QString(economicCategory).remove(QLatin1Char('.'));
    const QString modality = digits.mid(2, 2);
    const QString element = digits.mid(4, 2);
    return modality == QLatin1String("71") || element == QLatin1String("32") ||
           element == QLatin1String("30");
}

} // namespace tcepi::pcasp
