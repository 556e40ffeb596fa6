/*
 * Moves a month's newly written files into place as one decided set. A run writes into the staging
 * folder. commit records the intended moves in the marker file and then carries them out, and
 * recover replays a recorded move left by a run that was killed. Each action line is "novo NAME",
 * which moves the file in from staging, or "anterior NAME", which moves the month's older file
 * into anteriores/. carryOut skips actions already done, so one list can be replayed any number of
 * times.
 */
#include "MonthFileSet.h"

#include "filecheck/LayoutSchemas.h"
#include "io/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace tcepi::exportrun {

namespace {

const QString Staging = QStringLiteral(".geracao");
const QString Decided = QStringLiteral("CONCLUIDA");
const QString SetAside = QStringLiteral("anteriores");
// Action prefixes; the trailing space parts prefix from name, and carryOut strips them by their
// length.
const QString NewFile = QStringLiteral("novo ");
const QString OlderFile = QStringLiteral("anterior ");

std::filesystem::path pathOf(const QString& path) {
    // Converted through native separators and UTF-16, so accented folder names reach
    // std::filesystem intact.
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}

// Renames a file over another in one step (the older one goes at the same instant).
void replace(const QString& from, const QString& to) {
    std::error_code error;
    // std::filesystem::rename replaces an existing target file.
    std::filesystem::rename(pathOf(from), pathOf(to), error);
    if (error)
        throw io::FileWriteError(QStringLiteral("Não foi possível gravar o arquivo %1 (trazido de %2): %3")
                                     .arg(QDir::toNativeSeparators(to), QDir::toNativeSeparators(from),
                                          QString::fromLocal8Bit(error.message().c_str())));
}

} // namespace

QStringList MonthFileSet::names() {
    QStringList names;
    for (const filecheck::FileKind kind : filecheck::AllFileKinds)
        names.append(filecheck::fileNameOf(kind));
    return names;
}

MonthFileSet::MonthFileSet(QString monthFolder) : m_monthFolder(std::move(monthFolder)) {}

QString MonthFileSet::stagingFolder() const {
    return m_monthFolder + Staging + QDir::separator();
}

// A staging folder with CONCLUIDA holds a decided move, which is replayed. One without it belongs
// to a run that never decided, and its files are only dropped.
void MonthFileSet::recover() {
    const QString staging = stagingFolder();
    if (!QFileInfo::exists(staging))
        return;
    QFile decided(staging + Decided);
    if (decided.exists()) {
        if (!decided.open(QIODevice::ReadOnly))
            throw io::FileWriteError(QStringLiteral("Não foi possível ler %1").arg(decided.fileName()));
        // SkipEmptyParts turns an empty marker (nothing written, no older files) into an empty
        // action list.
        carryOut(QString::fromUtf8(decided.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }
    discard();
}

void MonthFileSet::begin() {
    // Leftovers of an earlier run are dropped first, so they never mix with this run's files.
    discard();
    if (!QDir().mkpath(stagingFolder()))
        throw io::FileWriteError(QStringLiteral("Não foi possível criar a pasta %1")
                                     .arg(QDir::toNativeSeparators(stagingFolder())));
}

// Example: written holds only LancamentosContabeis.xml and the folder has the other two. The
// actions are "novo LancamentosContabeis.xml", "anterior CadastrosAuxiliares.xml" and "anterior
// EmpenhoseRP.xml", and the last two names are returned.
QStringList MonthFileSet::commit(const QStringList& written) {
    QStringList actions;
    // Names in written that are not of the set are ignored.
    for (const QString& name : names()) {
        if (written.contains(name))
            actions.append(NewFile + name);
        else if (QFileInfo::exists(m_monthFolder + name))
            actions.append(OlderFile + name);
    }
    // Once this is on the disk the new set is decided: whatever happens next, the move is done
    // (by this run, or by the next one).
    io::saveWholeFile(stagingFolder() + Decided, actions.join(QLatin1Char('\n')).toUtf8());
    const QStringList setAside = carryOut(actions);
    // Reached only after every move succeeded; a throw above leaves the marker for recover.
    discard();
    return setAside;
}

QStringList MonthFileSet::carryOut(const QStringList& actions) {
    QStringList setAside;
    for (const QString& action : actions) {
        if (action.startsWith(NewFile)) {
            const QString name = action.mid(NewFile.size());
            // A missing staging file means an earlier replay already moved it.
            if (QFileInfo::exists(stagingFolder() + name))
                replace(stagingFolder() + name, m_monthFolder + name);
        } else if (action.startsWith(OlderFile)) {
            const QString name = action.mid(OlderFile.size());
            // Already set aside or never there: skipped and not reported.
            if (!QFileInfo::exists(m_monthFolder + name))
                continue;
            if (!QDir(m_monthFolder).mkpath(SetAside))
                throw io::FileWriteError(QStringLiteral("Não foi possível criar a pasta %1")
                                             .arg(QDir::toNativeSeparators(m_monthFolder + SetAside)));
            // Replaces any same-named file already in anteriores/.
            replace(m_monthFolder + name, m_monthFolder + SetAside + QLatin1Char('/') + name);
            setAside.append(name);
        }
    }
    return setAside;
}

void MonthFileSet::discard() {
    QDir staging(stagingFolder());
    if (staging.exists() && !staging.removeRecursively())
        throw io::FileWriteError(QStringLiteral("Não foi possível remover a pasta %1")
                                     .arg(QDir::toNativeSeparators(stagingFolder())));
}

} // namespace tcepi::exportrun
