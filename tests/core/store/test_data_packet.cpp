/*
 * Tests the data-packet reader and writer. writePacket turns a Table into packet bytes in the
 * 8-bit or UTF-8 encoding, and readPacket parses bytes back, taking a name it uses in error
 * messages. loadPacketFile and savePacketFile add the file step on top of these. Most cases
 * round-trip a table and compare it field by field and cell by cell with compareTables. Others pin
 * exact output bytes, parse hand-written packets with stray or unknown parts, and expect
 * PacketError messages that say where the fault is. Cases that need the platform's reference
 * packets are named in ReferencePacketCases and skipped by init() when those files are absent.
 */
#include "db/Decimal.h"
#include "io/WholeFile.h"
#include "store/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tcepi;
using dataset::Field;
using dataset::FieldType;
using dataset::Table;

namespace {

// Builds a path in the datapacket folder under TCEPI_FIXTURES_DIR, which is fixed at build time.
// fixture(QString()) gives the folder itself, which the skip and warning messages print.
QString fixture(const QString& name) {
    return QDir(QStringLiteral(TCEPI_FIXTURES_DIR "/datapacket")).filePath(name);
}

// country.xml stands in for the whole reference set: if it is present, every reference case runs,
// and the other files are not checked one by one.
bool referencePacketsPresent() {
    return QFile::exists(fixture(QStringLiteral("country.xml")));
}

// The cases that read the platform's reference packets.
const QStringList ReferencePacketCases = {"platformPackets",
                                          "countryPacketIgnoresParams",
                                          "ordersDatesAndMissingAttributes",
                                          "reservationsBooleansDatesAndAbsentMemos",
                                          "customersMemoAndApostrophes",
                                          "eventsMemoTimeAndGraphic"};

// Builds one table with a field of each FieldType the writer handles and three rows. The first row
// holds the awkward values. NOME has markup characters, quotes and a backslash, and WIDE has a
// character outside Latin-1. I8 holds 9007199254740993, which is 2^53 + 1 and so cannot pass
// through a double unchanged. U4 holds 4000000000, which is above the Int32 range. VALOR and BIG
// hold Decimals such as 1234567890123.4567, and FOTO holds bytes that include zero and 0xFF.
Table allKinds() {
    QVector<Field> fields{
        Field::string(QStringLiteral("NOME"), 40),
        {QStringLiteral("WIDE"), FieldType::WideString, 20, 0, {}},
        {QStringLiteral("I1"), FieldType::Int8, 0, 0, {}},
        {QStringLiteral("I2"), FieldType::Int16, 0, 0, {}},
        Field::integer(QStringLiteral("SEQ")),
        {QStringLiteral("I8"), FieldType::Int64, 0, 0, {}},
        {QStringLiteral("U4"), FieldType::UInt32, 0, 0, {}},
        {QStringLiteral("R4"), FieldType::Float32, 0, 0, {}},
        Field::float64(QStringLiteral("TAXA")),
        Field::fixed(QStringLiteral("VALOR"), 15, 2),
        {QStringLiteral("BIG"), FieldType::FixedFmt, 32, 4, {}},
        Field::boolean(QStringLiteral("PAGO")),
        Field::date(QStringLiteral("DATA")),
        {QStringLiteral("HORA"), FieldType::Time, 0, 0, {}},
        Field::dateTime(QStringLiteral("MOMENTO")),
        Field::memo(QStringLiteral("SOLUCAO")),
        {QStringLiteral("FOTO"), FieldType::Binary, 0, 0, QStringLiteral("Graphics")},
    };
    // Indices follow the list above: 0 is NOME, 4 is SEQ and 5 is I8, giving one field for each
    // flag.
    fields[0].required = true;
    fields[4].readOnly = true;
    fields[5].hidden = true;
    Table table(fields);
    table.appendOriginalRow(
        {QStringLiteral("ORÇAMENTO <a & b> 'x' \"y\" \\ ç"), QStringLiteral("Atenção €"), 7, -300, 2019,
         QVariant(qlonglong(9007199254740993LL)), 4000000000LL, 1.5, 8.25,
         QVariant::fromValue(db::Decimal::fromString(u"-29999.94")),
         QVariant::fromValue(db::Decimal::fromString(u"1234567890123.4567")), true, QDate(2019, 1, 31),
         QTime(14, 5, 7, 250), QDateTime(QDate(2019, 1, 31), QTime(14, 5, 7, 250)),
         QStringLiteral("linha 1\r\nlinha 2\tcom tab"), QByteArray("\x00\x01\xFFpng", 6)});
    // A row of nulls: every attribute left out, every value back as NULL.
    table.appendOriginalRow(QVector<QVariant>(fields.size()));
    // Empty and zero-like values that must stay distinct from the all-null row before them: empty
    // strings, zeros, false, a default Decimal, midnight and the leap day 2000-02-29.
    table.appendOriginalRow({QString(), QString(), 0, 0, 0, 0, 0, 0.0, 0.0,
                             QVariant::fromValue(db::Decimal()), QVariant::fromValue(db::Decimal()), false,
                             QDate(1899, 12, 30), QTime(0, 0), QDateTime(QDate(2000, 2, 29), QTime(0, 0)),
                             QString(), QByteArray()});
    // The table is returned with three original rows: the full row, the null row and the empty
    // row.
    return table;
}

// Compares each field's name, type, width, decimals and the three flags; subtype is not compared.
// It then compares every cell, and a failure names the row and field.
void compareTables(const Table& actual, const Table& expected) {
    QCOMPARE(actual.fieldCount(), expected.fieldCount());
    for (int i = 0; i < expected.fieldCount(); ++i) {
        const Field& a = actual.fields()[i];
        const Field& e = expected.fields()[i];
        QCOMPARE(a.name, e.name);
        QCOMPARE(int(a.type), int(e.type));
        QCOMPARE(a.width, e.width);
        QCOMPARE(a.decimals, e.decimals);
        QCOMPARE(a.readOnly, e.readOnly);
        QCOMPARE(a.required, e.required);
        QCOMPARE(a.hidden, e.hidden);
    }
    QCOMPARE(actual.rowCount(), expected.rowCount());
    for (int row = 0; row < expected.rowCount(); ++row) {
        for (int i = 0; i < expected.fieldCount(); ++i) {
            const QVariant a = actual.value(row, i);
            const QVariant e = expected.value(row, i);
            const QString where = QStringLiteral("row %1 field %2").arg(row).arg(expected.fields()[i].name);
            // Validity must match cell by cell, so a null that loads back as an empty string or
            // zero fails here.
            QVERIFY2(a.isValid() == e.isValid(), qPrintable(where));
            // Decimal cells are unpacked with value<db::Decimal>() and compared with Decimal's own
            // ==. Any other valid cell is compared with QVariant ==, and on failure both values
            // are printed as text.
            if (e.typeId() == qMetaTypeId<db::Decimal>())
                QVERIFY2(a.value<db::Decimal>() == e.value<db::Decimal>(), qPrintable(where));
            else if (e.isValid())
                QVERIFY2(a == e, qPrintable(where + QStringLiteral(": ") + a.toString() +
                                            QStringLiteral(" != ") + e.toString()));
        }
    }
}

} // namespace

