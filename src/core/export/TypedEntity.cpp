/*
 * Turns a code typed by the user into its entity row. The trimmed text must be one to nine digits,
 * or no query runs. The code is bound as a number, and only the first row found is returned.
 */
#include "TypedEntity.h"

#include "db/Connection.h"

#include <QRegularExpression>

namespace tcepi::exportrun {

std::optional<db::Record> entityOfCode(db::Connection& connection, const QString& typed) {
    // TABEMPRESA.EMPRESA is an INTEGER: a longer text is no code of it.
    static const QRegularExpression code(QStringLiteral("^[0-9]{1,9}$"));
    const QString text = typed.trimmed();
    if (!code.match(text).hasMatch())
        return std::nullopt;
    db::ResultSet rows = connection.query(
        QStringLiteral(
            "SELECT EMPRESA, NOME, CODAUDESP, TIPO, CPF_CONT, CPF_GESTOR FROM TABEMPRESA WHERE EMPRESA = ?"),
        {text.toLongLong()});
    if (!rows.next())
        return std::nullopt;
    return db::Record::fromCurrentRow(rows);
}

} // namespace tcepi::exportrun
