#pragma once

#include "FileCheckTypes.h"
#include "reports/Report.h"

#include <QDateTime>
#include <QString>

namespace tcepi::filecheck {

inline const QString RemittanceReceiptTitle = QStringLiteral("RESUMO DA REMESSA");

// Who sent the month, and when.
struct RemittanceSender {
    QString user;
    QDateTime when;
};

// "Resumo da Remessa": what a month's delivery holds, for the accountant to keep as proof of
// what was sent and to compare with the court's receipt. The unit, month, user and time; per
// file its size, SHA-256 and records per element; the entries' totals per account class (with
// the ledger's, when they were compared); the check's result, its notes and violations.
reports::Report remittanceReceipt(const MonthCheck& check, const RemittanceSender& sender);

// Writes the receipt as a PDF in `folder` (whole or not at all) and returns its path. Throws
// reports::ReportError when it cannot be written. Needs the GUI part of Qt (fonts).
QString writeRemittanceReceipt(const MonthCheck& check, const RemittanceSender& sender,
                               const QString& folder);

// Who sent the files, as their heading comment says ("<!--ENVIADO POR: MARIA-->"), and when: the
// time the newest of them was written.
RemittanceSender senderOfFiles(const MonthCheck& check);

// The receipt's file name in a folder: "RESUMO_DA_REMESSA_<unit>_<MM>_<year>.pdf".
QString remittanceReceiptFileName(const MonthCheck& check);

} // namespace tcepi::filecheck
