#pragma once

#include <QString>

namespace tcepi::db {
class Connection;
}

namespace tcepi::shell {

class PermissionCipher;
class SuiteSession;
class UserInteraction;

// Whether the user may publish the reports to the transparency portal.
struct PublishingRight {
    bool allowed = false;
    // Why not, as the message the user reads; empty when allowed, and when the client does not
    // use the portal, since telling that after every report would only be noise.
    QString refusal;
};

// Always allowed in developer mode. Otherwise the client must publish (CADCLI.TRANSP_WEB "S"), a
// permission cipher must be configured, and the user's SENHA row, found by the enciphered login,
// must have "S" as the 20th character of its deciphered permission string. A failure to read
// any of these refuses, with the error in the refusal.
PublishingRight publishingRight(db::Connection& yearDatabase, const QString& login, bool developerMode,
                                const PermissionCipher* cipher);

// A report the module has just written as a PDF, as the portal files it.
struct PortalReport {
    QString subgroup;
    QString code; // CODIGOREL, e.g. "ANX8"
    QString title;
    QString period; // e.g. "03 - Março"; empty for a report without one
    QString pdfPath;
};

enum class PublishOutcome { NotAllowed, Declined, Published, Failed };

// The caption of the question and of the refusals: the command line answers it from a flag of
// its own.
inline const QString PublishQuestionCaption = QStringLiteral("PUBLICAR WEB ?");

// After a report: tells the refusal (if any) when the user may not publish; otherwise asks
// whether to publish it and, on "Sim", files it under the client's year and entity in the
// accounts group ("PRESTACAO").
PublishOutcome offerToPublish(SuiteSession& session, const PublishingRight& right,
                              const PortalReport& report);

// A TAB_TRANSP_WEB row. Empty optional texts are not written, so that a republication keeps
// what the row had.
struct PublishedRow {
    QString year;   // EXERCICIO
    QString entity; // ENTIDADE, optional
    QString group;  // GRUPO
    QString subgroup;
    QString title;  // RELATORIO
    QString code;   // CODIGOREL
    QString item;   // optional
    QString period; // optional
};

// Stores the PDF in the row of the same year, entity, group, subgroup, code and period (or of no
// period yet), or in a new row, all in one transaction. A missing file or any failure is told to
// the user ("Erro"), nothing is written and the result is false.
bool publishReportPdf(db::Connection& yearDatabase, UserInteraction& ui, const PublishedRow& row,
                      const QString& pdfPath);

} // namespace tcepi::shell
