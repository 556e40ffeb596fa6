/*
 * Builds the court's code catalogues as dataset tables and fills the PCASP rules database. Each
 * helper in the anonymous namespace turns a reference list, plus fixed rows for codes the demo
 * municipality does not use, into a table sorted by code; courtCatalogues pairs four of them with
 * their file names. fillRulesDatabase writes states, expense and revenue rules, the group accounts
 * of one event and the catalogues themselves, all through one BulkLoad shared by its TableWriters,
 * and commits what is still pending at the end.
 */
#include "DemoCatalogues.h"

#include "BulkWriter.h"
#include "DemoReference.h"
#include "court/Formatting.h"
#include "store/DataPacket.h"

#include <QSet>

namespace tcepi::demo {

using dataset::Field;
using dataset::Table;

namespace {

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// ANO carries the requested year in every row, while the catalogue's file name stays fixed.
Table sources(int year) {
    Table table({Field::string(QStringLiteral("CODIGO"), 25), Field::string(QStringLiteral("DESCRICAO"), 256),
                 Field::string(QStringLiteral("IOC"), 1), Field::string(QStringLiteral("ANO"), 4)});
    QVector<QPair<QString, QString>> rows;
    for (const reference::Source& s : reference::sources())
        rows.append({utf8(s.code), utf8(s.name)});
    // Sources the demo municipality does not use, as the court's list has them.
    const char* const others[][2] = {
        {"103", "CONTRIBUIÇÃO PARA O REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL"},
        {"111", "SALÁRIO-EDUCAÇÃO"},
        {"112", "PROGRAMA NACIONAL DE ALIMENTAÇÃO ESCOLAR - PNAE"},
        {"115", "PROGRAMA NACIONAL DE TRANSPORTE ESCOLAR - PNATE"},
        {"122", "TRANSFERÊNCIAS DE CONVÊNIOS - SAÚDE"},
        {"123", "TRANSFERÊNCIAS DE CONVÊNIOS - EDUCAÇÃO"},
        {"190", "OPERAÇÕES DE CRÉDITO INTERNAS"},
        {"191", "ALIENAÇÃO DE BENS"},
        {"192", "CONTRIBUIÇÃO DE INTERVENÇÃO NO DOMÍNIO ECONÔMICO - CIDE"},
        {"193", "COMPENSAÇÃO FINANCEIRA PELA EXPLORAÇÃO DE RECURSOS NATURAIS"},
        {"199", "OUTRAS FONTES VINCULADAS"},
    };
    for (const auto& row : others)
        rows.append({utf8(row[0]), utf8(row[1])});
    // Pairs sort by code first, as strings, so "103" comes before "111" and reference and fixed
    // rows interleave in code order.
    std::sort(rows.begin(), rows.end());
    for (const auto& [code, name] : rows) {
        // Operations of credit are told apart by the court's indicator.
        const QString ioc = code == QLatin1String("190") ? QStringLiteral("2") : QStringLiteral("1");
        table.appendOriginalRow({code, name, ioc, QString::number(year)});
    }
    return table;
}

Table subElements() {
    Table table({Field::string(QStringLiteral("ELEMENTO"), 256), Field::string(QStringLiteral("SUB"), 256),
                 Field::string(QStringLiteral("DESCRICAO"), 256)});
    QVector<std::tuple<QString, QString, QString>> rows;
    QSet<QString> elements;
    for (const reference::Category& c : reference::categories()) {
        const QString catec = utf8(c.catec);
        const QString element = catec.mid(7, 2);
        // Only categories with a court sub-element produce a row of their own, but every category
        // contributes its element to the set.
        if (c.courtSub[0] != '\0')
            rows.append({element, utf8(c.courtSub), utf8(c.name)});
        elements.insert(element);
    }
    // Each element except "99" also gets the catch-all sub-element "099"; the element of the
    // uncatalogued category gets "001" and "002" instead.
    for (const QString& element : std::as_const(elements)) {
        if (element == QLatin1String("99"))
            continue;
        if (element == reference::uncataloguedCategory().mid(7, 2)) {
            // The element is known, but not the suite's sub-element nor the catch-all one.
            rows.append({element, QStringLiteral("001"), QStringLiteral("CONTRIBUIÇÃO PARA O PIS/PASEP")});
            rows.append({element, QStringLiteral("002"), QStringLiteral("TAXAS E EMOLUMENTOS")});
            continue;
        }
        rows.append({element, QStringLiteral("099"), QStringLiteral("OUTROS")});
    }
    // After sorting, rows with the same element and sub-element collapse to the first one, the one
    // with the alphabetically smallest description, so a category row and a catch-all row with
    // equal codes leave a single line.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const auto& a, const auto& b) {
                               return std::get<0>(a) == std::get<0>(b) && std::get<1>(a) == std::get<1>(b);
                           }),
               rows.end());
    for (const auto& [element, sub, name] : rows)
        table.appendOriginalRow({element, sub, name});
    return table;
}

