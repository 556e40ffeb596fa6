/*
 * Creates a demonstration installation: checks the options, builds everything in a temporary
 * folder beside the target, and moves it into place only at the end. The build creates the
 * databases for the year, the previous year and the rules. It then writes the court catalogues to
 * TABDEF, fills the rules database, assembles a DemoModel and writes it into both year databases.
 * Finally it applies an optional variant and writes the two ini files. A lock file beside the
 * target keeps runs for one target apart, and leftovers of killed runs are removed while it is
 * held. Failures surface as a DemoError with a one-line message.
 */
#include "DemoInstallation.h"

#include "DemoCatalogues.h"
#include "DemoDatabases.h"
#include "DemoLedger.h"
#include "DemoModel.h"
#include "DemoTrips.h"
#include "db/DbError.h"
#include "db/SchemaScripts.h"
#include "shell/ConfigError.h"
#include "shell/IniFile.h"
#include "shell/SuiteConfig.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

namespace tcepi::demo {

namespace {

constexpr int MinimumYear = 2015; // the previous year's database must already follow the PCASP
constexpr int MaximumYear = 2099;
// validate rejects any scale outside 1 to this value.
constexpr int MaximumScale = 500;

// The main tables whose row counts close the command's report.
const char* const SummaryTables[] = {
    "TABEMPRESA",       "TABUNIDADE",
    "DESDIS",           "DESORC",
    "RECDIS",           "RECEIT",
    "DESFOR",           "DESPES",
    "DESSUB",           "ORDPAG",
    "RATEIO_PAGAMENTO", "DESCON",
    "ORDCAI",           "CONCILIA_PENDENTE",
    "CADDECRETO",       "TCEPI_AGENTEPOLITICO",
    "TCEPI_GESTOR",     "TCEPI_ORDENADOR",
    "CONPLA_TCE",       "CONDIA_TCE",
};

QString oneLine(const QString& text) {
    // Splits on runs of CR and LF, drops empty pieces, trims each piece and joins them with " - ".
    // For example, "a\r\n  b \n" becomes "a - b".
    QStringList parts = text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = part.trimmed();
    return parts.join(QStringLiteral(" - "));
}

db::ConnectionParams local(const QString& file) {
    // Only the database file is set; every other connection parameter keeps its default.
    db::ConnectionParams params;
    params.database = file;
    return params;
}

// Removes, on failure, the folders that were created to hold the installation's parent.
class CreatedFolders {
public:
    // Creates `folder` with every missing parent and remembers which ones were new.
    bool create(const QString& folder) {
        QStringList missing;
        QDir dir(folder);
        // Walks up until an existing folder is found, stopping at the root. Each missing path is
        // prepended, so the list runs shallowest first, which is the order mkdir needs.
        while (!dir.exists()) {
            missing.prepend(dir.absolutePath());
            if (!dir.cdUp())
                break;
        }
        // If a mkdir fails partway, the folders already made stay in m_created and are removed by
        // the destructor. For example, with /a existing and /a/b/c asked for, mkdir runs on /a/b,
        // then /a/b/c, and m_created becomes [/a/b/c, /a/b].
        for (const QString& path : std::as_const(missing)) {
            if (!QDir().mkdir(path))
                return false;
            m_created.prepend(path);
        }
        return true;
    }
    // Called once the installation is in place, so the destructor removes nothing.
    void keep() { m_created.clear(); }
    ~CreatedFolders() {
        // rmdir removes only empty folders, deepest first, so each parent is already empty when
        // its turn comes; a folder that received content stays.
        for (const QString& path : std::as_const(m_created))
            QDir().rmdir(path);
    }

private:
    QStringList m_created; // deepest first
};

// What a run leaves beside the target while it works: the folder it builds in, and, when it
// replaces an installation, the old one until it is deleted. A run that is killed leaves them;
// the next run for the same target removes them, and nothing else.
QString temporaryPattern(const QString& name) {
    // QTemporaryDir replaces the XXXXXX with random characters, so a target named demo gets a
    // build folder such as demo.tmp-a1B2c3.
    return name + QStringLiteral(".tmp-XXXXXX");
}
QString backupName(const QString& name, int n) {
    // For example, backupName("demo", 2) gives demo.old-2.
    return name + QStringLiteral(".old-%1").arg(n);
}
bool isLeftover(const QString& entry, const QString& name) {
    // The name is escaped so its dots and other characters match literally. demo.tmp-a1B2c3 and
    // demo.old-3 match; demo.tmp-lock (four characters after tmp-) and demo2.old-1 do not, so the
    // lock file and other targets' leftovers are never touched.
    const QString quoted = QRegularExpression::escape(name);
    const QRegularExpression pattern(QStringLiteral("^%1\\.(tmp-[A-Za-z0-9]{6}|old-[0-9]+)$").arg(quoted));
    return pattern.match(entry).hasMatch();
}

void removeLeftovers(const QString& parent, const QString& name) {
    // Hidden folders are listed, but symbolic links are not, so a link that happens to match the
    // pattern is neither followed nor removed.
    const QFileInfoList entries =
        QDir(parent).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!isLeftover(entry.fileName(), name))
            continue;
        if (!QDir(entry.absoluteFilePath()).removeRecursively())
            throw DemoError(QStringLiteral("Não é possível remover %1, deixada por uma criação interrompida: "
                                           "remova-a e tente de novo.")
                                .arg(entry.absoluteFilePath()),
                            DemoError::Kind::Usage);
    }
}

} // namespace

