#include "ExportRun.h"

#include "ExportEvents.h"
#include "TudmGeral.h"
#include "db/Connection.h"
#include "db/Record.h"
#include "db/Transaction.h"
#include "export/format/Formatting.h"
#include "shell/ModuleSettings.h"
#include "shell/TcepiParam.h"
#include "shell/Tdm.h"
#include "store/DataPacket.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tcepi::exportrun {

namespace {

const QString Attention = QStringLiteral("Atenção");
const QString NamespaceDefault = QStringLiteral("http://www.tce.pi.gov.br");

bool isInteger(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch();
}

QString sqlDate(const QDate& date) {
    return QLatin1Char('\'') + date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}

} // namespace

ExportRun::ExportRun(shell::Tdm& tdm, TudmGeral& geral, PreExportChecks& checks, bool developerMode,
                     QString userName)
    : m_tdm(tdm), m_geral(geral), m_checks(checks), m_developerMode(developerMode),
      m_userName(std::move(userName)) {}

QStringList ExportRun::monthItems() {
    return {QStringLiteral("01 - Janeiro"),
            QStringLiteral("02 - Fevereiro"),
            QStringLiteral("03 - Março"),
            QStringLiteral("04 - Abril"),
            QStringLiteral("05 - Maio"),
            QStringLiteral("06 - Junho"),
            QStringLiteral("07 - Julho"),
            QStringLiteral("08 - Agosto"),
            QStringLiteral("09 - Setembro"),
            QStringLiteral("10 - Outubro"),
            QStringLiteral("11 - Novembro"),
            QStringLiteral("12 - Dezembro"),
            separatorItem(),
            QStringLiteral("13 - Movimento 13"),
            QStringLiteral("14 - Movimento 14")};
}

QString ExportRun::separatorItem() {
    return QString(30, QLatin1Char('='));
}

void ExportRun::inform(const QString& text, const QString& caption) {
    m_tdm.ui().inform(caption, text, shell::MessageIcon::Information);
}

ExportRun::Flow ExportRun::stopWith(const QString& text, ExportRunView::Control control) {
    inform(text);
    if (m_view)
        m_view->focus(control);
    return Flow::Stop;
}

ExportRun::Flow ExportRun::stopWith(const QString& text) {
    inform(text);
    return Flow::Stop;
}

void ExportRun::FormShow() {
    workingYear = m_tdm.qrCliente().text(QStringLiteral("MEXER")).trimmed();
    const shell::SuiteConfig& config = m_tdm.config();
    const shell::TcepiParam params(config);
    edCaminho = params.read(QStringLiteral("XML_CAMINHO"));
    edUnidade = params.read(QStringLiteral("XML_UNIDADE"));
    edContador = params.read(QStringLiteral("XML_CONTADOR"));
    edGestor = params.read(QStringLiteral("XML_GESTOR"));
    if (m_view)
        m_view->setStatusPanePercent(100);
    cboMesSAGRES = monthItems().first();
    cboMesSAGRESChange();
}

void ExportRun::cboMesSAGRESChange() {
    bool ok = false;
    const int month = cboMesSAGRES.left(2).toInt(&ok);
    const int year = workingYear.toInt();
    if (!ok || month < 1 || month > 14 || year <= 0)
        return;
    if (month >= 13) {
        sDtIni = sDtFim = sqlDate(QDate(year, 12, 31));
        return;
    }
    const QDate first(year, month, 1);
    sDtIni = sqlDate(first);
    sDtFim = sqlDate(QDate(year, month, first.daysInMonth()));
}

void ExportRun::applyEntity(const db::Record& entity) {
    edEmpresa = entity.text(QStringLiteral("EMPRESA"));
    lblNome = entity.text(QStringLiteral("NOME"));
    const QString unit = entity.text(QStringLiteral("CODAUDESP")).trimmed();
    if (!unit.isEmpty()) {
        edUnidade = unit;
    } else {
        m_tdm.ui().inform(
            Attention,
            QStringLiteral("Antes de Gerar os Arquivos Certifique-se que os Relacionamentos da \"Unidade "
                           "Gestora\"\rEstão Corretos e de Acordo Com os Códigos do S A G R E S!\r\rPara "
                           "isso Utilize o Menu:\r   >Relacionamentos\r   >    >Relacionamento das "
                           "Entidades (UG./UO.)"),
            shell::MessageIcon::Warning);
    }
    chConsolidado = entity.text(QStringLiteral("TIPO")).trimmed() == QLatin1String("1");
    const QString accountant = entity.text(QStringLiteral("CPF_CONT"));
    if (!accountant.trimmed().isEmpty())
        edContador = accountant;
    const QString manager = entity.text(QStringLiteral("CPF_GESTOR"));
    if (!manager.trimmed().isEmpty())
        edGestor = manager;
    if (m_view)
        m_view->focus(ExportRunView::Control::Entity);
}

