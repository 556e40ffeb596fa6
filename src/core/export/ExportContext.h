#pragma once

#include "CarryOverUnits.h"
#include "court/ReferencePeriod.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace tcepi::exportrun {

// Everything a file generator needs to know about the run, fixed before the first file: the
// period, the entities, the unit and the values every file's envelope carries. Built by the run
// from a validated request; never changed afterwards.
class ExportContext {
public:
    struct Values {
        court::ReferencePeriod period;
        QString workingYear;        // CADCLI.MEXER, four digits
        qint64 entity = 0;          // the entity the user chose
        bool consolidated = false;  // every entity of the unit
        QList<qint64> unitEntities; // a consolidated run: the unit's entities
        QString unit;               // the SAGRES unit, as the files carry it
        QString entityName;
        QString accountantCpf; // as typed: the files take its digits
        QString managerCpf;
        QString userName;
        QString monthFolder;            // where the files go, ending with the separator
        QString commitmentNumberFormat; // CADCLI.FORMATO_EMP: "P", "D" or "M"
        QString diaryVersion;           // versions of the suite's diary module for the month
        QString eventsVersion;
        QString namespaceBase; // base address of the court's XML namespaces
        // Where the generators write the files, when not straight into the month's folder: the
        // run's staging folder, whose files move in together (MonthFileSet).
        QString filesFolder;
    };

    explicit ExportContext(Values values) : m_values(std::move(values)) {}

    const court::ReferencePeriod& period() const { return m_values.period; }
    const QString& workingYear() const { return m_values.workingYear; }
    qint64 entity() const { return m_values.entity; }
    bool consolidated() const { return m_values.consolidated; }
    const QList<qint64>& unitEntities() const { return m_values.unitEntities; }
    const QString& unit() const { return m_values.unit; }
    const QString& entityName() const { return m_values.entityName; }
    const QString& accountantCpf() const { return m_values.accountantCpf; }
    const QString& managerCpf() const { return m_values.managerCpf; }
    const QString& userName() const { return m_values.userName; }
    const QString& monthFolder() const { return m_values.monthFolder; }
    // Where the files are written, ending with the separator.
    const QString& filesFolder() const {
        return m_values.filesFolder.isEmpty() ? m_values.monthFolder : m_values.filesFolder;
    }
    const QString& commitmentNumberFormat() const { return m_values.commitmentNumberFormat; }
    const QString& diaryVersion() const { return m_values.diaryVersion; }
    const QString& eventsVersion() const { return m_values.eventsVersion; }

    // The condition that keeps a query to the run's entities, on the query's own column
    // ("D.EMPRESA", "E.UG" ...): the unit's entities and rows of no entity for a consolidated
    // run, else the entity and the entity 0 of rows common to all.
    QString entityCondition(const QString& column) const;
    // The same test on a value read: whether a row of that entity (none: a row whose entity is
    // not registered) belongs to the run.
    bool coversEntity(std::optional<qint64> entity) const;
    // The namespace of one of the court's schemas ("cadastrosAuxiliares", "genericos" ...).
    QString sagresNamespace(const QString& name) const;

    // The units of the commitments still to pay, read once for the run by whoever asks first.
    CarryOverUnits& carryOverUnits() const { return *m_carryOverUnits; }

private:
    Values m_values;
    std::shared_ptr<CarryOverUnits> m_carryOverUnits = std::make_shared<CarryOverUnits>();
};

} // namespace tcepi::exportrun
