#pragma once

#include "AuthorizingOfficers.h"
#include "CommitmentDerivations.h"
#include "CourtCatalogues.h"
#include "MonthWithholdings.h"
#include "XmlTree.h"
#include "db/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace tcepi::shell {
class SuiteSession;
}

namespace tcepi::exportrun {

class ExportContext;
class ExportJournal;
class Section;

// EmpenhoseRP.xml: the commitments issued in the month, the withholdings made on their payments
// and, in January and at the closing of the year, the commitments carried over as remainders to
// pay. Each selection is one query, the officers and the court's catalogues are read once, and
// every record goes to disk as soon as it is complete; a Cancel or a failure leaves an older file
// of the folder as it was.
class CommitmentsFile {
public:
    // The file name without its extension, as the status list shows it.
    static const QString BaseName;

    CommitmentsFile(const ExportContext& context, ExportJournal& journal, shell::SuiteSession& session);
    ~CommitmentsFile();

    // The months of the year send all three record kinds, the closing month the remainders only,
    // the consolidation the header only.
    void write();

    // One commitment as both of its records read it, whatever the query it came from.
    struct Selected {
        qint64 key = 0; // DESPES.PKEMP
        QString entity; // EMPRESA
        QString unit;   // the budget unit of the record (DESDIS.CODLO, or the former one)
        QString function, subFunction, programme, action;
        QString source; // the resource source (FONGRUPO)
        QString category, group, modality, element, ownSubElement;
        QString courtExpenseCode; // TABCATEC.COD_TCE
        QString licitation, process;
        QString number; // NEMPG
        QString type;   // TPEM
        QString product;
        QString application; // VINGRUPO
        QString document, supplierType, supplier;
        QDate date;
        db::Decimal amount;
        QString remainderKind; // "1", "2" or "3"
    };

private:
    void writeCommitments();
    void writeWithholdings(const QVector<Withholding>& withholdings);
    void writeRemainders();
    QVector<Selected> carriedOverRemainders();
    QVector<Selected> closingRemainders();

    // The derivations both records share and their catalogue checks; listed problems go to
    // `section` under `seq` and `kind`.
    struct Derived {
        int modality = 9;
        LicitationProcess process;
        QString subElement;
        const ResourceSource* source = nullptr;
        QString commitmentType;
        QString history;
    };
    Derived derive(const Selected& row, CommitmentRecord record, Section& section);
    void writeRecord(const Selected& row, CommitmentRecord record, const Derived& derived,
                     const QString& officerCpf, const QString& creditorDocument);

    const ExportContext& m_context;
    ExportJournal& m_journal;
    shell::SuiteSession& m_session;
    std::unique_ptr<XmlRecordStream> m_stream;
    CommitmentCatalogues m_catalogues;
    AuthorizingOfficers m_officers;
};

} // namespace tcepi::exportrun
