/*
 * Keeps each entity's signature rows, per annex, in one stored document that is read into a table
 * with the columns emptySignatureTable builds. signatureOfRow and writeRow turn a row into a
 * ReportSignature and back, naming each block's columns by a prefix plus the block's stem.
 * checkSignature loads the table and looks for the annex's own row, then the entity's default row
 * with an empty annex, and only then asks the user. confirmSignature reloads the stored table
 * inside a transaction on the year database, replaces or appends the one row and saves the whole
 * table again. officeDefaults fills a block from the TABEMPRESA columns of an office type.
 */
#include "ReportSignatures.h"

#include "court/Formatting.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "shell/SuiteSession.h"

namespace tcepi::annexes {

namespace {

// The table's column stems of each block, in block order.
const std::array<QString, BlockCount> BlockStems = {QStringLiteral("ESQUERDA"), QStringLiteral("CENTRO"),
                                                    QStringLiteral("DIREITA")};

// TABEMPRESA's name, office and CPF columns of each office type, in type order from 1.
struct OfficeColumns {
    const char* name;
    const char* office;
    const char* cpf;
};
// Indexed by officeType - 1, so the row order must match positions 1 to 5 of officeTypeCaptions
// and OfficeType: type 2 reads NOME_CONT, CARGO_CONTADOR and CPF_CONT.
constexpr std::array<OfficeColumns, 5> OfficeColumnsByType = {{
    {"NOME_AUTORID", "CARGO_AUTORID", "CPF_AUTORID"},
    {"NOME_CONT", "CARGO_CONTADOR", "CPF_CONT"},
    {"NOME_TESOU", "CARGO_TESOU", "CPF_TESOU"},
    {"NOME_ORDENA", "CARGO_ORDENA", "CPF_ORDENA"},
    {"NOME_FINAN", "CARGO_FINAN", "CPF_FINAN"},
}};

// Builds a stored column name: column("NOME_", CentreBlock) is "NOME_CENTRO". The block must lie
// between 0 and 2, since it indexes BlockStems directly.
QString column(const char* prefix, int block) {
    return QLatin1String(prefix) + BlockStems[block];
}

QString documentPath(shell::SuiteSession& session) {
    return session.config().suiteFolder(QStringLiteral("D")) + SignatureDocument;
}

// Linear scan in which the first match wins, so a duplicated entity and annex pair always resolves
// to its earlier row. Only the stored side is trimmed, so the caller passes trimmed keys. Returns
// -1 when no row matches.
int rowOf(const dataset::Table& table, const QString& entity, const QString& annex) {
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.text(row, QStringLiteral("COD_EMPRESA")).trimmed() == entity &&
            table.text(row, QStringLiteral("ANEXO")).trimmed() == annex)
            return row;
    }
    return -1;
}

// Only the two keys are trimmed; names, offices and CPFs come back exactly as stored.
ReportSignature signatureOfRow(const dataset::Table& table, int row) {
    ReportSignature signature;
    signature.entity = table.text(row, QStringLiteral("COD_EMPRESA")).trimmed();
    signature.annex = table.text(row, QStringLiteral("ANEXO")).trimmed();
    for (int block = 0; block < BlockCount; ++block) {
        SignatureBlock& shown = signature.blocks[block];
        shown.shown = table.value(row, column("FAZ_", block)).toBool();
        shown.name = table.text(row, column("NOME_", block));
        shown.office = table.text(row, column("CARGO_", block));
        shown.cpf = table.text(row, column("CPF_", block));
        shown.officeType = table.value(row, column("TIPO_", block)).toInt();
    }
    return signature;
}

