// The current-account sections of the commitment cycle, the remainders carried over from earlier
// years, credits payable, transfers between budget units and the accrual period.

#include "CurrentAccountSections.h"
#include "EntryLookups.h"
#include "court/Formatting.h"
#include "court/Normalisers.h"
#include "export/ExportContext.h"
#include "export/xml/StreamingXmlWriter.h"

namespace tcepi::exportrun {

using namespace court;
using C = LineColumn;

namespace {

// The remedy shown with the settlement and RP messages, where the event's own data must be
// checked.
const QString AskForTheEvent = QStringLiteral("SOLICITAR VERIFICAÇÃO DO EVENTO");
const QString UnitSolution = QStringLiteral("INFORME NO MENU LATERAL \"RELACIONAMENTOS\" DAS TABELAS\" ITEM "
                                            "\"RELACIONAMENTO DAS ENTIDADES (UG./UO.)\"");

// The remainders are sent from the year the court's ledger began: an older inscription counts as
// made on its first day.
const QDate LedgerStart(2019, 1, 1);

// toInt answers 0 for empty or non-numeric text, so a year that cannot be read counts as year 0 in
// the comparisons below.
int yearOf(const QString& text) {
    return text.trimmed().toInt();
}

} // namespace

void CurrentAccountSections::commitmentIssue(const QString& entry, const QString& code,
                                             const EntryLine& line) {
    // The number is worked out once and serves both as the item's key in beginItem and as the
    // numeroEmpenho value.
    const QString number = commitmentNumber(line);
    beginItem(entry, code, line, QStringLiteral("cc:EmissaoEmpenho"), number);
    budgetUnit(line);
    element(QStringLiteral("cc:numeroEmpenho"), number);
    account(line);
    endItem();
}

void CurrentAccountSections::commitmentCancellation(const QString& entry, const QString& code,
                                                    const EntryLine& line) {
    const QString number = commitmentNumber(line);
    beginItem(entry, code, line, QStringLiteral("cc:AnulacaoEmpenho"), number);
    budgetUnit(line);
    element(QStringLiteral("cc:numeroEmpAnulacao"), number);
    element(QStringLiteral("cc:dataEmisAnulacao"), formatDate(line.value(C::EventDate)));
    // A missing cancellation kind is reported under kind 11, keyed by the commitment. The element
    // below is still written with the blank text.
    if (line.isBlank(C::MovementKind)) {
        error(11, QStringLiteral("ANULAÇÃO DE EMPENHO"), line.text(C::Commitment),
              QStringLiteral("NÃO FOI PREENCHIDO O TIPO DE ANULAÇÃO, Nº EMPENHO = ") +
                  line.text(C::Commitment),
              QStringLiteral("VERIFICAR EMPENHO NO MÓDULO CONTAS"));
    }
    element(QStringLiteral("cc:tipoAnulEmpenho"), line.text(C::MovementKind));
    account(line);
    endItem();
}

void CurrentAccountSections::commitmentSettlement(const QString& entry, const QString& code,
                                                  const EntryLine& line) {
    const QString number = commitmentNumber(line);
    beginItem(entry, code, line, QStringLiteral("cc:LiquidacaoEmpenho"), number);
    budgetUnit(line);
    element(QStringLiteral("cc:numeroEmpenho"), number);
    // The settlement document is padded to 7, the document type is the fixed "9", and the enabling
    // document is the commitment itself.
    element(QStringLiteral("cc:numeroDocuLiquidacao"), formatCode(line.text(C::Settlement), 7));
    element(QStringLiteral("cc:dataLiquidacao"), formatDate(line.value(C::EventDate)));
    element(QStringLiteral("cc:tipoDocumento"), QStringLiteral("9"));
    element(QStringLiteral("cc:numeroDocuHabil"), line.text(C::Commitment));
    account(line);
    endItem();
    // The blank settlement is reported only after the item is closed, so the item is in the file
    // either way.
    if (line.isBlank(C::Settlement)) {
        error(11, QStringLiteral("LIQUIDAÇÃO DE EMPENHO"), line.text(C::Commitment),
              QStringLiteral("NÃO FOI PREENCHIDO O NRO DA LIQUIDAÇÃO, Nº SAGRES = ") + entry, AskForTheEvent);
    }
}

void CurrentAccountSections::commitmentPayment(const QString& entry, const QString& code,
                                               const EntryLine& line) {
    // The resource check runs before the item opens, as with cash availability.
    const ResourceSource* source = checkResource(12, QStringLiteral("PAGAMENTO DE EMPENHO"), entry, line);
    const QString number = commitmentNumber(line);
    beginItem(entry, code, line, QStringLiteral("cc:PagamentoEmpenho"), number);
    budgetUnit(line);
    element(QStringLiteral("cc:numeroEmpenho"), number);
    element(QStringLiteral("cc:numeroDocuLiquidacao"), formatCode(line.text(C::Settlement), 7));
    element(QStringLiteral("cc:numeroDocuPagamento"), formatCode(line.text(C::PaymentOrder), 6));
    resourceBlock(source, formatCode(line.text(C::Resource), 3));
    element(QStringLiteral("cc:codigoAplicacao"), line.text(C::ApplicationCode));
    element(QStringLiteral("cc:dataPagamento"), formatDate(line.value(C::EventDate)));
    element(QStringLiteral("cc:codigoBanco"), formatCode(line.text(C::Bank), 3));
    bankAccount(line, true);
    bankAccountType(line, false);
    payee(line);
    account(line);
    endItem();
}

void CurrentAccountSections::remainderInscription(const QString& entry, const QString& code,
                                                  const EntryLine& line) {
    // The kind comes from remainderKind, using both the stored RP kind and the account. Settlement
    // and payment of RP send the stored column as it is instead.
    const QString kind = remainderKind(line.text(C::RemainderKind), line.text(C::Account));
    const QString number = commitmentNumber(line);
    beginItem(entry, code, line, QStringLiteral("cc:InscricaoRP"), number);
    element(QStringLiteral("cc:anoEmisEmpenho"), line.text(C::CommitmentYear));
    budgetUnit(line);
    element(QStringLiteral("cc:numeroEmpenho"), number);
    element(QStringLiteral("cc:tipoRestPagar"), kind);
    const QVariant& inscribed = line.value(C::InscriptionDate);
    // An unset inscription date, or one before LedgerStart, is sent as LedgerStart: a 2017-12-31
    // inscription goes as the first day of 2019.
    element(QStringLiteral("cc:dataInscricao"), isDateSet(inscribed) && inscribed.toDate() >= LedgerStart
                                                    ? formatDate(inscribed)
                                                    : formatDate(LedgerStart));
    const int year = yearOf(line.text(C::CommitmentYear));
    QString settlement;
    // Kind other than "1": seven zeros. Kind "1" with a blank settlement from 2016 on: empty text.
    // Otherwise the number comes from settlementDocumentOfYear. For example, kind "1", year 2015
    // and a blank settlement still go to settlementDocumentOfYear(2015, "", commitment).
    if (kind != QLatin1String("1"))
        settlement = QStringLiteral("0000000");
    else if (line.isBlank(C::Settlement) && year >= 2016)
        settlement = QString(); // a processed remainder whose settlement the suite did not number
    else
        settlement = settlementDocumentOfYear(year, line.text(C::Settlement), line.text(C::Commitment));
    element(QStringLiteral("cc:numeroDocuLiquidacao"), settlement);
    account(line);
    endItem();
}

void CurrentAccountSections::remainderCancellation(const QString& entry, const QString& code,
                                                   const EntryLine& line) {
    const QString kind = remainderKind(line.text(C::RemainderKind), line.text(C::Account));
    const QString number = commitmentNumber(line);
    beginItem(entry, code, line, QStringLiteral("cc:CancelamentoRP"), number);
    budgetUnit(line);
    element(QStringLiteral("cc:anoEmisEmpenho"), line.text(C::CommitmentYear));
    element(QStringLiteral("cc:numeroEmpenho"), number);
    element(QStringLiteral("cc:tipoRestPagar"), kind);
    element(QStringLiteral("cc:dataCancelamento"), formatDate(line.value(C::EventDate)));
    // Same choice as for the inscription, without the empty case: a kind "1" line always goes
    // through settlementDocumentOfYear, even with a blank settlement.
    element(QStringLiteral("cc:numeroDocuLiquidacao"),
            kind != QLatin1String("1")
                ? QStringLiteral("0000000")
                : settlementDocumentOfYear(yearOf(line.text(C::CommitmentYear)), line.text(C::Settlement),
                                           line.text(C::Commitment)));
    account(line);
    endItem();
}

void CurrentAccountSections::remainderSettlement(const QString& entry, const QString& code,
                                                 const EntryLine& line) {
    const QString number = commitmentNumber(line);
    beginItem(entry, code, line, QStringLiteral("cc:LiquidacaoRP"), number);
    budgetUnit(line);
    element(QStringLiteral("cc:anoEmisEmpenho"), line.text(C::CommitmentYear));
    element(QStringLiteral("cc:numeroEmpenho"), number);
    // The stored RP kind is sent unchanged; a blank one is written as blank and reported once the
    // item is closed.
    element(QStringLiteral("cc:tipoRestPagar"), line.text(C::RemainderKind));
    element(QStringLiteral("cc:numeroDocuLiquidacao"), formatCode(line.text(C::Settlement), 7));
    element(QStringLiteral("cc:dataLiquidacao"), formatDate(line.value(C::EventDate)));
    element(QStringLiteral("cc:tipoDocumento"), QStringLiteral("9"));
    account(line);
    endItem();
    if (line.isBlank(C::RemainderKind)) {
        error(15, QStringLiteral("LIQUIDAÇÃO DE RP"), line.text(C::Commitment),
              QStringLiteral("NÃO FOI PREENCHIDO O TIPO DE RP, Nº SAGRES = ") + entry, AskForTheEvent);
    }
}

void CurrentAccountSections::remainderPayment(const QString& entry, const QString& code,
                                              const EntryLine& line) {
    const QString number = commitmentNumber(line);
    beginItem(entry, code, line, QStringLiteral("cc:PagamentoRP"), number);
    budgetUnit(line);
    element(QStringLiteral("cc:anoEmisEmpenho"), line.text(C::CommitmentYear));
    element(QStringLiteral("cc:numeroEmpenho"), number);
    element(QStringLiteral("cc:tipoRestPagar"), line.text(C::RemainderKind));
    // The numbering of a paid remainder's settlement goes by the year of its act.
    const QVariant& act = line.value(C::ActDate);
    // With an act date, the settlement is numbered by the act's year; without one, the stored
    // settlement is padded to 7.
    element(QStringLiteral("cc:numeroDocuLiquidacao"),
            isDateSet(act) ? settlementDocumentOfYear(act.toDate().year(), line.text(C::Settlement),
                                                      line.text(C::Commitment))
                           : formatCode(line.text(C::Settlement), 7));
    element(QStringLiteral("cc:numeroDocuPagamento"), formatCode(line.text(C::PaymentOrder), 6));
    // The source's mark and year, without a check: the payment of an old remainder may use a
    // source the current catalogue no longer lists.
    const QString resource = formatCode(line.text(C::Resource), 3);
    resourceBlock(m_lookups.resourceSource(resource), resource);
    element(QStringLiteral("cc:codigoBanco"), formatCode(line.text(C::Bank), 3));
    element(QStringLiteral("cc:dataPagamento"), formatDate(line.value(C::EventDate)));
    bankAccount(line, false);
    bankAccountType(line, false);
    payee(line);
    account(line);
    endItem();
    if (line.isBlank(C::RemainderKind)) {
        error(15, QStringLiteral("PAGAMENTO DE RP"), line.text(C::Commitment),
              QStringLiteral("NÃO FOI PREENCHIDO O TIPO DE RP, Nº SAGRES = ") + entry, AskForTheEvent);
    }
}

// The credit's date is the entry date, where the other commitment sections use the event date.
void CurrentAccountSections::creditsPayable(const QString& entry, const QString& code,
                                            const EntryLine& line) {
    const QString number = commitmentNumber(line);
    beginItem(entry, code, line, QStringLiteral("cc:CreditosAPagar"), number);
    budgetUnit(line);
    element(QStringLiteral("cc:numeroEmpenho"), number);
    element(QStringLiteral("cc:dataCredito"), formatDate(line.value(C::EntryDate)));
    element(QStringLiteral("cc:cpfCnpjCredor"), courtCreditorDocument(line.text(C::CreditorDocument)));
    account(line);
    endItem();
}

void CurrentAccountSections::transferUnit(int kind, const QString& entry, const QString& code,
                                          const EntryLine& line) {
    // Only kind 18 is the receiving unit; every other kind reaching here is written as the
    // granting unit.
    const bool receiving = kind == 18;
    const LineColumn unit = receiving ? C::ReceivingUnit : C::GrantingUnit;
    // A blank unit is reported under the section's own kind, and the item is still written with
    // the blank code padded to 6.
    if (line.isBlank(unit)) {
        error(kind, receiving ? QStringLiteral("ORGÃO RECEBEDOR") : QStringLiteral("ORGÃO CONCESSOR"), entry,
              receiving ? QStringLiteral("UNIDADE ORÇAMENTÁRIA DO RECEBEDOR INVÁLIDA")
                        : QStringLiteral("UNIDADE ORÇAMENTÁRIA DO CONCESSOR INVÁLIDA"),
              UnitSolution);
    }
    beginItem(entry, code, line,
              receiving ? QStringLiteral("cc:UnidOrcamentariaRecebedor")
                        : QStringLiteral("cc:UnidOrcamentariaConcesso"));
    element(receiving ? QStringLiteral("cc:codigoUnidOrcaRecebedora")
                      : QStringLiteral("cc:codigoUnidOrcaConcessora"),
            formatCode(line.text(unit), 6));
    account(line);
    endItem();
}

void CurrentAccountSections::accrual(const QString& entry, const QString& code, const EntryLine& line) {
    // Names this section in the error and surplus messages.
    const QString kind = QStringLiteral("COMPETENCIA");
    beginItem(entry, code, line, QStringLiteral("cc:Competencia"));
    budgetUnit(line);
    // An accrual without its commitment's year belongs to a commitment of the year before.
    element(QStringLiteral("cc:anoEmisEmpenho"), line.isBlank(C::CommitmentYear)
                                                     ? QString::number(m_context.workingYear().toInt() - 1)
                                                     : line.text(C::CommitmentYear));
    // A working year of "2024" with a blank commitment year sends "2023".
    const QString commitment = line.text(C::Commitment);
    // An account starting "2188" whose commitment starts with "D" or "R" is reported under kind
    // 20. The item still goes on with commitmentNumber's value.
    if (line.text(C::Account).startsWith(QLatin1String("2188")) &&
        (commitment.startsWith(u'D') || commitment.startsWith(u'R'))) {
        error(
            20, kind, commitment,
            QStringLiteral("LANÇAMENTO DE ABERTURA SEM CORRELACIONAMENTO DE EMPENHO VÁLIDO!  Nº SAGRES = ") +
                entry,
            QStringLiteral("FAÇA O RELACIONAMENTO CORRETO"));
    }
    element(QStringLiteral("cc:numeroEmpenho"), commitmentNumber(line));
    surplusAttribute(20, kind, entry, line);
    element(QStringLiteral("cc:tipoIDCL"), QStringLiteral("0"));
    const QVariant& date = line.value(C::EventDate);
    // Rearranges the formatted date as its characters at positions five and six followed by its
    // first four. A formatted "2024-03-15" would give "032024".
    element(QStringLiteral("cc:competencia"), formatDate(date).mid(5, 2) + formatDate(date).left(4));
    // Routine entries are ordinary records; the others carry the consignment's own kind.
    element(QStringLiteral("cc:tipoRegiConsignacao"), line.text(C::EntryKind).trimmed().toLongLong() <= 1
                                                          ? QStringLiteral("1")
                                                          : line.text(C::ConsignmentKind));
    element(QStringLiteral("cc:numeroDocuLiquidacao"), formatCode(line.text(C::Settlement), 7));
    account(line);
    endItem();
}

} // namespace tcepi::exportrun
