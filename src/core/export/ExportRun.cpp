#include "ExportRun.h"

#include "EntryLogFile.h"
#include "ExportContext.h"
#include "MonthFileSet.h"
#include "SentFilesCheck.h"
#include "court/Formatting.h"
#include "court/Normalisers.h"
#include "db/Connection.h"
#include "db/Record.h"
#include "db/Transaction.h"
#include "export/entries/AccountingEntriesFile.h"
#include "export/files/CommitmentsFile.h"
#include "export/files/RegistriesFile.h"
#include "filecheck/MonthFolders.h"
#include "filecheck/ScanWhileWriting.h"
#include "io/WholeFile.h"
#include "shell/ModuleSettings.h"
#include "shell/SuiteSession.h"
#include "shell/SystemUser.h"
#include "shell/TerminationSignals.h"
#include "shell/YearSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <functional>
#include <utility>

namespace tcepi::exportrun {

namespace {

const QString Attention = QStringLiteral("Atenção");
const QString NamespaceDefault = QStringLiteral("http://www.tce.pi.gov.br");

// Codes that reach a statement: digits only, and within the columns' INTEGER range.
bool isCode(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch();
}

QString cpfMessage(const char* whose, const QString& typed) {
    return QStringLiteral("CPF do %1 Responsável pela Geração dos Arquivos Inválido: \"%2\"!")
        .arg(QString::fromUtf8(whose), typed);
}

} // namespace

ExportRun::ExportRun(shell::SuiteSession& session, PreExportChecks& checks, bool developerMode)
    : m_session(session), m_checks(checks), m_developerMode(developerMode),
      m_journal(session.ui(), errorListPath(session.config().location().programFolder), developerMode) {}

ExportRun::Flow ExportRun::stopWith(const QString& text, std::optional<ExportRunView::Control> control) {
    m_session.ui().inform(Attention, text, shell::MessageIcon::Information);
    if (m_view && control)
        m_view->focus(*control);
    return Flow::Stop;
}

void ExportRun::cancel() {
    m_journal.requestCancel();
    m_session.ui().processPendingInput();
}

ExportResult ExportRun::run(const ExportRequest& request) {
    // One state of the configuration files for the whole run.
    const shell::SuiteConfig::ReadOnce readOnce(m_session.config());
    ExportResult result;
    result.errorListPath = m_journal.errorListPath();
    const QString year = m_session.clientRecord().text(QStringLiteral("MEXER")).trimmed();

    // Only the years this version's layouts cover: the court's ledger lines of 2015 and before
    // lack columns the entries file reads.
    // A year that is no year is the validation's to explain.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    const bool beforeTheLayouts = fourDigits.match(year).hasMatch() &&
                                  court::ReferencePeriod::of(1, year.toInt()) && year.toInt() < 2016;
    if ((!m_developerMode && year.toInt() > 2019) || beforeTheLayouts) {
        stopWith(QStringLiteral("Gerador de Arquivos Sagres ") + year +
                 QStringLiteral(", não está Disponível!"));
        result.outcome = ExportOutcome::NotAvailable;
        return result;
    }

    Ending ending = Ending::Stopped;
    std::optional<ExportContext> context;
    try {
        // The inputs are kept for the next time, as typed; the error list starts anew.
        keepRequest(m_session.config(), request);
        m_journal.resetErrorList();
        m_journal.forgetDataFound();
        m_check.reset();
        if (m_view)
            m_view->setStatusPanePercent(100);

        qint64 entity = 0;
        bool endSilently = false;
        if (validate(request, year, entity) == Flow::Continue) {
            context = prepareContext(request, year, entity);
            if (context &&
                checkAndPrepare(request, *context, result.monthFolder, endSilently) == Flow::Continue &&
                !endSilently) {
                writeFiles(*context);
                ending = Ending::Completed;
            }
        }
    } catch (const ExportCancelled&) {
        // The operating system asked the program to end: the run stopped as on a Cancel.
        const QString endRequest = shell::termination::requestName();
        m_session.ui().inform(QStringLiteral("Gerando Arquivo"),
                              endRequest.isEmpty()
                                  ? QStringLiteral("Operação Cancelada pelo Usuário!")
                                  : QStringLiteral("Operação Cancelada: o programa recebeu o "
                                                   "pedido de encerramento (%1).")
                                        .arg(endRequest),
                              shell::MessageIcon::Error);
        ending = Ending::Cancelled;
    } catch (const ExportStopped& stop) {
        m_session.ui().inform(Attention, stop.message(), shell::MessageIcon::Error);
        ending = Ending::StoppedByData;
    } catch (...) {
        result.failure = std::current_exception();
        ending = Ending::Failed;
    }
    try {
        result.outcome = close(ending);
    } catch (...) {
        // The error list itself could not be kept (a full disk): the run has failed.
        result.failure = std::current_exception();
        result.outcome = ExportOutcome::Failed;
    }
    result.status = m_journal.status().rows();
    result.check = std::move(m_check);
    m_check.reset();
    result.errors = m_journal.errors();
    if (m_turn) {
        result.turnTaken = m_turn->holder().since;
        m_turn.reset();
    }
    return result;
}

ExportRun::Flow ExportRun::validate(const ExportRequest& request, const QString& year, qint64& entity) {
    using Control = ExportRunView::Control;
    // A reference must be chosen.
    const int month = request.month;
    if (month < 1 || month > court::ConsolidationMonth)
        return stopWith(QStringLiteral("Escolha o Mês de Referência !"), Control::Month);

    // The entity code becomes part of the statements below: only a number may.
    const QString code = request.entity.trimmed();
    if (code.isEmpty())
        return stopWith(QStringLiteral("Entidade Contábil, Não Pode Ficar Vázio!"), Control::Entity);
    if (!isCode(code)) {
        return stopWith(QStringLiteral("Entidade Contábil inválida: \"") + code +
                            QStringLiteral("\". Informe o número da entidade."),
                        Control::Entity);
    }
    entity = code.toLongLong();

    // A municipal chamber sends no closing or consolidation months.
    if (month >= court::ClosingMonth) {
        const QString type =
            m_session.yearDatabase()
                .scalar(QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"), {entity})
                .toString()
                .trimmed();
        if (type == QLatin1String("2")) {
            return stopWith(
                QStringLiteral("Movimentação do Mês 13 e ou 14 Não é Necessária para Entidades do Tipo "
                               "Câmara ! Conforme Nota Técnica nº 03/2015."),
                Control::Month);
        }
    }
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(year).hasMatch() || !court::ReferencePeriod::of(month, year.toInt())) {
        return stopWith(
            QStringLiteral("O Exercício (") + year +
            QStringLiteral(") não é Válido!\r\rO exercício é o campo MEXER da tabela CADCLI, que deve "
                           "ter os quatro dígitos do ano."));
    }

    // The output folder must exist.
    QString folder = request.outputFolder;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        return stopWith(
            QStringLiteral("Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!"),
            Control::Folder);
    }
    return Flow::Continue;
}

