/*
 * Resolves where the suite's keyed configuration file lives and turns its VORN section into
 * folders and connection parameters. SuiteLocation::forProgram gathers folders and domains from
 * the executable, the environment and the module's settings. findSuiteIni picks the shared file's
 * folder or a per-user private copy. SuiteConfig reads through iniPath, loadIni and read, and
 * suiteFolder and connectionParams build on read. A cache shared by copies of a SuiteConfig is
 * filled only while at least one ReadOnce is alive and is emptied when the last one goes, so
 * outside a hold every call reads the disk again.
 */
#include "SuiteConfig.h"

#include "ConfigError.h"
#include "IniFile.h"
#include "ModuleSettings.h"
#include "db/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <map>
#include <optional>

namespace tcepi::shell {

namespace {

// The per-user folder of terminal-services installations is named after the suite's maker.
const QString MakerFolder = QStringLiteral("VornSistemas");

// The workstation's own separator, for folders seen from this machine; server-side paths take
// theirs from SO_Servidor instead.
QString workstationSeparator() {
    return QString(QDir::separator());
}

// Either slash counts, since configured paths may be written in Windows or Unix form.
bool endsWithSeparator(const QString& path) {
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
}

// Adds the separator only when it is missing, so "C:\VORN_8" and "C:\VORN_8\" both become
// "C:\VORN_8\".
QString withTrailingSeparator(const QString& path, const QString& separator) {
    return endsWithSeparator(path) ? path : path + separator;
}

} // namespace

SuiteLocation SuiteLocation::forProgram(const QString& iniOverride) {
    SuiteLocation location;
    location.programFolder = QCoreApplication::applicationDirPath();
    // An explicit override wins over the environment variable; an empty override falls through to
    // it.
    QString overridePath = iniOverride;
    if (overridePath.isEmpty())
        overridePath = qEnvironmentVariable("TCEPI_VORN_INI");
    if (!overridePath.isEmpty()) {
        // Only an override splits into folder and file name; without one the file name keeps its
        // default.
        const QFileInfo info(overridePath);
        location.baseFolder = info.absolutePath();
        location.fileName = info.fileName();
    } else {
        location.baseFolder = location.programFolder;
    }
    location.appData = qEnvironmentVariable("APPDATA");
    location.localDomain = qEnvironmentVariable("USERDNSDOMAIN");
    // Without USERDNSDOMAIN the domain is the host name after its first dot: "pc1.office.local"
    // gives "office.local". A name with no dot, or one starting with a dot, leaves it empty.
    if (location.localDomain.isEmpty()) {
        const QString host = QSysInfo::machineHostName();
        const qsizetype dot = host.indexOf(QLatin1Char('.'));
        if (dot > 0)
            location.localDomain = host.mid(dot + 1);
    }
    // The maker's domain comes from the module settings in the program's folder, not from the base
    // folder.
    location.makerDomain = ModuleSettings(location.programFolder).makerDomain();
    return location;
}

QString findSuiteIni(const SuiteLocation& location, const QString& fileName, bool force,
                     const std::function<IniFile(const QString&)>& load) {
    const QString base = location.baseFolder;
    const QString shared = QDir(base).filePath(fileName);
    QString result = base;
    // The injected loader lets SuiteConfig route this read through its cache; without one the file
    // is read from disk.
    const IniFile sharedIni = load ? load(shared) : IniFile::load(shared);
    // Only TERMINAL_SERVICES "S" (trimmed, any case) together with a non-empty APPDATA switches to
    // a private copy; an absent key counts as "N".
    if (sharedIni.value(QStringLiteral("VORN"), QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N"))
                .trimmed()
                .compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 &&
        !location.appData.isEmpty()) {
        // The separator follows APPDATA's own style: any forward slash in it selects "/",
        // otherwise "\".
        const QString separator =
            location.appData.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
        QString folder = withTrailingSeparator(location.appData, separator) + MakerFolder + separator;
        // An empty maker domain never matches, so without it every machine counts as outside the
        // maker's network.
        const bool makersNetwork =
            !location.makerDomain.isEmpty() &&
            location.localDomain.compare(location.makerDomain, Qt::CaseInsensitive) == 0;
        if (!makersNetwork) {
            // The installation's name: the third-last component of the program's folder.
            const QStringList parts =
                QDir::fromNativeSeparators(base).split(QLatin1Char('/'), Qt::SkipEmptyParts);
            // For example "C:/Programs/Acme Suite/VORN/bin" splits into five parts, and the
            // third-last, "Acme Suite", becomes "Acme_Suite". With fewer than three parts nothing
            // is inserted.
            if (parts.size() >= 3)
                folder +=
                    QString(parts[parts.size() - 3]).replace(QLatin1Char(' '), QLatin1Char('_')) + separator;
        }
        folder += QStringLiteral("VORN_8") + separator;
        const QString privateCopy = folder + fileName;
        // The copy is made only when the private file is missing and the shared one exists, so a
        // user's edited copy is never overwritten. Failures of mkpath or copy are not checked
        // here.
        if (!QFileInfo::exists(privateCopy) && QFileInfo::exists(shared)) {
            QDir().mkpath(folder);
            QFile::copy(shared, privateCopy);
        }
        // If the copy did not come into being, the result stays the base folder.
        if (QFileInfo::exists(privateCopy))
            result = folder;
    }
    // The existence check is made in the folder finally chosen, which may be the private one.
    if (force && !QFileInfo::exists(QDir(result).filePath(fileName)))
        throw ConfigError(QStringLiteral("Arquivo de configuração não encontrado: %1")
                              .arg(QDir(result).filePath(fileName)));
    return result;
}

int VornSettings::year() const {
    // The value is trimmed before matching, so " 2024 " passes while "24" or "2024a" throws.
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    if (!fourDigits.match(ano.trimmed()).hasMatch())
        throw ConfigError(
            QStringLiteral("O arquivo %1 não tem um ano válido na chave Ano da seção [VORN]: \"%2\"")
                .arg(path, ano));
    return ano.trimmed().toInt();
}

QString cutAfterVorn8(const QString& value) {
    // 6 is the length of "VORN_8". For example "D:\Dados\vorn_8\ARQ2024" gives "D:\Dados\vorn_8",
    // keeping the value's own casing.
    const qsizetype at = value.indexOf(QLatin1String("VORN_8"), 0, Qt::CaseInsensitive);
    return at < 0 ? value : value.left(at + 6);
}

// holders counts the live ReadOnce objects; the optionals and the map stay empty until the first
// read made during a hold.
struct SuiteConfigCache {
    int holders = 0;
    std::optional<QString> iniPath;
    std::optional<VornSettings> settings;
    std::map<QString, IniFile> files;

    bool held() const { return holders > 0; }
};

SuiteConfig::SuiteConfig(SuiteLocation location)
    : m_location(std::move(location)), m_cache(std::make_shared<SuiteConfigCache>()) {}

// The ReadOnce keeps its own pointer to the cache, so the cache stays alive even if the
// configuration is destroyed first.
SuiteConfig::ReadOnce::ReadOnce(const SuiteConfig& config) : m_cache(config.m_cache) {
    ++m_cache->holders;
}

SuiteConfig::ReadOnce::~ReadOnce() {
    // Only the last release clears the cache, so nested holds keep seeing the first read.
    if (--m_cache->holders == 0) {
        m_cache->iniPath.reset();
        m_cache->settings.reset();
        m_cache->files.clear();
    }
}

QString SuiteConfig::iniPath() const {
    if (m_cache->held() && m_cache->iniPath)
        return *m_cache->iniPath;
    // The lookup reads the shared file through loadIni, so during a hold that file is cached as
    // well.
    const auto load = [this](const QString& file) { return loadIni(file); };
    const QString path =
        QDir(findSuiteIni(m_location, m_location.fileName, false, load)).filePath(m_location.fileName);
    if (m_cache->held())
        m_cache->iniPath = path;
    return path;
}

IniFile SuiteConfig::loadIni(const QString& path) const {
    if (m_cache->held()) {
        const auto held = m_cache->files.find(path);
        if (held != m_cache->files.end())
            return held->second;
    }
    IniFile ini = IniFile::load(path);
    // Outside a hold nothing is stored, so no stale copy can be served after a hold ends.
    if (m_cache->held())
        m_cache->files.insert_or_assign(path, ini);
    return ini;
}

// The file is saved first, and then the held copy is replaced, so later loadIni calls in the same
// hold see what was written.
void SuiteConfig::saveIni(const IniFile& ini) const {
    ini.save();
    if (m_cache->held())
        m_cache->files.insert_or_assign(ini.path(), ini);
}

VornSettings SuiteConfig::read() const {
    if (m_cache->held() && m_cache->settings)
        return *m_cache->settings;
    VornSettings settings = readFile();
    if (m_cache->held())
        m_cache->settings = settings;
    return settings;
}

VornSettings SuiteConfig::readFile() const {
    const QString path = iniPath();
    if (!QFileInfo::exists(path))
        throw ConfigError(QStringLiteral("Arquivo de configuração do sistema não encontrado: %1").arg(path));
    const IniFile ini = loadIni(path);
    const QString section = QStringLiteral("VORN");
    // A key written with nothing after "=" is as good as absent: "ServidorTABDEF=" must not make
    // the rules folder ":path".
    auto get = [&](const char* key, const QString& fallback = {}) {
        const QString value = ini.value(section, QString::fromLatin1(key), fallback);
        return value.trimmed().isEmpty() ? fallback : value;
    };
    VornSettings s;
    s.path = path;
    // An Ano that is present but blank is treated like an absent one. Four-digit validity is not
    // checked here; year() checks it.
    if (!ini.hasKey(section, QStringLiteral("Ano")) || get("Ano").trimmed().isEmpty())
        throw ConfigError(QStringLiteral("O arquivo %1 não tem a chave Ano na seção [VORN]").arg(path));
    s.ano = get("Ano").trimmed();
    s.dll = get("DLL");
    s.servidor = get("Servidor");
    // get's fallback also covers a blank value, so "ServidorTABDEF=" takes Servidor's value.
    s.servidorTabdef = get("ServidorTABDEF", s.servidor);
    s.servidorFotos = get("ServidorFOTOS");
    s.soServidor = get("SO_Servidor", QStringLiteral("WINDOWS"));
    s.caminhoBaseDados = get("Caminho_Base_Dados");
    s.caminhoBaseDadosTabdef = get("Caminho_Base_Dados_TABDEF");
    // Without its own TABDEF path, the data path cut after VORN_8 is used.
    if (s.caminhoBaseDadosTabdef.isEmpty())
        s.caminhoBaseDadosTabdef = cutAfterVorn8(s.caminhoBaseDados);
    s.caminhoBaseFotos = get("Caminho_Base_Fotos");
    s.diretorioServidor = get("Diretorio_Servidor");
    s.diretorioServidorTabdef = get("Diretorio_Servidor_TABDEF", s.diretorioServidor);
    s.diretorioServidorFotos = get("Diretorio_Servidor_FOTOS", s.diretorioServidor);
    s.terminalServices = get("TERMINAL_SERVICES", QStringLiteral("N"));
    // Read directly without get, so a blank BLOCO_NOTAS stays blank.
    s.blocoNotas = ini.value(QStringLiteral("TCEPI"), QStringLiteral("BLOCO_NOTAS"), QString());
    return s;
}

QString SuiteConfig::suiteFolder(const QString& code) const {
    const VornSettings s = read();
    const QString ws = workstationSeparator();
    // "LINUX" (trimmed, any case) selects "/"; any other value, including the default "WINDOWS",
    // selects "\".
    const QString serverSeparator =
        s.soServidor.trimmed().compare(QLatin1String("LINUX"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("/")
            : QStringLiteral("\\");
    const QString upper = code.trimmed().toUpper();
    const bool server = s.serverInstallation();
    // With Ano 2024, offset -1 gives "ARQ2023". year() throws ConfigError when Ano is invalid.
    auto yearFolder = [&](int offset) { return QStringLiteral("ARQ") + QString::number(s.year() + offset); };

    if (upper == QLatin1String("D") || upper == QLatin1String("DA")) {
        const int offset = upper == QLatin1String("D") ? 0 : -1;
        // No separator is added before the year folder, so the configured path must already end
        // with one: "C:\VORN_8\" with "DA" and year 2024 gives "C:\VORN_8\ARQ2023\".
        return (server ? s.diretorioServidor : s.caminhoBaseDados) + yearFolder(offset) + ws;
    }
    if (upper == QLatin1String("B") || upper == QLatin1String("BA")) {
        const int offset = upper == QLatin1String("B") ? 0 : -1;
        if (!server)
            return s.caminhoBaseDados + yearFolder(offset) + ws;
        // The server form is "server:path", for example "srv:/dados/VORN_8/ARQ2024/" when
        // SO_Servidor is LINUX.
        return s.servidor + QLatin1Char(':') + s.caminhoBaseDados + yearFolder(offset) + serverSeparator;
    }
    // Without a server, TB has no server to name and resolves to the same workstation folder as
    // TD.
    if (upper == QLatin1String("TD") || (upper == QLatin1String("TB") && !server)) {
        if (!server)
            return withTrailingSeparator(cutAfterVorn8(s.caminhoBaseDados), ws) + QStringLiteral("TABDEF") +
                   ws;
        const QString folder = withTrailingSeparator(cutAfterVorn8(s.diretorioServidorTabdef), ws) +
                               QStringLiteral("TABDEF") + ws;
        // Only on server installations is the TABDEF folder created when it is missing; a failed
        // mkpath throws.
        if (!QDir(folder).exists() && !QDir().mkpath(folder))
            throw ConfigError(QStringLiteral("Não é possível criar o diretório: ") + folder);
        return folder;
    }
    if (upper == QLatin1String("TB")) {
        return s.servidorTabdef + QLatin1Char(':') +
               withTrailingSeparator(s.caminhoBaseDadosTabdef, serverSeparator) + QStringLiteral("TABDEF") +
               serverSeparator;
    }
    if (upper == QLatin1String("AP"))
        return server ? s.diretorioServidor : s.caminhoBaseDados;
    throw ConfigError(QStringLiteral("Código de pasta desconhecido: \"%1\"").arg(code));
}

db::ConnectionParams SuiteConfig::connectionParams(const QString& database,
                                                   const QString& defaultLibrary) const {
    const VornSettings s = read();
    const ModuleSettings module(m_location.programFolder);
    db::ConnectionParams params;
    params.database = database;
    // The user and password come from the module's own settings, not from VORN.INI.
    params.user = module.databaseUser();
    params.password = module.databasePassword();
    params.clientLibrary = s.dll.trimmed().isEmpty() ? defaultLibrary : s.dll.trimmed();
    return params;
}

bool SuiteConfig::databaseReachable(const QString& databaseFile, const QString& folderCode,
                                    QString* whyNot) const {
    QString database = databaseFile;
    try {
        QString code = folderCode;
        // Only the first D is replaced: "D" becomes "B", "DA" becomes "BA" and "TD" becomes "TB",
        // which turns a workstation folder into its connection-string form.
        const qsizetype d = code.indexOf(QLatin1Char('D'), 0, Qt::CaseInsensitive);
        if (d >= 0)
            code[d] = QLatin1Char('B');
        // database holds the full name only once suiteFolder has returned; until then it is the
        // bare file name.
        database = suiteFolder(code) + databaseFile;
        db::Connection connection(connectionParams(database, QStringLiteral("fbclient.dll")));
        connection.open();
        connection.close();
        return true;
    } catch (const db::DbError& error) {
        if (whyNot)
            *whyNot = database + QStringLiteral("\r") + error.message();
    } catch (const std::exception& error) {
        if (whyNot)
            *whyNot = database + QStringLiteral("\r") + QString::fromLocal8Bit(error.what());
    }
    return false;
}

} // namespace tcepi::shell
