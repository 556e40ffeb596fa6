#pragma once

#include "EntryLine.h"

#include <QString>

namespace tcepi::exportxml {
class XmlWriter;
}

namespace tcepi::exportrun {

class EntryLookups;
class ExportContext;
class ExportJournal;
class Section;
struct ResourceSource;

// The items of the accounting-entries file: one per ledger line of value, each with the
// current-account section its account demands (cash, bank domicile, creditor, revenue, budget
// allocation and its changes, the commitment cycle, remainders, credits payable, transfers
// between units, accrual, or the generic section), and the checks of each section, whose
// problems are listed while the line is still written with its values as they are.
class CurrentAccountSections {
public:
    CurrentAccountSections(const ExportContext& context, ExportJournal& journal, Section& items,
                           exportxml::XmlWriter& writer, EntryLookups& lookups);

    // What the status label shows while a section kind's lines are written.
    static QString title(int kind);

    // The item of one line of an entry, for the section kind of its code; nothing for a line
    // whose amount rounds to zero.
    void writeLine(int kind, const QString& entry, const QString& code, const EntryLine& line);

private:
    // Part of every item: the developer log, the item's frame and the section element.
    void beginItem(const QString& entry, const QString& code, const EntryLine& line, const QString& section,
                   const QString& note = QString());
    void endItem();
    void element(const QString& name, const QString& value);

    // The blocks several sections share.
    void surplusAttribute(int seq, const QString& kind, const QString& entry, const EntryLine& line);
    const ResourceSource* checkResource(int seq, const QString& kind, const QString& entry,
                                        const EntryLine& line);
    void resourceBlock(const ResourceSource* source, const QString& resourceCode);
    void account(const EntryLine& line);
    void budgetUnit(const EntryLine& line);
    void budgetClassification(const EntryLine& line);
    void bankAccount(const EntryLine& line, bool agencyBeforeAccount);
    void bankAccountType(const EntryLine& line, bool alwaysWritten);
    void payee(const EntryLine& line);
    QString commitmentNumber(const EntryLine& line) const;
    QString checkedRevenueCode(int seq, const QString& kind, const QString& entry, const EntryLine& line);
    void error(int seq, const QString& kind, const QString& key, const QString& text,
               const QString& solution);

    // The sections of cash, revenue and budget allocation.
    void genericAccount(const QString& entry, const QString& code, const EntryLine& line);
    void cashAvailability(const QString& entry, const QString& code, const EntryLine& line);
    void bankDomicile(const QString& entry, const QString& code, const EntryLine& line);
    void creditor(const QString& entry, const QString& code, const EntryLine& line);
    void revenueIdentifier(const QString& entry, const QString& code, const EntryLine& line);
    void revenueForecast(int kind, const QString& entry, const QString& code, const EntryLine& line);
    void allocation(const QString& entry, const QString& code, const EntryLine& line);
    void allocationChange(const QString& entry, const QString& code, const EntryLine& line);

    // The sections of the commitment cycle, remainders, credits, transfers and accrual.
    void commitmentIssue(const QString& entry, const QString& code, const EntryLine& line);
    void commitmentCancellation(const QString& entry, const QString& code, const EntryLine& line);
    void commitmentSettlement(const QString& entry, const QString& code, const EntryLine& line);
    void commitmentPayment(const QString& entry, const QString& code, const EntryLine& line);
    void remainderInscription(const QString& entry, const QString& code, const EntryLine& line);
    void remainderCancellation(const QString& entry, const QString& code, const EntryLine& line);
    void remainderSettlement(const QString& entry, const QString& code, const EntryLine& line);
    void remainderPayment(const QString& entry, const QString& code, const EntryLine& line);
    void creditsPayable(const QString& entry, const QString& code, const EntryLine& line);
    void transferUnit(int kind, const QString& entry, const QString& code, const EntryLine& line);
    void accrual(const QString& entry, const QString& code, const EntryLine& line);

    const ExportContext& m_context;
    ExportJournal& m_journal;
    Section& m_items;
    exportxml::XmlWriter& m_writer;
    EntryLookups& m_lookups;
};

// The kind of a remainder carried over (restos a pagar): the line's own when it has one, else
// by its account: "1" processed, "2" not processed, "3" not processed but settled.
QString remainderKind(const QString& ownKind, const QString& account);

// The settlement document of a remainder by the year that decides its numbering: "1" up to 2014,
// the commitment's own number in 2015, the settlement number in six characters in 2016 and 2017
// and in seven from 2018.
QString settlementDocumentOfYear(int year, const QString& settlement, const QString& commitment);

} // namespace tcepi::exportrun
