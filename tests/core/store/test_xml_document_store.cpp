/*
 * Exercises the session's document store, which keeps XML data packets in the year database's
 * XMLFORFILES table keyed by file name and imports a packet file found in the data folder the
 * first time that name is loaded. Each test starts from an empty table and a data folder with no
 * XML files, both prepared by init, and works through the session's save, load, exists and delete
 * calls. Several tests check that the store works inside a transaction the caller already opened,
 * so that a rollback undoes a save or an import. Others check that a failed import or an
 * unreadable packet leaves the file and the caller's table as they were.
 */
#include "ScriptedInteraction.h"
#include "TestInstallation.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "shell/SuiteSession.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tcepi;
using dataset::Field;
using dataset::Table;

namespace {

Table signatures() {
    Table table({Field::string(QStringLiteral("COD_EMPRESA"), 6), Field::string(QStringLiteral("ANEXO"), 10),
                 Field::boolean(QStringLiteral("FAZ_ESQUERDA")),
                 Field::string(QStringLiteral("NOME_ESQUERDA"), 200)});
    table.appendRow(
        {QStringLiteral("0"), QStringLiteral("I"), true, QStringLiteral("JOSÉ D'ÁVILA & FILHOS")});
    return table;
}

} // namespace

class TestXmlDocumentStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void emptyTableIsStoredOnlyWhenAsked();
    void savedTableLoadsBack();
    void namesIgnoreCaseAndFolder();
    void fileOnDiskIsImportedOnceThenRenamed();
    void rejectedImportKeepsTheFileAndReportsTheError();
    void deleteRemovesTheDocument();
    void storeJoinsTheCallersTransaction();
    void importedFileIsRenamedOnlyWhenTheCallersTransactionCommits();
    void unreadableDocumentLeavesTheTableAsItWas();

private:
    // Declared before the session, which is built on a reference to it, so that it is destroyed
    // after the session.
    std::unique_ptr<test::ScriptedInteraction> m_ui;
    std::unique_ptr<shell::SuiteSession> m_session;
    // The installation's ARQ2019 folder, with a trailing slash so that file names can be appended
    // directly.
    QString m_dataFolder;
};

// Each test gets a fresh session and no stored documents. XML files left in the data folder would
// be imported by the first load of the same name, so files with both upper- and lower-case
// extensions are removed.
void TestXmlDocumentStore::init() {
    auto& installation = test::TestInstallation::shared();
    m_ui = std::make_unique<test::ScriptedInteraction>();
    m_session = std::make_unique<shell::SuiteSession>(installation.config(), *m_ui);
    m_session->yearDatabase().execute(QStringLiteral("DELETE FROM XMLFORFILES"));
    m_dataFolder = installation.root() + QStringLiteral("/ARQ2019/");
    for (const QString& name :
         QDir(m_dataFolder).entryList({QStringLiteral("*.XML"), QStringLiteral("*.xml")}))
        QFile::remove(m_dataFolder + name);
}

// Closes the session after each test; init builds a new one.
void TestXmlDocumentStore::cleanup() {
    m_session.reset();
}

// saveDocument refuses a table with no rows, returns false and stores nothing.
// saveDocumentEvenIfEmpty stores it anyway, and loading it back gives its one field and no rows.
void TestXmlDocumentStore::emptyTableIsStoredOnlyWhenAsked() {
    Table empty({Field::integer(QStringLiteral("ID"))});
    const QString path = m_dataFolder + QStringLiteral("ANEXOIII_C_2014.XML");
    QVERIFY(!m_session->saveDocument(empty, path));
    QVERIFY(!m_session->documentExists(path));
    QVERIFY(m_session->saveDocumentEvenIfEmpty(empty, path));
    QVERIFY(m_session->documentExists(path));
    Table loaded;
    QVERIFY(m_session->loadDocument(loaded, path));
    QCOMPARE(loaded.fieldCount(), 1);
    QCOMPARE(loaded.rowCount(), 0);
}

