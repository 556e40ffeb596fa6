#pragma once

#include "errors/MessageError.h"

#include <QString>

namespace tcepi::reports {

// A report that cannot be produced: a bad definition, a device it cannot write to, a file that
// cannot be saved. The message is meant for the user and names the report.
class ReportError : public MessageError {
public:
    using MessageError::MessageError;
};

// A definition that does not fit its data, found when the report is prepared and never while it
// prints: a field naming a column that the dataset lacks, a mask that cannot be read, a sum
// placed where nothing is summed. `fieldName` is the field at fault (empty when none).
class ReportDefinitionError : public ReportError {
public:
    ReportDefinitionError(const QString& reportName, const QString& fieldName, const QString& message)
        : ReportError(message), m_reportName(reportName), m_fieldName(fieldName) {}
    const QString& reportName() const { return m_reportName; }
    const QString& fieldName() const { return m_fieldName; }

private:
    QString m_reportName;
    QString m_fieldName;
};

} // namespace tcepi::reports