// Reference-packet cases share their names with ReferencePacketCases, so renaming a slot needs the
// same change in that list.
class TestDataPacket : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void roundTripOfEveryKind_data();
    void roundTripOfEveryKind();
    void eightBitVariantIsTheCodePage();
    void escapesAsThePlatformWritesThem();
    void emptyTableSavesMetadataAndEmptyRowData();
    void nullsAreLeftOut();
    void platformPackets_data();
    void platformPackets();
    void countryPacketIgnoresParams();
    void ordersDatesAndMissingAttributes();
    void reservationsBooleansDatesAndAbsentMemos();
    void customersMemoAndApostrophes();
    void eventsMemoTimeAndGraphic();
    void rowStateAndUnknownAttributesAreIgnored();
    void strayParamsClosingTagLoads();
    void badPackets_data();
    void badPackets();
    void fileRoundTrip();
};

void TestDataPacket::initTestCase() {
    // The platform's packets are outside reference data kept beside the repository, not in it: a
    // clone without them skips the cases that read them, and runs the format's own cases.
    if (!referencePacketsPresent())
        qWarning("reference packets not found in %s: their cases are skipped",
                 qPrintable(fixture(QString())));
}

// init() runs before each test function. Calling QSKIP here skips that case when its name is
// listed and country.xml is missing.
void TestDataPacket::init() {
    if (ReferencePacketCases.contains(QString::fromLatin1(QTest::currentTestFunction())) &&
        !referencePacketsPresent())
        QSKIP(qPrintable(QStringLiteral("the reference packets are not in %1").arg(fixture(QString()))));
}

