/*
 * Decides whether a user may publish report PDFs to the transparency portal, and files them in the
 * year database's TAB_TRANSP_WEB table. publishingRight checks the client flag, the cipher and the
 * user's permission string. offerToPublish acts on that result, asks the user and, on yes, builds
 * the row from the session's report header. It and publishReportPdf both pass the row to storePdf
 * inside toldOnError, which turns any failure into an error box and false. storePdf reads the file
 * first, then updates the matching row or inserts a new one within one transaction.
 */
#include "ReportPublishing.h"

#include "PermissionCipher.h"
#include "SuiteSession.h"
#include "UserInteraction.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "errors/MessageError.h"

#include <QDir>
#include <QFile>

namespace tcepi::shell {

namespace {

const QString AccountsGroup = QStringLiteral("PRESTACAO");
// The suite's permission strings hold one "S"/"N" per right, in a fixed order.
constexpr qsizetype PublishPermissionPosition = 19;

const QString NotPublished = QStringLiteral("O relatório não foi publicado no Portal da Transparência: ");

// SENHA.CODIGO, the users' codes as the suite keeps them.
constexpr int UserCodeWidth = 60;

// The reason is appended to the fixed not-published prefix, so each reason is written as the
// lower-case end of that sentence.
PublishingRight refused(const QString& reason) {
    return {false, NotPublished + reason};
}

// The year, entity, group, subgroup and code must match; the period may still be missing from
// a row filed before it had one. A row of the very period comes before such a row.
const QString FindRowSql =
    QStringLiteral("SELECT CODIGO FROM TAB_TRANSP_WEB WHERE EXERCICIO = ? AND ENTIDADE = ? AND GRUPO = ? "
                   "AND SUBGRUPO = ? AND CODIGOREL = ? AND (PERIODO = ? OR PERIODO IS NULL) "
                   "ORDER BY PERIODO NULLS LAST, CODIGO");
// The trigger numbers a row inserted with CODIGO 0.
const QString InsertRowSql = QStringLiteral(
    "INSERT INTO TAB_TRANSP_WEB (CODIGO, EXERCICIO, GRUPO, SUBGRUPO, RELATORIO, CODIGOREL, ITEM, PERIODO, "
    "ENTIDADE, PDF) VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
// COALESCE keeps the row's ITEM, PERIODO and ENTIDADE when the bound value is NULL, which
// optionalText gives for an empty text; the other columns and the PDF are always overwritten.
const QString UpdateRowSql = QStringLiteral(
    "UPDATE TAB_TRANSP_WEB SET EXERCICIO = ?, GRUPO = ?, SUBGRUPO = ?, RELATORIO = ?, CODIGOREL = ?, "
    "ITEM = COALESCE(?, ITEM), PERIODO = COALESCE(?, PERIODO), ENTIDADE = COALESCE(?, ENTIDADE), PDF = ? "
    "WHERE CODIGO = ?");

// NULL for an optional text that was not given, which the update reads as "keep the row's".
QVariant optionalText(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QByteArray readPdf(const QString& path) {
    QFile file(path);
    // Existence is tested apart from open, so a missing file gets its own "not found" message.
    if (!file.exists())
        throw MessageError(QStringLiteral("O arquivo PDF do relatório não foi encontrado: %1")
                               .arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw MessageError(QStringLiteral("Não foi possível ler o arquivo PDF do relatório %1: %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

// Runs one publishing step; a failure is told to the user (after the transaction it opened has
// rolled back) and gives false. The program's end and a silent stop keep their way out.
template <typename Step> bool toldOnError(UserInteraction& ui, Step step) {
    try {
        step();
        return true;
    } catch (const ProgramTermination&) {
        throw;
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& error) {
        ui.inform(QStringLiteral("Erro"),
                  QStringLiteral("O seguinte erro ocorreu:") + u'\r' + QString::fromUtf8(error.what()),
                  MessageIcon::Error);
        return false;
    }
}

void storePdf(db::Connection& yearDatabase, const PublishedRow& row, const QString& pdfPath) {
    // The PDF is read before the transaction opens, so a missing or unreadable file fails with
    // nothing begun.
    const QByteArray pdf = readPdf(pdfPath);
    db::Transaction transaction(yearDatabase);
    // The first row returned wins: one of the same period comes before one with no period, ties go
    // by CODIGO, and no row gives an invalid QVariant and so an insert.
    const QVariant code = yearDatabase.scalar(
        FindRowSql, {row.year, row.entity, row.group, row.subgroup, row.code, row.period});
    // The order follows both statements' placeholders; for the update, CODIGO is appended last to
    // fill its WHERE.
    QVariantList values{row.year,
                        row.group,
                        row.subgroup,
                        row.title,
                        row.code,
                        optionalText(row.item),
                        optionalText(row.period),
                        optionalText(row.entity),
                        pdf};
    if (code.isValid()) {
        values.append(code);
        yearDatabase.execute(UpdateRowSql, values);
    } else {
        yearDatabase.execute(InsertRowSql, values);
    }
    // Reached only when the lookup and the write both succeeded; an exception skips the commit.
    transaction.commit();
}

} // namespace

PublishingRight publishingRight(db::Connection& yearDatabase, const QString& login, bool developerMode,
                                const PermissionCipher* cipher) {
    // Developer mode skips every database check, so no query runs.
    if (developerMode)
        return {true, {}};
    try {
        // A client not using the portal gets the default result: not allowed, with an empty
        // refusal, so the user is told nothing.
        if (yearDatabase.scalar(QStringLiteral("SELECT TRANSP_WEB FROM CADCLI")).toString().trimmed() !=
            QLatin1String("S"))
            return {};
        if (!cipher)
            return refused(
                QStringLiteral("a verificação da permissão dos usuários não está configurada neste "
                               "módulo (TCEPI.INI, seção [PUBLISHING], chave PermissionCipher)."));
        // A code longer than any of the users' table names none of them.
        const QString code = cipher->encipher(login);
        if (code.size() > UserCodeWidth)
            return refused(
                QStringLiteral("o código de usuário informado tem %1 caracteres, mais do que os %2 do "
                               "cadastro de usuários do sistema.")
                    .arg(code.size())
                    .arg(UserCodeWidth));
        db::ResultSet users =
            yearDatabase.query(QStringLiteral("SELECT CODIGO, PERMISSAO FROM SENHA WHERE CODIGO=?"), {code});
        if (!users.next())
            return refused(
                QStringLiteral("o usuário não foi encontrado no cadastro de usuários do sistema."));
        const QString permissions = cipher->decipher(users.text(QStringLiteral("PERMISSAO")));
        users.close();
        // A 19-character string refuses before any indexing; a 20-character string allows only
        // when its last character is 'S'.
        if (permissions.size() <= PublishPermissionPosition || permissions[PublishPermissionPosition] != u'S')
            return refused(QStringLiteral("o usuário não tem permissão para publicar relatórios."));
        return {true, {}};
    } catch (const ProgramTermination&) {
        throw;
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& error) {
        // Any other error, from the queries or the cipher, becomes a refusal with the error text
        // after a blank line.
        return refused(QStringLiteral("a permissão do usuário não pôde ser verificada.") +
                       QStringLiteral("\r\r") + QString::fromUtf8(error.what()));
    }
}

PublishOutcome offerToPublish(SuiteSession& session, const PublishingRight& right,
                              const PortalReport& report) {
    UserInteraction& ui = session.ui();
    // A refusal with empty text, as for a client not on the portal, returns without a message.
    if (!right.allowed) {
        if (!right.refusal.isEmpty())
            ui.inform(PublishQuestionCaption, right.refusal, MessageIcon::Information);
        return PublishOutcome::NotAllowed;
    }
    const Answer answer =
        ui.ask(PublishQuestionCaption,
               QStringLiteral("Deseja publicar ou republicar esse relatório no Portal da Transparência?"),
               MessageIcon::Question, Buttons::YesNo, Answer::No);
    if (answer != Answer::Yes)
        return PublishOutcome::Declined;
    // The header is read inside toldOnError too, so a failure to read it is reported like a
    // storage failure; item stays empty, so a republication keeps the row's ITEM.
    const bool published = toldOnError(ui, [&] {
        const db::Record header = session.reportHeader();
        PublishedRow row;
        row.year = header.text(QStringLiteral("MEXER"));
        row.entity = header.text(QStringLiteral("EMPRESA"));
        row.group = AccountsGroup;
        row.subgroup = report.subgroup;
        row.title = report.title;
        row.code = report.code;
        row.period = report.period;
        storePdf(session.yearDatabase(), row, report.pdfPath);
    });
    return published ? PublishOutcome::Published : PublishOutcome::Failed;
}

// Does the same storing and error reporting as offerToPublish, for a caller that supplies the
// whole row and asks the user nothing.
bool publishReportPdf(db::Connection& yearDatabase, UserInteraction& ui, const PublishedRow& row,
                      const QString& pdfPath) {
    return toldOnError(ui, [&] { storePdf(yearDatabase, row, pdfPath); });
}

} // namespace tcepi::shell
