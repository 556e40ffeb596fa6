/*
 * Builds the registries of the demo municipality into a DemoModel: three entities, the budget
 * units, programs, actions and expense fichas, the extra-budget and carried-over fichas, cash and
 * bank accounts, suppliers, political agents with their officer and manager terms, and revenue
 * fichas. buildRegistries runs these steps in a fixed order because later steps read what earlier
 * ones wrote. The entity order set first is used by position when agents and revenue creditors are
 * added. Fichas, suppliers and revenue fichas are indexed by number only after all are appended.
 * Last, each expense and revenue ficha is tied to an account of its entity and resource source,
 * and a ficha with no match raises DemoError.
 */
#include "DemoDocuments.h"
#include "DemoError.h"
#include "DemoModel.h"
#include "DemoNames.h"
#include "DemoReference.h"

namespace tcepi::demo {

// Linear scan over the entities that returns the first one with the code, or throws DemoError when
// none has it. The reference points into the model's vector, so appending to entities afterwards
// can invalidate it.
const Entity& DemoModel::entity(int code) const {
    for (const Entity& e : entities) {
        if (e.code == code)
            return e;
    }
    throw DemoError(QStringLiteral("Entidade %1 inexistente nos dados de demonstração.").arg(code));
}

// Linear scan over the units. It returns a pointer to the first unit with the code, or nullptr
// when there is none, and leaves the decision to the caller.
const Unit* DemoModel::unit(const QString& codlo) const {
    for (const Unit& u : units) {
        if (u.codlo == codlo)
            return &u;
    }
    return nullptr;
}

namespace {

// Used in the three entity names and as the city of most suppliers.
const QString Municipality = QStringLiteral("SÃO JOSÉ DA SERRA AZUL");
// Domain of every agent's generated e-mail address.
const QString MailDomain = QStringLiteral("serraazul.pi.gov.br");

// One row of the unit table; month becomes the unit's inserted date, the first day of that month
// in the model's year.
struct UnitDef {
    const char* codlo;
    const char* name;
    int entity;
    int month; // month of the year in which the unit is created and sent
};

// Thirteen units. 02011 is created in March and 02012 in July, so their fichas, secretaries and
// terms start on those dates rather than in January.
const UnitDef Units[] = {
    {"01001", "CÂMARA MUNICIPAL", Chamber, 1},
    {"02001", "GABINETE DO PREFEITO", CityHall, 1},
    {"02002", "SECRETARIA MUNICIPAL DE ADMINISTRAÇÃO", CityHall, 1},
    {"02003", "SECRETARIA MUNICIPAL DE FINANÇAS", CityHall, 1},
    {"02004", "SECRETARIA MUNICIPAL DE EDUCAÇÃO", CityHall, 1},
    {"02005", "FUNDO DE MANUTENÇÃO DA EDUCAÇÃO BÁSICA - FUNDEB", CityHall, 1},
    {"02006", "SECRETARIA MUNICIPAL DE OBRAS E URBANISMO", CityHall, 1},
    {"02007", "SECRETARIA MUNICIPAL DE ASSISTÊNCIA SOCIAL", CityHall, 1},
    {"02008", "SECRETARIA MUNICIPAL DE AGRICULTURA", CityHall, 1},
    {"02009", "ENCARGOS GERAIS DO MUNICÍPIO", CityHall, 1},
    {"02010", "FUNDO MUNICIPAL DE SAÚDE", HealthFund, 1},
    {"02011", "SECRETARIA MUNICIPAL DE MEIO AMBIENTE", CityHall, 3},
    {"02012", "SECRETARIA MUNICIPAL DE ESPORTE E LAZER", CityHall, 7},
};

// The unit that has no authorizing officer on purpose.
const QString UnitWithoutOfficer = QStringLiteral("02008");

// One row of the program table; month sets the program's inserted date in the same way as for
// units.
struct ProgramDef {
    const char* code;
    const char* name;
    const char* objective; // empty: the plan module has no objective for it
    int month;
};

// Program 0008 has an empty objective. Program 0011 is the one the extra departments of a larger
// city use.
const ProgramDef Programs[] = {
    {"0001", "PROCESSO LEGISLATIVO",
     "Garantir o funcionamento do Poder Legislativo e a fiscalização do Executivo.", 1},
    {"0002", "GESTÃO ADMINISTRATIVA E FINANCEIRA",
     "Manter os serviços administrativos, a arrecadação e o controle das finanças do município.", 1},
    {"0003", "EDUCAÇÃO BÁSICA DE QUALIDADE",
     "Ampliar o acesso e a qualidade do ensino fundamental e da educação infantil.", 1},
    {"0004", "SAÚDE PARA TODOS", "Garantir a atenção básica e o acesso aos serviços de saúde.", 1},
    {"0005", "CIDADE LIMPA E URBANIZADA", "Pavimentar vias, manter praças e prédios públicos.", 1},
    {"0006", "PROTEÇÃO SOCIAL BÁSICA", "Atender as famílias em situação de vulnerabilidade social.", 1},
    {"0007", "DESENVOLVIMENTO RURAL SUSTENTÁVEL", "Apoiar o pequeno produtor e a agricultura familiar.", 1},
    {"0008", "ENCARGOS ESPECIAIS", "", 1},
    {"0009", "MEIO AMBIENTE PRESERVADO", "Proteger as nascentes e recuperar áreas degradadas.", 3},
    {"0010", "ESPORTE E LAZER PARA TODOS", "Promover a prática esportiva e o lazer comunitário.", 7},
    {"0011", "GESTÃO DAS POLÍTICAS SETORIAIS", "Manter as secretarias das políticas setoriais do município.",
     1},
    {"9999", "RESERVA DE CONTINGÊNCIA", "Atender passivos contingentes e eventos fiscais imprevistos.", 1},
};

// One row of the action table; tipo is copied as text, and its first character also picks the
// action's unit of measure.
struct ActionDef {
    const char* code;
    const char* name;
    const char* tipo;
    int month;
};

// The first digit of each code matches its tipo (1 for projects, 2 for activities), apart from
// 0001 and 0002 with tipo 3 and the reserve 9999 with tipo 4.
const ActionDef Actions[] = {
    {"0001", "AMORTIZAÇÃO E ENCARGOS DA DÍVIDA CONTRATUAL", "3", 1},
    {"0002", "CONTRIBUIÇÃO A CONSÓRCIO PÚBLICO INTERMUNICIPAL", "3", 1},
    {"1001", "CONSTRUÇÃO E AMPLIAÇÃO DE ESCOLAS", "1", 1},
    {"1002", "PAVIMENTAÇÃO DE VIAS URBANAS", "1", 1},
    {"1003", "CONSTRUÇÃO DE UNIDADE BÁSICA DE SAÚDE", "1", 1},
    {"2001", "MANUTENÇÃO DAS ATIVIDADES DO PODER LEGISLATIVO", "2", 1},
    {"2002", "MANUTENÇÃO DO GABINETE DO PREFEITO", "2", 1},
    {"2003", "MANUTENÇÃO DA SECRETARIA DE ADMINISTRAÇÃO", "2", 1},
    {"2004", "MANUTENÇÃO DA SECRETARIA DE FINANÇAS", "2", 1},
    {"2005", "MANUTENÇÃO DO ENSINO FUNDAMENTAL", "2", 1},
    {"2006", "MANUTENÇÃO DA EDUCAÇÃO INFANTIL", "2", 1},
    {"2007", "REMUNERAÇÃO DOS PROFISSIONAIS DO MAGISTÉRIO - FUNDEB", "2", 1},
    {"2008", "MANUTENÇÃO DAS ATIVIDADES DO FUNDEB", "2", 1},
    {"2009", "MANUTENÇÃO DOS SERVIÇOS URBANOS", "2", 1},
    {"2010", "MANUTENÇÃO DA PROTEÇÃO SOCIAL BÁSICA", "2", 1},
    {"2011", "APOIO AO PEQUENO PRODUTOR RURAL", "2", 1},
    {"2012", "MANUTENÇÃO DA ATENÇÃO BÁSICA EM SAÚDE", "2", 1},
    {"2013", "MANUTENÇÃO DA MÉDIA E ALTA COMPLEXIDADE", "2", 1},
    {"2014", "PRESERVAÇÃO DO MEIO AMBIENTE", "2", 3},
    {"2015", "PROMOÇÃO DO ESPORTE E LAZER", "2", 7},
    {"2016", "MANUTENÇÃO DOS ENCARGOS GERAIS", "2", 1},
    {"9999", "RESERVA DE CONTINGÊNCIA", "4", 1},
};

// One budget line: each row becomes exactly one expense ficha, numbered in table order.
struct LineDef {
    const char* unit;
    const char* funcao;
    const char* subfuncao;
    const char* programa;
    const char* projativ;
    const char* catec;
    const char* fonte;
};

// Each row's unit must be in Units and its fonte must be a reference source, because both are
// looked up when the ficha is made. One unit and action may carry the same category twice with
// different sources, as 02006/1002 does with 001 and 124. The table has 82 rows, so these fichas
// get numbers 1 to 82.
const LineDef Lines[] = {
    {"01001", "01", "031", "0001", "2001", "3.1.90.11.01", "001"},
    {"01001", "01", "031", "0001", "2001", "3.1.90.13.01", "001"},
    {"01001", "01", "031", "0001", "2001", "3.3.90.14.01", "001"},
    {"01001", "01", "031", "0001", "2001", "3.3.90.30.16", "001"},
    {"01001", "01", "031", "0001", "2001", "3.3.90.30.01", "001"},
    {"01001", "01", "031", "0001", "2001", "3.3.90.39.05", "001"},
    {"01001", "01", "031", "0001", "2001", "3.3.90.39.43", "001"},
    {"01001", "01", "031", "0001", "2001", "3.3.90.46.01", "001"},
    {"01001", "01", "031", "0001", "2001", "4.4.90.52.35", "001"},
    {"02001", "04", "122", "0002", "2002", "3.1.90.11.01", "001"},
    {"02001", "04", "122", "0002", "2002", "3.1.90.13.01", "001"},
    {"02001", "04", "122", "0002", "2002", "3.3.90.14.01", "001"},
    {"02001", "04", "122", "0002", "2002", "3.3.90.30.01", "001"},
    {"02001", "04", "122", "0002", "2002", "3.3.90.30.16", "001"},
    {"02001", "04", "122", "0002", "2002", "3.3.90.39.05", "001"},
    {"02001", "04", "122", "0002", "2002", "3.3.90.39.10", "001"},
    {"02002", "04", "122", "0002", "2003", "3.1.90.11.01", "001"},
    {"02002", "04", "122", "0002", "2003", "3.1.90.13.01", "001"},
    {"02002", "04", "122", "0002", "2003", "3.3.90.30.16", "001"},
    {"02002", "04", "122", "0002", "2003", "3.3.90.36.06", "001"},
    {"02002", "04", "122", "0002", "2003", "3.3.90.39.05", "001"},
    {"02002", "04", "122", "0002", "2003", "3.3.90.39.16", "001"},
    {"02002", "04", "122", "0002", "2003", "3.3.90.39.43", "001"},
    {"02002", "04", "122", "0002", "2003", "3.3.90.93.01", "001"},
    {"02002", "04", "122", "0002", "2003", "4.4.90.52.35", "001"},
    {"02003", "04", "123", "0002", "2004", "3.1.90.11.01", "001"},
    {"02003", "04", "123", "0002", "2004", "3.1.90.13.01", "001"},
    {"02003", "04", "123", "0002", "2004", "3.3.90.30.16", "001"},
    {"02003", "04", "123", "0002", "2004", "3.3.90.39.05", "001"},
    {"02003", "28", "843", "0008", "0001", "4.6.90.71.01", "001"},
    {"02003", "28", "843", "0008", "0001", "3.2.90.21.01", "001"},
    {"02004", "12", "361", "0003", "2005", "3.1.90.11.01", "101"},
    {"02004", "12", "361", "0003", "2005", "3.1.90.13.01", "101"},
    {"02004", "12", "361", "0003", "2005", "3.3.90.30.01", "101"},
    {"02004", "12", "361", "0003", "2005", "3.3.90.30.07", "101"},
    {"02004", "12", "361", "0003", "2005", "3.3.90.30.16", "101"},
    {"02004", "12", "361", "0003", "2005", "3.3.90.39.05", "101"},
    {"02004", "12", "365", "0003", "2006", "3.1.90.11.01", "101"},
    {"02004", "12", "365", "0003", "2006", "3.3.90.30.07", "101"},
    {"02004", "12", "361", "0003", "1001", "4.4.90.51.91", "101"},
    {"02004", "12", "361", "0003", "1001", "4.4.90.52.12", "101"},
    {"02005", "12", "361", "0003", "2007", "3.1.90.11.01", "113"},
    {"02005", "12", "361", "0003", "2007", "3.1.90.13.01", "113"},
    {"02005", "12", "361", "0003", "2007", "3.1.90.04.01", "113"},
    {"02005", "12", "361", "0003", "2008", "3.3.90.30.01", "114"},
    {"02005", "12", "361", "0003", "2008", "3.3.90.36.06", "114"},
    {"02005", "12", "361", "0003", "2008", "3.3.90.39.16", "114"},
    {"02006", "15", "451", "0005", "1002", "4.4.90.51.91", "001"},
    {"02006", "15", "451", "0005", "1002", "4.4.90.51.91", "124"},
    {"02006", "15", "452", "0005", "2009", "3.1.90.11.01", "001"},
    {"02006", "15", "452", "0005", "2009", "3.3.90.30.01", "001"},
    {"02006", "15", "452", "0005", "2009", "3.3.90.30.24", "001"},
    {"02006", "15", "452", "0005", "2009", "3.3.90.39.16", "001"},
    {"02006", "15", "452", "0005", "2009", "3.3.90.39.43", "001"},
    {"02007", "08", "244", "0006", "2010", "3.1.90.11.01", "129"},
    {"02007", "08", "244", "0006", "2010", "3.3.90.30.07", "129"},
    {"02007", "08", "244", "0006", "2010", "3.3.90.39.05", "129"},
    {"02007", "08", "244", "0006", "2010", "3.3.50.43.01", "001"},
    {"02008", "20", "606", "0007", "2011", "3.1.90.11.01", "001"},
    {"02008", "20", "606", "0007", "2011", "3.3.90.30.01", "001"},
    {"02008", "20", "606", "0007", "2011", "3.3.90.36.06", "001"},
    {"02008", "20", "606", "0007", "2011", "3.3.90.39.05", "001"},
    {"02009", "04", "122", "0002", "0002", "3.3.71.70.01", "001"},
    {"02009", "04", "122", "0002", "2016", "3.3.90.47.77", "001"},
    {"02009", "04", "122", "0002", "2016", "3.3.90.93.01", "001"},
    {"02009", "99", "999", "9999", "9999", "9.9.99.99.99", "001"},
    {"02010", "10", "301", "0004", "2012", "3.1.90.11.01", "102"},
    {"02010", "10", "301", "0004", "2012", "3.1.90.13.01", "102"},
    {"02010", "10", "301", "0004", "2012", "3.1.90.04.01", "121"},
    {"02010", "10", "301", "0004", "2012", "3.3.90.30.07", "121"},
    {"02010", "10", "301", "0004", "2012", "3.3.90.30.16", "102"},
    {"02010", "10", "301", "0004", "2012", "3.3.90.30.01", "102"},
    {"02010", "10", "301", "0004", "2012", "3.3.90.36.06", "121"},
    {"02010", "10", "301", "0004", "2012", "3.3.90.39.05", "121"},
    {"02010", "10", "302", "0004", "2013", "3.3.90.30.24", "121"},
    {"02010", "10", "302", "0004", "2013", "3.3.90.39.05", "121"},
    {"02010", "10", "301", "0004", "1003", "4.4.90.51.91", "121"},
    {"02010", "10", "301", "0004", "1003", "4.4.90.52.12", "121"},
    {"02011", "18", "541", "0009", "2014", "3.3.90.30.16", "001"},
    {"02011", "18", "541", "0009", "2014", "3.3.90.39.05", "001"},
    {"02012", "27", "812", "0010", "2015", "3.3.90.30.07", "001"},
    {"02012", "27", "812", "0010", "2015", "3.3.90.39.05", "001"},
};

// The tables hold accented literals such as SAÚDE, so they are read as UTF-8 rather than Latin-1.
QString text(const char* s) {
    return QString::fromUtf8(s);
}

// The day every inserted date of the registries falls on: the first of the month.
QDate firstOf(int year, int month) {
    return QDate(year, month, 1);
}

// Fills the municipality, the client data and the three entities. The order {cityHall, chamber,
// fund} stored at the end is relied on by position: addAgents takes entities[0..2], and
// addSuppliers registers the entities first, so supplier 0 is the city hall.
void addEntities(DemoModel& model, DocumentFactory& documents, names::UniqueNames& people) {
    model.municipality = Municipality;
    // The city hall's CNPJ doubles as the client's CNPJ.
    const QString cityHallCnpj = documents.cnpj();
    model.clientCnpj = cityHallCnpj;
    model.clientAddress = QStringLiteral("PRAÇA DA MATRIZ, 120 - CENTRO");
    // Both accountants are drawn before the entities are built, because the city hall's accountant
    // is shared with the health fund below.
    const QString accountant = people.person();
    const QString accountantCpf = documents.cpf();
    const QString chamberAccountant = people.person();
    const QString chamberAccountantCpf = documents.cpf();

    Entity cityHall;
    cityHall.code = CityHall;
    // Full name, prefixed to the municipality name.
    cityHall.name = QStringLiteral("PREFEITURA MUNICIPAL DE ") + Municipality;
    cityHall.tipo = QStringLiteral("1");
    cityHall.cnpj = cityHallCnpj;
    cityHall.codaudesp = 117;
    cityHall.unit = QStringLiteral("02001");
    cityHall.address = model.clientAddress;
    cityHall.district = QStringLiteral("CENTRO");
    cityHall.zip = QStringLiteral("64990-000");
    cityHall.phone = QStringLiteral("(89) 3582-1100");
    cityHall.accountantName = accountant;
    cityHall.accountantCpf = accountantCpf;
    cityHall.authorityRole = QStringLiteral("PREFEITO MUNICIPAL");
    // Authority name and CPF are left for addAgents, which fills them once the mayor and president
    // are registered.
    cityHall.treasurerName = people.person();
    cityHall.treasurerCpf = documents.cpf();

    Entity chamber;
    chamber.code = Chamber;
    chamber.name = QStringLiteral("CÂMARA MUNICIPAL DE ") + Municipality;
    chamber.tipo = QStringLiteral("2");
    chamber.cnpj = documents.cnpj();
    chamber.codaudesp = 118;
    chamber.unit = QStringLiteral("01001");
    chamber.address = QStringLiteral("RUA COELHO RODRIGUES, 45 - CENTRO");
    chamber.district = QStringLiteral("CENTRO");
    chamber.zip = QStringLiteral("64990-000");
    chamber.phone = QStringLiteral("(89) 3582-1250");
    chamber.accountantName = chamberAccountant;
    chamber.accountantCpf = chamberAccountantCpf;
    chamber.authorityRole = QStringLiteral("PRESIDENTE DA CÂMARA MUNICIPAL");
    chamber.treasurerName = people.person();
    chamber.treasurerCpf = documents.cpf();

    // The health fund reuses the city hall's accountant and treasurer and its codaudesp, and takes
    // 02010 as its unit.
    Entity fund;
    fund.code = HealthFund;
    fund.name = QStringLiteral("FUNDO MUNICIPAL DE SAÚDE DE ") + Municipality;
    fund.tipo = QStringLiteral("8");
    fund.cnpj = documents.cnpj();
    fund.codaudesp = 117; // consolidated with the city hall in one SAGRES unit
    fund.unit = QStringLiteral("02010");
    fund.address = QStringLiteral("AVENIDA GETÚLIO VARGAS, 310 - BELA VISTA");
    fund.district = QStringLiteral("BELA VISTA");
    fund.zip = QStringLiteral("64990-000");
    fund.phone = QStringLiteral("(89) 3582-1400");
    fund.accountantName = accountant;
    fund.accountantCpf = accountantCpf;
    fund.authorityRole = QStringLiteral("GESTOR DO FUNDO MUNICIPAL DE SAÚDE");
    // Copied from the city hall, so no new person or CPF is drawn for the fund's treasurer.
    fund.treasurerName = cityHall.treasurerName;
    fund.treasurerCpf = cityHall.treasurerCpf;

    // This order fixes positions 0, 1 and 2 used later.
    model.entities = {cityHall, chamber, fund};
}

// Appends units, programs, actions and one expense ficha per budget line, all dated within
// model.year.
void addBudgetStructure(DemoModel& model) {
    const int year = model.year;
    for (const UnitDef& def : Units)
        model.units.append({text(def.codlo), text(def.name), def.entity, firstOf(year, def.month)});
    for (const ProgramDef& def : Programs)
        model.programs.append(
            {text(def.code), text(def.name), text(def.objective), firstOf(year, def.month)});
    // The first character of tipo decides the unit of measure: "1" gives UNIDADE, anything else
    // PERCENTUAL.
    for (const ActionDef& def : Actions)
        model.actions.append({text(def.code), text(def.name), text(def.tipo),
                              def.tipo[0] == '1' ? QStringLiteral("UNIDADE") : QStringLiteral("PERCENTUAL"),
                              firstOf(year, def.month)});

    // Local copy of a line as QStrings, so that the table rows and the generated department rows
    // go through one loop.
    struct BudgetLine {
        QString unit, funcao, subfuncao, programa, projativ, catec, fonte;
    };
    QVector<BudgetLine> lines;
    for (const LineDef& def : Lines)
        lines.append({text(def.unit), text(def.funcao), text(def.subfuncao), text(def.programa),
                      text(def.projativ), text(def.catec), text(def.fonte)});
    // A larger city has more departments, each with its own unit, action and fichas.
    const int extra = qMin(model.scale - 1, names::departmentCount());
    for (int i = 0; i < extra; ++i) {
        // Unit codes continue after 02012: department 0 gets 02013 and department 2 gets 02015.
        const QString codlo = QStringLiteral("02%1").arg(13 + i, 3, 10, QLatin1Char('0'));
        // Action codes start at 2100 (2100, 2101, ...), above the 20xx activities of the table.
        const QString action = QString::number(2100 + i);
        model.units.append({codlo, QStringLiteral("SECRETARIA MUNICIPAL DE ") + names::department(i),
                            CityHall, firstOf(year, 1)});
        model.actions.append({action, QStringLiteral("MANUTENÇÃO DA SECRETARIA DE ") + names::department(i),
                              QStringLiteral("2"), QStringLiteral("PERCENTUAL"), firstOf(year, 1)});
        // Each department gets the same five categories, all under function 04, subfunction 122,
        // program 0011 and source 001.
        for (const char* catec :
             {"3.1.90.11.01", "3.1.90.13.01", "3.3.90.30.16", "3.3.90.39.05", "3.3.90.14.01"})
            lines.append({codlo, QStringLiteral("04"), QStringLiteral("122"), QStringLiteral("0011"), action,
                          text(catec), QStringLiteral("001")});
    }

    // Fichas are numbered from 1 across the table lines and then the department lines, so with n
    // departments they run from 1 to 82 + 5n. The special fichas start at 901, so these numbers
    // stay distinct only while 82 + 5n is at most 900.
    int number = 0;
    for (const BudgetLine& line : lines) {
        // Every unit code used by a line was appended above, so the lookup finds it before it is
        // dereferenced.
        const Unit* unit = model.unit(line.unit);
        Ficha ficha;
        ficha.ficha = ++number;
        // The entity comes from the unit, so lines of 02010 belong to the health fund and those of
        // 01001 to the chamber.
        ficha.entity = unit->entity;
        ficha.codlo = unit->codlo;
        ficha.funcao = line.funcao;
        ficha.subfuncao = line.subfuncao;
        ficha.programa = line.programa;
        ficha.projativ = line.projativ;
        ficha.fullCatec = line.catec;
        // Keeps the element level c.g.mm.ee of the full category; for 3.1.90.11.01 that is
        // 3.1.90.11.
        ficha.catec = reference::elementOf(ficha.fullCatec);
        ficha.fonte = line.fonte;
        // The source supplies the court's application and link codes copied into the ficha.
        const reference::Source& source = reference::source(ficha.fonte);
        ficha.vingrupo = text(source.application);
        ficha.vincodigo = text(source.link);
        // Every budget ficha gets this same balco; the special fichas below set their own.
        ficha.balco = QStringLiteral("6221100000");
        ficha.rproc = QStringLiteral("N");
        // A ficha exists from the date its unit was created, so 02012's fichas start in July.
        ficha.inserted = unit->inserted;
        model.fichas.append(ficha);
    }
}

// Extra-budget fichas through which the withholdings are paid over to their creditors, and the
// fichas of the commitments carried over from earlier years (processed and not processed).
void addSpecialFichas(DemoModel& model) {
    // Numbering starts at 901 and runs on across entities: seven fichas each give the city hall
    // 901 to 907, the chamber 908 to 914 and the fund 915 to 921.
    int number = 900;
    for (const Entity& entity : std::as_const(model.entities)) {
        // The fund keeps no free resources: its special fichas use its own health source.
        const QString fonte = entity.code == HealthFund ? QStringLiteral("102") : QStringLiteral("001");
        const reference::Source& source = reference::source(fonte);
        // Captures number by reference, so each call takes the next number; all these fichas
        // belong to the entity's own unit and are dated the first of January.
        auto add = [&](const QString& balco, const QString& rproc) {
            Ficha ficha;
            ficha.ficha = ++number;
            ficha.entity = entity.code;
            ficha.codlo = entity.unit;
            ficha.fonte = fonte;
            ficha.vingrupo = text(source.application);
            ficha.vincodigo = text(source.link);
            ficha.extra = QStringLiteral("S");
            ficha.balco = balco;
            ficha.rproc = rproc;
            ficha.inserted = firstOf(model.year, 1);
            model.fichas.append(ficha);
        };
        // Five extra-budget fichas on the withholding liability accounts, with rproc left empty.
        for (const char* account : {"218810101", "218810102", "218810103", "218810104", "218810199"})
            add(text(account).left(10), QString());
        // The carried-over fichas: rproc S for processed commitments and N for those not
        // processed.
        add(QStringLiteral("3211010001"), QStringLiteral("S"));
        add(QStringLiteral("3211010002"), QStringLiteral("N"));
    }
}

// Adds one cash account per entity and that entity's bank and investment accounts from the table,
// with opening balances multiplied by the scale.
void addBankAccounts(DemoModel& model, DemoRandom& random) {
    QSet<QString> used;
    // Draws five digits, a dash and a check digit, for example 48213-7, and draws again until the
    // number is unused and does not start with 0.
    auto accountNumber = [&]() {
        for (;;) {
            const QString number = random.digits(5) + QLatin1Char('-') + random.digits(1);
            if (!used.contains(number) && number.front() != u'0') {
                used.insert(number);
                return number;
            }
        }
    };
    // One bank account: classpi is empty for the account left without its court type, and
    // openingReais is whole reais.
    struct Def {
        int entity;
        const char* banco;
        const char* recur;
        const char* fonte;
        const char* classpi; // "" for the account left without its court type
        const char* balcoTce;
        int month;
        qint64 openingReais;
    };
    // Nine accounts for the city hall, one for the chamber and two for the fund. APLICAÇÃO is the
    // only investment account, and CONVÊNIO OBRAS opens in March.
    const Def defs[] = {
        {CityHall, "001", "MOVIMENTO GERAL", "001", "1", acc::Bank, 1, 850000},
        {CityHall, "001", "COTA DO FPM", "001", "1", acc::Bank, 1, 320000},
        {CityHall, "104", "EDUCAÇÃO - MDE", "101", "2", acc::Bank, 1, 410000},
        {CityHall, "001", "FUNDEB 60%", "113", "2", acc::Bank, 1, 260000},
        {CityHall, "001", "FUNDEB 40%", "114", "2", acc::Bank, 1, 140000},
        {CityHall, "104", "FMAS - ASSIST.", "129", "2", acc::Bank, 1, 90000},
        {CityHall, "104", "SAÚDE - REPASSE", "102", "2", acc::Bank, 1, 45000},
        {CityHall, "004", "APLICAÇÃO", "001", "", acc::Investment, 1, 1200000},
        {CityHall, "001", "CONVÊNIO OBRAS", "124", "2", acc::Bank, 3, 0},
        {Chamber, "001", "CÂMARA MOVIMENTO", "001", "1", acc::Bank, 1, 65000},
        {HealthFund, "104", "SAÚDE 15%", "102", "2", acc::Bank, 1, 280000},
        {HealthFund, "001", "SUS - AT. BÁSICA", "121", "2", acc::Bank, 1, 230000},
    };
    // Agency by bank code; each banco used in the table has an entry.
    const QHash<QString, QString> agencies = {{QStringLiteral("001"), QStringLiteral("0123-4")},
                                              {QStringLiteral("104"), QStringLiteral("0456-1")},
                                              {QStringLiteral("004"), QStringLiteral("0789-3")}};
    // One counter for all entities, so the suite balco runs from 311201 to 311212 over the twelve
    // table rows whatever the entity.
    int suiteAccount = 0;
    for (const Entity& entity : std::as_const(model.entities)) {
        BankAccount cash;
        // Cash accounts are named by entity code padded to four digits, CX- followed by the code,
        // and use bank 000.
        cash.conta = QStringLiteral("CX-%1").arg(entity.code, 4, 10, QLatin1Char('0'));
        cash.banco = QStringLiteral("000");
        cash.agencia = QStringLiteral("0000-0");
        cash.recur = QStringLiteral("CAIXA");
        // Suite balco 3111 followed by the entity code padded to two digits.
        cash.balco = QStringLiteral("3111%1").arg(entity.code, 2, 10, QLatin1Char('0'));
        cash.balcoTce = QString::fromLatin1(acc::Cash);
        cash.entity = entity.code;
        cash.classpi = QStringLiteral("0");
        cash.tipo = QStringLiteral("CX");
        // The fund keeps no free resources: what its cash holds is of its health source.
        cash.fonte = entity.code == HealthFund ? QStringLiteral("102") : QStringLiteral("001");
        cash.inserted = firstOf(model.year, 1);
        // The integer is cents at two decimals, as in the bank accounts below: a draw of 150000
        // gives 1500.00, and scale 2 doubles it to 3000.00.
        cash.opening = Decimal(random.between(20000, 250000), 2) * Decimal::fromInteger(model.scale);
        cash.cash = true;
        model.accounts.append(cash);
        for (const Def& def : defs) {
            if (def.entity != entity.code)
                continue;
            BankAccount account;
            account.conta = accountNumber();
            account.banco = text(def.banco);
            account.agencia = agencies.value(account.banco);
            account.recur = text(def.recur);
            // Increments before formatting, so the first bank account overall is 311201.
            account.balco = QStringLiteral("3112%1").arg(++suiteAccount, 2, 10, QLatin1Char('0'));
            account.balcoTce = text(def.balcoTce);
            account.entity = entity.code;
            account.classpi = text(def.classpi);
            // classpi 1 gives CM and any other value CV; the investment account is then changed to
            // AP whatever its classpi.
            account.tipo =
                account.classpi == QLatin1String("1") ? QStringLiteral("CM") : QStringLiteral("CV");
            if (account.balcoTce == QLatin1String(acc::Investment))
                account.tipo = QStringLiteral("AP");
            account.fonte = text(def.fonte);
            account.inserted = firstOf(model.year, def.month);
            // Whole reais become cents plus up to 999.99 of random cents: 850000 reais yields
            // between 850,000.00 and 850,999.99, then multiplied by the scale.
            account.opening = Decimal(def.openingReais * 100 + random.between(0, 99999), 2) *
                              Decimal::fromInteger(model.scale);
            // An account opened after January starts at zero; this also drops the random cents
            // that a table value of 0 would otherwise leave.
            if (def.month > 1)
                account.opening = Decimal(0, 2);
            model.accounts.append(account);
        }
    }
}

// Registers suppliers with codif numbered from 1 in this order: the three entities, the payroll
// creditor, nine institutional creditors, 25 × scale companies, 15 × scale persons and then the
// deliberate problem cases.
void addSuppliers(DemoModel& model, DemoRandom& random, DocumentFactory& documents,
                  names::UniqueNames& names) {
    int codif = 0;
    const QString city = Municipality;
    // Address, number, district, zip and phone are drawn for every supplier.
    auto add = [&](const QString& name, const QString& codtip, const QString& digits, const QString& insmf) {
        Supplier s;
        s.codif = ++codif;
        s.name = name;
        s.codtip = codtip;
        s.ident = digits;
        s.insmf = insmf;
        s.address = names::street(random);
        s.number = QString::number(random.between(1, 2500));
        s.district = names::district(random);
        // Zip codes take the form 64ddd-ddd, for example 64123-456.
        s.zip = QStringLiteral("64%1-%2").arg(random.digits(3), random.digits(3));
        s.phone = QStringLiteral("(89) 9%1-%2").arg(random.digits(4), random.digits(4));
        // A first chance draw keeps the supplier in the municipality; if it fails, a second draw
        // picks TERESINA; if both fail, city and uf stay empty.
        if (random.chance(85)) {
            s.city = city;
            s.uf = QStringLiteral("PI");
        } else if (random.chance(50)) {
            s.city = QStringLiteral("TERESINA");
            s.uf = QStringLiteral("PI");
        } // else left empty: the export takes the client's city and state
        model.suppliers.append(s);
        return codif;
    };
    // The entities themselves are registered as suppliers, as the creditor checks expect.
    for (const Entity& entity : std::as_const(model.entities))
        add(entity.name, QStringLiteral("02"), entity.cnpj, maskCnpj(entity.cnpj));
    // The payroll creditor: no document, the ledger names it by zeros.
    add(QStringLiteral("FOLHA DE PAGAMENTO DOS SERVIDORES"), QStringLiteral("03"),
        QStringLiteral("00000000000000"), QString());
    // Creditors of the withholdings and of the special expenses.
    for (const char* name :
         {"PREVIDÊNCIA SOCIAL - INSS", "INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES MUNICIPAIS",
          "RECEITA FEDERAL - IMPOSTO DE RENDA", "BANCO CONSIGNATÁRIO DO NORDESTE S.A.",
          "SINDICATO DOS SERVIDORES PÚBLICOS MUNICIPAIS", "CONSÓRCIO INTERMUNICIPAL DO VALE",
          "ASSOCIAÇÃO DE PAIS E AMIGOS DOS EXCEPCIONAIS", "BANCO DE FOMENTO DO PIAUÍ S.A.",
          "DISTRIBUIDORA DE ENERGIA DO PIAUÍ S.A."}) {
        // Each institutional creditor gets a fresh CNPJ, masked for insmf.
        const QString digits = documents.cnpj();
        add(text(name), QStringLiteral("02"), digits, maskCnpj(digits));
    }
    // Companies scale with the city: 25 at scale 1 and 50 at scale 2. A chance draw picks which
    // argument is passed to the CNPJ generator.
    for (int i = 0; i < 25 * model.scale; ++i) {
        const QString digits =
            documents.cnpj(random.chance(80) ? QStringLiteral("0001") : QStringLiteral("0002"));
        add(names.company(), QStringLiteral("02"), digits, maskCnpj(digits));
        // Only these company and person loops mark a supplier as ordinary; entities, creditors and
        // problem cases stay unmarked.
        model.suppliers.last().ordinary = true;
    }
    // Individual suppliers use type 01 and a masked CPF.
    for (int i = 0; i < 15 * model.scale; ++i) {
        const QString digits = documents.cpf();
        add(names.person(), QStringLiteral("01"), digits, maskCpf(digits));
        model.suppliers.last().ordinary = true;
    }
    // Deliberate problems of the registry, listed in the README: a CPF typed with a wrong check
    // digit, a company without its document, one CNPJ registered twice and a name too short.
    const QString wrongCpf = DocumentFactory::withWrongCheckDigit(documents.cpf());
    add(QStringLiteral("RAIMUNDO NONATO DA SILVA FILHO"), QStringLiteral("01"), wrongCpf, maskCpf(wrongCpf));
    // Both the document and its masked form are empty.
    add(QStringLiteral("OFICINA MECÂNICA SÃO CRISTÓVÃO"), QStringLiteral("02"), QString(), QString(""));
    const QString twice = documents.cnpj();
    // The same CNPJ is given to two suppliers under slightly different names.
    add(QStringLiteral("MERCANTIL SERRA AZUL LTDA"), QStringLiteral("02"), twice, maskCnpj(twice));
    add(QStringLiteral("MERCANTIL SERRA AZUL"), QStringLiteral("02"), twice, maskCnpj(twice));
    const QString shortName = documents.cpf();
    add(QStringLiteral("BAR DO ZÉ"), QStringLiteral("01"), shortName, maskCpf(shortName));
}

// Registers agents and their officer and manager terms per unit, and fills the authority names and
// CPFs of the three entities.
void addAgents(DemoModel& model, DemoRandom& random, DocumentFactory& documents, names::UniqueNames& names) {
    const int year = model.year;
    int codigo = 0;
    // Agent codes run from 1 with no gaps, so code c sits at model.agents[c - 1], which the
    // authority lookups below rely on.
    auto agent = [&](const QString& tipo, const QDate& registered, const QString& fixedName = QString()) {
        Agent a;
        a.codigo = ++codigo;
        a.cpf = documents.cpf();
        a.rg = random.digits(7);
        a.orgao = QStringLiteral("SSP-PI");
        a.name = fixedName.isEmpty() ? names.person() : fixedName;
        a.email = names::email(a.name, MailDomain);
        a.tipo = tipo;
        a.registered = registered;
        model.agents.append(a);
        return a.codigo;
    };
    int officerCode = 0;
    int managerCode = 0;
    // Officer and manager records get their own sequential codes, independent of the agent codes.
    auto officer = [&](int agentCode, const QString& unit, const QDate& start, const QDate& end) {
        model.officers.append({++officerCode, agentCode, unit, start, end});
    };
    auto manager = [&](int agentCode, const QString& unit, const QDate& start, const QDate& end) {
        model.managers.append({++managerCode, agentCode, unit, start, end});
    };
    const QDate yearStart(year, 1, 1);
    const QDate yearEnd(year, 12, 31);
    // The mandate covers four calendar years: from the first of January of the start year to the
    // thirty-first of December three years later.
    const int mandate = mandateStart(year);
    const QDate mandateBegin(mandate, 1, 1);
    const QDate mandateEnd(mandate + 3, 12, 31);

    // The agents registered with the mayor are typed 1 (mayor), 2 and 4 (chamber president). Then
    // come 8 + min(scale, 13) type-3 agents: 9 at scale 1 and 21 at scale 13 or above.
    const int mayor = agent(QStringLiteral("1"), QDate(year, 1, 2));
    agent(QStringLiteral("2"), QDate(year, 1, 2));
    const int president = agent(QStringLiteral("4"), QDate(year, 1, 2));
    for (int i = 0; i < 8 + qMin(model.scale, 13); ++i)
        agent(QStringLiteral("3"), QDate(year, 1, 2));

    // References into the entities by position, valid because addEntities stored city hall,
    // chamber and fund in that order and no entity is appended here.
    Entity& cityHall = model.entities[0];
    Entity& chamber = model.entities[1];
    Entity& fund = model.entities[2];
    cityHall.authorityName = model.agents[mayor - 1].name;
    cityHall.authorityCpf = model.agents[mayor - 1].cpf;
    chamber.authorityName = model.agents[president - 1].name;
    chamber.authorityCpf = model.agents[president - 1].cpf;

    // The mayor is officer and manager of the cabinet for the whole mandate, not just the year.
    officer(mayor, QStringLiteral("02001"), mandateBegin, mandateEnd);
    manager(mayor, QStringLiteral("02001"), mandateBegin, mandateEnd);
    // The chamber's presidency runs for two years from the first of January.
    officer(president, QStringLiteral("01001"), yearStart, QDate(year + 1, 12, 31));
    manager(president, QStringLiteral("01001"), yearStart, QDate(year + 1, 12, 31));

    // Covers the table units and the extra departments; the chamber and cabinet are skipped
    // because they were given their terms above.
    for (const Unit& unit : std::as_const(model.units)) {
        if (unit.codlo == QLatin1String("01001") || unit.codlo == QLatin1String("02001"))
            continue;
        // Compared with the fund's own unit code, which addEntities set to 02010.
        const bool fundUnit = unit.codlo == fund.unit;
        // The health fund's manager is registered as a fund manager (type 6), which the court
        // does not take as a political agent: one of the deliberate problems.
        const QString tipo = fundUnit ? QStringLiteral("6") : QStringLiteral("5");
        // A unit created during the year has its secretary from the day it exists: its first
        // commitments fall within the officer's term.
        const QDate start = unit.inserted.month() == 1 ? yearStart : unit.inserted;
        // January units get a secretary registered on a random day from the 2nd to the 20th of
        // January. A later unit's secretary is registered on the unit's first day, the same day
        // the terms start.
        const int secretary = agent(tipo, start.month() == 1 ? QDate(year, 1, random.between(2, 20)) : start);
        // The fund's authority is the secretary of its unit, registered with type 6.
        if (fundUnit) {
            fund.authorityName = model.agents[secretary - 1].name;
            fund.authorityCpf = model.agents[secretary - 1].cpf;
        }
        // The successor is registered on 25 June, before the term that starts on 1 July; officer
        // and manager terms split at the same boundary.
        if (unit.codlo == QLatin1String("02006")) {
            // Works changed its secretary at mid-year: two terms that meet without overlapping.
            const int successor = agent(tipo, QDate(year, 6, 25));
            officer(secretary, unit.codlo, start, QDate(year, 6, 30));
            officer(successor, unit.codlo, QDate(year, 7, 1), yearEnd);
            manager(secretary, unit.codlo, start, QDate(year, 6, 30));
            manager(successor, unit.codlo, QDate(year, 7, 1), yearEnd);
            continue;
        }
        // Only the manager term is split; the first secretary stays officer until the end of the
        // year.
        if (unit.codlo == QLatin1String("02004")) {
            // Education got a new manager in June; its authorizing officer stayed.
            const int successor = agent(tipo, QDate(year, 5, 28));
            officer(secretary, unit.codlo, start, yearEnd);
            manager(secretary, unit.codlo, start, QDate(year, 5, 31));
            manager(successor, unit.codlo, QDate(year, 6, 1), yearEnd);
            continue;
        }
        // 02008 still gets a manager term but no officer term.
        if (unit.codlo != UnitWithoutOfficer)
            officer(secretary, unit.codlo, start, yearEnd);
        manager(secretary, unit.codlo, start, yearEnd);
    }
    // Two more agents, typed 7 and 8, are registered in April and September with no officer or
    // manager term.
    agent(QStringLiteral("7"), QDate(year, 4, 8));
    agent(QStringLiteral("8"), QDate(year, 9, 16));
}

// Adds 22 budget revenue fichas numbered 1 to 22, then one extra-budget ficha per entity and
// withholding, each with a zero forecast.
void addRevenueFichas(DemoModel& model) {
    struct Def {
        int entity;
        const char* codre;
        const char* fonte;
    };
    // The same revenue code can appear once per source, as 1721.01.02.00 does with 001, 101 and
    // 102; each pair becomes its own ficha and later its own account match.
    const Def defs[] = {
        {CityHall, "1112.04.31.00", "001"},   {CityHall, "1112.50.01.00", "001"},
        {CityHall, "1112.53.01.00", "001"},   {CityHall, "1113.05.01.00", "001"},
        {CityHall, "1121.29.00.00", "001"},   {CityHall, "1325.01.00.00", "001"},
        {CityHall, "1721.01.02.00", "001"},   {CityHall, "1721.01.02.00", "101"},
        {CityHall, "1721.01.02.00", "102"},   {CityHall, "1721.01.05.00", "001"},
        {CityHall, "1721.34.00.00", "129"},   {CityHall, "1721.99.00.00", "001"},
        {CityHall, "1722.01.01.00", "001"},   {CityHall, "1722.01.01.00", "101"},
        {CityHall, "1722.01.01.00", "102"},   {CityHall, "1722.01.02.00", "001"},
        {CityHall, "1722.01.02.00", "101"},   {CityHall, "1724.01.00.00", "113"},
        {CityHall, "1724.01.00.00", "114"},   {CityHall, "1761.01.00.00", "124"},
        {HealthFund, "1721.33.10.00", "121"}, {HealthFund, "1721.33.20.00", "121"},
    };
    int number = 0;
    for (const Def& def : defs) {
        RevenueFicha ficha;
        ficha.ficha = ++number;
        ficha.entity = def.entity;
        ficha.codre = text(def.codre);
        // The court code is derived from the revenue code by the reference helper.
        ficha.codTce = reference::courtRevenueCode(ficha.codre);
        ficha.fonte = text(def.fonte);
        ficha.forecast = Decimal(0, 2);
        model.revenueFichas.append(ficha);
    }
    // One extra-budget ficha per entity and withholding, its creditor the body the amount is
    // paid over to.
    auto creditorFor = [&](const QString& name) {
        // Scans suppliers in codif order and returns the first match for the municipal pension,
        // income tax, payroll loan or union keywords. A name that matches none of them falls back
        // to the last supplier whose name contains PREVIDÊNCIA SOCIAL, or 0 if there is none.
        int fallback = 0;
        for (const Supplier& s : std::as_const(model.suppliers)) {
            if (s.name.contains(QLatin1String("PREVIDÊNCIA SOCIAL")))
                fallback = s.codif;
            if (name.contains(QLatin1String("PREVIDÊNCIA MUNICIPAL")) &&
                s.name.contains(QLatin1String("INSTITUTO")))
                return s.codif;
            if (name.contains(QLatin1String("IRRF")) && s.name.contains(QLatin1String("RECEITA FEDERAL")))
                return s.codif;
            if (name.contains(QLatin1String("CONSIGNADO")) && s.name.contains(QLatin1String("CONSIGNATÁRIO")))
                return s.codif;
            if (name.contains(QLatin1String("SINDICAL")) && s.name.contains(QLatin1String("SINDICATO")))
                return s.codif;
        }
        return fallback;
    };
    // The withholding index w is stored in each ficha and also feeds its number through
    // withholdingFicha.
    const auto& list = reference::withholdings();
    for (const Entity& entity : std::as_const(model.entities)) {
        for (int w = 0; w < list.size(); ++w) {
            RevenueFicha ficha;
            ficha.ficha = withholdingFicha(entity.code, w);
            ficha.entity = entity.code;
            ficha.codre = text(list[w].codre);
            ficha.extra = true;
            // As with the special fichas, the fund's withholdings use its health source 102 and
            // the others use 001.
            ficha.fonte = entity.code == HealthFund ? QStringLiteral("102") : QStringLiteral("001");
            ficha.forecast = Decimal(0, 2);
            ficha.withholding = w;
            const QString name = text(list[w].name);
            // INSS also contains ISS, so it is excluded explicitly. Supplier 0 is the city hall
            // because addSuppliers registers the entities first in their stored order.
            ficha.creditor = name.contains(QLatin1String("ISS")) && !name.contains(QLatin1String("INSS"))
                                 ? model.suppliers[0].codif // the municipality collects its own ISS
                                 : creditorFor(name);
            model.revenueFichas.append(ficha);
        }
    }
}

} // namespace

// Builds every registry of the model for its year and scale, then the lookup indexes and the
// ficha-to-account links.
void buildRegistries(DemoModel& model) {
    // Three separate generators, each constructed from its own label with the year and scale, so
    // document and name draws do not consume the registry generator's sequence.
    DemoRandom random("registries", model.year, model.scale);
    DemoRandom documentRandom("documents", model.year, model.scale);
    DemoRandom nameRandom("names", model.year, model.scale);
    DocumentFactory documents(documentRandom);
    names::UniqueNames people(nameRandom);

    // The order is needed: suppliers and agents read entities, agents read units, revenue
    // creditors read suppliers, and the account links below read fichas and accounts.
    addEntities(model, documents, people);
    addBudgetStructure(model);
    addSpecialFichas(model);
    addBankAccounts(model, random);
    addSuppliers(model, random, documents, people);
    addAgents(model, random, documents, people);
    addRevenueFichas(model);

    // Indexes map a ficha number, codif or revenue ficha number to its position. They are built
    // after every append so the positions are final; a repeated number would replace the earlier
    // entry.
    for (int i = 0; i < model.fichas.size(); ++i)
        model.fichaIndex.insert(model.fichas[i].ficha, i);
    for (int i = 0; i < model.suppliers.size(); ++i)
        model.supplierIndex.insert(model.suppliers[i].codif, i);
    for (int i = 0; i < model.revenueFichas.size(); ++i)
        model.revenueFichaIndex.insert(model.revenueFichas[i].ficha, i);

    // Each ficha is paid from an account of its entity and resource source; where the source has
    // several accounts, the fichas take them in turn.
    QHash<QString, int> turn;
    // Candidates are non-cash accounts of the ficha's entity and source whose court account is the
    // bank account, so the investment account is excluded. Key entity/source is rotated: city hall
    // source 001 has MOVIMENTO GERAL and COTA DO FPM, so its fichas alternate between them.
    for (Ficha& ficha : model.fichas) {
        QVector<int> candidates;
        for (int a = 0; a < model.accounts.size(); ++a) {
            const BankAccount& account = model.accounts[a];
            if (account.entity == ficha.entity && account.fonte == ficha.fonte && !account.cash &&
                account.balcoTce == QLatin1String(acc::Bank))
                candidates.append(a);
        }
        if (!candidates.isEmpty()) {
            const QString key = QStringLiteral("%1/%2").arg(ficha.entity).arg(ficha.fonte);
            ficha.bankAccount = candidates[turn[key]++ % candidates.size()];
        }
        // A ficha without candidates keeps its prior bankAccount value; the generation stops when
        // that value is negative.
        if (ficha.bankAccount < 0)
            throw DemoError(
                QStringLiteral("Ficha %1 sem conta bancária nos dados de demonstração.").arg(ficha.ficha));
    }
    // A revenue ficha takes the first eligible bank account of its entity and source. The
    // exception is 1721.01.02.00 from source 001, which moves to COTA DO FPM; its 101 and 102
    // variants cannot, because that account is of source 001.
    for (RevenueFicha& ficha : model.revenueFichas) {
        const QString fonte = ficha.fonte;
        int chosen = -1;
        for (int a = 0; a < model.accounts.size(); ++a) {
            const BankAccount& account = model.accounts[a];
            if (account.entity != ficha.entity || account.fonte != fonte || account.cash ||
                account.balcoTce != QLatin1String(acc::Bank))
                continue;
            // The quota of the municipal fund goes to its own account; the other own revenue to
            // the general account.
            if (chosen < 0 || (ficha.codre == QLatin1String("1721.01.02.00") &&
                               account.recur == QLatin1String("COTA DO FPM")))
                chosen = a;
        }
        // The yield of the deposits is credited to the investment that earns it; the fees are paid
        // in cash at the treasury's counter.
        const bool yield = ficha.codre.startsWith(QLatin1String("1325"));
        // Revenue codes starting with 1325 go to the entity's investment account and those
        // starting with 1121 to its cash account; in this loop the last matching account wins and
        // replaces the bank choice.
        const bool counter = ficha.codre.startsWith(QLatin1String("1121"));
        if (yield || counter) {
            for (int a = 0; a < model.accounts.size(); ++a) {
                const BankAccount& account = model.accounts[a];
                if (account.entity == ficha.entity && account.fonte == fonte &&
                    (yield ? account.balcoTce == QLatin1String(acc::Investment) : account.cash))
                    chosen = a;
            }
        }
        // No eligible account for the entity and source stops the generation with DemoError.
        if (chosen < 0)
            throw DemoError(
                QStringLiteral("Receita %1 sem conta bancária nos dados de demonstração.").arg(ficha.ficha));
        ficha.bankAccount = chosen;
    }
}

} // namespace tcepi::demo
