#include "EntityList.h"

#include "db/Connection.h"

namespace tcepi::lookup {

dataset::Table entitiesToChoose(db::Connection& connection, bool showAll) {
    // Whichever way the list is loaded (at opening or when the box is clicked), the same columns
    // and the same kinds: a reload that dropped the CPFs or the funds would change the choice.
    return dataset::Table::fromQuery(
        connection,
        QStringLiteral("SELECT EMPRESA, NOME, CODAUDESP, TIPO, CPF_CONT, CPF_GESTOR FROM TABEMPRESA") +
            (showAll ? QString() : QStringLiteral(" WHERE TRIM(TIPO) IN ('1', '2', '8')")) +
            QStringLiteral(" ORDER BY EMPRESA"));
}

} // namespace tcepi::lookup
