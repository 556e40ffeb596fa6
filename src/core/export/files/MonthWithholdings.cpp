#include "MonthWithholdings.h"

#include "CommitmentDerivations.h"
#include "db/Connection.h"
#include "export/ExportContext.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <tuple>

namespace tcepi::exportrun {

QVector<Withholding> readMonthWithholdings(db::Connection& connection, const ExportContext& context) {
    // One row per withholding: they are summed here by the court's record, whose type comes from
    // the revenue's name, so that two names of one type make one record.
    db::ResultSet result = connection.query(
        QStringLiteral(
            "SELECT C.CODLO AS UNIDADE, B.NEMPG, EXTRACT(YEAR FROM B.DATAE) AS ANOEMPENHO, B.CODIF, "
            "F.INSMF AS CPFCNPJ, CASE WHEN CAST(VL.VADEM AS NUMERIC(14,2)) < 0 THEN "
            "VL.NUMSUBA ELSE VL.NUMSUB END AS NUMLIQ, W.NOMRE, A.VAREC, F.CODTIP, B.CATEGORIA, B.GRUPO, "
            "B.ELEMENTO FROM RECEIT A INNER JOIN DESPES B ON "
            "B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN RECDIS D ON D.FICHA = "
            "A.FICHA INNER JOIN RECTAB W ON W.CODRE = D.CODRE INNER JOIN SUBORD O ON O.PKEMP = A.PKEMP AND "
            "O.NUMSUB = A.NUMSUB INNER JOIN ORDPAG P ON P.ORDPG = O.ORDPG INNER JOIN DESFOR F ON F.CODIF = "
            "B.CODIF LEFT JOIN DESSUB Q ON Q.PKEMP = O.PKEMP AND Q.NUMSUB = O.NUMSUB LEFT JOIN VIEWLIQ VL ON "
            "VL.PKEMP = Q.PKEMP AND VL.NUMSUB = Q.NUMLIQ WHERE "
            "(A.DTLAN >= ? AND A.DTLAN <= ?)") +
            context.entityCondition(QStringLiteral("C.EMPRESA")) +
            QStringLiteral(" AND A.VAREC > 0 AND C.EXTRA = 'N'"),
        {context.period().firstDay(), context.period().lastDay()});
    QVector<Withholding> withholdings;
    QHash<QString, qsizetype> byRecord;
    while (result.next()) {
        // The creditor of the commitment, as the commitment's own record names it: a payroll's
        // withholding names the payroll's creditor, never the body the amount is paid over to,
        // which no registries file sends as a creditor.
        const QString creditor =
            creditorDocument(isPersonnelExpense(result.text(QStringLiteral("CATEGORIA")),
                                                result.text(QStringLiteral("GRUPO")),
                                                result.text(QStringLiteral("ELEMENTO")), CommitmentRecord::Commitment),
                             result.text(QStringLiteral("CODTIP")), result.text(4))
                .document;
        Withholding w{result.text(0),
                      result.text(1),
                      static_cast<int>(result.value(2).toLongLong()),
                      result.value(3).toLongLong(),
                      creditor,
                      withholdingType(result.text(6)),
                      result.isNull(5) ? std::nullopt : std::optional<qint64>(result.value(5).toLongLong()),
                      result.decimal(QStringLiteral("VAREC"))};
        // The court's record: the supplier (CODIF) stays part of it, as it always was.
        const QString record =
            QStringList{w.unit,     w.number, QString::number(w.year), QString::number(w.supplier),
                        w.document, w.type,   result.text(5)}
                .join(QChar(0x1f));
        const auto known = byRecord.constFind(record);
        if (known != byRecord.constEnd()) {
            withholdings[*known].amount = withholdings[*known].amount + w.amount;
            continue;
        }
        byRecord.insert(record, withholdings.size());
        withholdings.append(std::move(w));
    }
    // In the order of the record's own key, the court's type by its number.
    std::sort(withholdings.begin(), withholdings.end(), [](const Withholding& a, const Withholding& b) {
        const auto order = [](const Withholding& w) {
            return std::make_tuple(std::cref(w.unit), std::cref(w.number), w.year, w.supplier,
                                   std::cref(w.document), w.liquidation, w.type.toInt());
        };
        return order(a) < order(b);
    });
    return withholdings;
}

} // namespace tcepi::exportrun