// The round trip runs once per encoding, passed as an int because the column type is int.
void TestDataPacket::roundTripOfEveryKind_data() {
    QTest::addColumn<int>("encoding");
    QTest::newRow("8-bit") << int(store::PacketEncoding::EightBit);
    QTest::newRow("UTF-8") << int(store::PacketEncoding::Utf8);
}

// The name "memória" is only used by readPacket in error messages; the comparison covers both
// metadata and every cell.
void TestDataPacket::roundTripOfEveryKind() {
    QFETCH(int, encoding);
    const Table table = allKinds();
    const QByteArray packet = store::writePacket(table, static_cast<store::PacketEncoding>(encoding));
    compareTables(store::readPacket(packet, QStringLiteral("memória")), table);
}

// The 8-bit header must match byte for byte, including two spaces before DATAPACKET and no
// encoding attribute.
void TestDataPacket::eightBitVariantIsTheCodePage() {
    Table table({Field::string(QStringLiteral("NOME"), 30)});
    table.appendOriginalRow({QStringLiteral("Atenção → ORÇAMENTO")});
    const QByteArray packet = store::writePacket(table);
    QVERIFY(packet.startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">"));
    // Accents as single code-page bytes; the arrow, which the code page lacks, as a reference.
    QVERIFY(packet.contains("NOME=\"Aten\xE7\xE3o &#8594; OR\xC7"
                            "AMENTO\""));
    // The UTF-8 variant declares its encoding, and writes the same characters, arrow included, as
    // UTF-8 byte sequences rather than references.
    const QByteArray utf8 = store::writePacket(table, store::PacketEncoding::Utf8);
    QVERIFY(utf8.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    QVERIFY(utf8.contains("Aten\xC3\xA7\xC3\xA3o \xE2\x86\x92"));
}

// Each special character gets one fixed escape. Markup characters and quotes become named
// entities, while CR, LF, tab and backslash become three-digit decimal references. The value sits
// as an attribute on a self-closing ROW element.
void TestDataPacket::escapesAsThePlatformWritesThem() {
    Table table({Field::memo(QStringLiteral("T"))});
    table.appendOriginalRow({QStringLiteral("<a>&'\"\r\n\t\\")});
    QVERIFY(store::writePacket(table).contains(
        "<ROW T=\"&lt;a&gt;&amp;&apos;&quot;&#013;&#010;&#009;&#092;\"/>"));
}

// Pins the whole output for a table with no rows. Types are written as i4, string with WIDTH, and
// bin.hex with SUBTYPE Text for a memo. An empty PARAMS element and a ROWDATA with separate open
// and close tags are written even with no rows.
void TestDataPacket::emptyTableSavesMetadataAndEmptyRowData() {
    Table table({Field::integer(QStringLiteral("SEQ")), Field::string(QStringLiteral("STATUS"), 1),
                 Field::memo(QStringLiteral("SOLUCAO"))});
    QCOMPARE(store::writePacket(table),
             QByteArray(
                 "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                 "<FIELD attrname=\"SEQ\" fieldtype=\"i4\"/><FIELD attrname=\"STATUS\" fieldtype=\"string\" "
                 "WIDTH=\"1\"/><FIELD attrname=\"SOLUCAO\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/></FIELDS>"
                 "<PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET>"));
}