void ExportRun::BitPararClick() {
    m_geral._Parar = true;
    m_tdm.ui().processPendingInput();
}

RunOutcome ExportRun::btnGeraArqClick() {
    if (workingYear.isEmpty())
        workingYear = m_tdm.qrCliente().text(QStringLiteral("MEXER")).trimmed();

    // 0. Only the years this version's layouts cover.
    if (!m_developerMode && workingYear.toInt() > 2019) {
        inform(QStringLiteral("Gerador de Arquivos Sagres ") + workingYear +
               QStringLiteral(", não está Disponível!"));
        return RunOutcome::NotAvailable;
    }

    bool stopped = false;
    try {
        // 1. The inputs are kept for the next time, as typed.
        const shell::TcepiParam params(m_tdm.config());
        params.write(QStringLiteral("XML_CAMINHO"), edCaminho);
        params.write(QStringLiteral("XML_UNIDADE"), edUnidade);
        params.write(QStringLiteral("XML_CONTADOR"), edContador);
        params.write(QStringLiteral("XML_GESTOR"), edGestor);

        // 2. A new error list, saved empty at once.
        m_geral.resetErrorList();
        m_geral.ARQUIVOEXPORTAR = false;
        if (m_view)
            m_view->setStatusPanePercent(100);

        bool silentEnd = false;
        if (validate() == Flow::Stop || prepareAndCheck(silentEnd) == Flow::Stop) {
            stopped = true;
        } else if (silentEnd) {
            stopped = true;
        } else {
            // 34. The three files, in order.
            m_geral.Gera_CadastrosAuxiliares();
            m_geral.Gera_LancamentosContabeis();
            m_geral.Gera_EmpenhoseRP();
            // 35. The developer log of the entries written.
            if (m_developerMode)
                store::savePacketFile(m_geral.cdsTEMP,
                                      developerLogFolder() + QStringLiteral("LancamentoContabil.xml"));
        }
    } catch (const ExportCancelled&) {
        m_tdm.ui().inform(QStringLiteral("Gerando Arquivo"),
                          QStringLiteral("Operação Cancelada pelo Usuário!"), shell::MessageIcon::Error);
        // A cancelled run reports no success: the files it did not finish were not written.
        if (m_view) {
            m_view->resetBars();
            m_view->setRunning(false);
        }
        if (m_geral.errosRegistrados)
            m_geral.saveErrorList();
        return RunOutcome::Cancelled;
    } catch (...) {
        closingStep(true);
        throw;
    }
    return closingStep(stopped);
}

ExportRun::Flow ExportRun::validate() {
    // 3. A reference must be chosen.
    if (!monthItems().contains(cboMesSAGRES) || cboMesSAGRES == separatorItem())
        return stopWith(QStringLiteral("Escolha o Mês de Referência !"), ExportRunView::Control::Month);
    cboMesSAGRESChange();
    const int month = cboMesSAGRES.left(2).toInt();

    // The entity code becomes part of the statements below: only a number may.
    if (edEmpresa.trimmed().isEmpty())
        return stopWith(QStringLiteral("Entidade Contábil, Não Pode Ficar Vázio!"),
                        ExportRunView::Control::Entity);
    edEmpresa = edEmpresa.trimmed();
    if (!isInteger(edEmpresa)) {
        return stopWith(QStringLiteral("Entidade Contábil inválida: \"") + edEmpresa +
                            QStringLiteral("\". Informe o número da entidade."),
                        ExportRunView::Control::Entity);
    }

    // 4. A municipal chamber sends no closing or consolidation months.
    if (month >= 13) {
        const QString tipo = m_tdm.Conexao()
                                 .scalar(QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"),
                                         {edEmpresa.toLongLong()})
                                 .toString()
                                 .trimmed();
        if (tipo == QLatin1String("2")) {
            return stopWith(
                QStringLiteral("Movimentação do Mês 13 e ou 14 Não é Necessária para Entidades do Tipo "
                               "Câmara ! Conforme Nota Técnica nº 03/2015."),
                ExportRunView::Control::Month);
        }
    }
    // 5. The year of the database.
    if (workingYear.size() != 4)
        return stopWith(QStringLiteral("O Exercício (") + workingYear + QStringLiteral(") não é Válido!"));
    // 7. The output folder must exist.
    QString folder = edCaminho;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        return stopWith(
            QStringLiteral("Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!"),
            ExportRunView::Control::Folder);
    }
    return Flow::Continue;
}