DemoInstallation::DemoInstallation(DemoOptions options) : m_options(std::move(options)) {}

int DemoInstallation::parseYear(const QString& text) {
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // Only the trimmed text is checked, and it must be exactly four digits. Any error message
    // quotes the text as given, untrimmed.
    const QString trimmed = text.trimmed();
    if (!fourDigits.match(trimmed).hasMatch())
        throw DemoError(
            QStringLiteral("Exercício inválido: \"%1\" (informe o ano com quatro dígitos, por exemplo 2019).")
                .arg(text),
            DemoError::Kind::Usage);
    const int year = trimmed.toInt();
    if (year < MinimumYear || year > MaximumYear)
        throw DemoError(QStringLiteral("Exercício fora do intervalo aceito: %1 (de %2 a %3).")
                            .arg(year)
                            .arg(MinimumYear)
                            .arg(MaximumYear),
                        DemoError::Kind::Usage);
    return year;
}

void DemoInstallation::validate(const DemoOptions& options) {
    // The checks run in order and the first failure throws a Usage error. The target ends up
    // either absent, an empty folder, or a folder holding VORN.INI, which also needs force.
    if (options.folder.trimmed().isEmpty())
        throw DemoError(QStringLiteral("Informe a pasta da instalação de demonstração (--dir)."),
                        DemoError::Kind::Usage);
    parseYear(options.year);
    if (!options.trip.isEmpty() && !isTrip(options.trip))
        throw DemoError(QStringLiteral("Variante desconhecida: \"%1\" (veja tcepi-sagres demo --help).")
                            .arg(options.trip),
                        DemoError::Kind::Usage);
    if (options.scale < 1 || options.scale > MaximumScale)
        throw DemoError(QStringLiteral("Escala inválida: %1 (informe um número de 1 a %2).")
                            .arg(options.scale)
                            .arg(MaximumScale),
                        DemoError::Kind::Usage);
    const QString folder = QDir::cleanPath(QFileInfo(options.folder).absoluteFilePath());
    // The suite finds TABDEF after the first "VORN_8" of the base path: inside such a path the
    // installation would look for its rules database somewhere else.
    const QString withSeparator = folder + QLatin1Char('/');
    const QString tabdefBase = shell::cutAfterVorn8(withSeparator);
    // Accepted only when the cut returns the path unchanged, either with or without its trailing
    // separator.
    if (tabdefBase != withSeparator && tabdefBase + QLatin1Char('/') != withSeparator)
        throw DemoError(
            QStringLiteral(
                "A pasta %1 tem \"VORN_8\" no meio do caminho: o sistema procuraria o TABDEF em %2. "
                "Escolha outra pasta.")
                .arg(folder, tabdefBase + QStringLiteral("/TABDEF")),
            DemoError::Kind::Usage);
    const QFileInfo info(folder);
    // A plain file at the target path can be neither replaced nor built into.
    if (info.exists() && !info.isDir())
        throw DemoError(QStringLiteral("%1 já existe e não é uma pasta.").arg(folder),
                        DemoError::Kind::Usage);
    if (info.isDir()) {
        const QDir dir(folder);
        if (dir.exists(QStringLiteral("VORN.INI"))) {
            if (!options.force)
                throw DemoError(
                    QStringLiteral("Já existe uma instalação em %1 (use --force para substituí-la).")
                        .arg(folder),
                    DemoError::Kind::Usage);
        } else if (!dir.isEmpty()) {
            throw DemoError(
                QStringLiteral("A pasta %1 já existe, não está vazia e não é uma instalação do sistema: "
                               "escolha uma pasta nova ou vazia.")
                    .arg(folder),
                DemoError::Kind::Usage);
        }
    }
}