// A null cell is left out of its ROW element, while an empty non-null string is written as an
// empty attribute. Reading back keeps the difference: row 0's memo is null and reads as empty
// text, while row 1 holds an empty QString.
void TestDataPacket::nullsAreLeftOut() {
    Table table({Field::integer(QStringLiteral("SEQ")), Field::memo(QStringLiteral("SOLUCAO"))});
    table.appendOriginalRow({1, QVariant()});
    table.appendOriginalRow({2, QString()});
    const QByteArray packet = store::writePacket(table);
    QVERIFY(packet.contains("<ROW SEQ=\"1\"/>"));
    QVERIFY(packet.contains("<ROW SEQ=\"2\" SOLUCAO=\"\"/>"));
    const Table loaded = store::readPacket(packet, QStringLiteral("memória"));
    QVERIFY(loaded.isNull(0, QStringLiteral("SOLUCAO")));
    QCOMPARE(loaded.text(0, QStringLiteral("SOLUCAO")), QString());
    QCOMPARE(loaded.value(1, QStringLiteral("SOLUCAO")), QVariant(QString()));
}

// Expected field and row counts for each reference file. platformPackets also writes each file
// back with this module and reads it again.
void TestDataPacket::platformPackets_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("rows");
    QTest::newRow("country") << "country.xml" << 5 << 18;
    QTest::newRow("customer") << "customer.xml" << 13 << 55;
    QTest::newRow("orders") << "orders.xml" << 21 << 205;
    QTest::newRow("reservat") << "reservat.xml" << 11 << 100;
    QTest::newRow("custoly") << "custoly.xml" << 14 << 30;
    QTest::newRow("events") << "events.xml" << 8 << 23;
}

void TestDataPacket::platformPackets() {
    QFETCH(QString, file);
    QFETCH(int, fields);
    QFETCH(int, rows);
    const Table table = store::loadPacketFile(fixture(file));
    QCOMPARE(table.fieldCount(), fields);
    QCOMPARE(table.rowCount(), rows);
    // What this module writes of a platform packet loads back the same.
    compareTables(store::readPacket(store::writePacket(table), file), table);
}

void TestDataPacket::countryPacketIgnoresParams() {
    const Table table = store::loadPacketFile(fixture(QStringLiteral("country.xml")));
    QCOMPARE(table.text(0, QStringLiteral("Name")), QStringLiteral("Argentina"));
    QCOMPARE(table.field(QStringLiteral("Name")).width, 24);
    QCOMPARE(table.value(0, QStringLiteral("Area")).toDouble(), 2777815.0);
    QCOMPARE(table.value(2, QStringLiteral("Population")).toDouble(), 150400000.0);
}

// Date-times keep their time part, as in ShipDate's 12:00. An attribute absent from a row reads as
// null, and the required flag and the Money subtype come from the field metadata.
void TestDataPacket::ordersDatesAndMissingAttributes() {
    const Table table = store::loadPacketFile(fixture(QStringLiteral("orders.xml")));
    QCOMPARE(table.value(0, QStringLiteral("SaleDate")).toDateTime(),
             QDateTime(QDate(1988, 4, 12), QTime(0, 0)));
    QCOMPARE(table.value(0, QStringLiteral("ShipDate")).toDateTime(),
             QDateTime(QDate(1988, 5, 3), QTime(12, 0)));
    QVERIFY(table.isNull(0, QStringLiteral("ShipToContact")));
    QCOMPARE(table.text(1, QStringLiteral("ShipToContact")), QStringLiteral("Maria Eventosh"));
    QVERIFY(table.field(QStringLiteral("CustNo")).required);
    QCOMPARE(table.value(0, QStringLiteral("ItemsTotal")).toDouble(), 1250.0);
    QCOMPARE(table.field(QStringLiteral("ItemsTotal")).subtype, QStringLiteral("Money"));
    // locate finds the row whose OrderNo is 1860; the test expects a non-negative index before
    // using it.
    const int noShipDate = table.locate(QStringLiteral("OrderNo"), 1860);
    QVERIFY(noShipDate >= 0);
    QVERIFY(table.isNull(noShipDate, QStringLiteral("ShipDate")));
}

