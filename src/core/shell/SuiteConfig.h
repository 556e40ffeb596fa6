#pragma once

#include "IniFile.h"
#include "db/Connection.h"

#include <QString>
#include <functional>
#include <memory>

namespace tcepi::shell {

struct SuiteConfigCache;

// Where the program looks for the suite's VORN.INI and its own settings.
struct SuiteLocation {
    // The folder holding the shared VORN.INI: normally the executable's folder; the folder of
    // the file named by the option --ini or the environment variable TCEPI_VORN_INI otherwise.
    QString baseFolder;
    QString fileName = QStringLiteral("VORN.INI");
    // The per-user configuration root of terminal-services installations (APPDATA).
    QString appData;
    // This machine's network domain, and the maker's: machines of the maker's own network keep
    // one private folder per user without the installation's name in it.
    QString localDomain;
    QString makerDomain;
    // The folder of this program's own settings file.
    QString programFolder;

    // The program's location: the executable's folder, with the override applied (the option's
    // value when given, else TCEPI_VORN_INI), and APPDATA from the environment.
    static SuiteLocation forProgram(const QString& iniOverride = {});
};

// The folder that holds the VORN.INI to use. Normally the base folder. When the shared file
// says TERMINAL_SERVICES=S and APPDATA is set, each user works with a private copy in
// APPDATA/<maker>/[<installation>/]VORN_8/, copied from the shared one when missing (never
// overwritten); that folder is the result once the copy exists there. With `force`, a missing
// file is an error (ConfigError naming the path) instead of a folder without it.
// `load` reads a keyed file (IniFile::load unless given).
QString findSuiteIni(const SuiteLocation& location, const QString& fileName, bool force,
                     const std::function<IniFile(const QString&)>& load = {});

// The "VORN" section of VORN.INI, read afresh at each use.
struct VornSettings {
    QString path; // the file read
    QString ano;
    QString dll;
    QString servidor;
    QString servidorTabdef;
    QString servidorFotos;
    QString soServidor;
    QString caminhoBaseDados;
    QString caminhoBaseDadosTabdef;
    QString caminhoBaseFotos;
    QString diretorioServidor;
    QString diretorioServidorTabdef;
    QString diretorioServidorFotos;
    QString terminalServices;
    QString blocoNotas; // section TCEPI

    bool serverInstallation() const { return !servidor.trimmed().isEmpty(); }
    // The year as a number; throws ConfigError naming the file when it is not four digits.
    int year() const;
};

// The value up to and including the first "VORN_8" (case ignored), or the whole value.
QString cutAfterVorn8(const QString& value);

// Reads and resolves the suite's configuration. Every call reads the files again, so that a
// window opened after the user changed VORN.INI sees the change; while a ReadOnce is held (one
// export run, one command of the command line) the files are read once and the same state is
// seen throughout, so that a run never sees the year change halfway. Copies of a configuration
// share that state.
class SuiteConfig {
public:
    explicit SuiteConfig(SuiteLocation location);

    // Holds the configuration files read once while it lives; nested holds share the first read.
    class ReadOnce {
    public:
        explicit ReadOnce(const SuiteConfig& config);
        ~ReadOnce();
        ReadOnce(const ReadOnce&) = delete;
        ReadOnce& operator=(const ReadOnce&) = delete;

    private:
        std::shared_ptr<struct SuiteConfigCache> m_cache;
    };

    const SuiteLocation& location() const { return m_location; }
    QString iniPath() const;

    // Throws ConfigError when the file is missing or unreadable, or has no Ano.
    VornSettings read() const;

    // A folder of the suite by its code: "D" and "DA" (this and the previous year's data
    // folders), "B" and "BA" (the same as connection strings), "TD" and "TB" (the TABDEF
    // folder, workstation side and as a connection string), "AP" (the suite's base folder).
    // Throws ConfigError for an unknown code, or when the TABDEF folder cannot be created.
    QString suiteFolder(const QString& code) const;

    // Whether a database file of a folder can be attached ("D" is looked up as "B", "DA" as
    // "BA", "TD" as "TB"), with a temporary connection that is closed at once.
    // `whyNot`, when given, receives the database's full name and the engine's reason when it
    // cannot be reached (a missing file, a file of zero bytes, a broken header, a server down).
    bool databaseReachable(const QString& databaseFile, const QString& folderCode,
                           QString* whyNot = nullptr) const;

    // Connection parameters for a database of the suite with the client library named by DLL
    // (or the given default when DLL is empty) and the configured user.
    db::ConnectionParams connectionParams(const QString& database, const QString& defaultLibrary) const;

    // A keyed file of the suite's (the year's TCEPIPARAM.ini): read at each call, or once while a
    // ReadOnce is held. Saving writes the whole file and keeps what is held up to date.
    IniFile loadIni(const QString& path) const;
    void saveIni(const IniFile& ini) const;

private:
    VornSettings readFile() const;

    SuiteLocation m_location;
    std::shared_ptr<SuiteConfigCache> m_cache;
};

} // namespace tcepi::shell
