/*
 * Turns each ledger line of value into one item of the accounting-entries XML, then picks the
 * section writer for the line's section kind. Section writers open an item with beginItem, which
 * logs the line to the journal and opens three nested tags. They fill it with shared blocks such
 * as account, resource, bank and payee elements, and close it with endItem, which ends those same
 * three tags. Every beginItem therefore needs exactly one endItem. The checks shown send their
 * problems to the Section through error and keep writing the line with its values as they are.
 */
#include "CurrentAccountSections.h"

#include "EntryLookups.h"
#include "court/Formatting.h"
#include "court/Normalisers.h"
#include "export/ExportContext.h"
#include "export/ExportJournal.h"
#include "export/Section.h"
#include "export/xml/StreamingXmlWriter.h"

namespace tcepi::exportrun {

using namespace court;
using C = LineColumn;

namespace {

// Prefix of the surplus-attribute message; surplusAttribute appends the entry number to it.
const QString SurplusError = QStringLiteral("INFICADOR DE SUPERAVITE FINANCEIRO INESISTENTE, Nº SAGRES = ");

} // namespace

QString CurrentAccountSections::title(int kind) {
    // Indexed directly by section kind, so slot 0 is an empty string and kinds 1 to 21 map to
    // their own titles.
    static const char* const Titles[] = {
        "",
        "1. DISPONIBILIDADE FINANCEIRA ",
        "2. DOMICÍLIO BANCÁRIO ",
        "3. CREDOR/FORNECEDOR ",
        "4. IDENTIFICADOR DE RECEITAS ",
        "5. RECEITA A ARRECADAR ",
        "6. PREVISÃO/ARRECADAÇÃO DA RECEITA ORÇAMENTÁRIA ",
        "7. DOTAÇÃO ORÇAMENTÁRIA ",
        "8. ALTERAÇÃO DA DOTAÇÃO ORÇAMENTÁRIA ",
        "9. EMISSÃO DE EMPENHO ",
        "10. ANULAÇÃO DE EMPENHO ",
        "11. LIQUIDAÇÃO DE EMPENHO ",
        "12. PAGAMENTO DE EMPENHO ",
        "13. INSCRIÇÃO DE RP ",
        "14. CANCELAMENTO DE RP ",
        "15. LIQUIDAÇÃO DE RP ",
        "16. PAGAMENTO DE RP ",
        "17. CREDITOS A PAGAR ",
        "18. ORGAO RECEBEDOR ",
        "19. ORGAO CONCESSOR ",
        "20. COMPETENCIA ",
        "21. CONTA GENÉRICA ",
    };
    // A negative kind, or one past the last title, gives an empty string instead of reading
    // outside the array.
    if (kind < 0 || kind >= static_cast<int>(std::size(Titles)))
        return {};
    // The literals carry accented characters in the source's UTF-8, hence fromUtf8 rather than
    // Latin-1.
    return QString::fromUtf8(Titles[kind]);
}

// Only references are kept, so the context, journal, section, writer and lookups must all outlive
// this object.
CurrentAccountSections::CurrentAccountSections(const ExportContext& context, ExportJournal& journal,
                                               Section& items, exportxml::XmlWriter& writer,
                                               EntryLookups& lookups)
    : m_context(context), m_journal(journal), m_items(items), m_writer(writer), m_lookups(lookups) {}

void CurrentAccountSections::writeLine(int kind, const QString& entry, const QString& code,
                                       const EntryLine& line) {
    // The allocation's element is checked on every line, those of no value included.
    if (kind == 7 && line.text(C::EconomicCategory).mid(7, 2).trimmed() == QLatin1String("00")) {
        error(
            7, QStringLiteral("DOTAÇÃO ORÇAMENTÁRIA"), line.text(C::EconomicCategory),
            QStringLiteral("CATEGORIA ECONOMICA INVÁLIDA, O ELEMENTO NÃO PODE SER \"00\""),
            QStringLiteral("CONTATE O SUPORTE PARA CORRIGIR ESSE PROBLEMA, E GERE NOVAMENTE O DIÁRIO/RAZÃO"));
    }
    // Rounding to two places drops dust: an amount of 0.004 becomes zero, so the line gets no
    // journal entry and no item. The element check above has already run by this point.
    if (roundHalfAway(line.amount(), 2).isZero())
        return;
    // Kinds 5 and 6 share revenueForecast, and 18 and 19 share transferUnit; both receive the kind
    // to tell the pair apart. Any other kind, 0 included, writes nothing.
    switch (kind) {
    case 1:
        return cashAvailability(entry, code, line);
    case 2:
        return bankDomicile(entry, code, line);
    case 3:
        return creditor(entry, code, line);
    case 4:
        return revenueIdentifier(entry, code, line);
    case 5:
    case 6:
        return revenueForecast(kind, entry, code, line);
    case 7:
        return allocation(entry, code, line);
    case 8:
        return allocationChange(entry, code, line);
    case 9:
        return commitmentIssue(entry, code, line);
    case 10:
        return commitmentCancellation(entry, code, line);
    case 11:
        return commitmentSettlement(entry, code, line);
    case 12:
        return commitmentPayment(entry, code, line);
    case 13:
        return remainderInscription(entry, code, line);
    case 14:
        return remainderCancellation(entry, code, line);
    case 15:
        return remainderSettlement(entry, code, line);
    case 16:
        return remainderPayment(entry, code, line);
    case 17:
        return creditsPayable(entry, code, line);
    case 18:
    case 19:
        return transferUnit(kind, entry, code, line);
    case 20:
        return accrual(entry, code, line);
    case 21:
        return genericAccount(entry, code, line);
    default:
        return;
    }
}

// Logs the unformatted amount to the journal but writes it through formatAmount with 16. The item,
// ContaCorrente and section tags are left open for the caller's elements.
void CurrentAccountSections::beginItem(const QString& entry, const QString& code, const EntryLine& line,
                                       const QString& section, const QString& note) {
    const QString natureType = line.text(C::NatureType);
    const db::Decimal amount = line.amount();
    m_journal.logEntry(entry, natureType, line.text(C::Account), code, note, amount);
    m_writer.beginTag(u"lan:LancamentoContabilItem");
    element(QStringLiteral("lan:tipoNatuLancamento"), natureType);
    element(QStringLiteral("lan:valorLancado"), formatAmount(amount, 16));
    m_writer.beginTag(u"lan:ContaCorrente");
    m_writer.beginTag(section);
}

// Closes the section, ContaCorrente and item tags opened by beginItem, innermost first.
void CurrentAccountSections::endItem() {
    m_writer.endTag();
    m_writer.endTag();
    m_writer.endTag();
}

void CurrentAccountSections::element(const QString& name, const QString& value) {
    m_writer.beginTag(name);
    m_writer.value(value);
    m_writer.endTag();
}

// seq is the section kind number, as writeLine passes 7 for the allocation check; the Section
// keeps the problem alongside kind, key, text and solution.
void CurrentAccountSections::error(int seq, const QString& kind, const QString& key, const QString& text,
                                   const QString& solution) {
    m_items.error(seq, kind, key, text, solution);
}

void CurrentAccountSections::surplusAttribute(int seq, const QString& kind, const QString& entry,
                                              const EntryLine& line) {
    const QString attribute = line.text(C::SurplusAttribute).trimmed();
    // An empty attribute or "X" is written as "F"; any other value is written as it stands.
    element(QStringLiteral("cc:atributoSupeFinanceiro"),
            attribute.isEmpty() || attribute == QLatin1String("X") ? QStringLiteral("F") : attribute);
    const QString account = line.text(C::Account);
    // The check reads the raw attribute, not the written one. An account starting with 1 whose
    // attribute is empty or "X" is therefore reported even though "F" went into the file.
    if (account.startsWith(u'1') && attribute != QLatin1String("F") && attribute != QLatin1String("P"))
        error(seq, kind, account, SurplusError + entry, QStringLiteral("CONTATE O SUPORTE!"));
}

const ResourceSource* CurrentAccountSections::checkResource(int seq, const QString& kind,
                                                            const QString& entry, const EntryLine& line) {
    // Without a catalogue there is nothing to check against: nullptr comes back with no error, and
    // resourceBlock then writes empty mark and year.
    if (!m_lookups.hasResourceCatalogue())
        return nullptr;
    const ResourceSource* source = m_lookups.resourceSource(formatCode(line.text(C::Resource), 3));
    // An unknown source is reported, yet nullptr is still returned. Callers cannot tell it apart
    // from a missing catalogue except through the error list.
    if (!source) {
        error(seq, kind, entry, QStringLiteral("FONTE DE RECURSO INVÁLIDO"),
              QStringLiteral("CORRIJA NO MODULO \"DIÁRIO RAZÃO\", Nº SAGRES = ") + entry +
                  QStringLiteral(" CONTA = ") + line.text(C::Account));
    }
    return source;
}

void CurrentAccountSections::resourceBlock(const ResourceSource* source, const QString& resourceCode) {
    // Without the court's catalogue the source's mark and year are unknown: empty elements.
    m_writer.beginTag(u"cc:fonteRecurso");
    element(QStringLiteral("gen:ioc"), source ? source->ioc : QString());
    // The resource code is written exactly as the caller passes it; no formatting happens here.
    element(QStringLiteral("gen:tipoFontRecurso"), resourceCode);
    element(QStringLiteral("gen:anoIngrFontRecurso"), source ? source->year : QString());
    m_writer.endTag();
}

void CurrentAccountSections::account(const EntryLine& line) {
    element(QStringLiteral("cc:codigoContContabil"), line.text(C::Account));
}

void CurrentAccountSections::budgetUnit(const EntryLine& line) {
    element(QStringLiteral("cc:codigoUnidOrcamentaria"), formatCode(line.text(C::BudgetUnit), 6));
}

// The flag only moves the agency element before or after the account number, for sections that
// order them differently.
void CurrentAccountSections::bankAccount(const EntryLine& line, bool agencyBeforeAccount) {
    const QString agency = formatCode(line.text(C::Agency), 6);
    if (agencyBeforeAccount)
        element(QStringLiteral("cc:codigoAgencia"), agency);
    // The court account and its check digit are joined before formatting to 12, so the digit ends
    // up inside the number element.
    element(QStringLiteral("cc:numeroContBancaria"),
            formatCode(line.text(C::CourtBankAccount) + line.text(C::CourtBankAccountDigit), 12));
    if (!agencyBeforeAccount)
        element(QStringLiteral("cc:codigoAgencia"), agency);
}

void CurrentAccountSections::bankAccountType(const EntryLine& line, bool alwaysWritten) {
    QString type;
    // Precedence: bank "000" forces type "0". Otherwise the line's own type is used, else the
    // lookup by the suite's account code, which runs only when alwaysWritten is set or an account
    // is named.
    if (formatCode(line.text(C::Bank), 3) == QLatin1String("000")) {
        type = QStringLiteral("0");
    } else if (!line.isBlank(C::BankAccountType)) {
        type = line.text(C::BankAccountType);
    } else if (alwaysWritten || !line.isBlank(C::BankAccount)) {
        type = m_lookups.bankAccountType(line.text(C::BankAccount));
    } else {
        return; // a payment that names no bank account has no type to send
    }
    element(QStringLiteral("cc:tipoContBancaria"), type);
}

void CurrentAccountSections::payee(const EntryLine& line) {
    m_writer.beginTag(u"cc:dadosPagamento");
    element(QStringLiteral("gen:numeroCpf"), courtCreditorDocument(line.text(C::CreditorDocument)));
    m_writer.endTag();
}

// The commitment text is first converted with the run's commitment number format, then formatted
// to seven characters.
QString CurrentAccountSections::commitmentNumber(const EntryLine& line) const {
    return formatCode(courtCommitmentNumber(line.text(C::Commitment), m_context.commitmentNumberFormat()), 7);
}

QString CurrentAccountSections::checkedRevenueCode(int seq, const QString& kind, const QString& entry,
                                                   const EntryLine& line) {
    const QString revenue = line.text(C::RevenueCode);
    // Maps the suite's revenue code to the court's through the lookups' table.
    const QString code = m_lookups.courtRevenueCode(revenue);
    // A blank mapping is reported under the suite's revenue code but still returned, so the
    // section writes whatever blank value came back.
    if (code.trimmed().isEmpty()) {
        error(seq, kind, revenue,
              QStringLiteral("RELACIONAMENTO DA TABELA VÁZIO OU INCONSISTENTE, Nº SAGRES = ") + entry,
              QStringLiteral("INFORME NO MENU LATERAL RELACIONAMENTO DAS TABELAS"));
    }
    return code;
}

// The line's own kind wins whenever it is not blank, and it is returned untrimmed. Prefixes 532
// and 632 are tested first; 632 cannot shadow 6311 or 6312 since their third digit differs. For
// example, a blank own kind with account 6312… gives "3", and an account matching no prefix falls
// back to "2".
QString remainderKind(const QString& ownKind, const QString& account) {
    if (!ownKind.trimmed().isEmpty())
        return ownKind;
    if (account.startsWith(QLatin1String("532")) || account.startsWith(QLatin1String("632")))
        return QStringLiteral("1");
    if (account.startsWith(QLatin1String("6311")))
        return QStringLiteral("2");
    if (account.startsWith(QLatin1String("6312")))
        return QStringLiteral("3");
    return QStringLiteral("2");
}

// The year alone chooses the source and width. For example, 2015 returns the commitment in seven
// characters, ignoring the settlement, while 2016 returns the settlement in six.
QString settlementDocumentOfYear(int year, const QString& settlement, const QString& commitment) {
    if (year <= 2014)
        return QStringLiteral("1");
    if (year == 2015)
        return formatCode(commitment, 7);
    if (year <= 2017)
        return formatCode(settlement, 6);
    return formatCode(settlement, 7);
}

} // namespace tcepi::exportrun