// Card_Exp loads as a QDate and Paid as a bool QVariant. The Pay_Notes memo keeps its declared
// width of 30 and is null where the row has no attribute. ResNo's readOnly flag and Autoinc
// subtype come from the metadata.
void TestDataPacket::reservationsBooleansDatesAndAbsentMemos() {
    const Table table = store::loadPacketFile(fixture(QStringLiteral("reservat.xml")));
    QCOMPARE(table.value(0, QStringLiteral("Card_Exp")).toDate(), QDate(1996, 11, 30));
    QCOMPARE(table.value(0, QStringLiteral("Paid")), QVariant(true));
    QCOMPARE(table.value(0, QStringLiteral("Amt_Paid")).toDouble(), 20.0);
    QCOMPARE(int(table.field(QStringLiteral("Pay_Notes")).type), int(FieldType::Memo));
    QCOMPARE(table.field(QStringLiteral("Pay_Notes")).width, 30);
    QVERIFY(table.isNull(0, QStringLiteral("Pay_Notes")));
    QVERIFY(table.field(QStringLiteral("ResNo")).readOnly);
    QCOMPARE(table.field(QStringLiteral("ResNo")).subtype, QStringLiteral("Autoinc"));
}

// Apostrophes in the file come through as plain characters. In customer.xml, LastInvoiceDate keeps
// its seconds and TaxRate reads as 8.5.
void TestDataPacket::customersMemoAndApostrophes() {
    const Table table = store::loadPacketFile(fixture(QStringLiteral("custoly.xml")));
    QCOMPARE(table.text(0, QStringLiteral("Remarks")),
             QStringLiteral(
                 "VIP status since 1995.  Check on availability for translations (French, Indonesian)"));
    QCOMPARE(table.text(1, QStringLiteral("Address1")), QStringLiteral("Via Dell'Anguillara 10"));
    const Table customers = store::loadPacketFile(fixture(QStringLiteral("customer.xml")));
    QCOMPARE(customers.value(0, QStringLiteral("LastInvoiceDate")).toDateTime(),
             QDateTime(QDate(1995, 2, 2), QTime(1, 5, 3)));
    QCOMPARE(customers.value(0, QStringLiteral("TaxRate")).toDouble(), 8.5);
}

// Event_Time loads as a QTime. Descriptions are searched for a blank line (CRLF twice) because not
// every row has one, and the first match must also have that break right after a full stop.
void TestDataPacket::eventsMemoTimeAndGraphic() {
    const Table table = store::loadPacketFile(fixture(QStringLiteral("events.xml")));
    QCOMPARE(table.text(0, QStringLiteral("Event_Name")), QStringLiteral("Men's Track and Field"));
    QCOMPARE(table.value(0, QStringLiteral("Event_Date")).toDate(), QDate(1996, 6, 15));
    QCOMPARE(table.value(0, QStringLiteral("Event_Time")).toTime(), QTime(10, 0));
    int withBreaks = -1;
    for (int row = 0; row < table.rowCount() && withBreaks < 0; ++row) {
        if (table.text(row, QStringLiteral("Event_Description")).contains(QStringLiteral("\r\n\r\n")))
            withBreaks = row;
    }
    QVERIFY(withBreaks >= 0);
    QVERIFY(
        table.text(withBreaks, QStringLiteral("Event_Description")).contains(QStringLiteral(".\r\n\r\n")));
    // The photo is a binary field of more than 20000 bytes, so a truncated blob would fail here.
    const QByteArray photo = table.value(0, QStringLiteral("Event_Photo")).toByteArray();
    QVERIFY(photo.size() > 20000);
    // The platform's graphic blob: a small header, then the bitmap itself.
    QCOMPARE(photo.mid(8, 2), QByteArray("BM"));
}

// RowState, an attribute with no matching FIELD (B) and the PARAMS attributes are all skipped. The
// result has one field and one row, and A reads as 1.
void TestDataPacket::rowStateAndUnknownAttributesAreIgnored() {
    const QByteArray packet =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS><PARAMS CHANGE_LOG=\"1 0 4\" "
        "LCID=\"1046\"/></METADATA><ROWDATA><ROW RowState=\"4\" A=\"1\" B=\"x\"/></ROWDATA>"
        "</DATAPACKET>";
    const Table table = store::readPacket(packet, QStringLiteral("memória"));
    QCOMPARE(table.fieldCount(), 1);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.value(0, 0).toInt(), 1);
}

