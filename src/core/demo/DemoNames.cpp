/*
 * Builds the demo's people, company, street, district and department names by drawing from fixed
 * lists with a DemoRandom. Each free function advances the generator it is given, so the order of
 * calls decides which names later calls yield. UniqueNames keeps a reference to one generator and
 * a single set of names already handed out, and redraws until a name is new. It must not outlive
 * the DemoRandom it was built with.
 */
#include "DemoNames.h"

#include "court/Formatting.h"

namespace tcepi::demo::names {

namespace {

// pick() draws an index over the whole array, its size taken from the template parameter, so
// adding, removing or reordering an entry changes the names a given seed produces.
const char* const FirstNames[] = {
    "JOSÉ",     "MARIA",     "ANTÔNIO",  "FRANCISCA", "JOÃO",      "ANA",       "FRANCISCO", "ANTÔNIA",
    "RAIMUNDO", "LUÍZA",     "PEDRO",    "JOSEFA",    "MANOEL",    "CONCEIÇÃO", "PAULO",     "LÚCIA",
    "CARLOS",   "MÁRCIA",    "LUÍS",     "FÁTIMA",    "SEBASTIÃO", "TERESINHA", "JOAQUIM",   "HELENA",
    "DOMINGOS", "ROSÂNGELA", "BENEDITO", "CLÁUDIA",   "VALDEMAR",  "SÔNIA",     "AUGUSTO",   "IRACEMA",
};
const char* const MiddleNames[] = {
    "DE JESUS", "DO NASCIMENTO", "DOS SANTOS", "DE SOUSA",    "DA CONCEIÇÃO", "DE ARAÚJO", "DE MOURA",
    "ALVES",    "RODRIGUES",     "PEREIRA",    "DE OLIVEIRA", "GOMES",        "BARBOSA",   "RIBEIRO",
};
const char* const LastNames[] = {
    "SILVA",    "SOUSA",   "CARVALHO", "LIMA",     "OLIVEIRA",   "COSTA",   "SANTOS",   "FERREIRA",
    "ARAÚJO",   "MOURA",   "MACÊDO",   "NOGUEIRA", "BRANDÃO",    "CASTRO",  "MONTEIRO", "FALCÃO",
    "TEIXEIRA", "RESENDE", "BATISTA",  "LEAL",     "CAVALCANTE", "PORTELA", "VELOSO",   "BRITO",
};
const char* const CompanyKinds[] = {
    "COMERCIAL",
    "DISTRIBUIDORA",
    "CONSTRUTORA",
    "PAPELARIA",
    "AUTO POSTO",
    "MERCADINHO",
    "INFORMÁTICA",
    "SERVIÇOS GERAIS",
    "ENGENHARIA",
    "TRANSPORTES",
    "FARMÁCIA",
    "MATERIAIS DE CONSTRUÇÃO",
    "GRÁFICA",
    "LIMPEZA E CONSERVAÇÃO",
    "ALIMENTOS",
    "CLÍNICA MÉDICA",
    "LABORATÓRIO",
    "CONSULTORIA",
    "LOCADORA DE VEÍCULOS",
    "MADEIREIRA",
};
const char* const CompanyNames[] = {
    "SÃO JOSÉ",    "SERRA AZUL", "PIAUIENSE", "NORDESTE", "BOA ESPERANÇA", "DO VALE",  "CENTRAL",
    "SANTA MARIA", "PARNAÍBA",   "GURGUÉIA",  "POTI",     "CANINDÉ",       "ITAUEIRA", "SÃO FRANCISCO",
    "ESTRELA",     "HORIZONTE",  "PROGRESSO", "UNIÃO",    "SOL NASCENTE",  "PAJEÚ",    "CARNAÚBA",
};
const char* const CompanySuffixes[] = {"LTDA", "EIRELI", "ME", "S.A.", "LTDA - ME", "EPP"};
const char* const StreetKinds[] = {"RUA", "AVENIDA", "TRAVESSA", "PRAÇA"};
const char* const StreetNames[] = {
    "SÃO BENEDITO",     "DESEMBARGADOR FREITAS", "COELHO RODRIGUES", "TERESINA",      "PADRE CÍCERO",
    "SETE DE SETEMBRO", "QUINZE DE NOVEMBRO",    "GETÚLIO VARGAS",   "DA MATRIZ",     "DO COMÉRCIO",
    "JOÃO CABRAL",      "MANOEL BATISTA",        "DAS FLORES",       "ÁLVARO MENDES", "BARÃO DE GURGUÉIA",
};
const char* const Districts[] = {
    "CENTRO",      "PIÇARRA",       "BELA VISTA",  "SÃO PEDRO",   "ALTO DA BOA VISTA", "PARQUE SUL",
    "MORADA NOVA", "VILA OPERÁRIA", "SANTA LUZIA", "BAIRRO NOVO", "ZONA RURAL",
};
const char* const Departments[] = {
    "CULTURA",
    "TURISMO",
    "JUVENTUDE",
    "POLÍTICAS PARA AS MULHERES",
    "TRABALHO E RENDA",
    "HABITAÇÃO",
    "TRÂNSITO E TRANSPORTES",
    "SEGURANÇA CIDADÃ",
    "PLANEJAMENTO",
    "COMUNICAÇÃO",
    "PROCURADORIA-GERAL",
    "CONTROLADORIA-GERAL",
    "INDÚSTRIA E COMÉRCIO",
    "CIÊNCIA E TECNOLOGIA",
    "DESENVOLVIMENTO ECONÔMICO",
    "DEFESA CIVIL",
    "DIREITOS HUMANOS",
    "IGUALDADE RACIAL",
    "PESSOA IDOSA",
    "PESSOA COM DEFICIÊNCIA",
    "SERVIÇOS URBANOS",
    "LIMPEZA URBANA",
    "ILUMINAÇÃO PÚBLICA",
    "MOBILIDADE URBANA",
    "REGULARIZAÇÃO FUNDIÁRIA",
    "RECURSOS HÍDRICOS",
    "PESCA E AQUICULTURA",
    "ABASTECIMENTO",
    "RELAÇÕES INSTITUCIONAIS",
    "GESTÃO DE PESSOAS",
};

// The lists hold accented letters in UTF-8 source text, so they are decoded as UTF-8; any other
// decoding would garble "JOSÉ" or "CONCEIÇÃO".
QString latin(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// chance(60) is true when a draw from 0 to 99 falls below 60, so about six names in ten take a
// middle name. One call draws two to four numbers.
QString person(DemoRandom& random) {
    QString name = latin(random.pick(FirstNames));
    if (random.chance(60))
        name += QLatin1Char(' ') + latin(random.pick(MiddleNames));
    // Worked example: "ANA" followed by "LIMA" gives "ANA LIMA", eight characters, so the check
    // below appends a further family name, as in "ANA LIMA SILVA".
    name += QLatin1Char(' ') + latin(random.pick(LastNames));
    // The court wants at least ten characters in a creditor's name: short ones take a family name more.
    if (name.size() < 10)
        name += QLatin1Char(' ') + latin(random.pick(LastNames));
    return name;
}

// Always three draws, kind, name and suffix, as in "GRÁFICA POTI EPP". Repeats are possible here;
// UniqueNames filters them.
QString company(DemoRandom& random) {
    return latin(random.pick(CompanyKinds)) + QLatin1Char(' ') + latin(random.pick(CompanyNames)) +
           QLatin1Char(' ') + latin(random.pick(CompanySuffixes));
}

QString street(DemoRandom& random) {
    return latin(random.pick(StreetKinds)) + QLatin1Char(' ') + latin(random.pick(StreetNames));
}

QString district(DemoRandom& random) {
    return latin(random.pick(Districts));
}

// Example: "JOSÉ DE SOUSA LIMA" loses its accents, is lower-cased and split into four words, and
// only the first and last are kept, giving "jose.lima@" followed by the domain.
QString email(const QString& personName, const QString& domain) {
    const QStringList parts =
        court::withoutAccents(personName).toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A one-word name is used whole. An empty name leaves no parts, and value(0) then yields an
    // empty string, so the address is just "@domain".
    const QString local = parts.size() > 1 ? parts.first() + QLatin1Char('.') + parts.last() : parts.value(0);
    return local + QLatin1Char('@') + domain;
}

// The index wraps around the thirty departments, so index 31 gives "TURISMO" again. It expects a
// non-negative index.
QString department(int index) {
    return latin(Departments[index % departmentCount()]);
}

int departmentCount() {
    return static_cast<int>(std::size(Departments));
}

// Loops until a name not yet in the shared set turns up, and records it before returning it.
QString UniqueNames::person() {
    for (int attempt = 0;; ++attempt) {
        QString name = names::person(m_random);
        // From the 22nd draw on, an extra family name widens the pool, so crowded lists still
        // produce new names.
        if (attempt > 20)
            name +=
                QLatin1Char(' ') + latin(m_random.pick(LastNames)); // a longer name when the lists run out
        if (!m_used.contains(name)) {
            m_used.insert(name);
            return name;
        }
    }
}

// Company names share the same used set as person names, so no company repeats a person name given
// earlier, and no person name repeats a company name.
QString UniqueNames::company() {
    for (int attempt = 0;; ++attempt) {
        QString name = names::company(m_random);
        // After 21 repeats, the middle part becomes a freshly drawn person's name, which widens
        // the pool far beyond the list of company names.
        if (attempt > 20)
            name = latin(m_random.pick(CompanyKinds)) + QLatin1Char(' ') + names::person(m_random) +
                   QLatin1Char(' ') + latin(m_random.pick(CompanySuffixes));
        if (!m_used.contains(name)) {
            m_used.insert(name);
            return name;
        }
    }
}

} // namespace tcepi::demo::names
