/*
 * Owns the suite's three database connections and gives each one a hook that builds its connection
 * parameters from SuiteConfig just before it attaches, once the database file is found to be
 * reachable. A failure on the main or rules database shows a message and throws ProgramTermination
 * through endProgram. A missing previous-year database shows a notice and throws SilentAbort
 * instead. DataModuleCreate reads the client record, which attaches the main database first, then
 * settles the working year and builds the PCASP rules object. The report header and the XML
 * document store calls all run on that main connection.
 */
#include "Tdm.h"

#include "ConfigError.h"
#include "ModuleSettings.h"
#include "db/DbError.h"
#include "pcasp/TPCASP.h"
#include "pcasp/TPCASPDataVORN.h"
#include "store/XmlDocumentStore.h"

namespace tcepi::shell {

namespace {

const QString DatabaseErrorCaption = QStringLiteral("Erro na Base de Dados");

} // namespace

QString formatCnpj(const QString& stored) {
    QString digits;
    for (const QChar c : stored) {
        // Only digits are kept, so masked and unmasked values give the same result; with fewer
        // than 14 digits the later groups come out empty, e.g. "123" gives "12.3./-".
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

// The hooks capture this, which stays valid for their lifetime because Tdm can be neither copied
// nor assigned.
Tdm::Tdm(SuiteConfig config, UserInteraction& ui) : m_config(std::move(config)), m_ui(ui) {
    m_conexao.setBeforeConnect([this](db::ConnectionParams& params) { beforeConnectMain(params); });
    m_conexaoAnt.setBeforeConnect([this](db::ConnectionParams& params) { beforeConnectPrevious(params); });
    m_conexaoPcasp.setBeforeConnect([this](db::ConnectionParams& params) { beforeConnectRules(params); });
}

Tdm::~Tdm() {
    // An exception leaving a destructor would terminate the program, so any std::exception from
    // closeAll stops here.
    try {
        closeAll();
    } catch (const std::exception&) {
        // Closing at the end of the program: nothing more can be done about a failure here.
    }
}

void Tdm::endProgram(const QString& text) {
    m_ui.inform(DatabaseErrorCaption, text, MessageIcon::Error);
    // Always throws after the message, which is why endProgram is noreturn and callers need no
    // code after it.
    throw ProgramTermination(1, text);
}

void Tdm::beforeConnectMain(db::ConnectionParams& params) {
    VornSettings settings;
    try {
        // year() is called only for its check: inside the try, a ConfigError from it ends the
        // program like one from read(), so the lines below run only with settings that passed
        // both.
        settings = m_config.read();
        settings.year();
    } catch (const ConfigError& error) {
        endProgram(error.message() + QStringLiteral("\r\rO Sistema será finalizado."));
    }
    // This year holds until DataModuleCreate replaces it with CADCLI's MEXER, when that is not
    // empty.
    m_workingYear = settings.ano;
    const QString file = QStringLiteral("VORN") + settings.ano + QStringLiteral(".FDB");
    if (!m_config.DatabaseReachable(file, QStringLiteral("D")))
        endProgram(QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
    // Reachability is checked in the D folder, while the path handed to the connection is built
    // from the B folder.
    params = m_config.connectionParams(m_config.SuiteFolder(QStringLiteral("B")) + file,
                                       QStringLiteral("gds32.DLL"));
}

void Tdm::beforeConnectPrevious(db::ConnectionParams& params) {
    const VornSettings settings = m_config.read();
    // The file name carries year() minus one; read() and year() are not wrapped here, so whatever
    // they throw reaches whoever attached the connection.
    const QString file =
        QStringLiteral("VORN") + QString::number(settings.year() - 1) + QStringLiteral(".FDB");
    if (!m_config.DatabaseReachable(file, QStringLiteral("DA"))) {
        m_ui.inform(
            QStringLiteral("Atenção"),
            QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior ! Alguns relatórios ficarão "
                           "incompletos sem essas informações!"),
            MessageIcon::Information);
        // Stops only the operation that needed the previous year, since its notice has just been
        // shown.
        throw SilentAbort(QStringLiteral("previous year's database not found"));
    }
    params = m_config.connectionParams(m_config.SuiteFolder(QStringLiteral("BA")) + file,
                                       QStringLiteral("gds32.DLL"));
}

void Tdm::beforeConnectRules(db::ConnectionParams& params) {
    const QString file = QStringLiteral("TCE_PCASP.FDB");
    try {
        params = m_config.connectionParams(QString(), QStringLiteral("FBCLIENT.DLL"));
        // The client library is loaded before the reachability check, so a missing library is
        // reported first; the database stays empty until the file is known to be reachable.
        db::loadClientLibrary(params.clientLibrary);
    } catch (const db::ClientLibraryError&) {
        endProgram(QStringLiteral(
            "Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
            "(dbxfb.dlll) !!! "
            "\r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador automático e marque a opção "
            "\"Biblioteca para Conexão Nova\" .\r\rO Sistema será finalizado."));
    }
    if (!m_config.DatabaseReachable(file, QStringLiteral("TD")))
        endProgram(QStringLiteral("Base de Dados do sistema não encontrada ") + file +
                   QStringLiteral("!!! O Sistema será finalizado."));
    params.database = m_config.SuiteFolder(QStringLiteral("TB")) + file;
}

void Tdm::DataModuleCreate() {
    // If the main connection is not yet attached, this query attaches it through
    // beforeConnectMain, which sets m_workingYear from the ini before MEXER overrides it below.
    const db::Record client = qrCliente();
    const QString year = client.text(QStringLiteral("MEXER")).trimmed();
    if (!year.isEmpty())
        m_workingYear = year;
    auto dataAccess = std::make_shared<pcasp::TPCASPDataVORN>(m_conexaoPcasp, m_conexao);
    try {
        m_pcasp = std::make_shared<pcasp::TPCASP>(
            client.text(QStringLiteral("EST")), year, dataAccess,
            ModuleSettings(m_config.location().programFolder)
                .value(QStringLiteral("PCASP"), QStringLiteral("MGClienteCNPJ")));
    } catch (const pcasp::UnknownStateError& error) {
        m_ui.inform(QStringLiteral("Erro"),
                    error.message() + QStringLiteral("\r\rO Sistema será finalizado."), MessageIcon::Error);
        throw ProgramTermination(1, error.message());
    }
    // Runs after construction and outside the try, so its exceptions are not turned into the
    // unknown-state message.
    m_pcasp->UFPlano();
}

db::Record Tdm::qrCliente() {
    db::ResultSet rows = m_conexao.query(QStringLiteral("SELECT * FROM CADCLI"));
    db::Record record;
    // With no row the record still has every column, each holding a null value, so callers can
    // read any field without a separate check.
    if (rows.next())
        record = db::Record::fromCurrentRow(rows);
    else
        record = db::Record(rows.columns(), QVector<QVariant>(rows.columnCount()));
    // The result set is closed before returning because the record already holds its own copy of
    // the row.
    rows.close();
    return record;
}

db::Record Tdm::cdsCabRel() {
    const db::Record client = qrCliente();
    db::Record header;
    header.set(QStringLiteral("End_CGC"), addressWithCnpj(client));
    header.set(QStringLiteral("Ano"), QStringLiteral("Orçamento Programa     -     Exercício de  ") +
                                          client.text(QStringLiteral("MEXER")));
    // The client's columns are copied after End_CGC and Ano, each with its value and kind.
    for (int i = 0; i < client.columns().size(); ++i)
        header.set(client.columns()[i].name, client.values()[i], client.columns()[i].kind);
    return header;
}

bool Tdm::SAVE_XML_DB(dataset::Table& CDS, const QString& ARQUIVO) {
    // Each call builds a fresh store on the main connection; SAVE_XML_DB_VAZIO differs only by
    // passing true as the last argument.
    return store::XmlDocumentStore(m_conexao).save(CDS, ARQUIVO, false);
}

bool Tdm::SAVE_XML_DB_VAZIO(dataset::Table& CDS, const QString& ARQUIVO) {
    return store::XmlDocumentStore(m_conexao).save(CDS, ARQUIVO, true);
}

bool Tdm::XML_DB_EXISTE(const QString& ARQUIVO) {
    return store::XmlDocumentStore(m_conexao).exists(ARQUIVO);
}

bool Tdm::LOAD_XML_DB(dataset::Table& CDS, const QString& ARQUIVO) {
    return store::XmlDocumentStore(m_conexao).load(CDS, ARQUIVO);
}

bool Tdm::XML_DB_DELETE(const QString& ARQUIVO) {
    return store::XmlDocumentStore(m_conexao).remove(ARQUIVO);
}

void Tdm::closeAll() {
    m_conexao.close();
    m_conexaoAnt.close();
    m_conexaoPcasp.close();
}

} // namespace tcepi::shell