Table applications() {
    Table table(
        {Field::string(QStringLiteral("CODIGO"), 25), Field::string(QStringLiteral("DESCRICAO"), 256)});
    for (const reference::Application& a : reference::applications())
        table.appendOriginalRow({utf8(a.code), utf8(a.name)});
    return table;
}

Table revenues() {
    Table table(
        {Field::string(QStringLiteral("CODIGO"), 256), Field::string(QStringLiteral("DESCRICAO"), 256)});
    QVector<QPair<QString, QString>> rows;
    for (const reference::RevenueCode& r : reference::revenueCodes()) {
        // Codes that map to the uncatalogued revenue code are left out, so they never appear as a
        // catalogue line.
        const QString code = reference::courtRevenueCode(utf8(r.codre));
        if (code != reference::uncataloguedRevenueCode())
            rows.append({code, utf8(r.name)});
    }
    const char* const others[][2] = {
        {"11130311", "IMPOSTO SOBRE A RENDA - RETIDO NA FONTE - OUTROS RENDIMENTOS"},
        {"11220100", "TAXA DE COLETA DE LIXO"},
        {"12400000", "CONTRIBUIÇÃO PARA O CUSTEIO DO SERVIÇO DE ILUMINAÇÃO PÚBLICA"},
        {"16100100", "SERVIÇOS ADMINISTRATIVOS"},
        {"17210104", "COTA-PARTE DO FPM - 1% DEZEMBRO"},
        {"17210106", "COTA-PARTE DO FPM - 1% JULHO"},
        {"17213500", "TRANSFERÊNCIAS DO FNDE - SALÁRIO-EDUCAÇÃO"},
        {"17220103", "COTA-PARTE DO IPI - EXPORTAÇÃO"},
        {"19110100", "MULTAS E JUROS DE MORA DOS TRIBUTOS"},
        {"19310100", "RECEITA DA DÍVIDA ATIVA TRIBUTÁRIA"},
        {"24210100", "TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO PARA OBRAS"},
    };
    for (const auto& row : others)
        rows.append({utf8(row[0]), utf8(row[1])});
    std::sort(rows.begin(), rows.end());
    // Duplicates by code alone collapse to the row with the smallest description, so a reference
    // code repeated in the fixed list appears once.
    rows.erase(std::unique(rows.begin(), rows.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               rows.end());
    for (const auto& [code, name] : rows)
        table.appendOriginalRow({code, name});
    return table;
}

} // namespace

// The four file names keep "2019" whatever year is given; only the sources table carries the year
// in its rows.
QVector<Catalogue> courtCatalogues(int year) {
    return {
        {QStringLiteral("TCEPI_FONTE_RECURSO_2019.XML"), sources(year)},
        {QStringLiteral("TCEPI_SUBELEMDESP_2019.XML"), subElements()},
        {QStringLiteral("TCEPI_CODIGO_APLICACAO_2019.XML"), applications()},
        {QStringLiteral("TCEPI_RECEITAORC_2019.XML"), revenues()},
    };
}

