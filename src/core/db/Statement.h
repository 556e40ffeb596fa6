#pragma once

#include "ResultSet.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace tcepi::db {

class Connection;

// The statement text with named parameters (":NAME", outside literals and comments) turned
// into the engine's positional markers, and the names in order of position.
struct ParameterizedSql {
    QString sql;
    QStringList names; // one entry per marker; empty names for "?" markers
};
ParameterizedSql translateNamedParameters(const QString& sql);

// A prepared statement. Values are bound by position (0-based) or by name; every value is
// sent as a typed parameter, never as SQL text.
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;

    const QStringList& parameterNames() const;

    void bind(int index, const QVariant& value);
    // Binds every marker of that name. Throws DbError when the statement has no such parameter.
    void bind(const QString& name, const QVariant& value);
    void bindAll(const QVariantList& values);

    // Runs the statement in the connection's active transaction, or in one of its own that
    // commits on success; returns the rows changed.
    qint64 execute();
    // Runs a statement that gives back one row (INSERT ... RETURNING) the same way, and returns
    // that row's values.
    QVector<QVariant> executeReturning();
    // Opens a cursor (in the active transaction, or in a read transaction of its own that
    // ends with the cursor).
    ResultSet open();

    // The output columns as the engine describes them, without running the statement.
    QVector<ColumnInfo> outputColumns() const;

    struct Impl;

private:
    void run(qint64* affected, QVector<QVariant>* returned);
    std::shared_ptr<Impl> d;
};

} // namespace tcepi::db