void TestXmlDocumentStore::savedTableLoadsBack() {
    // The name holds an accent, an apostrophe and an ampersand, and all three must survive the
    // trip through the XML packet.
    Table table = signatures();
    QVERIFY(table.hasChanges());
    const QString path = m_dataFolder + QStringLiteral("ASSINATURA_RELATORIO_TCEPI.XML");
    QVERIFY(m_session->saveDocument(table, path));
    QVERIFY(!table.hasChanges()); // merged before it was written
    Table loaded;
    QVERIFY(m_session->loadDocument(loaded, path));
    QCOMPARE(loaded.text(0, QStringLiteral("NOME_ESQUERDA")), QStringLiteral("JOSÉ D'ÁVILA & FILHOS"));
    QCOMPARE(loaded.value(0, QStringLiteral("FAZ_ESQUERDA")), QVariant(true));
    // Saving again replaces the document.
    table.setValue(0, QStringLiteral("NOME_ESQUERDA"), QStringLiteral("MARIA"));
    QVERIFY(m_session->saveDocument(table, path));
    // The same Table is loaded into a second time. The single row found shows that the second save
    // replaced the document instead of adding a row, and that the load replaced what loaded
    // already held.
    QVERIFY(m_session->loadDocument(loaded, path));
    QCOMPARE(loaded.rowCount(), 1);
    QCOMPARE(loaded.text(0, QStringLiteral("NOME_ESQUERDA")), QStringLiteral("MARIA"));
}

// The key is the bare file name in upper case. A lower-case name in another folder is stored as
// ASSINATURA_RELATORIO_TCEPI.XML and is found again through a Windows path with a different
// folder.
void TestXmlDocumentStore::namesIgnoreCaseAndFolder() {
    Table table = signatures();
    QVERIFY(m_session->saveDocument(table, QStringLiteral("/some/where/assinatura_relatorio_tcepi.xml")));
    QCOMPARE(
        m_session->yearDatabase().scalar(QStringLiteral("SELECT NOMEARQUIVO FROM XMLFORFILES")).toString(),
        QStringLiteral("ASSINATURA_RELATORIO_TCEPI.XML"));
    QVERIFY(m_session->documentExists(QStringLiteral("C:\\VORN_8\\ARQ2019\\ASSINATURA_RELATORIO_TCEPI.XML")));
}

void TestXmlDocumentStore::fileOnDiskIsImportedOnceThenRenamed() {
    const QString path = m_dataFolder + QStringLiteral("ANEXOIII_A_2014.XML");
    // Writes the packet straight to disk without going through the store, so the load below has to
    // import it.
    store::savePacketFile(signatures(), path);
    Table loaded;
    QVERIFY(m_session->loadDocument(loaded, path));
    QCOMPARE(loaded.rowCount(), 1);
    // After the import the file is renamed in its own folder with the _IMPORTADO_ prefix, so it is
    // not imported again.
    QVERIFY(!QFile::exists(path));
    QVERIFY(QFile::exists(m_dataFolder + QStringLiteral("_IMPORTADO_ANEXOIII_A_2014.XML")));
    // Later loads come from the store.
    Table again;
    // The original path no longer exists on disk, so this row can only come from the store.
    QVERIFY(m_session->loadDocument(again, path));
    QCOMPARE(again.text(0, QStringLiteral("ANEXO")), QStringLiteral("I"));
}

void TestXmlDocumentStore::rejectedImportKeepsTheFileAndReportsTheError() {
    // A name longer than the store's key: the database refuses the document.
    const QString name = QString(120, QLatin1Char('X')) + QStringLiteral(".XML");
    const QString path = m_dataFolder + name;
    store::savePacketFile(signatures(), path);
    Table loaded;
    // The refused import raises the database's own exception instead of returning false.
    QVERIFY_THROWS_EXCEPTION(db::DbError, m_session->loadDocument(loaded, path));
    QVERIFY(QFile::exists(path));
    QVERIFY(!QFile::exists(m_dataFolder + QStringLiteral("_IMPORTADO_") + name));
    QCOMPARE(m_session->yearDatabase().scalar(QStringLiteral("SELECT COUNT(*) FROM XMLFORFILES")).toInt(), 0);
    // Nothing of the failed import is left behind: the file keeps its name, no row was written,
    // and no transaction is left open.
    QVERIFY(!m_session->yearDatabase().inTransaction());
    QFile::remove(path);
}

