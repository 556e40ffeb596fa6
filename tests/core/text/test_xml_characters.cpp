/*
 * Checks that characters XML 1.0 forbids are removed, both by withoutXmlForbidden on its own and
 * by each of three writers: the XML tree, the streaming writer and the data packet. The file from
 * each writer is read back with QXmlStreamReader, which stops with an error on such characters.
 * Its comments, element texts and attribute values are then compared with the cleaned text.
 */
#include "FileContents.h"
#include "dataset/Table.h"
#include "export/files/XmlTree.h"
#include "export/xml/StreamingXmlWriter.h"
#include "store/DataPacket.h"
#include "text/XmlCharacters.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace tcepi;

namespace {

struct Parsed {
    QString error;
    QStringList comments;
    QStringList texts;      // element texts, in order
    QStringList attributes; // attribute values, in order
};

// A strict XML 1.0 reader: it refuses the characters the court's validator refuses.
Parsed parse(const QByteArray& bytes) {
    Parsed parsed;
    QXmlStreamReader reader(bytes);
    // Reading stops at the first error, because atEnd then turns true; the error string is kept so
    // the test can print it.
    while (!reader.atEnd()) {
        reader.readNext();
        // Whitespace-only text between elements is skipped, so texts holds element contents only.
        if (reader.isComment())
            parsed.comments.append(reader.text().toString());
        else if (reader.isCharacters() && !reader.isWhitespace())
            parsed.texts.append(reader.text().toString());
        else if (reader.isStartElement()) {
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                parsed.attributes.append(attribute.value().toString());
        }
    }
    if (reader.hasError())
        parsed.error = reader.errorString();
    return parsed;
}

} // namespace

class TestXmlCharacters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleaning_data();
    void cleaning();
    void writersLeaveThemOut_data();
    void writersLeaveThemOut();
};

void TestXmlCharacters::cleaning_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Tab, line feed and carriage return are the only control characters kept. Other controls,
    // U+FFFE and U+FFFF, and surrogates without a partner are dropped, while a full surrogate pair
    // and accented letters stay.
    QTest::newRow("character 1") << QStringLiteral("JOSÉ\u0001 DA SILVA") << QStringLiteral("JOSÉ DA SILVA");
    QTest::newRow("vertical tab and form feed") << QStringLiteral("A\vB\fC") << QStringLiteral("ABC");
    QTest::newRow("tab, line feed and return stay")
        << QStringLiteral("A\tB\nC\rD") << QStringLiteral("A\tB\nC\rD");
    QTest::newRow("noncharacters") << QStringLiteral("A\uFFFEB\uFFFF") << QStringLiteral("AB");
    QTest::newRow("lone surrogates") << QString(QChar(0xD800)) + QStringLiteral("A") + QChar(0xDC00)
                                     << QStringLiteral("A");
    QTest::newRow("a pair stays") << QString::fromUcs4(U"\U0001F600") << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("accents stay") << QStringLiteral("CONCEIÇÃO") << QStringLiteral("CONCEIÇÃO");
}

void TestXmlCharacters::cleaning() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text::withoutXmlForbidden(text), expected);
}

void TestXmlCharacters::writersLeaveThemOut_data() {
    QTest::addColumn<QString>("writer");
    QTest::newRow("tree") << "tree";
    QTest::newRow("streaming") << "streaming";
    QTest::newRow("packet") << "packet";
}

void TestXmlCharacters::writersLeaveThemOut() {
    QFETCH(QString, writer);
    // A name pasted from another program, and a user name typed with a control key.
    const QString name = QStringLiteral("OFICINA\u0001 SÃO\v CRISTÓVÃO") + QChar(0xDC00);
    // Once character 31 is dropped, the user name holds a double hyphen and ends in a hyphen, and
    // XML comments allow neither. The expected comment shows the pair cut to one hyphen and a
    // space added at the end.
    const QString user = QStringLiteral("MARIA\u001F--ADM-");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("arquivo.xml"));
    if (writer == QLatin1String("tree")) {
        exportrun::XmlTree tree;
        tree.addComment(QStringLiteral("ENVIADO POR: ") + user);
        exportrun::XmlElement root = tree.root(QStringLiteral("CadastrosAuxiliares"));
        root.attribute(QStringLiteral("id"), QStringLiteral("x\u0002"));
        root.text(QStringLiteral("nome"), name);
        tree.save(path);
    } else if (writer == QLatin1String("streaming")) {
        exportxml::StreamingXmlWriter xml(path);
        xml.declaration(exportxml::XmlEncoding::Utf8);
        xml.comment(QStringLiteral("ENVIADO POR: ") + user);
        xml.beginTag(u"LancamentosContabeis").attribute(u"id", QStringLiteral("x\u0002"));
        xml.beginTag(u"nome").value(name).endTag();
        xml.endTag();
        xml.save();
    } else {
        dataset::Table table({dataset::Field::string(QStringLiteral("NOME"), 80)});
        table.appendRow({name});
        // UTF-8 here only so that the strict reader can read it back: both encodings share the rule.
        store::savePacketFile(table, path, store::PacketEncoding::Utf8);
    }
    const Parsed parsed = parse(test::fileContents(path));
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    if (writer == QLatin1String("packet")) {
        // A packet keeps a row's values as attributes, so the cleaned name is looked for among
        // them and then read back through loadPacketFile.
        QVERIFY2(parsed.attributes.contains(QStringLiteral("OFICINA SÃO CRISTÓVÃO")),
                 qPrintable(parsed.attributes.join('|')));
        QCOMPARE(store::loadPacketFile(path).text(0, QStringLiteral("NOME")),
                 QStringLiteral("OFICINA SÃO CRISTÓVÃO"));
        return;
    }
    // The tree and streaming writers put the comment first, then one element text and the id
    // attribute with character 2 removed.
    QCOMPARE(parsed.comments.first(), QStringLiteral("ENVIADO POR: MARIA-ADM- "));
    QCOMPARE(parsed.texts, QStringList{QStringLiteral("OFICINA SÃO CRISTÓVÃO")});
    QCOMPARE(parsed.attributes, QStringList{QStringLiteral("x")});
}

QTEST_GUILESS_MAIN(TestXmlCharacters)
#include "test_xml_characters.moc"
