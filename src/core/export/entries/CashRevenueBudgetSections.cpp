// The current-account sections of cash, bank domicile, creditors, revenue and budget allocation.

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

// Each name goes with a kind number to surplusAttribute, checkResource and error, and names the
// section in the messages they produce.
const QString Generic = QStringLiteral("CONTA GENÉRICA");
const QString Cash = QStringLiteral("DISPONIBILIDADE FINANCEIRA");
const QString Domicile = QStringLiteral("DOMICÍLIO BANCÁRIO");
const QString EntryKind = QStringLiteral("LANÇAMENTO CONTÁBIL");
const QString RevenueIdentifier = QStringLiteral("IDENTIFICADOR DE RECEITAS");
const QString Allocation = QStringLiteral("DOTAÇÃO ORÇAMENTÁRIA");
const QString AllocationChange = QStringLiteral("ALTERAÇÃO DA DOTAÇÃO ORÇAMENTÁRIA");

// A number the suite keeps as text, written in decimal without leading zeros ("04" -> "4"); an
// empty text is 0, and a text that is no number goes as it is, for the court to judge.
QString asInteger(const QString& text) {
    // Examples: "04" gives "4", " " gives "0", and "A1" fails toLongLong and goes as "A1".
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const qlonglong number = trimmed.toLongLong(&ok);
    return ok ? QString::number(number) : trimmed;
}

} // namespace

// A generic account carries only the surplus attribute, a fixed tipoIDCL of "0" and the account.
void CurrentAccountSections::genericAccount(const QString& entry, const QString& code,
                                            const EntryLine& line) {
    beginItem(entry, code, line, QStringLiteral("cc:ContaGenerica"));
    surplusAttribute(21, Generic, entry, line);
    element(QStringLiteral("cc:tipoIDCL"), QStringLiteral("0"));
    account(line);
    endItem();
}

void CurrentAccountSections::cashAvailability(const QString& entry, const QString& code,
                                              const EntryLine& line) {
    // The resource is checked before the item opens, and the source found is then written by
    // resourceBlock with the line's resource code.
    const ResourceSource* source = checkResource(1, Cash, entry, line);
    beginItem(entry, code, line, QStringLiteral("cc:DisponibilidadeFinanceira"));
    resourceBlock(source, formatCode(line.text(C::Resource), 3));
    surplusAttribute(1, Cash, entry, line);
    account(line);
    endItem();
}

void CurrentAccountSections::bankDomicile(const QString& entry, const QString& code, const EntryLine& line) {
    beginItem(entry, code, line, QStringLiteral("cc:DomicilioBancario"));
    element(QStringLiteral("cc:codigoBanco"), formatCode(line.text(C::Bank), 3));
    bankAccount(line, true);
    bankAccountType(line, true);
    surplusAttribute(2, Domicile, entry, line);
    const ResourceSource* source = checkResource(2, Domicile, entry, line);
    // A domicile line without a resource takes the one another line of its bank account has.
    const QString resource = line.text(C::Resource).trimmed();
    // A resource of "" or "0" counts as missing and is looked up by the court bank account of the
    // line. A resource such as "7" goes through formatCode with width 3. The checkResource call
    // above always sees the line's own resource, not the one looked up.
    const QString resourceCode =
        resource.isEmpty() || resource == QLatin1String("0")
            ? formatCode(m_lookups.resourceOfBankAccount(line.text(C::CourtBankAccount)), 3)
            : formatCode(resource, 3);
    resourceBlock(source, resourceCode);
    // An entry kind of exactly "1" makes the register kind "1"; any other entry kind, blank
    // included, sends the line's movement kind.
    element(QStringLiteral("cc:tipoRegiDomiBancario"),
            line.text(C::EntryKind) == QLatin1String("1") ? QStringLiteral("1") : line.text(C::MovementKind));
    account(line);
    endItem();
}

void CurrentAccountSections::creditor(const QString& entry, const QString& code, const EntryLine& line) {
    // A blank creditor document is reported under kind 8, but the item is still written with
    // whatever courtCreditorDocument makes of the blank.
    if (line.isBlank(C::CreditorDocument)) {
        error(8, EntryKind, entry, QStringLiteral("CNPJ/CPF DO CREDOR/FORNECEDOR INVÁLIDO"),
              QStringLiteral("CORRIJA NO MODULO \"DIÁRIO RAZÃO\", Nº SAGRES = ") + entry +
                  QStringLiteral(" CONTA = ") + line.text(C::Account) + QStringLiteral(" TAG = (3)"));
    }
    beginItem(entry, code, line, QStringLiteral("cc:CredorFornecedor"));
    element(QStringLiteral("cc:cpfCnpjCredor"), courtCreditorDocument(line.text(C::CreditorDocument)));
    surplusAttribute(8, EntryKind, entry, line);
    element(QStringLiteral("cc:tipoIDCL"), QStringLiteral("0"));
    account(line);
    endItem();
}

