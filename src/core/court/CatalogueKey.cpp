/*
 * Drops trailing spaces only: "AB  " and "AB" give one key, while leading blanks stay.
 */
#include "CatalogueKey.h"

namespace tcepi::court {

QString catalogueKey(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

} // namespace tcepi::court
