#include "TestInstallation.h"
#include "db/Connection.h"
#include "shell/LookupDialog.h"

#include <QTest>

using namespace tcepi;

// The look-up window on a real table: the column it searches when none is named, the ";" search,
// and the row it gives back.
class TestLookupDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void searchesAndGivesTheRow();

private:
    std::unique_ptr<test::TestInstallation> m_installation;
    std::unique_ptr<db::Connection> m_connection;
};

void TestLookupDialog::initTestCase() {
    m_installation = test::TestInstallation::create();
    m_connection = std::make_unique<db::Connection>(m_installation->yearParams());
    for (const char* row : {"(1, 'PREFEITURA MUNICIPAL DE SAO JOSE')", "(2, 'CAMARA MUNICIPAL DE SAO JOSE')",
                            "(3, 'FUNDO MUNICIPAL DE SAUDE')"})
        m_connection->execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES ") +
                              QString::fromLatin1(row));
}

void TestLookupDialog::searchesAndGivesTheRow() {
    // No column named: the one whose name says it is a name.
    ui::LookupDialog dialog(*m_connection,
                            {QStringLiteral("TABEMPRESA"), QString(), QStringLiteral("EMPRESA, NOME")});
    dialog.search();
    QCOMPARE(dialog.rowCount(), 3);
    dialog.setSearchText(QStringLiteral(";saude"));
    dialog.search();
    QCOMPARE(dialog.rowCount(), 1);
    const std::optional<db::Record> chosen = dialog.chosen();
    QVERIFY(chosen);
    QCOMPARE(chosen->text(QStringLiteral("EMPRESA")), QStringLiteral("3"));
    dialog.setSearchText(QStringLiteral("camara;jose"));
    dialog.search();
    QCOMPARE(dialog.rowCount(), 1);
    QCOMPARE(dialog.chosen()->text(QStringLiteral("NOME")), QStringLiteral("CAMARA MUNICIPAL DE SAO JOSE"));
    {
        // The wait window lives while its operation does.
        ui::WaitWindow wait;
    }
}

QTEST_MAIN(TestLookupDialog)
#include "test_lookup_dialog.moc"
