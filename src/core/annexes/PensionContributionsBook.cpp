/*
 * Keeps the four ANEXO III tables (the two plans, the agreements and their payments) in memory and
 * moves them to and from XML documents held through the year's database connection, each addressed
 * by the data folder joined to the sheet's document name. load creates whatever documents are
 * missing in one transaction and then reads every sheet. confirm, removeEverything and
 * storeAgreements write inside a transaction and then reload, so after a successful write the
 * tables match the store. Adding or removing an agreement changes the agreements table and the
 * payment rows linked to it through ID and ID_BLOCOD, then stores both documents together.
 */
#include "PensionContributionsBook.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "shell/SuiteSession.h"
#include "store/XmlDocumentStore.h"

#include <QRegularExpression>
#include <limits>

namespace tcepi::annexes {

namespace {

// The pattern is anchored and needs at least one digit, so an empty text, a sign, a space or a
// decimal point all fail.
bool isOnlyDigits(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// A box's reading into the row, NULL when the box is empty; false when it holds no such value.
bool take(const BoxReading& reading, const QString& field, QVariantMap* row) {
    // A refused reading ends the caller's && chain, so agreementRow stops at the first unreadable
    // box.
    if (!reading.accepted)
        return false;
    if (reading.value.isValid())
        row->insert(field, reading.value);
    return true;
}

} // namespace

// Leading zeros are stripped before the number is read, so codes are compared as numbers. For
// example, " 0042 " trims to "0042", strips to "42" and becomes 42, which is taken when any
// agreement row holds ID 42. "000" strips to nothing and counts as missing.
QString agreementCodeProblem(const QString& code, const dataset::Table& agreements) {
    const QString trimmed = code.trimmed();
    if (!isOnlyDigits(trimmed))
        return AgreementCodeMissingMessage;
    QString significant = trimmed;
    while (significant.startsWith(QLatin1Char('0')))
        significant.remove(0, 1);
    if (significant.isEmpty())
        return AgreementCodeMissingMessage;
    // ok is false when the digits overflow a 64-bit integer, so a twenty-digit code is caught here
    // before the 32-bit check.
    bool ok = false;
    const qlonglong number = significant.toLongLong(&ok);
    // The stored column is a 32-bit integer: a longer code is no code, not one already taken.
    if (!ok || number > std::numeric_limits<qint32>::max())
        return AgreementCodeMissingMessage;
    // Rows whose ID is NULL are skipped and never count as taken.
    for (int row = 0; row < agreements.rowCount(); ++row) {
        const QVariant id = agreements.value(row, QStringLiteral("ID"));
        if (id.isValid() && id.toLongLong() == number)
            return AgreementCodeTakenMessage;
    }
    return {};
}

// The map is cleared first so that no field from an earlier entry survives. ID comes from
// toLongLong on the trimmed code, so "05" is stored as 5. This relies on agreementCodeProblem
// having accepted the code. On a false return the row may be partly filled.
bool agreementRow(const AgreementEntry& entry, QVariantMap* row) {
    row->clear();
    const QString code = entry.code.trimmed();
    row->insert(QStringLiteral("ID"), code.toLongLong());
    if (!entry.term.trimmed().isEmpty())
        row->insert(QStringLiteral("TERMO"), entry.term.trimmed());
    if (!entry.contributionType.trimmed().isEmpty())
        row->insert(QStringLiteral("TIPO_PARC"), entry.contributionType.trimmed());
    return take(readDate(entry.termDate), QStringLiteral("DATATERMO"), row) &&
           take(readDate(entry.dueDate), QStringLiteral("VENC_PARCELA"), row) &&
           take(readInteger(entry.instalments), QStringLiteral("TOTAL_PARCELAS"), row) &&
           take(readAmount(entry.total), QStringLiteral("TOTAL_CONFESSADO"), row);
}

PensionContributionsBook::PensionContributionsBook(db::Connection& connection, QString dataFolder,
                                                   shell::UserInteraction& ui)
    : m_connection(connection), m_dataFolder(std::move(dataFolder)), m_ui(ui) {
    // Every sheet starts as its empty layout, so sheet() can be used before load.
    for (ContributionSheet which : AllContributionSheets)
        sheet(which) = emptySheet(which);
}

PensionContributionsBook::PensionContributionsBook(shell::SuiteSession& session)
    : PensionContributionsBook(session.yearDatabase(), session.config().suiteFolder(QStringLiteral("D")),
                               session.ui()) {}

QString PensionContributionsBook::path(ContributionSheet which) const {
    // The folder is joined to the document name without adding a separator.
    return m_dataFolder + sheetDocument(which);
}

void PensionContributionsBook::loadSheet(ContributionSheet which) {
    store::XmlDocumentStore store(m_connection);
    dataset::Table stored = storedLayout(which);
    // When a load fails, the table is rebuilt from a fresh layout, so the sheet ends empty rather
    // than holding whatever the failed load left.
    if (!store.load(stored, path(which)))
        stored = storedLayout(which);
    sheet(which) = sheetFromStored(stored, which);
}

void PensionContributionsBook::load() {
    store::XmlDocumentStore store(m_connection);
    // The missing documents are made together: a year never holds some of them new and the
    // others not.
    db::Transaction transaction(m_connection);
    for (ContributionSheet which : AllContributionSheets) {
        if (store.exists(path(which)))
            continue;
        const bool plan =
            which == ContributionSheet::FinancialPlan || which == ContributionSheet::ProvidentPlan;
        // The plans are seeded with their empty months. The agreement tables get only the bare
        // layout, saved with the same flag that confirm passes for the payments, so an empty
        // document is still written.
        dataset::Table fresh = plan ? sheetToStored(emptyMonths(which), which) : storedLayout(which);
        store.save(fresh, path(which), true);
    }
    // The commit comes before the sheets are read, so the reads see the documents that were just
    // created.
    transaction.commit();
    for (ContributionSheet which : AllContributionSheets)
        loadSheet(which);
}

void PensionContributionsBook::confirm() {
    store::XmlDocumentStore store(m_connection);
    db::Transaction transaction(m_connection);
    for (ContributionSheet which : AllContributionSheets) {
        dataset::Table stored = sheetToStored(sheet(which), which);
        // Only the payments are saved with the flag set, as the header describes. The load that
        // follows recreates any plan or agreements document that did not exist.
        store.save(stored, path(which), which == ContributionSheet::Payments);
    }
    transaction.commit();
    load();
}

bool PensionContributionsBook::removeEverything() {
    // The question defaults to No, so anything other than an explicit Yes leaves the store
    // untouched.
    if (m_ui.ask(RemoveCaption, RemoveEverythingQuestion, shell::MessageIcon::Question, shell::Buttons::YesNo,
                 shell::Answer::No) != shell::Answer::Yes)
        return false;
    store::XmlDocumentStore store(m_connection);
    {
        // The transaction sits in its own scope and ends before load, which opens a transaction of
        // its own to recreate the empty documents. A throw leaves the scope before the commit.
        db::Transaction transaction(m_connection);
        for (ContributionSheet which : AllContributionSheets) {
            // The store swallows the engine's reason; the user still hears that nothing went.
            if (store.exists(path(which)) && !store.remove(path(which)))
                throw db::DbError(QStringLiteral("Não foi possível excluir o documento ") +
                                  sheetDocument(which));
        }
        transaction.commit();
    }
    load();
    return true;
}

void PensionContributionsBook::storeAgreements() {
    store::XmlDocumentStore store(m_connection);
    // The payments are saved before the agreements, both in one transaction. On failure only these
    // two sheets are reloaded before rethrowing, so plan edits that were not yet confirmed stay in
    // memory.
    try {
        // An agreement never stands without its payment months: both documents or neither.
        db::Transaction transaction(m_connection);
        dataset::Table agreements =
            sheetToStored(sheet(ContributionSheet::Agreements), ContributionSheet::Agreements);
        dataset::Table payments =
            sheetToStored(sheet(ContributionSheet::Payments), ContributionSheet::Payments);
        store.save(payments, path(ContributionSheet::Payments), true);
        store.save(agreements, path(ContributionSheet::Agreements), true);
        transaction.commit();
    } catch (const db::DbError&) {
        loadSheet(ContributionSheet::Agreements);
        loadSheet(ContributionSheet::Payments);
        throw;
    }
    loadSheet(ContributionSheet::Agreements);
    loadSheet(ContributionSheet::Payments);
}

bool PensionContributionsBook::addAgreement(const AgreementEntry& entry) {
    // The code is checked first and the row built second. Nothing is appended to either table when
    // either step fails.
    const QString problem = agreementCodeProblem(entry.code, sheet(ContributionSheet::Agreements));
    if (!problem.isEmpty()) {
        m_ui.inform(AgreementCodeCaption, problem, shell::MessageIcon::Warning);
        return false;
    }
    QVariantMap row;
    if (!agreementRow(entry, &row)) {
        m_ui.inform(
            AgreementCodeCaption,
            QStringLiteral("Confira as datas (dia/mês/ano), o número de parcelas e o valor parcelado."),
            shell::MessageIcon::Warning);
        return false;
    }
    sheet(ContributionSheet::Agreements).appendRow(row);
    dataset::Table& payments = sheet(ContributionSheet::Payments);
    // Each month of contributionMonths gets a payment row carrying the new agreement's ID. For
    // example, code "05" adds a row (5, month) for every month.
    for (const QString& month : contributionMonths())
        payments.appendRow(QVariantMap{{QStringLiteral("ID_BLOCOD"), row.value(QStringLiteral("ID"))},
                                       {QStringLiteral("MES"), month}});
    storeAgreements();
    return true;
}

bool PensionContributionsBook::removeAgreement(int agreementRow) {
    dataset::Table& agreements = sheet(ContributionSheet::Agreements);
    // The bounds are checked before asking, so an invalid row never prompts the user.
    if (agreementRow < 0 || agreementRow >= agreements.rowCount())
        return false;
    if (m_ui.ask(RemoveCaption, RemoveAgreementQuestion, shell::MessageIcon::Question, shell::Buttons::YesNo,
                 shell::Answer::No) != shell::Answer::Yes)
        return false;
    // The agreement's ID is read before its row is deleted.
    const QVector<int> rows = paymentRows(agreements.value(agreementRow, QStringLiteral("ID")));
    dataset::Table& payments = sheet(ContributionSheet::Payments);
    // Payment rows are deleted from the last to the first, so the positions still to be deleted
    // keep pointing at the right rows.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        payments.deleteRow(*row);
    agreements.deleteRow(agreementRow);
    storeAgreements();
    return true;
}

QVector<int> PensionContributionsBook::paymentRows(const QVariant& agreementId) const {
    // An agreement with a NULL ID never has payments. Otherwise IDs are compared as 64-bit
    // integers.
    if (!agreementId.isValid())
        return {};
    const qlonglong id = agreementId.toLongLong();
    return sheet(ContributionSheet::Payments).filter([id](const dataset::Table& table, int row) {
        const QVariant value = table.value(row, QStringLiteral("ID_BLOCOD"));
        return value.isValid() && value.toLongLong() == id;
    });
}

} // namespace tcepi::annexes
