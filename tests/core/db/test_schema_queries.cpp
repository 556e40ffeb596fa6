#include "TestInstallation.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Statement.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace tcepi;

namespace {

struct QuotedQuery {
    QString database;
    QString label;
    QString sql;
};

// The corpus: every SQL text the module runs against the suite's or the rules database, in
// its exact text; a header line "== <suite|rules> <what it is for>" precedes each one.
QList<QuotedQuery> loadCorpus() {
    QFile file(QStringLiteral(TCEPI_SOURCE_DIR "/tests/core/db/data/quoted_sql.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QuotedQuery> queries;
    static const QRegularExpression header(QStringLiteral("^== (suite|rules) (.+)$"));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const auto match = header.match(line.trimmed());
        if (match.hasMatch()) {
            queries.append({match.captured(1), match.captured(2).trimmed(), QString()});
        } else if (!queries.isEmpty()) {
            queries.last().sql += (queries.last().sql.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        }
    }
    for (QuotedQuery& query : queries) {
        query.sql = query.sql.trimmed();
        if (query.sql.endsWith(QLatin1Char(';')))
            query.sql.chop(1);
    }
    return queries;
}

} // namespace

// Every SQL text of the module prepares against the schema in db/: this is what proves that
// the schema has each table, column, view, procedure and sequence the module relies on.
class TestSchemaQueries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void queryPrepares_data();
    void queryPrepares();

private:
    std::unique_ptr<db::Connection> m_suite;
    std::unique_ptr<db::Connection> m_rules;
};

void TestSchemaQueries::initTestCase() {
    const auto& installation = test::TestInstallation::shared();
    m_suite = std::make_unique<db::Connection>(installation.yearParams());
    db::ConnectionParams rules;
    rules.database = installation.rulesDatabase();
    m_rules = std::make_unique<db::Connection>(rules);
}

void TestSchemaQueries::cleanupTestCase() {
    m_suite->close();
    m_rules->close();
}

void TestSchemaQueries::queryPrepares_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("sql");
    const QList<QuotedQuery> corpus = loadCorpus();
    QVERIFY2(corpus.size() > 100, "the corpus of the module's SQL texts is missing or incomplete");
    QHash<QString, int> seen;
    for (const QuotedQuery& query : corpus) {
        const int n = ++seen[query.label];
        const QString name = n == 1 ? query.label : query.label + QStringLiteral(" #") + QString::number(n);
        QTest::newRow(qPrintable(name)) << query.database << query.sql;
    }
}

void TestSchemaQueries::queryPrepares() {
    QFETCH(QString, database);
    QFETCH(QString, sql);
    db::Connection& connection = database == QLatin1String("rules") ? *m_rules : *m_suite;
    try {
        db::Statement statement(connection, sql);
        Q_UNUSED(statement)
    } catch (const db::DbError& error) {
        QFAIL(qPrintable(error.message() + QStringLiteral("\n") + sql));
    }
}

QTEST_GUILESS_MAIN(TestSchemaQueries)
#include "test_schema_queries.moc"