void TestXmlDocumentStore::deleteRemovesTheDocument() {
    Table table = signatures();
    const QString path = m_dataFolder + QStringLiteral("ANEXOIII_B_2014.XML");
    m_session->saveDocument(table, path);
    // deleteDocument returns true for a stored document. Afterwards loadDocument returns false and
    // leaves the caller's table with the row it already had.
    QVERIFY(m_session->deleteDocument(path));
    QVERIFY(!m_session->documentExists(path));
    Table untouched = signatures();
    QVERIFY(!m_session->loadDocument(untouched, path));
    QCOMPARE(untouched.rowCount(), 1);
}

void TestXmlDocumentStore::storeJoinsTheCallersTransaction() {
    Table table = signatures();
    const QString path = m_dataFolder + QStringLiteral("ANEXOIII_C2_2014.XML");
    {
        // saveDocument runs inside the open transaction and does not commit on its own, so rolling
        // the outer one back removes the document.
        db::Transaction outer(m_session->yearDatabase());
        m_session->saveDocument(table, path);
        outer.rollback();
    }
    QVERIFY(!m_session->documentExists(path));
}

void TestXmlDocumentStore::importedFileIsRenamedOnlyWhenTheCallersTransactionCommits() {
    const QString path = m_dataFolder + QStringLiteral("ANEXOIII_C_2014.XML");
    const QString imported = m_dataFolder + QStringLiteral("_IMPORTADO_ANEXOIII_C_2014.XML");
    store::savePacketFile(signatures(), path);
    // Asked directly: asking the store would import the file on disk first.
    auto stored = [this] {
        return m_session->yearDatabase()
            .scalar(
                QStringLiteral("SELECT COUNT(*) FROM XMLFORFILES WHERE NOMEARQUIVO = 'ANEXOIII_C_2014.XML'"))
            .toInt();
    };
    Table loaded;
    {
        // The import happens inside the caller's transaction, which then rolls back: the file must
        // stay where the next load looks for it, or the document would never be imported.
        db::Transaction outer(m_session->yearDatabase());
        QVERIFY(m_session->loadDocument(loaded, path));
        // The load succeeded, yet inside the transaction the file keeps its original name.
        QVERIFY(QFile::exists(path));
        outer.rollback();
    }
    QCOMPARE(stored(), 0);
    QVERIFY(QFile::exists(path));
    QVERIFY(!QFile::exists(imported));
    {
        db::Transaction outer(m_session->yearDatabase());
        QVERIFY(m_session->loadDocument(loaded, path));
        QVERIFY(QFile::exists(path));
        outer.commit();
    }
    // Only after the commit is the row present and the file moved to its _IMPORTADO_ name.
    QCOMPARE(stored(), 1);
    QVERIFY(!QFile::exists(path));
    QVERIFY(QFile::exists(imported));
}

void TestXmlDocumentStore::unreadableDocumentLeavesTheTableAsItWas() {
    // Stores a packet cut off after its opening tags directly in the table, under an upper-case
    // name that the lower-case load below still finds.
    m_session->yearDatabase().execute(
        QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES ('BROKEN.XML', ?)"),
        {QByteArray("<DATAPACKET><METADATA>")});
    Table table = signatures();
    // A packet that cannot be parsed throws PacketError, and the table passed in keeps its one row
    // instead of being emptied.
    QVERIFY_THROWS_EXCEPTION(store::PacketError,
                             m_session->loadDocument(table, QStringLiteral("broken.xml")));
    QCOMPARE(table.rowCount(), 1);
}

QTEST_GUILESS_MAIN(TestXmlDocumentStore)
#include "test_xml_document_store.moc"