void DemoInstallation::report(const QString& stage) const {
    // Does nothing when no progress callback was set.
    if (m_progress)
        m_progress(stage);
}

namespace {

// What a killed run for the same folder left beside it (its temporary folder, the installation
// it was replacing, its lock) goes first, whether or not this run goes on: a run that stops on
// its options tidies as one that works. A run still working keeps its own.
void tidyAfterKilledRuns(const QString& folder) {
    const QFileInfo target(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QString parent = target.absolutePath();
    // The root, which has no file name, and a parent folder that does not exist are skipped
    // without error.
    if (target.fileName().isEmpty() || !QFileInfo(parent).isDir())
        return;
    QLockFile lock(QDir(parent).filePath(target.fileName() + QStringLiteral(".tmp-lock")));
    lock.setStaleLockTime(0);
    // If another run holds the lock, its folders are in use, so nothing is removed. The lock is
    // released when this function returns, before create() takes it again.
    if (!lock.tryLock(0))
        return;
    removeLeftovers(parent, target.fileName());
}

} // namespace

DemoSummary DemoInstallation::create() {
    // Runs before validate, so even a run that stops on its options removes what killed runs left
    // behind.
    tidyAfterKilledRuns(m_options.folder);
    validate(m_options);
    const int year = parseYear(m_options.year);
    const int scale = m_options.scale;
    const QString folder = QDir::cleanPath(QFileInfo(m_options.folder).absoluteFilePath());
    const QFileInfo target(folder);
    const QString parent = target.absolutePath();
    // Decided before anything is built, because the target is renamed away later only when it
    // already holds an installation.
    const bool replacing = target.isDir() && QDir(folder).exists(QStringLiteral("VORN.INI"));

    // Declared before the try block, so an exception anywhere in create() removes the parent
    // folders this run made, unless keep() was reached.
    CreatedFolders createdParents;
    if (!createdParents.create(parent))
        throw DemoError(QStringLiteral("Não é possível criar a pasta %1.").arg(parent),
                        DemoError::Kind::Usage);
    // One run at a time per target: the leftovers removed below could otherwise be the folder
    // another run is still building in. A lock whose process is gone is taken over.
    QLockFile lock(QDir(parent).filePath(target.fileName() + QStringLiteral(".tmp-lock")));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        // LockFailedError means a live process holds the lock; any other error means the lock file
        // cannot be written in the parent.
        if (lock.error() == QLockFile::LockFailedError)
            throw DemoError(
                QStringLiteral("Outra criação da demonstração em %1 está em andamento.").arg(folder),
                DemoError::Kind::Usage);
        throw DemoError(QStringLiteral("Não é possível gravar em %1.").arg(parent), DemoError::Kind::Usage);
    }
    removeLeftovers(parent, target.fileName());
    // The build folder sits beside the target in the same parent, so the final step is a rename of
    // a sibling. It is removed automatically on any exception until setAutoRemove(false).
    QTemporaryDir temporary(QDir(parent).filePath(temporaryPattern(target.fileName())));
    if (!temporary.isValid())
        throw DemoError(
            QStringLiteral("Não é possível gravar em %1: %2").arg(parent, temporary.errorString()),
            DemoError::Kind::Usage);
    const QString build = temporary.path();