std::optional<ExportContext> ExportRun::prepareContext(const ExportRequest& request, const QString& year,
                                                       qint64 entity) {
    const int month = request.month;
    auto& database = m_session.yearDatabase();
    const court::ReferencePeriod period = *court::ReferencePeriod::of(month, year.toInt());

    // The diary module's versions of the month, for the files' envelope.
    QString diaryVersion;
    QString eventsVersion;
    {
        const int versionMonth = period.calendarMonthCode().toInt();
        db::ResultSet versions = database.query(
            QStringLiteral(
                "select P.VRS_EVENTO, P.VRS_EXE, P.USUARIO from PCASP_LOG P where P.REF = ? and SEQ = "
                "(select max(J.SEQ) from PCASP_LOG J where J.REF = ?)"),
            {versionMonth, versionMonth});
        if (versions.next()) {
            diaryVersion = versions.text(QStringLiteral("VRS_EXE"));
            eventsVersion = versions.text(QStringLiteral("VRS_EVENTO"));
        }
    }
    // The database's script version.
    if (database.scalar(QStringLiteral("SELECT VERSAO.NROSCRIPT from VERSAO")).toLongLong() <= 7210) {
        stopWith(QStringLiteral(
            "O TABDEF está desatualizado, faça a Atualização Antes de Continuar!\rVersão mínima é a 7211!"));
        return std::nullopt;
    }
    // The run's entities: a consolidated run takes every entity of the unit.
    QList<qint64> unitEntities;
    if (request.consolidated) {
        const QString unit = request.unit.trimmed();
        if (!isCode(unit)) {
            stopWith(QStringLiteral("Unidade Gestora inválida: \"") + unit +
                     QStringLiteral("\". Informe o código SAGRES da unidade."));
            return std::nullopt;
        }
        db::ResultSet entities = database.query(
            QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE CODAUDESP = ?"), {unit.toLongLong()});
        while (entities.next())
            unitEntities.append(entities.integer(QStringLiteral("EMPRESA")));
        if (unitEntities.isEmpty()) {
            stopWith(
                QStringLiteral("Nenhuma Entidade Contábil está relacionada à Unidade Gestora ") + unit +
                QStringLiteral("!\rPara isso Utilize o Menu:\r   >Relacionamentos\r   >    >Relacionamento "
                               "das Entidades (UG./UO.)"));
            return std::nullopt;
        }
    }
    // The commitment-number format of the database.
    QString numberFormat =
        database.scalar(QStringLiteral("SELECT COALESCE(FORMATO_EMP, 'P') AS \"FORMATO_EMP\" FROM CADCLI"))
            .toString()
            .trimmed();
    if (numberFormat.isEmpty())
        numberFormat = QStringLiteral("P");

    // The month's folder inside the folder typed or picked, with or without its final
    // separator: "/tmp/out10" and "/tmp/out10/" both give "/tmp/out10/1/contabil/".
    const QString monthFolder =
        QDir::toNativeSeparators(filecheck::monthFolderOf(request.outputFolder, month)) + QDir::separator();
    const QString namespaceBase =
        shell::ModuleSettings(m_session.config().location().programFolder)
            .value(QStringLiteral("SAGRES"), QStringLiteral("NamespaceBase"), NamespaceDefault);
    return ExportContext({period, year, entity, request.consolidated, unitEntities, request.unit,
                          request.entityName, request.accountantCpf, request.managerCpf, request.userName,
                          monthFolder, numberFormat, diaryVersion, eventsVersion, namespaceBase,
                          MonthFileSet(monthFolder).stagingFolder()});
}

ExportRun::Flow ExportRun::checkAndPrepare(const ExportRequest& request, const ExportContext& context,
                                           QString& monthFolder, bool& endSilently) {
    using Control = ExportRunView::Control;
    using Step = PreExportChecks::Step;
    auto& database = m_session.yearDatabase();
    const court::ReferencePeriod& period = context.period();
    auto check = [&](Step step) {
        return m_checks.run(step, context, m_journal) == PreExportChecks::Outcome::Stop;
    };

    // January: duplicated budget units, first form (the check asks whether to stop).
    if (period.isJanuary() && check(Step::DuplicateUnitsFirstForm))
        return Flow::Stop;
    // Both CPFs, and CPFs the court's collector accepts.
    if (court::digitsOnly(request.accountantCpf).isEmpty()) {
        return stopWith(QStringLiteral("Informe o CPF do Contador Responsável pela Geração dos Arquivos!!"),
                        Control::Accountant);
    }
    if (court::digitsOnly(request.managerCpf).isEmpty())
        return stopWith(QStringLiteral("Informe o CPF do Gestor Responsável pela Geração dos Arquivos!!"),
                        Control::Manager);
    if (!court::isValidCpf(request.accountantCpf.trimmed()))
        return stopWith(cpfMessage("Contador", request.accountantCpf), Control::Accountant);
    if (!court::isValidCpf(request.managerCpf.trimmed()))
        return stopWith(cpfMessage("Gestor", request.managerCpf), Control::Manager);
    // The consistency checks, in their order.
    for (const Step step :
         {Step::CarryOverUnitsAndDuplicateUnits, Step::RegistriesPresent, Step::CataloguesPresent,
          Step::EconomicCategoriesRelated, Step::EntityTypeDefined, Step::OneOfficerPerUnit,
          Step::BankAccountClassification, Step::PaymentApportionment, Step::RevenueAndExpenseBalanced,
          Step::DiaryClosed, Step::RoutineEntriesIdentified, Step::BudgetRecordsConsistent}) {
        if (check(step))
            return Flow::Stop;
    }
    // A Cancel (or the system's request to end) before anything is written.
    m_session.ui().processPendingInput();
    if (m_journal.cancelRequested())
        return stopWith(QStringLiteral("Operação Cancelada!!"));
    // From its first write on, the run has the database to itself: another workstation's run
    // waits a short while, then stops saying who works.
    takeTurn(request, context);
    // January: every registry counts as inserted at the start of the year.
    if (period.isJanuary()) {
        const QVariant first = period.firstDay();
        db::Transaction transaction(database);
        for (const char* table : {"DESDIS", "DESCON", "TABPROJATIV", "TABPROGRAMA", "TABUNIDADE"})
            database.execute(QStringLiteral("UPDATE %1 SET DT_INSERIR = ?").arg(QString::fromLatin1(table)),
                             {first});
        transaction.commit();
    }

    // The display of a run.
    m_journal.startRun();
    if (m_view) {
        m_view->resetBars();
        m_view->setPrintErrorsVisible(false);
        m_view->setRunning(true);
    }
    using Bar = ProgressObserver::Bar;
    using Change = ProgressObserver::Change;
    m_journal.progress(Bar::Section, Change::Restart, 0);
    m_journal.progress(Bar::Overall, Change::Restart, period.isClosingOrConsolidation() ? 1 : 16);

    // The output folder of the month.
    if (!QDir(request.outputFolder).exists() && !QDir().mkpath(request.outputFolder))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta %1").arg(request.outputFolder).toStdString());
    if (!QDir().mkpath(context.monthFolder()))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta %1").arg(context.monthFolder()).toStdString());
    monthFolder = context.monthFolder();
    // The month's files are written beside the older ones and move in together at the end; what
    // an earlier run of the month left halfway is finished or dropped first.
    MonthFileSet set(context.monthFolder());
    set.recover();
    set.begin();
    m_staging = context.monthFolder();

    // A Cancel clicked meanwhile.
    m_session.ui().processPendingInput();
    if (m_journal.cancelRequested())
        return stopWith(QStringLiteral("Operação Cancelada!!"));
    // The revenue relationship: its errors are listed; the user may end the run here.
    if (check(Step::RevenueRelationship)) {
        endSilently = true;
        return Flow::Continue;
    }
    // Developer mode: the entry log starts empty.
    if (m_developerMode) {
        QDir().mkpath(entryLogFolder());
        QFile::remove(entryLogPath());
        saveEntryLogFile(ExportJournal::newEntryLog(), entryLogPath());
        m_journal.setEntryLog(loadEntryLogFile(entryLogPath()));
    }
    return Flow::Continue;
}

void ExportRun::takeTurn(const ExportRequest& request, const ExportContext& context) {
    TurnHolder me;
    me.user = request.userName.trimmed().isEmpty() ? shell::systemUserName() : request.userName.trimmed();
    me.machine = QSysInfo::machineHostName();
    me.entity = context.entity();
    me.month = context.period().monthCode();
    bool ok = false;
    const int wait = shell::ModuleSettings(m_session.config().location().programFolder)
                         .value(QStringLiteral("SAGRES"), QStringLiteral("LockWaitSeconds"))
                         .toInt(&ok);
    m_turn = std::make_unique<ExportTurn>(m_session.yearDatabase(), me, ok && wait >= 0 ? wait : 10);
}

void ExportRun::writeFiles(const ExportContext& context) {
    QStringList written;
    // The files written, for the month's check once they are in the month's folder.
    SentFilesCheck check(context);
    const auto finalPathOf = [&](const QString& baseName) {
        return context.monthFolder() + baseName + QStringLiteral(".xml");
    };
    // A file that fails or is cancelled halfway is not saved: none of its rows may read as written.
    const auto writing = [&](const QString& baseName, filecheck::FileKind kind,
                             const std::function<bool()>& write) {
        try {
            if (write()) {
                written.append(baseName);
                check.fileWritten(kind, finalPathOf(baseName));
            }
        } catch (...) {
            m_journal.markFileNotSaved(baseName + QStringLiteral(".xml"));
            throw;
        }
    };
    writing(RegistriesFile::BaseName, filecheck::FileKind::Registries, [&] {
        RegistriesFile(context, m_journal, m_session).write();
        return true;
    });
    writing(AccountingEntriesFile::BaseName, filecheck::FileKind::Entries, [&] {
        AccountingEntriesFile entries(context, m_journal, m_session);
        if (m_entryLines)
            entries.setLineSource(m_entryLines);
        // The largest file is checked while it is written: by its end, so is its check.
        filecheck::ScanWhileWriting scan(filecheck::FileKind::Entries,
                                         finalPathOf(AccountingEntriesFile::BaseName));
        entries.setByteSink([&scan](const char* data, qsizetype size) { scan.feed(data, size); });
        if (!entries.write())
            return false;
        try {
            check.fileScanned(scan.finish());
        } catch (const std::exception&) {
            // The check is read again from the disk at the end, where a failure is listed; the
            // file itself was written.
        }
        // The ledger's sums as the file's own reading of the lines gave them, or read apart.
        if (entries.ledgerTotals())
            check.useLedgerTotals(*entries.ledgerTotals());
        else
            check.sumLedger(m_session.yearDatabase().params());
        return true;
    });
    writing(CommitmentsFile::BaseName, filecheck::FileKind::Commitments, [&] {
        CommitmentsFile(context, m_journal, m_session).write();
        return true;
    });
    // The new set moves in whole; an older file the run did not write goes to "anteriores/".
    QStringList names;
    for (const QString& baseName : std::as_const(written))
        names.append(baseName + QStringLiteral(".xml"));
    MonthFileSet set(context.monthFolder());
    QStringList setAside;
    try {
        setAside = set.commit(names);
    } catch (const io::FileWriteError&) {
        // A file that did not reach the month's folder is not saved there.
        for (const QString& name : std::as_const(names)) {
            if (QFileInfo::exists(set.stagingFolder() + name))
                m_journal.markFileNotSaved(name);
        }
        throw;
    }
    m_staging.clear();
    for (const QString& name : setAside)
        m_journal.statusOfSetAside(name, QStringLiteral("anteriores/") + name);
    // The month as the court will take it: what is wrong is listed among the run's errors.
    if (!names.isEmpty())
        m_check = check.finish(m_journal);
    if (m_developerMode)
        saveEntryLogFile(m_journal.entryLog(), entryLogPath());
}

ExportOutcome ExportRun::close(Ending ending) {
    // A run that did not move its files in leaves the month's folder as it was: its staging
    // folder goes (or, when the move was decided and failed halfway, the move is finished).
    if (!m_staging.isEmpty()) {
        const QString staging = std::exchange(m_staging, QString());
        try {
            MonthFileSet(staging).recover();
        } catch (const io::FileWriteError&) {
            // The next run of the month finishes or drops what is left.
        }
    }
    // Bars and caption empty before anything is said: the warning below must not sit under the
    // name of a section that is no longer being written.
    m_journal.setCaption(QString());
    // A section left half-written by a Cancel or a failure is not shown as being written.
    m_journal.interruptCurrentRow();
    if (m_view) {
        m_view->resetBars();
        m_view->clearCaption();
        m_view->setRunning(false);
    }
    // A run stopped by a failure, or by data the files cannot take, has said why already: its
    // one message is the outcome. A run the user cancelled opens the error pane on what it found
    // so far, and says so, as a finished one does.
    const bool tellsErrors =
        ending == Ending::Completed || ending == Ending::Stopped || ending == Ending::Cancelled;
    shell::UserInteraction& ui = m_session.ui();
    if (m_journal.hasErrors()) {
        m_journal.saveErrorList();
        if (tellsErrors) {
            ui.inform(QStringLiteral("Aviso"),
                      QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!"),
                      shell::MessageIcon::Warning);
        }
        if (m_view) {
            m_view->setPrintErrorsVisible(true);
            m_view->setStatusPanePercent(shell::YearSettings(m_session.config()).errorPanePercent());
        }
    } else if (m_view) {
        m_view->setPrintErrorsVisible(false);
    }
    // Only once the list on disk is the run's whole list (saving it may fail on a full disk).
    m_journal.markErrorListComplete();
    switch (ending) {
    case Ending::Cancelled:
        return ExportOutcome::Cancelled;
    case Ending::StoppedByData:
        return ExportOutcome::Stopped;
    case Ending::Failed:
        return ExportOutcome::Failed;
    case Ending::Stopped:
        if (!m_journal.hasErrors())
            ui.inform(QStringLiteral("Aviso"), QStringLiteral("Nenhum Arquivo para Ser Exportado!"),
                      shell::MessageIcon::Warning);
        return ExportOutcome::Stopped;
    case Ending::Completed:
        break;
    }
    if (m_journal.hasErrors())
        return ExportOutcome::WrittenWithErrors;
    if (m_journal.dataFound()) {
        ui.inform(QStringLiteral("Informação"), QStringLiteral("Arquivos Gerados Com Sucesso!"),
                  shell::MessageIcon::Information);
        return ExportOutcome::Written;
    }
    ui.inform(QStringLiteral("Aviso"), QStringLiteral("Nenhum Arquivo para Ser Exportado!"),
              shell::MessageIcon::Warning);
    return ExportOutcome::NothingToExport;
}

} // namespace tcepi::exportrun