void CurrentAccountSections::revenueIdentifier(const QString& entry, const QString& code,
                                               const EntryLine& line) {
    // The revenue code is checked and read before the item opens; the checked value, not the raw
    // column, is what is written.
    const QString revenue = checkedRevenueCode(4, RevenueIdentifier, entry, line);
    beginItem(entry, code, line, QStringLiteral("cc:IdentificadorReceitas"));
    element(QStringLiteral("cc:codigoReceOrcamentaria"), revenue);
    surplusAttribute(4, RevenueIdentifier, entry, line);
    const ResourceSource* source = checkResource(2, RevenueIdentifier, entry, line);
    resourceBlock(source, formatCode(line.text(C::Resource), 3));
    account(line);
    endItem();
}

void CurrentAccountSections::revenueForecast(int kind, const QString& entry, const QString& code,
                                             const EntryLine& line) {
    // Kind 5 is revenue to collect; every other kind that reaches here is written as a budget
    // revenue forecast.
    const QString kindName = kind == 5 ? QStringLiteral("RECEITA A ARRECADAR")
                                       : QStringLiteral("PREVISÃO/ARRECADAÇÃO DA RECEITA ORÇAMENTÁRIA");
    const QString revenue = checkedRevenueCode(kind, kindName, entry, line);
    const ResourceSource* source = checkResource(kind, kindName, entry, line);
    beginItem(entry, code, line,
              kind == 5 ? QStringLiteral("cc:ReceitaArrecadar")
                        : QStringLiteral("cc:PrevisaoReceitaOrcamentaria"));
    element(QStringLiteral("cc:codigoReceOrcamentaria"), revenue);
    resourceBlock(source, formatCode(line.text(C::Resource), 3));
    account(line);
    endItem();
}

void CurrentAccountSections::budgetClassification(const EntryLine& line) {
    // CDCATEC holds category, group, modality and element separated by points: "3.3.90.39".
    const QString category = line.text(C::EconomicCategory);
    budgetUnit(line);
    // Function "04" becomes "4"; programme and action go as stored.
    element(QStringLiteral("cc:codigoFuncao"), asInteger(line.text(C::Function)));
    element(QStringLiteral("cc:codigoSubFuncao"), asInteger(line.text(C::SubFunction)));
    element(QStringLiteral("cc:codigoPrograma"), line.text(C::Programme));
    element(QStringLiteral("cc:codigoAcao"), line.text(C::Action));
    element(QStringLiteral("cc:codigoCateEconomica"), category.mid(0, 1));
    element(QStringLiteral("cc:codigoNatuDespesa"), category.mid(2, 1));
    element(QStringLiteral("cc:codigoModaAplicacao"), category.mid(4, 2));
    element(QStringLiteral("cc:codigoElemDespesa"), formatCode(asInteger(category.mid(7, 2)), 2));
}

void CurrentAccountSections::allocation(const QString& entry, const QString& code, const EntryLine& line) {
    beginItem(entry, code, line, QStringLiteral("cc:DotacaoOrcamentaria"));
    budgetClassification(line);
    const ResourceSource* source = checkResource(7, Allocation, entry, line);
    resourceBlock(source, formatCode(line.text(C::Resource), 3));
    account(line);
    endItem();
}

void CurrentAccountSections::allocationChange(const QString& entry, const QString& code,
                                              const EntryLine& line) {
    beginItem(entry, code, line, QStringLiteral("cc:AltDotacaoOrcamentaria"));
    // The decree's number is the act's number before its "/" ("15/2019"); an act without one
    // has no number the court can take.
    const QString act = line.text(C::ActNumber);
    // "15/2019" gives "15". An act without "/" sends empty text through formatCode with width 6.
    const qsizetype slash = act.indexOf(u'/');
    m_writer.beginTag(u"cc:numeroDecreto");
    element(QStringLiteral("gen:numero"), formatCode(slash < 0 ? QString() : act.left(slash), 6));
    // The decree's year is the working year, not the part of the act after its "/".
    element(QStringLiteral("gen:ano"), m_context.workingYear());
    m_writer.endTag();
    budgetClassification(line);
    const ResourceSource* source = checkResource(8, AllocationChange, entry, line);
    resourceBlock(source, formatCode(line.text(C::Resource), 3));
    element(QStringLiteral("cc:tipoAlteOrcamentaria"), line.text(C::AlterationKind));
    account(line);
    endItem();
}

} // namespace tcepi::exportrun