// Overwrites every column of an existing row, keys included, so the row index must already be
// valid.
void writeRow(dataset::Table& table, int row, const ReportSignature& signature) {
    table.setValue(row, QStringLiteral("COD_EMPRESA"), signature.entity);
    table.setValue(row, QStringLiteral("ANEXO"), signature.annex);
    for (int block = 0; block < BlockCount; ++block) {
        const SignatureBlock& written = signature.blocks[block];
        table.setValue(row, column("FAZ_", block), written.shown);
        table.setValue(row, column("NOME_", block), written.name);
        table.setValue(row, column("CARGO_", block), written.office);
        table.setValue(row, column("CPF_", block), written.cpf);
        table.setValue(row, column("TIPO_", block), written.officeType);
    }
}

} // namespace

// A caption's index is its OfficeType value; the empty entry at index 0 stands for None.
QStringList officeTypeCaptions() {
    return {QString(),
            QStringLiteral("AUTORIDADE"),
            QStringLiteral("CONTADOR"),
            QStringLiteral("TESOUREIRO"),
            QStringLiteral("AUTORIZADOR DE DESPESA"),
            QStringLiteral("SECRETÁRIO DE FINANÇAS")};
}

// The empty first item selects the entity's default row, which checkSignature falls back to when
// an annex has no row of its own.
QStringList annexCodes() {
    return {QString(),
            QStringLiteral("I"),
            QStringLiteral("II"),
            QStringLiteral("III"),
            QStringLiteral("IV"),
            QStringLiteral("V"),
            QStringLiteral("VI"),
            QStringLiteral("VII"),
            QStringLiteral("VIII"),
            QStringLiteral("IX"),
            QStringLiteral("XI"),
            QStringLiteral("XII"),
            QStringLiteral("XIII"),
            QStringLiteral("XIV"),
            QStringLiteral("XIX"),
            QStringLiteral("XXII"),
            QStringLiteral("UNICO")};
}

