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
    };

    struct Row {
        QString element;   // "Nome do Elemento"
        QString registros; // "Registros": the record count, empty until the section ends
        QString arquivo;   // "Arquivo": the file name, empty until the section ends
        State state = State::Writing;
    };

    static QString legend(State state);

    const QVector<Row>& rows() const { return m_rows; }
    void clear();

    // A new row in state "being written"; it becomes the current row.
    void addRow(const QString& element);
    void setCurrentState(State state);
    void setCurrentResult(const QString& registros, const QString& arquivo, State state);

private:
    QVector<Row> m_rows;
};

} // namespace tcepi::exportrun
