#pragma once

#include <QString>
#include <QVector>

namespace tcepi::exportrun {

// The export's status list: one row per section written, with the state the window shows as
// an image and a legend.
class StatusList {
public:
    enum class State {
        WrittenWithErrors = 0, // "Dados incorretos no arquivo"
        Written = 1,           // "Gerado com Sucesso"
        Writing = 2,           // "Sendo Preenchido"
        NothingFound = 3,      // "Nenhuma Informação Encontrada"
        Interrupted = 4,       // "Interrompido": a Cancel or a failure stopped the section
        NotSaved = 5,          // "Arquivo Não Gravado": the section was written, its file was not saved
        SetAside = 6,          // "Arquivo Anterior Movido": a file this run did not write, of an earlier run
        CheckPassed = 7,       // "Conferido: sem violações": checked as the court will, nothing found
        CheckFailed = 8,       // "Conferido: com violações": checked, violations listed among the errors
    };

    struct Row {
        QString element; // "Nome do Elemento"
        QString records; // "Registros": the record count, empty until the section ends
        QString file;    // "Arquivo": the file name, empty until the section ends
        State state = State::Writing;
    };

    static QString legend(State state);

    const QVector<Row>& rows() const { return m_rows; }
    void clear();

    // A new row in state "being written"; it becomes the current row.
    void addRow(const QString& element);
    void setCurrentState(State state);
    // The current row, when still being written, becomes interrupted.
    void interruptCurrentRow();
    void setCurrentResult(const QString& records, const QString& file, State state);
    // Every row written into the file (named as the rows show it) reads as not saved: the file
    // never reached the disk.
    void markFileNotSaved(const QString& file);
    // A row of its own for an older file moved out of the month's folder.
    void addSetAside(const QString& element, const QString& movedTo);
    // A row of its own for the check of a file (or of the files together) after the run.
    void addChecked(const QString& element, const QString& file, int violations);

private:
    QVector<Row> m_rows;
};

} // namespace tcepi::exportrun
