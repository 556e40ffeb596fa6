#pragma once

#include "PensionContributions.h"

#include <array>

namespace tcepi::db {
class Connection;
}

namespace tcepi::shell {
class SuiteSession;
class UserInteraction;
} // namespace tcepi::shell

namespace tcepi::annexes {

inline const QString AgreementCodeMissingMessage = QStringLiteral("Digite um código único para o registro");
inline const QString AgreementCodeTakenMessage =
    QStringLiteral("Código já existe! Digite um código único para o registro");
inline const QString AgreementCodeCaption = QStringLiteral("Aviso");
inline const QString RemoveAgreementQuestion = QStringLiteral(
    "Deseja realmente excluir este Parcelamento de Dívida e suas Discriminações de Pagamentos?");
inline const QString RemoveEverythingQuestion = QStringLiteral("Deseja realmente excluir todos os dados?");
inline const QString RemoveCaption = QStringLiteral("Aviso!");

// The agreement boxes of "Quadro C", as typed.
struct AgreementEntry {
    QString code;
    QString term;
    QString termDate;
    QString instalments;
    QString total;
    QString contributionType;
    QString dueDate;
};

// Why a code cannot be a new agreement's: the message to show, or empty when it can. The code is
// compared as a number ("05" is agreement 5); blank, zero and a code beyond the integer range are
// no code.
QString agreementCodeProblem(const QString& code, const dataset::Table& agreements);

// The agreement's row of its boxes: NULL where a box is empty. False when a box holds what its
// column cannot take (a date that is none, a count or an amount that is no number).
bool agreementRow(const AgreementEntry& entry, QVariantMap* row);

// The four tables of ANEXO III as the window edits them, and what its buttons do to the store.
// Every write runs in one transaction and a failing one throws db::DbError with the database's
// reason, the store left as it was and the tables reloaded from it where the write had changed
// them.
class PensionContributionsBook {
public:
    // The documents are addressed in `dataFolder` (the year's data folder, where a document file
    // left by the suite is taken into the store); questions and warnings go through `ui`.
    PensionContributionsBook(db::Connection& connection, QString dataFolder, shell::UserInteraction& ui);
    explicit PensionContributionsBook(shell::SuiteSession& session);

    dataset::Table& sheet(ContributionSheet which) { return m_sheets[index(which)]; }
    const dataset::Table& sheet(ContributionSheet which) const { return m_sheets[index(which)]; }

    // Creates the documents the store lacks (both plans with their twelve months, the agreement
    // tables empty), then loads the four.
    void load();

    // A grid cell typed (see editCell).
    bool edit(ContributionSheet which, int row, const QString& field, const QString& text) {
        return editCell(sheet(which), which, row, field, text);
    }

    // "Confirmar": both plans and the agreements stored when they hold rows, the payments even
    // when empty, together; then reloaded.
    void confirm();
    // "Cancelar": what was typed since the last write is dropped.
    void cancel() { load(); }
    // "Excluir": on the user's yes, every document the store holds is deleted, and the reload
    // makes them new and empty. False when the user said no.
    bool removeEverything();

    // "+": the agreement of the boxes with its twelve payment months, both documents stored
    // together at once (a later cancel keeps them). False, with the warning shown, when the code
    // is refused or a box cannot be read.
    bool addAgreement(const AgreementEntry& entry);
    // "-": on the user's yes, the agreement of that row and its payments, both documents stored
    // together (also when emptied). False when the user said no or there is no such row.
    bool removeAgreement(int agreementRow);

    // The positions of an agreement's payment rows, in their table's order.
    QVector<int> paymentRows(const QVariant& agreementId) const;

private:
    static int index(ContributionSheet which) { return static_cast<int>(which); }
    QString path(ContributionSheet which) const;
    void loadSheet(ContributionSheet which);
    void storeAgreements();

    db::Connection& m_connection;
    QString m_dataFolder;
    shell::UserInteraction& m_ui;
    std::array<dataset::Table, 4> m_sheets;
};

} // namespace tcepi::annexes
