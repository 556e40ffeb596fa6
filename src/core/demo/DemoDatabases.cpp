/*
 * Writes the demo model into the suite's year database and a thinner previous-year one.
 * writeYearTables runs one BulkLoad through a fixed series of writers, from the client and suite
 * tables through budget, revenue, commitments and banks to the registries and the chart, commits
 * it, keeps its row counts per table and only afterwards restarts the registry sequences. Each
 * writer opens TableWriters on the shared load and maps model records to columns; small helpers
 * turn unset texts, dates and ids into NULL and round money to two places. writePreviousYear
 * derives last year's agents and terms from this year's, renumbering them, and writes them with a
 * few header tables.
 */
#include "DemoDatabases.h"

#include "BulkWriter.h"
#include "DemoDocuments.h"
#include "DemoReference.h"
#include "court/Formatting.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QSet>

namespace tcepi::demo {

namespace {

// NULL for a text that was never set; an empty text stays empty (some registries hold '' on
// purpose).
QVariant nul(const QString& value) {
    return value.isNull() ? QVariant() : QVariant(value);
}
// NULL for an empty text.
QVariant txt(const QString& value) {
    return value.isEmpty() ? QVariant() : QVariant(value);
}
QVariant money(const Decimal& value) {
    // Money columns always receive the value rounded to two decimal places.
    return QVariant::fromValue(value.rounded(2));
}
QVariant day(const QDate& value) {
    // An invalid date, as in a row never cleared, writes NULL.
    return value.isValid() ? QVariant(value) : QVariant();
}

// For "3.1.90.11.01", (7, 2) gives "11" and (10, 2) gives "01"; an empty catec yields a null
// string, which txt then writes as NULL.
QString catecPart(const QString& catec, int from, int length) {
    return catec.isEmpty() ? QString() : catec.mid(from, length);
}

// The client's logo for the report headers: a small emblem drawn pixel by pixel (no fonts, so
// that it needs no display) and stored as PNG bytes.
QByteArray logoPng() {
    // A 120 × 60 white image; the emblem is a ring around (30, 30) with radius between 22 and 26,
    // and the disc inside it is split into green below a jagged line and blue above.
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int dx = x - 30;
            const int dy = y - 30;
            const int d2 = dx * dx + dy * dy;
            // Tests run in order, so the ring wins over the disc and the stripes appear only
            // outside the circle, to the right of x = 62, six rows out of every fourteen.
            if (d2 <= 26 * 26 && d2 >= 22 * 22)
                image.setPixelColor(x, y, QColor(0, 82, 147)); // ring
            else if (d2 < 22 * 22 && y > 30 + (x % 9 < 4 ? 2 : -4) / 2 + (x - 30) / 6)
                image.setPixelColor(x, y, QColor(34, 139, 34)); // the hills of the town's name
            else if (d2 < 22 * 22)
                image.setPixelColor(x, y, QColor(135, 206, 235)); // sky
            else if (x > 62 && (y % 14) < 6)
                image.setPixelColor(x, y, QColor(0, 82, 147)); // stripes beside the emblem
        }
    }
    // The buffer writes straight into bytes, so after save the array holds the whole PNG file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The key joins function and subfunction, "04" and "122" giving "04122"; any pair not listed gets
// the generic name.
QString functionName(const QString& funcao, const QString& subfuncao) {
    static const QHash<QString, QString> names = {
        {"01031", "AÇÃO LEGISLATIVA"},
        {"04122", "ADMINISTRAÇÃO GERAL"},
        {"04123", "ADMINISTRAÇÃO FINANCEIRA"},
        {"08244", "ASSISTÊNCIA COMUNITÁRIA"},
        {"10301", "ATENÇÃO BÁSICA"},
        {"10302", "ASSISTÊNCIA HOSPITALAR E AMBULATORIAL"},
        {"12361", "ENSINO FUNDAMENTAL"},
        {"12365", "EDUCAÇÃO INFANTIL"},
        {"15451", "INFRAESTRUTURA URBANA"},
        {"15452", "SERVIÇOS URBANOS"},
        {"18541", "PRESERVAÇÃO E CONSERVAÇÃO AMBIENTAL"},
        {"20606", "EXTENSÃO RURAL"},
        {"27812", "DESPORTO COMUNITÁRIO"},
        {"28843", "SERVIÇO DA DÍVIDA INTERNA"},
        {"99999", "RESERVA DE CONTINGÊNCIA"},
    };
    return names.value(funcao + subfuncao, QStringLiteral("OUTRAS SUBFUNÇÕES"));
}

void writeClient(BulkLoad& load, const DemoModel& model) {
    // The first entity stands for the city hall, so model.entities must not be empty.
    const Entity& cityHall = model.entities.first();
    TableWriter client(load, QStringLiteral("CADCLI"),
                       {"EMPRESA", "MEXER", "CLNT1", "ENDERE", "BAIRRO", "CEP", "CID", "EST", "FONE", "CGC",
                        "FORMATO_EMP", "TRANSP_WEB", "PCASP", "BLOQBANCO"});
    client.add({cityHall.code, QString::number(model.year), cityHall.name, cityHall.address,
                cityHall.district, cityHall.zip, model.municipality, QStringLiteral("PI"), cityHall.phone,
                maskCnpj(cityHall.cnpj), QStringLiteral("P"), QStringLiteral("N"), QStringLiteral("S"),
                QStringLiteral("N")});

    TableWriter entities(
        load, QStringLiteral("TABEMPRESA"),
        {"EMPRESA",      "NOME",          "TIPO",        "CGC",          "ENDERECO",       "BAIRRO",
         "CEP",          "FONE",          "CODAUDESP",   "CODLO_TCE",    "CPF_CONT",       "CPF_GESTOR",
         "NOME_AUTORID", "CARGO_AUTORID", "CPF_AUTORID", "NOME_CONT",    "CARGO_CONTADOR", "NOME_TESOU",
         "CARGO_TESOU",  "CPF_TESOU",     "NOME_ORDENA", "CARGO_ORDENA", "CPF_ORDENA",     "NOME_FINAN",
         "CARGO_FINAN",  "CPF_FINAN"});
    for (const Entity& e : model.entities) {
        // The authority's name and CPF fill the manager, authority and expense-officer columns,
        // and the treasurer's fill both the treasurer and finance-director columns; the
        // accountant's role text carries a number derived from the entity code.
        entities.add({e.code,
                      e.name,
                      e.tipo,
                      maskCnpj(e.cnpj),
                      e.address,
                      e.district,
                      e.zip,
                      e.phone,
                      e.codaudesp,
                      e.unit,
                      maskCpf(e.accountantCpf),
                      maskCpf(e.authorityCpf),
                      e.authorityName,
                      e.authorityRole,
                      maskCpf(e.authorityCpf),
                      e.accountantName,
                      QStringLiteral("CONTADOR - CRC/PI 00%1/O-8").arg(e.code * 4127),
                      e.treasurerName,
                      QStringLiteral("TESOUREIRO(A)"),
                      maskCpf(e.treasurerCpf),
                      e.authorityName,
                      QStringLiteral("ORDENADOR(A) DE DESPESAS"),
                      maskCpf(e.authorityCpf),
                      e.treasurerName,
                      QStringLiteral("DIRETOR(A) DE FINANÇAS"),
                      maskCpf(e.treasurerCpf)});
    }
}

void writeSuiteTables(BulkLoad& load, const DemoModel& model) {
    TableWriter users(load, QStringLiteral("SENHA"), {"CODIGO", "NOME", "PERMISSAO"});
    // The administrator's permission string has 30 "S"; the other two users get 26-character
    // strings mixing "S" and "N".
    users.add({QStringLiteral("ADMIN"), QStringLiteral("ADMINISTRADOR DO SISTEMA"), QString(30, u'S')});
    users.add({QStringLiteral("CONTADOR"), QStringLiteral("CONTADOR RESPONSÁVEL"),
               QStringLiteral("SSSSSSSSSSSSSSSSSSSSNNNNNN")});
    users.add({QStringLiteral("TESOURARIA"), QStringLiteral("SETOR DE TESOURARIA"),
               QStringLiteral("SNSNSNNNNNNSNNNNNNNNNNNNNN")});
    TableWriter logo(load, QStringLiteral("LOGO"), {"ID", "LOGO"});
    logo.add({1, logoPng()});
    TableWriter config(load, QStringLiteral("CONFIG_VORN"), {"MODULO", "PARAMETRO", "VALOR"});
    config.add({QStringLiteral("CONTAS"), QStringLiteral("RECEITA_DETALHE"), QStringLiteral("N")});
    config.add({QStringLiteral("CONTAS"), QStringLiteral("CTA_PAG_DESCO"), QStringLiteral("N")});
    TableWriter version(load, QStringLiteral("VERSAO"), {"NROSCRIPT"});
    version.add({7350});
    // The diary module's runs: the routine entries of each month were prepared twice, the
    // second time with newer event rules.
    TableWriter runs(load, QStringLiteral("PCASP_LOG"),
                     {"REF", "SEQ", "VRS_EVENTO", "VRS_EXE", "USUARIO", "DATA"});
    // seq runs over both runs of every month, so month m gets sequence numbers 2m − 1 and 2m.
    int seq = 0;
    for (int month = 1; month <= 12; ++month) {
        // last is the first day of the following month, so each month's runs fall on the 3rd
        // (17:45) and the 6th (9:10) after it closes.
        const QDate last = QDate(model.year, month, 1).addMonths(1);
        runs.add({month, ++seq, QStringLiteral("EV%1.%2").arg(model.year).arg(month, 2, 10, QLatin1Char('0')),
                  QStringLiteral("8.3.1.%1").arg(40 + month), QStringLiteral("CONTADOR"),
                  QDateTime(last.addDays(2), QTime(17, 45))});
        runs.add({month, ++seq,
                  QStringLiteral("EV%1.%2").arg(model.year).arg(month + 1, 2, 10, QLatin1Char('0')),
                  QStringLiteral("8.3.1.%1").arg(41 + month), QStringLiteral("CONTADOR"),
                  QDateTime(last.addDays(5), QTime(9, 10))});
    }
    TableWriter limits(load, QStringLiteral("LIMLIC"), {"COD", "CNVOBR", "TMDOBR"});
    limits.add({QStringLiteral("00000"), money(cents(33000000)), money(cents(330000000))});
    TableWriter banks(load, QStringLiteral("BANCOS"), {"BANCO", "NOME"});
    banks.add({QStringLiteral("000"), QStringLiteral("CAIXA DA TESOURARIA")});
    banks.add({QStringLiteral("001"), QStringLiteral("BANCO DO BRASIL S.A.")});
    banks.add({QStringLiteral("004"), QStringLiteral("BANCO DO NORDESTE DO BRASIL S.A.")});
    banks.add({QStringLiteral("104"), QStringLiteral("CAIXA ECONÔMICA FEDERAL")});
}

void writeBudgetStructure(BulkLoad& load, const DemoModel& model) {
    TableWriter powers(load, QStringLiteral("TABPODER"), {"PODER", "NOME"});
    powers.add({QStringLiteral("01"), QStringLiteral("PODER LEGISLATIVO")});
    powers.add({QStringLiteral("02"), QStringLiteral("PODER EXECUTIVO")});
    TableWriter bodies(load, QStringLiteral("TABORGAO"), {"PODER", "ORGAO", "NOME"});
    bodies.add({QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("CÂMARA MUNICIPAL")});
    bodies.add({QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("PREFEITURA MUNICIPAL")});
    TableWriter units(load, QStringLiteral("TABUNIDADE"), {"CODLO", "NOME", "CODAUDESP", "DT_INSERIR"});
    // Each unit's CODAUDESP is its own CODLO.
    for (const Unit& u : model.units)
        units.add({u.codlo, u.name, u.codlo, u.inserted});
    TableWriter functions(load, QStringLiteral("TABFUNCAOSUBFUNCAO"), {"FUNCAO", "SUBFUNCAO", "NOME"});
    QSet<QString> seen;
    for (const Ficha& f : model.fichas) {
        // Fichas without a function are skipped, and each function and subfunction pair is written
        // once, named from functionName.
        if (f.funcao.isEmpty() || seen.contains(f.funcao + f.subfuncao))
            continue;
        seen.insert(f.funcao + f.subfuncao);
        functions.add({f.funcao, f.subfuncao, functionName(f.funcao, f.subfuncao)});
    }
    TableWriter programs(load, QStringLiteral("TABPROGRAMA"),
                         {"PROGRAMA", "NOME", "OBJETIVO", "PUBLICO", "DT_INSERIR"});
    TableWriter objectives(load, QStringLiteral("PPATABPROGRAMAS"), {"PROGRAMA", "OBJETIVOS"});
    for (const Program& p : model.programs) {
        // OBJETIVO is NULL when the objective is empty, and PPATABPROGRAMAS only receives programs
        // that have one.
        programs.add(
            {p.code, p.name, txt(p.objective), QStringLiteral("POPULAÇÃO DO MUNICÍPIO"), p.inserted});
        if (!p.objective.isEmpty())
            objectives.add({p.code, p.objective});
    }
    TableWriter actions(load, QStringLiteral("TABPROJATIV"),
                        {"PROJATIV", "NOME", "TIPO", "UNIDADE", "DT_INSERIR"});
    for (const Action& a : model.actions)
        actions.add({a.code, a.name, a.tipo, a.unitOfMeasure, a.inserted});
    // Each catec is split into element (characters 7–8) and sub-element (10–11); COD_TCE is NULL
    // when the category has no court sub-element code.
    TableWriter categories(load, QStringLiteral("TABCATEC"),
                           {"CATEC", "ELEMENTO", "DESDOBRO", "NOME", "COD_TCE"});
    for (const reference::Category& c : reference::categories()) {
        const QString catec = QString::fromUtf8(c.catec);
        categories.add({catec, catec.mid(7, 2), catec.mid(10, 2), QString::fromUtf8(c.name),
                        txt(reference::courtSubElementCode(c))});
    }
    TableWriter groups(load, QStringLiteral("VINGRUPO"), {"VINGRUPO", "VINGRUPONOME"});
    TableWriter links(load, QStringLiteral("VINCODIGO"), {"VINGRUPO", "VINCODIGO", "VINCODIGONOME"});
    QSet<QString> written;
    for (const reference::Application& a : reference::applications())
        groups.add({QString::fromUtf8(a.code), QString::fromUtf8(a.name)});
    // Several sources share an application and link; the key keeps one VINCODIGO row per pair,
    // with the first source's link name.
    for (const reference::Source& s : reference::sources()) {
        const QString key = QString::fromUtf8(s.application) + QString::fromUtf8(s.link);
        if (written.contains(key))
            continue;
        written.insert(key);
        links.add(
            {QString::fromUtf8(s.application), QString::fromUtf8(s.link), QString::fromUtf8(s.linkName)});
    }
}

void writeBudget(BulkLoad& load, const DemoModel& model) {
    const int year = model.year;
    // The plan's law is dated 15 December of the year mandateStart returns; the directives and
    // amendment laws are dated in the previous year.
    const int mandate = mandateStart(year);
    TableWriter parameters(load, QStringLiteral("PARAMORC"), {"LEI", "DTLEI", "PERCE"});
    parameters.add({QStringLiteral("1318"), QDate(year - 1, 12, 18), money(cents(3000))});
    TableWriter laws(load, QStringLiteral("PPA_CADASTRO"),
                     {"CODLEI", "MODULO", "TIPO_LANC", "LEI", "DTPUBL"});
    laws.add(
        {1, QStringLiteral("PPA"), QStringLiteral("NV"), QStringLiteral("1245"), QDate(mandate, 12, 15)});
    laws.add(
        {2, QStringLiteral("LDO"), QStringLiteral("NV"), QStringLiteral("1301"), QDate(year - 1, 7, 10)});
    laws.add(
        {3, QStringLiteral("ALT"), QStringLiteral("AL"), QStringLiteral("1310"), QDate(year - 1, 11, 20)});
    TableWriter planPrograms(load, QStringLiteral("PPA_PROGRAMA"), {"CODPROG", "CODLEI", "PROGRAMA"});
    TableWriter planActions(load, QStringLiteral("PPA_ACOES"),
                            {"EMPRESA", "CODPROG", "CODLEI", "PROJATIV", "META2"});
    QMap<QString, int> programCodes;
    for (const Program& p : model.programs) {
        // Plan program numbers run 1, 2, … in the model's program order, all under law 1, and the
        // map lets the plan actions below find them by code.
        programCodes.insert(p.code, programCodes.size() + 1);
        planPrograms.add({programCodes.value(p.code), 1, p.code});
    }
    QSet<QString> planned;
    for (const Ficha& f : model.fichas) {
        // One plan action per program and action pair, belonging to the first ficha's entity;
        // fichas without a program are skipped.
        if (f.programa.isEmpty() || planned.contains(f.programa + f.projativ))
            continue;
        planned.insert(f.programa + f.projativ);
        planActions.add({f.entity, programCodes.value(f.programa), 1, f.projativ, money(cents(10000))});
    }
    TableWriter targets(load, QStringLiteral("ANEXO_RREO_06"), {"BIMESTRE", "CODIGO", "DESCRICAO", "VALOR"});
    // The fiscal targets derive from forecast revenue: primary result 12 per mille of it, nominal
    // result 8 per mille written as a negative value; a forecast of 1,000,000.00 gives 12,000.00
    // and −8,000.00.
    Decimal revenue = cents(0);
    for (const RevenueFicha& r : model.revenueFichas)
        revenue += r.forecast;
    targets.add({1, 57, QStringLiteral("META DE RESULTADO PRIMÁRIO FIXADA NO ANEXO DE METAS FISCAIS DA LDO"),
                 money(perMille(revenue, 12))});
    targets.add({1, 61, QStringLiteral("META DE RESULTADO NOMINAL FIXADA NO ANEXO DE METAS FISCAIS DA LDO"),
                 money(Decimal() - perMille(revenue, 8))});

    TableWriter fichas(load, QStringLiteral("DESDIS"),
                       {"FICHA",     "EMPRESA",   "PODER",    "ORGAO", "UNIDADE", "CODLO",    "FUNCAO",
                        "SUBFUNCAO", "PROGRAMA",  "PROJATIV", "CFPRO", "CATEC",   "FONGRUPO", "FONCODIGO",
                        "VINGRUPO",  "VINCODIGO", "EXTRA",    "BALCO", "RPROC",   "DOTAC",    "DT_INSERIR"});
    TableWriter budget(load, QStringLiteral("DESORC"),
                       {"FICHA", "EMPRESA", "CODLO", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV", "CATEC",
                        "FONGRUPO", "DOTAC", "DT_INSERIR"});
    for (const Ficha& f : model.fichas) {
        // Only budget fichas (extra "N") carry a CFPRO and a dotation; extra fichas write NULL and
        // zero there.
        const bool budgetFicha = f.extra == QLatin1String("N");
        // Units whose code starts "01" belong to power "01", all others to "02"; the body is the
        // first two characters of the code and the unit the next three.
        fichas.add({f.ficha,
                    f.entity,
                    f.codlo.startsWith(QLatin1String("01")) ? QStringLiteral("01") : QStringLiteral("02"),
                    f.codlo.left(2),
                    f.codlo.mid(2, 3),
                    f.codlo,
                    txt(f.funcao),
                    txt(f.subfuncao),
                    txt(f.programa),
                    txt(f.projativ),
                    budgetFicha ? QVariant(f.cfpro()) : QVariant(),
                    txt(f.catec),
                    f.fonte,
                    QStringLiteral("0") + f.fonte,
                    f.vingrupo,
                    f.vincodigo,
                    f.extra,
                    f.balco,
                    txt(f.rproc),
                    money(budgetFicha ? f.dotac : cents(0)),
                    f.inserted});
        // DESORC holds only budget fichas with a nonzero dotation.
        if (budgetFicha && !f.dotac.isZero())
            budget.add({f.ficha, f.entity, f.codlo, f.funcao, f.subfuncao, f.programa, f.projativ, f.catec,
                        f.fonte, money(f.dotac), f.inserted});
    }
    TableWriter decrees(load, QStringLiteral("CADDECRETO"),
                        {"DECRETO", "DECRETONUM", "LEI", "DTLEI", "DTLAN", "DATAPUB"});
    for (const Decree& d : model.decrees)
        decrees.add({d.decreto, d.number, d.withLaw ? QVariant(QStringLiteral("1318")) : QVariant(),
                     d.withLaw ? QVariant(QDate(year - 1, 12, 18)) : QVariant(), d.date, d.published});
    TableWriter changes(load, QStringLiteral("DESALD"), {"FICHA", "DTLAN", "VALOR", "IE", "DECRETO"});
    for (const Alteration& a : model.alterations)
        changes.add({a.ficha, a.date, money(a.value), a.ie, a.decree});
}

void writeRevenue(BulkLoad& load, const DemoModel& model) {
    TableWriter codes(load, QStringLiteral("RECTAB"), {"CODRE", "NOMRE", "VALIDO"});
    // A QMap keeps codes sorted, so RECTAB is written in code order whatever order the codes were
    // added in.
    QMap<QString, QPair<QString, QString>> rows; // code -> name, valid
    static const QHash<QString, QString> levelNames = {
        {"1", "RECEITAS CORRENTES"},
        {"11", "IMPOSTOS, TAXAS E CONTRIBUIÇÕES DE MELHORIA"},
        {"111", "IMPOSTOS"},
        {"1112", "IMPOSTOS SOBRE O PATRIMÔNIO E A RENDA"},
        {"1113", "IMPOSTOS SOBRE A PRODUÇÃO E A CIRCULAÇÃO"},
        {"112", "TAXAS"},
        {"1121", "TAXAS PELO EXERCÍCIO DO PODER DE POLÍCIA"},
        {"13", "RECEITA PATRIMONIAL"},
        {"132", "VALORES MOBILIÁRIOS"},
        {"1325", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS"},
        {"17", "TRANSFERÊNCIAS CORRENTES"},
        {"172", "TRANSFERÊNCIAS INTERGOVERNAMENTAIS"},
        {"1721", "TRANSFERÊNCIAS DA UNIÃO"},
        {"1722", "TRANSFERÊNCIAS DOS ESTADOS"},
        {"1724", "TRANSFERÊNCIAS MULTIGOVERNAMENTAIS"},
        {"176", "TRANSFERÊNCIAS DE CONVÊNIOS"},
        {"1761", "TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO"},
        {"2", "RECEITAS EXTRAORÇAMENTÁRIAS"},
        {"21", "DEPÓSITOS E CONSIGNAÇÕES"},
        {"218", "CONSIGNAÇÕES"},
        {"2188", "CONSIGNAÇÕES EM FOLHA E RETENÇÕES"},
        {"9", "DEDUÇÕES DA RECEITA"},
        {"95", "DEDUÇÕES PARA A FORMAÇÃO DO FUNDEB"},
        {"951", "DEDUÇÕES PARA A FORMAÇÃO DO FUNDEB"},
        {"9510", "DEDUÇÕES PARA A FORMAÇÃO DO FUNDEB"},
    };
    // The code itself is always stored as valid ("S"), even over a level stored earlier; its
    // prefixes of 1, 2, 3, 4, 7 and 10 characters are added as invalid ("N") levels when missing,
    // named from levelNames or else after the code. A code starting "1721.01" thus brings "1",
    // "17", "172", "1721" and "1721.01".
    auto addCode = [&](const QString& codre, const QString& name) {
        rows.insert(codre, {name, QStringLiteral("S")});
        for (int length : {1, 2, 3, 4, 7, 10}) {
            const QString level = codre.left(length);
            // Prefixes longer than the code or equal to it are skipped, and an existing row is
            // never renamed by a later code's level.
            if (level.size() == length && !rows.contains(level) && level != codre)
                rows.insert(level, {levelNames.value(level, name), QStringLiteral("N")});
        }
    };
    for (const reference::RevenueCode& r : reference::revenueCodes())
        addCode(QString::fromUtf8(r.codre), QString::fromUtf8(r.name));
    for (const reference::Withholding& w : reference::withholdings())
        addCode(QString::fromUtf8(w.codre), QString::fromUtf8(w.name));
    // The deductions that form the FUNDEB, one per shared transfer.
    QVector<QPair<int, QString>> deductions;
    for (const RevenueFicha& r : model.revenueFichas) {
        // Only budget revenue of the 1721.01 and 1722.01 transfers on source 001 gets a FUNDEB
        // deduction.
        if (!r.extra &&
            (r.codre.startsWith(QLatin1String("1721.01")) || r.codre.startsWith(QLatin1String("1722.01"))) &&
            r.fonte == QLatin1String("001")) {
            // The deduction code replaces the first two characters with "9510.": a code "1721.01…"
            // becomes "9510.21.01…", cut to 13 characters.
            const QString deduction = (QStringLiteral("9510.") + r.codre.mid(2)).left(13);
            deductions.append({r.ficha, deduction});
            addCode(deduction, QStringLiteral("DEDUÇÃO PARA O FUNDEB - ") +
                                   QString::fromUtf8(reference::revenueCode(r.codre).name).left(36));
        }
    }
    // RECTAB descriptions are cut to 60 characters.
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        codes.add({it.key(), it.value().first.left(60), it.value().second});

    TableWriter fichas(load, QStringLiteral("RECDIS"),
                       {"FICHA", "EMPRESA", "CODRE", "EXTRA", "BALCO", "COD_TCE", "EXP_TCE", "TOTOR",
                        "VINGRUPO", "VINCODIGO", "CODFOR"});
    for (const RevenueFicha& r : model.revenueFichas) {
        const reference::Source& source = reference::source(r.fonte);
        // Extra revenue takes the account of its withholding, budget revenue the account of its
        // revenue code; either is cut to 10 characters.
        const QString balco = r.extra ? QString::fromLatin1(reference::withholdings()[r.withholding].account)
                                      : QString::fromLatin1(reference::revenueCode(r.codre).vpa);
        // EXP_TCE is the opposite of EXTRA, and CODFOR is NULL when the ficha has no creditor.
        fichas.add({r.ficha, r.entity, r.codre, r.extra ? QStringLiteral("S") : QStringLiteral("N"),
                    balco.left(10), txt(r.codTce), r.extra ? QStringLiteral("N") : QStringLiteral("S"),
                    money(r.forecast), QString::fromUtf8(source.application), QString::fromUtf8(source.link),
                    r.creditor ? QVariant(r.creditor) : QVariant()});
    }
    TableWriter deducted(load, QStringLiteral("RECORC_DEDUCOES"), {"FICHA", "CODRE_REF", "COD_TCE"});
    for (const auto& [ficha, codre] : deductions)
        deducted.add({ficha, codre, court::digitsOnly(codre).left(8)});
    TableWriter receipts(load, QStringLiteral("RECEIT"),
                         {"FICHA", "DTREC", "DTLAN", "VAREC", "CODIF", "PKEMP", "NUMSUB", "CONVENIO"});
    const QString agreement = QStringLiteral("001/%1").arg(model.year);
    for (const Receipt& r : model.receipts) {
        // Receipts of revenue codes starting 1761 carry the year's agreement number "001/<year>".
        const bool fromAgreement = model.revenueFicha(r.ficha).codre.startsWith(QLatin1String("1761"));
        receipts.add({r.ficha, r.date, r.date, money(r.value), r.codif ? QVariant(r.codif) : QVariant(),
                      r.pkemp ? QVariant(r.pkemp) : QVariant(), r.numsub ? QVariant(r.numsub) : QVariant(),
                      fromAgreement ? QVariant(agreement) : QVariant()});
    }
    // The agreement whose transfers the works of the city hall receive.
    Decimal agreed = cents(0);
    // The agreement's value is the total forecast of the 1761 revenue; its counterpart is 50 per
    // mille of that and its amendment 100 per mille.
    for (const RevenueFicha& r : model.revenueFichas) {
        if (r.codre.startsWith(QLatin1String("1761")))
            agreed += r.forecast;
    }
    TableWriter agreements(load, QStringLiteral("CADCONV"),
                           {"CONVENIO", "ANO", "DATA", "CODIF_CONC", "ESPECIF", "VALOR", "VALORCONTRAPARTIDA",
                            "DATA_ANU", "EMPRESA", "VINGRUPO", "VINCODIGO"});
    // The agreement's contractor is the first supplier, so model.suppliers must not be empty.
    agreements.add({agreement, QString::number(model.year), QDate(model.year, 3, 5), model.suppliers[0].codif,
                    QStringLiteral("PAVIMENTAÇÃO EM PARALELEPÍPEDO DE VIAS URBANAS DO MUNICÍPIO"),
                    money(agreed), money(perMille(agreed, 50)), QVariant(), 1, QStringLiteral("150"),
                    QStringLiteral("001")});
    TableWriter amendments(load, QStringLiteral("CADCONVADITAMENTO"), {"CONVENIO", "DATA", "VALOR"});
    amendments.add({agreement, QDate(model.year, 9, 12), money(perMille(agreed, 100))});
}

void writeCommitments(BulkLoad& load, const DemoModel& model) {
    TableWriter suppliers(load, QStringLiteral("DESFOR"),
                          {"CODIF", "NOME", "INSMF", "CODTIP", "AUDESP_NUMERO", "ENDER", "NUMERO", "BAIRRO",
                           "CEP", "TELEF", "CEPCI", "UF"});
    // INSMF goes through nul, so an empty but set value stays an empty text rather than NULL.
    for (const Supplier& s : model.suppliers)
        suppliers.add({s.codif, s.name, nul(s.insmf), s.codtip, txt(s.ident), s.address, s.number, s.district,
                       s.zip, s.phone, txt(s.city), txt(s.uf)});

    TableWriter commitments(
        load, QStringLiteral("DESPES"),
        {"PKEMP",     "NEMPG",     "FICHA",     "CODIF",         "DATAE",       "VADEM",    "TPEM",
         "PKEMPA",    "CATEGORIA", "GRUPO",     "MODALIDADE",    "ELEMENTO",    "DESDOBRO", "CATEC",
         "CATEC_ANT", "CFPRO_ANT", "CODLO_ANT", "LICIT",         "PROCLIC",     "PROC",     "PRODU",
         "VINGRUPO",  "VINCODIGO", "FRG",       "BALCO_CREDITO", "BALCO_DEBITO"});
    for (const Commitment& c : model.commitments) {
        // The five classification columns are cut from the effective catec, while CATEC records
        // the commitment's own catec.
        const QString& catec = c.effectiveCatec();
        // PROC joins the commitment number with the original year, using the annulled commitment's
        // number when this row cancels another, so both share one process: commitment 57 of the
        // demo year gives "57/<year>".
        commitments.add({c.pkemp,
                         c.nempg,
                         c.ficha,
                         c.codif,
                         c.date,
                         money(c.value),
                         c.tpem,
                         c.cancels ? QVariant(c.cancels) : QVariant(),
                         txt(catecPart(catec, 0, 1)),
                         txt(catecPart(catec, 2, 1)),
                         txt(catecPart(catec, 4, 2)),
                         txt(catecPart(catec, 7, 2)),
                         txt(catecPart(catec, 10, 2)),
                         txt(c.catec),
                         txt(c.catecAnt),
                         txt(c.cfproAnt),
                         txt(c.codloAnt),
                         txt(c.licit),
                         txt(c.proclic),
                         QStringLiteral("%1/%2").arg(c.cancels ? c.cancels : c.pkemp).arg(c.originalYear),
                         txt(c.produ),
                         c.vingrupo,
                         c.vincodigo,
                         c.frg,
                         txt(c.balcoCredito),
                         txt(c.balcoDebito)});
    }
    TableWriter subEntries(load, QStringLiteral("DESSUB"),
                           {"PKEMP", "NUMSUB", "TIPO_SUB", "DATAE", "VADEM", "DTPAG", "VAPAG", "NUMLIQ",
                            "NUMSUBA", "HISTORICO"});
    for (const SubEntry& s : model.subEntries) {
        // Liquidations put date and value in DATAE and VADEM; every other type puts them in DTPAG
        // and VAPAG, and the pair not used stays NULL.
        const bool liquidation = s.tipo == 'L';
        subEntries.add({s.pkemp, s.numsub, QString(QChar::fromLatin1(s.tipo)),
                        liquidation ? day(s.date) : QVariant(), liquidation ? money(s.value) : QVariant(),
                        liquidation ? QVariant() : day(s.date), liquidation ? QVariant() : money(s.value),
                        s.numliq ? QVariant(s.numliq) : QVariant(),
                        s.numsuba ? QVariant(s.numsuba) : QVariant(), s.history});
    }
    TableWriter orders(load, QStringLiteral("ORDPAG"),
                       {"ORDPG", "ORDPGSEQ", "EMPRESA", "COMP", "DTPAG", "VALOR", "CONTA", "JUSTIFICATIVA"});
    TableWriter included(load, QStringLiteral("SUBORD"), {"PKEMP", "NUMSUB", "ORDPG"});
    TableWriter apportioned(
        load, QStringLiteral("RATEIO_PAGAMENTO"),
        {"ID", "ITEM", "ORDPG", "PKEMP", "NEMPG", "NUMSUB", "DTLAN", "CONTA", "CHEQN", "VALOR", "DESCO"});
    int id = 0;
    // Each payment order writes one ORDPAG row, one SUBORD row linking it to its sub-entry, and
    // one single-item apportionment with a running id; only orders whose number is a multiple of
    // 97 carry a justification.
    for (const PaymentOrder& o : model.orders) {
        const QString conta = model.accounts[o.account].conta;
        orders.add({o.ordpg, o.seq, o.entity, QStringLiteral("S"), o.date, money(o.value), conta,
                    o.ordpg % 97 == 0
                        ? QVariant(QStringLiteral("PAGAMENTO ANTECIPADO NA ORDEM CRONOLÓGICA POR "
                                                  "DETERMINAÇÃO DO ORDENADOR"))
                        : QVariant()});
        included.add({o.pkemp, o.numsub, o.ordpg});
        apportioned.add({++id, QStringLiteral("00001"), o.ordpg, o.pkemp, model.commitment(o.pkemp).nempg,
                         o.numsub, o.date, conta, o.cheque, money(o.value), money(cents(0))});
    }
}

void writeBanks(BulkLoad& load, const DemoModel& model) {
    // A bank movement before it reaches the cash book: debit takes money out of the account and
    // credit brings it in, and transfer is 0 or the number shared by both legs of one transfer.
    struct Movement {
        QDate date;
        int account;
        QString name;
        QString cheque;
        Decimal debit;
        Decimal credit;
        int transfer;
    };
    QVector<Movement> movements;
    for (const PaymentOrder& o : model.orders) {
        const Supplier& s = model.supplier(model.commitment(o.pkemp).codif);
        // Payments leave the account at their net value, named after the order's sequence and the
        // supplier, cut to 250 characters.
        movements.append({o.date, o.account,
                          QStringLiteral("PAGAMENTO - ORDEM Nº %1 - %2").arg(o.seq).arg(s.name).left(250),
                          o.cheque, o.net, cents(0), 0});
    }
    for (const Receipt& r : model.receipts) {
        // Receipts tied to a commitment, or without an account (negative index), make no bank
        // movement.
        if (r.pkemp || r.account < 0)
            continue;
        const QString name =
            QString::fromUtf8(reference::revenueCode(model.revenueFicha(r.ficha).codre).name);
        movements.append(
            {r.date, r.account, QStringLiteral("ARRECADAÇÃO - ") + name, QString(), cents(0), r.value, 0});
    }
    // Each transfer becomes a debit on the source and a credit on the destination under the number
    // i + 1; account transfers continue that numbering, so with three transfers the first account
    // transfer is number 4.
    for (int i = 0; i < model.transfers.size(); ++i) {
        const Transfer& t = model.transfers[i];
        movements.append(
            {t.date, t.fromAccount, t.history, QStringLiteral("TRANSF"), t.value, cents(0), i + 1});
        movements.append(
            {t.date, t.toAccount, t.history, QStringLiteral("TRANSF"), cents(0), t.value, i + 1});
    }
    const int transferCount = static_cast<int>(model.transfers.size());
    for (int i = 0; i < model.accountTransfers.size(); ++i) {
        const AccountTransfer& t = model.accountTransfers[i];
        // A deposit of the cash goes with its slip, not a cheque.
        const QString cheque = model.accounts[t.from].cash ? QString() : QStringLiteral("TRANSF");
        const int number = transferCount + i + 1;
        movements.append({t.date, t.from, t.history.left(250), cheque, t.value, cents(0), number});
        movements.append({t.date, t.to, t.history.left(250), cheque, cents(0), t.value, number});
    }
    // The stable sort orders by date only, so within a day payments come before receipts, then
    // transfers, and both legs of each transfer stay side by side.
    std::stable_sort(movements.begin(), movements.end(),
                     [](const Movement& a, const Movement& b) { return a.date < b.date; });
    QHash<int, Decimal> debits, credits;
    QHash<int, QDate> lastDate;
    TableWriter cash(load, QStringLiteral("ORDCAI"),
                     {"ORDCAI", "CONTA", "DTLAN", "NTRANSF", "CHEQN", "NOME", "DEBIT", "CREDI"});
    // The year's cash book opens with each account's balance, a movement of 1 January: the
    // annexes' January starts on the 2nd, so the opening lies before it. The account's registry
    // keeps it apart, in SALDOINICIAL, so its totals below leave it out.
    const QDate newYear(model.year, 1, 1);
    // A positive opening balance is written as a credit and a negative one as a debit of its
    // absolute value; accounts opening at zero get no line.
    for (const BankAccount& b : model.accounts) {
        if (b.opening.isZero())
            continue;
        const bool in = b.opening.isPositive();
        cash.add({0, b.conta, newYear, QVariant(), QVariant(), QStringLiteral("SALDO DO EXERCÍCIO ANTERIOR"),
                  money(in ? cents(0) : -b.opening), money(in ? b.opening : cents(0))});
    }
    // The totals and the last date use only the year's movements; since they are sorted, the last
    // date seen is each account's latest.
    for (const Movement& m : movements) {
        cash.add({0, model.accounts[m.account].conta, m.date, m.transfer ? QVariant(m.transfer) : QVariant(),
                  txt(m.cheque), m.name, money(m.debit), money(m.credit)});
        debits[m.account] += m.debit;
        credits[m.account] += m.credit;
        lastDate[m.account] = m.date;
    }
    TableWriter accounts(load, QStringLiteral("DESCON"),
                         {"CONTA", "BANCO", "AGENCIA", "RECUR", "BALCO", "BALCO_TCE", "EMPRESA", "CONTAC",
                          "CLASSPI", "TIPO", "VINGRUPO", "VINCODIGO", "DT_INSERIR", "DT_INSERIR_PIAUI",
                          "DTLAN", "DEBIT", "CREDI", "SALDO", "SALDOINICIAL"});
    TableWriter details(load, QStringLiteral("DESCON_DETALHE"), {"ID", "CONTA", "DETALHE", "DTENCERRAMENTO"});
    // The index a is the same one the movements used, so debits and credits match their account;
    // SALDO is opening plus credits minus debits, an opening of 100.00 with 50.00 in and 30.00 out
    // giving 120.00.
    for (int a = 0; a < model.accounts.size(); ++a) {
        const BankAccount& b = model.accounts[a];
        const reference::Source& source = reference::source(b.fonte);
        const Decimal debit = debits.value(a, cents(0));
        const Decimal credit = credits.value(a, cents(0));
        // Bank accounts record the full "bank.agency.account" number; cash accounts only their own
        // code.
        const QString full = b.cash ? b.conta : QStringLiteral("%1.%2.%3").arg(b.banco, b.agencia, b.conta);
        accounts.add({b.conta, b.banco, b.agencia, b.recur.left(16), b.balco, b.balcoTce, b.entity, full,
                      txt(b.classpi), b.tipo, QString::fromUtf8(source.application),
                      QString::fromUtf8(source.link), b.inserted, b.inserted, day(lastDate.value(a)),
                      money(debit), money(credit), money(b.opening + credit - debit), money(b.opening)});
        // Only bank accounts get a detail row; cash accounts have none.
        if (!b.cash)
            details.add({0, b.conta, QStringLiteral("1"), QVariant()});
    }
    TableWriter pending(load, QStringLiteral("CONCILIA_PENDENTE"),
                        {"ID", "CONTA", "GRUPO", "DTLAN", "CHEQN", "NOME", "CREDI", "DEBIT", "DTBAIXA"});
    for (const PendingItem& p : model.pending) {
        // Groups 1 and 4 are pending credits, every other group a pending debit; the column not
        // used stays NULL, and an invalid cleared date writes NULL.
        const bool credit = p.grupo == 1 || p.grupo == 4;
        pending.add({0, model.accounts[p.account].conta, p.grupo, p.date, txt(p.cheque), p.name,
                     credit ? money(p.value) : QVariant(), credit ? QVariant() : money(p.value),
                     day(p.cleared)});
    }
}

// Used for both years, so the previous-year database receives the same registries from its own
// renumbered lists.
void writeRegistries(BulkLoad& load, const QVector<Agent>& agents, const QVector<Term>& managers,
                     const QVector<Term>& officers, const QString& municipality) {
    TableWriter agentTable(
        load, QStringLiteral("TCEPI_AGENTEPOLITICO"),
        {"CODIGO", "CPF", "RG", "ORGAO", "NOME", "MUNICIPIO", "UF", "EMAIL", "TIPO", "DATA"});
    for (const Agent& a : agents)
        agentTable.add({a.codigo, maskCpf(a.cpf), a.rg, a.orgao, a.name, municipality, QStringLiteral("PI"),
                        a.email, txt(a.tipo), a.registered});
    TableWriter managerTable(load, QStringLiteral("TCEPI_GESTOR"),
                             {"CODIGO", "CODIGO_AG", "UNIDADE", "DTINI", "DTFIM", "TIPO"});
    for (const Term& t : managers)
        managerTable.add({t.codigo, t.agent, t.unit, t.start, t.end, QVariant()});
    TableWriter officerTable(load, QStringLiteral("TCEPI_ORDENADOR"),
                             {"CODIGO", "CODIGO_AG", "UNIDADE", "DTINI", "DTFIM"});
    for (const Term& t : officers)
        officerTable.add({t.codigo, t.agent, t.unit, t.start, t.end});
}

// The registries were written with their own numbers: new rows typed later must continue
// after them.
void advanceSequences(db::Connection& connection, const QVector<Agent>& agents, const QVector<Term>& managers,
                      const QVector<Term>& officers) {
    // Each generator is restarted with the number of rows written in its table; the previous
    // year's lists are numbered from 1, so there the count equals the last code.
    const struct {
        const char* sequence;
        qsizetype last;
    } sequences[] = {{"GEN_TCEPI_AGENTEPOLITICO_ID", agents.size()},
                     {"GEN_TCEPI_GESTOR_ID", managers.size()},
                     {"GEN_TCEPI_ORDENADOR_ID", officers.size()}};
    // These statements run on the connection directly, after the load block that wrote the rows
    // has ended.
    for (const auto& s : sequences)
        connection.execute(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2")
                               .arg(QString::fromLatin1(s.sequence))
                               .arg(s.last));
}

void writeChart(BulkLoad& load) {
    // Indexed by an account's section, so a section must lie between 0 and 21; section 3 is
    // written as "(3) CREDOR/FORNECEDOR", and a negative section leaves ESPECIFIC NULL.
    static const char* const SectionNames[] = {"SEM CONTA CORRENTE",
                                               "DISPONIBILIDADE FINANCEIRA",
                                               "DOMICÍLIO BANCÁRIO",
                                               "CREDOR/FORNECEDOR",
                                               "IDENTIFICADOR DE RECEITAS",
                                               "RECEITA A ARRECADAR",
                                               "PREVISÃO/ARRECADAÇÃO DA RECEITA",
                                               "DOTAÇÃO ORÇAMENTÁRIA",
                                               "ALTERAÇÃO DA DOTAÇÃO ORÇAMENTÁRIA",
                                               "EMISSÃO DE EMPENHO",
                                               "ANULAÇÃO DE EMPENHO",
                                               "LIQUIDAÇÃO DE EMPENHO",
                                               "PAGAMENTO DE EMPENHO",
                                               "INSCRIÇÃO DE RESTOS A PAGAR",
                                               "CANCELAMENTO DE RESTOS A PAGAR",
                                               "LIQUIDAÇÃO DE RESTOS A PAGAR",
                                               "PAGAMENTO DE RESTOS A PAGAR",
                                               "CRÉDITOS A PAGAR",
                                               "ÓRGÃO RECEBEDOR",
                                               "ÓRGÃO CONCESSOR",
                                               "COMPETÊNCIA",
                                               "CONTA GENÉRICA"};
    TableWriter chart(load, QStringLiteral("CONPLA_TCE"),
                      {"BALCO", "TITCO", "ESPECIFIC", "IDENTIFICADOR_SUP_FINAN"});
    for (const reference::Account& a : reference::accounts()) {
        const QVariant especific = a.section < 0 ? QVariant()
                                                 : QVariant(QStringLiteral("(%1) %2").arg(a.section).arg(
                                                       QString::fromUtf8(SectionNames[a.section])));
        chart.add({QString::fromLatin1(a.balco), QString::fromUtf8(a.title), especific,
                   QString(QChar::fromLatin1(a.isf))});
    }
}

} // namespace

// The inner block ends the BulkLoad before the sequences are restarted, and its row counts are
// copied out while it still exists.
QHash<QString, qint64> writeYearTables(db::Connection& connection, const DemoModel& model) {
    QHash<QString, qint64> rows;
    {
        BulkLoad load(connection);
        writeClient(load, model);
        writeSuiteTables(load, model);
        writeBudgetStructure(load, model);
        writeBudget(load, model);
        writeRevenue(load, model);
        writeCommitments(load, model);
        writeBanks(load, model);
        writeRegistries(load, model.agents, model.managers, model.officers, model.municipality);
        writeChart(load);
        // The closing commit writes the last partial slice; without it the load's destructor would
        // roll that slice back.
        load.commit();
        rows = load.rowsPerTable();
    }
    advanceSequences(connection, model.agents, model.managers, model.officers);
    return rows;
}

void writePreviousYear(db::Connection& connection, const DemoModel& model) {
    const int year = model.year - 1;
    // A generator of its own, seeded from a separate label, so the previous year's draws leave the
    // current year's sequence untouched.
    DemoRandom random("previous year", model.year, model.scale);
    // The agents of the last year: those of this year who were already in office (registered a
    // year earlier), and two who have left since, whom an import brings over as well.
    QVector<Agent> agents;
    QHash<int, int> renumbered;
    for (const Agent& a : model.agents) {
        // Agents registered after February took office during the current year and are left out;
        // the others are renumbered from 1, registered a year earlier, and their old codes mapped
        // to the new ones.
        if (a.registered.month() > 2)
            continue; // took office during this year
        Agent old = a;
        old.codigo = static_cast<int>(agents.size()) + 1;
        old.registered = a.registered.addYears(-1);
        renumbered.insert(a.codigo, old.codigo);
        agents.append(old);
    }
    DocumentFactory documents(random);
    // The two agents who left get no entry in renumbered, so no term below can point at them.
    for (const char* name : {"EDVALDO PEREIRA DA ROCHA", "MARIA DAS GRAÇAS LIMA VERDE"}) {
        Agent old;
        old.codigo = static_cast<int>(agents.size()) + 1;
        old.cpf = documents.cpf();
        old.rg = random.digits(7);
        old.orgao = QStringLiteral("SSP-PI");
        old.name = QString::fromUtf8(name);
        old.email = QStringLiteral("gabinete@serraazul.pi.gov.br");
        old.tipo = QStringLiteral("5");
        old.registered = QDate(year, 1, 3);
        agents.append(old);
    }
    // Keeps only terms of renumbered agents that start in January of a year up to the demo year,
    // renumbered from 1. A term starting in the demo year moves back one year, and its end moves
    // too when it also ends that year: 1 January to 31 December of the demo year becomes the same
    // dates a year earlier.
    auto lastYearTerms = [&](const QVector<Term>& terms) {
        QVector<Term> result;
        for (const Term& t : terms) {
            if (!renumbered.contains(t.agent) || t.start.year() > year + 1 || t.start.month() > 1)
                continue;
            Term old = t;
            old.codigo = static_cast<int>(result.size()) + 1;
            old.agent = renumbered.value(t.agent);
            if (t.start.year() > year)
                old.start = t.start.addYears(-1);
            if (t.end.year() == year + 1 && t.start.year() == year + 1)
                old.end = t.end.addYears(-1);
            result.append(old);
        }
        return result;
    };
    const QVector<Term> managers = lastYearTerms(model.managers);
    const QVector<Term> officers = lastYearTerms(model.officers);

    {
        BulkLoad load(connection);
        const Entity& cityHall = model.entities.first();
        TableWriter client(load, QStringLiteral("CADCLI"),
                           {"EMPRESA", "MEXER", "CLNT1", "ENDERE", "CID", "EST", "CGC", "FORMATO_EMP",
                            "PCASP", "BLOQBANCO"});
        client.add({cityHall.code, QString::number(year), cityHall.name, cityHall.address, model.municipality,
                    QStringLiteral("PI"), maskCnpj(cityHall.cnpj), QStringLiteral("P"), QStringLiteral("S"),
                    QStringLiteral("N")});
        TableWriter entities(load, QStringLiteral("TABEMPRESA"),
                             {"EMPRESA", "NOME", "TIPO", "CGC", "CODAUDESP", "CODLO_TCE"});
        for (const Entity& e : model.entities)
            entities.add({e.code, e.name, e.tipo, maskCnpj(e.cnpj), e.codaudesp, e.unit});
        TableWriter units(load, QStringLiteral("TABUNIDADE"), {"CODLO", "NOME", "CODAUDESP", "DT_INSERIR"});
        for (const Unit& u : model.units) {
            // Only units inserted in January existed the year before; they are dated 1 January of
            // that year.
            if (u.inserted.month() == 1)
                units.add({u.codlo, u.name, u.codlo, QDate(year, 1, 1)});
        }
        TableWriter version(load, QStringLiteral("VERSAO"), {"NROSCRIPT"});
        version.add({7320});
        // The previous year's CADCLI and TABEMPRESA take fewer columns, and its registries come
        // from the renumbered lists built above.
        writeRegistries(load, agents, managers, officers, model.municipality);
        load.commit();
    }
    // As in writeYearTables, the sequences are restarted only after the load block has ended.
    advanceSequences(connection, agents, managers, officers);
}

} // namespace tcepi::demo