    const QString yearText = QString::number(year);
    const QString previousText = QString::number(year - 1);
    const QString yearFolder = QStringLiteral("ARQ") + yearText;
    const QString previousFolder = QStringLiteral("ARQ") + previousText;
    auto in = [](const QString& base, const QString& relative) { return QDir(base).filePath(relative); };
    // Paths are relative to the installation root. For year 2019 they are ARQ2019/VORN2019.FDB and
    // ARQ2018/VORN2018.FDB.
    const QString yearDatabase = yearFolder + QStringLiteral("/VORN") + yearText + QStringLiteral(".FDB");
    const QString previousDatabase =
        previousFolder + QStringLiteral("/VORN") + previousText + QStringLiteral(".FDB");
    const QString rulesDatabase = QStringLiteral("TABDEF/TCE_PCASP.FDB");

    DemoSummary summary;
    try {
        for (const QString& sub : {yearFolder, previousFolder, QStringLiteral("TABDEF")}) {
            if (!QDir(build).mkpath(sub))
                throw DemoError(QStringLiteral("Não é possível criar a pasta %1.").arg(in(build, sub)));
        }

        report(QStringLiteral("Criando as bases de dados (exercício %1, exercício %2 e regras PCASP)...")
                   .arg(yearText, previousText));
        db::createDatabaseWithSchema(local(in(build, yearDatabase)), db::Schema::Suite);
        db::createDatabaseWithSchema(local(in(build, previousDatabase)), db::Schema::Suite);
        db::createDatabaseWithSchema(local(in(build, rulesDatabase)), db::Schema::Rules);

        report(QStringLiteral("Gravando os catálogos do tribunal em TABDEF..."));
        // The same catalogues are written as packet files into TABDEF and then passed on to fill
        // the rules database.
        const QVector<Catalogue> catalogues = courtCatalogues(year);
        for (const Catalogue& catalogue : catalogues) {
            store::savePacketFile(catalogue.table, in(build, QStringLiteral("TABDEF/") + catalogue.fileName));
            summary.catalogues.append(catalogue.fileName);
        }

        report(QStringLiteral("Preenchendo a base de regras TCE_PCASP.FDB..."));
        {
            // Scoped so the rules connection is closed and destroyed before the year data is
            // built.
            db::Connection rules(local(in(build, rulesDatabase)));
            fillRulesDatabase(rules, year, catalogues);
            rules.close();
        }

        report(QStringLiteral("Montando os dados do exercício (cadastros, orçamento e execução)..."));
        DemoModel model;
        model.year = year;
        model.scale = scale;
        // Registries are built before the execution, which works on them; the same model feeds
        // both year databases.
        buildRegistries(model);
        buildExecution(model);

        report(QStringLiteral("Gravando a base do exercício %1...").arg(yearText));
        {
            db::Connection connection(local(in(build, yearDatabase)));
            // Every row of the year's database is written through the bulk loads, so their
            // counts are the tables' sizes: counting the ledger again would read it whole.
            QHash<QString, qint64> rows = writeYearTables(connection, model);
            {
                BulkLoad load(connection);
                // The callback reports each month as the ledger writes it. Its counts are added to
                // the table counts only after commit.
                summary.ledgerLines = writeLedger(model, load, [this](int month) {
                    report(QStringLiteral("Diário para o tribunal: mês %1 de 12 gravado.").arg(month));
                });
                load.commit();
                for (auto it = load.rowsPerTable().cbegin(); it != load.rowsPerTable().cend(); ++it)
                    rows[it.key()] += it.value();
            }
            for (const char* table : SummaryTables) {
                const QString name = QString::fromLatin1(table);
                // A summary table that received no rows is reported with 0, through QHash::value's
                // default.
                summary.rowCounts.append({name, rows.value(name)});
            }
            connection.close();
        }

        report(QStringLiteral("Gravando a base do exercício anterior (%1)...").arg(previousText));
        {
            db::Connection connection(local(in(build, previousDatabase)));
            writePreviousYear(connection, model);
            connection.close();
        }

        // The variant runs last on the year's database, after both years are written, with its own
        // connection and the TABDEF path.
        if (!m_options.trip.isEmpty()) {
            report(QStringLiteral("Aplicando a variante \"%1\"...").arg(m_options.trip));
            db::Connection connection(local(in(build, yearDatabase)));
            applyTrip(m_options.trip, connection, in(build, QStringLiteral("TABDEF")), year);
            connection.close();
        }

        report(QStringLiteral("Gravando VORN.INI e TCEPIPARAM.ini..."));
        const QString separator = QDir::separator();
        const QString ini =
            QStringLiteral("[VORN]\r\nAno=%1\r\nDLL=fbclient.dll\r\nServidor=\r\nCaminho_Base_Dados=%2\r\n"
                           "TERMINAL_SERVICES=N\r\n\r\n[TCEPI]\r\nBLOCO_NOTAS=\r\n")
                .arg(yearText, QDir::toNativeSeparators(folder) + separator);
        shell::IniFile::fromText(ini, in(build, QStringLiteral("VORN.INI"))).save();
        // The module's settings of the year start empty; the export window fills them.
        QSaveFile parameters(in(build, yearFolder + QStringLiteral("/TCEPIPARAM.ini")));
        // Opening and committing without writing produces an empty file; a failure in either step
        // stops the run.
        if (!parameters.open(QIODevice::WriteOnly) || !parameters.commit())
            throw DemoError(QStringLiteral("Não é possível gravar %1.").arg(parameters.fileName()));

        report(QStringLiteral("Colocando a instalação em %1...").arg(folder));
        // The temporary folder is private to its creator; the installation is an ordinary folder.
        QFile::setPermissions(build, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                         QFileDevice::ExeOther);
        QString backup;
        if (replacing) {
            // Picks the first unused backup name: if demo.old-1 exists, demo.old-2 is used.
            for (int n = 1;; ++n) {
                backup = QDir(parent).filePath(backupName(target.fileName(), n));
                if (!QFileInfo::exists(backup))
                    break;
            }
            // The old installation is moved aside rather than deleted, so it can be put back if
            // the next rename fails.
            if (!QDir().rename(folder, backup))
                throw DemoError(
                    QStringLiteral("Não é possível substituir a instalação existente em %1.").arg(folder));
        } else if (target.isDir()) {
            // validate allowed only an empty folder here; it is removed so the build folder can
            // take its name.
            QDir().rmdir(folder); // an empty folder given as the target
        }
        if (!QDir().rename(build, folder)) {
            // The old installation is renamed back before the error is thrown; the result of that
            // rename is not checked.
            if (!backup.isEmpty())
                QDir().rename(backup, folder);
            throw DemoError(QStringLiteral("Não é possível mover a instalação para %1.").arg(folder));
        }
        // The build folder now lives at the target; auto-remove is turned off so QTemporaryDir
        // does not act on its old path.
        temporary.setAutoRemove(false);
        createdParents.keep();
        // The backup is deleted only after the move succeeded. If deletion fails, it stays as a
        // .old-N leftover that the next run for this target removes.
        if (!backup.isEmpty())
            QDir(backup).removeRecursively();
    } catch (const DemoError&) {
        // A DemoError passes through unchanged; the database, packet, config and standard errors
        // below are turned into DemoError with their message on one line.
        throw;
    } catch (const db::DbError& error) {
        throw DemoError(QStringLiteral("Falha na base de dados ao criar a demonstração: ") +
                        oneLine(error.message()));
    } catch (const store::PacketError& error) {
        throw DemoError(oneLine(error.message()));
    } catch (const shell::ConfigError& error) {
        throw DemoError(oneLine(error.message()));
    } catch (const std::exception& error) {
        throw DemoError(QStringLiteral("Falha ao criar a demonstração: ") +
                        oneLine(QString::fromLocal8Bit(error.what())));
    }

    // The paths are filled in only after a successful move, and all point into the final folder.
    summary.folder = folder;
    summary.vornIni = QDir(folder).filePath(QStringLiteral("VORN.INI"));
    summary.yearDatabase = QDir(folder).filePath(yearDatabase);
    summary.previousYearDatabase = QDir(folder).filePath(previousDatabase);
    summary.rulesDatabase = QDir(folder).filePath(rulesDatabase);
    summary.tabdefFolder = QDir(folder).filePath(QStringLiteral("TABDEF"));
    return summary;
}

} // namespace tcepi::demo
