/*
 * Gathers, during one scan of one file, what the month's cross-checks compare: the header of the
 * PrestacaoContas record, the names the registries file registers, the names the other files use
 * with their first place, the entries whose debits and credits differ and the totals per account
 * class. The scanner calls started() at each element start and ended() with the element's text at
 * each end. The two share member state that is reset when a record, an item, a bank-account
 * section or a decree number starts and filled by its child elements before it ends. Both kinds of
 * file build bank and decree keys through the same helpers, so registered and used names compare
 * as plain strings.
 */
#include "FileFacts.h"

namespace tcepi::filecheck {

namespace {

// Decodes the file's bytes as UTF-8 and trims them, so a name compares without surrounding blanks.
QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), qsizetype(value.size())).trimmed();
}

QString money(qint64 cents) {
    return db::Decimal(cents, 2).toString();
}

// How a bank account and a decree are named in both kinds of file: "bank/agency/account",
// "number/year".
QString bankAccountKey(const std::string& bank, const std::string& agency, const std::string& account) {
    // Each part is trimmed before joining: bank "001 ", agency "1234" and account "5678-9" give
    // "001/1234/5678-9".
    return text(bank) + QLatin1Char('/') + text(agency) + QLatin1Char('/') + text(account);
}

QString decreeKey(const std::string& number, const std::string& year) {
    return text(number) + QLatin1Char('/') + text(year);
}

} // namespace

// Strips blanks at both ends, takes one leading '-', then digits with at most one '.' and at most
// two decimal places, and scales to cents: "0000000001234.50" gives 123450, "12.5" gives 125
// padded to 1250, "7" gives 700.
std::optional<qint64> centsOf(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t' || value[i] == '\n' || value[i] == '\r'))
        ++i;
    std::size_t end = value.size();
    while (end > i && (value[end - 1] == ' ' || value[end - 1] == '\t' || value[end - 1] == '\n' ||
                       value[end - 1] == '\r'))
        --end;
    bool negative = false;
    if (i < end && value[i] == '-') {
        negative = true;
        ++i;
    }
    qint64 units = 0;
    int digits = 0;
    // -1 while no point has been seen; it counts the digits after the point once one has.
    int decimals = -1;
    for (; i < end; ++i) {
        const char c = value[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // A second '.' also lands here, since it is neither the first point nor a digit; a 17th
        // digit, decimals included, is refused.
        if (c < '0' || c > '9' || digits >= 17)
            return std::nullopt;
        units = units * 10 + (c - '0');
        ++digits;
        // A third decimal digit refuses the value, so "1.234" gives no amount instead of being
        // rounded.
        if (decimals >= 0 && ++decimals > 2)
            return std::nullopt;
    }
    // "", "-" and "." have no digits and give no amount.
    if (digits == 0)
        return std::nullopt;
    // Pads the missing decimal places: none after "7." or "7", one after "7.5".
    for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d)
        units *= 10;
    return negative ? -units : units;
}

FileFacts::FileFacts(FileKind kind, QString fileName) : m_kind(kind), m_fileName(std::move(fileName)) {}

// Only the first place a name is used is kept; later uses of the same key leave it unchanged, and
// the QMap keeps the keys sorted.
void FileFacts::use(NameKind kind, const QString& key, const ScanPosition& at) {
    auto& uses = m_used[kind];
    if (!uses.contains(key))
        uses.insert(key, {m_fileName, at.path(), at.line()});
}

void FileFacts::started(std::string_view localName, int depth, const ScanPosition& at) {
    // Depth 1 is the root, so depth 2 elements are the records; m_record keeps the name for the
    // registries checks in ended().
    if (depth == 2) {
        m_record.assign(localName);
        m_inHeader = localName == "PrestacaoContas";
        // A new entry starts with zero sums and as readable; its path and line are where an
        // unbalanced entry will be reported.
        if (m_kind == FileKind::Entries && localName == "LancamentoContabil") {
            m_entryPath = at.path();
            m_entryLine = at.line();
            m_entryNumber.clear();
            m_entryDebits = m_entryCredits = 0;
            m_entryReadable = true;
        }
    }
    // Each item starts with no nature, account or amount, so an item with no valorLancado leaves
    // m_itemCents empty and makes its entry unreadable.
    if (localName == "LancamentoContabilItem") {
        m_itemNature.clear();
        m_itemAccount.clear();
        m_itemCents.reset();
    }
    // Bank accounts: the registries' record, a current-account section, a commitment's payment.
    if (localName == "CadastroContaBancaria" || localName == "DomicilioBancario" ||
        localName == "PagamentoEmpenho" || localName == "PagamentoRP") {
        m_bank.clear();
        m_agency.clear();
        m_account.clear();
        // The section's depth decides that only its direct children fill bank, agency and account,
        // and that its end builds the key.
        m_bankDepth = depth;
    }
    // The decree's parts are cleared at its start so that the numero and ano read inside it form
    // its key when it ends.
    if (localName == "numeroDecreto") {
        m_decreeNumber.clear();
        m_decreeYear.clear();
    }
}