// The loop stops at one character, so a lone zero stays: "003" gives "3", "00" gives "0", and a
// code with no digits gives the consolidated "0".
QString entityCodeText(const QString& code) {
    QString digits = court::digitsOnly(code);
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

// The consolidated entry is always first, whatever TABEMPRESA holds; each company's value is its
// number as an int, and its caption uses the stored text.
QVector<lookup::EntityChoice> signatureEntityChoices(db::Connection& connection) {
    QVector<lookup::EntityChoice> choices{{0, QStringLiteral("0 - CONSOLIDADO")}};
    const dataset::Table entities = dataset::Table::fromQuery(
        connection, QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"));
    for (int row = 0; row < entities.rowCount(); ++row)
        choices.append({entities.value(row, QStringLiteral("EMPRESA")).toInt(),
                        entities.text(row, QStringLiteral("EMPRESA")) + QStringLiteral(" - ") +
                            entities.text(row, QStringLiteral("NOME"))});
    return choices;
}

// Types outside 1 to 5 return nothing before any indexing. The spliced column names come only from
// OfficeColumnsByType, the entity is a bound parameter, and only the first row returned is read.
std::optional<SignatureBlock> officeDefaults(db::Connection& connection, int entity, int officeType) {
    if (officeType < 1 || officeType > static_cast<int>(OfficeColumnsByType.size()))
        return std::nullopt;
    const OfficeColumns& columns = OfficeColumnsByType[officeType - 1];
    const dataset::Table rows = dataset::Table::fromQuery(
        connection,
        QStringLiteral("SELECT %1, %2, %3 FROM TABEMPRESA WHERE EMPRESA = ?")
            .arg(QLatin1String(columns.name), QLatin1String(columns.office), QLatin1String(columns.cpf)),
        {entity});
    if (rows.isEmpty())
        return std::nullopt;
    SignatureBlock block;
    block.name = rows.text(0, QLatin1String(columns.name));
    block.office = rows.text(0, QLatin1String(columns.office));
    block.cpf = rows.text(0, QLatin1String(columns.cpf));
    // The block keeps its default shown flag of true.
    block.officeType = officeType;
    return block;
}

// The stored order is the two keys, then FAZ_, NOME_, CARGO_ and CPF_ for each block in turn, then
// all three TIPO_ columns at the end.
dataset::Table emptySignatureTable() {
    QVector<dataset::Field> fields{dataset::Field::string(QStringLiteral("COD_EMPRESA"), 6),
                                   dataset::Field::string(QStringLiteral("ANEXO"), 10)};
    for (int block = 0; block < BlockCount; ++block) {
        fields.append(dataset::Field::boolean(column("FAZ_", block)));
        fields.append(dataset::Field::string(column("NOME_", block), 200));
        fields.append(dataset::Field::string(column("CARGO_", block), 200));
        fields.append(dataset::Field::string(column("CPF_", block), 20));
    }
    for (int block = 0; block < BlockCount; ++block)
        fields.append(dataset::Field::integer(column("TIPO_", block)));
    return dataset::Table(fields);
}

dataset::Table loadSignatureTable(shell::SuiteSession& session) {
    dataset::Table table = emptySignatureTable();
    // Without a document the table stays empty: the first confirmation creates it.
    session.loadDocument(table, documentPath(session));
    return table;
}

std::optional<ReportSignature> findSignature(const dataset::Table& table, const QString& entity,
                                             const QString& annex) {
    const int row = rowOf(table, entity, annex);
    if (row < 0)
        return std::nullopt;
    return signatureOfRow(table, row);
}

// The table is reloaded here, not taken from the caller, so rows saved elsewhere since the window
// opened are kept and only this entity and annex change. The save comes before the commit.
void confirmSignature(shell::SuiteSession& session, const ReportSignature& signature) {
    db::Transaction transaction(session.yearDatabase());
    dataset::Table table = loadSignatureTable(session);
    int row = rowOf(table, signature.entity, signature.annex);
    if (row < 0)
        row = table.appendRow();
    writeRow(table, row, signature);
    session.saveDocument(table, documentPath(session));
    transaction.commit();
}

QString missingSignatureQuestion(const QString& entity) {
    return QStringLiteral("Relatório sem Assinatura definida para a Entidade: ") + u'"' + entity + u'"' +
           u' ' + u'\r' + QStringLiteral("Deseja definir as assinaturas agora?") + QStringLiteral("\r\r") +
           QStringLiteral("Obs.: Caso escolha \"NÃO\" o relatório será apresentado sem as assinaturas.");
}

// Example: catalogue code "03" with annex "IV" tries ("3", "IV") first, then ("3", ""), the
// entity's default row.
SignatureCheck checkSignature(shell::SuiteSession& session, const QString& catalogueCode,
                              const QString& annex) {
    const QString entity = entityCodeText(catalogueCode);
    const dataset::Table table = loadSignatureTable(session);
    SignatureCheck check;
    for (const QString& rowAnnex : {annex, QString()}) {
        if (const std::optional<ReportSignature> found = findSignature(table, entity, rowAnnex)) {
            check.outcome = SignatureCheck::Outcome::PrintWithRow;
            check.signature = *found;
            return check;
        }
    }
    // Both the define and the print-without outcomes carry the entity and annex, so the signature
    // window knows which row to create.
    check.signature.entity = entity;
    check.signature.annex = annex;
    const shell::Answer answer =
        session.ui().ask(QStringLiteral("Definir Assinaturas?"), missingSignatureQuestion(entity),
                         shell::MessageIcon::Question, shell::Buttons::YesNo, shell::Answer::No);
    if (answer == shell::Answer::Yes) {
        check.outcome = SignatureCheck::Outcome::DefineSignatures;
        return check;
    }
    // Any other answer prints, as the question's note promises, with no block at all.
    check.outcome = SignatureCheck::Outcome::PrintWithoutSignatures;
    // Blocks default to shown, so each must be switched off explicitly for the print without
    // signatures.
    for (SignatureBlock& block : check.signature.blocks)
        block.shown = false;
    return check;
}

} // namespace tcepi::annexes