// Every TableWriter here shares this one load, so rows of all tables fall into the same slices of
// commits.
void fillRulesDatabase(db::Connection& connection, int year, const QVector<Catalogue>& catalogues) {
    BulkLoad load(connection);
    const QString thisYear = QString::number(year);
    const QString lastYear = QString::number(year - 1);

    // States that keep a chart of their own follow their own lists; the others the national one.
    const QSet<QString> ownPlans = {"AC", "AM", "BA", "MG", "MT", "PA", "PB",
                                    "PE", "PI", "PR", "RO", "RR", "SP"};
    TableWriter states(load, QStringLiteral("ESTADOS_PCASP"),
                       {"UF", "NOME", "UTILIZA_RECEITA_PADRAO", "UTILIZA_DESPESA_PADRAO",
                        "UTILIZA_PLANO_PADRAO", "EXERC_INICIAL"});
    for (const reference::State& s : reference::states()) {
        const QString uf = utf8(s.uf);
        // States with a chart of their own get "N" for the three standard flags, all others "S";
        // the first year is 2014 for PI and 2015 elsewhere.
        const QString standard = ownPlans.contains(uf) ? QStringLiteral("N") : QStringLiteral("S");
        const QString first = uf == QLatin1String("PI") ? QStringLiteral("2014") : QStringLiteral("2015");
        states.add({uf, utf8(s.name), standard, standard, standard, first});
    }

    TableWriter expense(load, QStringLiteral("TABCATEC"),
                        {"CATEC", "UF", "ANO", "DESCRICAO", "TIPO", "EMPENHO_DEBITO", "EMPENHO_CREDITO",
                         "CONTA_VARIACAO", "CONTA_COMPETEN"});
    QSet<QString> levels;
    QSet<QString> writtenRules;
    for (const reference::Category& c : reference::categories()) {
        // Reserve categories get no expense rule.
        if (c.nature == reference::Nature::Reserve)
            continue;
        const QString catec = utf8(c.catec);
        const QString variation = reference::variationAccount(c.nature);
        const QString liability = reference::liabilityAccount(c.nature);
        // The debit filter matches accounts by the first three digits of the variation account,
        // the credit filter by the first four of the liability account.
        const QString debit = QStringLiteral("/*CONTA*/ LIKE '%1%'").arg(variation.left(3));
        const QString credit = QStringLiteral("/*CONTA*/ LIKE '%1%'").arg(liability.left(4));
        // Each rule is written for the previous year and the current one.
        for (const QString& ano : {lastYear, thisYear}) {
            // The element with Piauí's filler (once for the sub-elements that share it), and the
            // sub-element.
            const QString element = court::digitsOnly(reference::elementOf(catec)) + QStringLiteral("00");
            if (!writtenRules.contains(element + ano)) {
                writtenRules.insert(element + ano);
                expense.add({element, QStringLiteral("PI"), ano, utf8(c.name), QStringLiteral("S"), debit,
                             credit, variation, liability});
            }
            expense.add({court::digitsOnly(catec) + QStringLiteral("00"), QStringLiteral("PI"), ano,
                         utf8(c.name), QStringLiteral("A"), debit, credit, variation, liability});
        }
        const QString digits = court::digitsOnly(catec);
        // For the digits "31901101" this adds the levels "3", "31", "3190", "319011" and
        // "31901101"; shared prefixes collapse in the set.
        for (int length : {1, 2, 4, 6, 8})
            levels.insert(digits.left(length));
    }
    QStringList sortedLevels(levels.begin(), levels.end());
    sortedLevels.sort();
    // Levels are written in sorted order under state "ZZ", current year only, named after the
    // first category in reference order whose digits start with the level; only 8-digit levels are
    // analytic ("A"), and their four account columns stay NULL.
    for (const QString& level : std::as_const(sortedLevels)) {
        QString name;
        for (const reference::Category& c : reference::categories()) {
            if (court::digitsOnly(utf8(c.catec)).startsWith(level)) {
                name = utf8(c.name);
                break;
            }
        }
        expense.add({level, QStringLiteral("ZZ"), thisYear, name,
                     level.size() == 8 ? QStringLiteral("A") : QStringLiteral("S"), QVariant(), QVariant(),
                     QVariant(), QVariant()});
    }

    TableWriter revenue(load, QStringLiteral("TABRECEITA"),
                        {"CODRE", "UF", "ANO", "DESCRICAO", "FILTRO_VARIACAO", "FILTRO_COMPETEN",
                         "CONTA_VARIACAO", "CONTA_COMPETEN"});
    QSet<QString> seen;
    for (const reference::RevenueCode& r : reference::revenueCodes()) {
        // Revenue rules are keyed by the first 8 digits; a later reference code with the same 8
        // digits is skipped, so the first one's name and account win.
        const QString code = court::digitsOnly(utf8(r.codre)).left(8);
        if (seen.contains(code))
            continue;
        seen.insert(code);
        revenue.add({code, QStringLiteral("PI"), thisYear, utf8(r.name),
                     QStringLiteral("/*CONTA*/ LIKE '%1%'").arg(QString::fromLatin1(r.vpa).left(3)),
                     QStringLiteral("/*CONTA*/ LIKE '112%'"), utf8(r.vpa), QStringLiteral("112110000")});
    }

    // The accounts of the event that moves payables between the exercises, debit and credit in
    // the order of their group.
    TableWriter group(load, QStringLiteral("GRUPO"), {"UF", "ANO", "EVENTO", "GRUPO", "CONTA", "D_C"});
    // Groups 1 to 7 hold the event's accounts with their debit or credit side; the set is written
    // for both years.
    const struct {
        int group;
        const char* account;
        const char* side;
    } event[] = {{1, "622130300", "D"}, {2, acc::PayrollPayable, "D"},
                 {3, "211110102", "C"}, {4, acc::SuppliersPayable, "D"},
                 {5, "213110200", "C"}, {6, "218810101", "D"},
                 {7, "218810199", "C"}};
    for (const QString& ano : {lastYear, thisYear}) {
        for (const auto& row : event)
            group.add({QStringLiteral("PI"), ano, QStringLiteral("8.13-22"), row.group, utf8(row.account),
                       utf8(row.side)});
    }

    TableWriter files(load, QStringLiteral("ARQ_AUX"), {"NOMEARQ", "CODIGO", "DADOS"});
    // Catalogues are numbered from 1 in the order given, each stored as a serialized data packet.
    int code = 0;
    for (const Catalogue& catalogue : catalogues)
        files.add({catalogue.fileName, ++code, store::writePacket(catalogue.table)});
    // Slices fill only every 20000 rows by default, so most or all of these rows are committed
    // here.
    load.commit();
}

} // namespace tcepi::demo