void FileFacts::ended(std::string_view localName, int depth, std::string_view value, const ScanPosition& at) {
    // The header's direct children fill the header only and return early, so they are never taken
    // as names.
    if (m_inHeader && depth == 3) {
        if (localName == "codigoUnidGestora")
            m_header.unit = text(value);
        else if (localName == "nomeUnidGestora")
            m_header.unitName = text(value);
        else if (localName == "anoReferencia")
            m_header.year = text(value);
        else if (localName == "mesReferencia") {
            m_header.month = text(value);
            m_header.monthPath = at.path();
            m_header.monthLine = at.line();
        }
        return;
    }
    if (depth == 2 && localName == "PrestacaoContas") {
        m_inHeader = false;
        return;
    }

    // The parts of a bank account and of a decree's number.
    if (m_bankDepth > 0 && depth == m_bankDepth + 1) {
        if (localName == "codigoBanco")
            m_bank.assign(value);
        else if (localName == "codigoAgencia")
            m_agency.assign(value);
        else if (localName == "numeroContBancaria")
            m_account.assign(value);
    }
    // numero and ano are taken at any depth; the latest pair read before numeroDecreto ends forms
    // its key.
    if (localName == "numero")
        m_decreeNumber.assign(value);
    else if (localName == "ano")
        m_decreeYear.assign(value);

    const bool registries = m_kind == FileKind::Registries;
    if (registries) {
        // In the registries file only depth-3 fields, the end of numeroDecreto and the end of
        // CadastroContaBancaria count; each adds to the set of its kind according to the record
        // being read.
        if (depth != 3 && localName != "numeroDecreto" && localName != "CadastroContaBancaria")
            return;
        if (m_record == "Fornecedor" && localName == "cpfCnpjCredor")
            m_registered[NameKind::Creditor].insert(text(value));
        else if (m_record == "UnidadeOrcamentaria" && localName == "codigoUnidOrcamentaria")
            m_registered[NameKind::Unit].insert(text(value));
        else if (m_record == "Programa" && localName == "codigoPrograma")
            m_registered[NameKind::Programme].insert(text(value));
        else if (m_record == "Acao" && localName == "codigoAcao")
            m_registered[NameKind::Action].insert(text(value));
        else if (m_record == "Decreto" && localName == "numeroDecreto")
            m_registered[NameKind::Decree].insert(decreeKey(m_decreeNumber, m_decreeYear));
        else if (localName == "CadastroContaBancaria" && depth == 2) {
            // The bank record ends at depth 2; clearing m_bankDepth keeps later elements from
            // being read as bank parts.
            m_registered[NameKind::BankAccount].insert(bankAccountKey(m_bank, m_agency, m_account));
            m_bankDepth = 0;
        }
        return;
    }

    // The entries and commitments files: the names they use.
    if (localName == "cpfCnpjCredor")
        use(NameKind::Creditor, text(value), at);
    else if (localName == "codigoUnidOrcamentaria" || localName == "codigoUnidOrcaRecebedora" ||
             localName == "codigoUnidOrcaConcessora")
        use(NameKind::Unit, text(value), at);
    else if (localName == "codigoPrograma")
        use(NameKind::Programme, text(value), at);
    else if (localName == "codigoAcao")
        use(NameKind::Action, text(value), at);
    else if (localName == "numeroDecreto")
        use(NameKind::Decree, decreeKey(m_decreeNumber, m_decreeYear), at);
    else if (m_bankDepth > 0 && depth == m_bankDepth) {
        // A section with neither bank nor account is not a use; an agency alone is not enough.
        if (!m_bank.empty() || !m_account.empty())
            use(NameKind::BankAccount, bankAccountKey(m_bank, m_agency, m_account), at);
        m_bankDepth = 0;
    }

    // Only the entries file goes on to balance entries and sum classes.
    if (m_kind != FileKind::Entries)
        return;
    // numeroRegiOuLancamento at depth 3 is the entry's own number, the one named in its violation.
    if (localName == "numeroRegiOuLancamento" && depth == 3)
        m_entryNumber = text(value);
    else if (localName == "tipoNatuLancamento")
        m_itemNature.assign(value);
    else if (localName == "valorLancado")
        m_itemCents = centsOf(value);
    else if (localName == "codigoContContabil")
        m_itemAccount.assign(value);
    else if (localName == "LancamentoContabilItem")
        finishItem();
    else if (localName == "LancamentoContabil" && depth == 2)
        finishEntry();
}

// The nature is compared byte for byte, untrimmed: "1" is a debit, "2" a credit, anything else,
// like an item with no readable amount, marks the whole entry unreadable and keeps the item out of
// the sums and totals.
void FileFacts::finishItem() {
    const bool debit = m_itemNature == "1";
    const bool credit = m_itemNature == "2";
    if (!m_itemCents || (!debit && !credit)) {
        m_entryReadable = false;
        return;
    }
    const qint64 cents = *m_itemCents;
    (debit ? m_entryDebits : m_entryCredits) += cents;
    // The class totals use the item's account as the file wrote it, by the same rule the ledger's
    // accounts follow.
    m_totals.add(std::string_view(m_itemAccount), debit, cents);
}

void FileFacts::finishEntry() {
    // An unreadable entry is never reported as unbalanced. With debits 150000 and credits 149990
    // cents the violation shows both sums and a difference of 10 cents.
    if (m_entryReadable && m_entryDebits != m_entryCredits) {
        m_unbalanced.append({m_fileName, m_entryPath, m_entryLine,
                             QStringLiteral("lançamento %1: débitos %2, créditos %3")
                                 .arg(m_entryNumber, money(m_entryDebits), money(m_entryCredits)),
                             QStringLiteral("débitos iguais aos créditos (diferença de %1)")
                                 .arg(money(m_entryDebits - m_entryCredits))});
    }
}

} // namespace tcepi::filecheck
