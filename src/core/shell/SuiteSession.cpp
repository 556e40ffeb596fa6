/*
 * Holds the session of the open year: three connections, each of which resolves and checks its
 * database in a before-connect hook, along with the client-record queries, the PCASP rules created
 * at start-up and the XML document store on the year's database. The constructor installs the
 * hooks, and each runs when its connection first attaches. A configuration or reachability failure
 * therefore surfaces at first use: it is shown through UserInteraction and ends in
 * ProgramTermination, except for the previous year, which ends in SilentAbort. open reads CADCLI
 * first, which attaches the year's database, and then builds the rules on that data.
 */
#include "SuiteSession.h"

#include "ConfigError.h"
#include "ModuleSettings.h"
#include "db/DbError.h"
#include "pcasp/PcaspRules.h"
#include "pcasp/SuiteChartData.h"
#include "store/XmlDocumentStore.h"

namespace tcepi::shell {

namespace {

const QString DatabaseErrorCaption = QStringLiteral("Erro na Base de Dados");

} // namespace

// Non-digits are dropped, so "12345678000190" and "12.345.678/0001-90" both give
// "12.345.678/0001-90". Digits past the fourteenth are lost, and missing ones leave empty groups:
// an empty value gives "../-".
QString formatCnpj(const QString& stored) {
    QString digits;
    for (const QChar c : stored) {
        if (c.isDigit())
            digits.append(c);
    }
    // Regrouped from the digits alone, so that a CNPJ stored without its mask comes out right too.
    return digits.mid(0, 2) + QLatin1Char('.') + digits.mid(2, 3) + QLatin1Char('.') + digits.mid(5, 3) +
           QLatin1Char('/') + digits.mid(8, 4) + QLatin1Char('-') + digits.mid(12, 2);
}

QString addressWithCnpj(const db::Record& client) {
    return client.text(QStringLiteral("ENDERE")) + QStringLiteral("  -  CNPJ: ") +
           formatCnpj(client.text(QStringLiteral("CGC")));
}

SuiteSession::SuiteSession(SuiteConfig config, UserInteraction& ui) : m_config(std::move(config)), m_ui(ui) {
    // The hooks capture this, so the session must stay where it is; copying is deleted for that
    // reason.
    m_yearDatabase.setBeforeConnect([this](db::ConnectionParams& params) { beforeConnectMain(params); });
    m_previousYearDatabase.setBeforeConnect(
        [this](db::ConnectionParams& params) { beforeConnectPrevious(params); });
    m_rulesDatabase.setBeforeConnect([this](db::ConnectionParams& params) { beforeConnectRules(params); });
}

SuiteSession::~SuiteSession() {
    // A destructor must not throw, so std::exception from closing is swallowed.
    try {
        closeAll();
    } catch (const std::exception&) {
        // Closing at the end of the program: nothing more can be done about a failure here.
    }
}

void SuiteSession::endProgram(const QString& text) {
    // The message is shown before the throw, so the user sees the reason even if the termination
    // is handled silently further up.
    m_ui.inform(DatabaseErrorCaption, text, MessageIcon::Error);
    throw ProgramTermination(1, text);
}

namespace {

// The first lines of the message of a database that does not open. The suite's "not found"
// serves for a database that is not there; one that is there but in use, or that the server
// keeps closed to the module's user, says so, since the cure differs.
QString unreachableHeadline(const QString& whyNot, const QString& notFound) {
    // The engine's message is matched by substring, ignoring case. A rejected login is tested
    // before a database in use, and anything else falls back to the caller's "not found" text.
    if (whyNot.contains(QLatin1String("user name and password are not defined"), Qt::CaseInsensitive))
        return QStringLiteral(
            "O servidor da Base de Dados recusou o usuário ou a senha do módulo !!! O Sistema será "
            "finalizado.\r\rConfira User_Name e Password na seção [DATABASE] do TCEPI.INI (ou "
            "as variáveis TCEPI_DB_USER e TCEPI_DB_PASSWORD) e o usuário cadastrado no servidor.");
    if (whyNot.contains(QLatin1String("already opened"), Qt::CaseInsensitive) ||
        whyNot.contains(QLatin1String("being used by another process"), Qt::CaseInsensitive))
        return QStringLiteral(
            "A Base de Dados do sistema está aberta por outro programa nesta máquina !!! O Sistema "
            "será finalizado.\r\rUma base de dados local só pode ser usada por um programa de "
            "cada vez: feche o outro (outro módulo do sistema, outra geração dos arquivos) e tente "
            "novamente. Para trabalhar em várias estações ao mesmo tempo, as bases ficam num "
            "servidor Firebird (VORN.INI, chave Servidor).");
    return notFound;
}

} // namespace

void SuiteSession::beforeConnectMain(db::ConnectionParams& params) {
    VornSettings settings;
    try {
        // year() is called only to validate Ano, so a malformed year ends the program here instead
        // of producing a bad file name.
        settings = m_config.read();
        settings.year();
    } catch (const ConfigError& error) {
        endProgram(error.message() + QStringLiteral("\r\rO Sistema será finalizado."));
    }
    // Set from VORN.INI at attach time; open later replaces it with CADCLI.MEXER when that is not
    // blank.
    m_workingYear = settings.ano;
    // Ano "2024" gives "VORN2024.FDB".
    const QString file = QStringLiteral("VORN") + settings.ano + QStringLiteral(".FDB");
    QString whyNot;
    if (!m_config.databaseReachable(file, QStringLiteral("D"), &whyNot))
        endProgram(
            unreachableHeadline(
                whyNot,
                QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.")) +
            QStringLiteral("\r\r") + whyNot);
    params = m_config.connectionParams(m_config.suiteFolder(QStringLiteral("B")) + file,
                                       QStringLiteral("gds32.DLL"));
}

void SuiteSession::beforeConnectPrevious(db::ConnectionParams& params) {
    const VornSettings settings = m_config.read();
    // With Ano 2024 this is "VORN2023.FDB", looked up in the "BA" folder.
    const QString file =
        QStringLiteral("VORN") + QString::number(settings.year() - 1) + QStringLiteral(".FDB");
    if (!m_config.databaseReachable(file, QStringLiteral("DA"))) {
        m_ui.inform(
            QStringLiteral("Atenção"),
            QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior ! Alguns relatórios ficarão "
                           "incompletos sem essas informações!"),
            MessageIcon::Information);
        // The user has already been told, so the abort stops only the operation that needed the
        // previous year, without a second message.
        throw SilentAbort(QStringLiteral("previous year's database not found"));
    }
    params = m_config.connectionParams(m_config.suiteFolder(QStringLiteral("BA")) + file,
                                       QStringLiteral("gds32.DLL"));
}

void SuiteSession::beforeConnectRules(db::ConnectionParams& params) {
    const QString file = QStringLiteral("TCE_PCASP.FDB");
    try {
        // At first only the client library is settled; the database name is filled in last, after
        // the reachability check.
        params = m_config.connectionParams(QString(), QStringLiteral("FBCLIENT.DLL"));
        // Loading the library before the reachability check gives a missing library its own
        // message instead of a failed connection.
        db::loadClientLibrary(params.clientLibrary);
    } catch (const db::ClientLibraryError&) {
        endProgram(QStringLiteral(
            "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
            "(dbxfb.dlll) !!! "
            "\r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
            "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."));
    }
    QString whyNot;
    if (!m_config.databaseReachable(file, QStringLiteral("TD"), &whyNot))
        endProgram(unreachableHeadline(whyNot, QStringLiteral("Base de Dados do sistema não encontrada ") +
                                                   file + QStringLiteral("!!! O Sistema será finalizado.")) +
                   QStringLiteral("\r\r") + whyNot);
    // The user, password and library from the earlier call are kept; only the database is set.
    params.database = m_config.suiteFolder(QStringLiteral("TB")) + file;
}

void SuiteSession::open() {
    // Reading the client record is what attaches the year's database and runs beforeConnectMain.
    const db::Record client = clientRecord();
    const QString year = client.text(QStringLiteral("MEXER")).trimmed();
    // A blank MEXER keeps the year taken from VORN.INI, although the rules still receive the blank
    // value.
    if (!year.isEmpty())
        m_workingYear = year;
    // The chart data reads from both the rules database and the year's database.
    auto dataAccess = std::make_shared<pcasp::SuiteChartData>(m_rulesDatabase, m_yearDatabase);
    try {
        m_chartRules = std::make_shared<pcasp::PcaspRules>(
            client.text(QStringLiteral("EST")), year, dataAccess,
            ModuleSettings(m_config.location().programFolder)
                .value(QStringLiteral("PCASP"), QStringLiteral("MGClienteCNPJ")));
    } catch (const pcasp::UnknownStateError& error) {
        m_ui.inform(QStringLiteral("Erro"),
                    error.message() + QStringLiteral("\r\rO Sistema será finalizado."), MessageIcon::Error);
        throw ProgramTermination(1, error.message());
    }
    m_chartRules->chartStateKey();
}

db::Record SuiteSession::clientRecord() {
    db::ResultSet rows = m_yearDatabase.query(QStringLiteral("SELECT * FROM CADCLI"));
    db::Record record;
    // Only the first row is used. An empty CADCLI yields a record with the table's columns and
    // empty values, so text lookups still work.
    if (rows.next())
        record = db::Record::fromCurrentRow(rows);
    else
        record = db::Record(rows.columns(), QVector<QVariant>(rows.columnCount()));
    rows.close();
    return record;
}

db::Record SuiteSession::reportHeader() {
    const db::Record client = clientRecord();
    db::Record header;
    header.set(QStringLiteral("End_CGC"), addressWithCnpj(client));
    header.set(QStringLiteral("Ano"), QStringLiteral("Orçamento Programa     -     Exercício de  ") +
                                          client.text(QStringLiteral("MEXER")));
    // Every CADCLI column is added after the two derived fields, keeping its own value and kind.
    for (int i = 0; i < client.columns().size(); ++i)
        header.set(client.columns()[i].name, client.values()[i], client.columns()[i].kind);
    return header;
}

bool SuiteSession::saveDocument(dataset::Table& table, const QString& fileName) {
    // Each call builds a fresh store on the year's connection; the last argument, false here and
    // true in saveDocumentEvenIfEmpty, is the only difference between the two.
    return store::XmlDocumentStore(m_yearDatabase).save(table, fileName, false);
}

bool SuiteSession::saveDocumentEvenIfEmpty(dataset::Table& table, const QString& fileName) {
    return store::XmlDocumentStore(m_yearDatabase).save(table, fileName, true);
}

bool SuiteSession::documentExists(const QString& fileName) {
    return store::XmlDocumentStore(m_yearDatabase).exists(fileName);
}

bool SuiteSession::loadDocument(dataset::Table& table, const QString& fileName) {
    return store::XmlDocumentStore(m_yearDatabase).load(table, fileName);
}

bool SuiteSession::deleteDocument(const QString& fileName) {
    return store::XmlDocumentStore(m_yearDatabase).remove(fileName);
}

void SuiteSession::closeAll() {
    m_yearDatabase.close();
    m_previousYearDatabase.close();
    m_rulesDatabase.close();
}

} // namespace tcepi::shell
