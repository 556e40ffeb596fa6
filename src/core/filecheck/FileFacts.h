#pragma once

#include "FileCheckTypes.h"
#include "FileScan.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <string>

namespace tcepi::filecheck {

// The kinds of names the entries and commitments files use and the registries file registers.
enum class NameKind { Creditor, Unit, Programme, Action, BankAccount, Decree };

// The first place a file names something.
struct NameUse {
    QString file;
    QString path;
    int line = 0;
};

// What the month's cross-checks need from one file, gathered while it is scanned: its header,
// the names it registers or uses, its entries' balance and its totals per account class.
class FileFacts : public ElementReader {
public:
    FileFacts(FileKind kind, QString fileName);

    void started(std::string_view localName, int depth, const ScanPosition& at) override;
    void ended(std::string_view localName, int depth, std::string_view text, const ScanPosition& at) override;

    struct Header {
        QString unit;
        QString unitName;
        QString year;
        QString month;
        QString monthPath;
        int monthLine = 0;
    };
    const Header& header() const { return m_header; }
    const QHash<NameKind, QSet<QString>>& registered() const { return m_registered; }
    // Names used, each with its first use, in the order of the key.
    const QHash<NameKind, QMap<QString, NameUse>>& used() const { return m_used; }
    // Entries whose debits and credits differ.
    const QVector<Violation>& unbalanced() const { return m_unbalanced; }
    TotalsByClass totals() const { return m_totals.totals(); }

private:
    void use(NameKind kind, const QString& key, const ScanPosition& at);
    void finishItem();
    void finishEntry();

    FileKind m_kind;
    QString m_fileName;
    Header m_header;
    QHash<NameKind, QSet<QString>> m_registered;
    QHash<NameKind, QMap<QString, NameUse>> m_used;
    QVector<Violation> m_unbalanced;
    ClassTotalsCounter m_totals;

    bool m_inHeader = false;
    std::string m_record; // the record element (depth 2) being read
    // A bank account or decree is named by several elements of one record or section.
    std::string m_bank, m_agency, m_account, m_decreeNumber, m_decreeYear;
    int m_bankDepth = 0;
    // The entry being read: its place, its sums in cents, whether every value could be read.
    QString m_entryPath;
    QString m_entryNumber;
    int m_entryLine = 0;
    qint64 m_entryDebits = 0;
    qint64 m_entryCredits = 0;
    bool m_entryReadable = true;
    // The item being read.
    std::string m_itemNature;
    std::string m_itemAccount;
    std::optional<qint64> m_itemCents;
};

// "0000000001234.50" in cents; empty when the text is not an amount as the layout writes them.
std::optional<qint64> centsOf(std::string_view text);

} // namespace tcepi::filecheck