// An extra closing PARAMS tag after a self-closing PARAMS element is tolerated, and both rows
// after it still load.
void TestDataPacket::strayParamsClosingTagLoads() {
    const QByteArray packet =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"5\"/></FIELDS><PARAMS CHANGE_LOG=\"1 0 "
        "4 2 0 4\"/></PARAMS></METADATA><ROWDATA><ROW A=\"x\"/><ROW A=\"y\"/></ROWDATA></DATAPACKET>";
    const Table table = store::readPacket(packet, QStringLiteral("memória"));
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.text(1, QStringLiteral("A")), QStringLiteral("y"));
}

// Each row pairs a bad packet with text fragments the error must contain. The fragments are always
// the source name given to readPacket, plus where the fault lies: a line for malformed XML, the
// field and its unknown type word, the row and field of a bad value, the missing DATAPACKET
// element, or the position of a nameless field. Counting starts at 1: "20190131" in the first row
// is accepted, so the error names ROW 2, and the one nameless field is FIELD 1.
void TestDataPacket::badPackets_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QStringList>("fragments");
    const QByteArray head =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    QTest::newRow("malformed") << QByteArray(head + "<FIELD attrname=\"A\" fieldtype=\"i4\"></FIELDS>")
                               << QStringList{QStringLiteral("TABELA.XML"), QStringLiteral("linha")};
    QTest::newRow("unknown type word")
        << QByteArray(
               head +
               "<FIELD attrname=\"VALOR\" fieldtype=\"money\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>")
        << QStringList{QStringLiteral("TABELA.XML"), QStringLiteral("FIELD \"VALOR\""),
                       QStringLiteral("money")};
    QTest::newRow("value of the wrong kind")
        << QByteArray(
               head +
               "<FIELD attrname=\"D\" fieldtype=\"date\"/></FIELDS></METADATA><ROWDATA><ROW D=\"20190131\"/>"
               "<ROW D=\"31/01/2019\"/></ROWDATA></DATAPACKET>")
        << QStringList{QStringLiteral("TABELA.XML"), QStringLiteral("ROW 2"), QStringLiteral("D")};
    QTest::newRow("not a packet") << QByteArray("<?xml version=\"1.0\"?><OTHER/>")
                                  << QStringList{QStringLiteral("TABELA.XML"), QStringLiteral("DATAPACKET")};
    QTest::newRow("field without name")
        << QByteArray(head + "<FIELD fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>")
        << QStringList{QStringLiteral("TABELA.XML"), QStringLiteral("FIELD 1")};
}

// readPacket must throw PacketError; reaching QFAIL means it returned normally. An exception of
// any other type escapes the catch and fails the case.
void TestDataPacket::badPackets() {
    QFETCH(QByteArray, packet);
    QFETCH(QStringList, fragments);
    try {
        store::readPacket(packet, QStringLiteral("TABELA.XML"));
        QFAIL("no error for a bad packet");
    } catch (const store::PacketError& error) {
        for (const QString& fragment : fragments)
            QVERIFY2(error.message().contains(fragment), qPrintable(error.message()));
    }
}

// allKinds round-trips through a real file in a temporary folder, which is removed when dir goes
// out of scope. Loading a file that does not exist raises PacketError, while saving into a folder
// that does not exist raises io::FileWriteError instead.
void TestDataPacket::fileRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOG_ERROS.XML"));
    const Table table = allKinds();
    store::savePacketFile(table, path);
    compareTables(store::loadPacketFile(path), table);
    QVERIFY_THROWS_EXCEPTION(store::PacketError,
                             store::loadPacketFile(dir.filePath(QStringLiteral("none.xml"))));
    // Saving is a file failure like any other file's.
    QVERIFY_THROWS_EXCEPTION(
        io::FileWriteError,
        store::savePacketFile(table, dir.filePath(QStringLiteral("missing/folder/x.xml"))));
}

// Runs the cases without a GUI application object. The .moc include supplies the meta-object code
// for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestDataPacket)
#include "test_data_packet.moc"
