#pragma once

#include <QString>
#include <QStringList>

namespace tcepi::exportrun {

// The month's three files go to the court together: a folder whose files come from two runs
// (a new registries file beside an older commitments file) is a set the court must not get.
// A run writes its files into a staging folder beside them (".geracao/") and moves them in
// together only when all are written: first it writes down what the move will do (the file
// "CONCLUIDA" in the staging folder), then it does it. A run that stops, fails or is killed
// before that leaves the month's older files as they were; one killed during the move has its
// move finished by the next run of the month (recover()).
class MonthFileSet {
public:
    // The names of the set: CadastrosAuxiliares.xml, LancamentosContabeis.xml, EmpenhoseRP.xml.
    static QStringList names();

    // `monthFolder` ends with its separator.
    explicit MonthFileSet(QString monthFolder);

    // Where the run writes its files, ending with the separator.
    QString stagingFolder() const;

    // What an earlier run left: a decided move is finished, staging files of a run that never
    // got that far are dropped. Throws io::FileWriteError when a file cannot be moved or removed.
    void recover();
    // An empty staging folder for this run. Throws io::FileWriteError when it cannot be made.
    void begin();
    // Moves the files `written` (names of the set) into the month's folder, replacing the older
    // ones, and the month's older files of the set this run did not write into "anteriores/";
    // returns the names moved there. Throws io::FileWriteError on a failure: the move is then
    // written down, and the next run finishes it.
    QStringList commit(const QStringList& written);
    // Drops the staging folder of a run that did not reach its commit.
    void discard();

private:
    // Carries out the move written down in the staging folder, skipping what is done already.
    QStringList carryOut(const QStringList& actions);

    QString m_monthFolder;
};

} // namespace tcepi::exportrun