ExportRun::Flow ExportRun::prepareAndCheck(bool& silentEnd) {
    auto& connection = m_tdm.Conexao();
    const int month = cboMesSAGRES.left(2).toInt();
    using Step = PreExportChecks::Step;
    auto check = [&](Step step) { return m_checks.run(step, m_geral) == PreExportChecks::Outcome::Stop; };

    // 8. The diary module's versions of the month, for the files' envelope.
    const int versionMonth = sDtIni.mid(4, 2).toInt();
    {
        db::ResultSet versions = connection.query(
            QStringLiteral(
                "select P.VRS_EVENTO, P.VRS_EXE, P.USUARIO from PCASP_LOG P where P.REF = ? and SEQ = "
                "(select max(J.SEQ) from PCASP_LOG J where J.REF = ?)"),
            {versionMonth, versionMonth});
        m_versaoDiario.clear();
        m_versaoEventos.clear();
        if (versions.next()) {
            m_versaoDiario = versions.text(QStringLiteral("VRS_EXE"));
            m_versaoEventos = versions.text(QStringLiteral("VRS_EVENTO"));
        }
    }
    // 9. The database's script version.
    if (connection.scalar(QStringLiteral("SELECT VERSAO.NROSCRIPT from VERSAO")).toLongLong() <= 7210) {
        return stopWith(QStringLiteral(
            "O TABDEF está desatualizado, faça a Atualização Antes de Continuar!\rVersão mínima é a 7211!"));
    }
    // 10. The entities of the run.
    if (chConsolidado) {
        const QString unit = edUnidade.trimmed();
        if (!isInteger(unit)) {
            return stopWith(QStringLiteral("Unidade Gestora inválida: \"") + unit +
                            QStringLiteral("\". Informe o código SAGRES da unidade."));
        }
        db::ResultSet entities = connection.query(
            QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = ?"), {unit.toLongLong()});
        QStringList codes;
        while (entities.next())
            codes.append(QString::number(entities.integer(QStringLiteral("EMPRESA"))));
        if (codes.isEmpty()) {
            return stopWith(
                QStringLiteral("Nenhuma Entidade Contábil está relacionada à Unidade Gestora ") + unit +
                QStringLiteral("!\rPara isso Utilize o Menu:\r   >Relacionamentos\r   >    >Relacionamento "
                               "das Entidades (UG./UO.)"));
        }
        FILTRO_EMPRESA_IN = QStringLiteral("(") + codes.join(QLatin1Char(',')) + QStringLiteral(")");
        FILTRO_EMPRESA = QStringLiteral(" AND (TABEMPRESA.EMPRESA IN ") + FILTRO_EMPRESA_IN +
                         QStringLiteral(" OR TABEMPRESA.EMPRESA IS NULL) ");
    } else {
        FILTRO_EMPRESA =
            QStringLiteral(" AND (TABEMPRESA.EMPRESA IN (0,") + edEmpresa + QStringLiteral(")) ");
    }
    m_geral.FILTRO_EMPRESA = FILTRO_EMPRESA;
    m_geral.sDtIni = sDtIni;
    m_geral.sDtFim = sDtFim;
    m_geral.edEmpresa = edEmpresa;
    m_geral.workingYear = workingYear;

    // 11. January: duplicated budget units, first form (the check asks whether to stop).
    if (month == 1 && check(Step::DuplicateUnitsFirstForm))
        return Flow::Stop;
    // 12. Both CPFs.
    if (format::SoNumeros(edContador).isEmpty()) {
        return stopWith(QStringLiteral("Informe o CPF do Contador Responsável pela Geração dos Arquivos!!"),
                        ExportRunView::Control::Accountant);
    }
    if (format::SoNumeros(edGestor).isEmpty()) {
        return stopWith(QStringLiteral("Informe o CPF do Gestor Responsável pela Geração dos Arquivos!!"),
                        ExportRunView::Control::Manager);
    }
    // 13. to 24. The consistency checks, in their order.
    for (const Step step :
         {Step::CarryOverUnitsAndDuplicateUnits, Step::RegistriesPresent, Step::CataloguesPresent,
          Step::EconomicCategoriesRelated, Step::EntityTypeDefined, Step::OneOfficerPerUnit,
          Step::BankAccountClassification, Step::PaymentApportionment, Step::RevenueAndExpenseBalanced,
          Step::DiaryClosed, Step::RoutineEntriesIdentified, Step::BudgetRecordsConsistent}) {
        if (check(step))
            return Flow::Stop;
    }
    // 25. January: every registry counts as inserted at the start of the year.
    if (month == 1) {
        const QVariant first = QDate(workingYear.toInt(), 1, 1);
        db::Transaction transaction(connection);
        for (const char* table : {"DESDIS", "DESCON", "TABPROJATIV", "TABPROGRAMA", "TABUNIDADE"})
            connection.execute(QStringLiteral("UPDATE %1 SET DT_INSERIR = ?").arg(QString::fromLatin1(table)),
                               {first});
        transaction.commit();
    }
    // 26. The commitment-number format.
    TipoNEMPG =
        connection.scalar(QStringLiteral("SELECT COALESCE(FORMATO_EMP, 'P') AS \"FORMATO_EMP\" FROM CADCLI"))
            .toString()
            .trimmed();
    if (TipoNEMPG.isEmpty())
        TipoNEMPG = QStringLiteral("P");

    // 27. and 28. The display of a run.
    m_geral.ARQUIVOEXPORTAR = false;
    m_geral.lstStatus().clear();
    m_geral._lblStatusCaption.clear();
    m_geral.errosRegistrados = false;
    m_geral._Parar = false;
    if (m_view) {
        m_view->resetBars();
        m_view->setPrintErrorsVisible(false);
        m_view->setRunning(true);
    }
    m_geral.OnProgresso1(false, false, 0);
    m_geral.OnProgresso2(false, false, month <= 12 ? 16 : 1);

    // 29. The output folder of the month: the folder text, the month number, "contabil".
    const QString separator(QDir::separator());
    if (!QDir(edCaminho).exists() && !QDir().mkpath(edCaminho))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta %1").arg(edCaminho).toStdString());
    CaminhoTXT = edCaminho + QString::number(month) + separator + QStringLiteral("contabil") + separator;
    if (!QDir().mkpath(CaminhoTXT))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta %1").arg(CaminhoTXT).toStdString());

    // 30. A Cancel clicked meanwhile.
    m_tdm.ui().processPendingInput();
    if (m_geral._Parar) {
        inform(QStringLiteral("Operação Cancelada!!"));
        return Flow::Stop;
    }
    // 31. The revenue relationship: its errors are listed; the user may end the run here.
    if (check(Step::RevenueRelationship)) {
        silentEnd = true;
        return Flow::Continue;
    }
    // 32. Developer mode: the entry log starts empty.
    if (m_developerMode) {
        const QString folder = developerLogFolder();
        QDir().mkpath(folder);
        QFile::remove(folder + QStringLiteral("LancamentoContabil.xml"));
        m_geral.cdsTEMP = TudmGeral::newDeveloperLog();
        store::savePacketFile(m_geral.cdsTEMP, folder + QStringLiteral("LancamentoContabil.xml"));
        m_geral.cdsTEMP = store::loadPacketFile(folder + QStringLiteral("LancamentoContabil.xml"));
    }
    // 33. The run context for the generators (the dates, the entity and its filter went over at
    // step 10 and have not changed since).
    m_geral.cboMesSAGRES = cboMesSAGRES;
    m_geral.edUnidade = edUnidade;
    m_geral.lblNome = lblNome;
    m_geral.edContador = edContador;
    m_geral.edGestor = edGestor;
    m_geral.CaminhoTXT = CaminhoTXT;
    m_geral.TipoNEMPG = TipoNEMPG;
    m_geral.userName = m_userName;
    m_geral.versaoDiario = m_versaoDiario;
    m_geral.versaoEventos = m_versaoEventos;
    m_geral.namespaceBase =
        shell::ModuleSettings(m_tdm.config().location().programFolder)
            .value(QStringLiteral("SAGRES"), QStringLiteral("NamespaceBase"), NamespaceDefault);
    return Flow::Continue;
}

RunOutcome ExportRun::closingStep(bool stopped) {
    if (m_view) {
        m_view->resetBars();
        m_view->setRunning(false);
    }
    m_geral._lblStatusCaption.clear();
    if (m_geral.errosRegistrados) {
        m_geral.saveErrorList();
        m_tdm.ui().inform(
            QStringLiteral("Aviso"),
            QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!"),
            shell::MessageIcon::Warning);
        if (m_view) {
            m_view->setPrintErrorsVisible(true);
            m_view->setStatusPanePercent(shell::TcepiParam(m_tdm.config()).errorPanePercent());
        }
        return stopped ? RunOutcome::Stopped : RunOutcome::WrittenWithErrors;
    }
    if (m_view)
        m_view->setPrintErrorsVisible(false);
    if (m_geral.ARQUIVOEXPORTAR) {
        m_tdm.ui().inform(QStringLiteral("Informação"), QStringLiteral("Arquivos Gerados Com Sucesso!"),
                          shell::MessageIcon::Information);
        return RunOutcome::Written;
    }
    m_tdm.ui().inform(QStringLiteral("Aviso"), QStringLiteral("Nenhum Arquivo para Ser Exportado!"),
                      shell::MessageIcon::Warning);
    return stopped ? RunOutcome::Stopped : RunOutcome::NothingToExport;
}

QString ExportRun::developerLogFolder() const {
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Temp\\PI\\");
#else
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/PI/");
#endif
}

} // namespace tcepi::exportrun
