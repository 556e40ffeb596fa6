/*
 * Drives a StreamingXmlWriter through its XmlWriter interface, saves into a fresh temporary folder
 * for each test, and compares the file's exact bytes with what each case expects. Shared scripts
 * (writeSample, writeLongDocument) and data-driven rows cover layout, the rewriting of values, the
 * three encodings, refused calls, text that crosses the writer's buffer of BufferChars characters,
 * and when and whether the target file appears. The writer's call order shows throughout:
 * declaration and indent first, attribute only straight after beginTag, value and endTag only
 * while an element is open, and save last. After save, or after a failed write, every call raises
 * XmlWriterError.
 */
#include "export/xml/StreamingXmlWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <functional>
#include <memory>

using namespace tcepi::exportxml;

using Script = std::function<void(XmlWriter&)>;
// Registered so a QTest data column can carry a lambda; a default-constructed, empty Script in a
// row means that step is skipped.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(XmlEncoding)

namespace {

// Layout and ordering rows make no declaration call, and the writer then writes UTF-8 with this
// mark, so their expected bytes are compared after it.
const QByteArray Utf8Mark("\xEF\xBB\xBF");

// The writer's messages are compared in full, so any change to its wording must be made here as
// well.
const QString AttributeError =
    QStringLiteral("Atributo de tag não pode ser escrito nesse estado, apenas após beginTag.");
const QString EndTagError =
    QStringLiteral("TSipXmlSaxBuilder: Não foi possível identificar a última tag aberta.");
const QString ValueError = QStringLiteral("TSipXmlSaxBuilder: Não há tag aberta para receber o valor.");

// A failed open returns a visible placeholder instead of an empty array, so the QCOMPARE output
// shows the failure rather than a plain byte mismatch.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// True only when the file opened and every byte was written; used to place an older file at the
// target before a writer runs.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs the call and returns the message of the error it raises (a null string when none).
QString errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const XmlWriterError& error) {
        return error.message();
    }
    return {};
}

// A small accounting file: two comments, the root with its namespaces, nesting three levels below
// the root, an empty element followed by a sibling, an empty value, and a history that needs
// cleaning.
void writeSample(XmlWriter& xml, bool indented) {
    // The declaration and indent come before any tag, as every script in these tests orders them.
    xml.declaration(XmlEncoding::Utf8);
    if (indented)
        xml.indent();
    // The second comment holds a non-ASCII letter, which the expected output shows as its two
    // UTF-8 bytes.
    xml.comment(u"GERADO PELO MODULO TCE-PI")
        .comment(u"ENVIADO POR: Usuário")
        .beginTag(u"lan:LancamentosContabeis")
        .attribute(u"xmlns:lan", u"http://sagres/sagres2019/xml/LancamentosContabeis")
        .attribute(u"xmlns:gen", u"http://sagres/sagres2019/xml/genericos")
        .attribute(u"xmlns:aux", u"http://sagres/sagres2019/xml/cadastrosAuxiliares");
    xml.beginTag(u"lan:PrestacaoContas")
        .beginTag(u"aux:codigoUnidGestora")
        .value(u"201001")
        .endTag(u"aux:codigoUnidGestora")
        .beginTag(u"aux:nomeUnidGestora")
        .value(u"PREFEITURA")
        .endTag(u"aux:nomeUnidGestora")
        .endTag(u"lan:PrestacaoContas");
    // The history value exercises the rewriting of values: every '&' is dropped and '<' and '>'
    // become entities, so it comes out as "PAGTO AB &lt;URGENTE&gt;  \"X\"". gen:ioc gets no value
    // and is written as <gen:ioc/>, while the empty value("") of gen:anoIngrFontRecurso gives a
    // start tag and an end tag.
    xml.beginTag(u"lan:LancamentoContabil")
        .beginTag(u"lan:historicoRegiContabil")
        .value(u"PAGTO A&B <URGENTE> && \"X\"")
        .endTag(u"lan:historicoRegiContabil")
        .beginTag(u"lan:LancamentoContabilItem")
        .beginTag(u"gen:ioc")
        .endTag(u"gen:ioc")
        .beginTag(u"gen:anoIngrFontRecurso")
        .value(u"")
        .endTag(u"gen:anoIngrFontRecurso")
        .beginTag(u"lan:valorLancado")
        .value(u"0000000001234.50")
        .endTag(u"lan:valorLancado")
        .endTag(u"lan:LancamentoContabilItem")
        .endTag(u"lan:LancamentoContabil");
    // The root's end tag is the last call, so nothing is left open when save runs.
    xml.endTag(u"lan:LancamentosContabeis");
}

// One entry of a long document: accents, an escaped sign, and the same bytes every time.
void writeEntry(XmlWriter& xml) {
    // endTag() without a name closes the innermost open element: first the empty v, which becomes
    // <v/>, and then e. The entry never changes, so the expected file is the same bytes repeated
    // LongEntries times.
    xml.beginTag(u"e").value(u"HISTÓRICO Nº 1 & AÇÃO <").beginTag(u"v").endTag().endTag();
}

// Enough entries to pass through the buffer several times.
constexpr int LongEntries = 5000;

// LongEntries entries inside one root element; longDocumentCrossesTheBufferUnchanged checks that
// the result is over four buffers long.
void writeLongDocument(XmlWriter& xml) {
    xml.beginTag(u"r");
    for (int i = 0; i < LongEntries; ++i)
        writeEntry(xml);
    xml.endTag();
}

} // namespace

// Each test writes into m_dir, which init replaces before every test function and every data row.
class TestStreamingXmlWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new QTemporaryDir per run. Replacing the unique_ptr destroys the previous one, which
    // removes its folder, so the files of one row never show up in the directory listings of the
    // next.
    void init();

    void writesIndentedDocument();
    void writesDocumentWithoutIndentation();
    void encodings_data();
    void encodings();
    void layout_data();
    void layout();
    void orderingErrorsLeaveOutputUnchanged_data();
    void orderingErrorsLeaveOutputUnchanged();
    void resultParses_data();
    void resultParses();

    void longDocumentCrossesTheBufferUnchanged_data();
    void longDocumentCrossesTheBufferUnchanged();
    void surrogatePairCutByTheBuffer_data();
    void surrogatePairCutByTheBuffer();
    void fileAppearsOnlyOnSave();
    void droppedWriterLeavesOlderFileUntouched();
    void failedWriteNamesTheFileAndEndsTheWriter_data();
    void failedWriteNamesTheFileAndEndsTheWriter();
    void callsAfterSaveAreRefused();
    void encodingIsFixedOnceTextReachedTheDisk();

private:
    // The default name is the one the directory-listing checks expect to find.
    QString path(const QString& name = QStringLiteral("LancamentosContabeis.xml")) const {
        return m_dir->filePath(name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestStreamingXmlWriter::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Indented output puts each item on its own line after CRLF and shows depth with tabs; the mark
// and the declaration share the first line.
void TestStreamingXmlWriter::writesIndentedDocument() {
    StreamingXmlWriter xml(path());
    writeSample(xml, true);
    xml.save();

    const QByteArray expected =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "\r\n<!--GERADO PELO MODULO TCE-PI-->"
        "\r\n<!--ENVIADO POR: Usu\xC3\xA1rio-->"
        "\r\n<lan:LancamentosContabeis xmlns:lan=\"http://sagres/sagres2019/xml/LancamentosContabeis\""
        " xmlns:gen=\"http://sagres/sagres2019/xml/genericos\""
        " xmlns:aux=\"http://sagres/sagres2019/xml/cadastrosAuxiliares\">"
        "\r\n\t<lan:PrestacaoContas>"
        "\r\n\t\t<aux:codigoUnidGestora>201001</aux:codigoUnidGestora>"
        "\r\n\t\t<aux:nomeUnidGestora>PREFEITURA</aux:nomeUnidGestora>"
        "\r\n\t</lan:PrestacaoContas>"
        "\r\n\t<lan:LancamentoContabil>"
        "\r\n\t\t<lan:historicoRegiContabil>PAGTO AB &lt;URGENTE&gt;  \"X\"</lan:historicoRegiContabil>"
        "\r\n\t\t<lan:LancamentoContabilItem>"
        "\r\n\t\t\t<gen:ioc/>"
        "\r\n\t\t\t<gen:anoIngrFontRecurso></gen:anoIngrFontRecurso>"
        "\r\n\t\t\t<lan:valorLancado>0000000001234.50</lan:valorLancado>"
        "\r\n\t\t</lan:LancamentoContabilItem>"
        "\r\n\t</lan:LancamentoContabil>"
        "\r\n</lan:LancamentosContabeis>";
    QCOMPARE(readFile(path()), expected);
}

void TestStreamingXmlWriter::writesDocumentWithoutIndentation() {
    StreamingXmlWriter xml(path());
    writeSample(xml, false);
    xml.save();

    // Comments still start on a line of their own; nothing else breaks a line.
    const QByteArray expected =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "\r\n<!--GERADO PELO MODULO TCE-PI-->"
        "\r\n<!--ENVIADO POR: Usu\xC3\xA1rio-->"
        "<lan:LancamentosContabeis xmlns:lan=\"http://sagres/sagres2019/xml/LancamentosContabeis\""
        " xmlns:gen=\"http://sagres/sagres2019/xml/genericos\""
        " xmlns:aux=\"http://sagres/sagres2019/xml/cadastrosAuxiliares\">"
        "<lan:PrestacaoContas>"
        "<aux:codigoUnidGestora>201001</aux:codigoUnidGestora>"
        "<aux:nomeUnidGestora>PREFEITURA</aux:nomeUnidGestora>"
        "</lan:PrestacaoContas>"
        "<lan:LancamentoContabil>"
        "<lan:historicoRegiContabil>PAGTO AB &lt;URGENTE&gt;  \"X\"</lan:historicoRegiContabil>"
        "<lan:LancamentoContabilItem>"
        "<gen:ioc/>"
        "<gen:anoIngrFontRecurso></gen:anoIngrFontRecurso>"
        "<lan:valorLancado>0000000001234.50</lan:valorLancado>"
        "</lan:LancamentoContabilItem>"
        "</lan:LancamentoContabil>"
        "</lan:LancamentosContabeis>";
    QCOMPARE(readFile(path()), expected);
}

// Rows: UTF-8 writes the mark and its label; ANSI writes one byte per character and no mark;
// UTF-16 writes only its little-endian mark and no declaration text.
void TestStreamingXmlWriter::encodings_data() {
    QTest::addColumn<XmlEncoding>("encoding");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("utf-8: label and byte-order mark")
        << XmlEncoding::Utf8
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><h>HIST\xC3\x93RICO N\xC3\x83O "
                      "INFORMADO \xC3\xA7 \xE2\x82\xAC</h>");
    // The declaration label and the single-byte codes are taken as the writer emits them; each
    // source character, the euro sign included, takes exactly one byte.
    QTest::newRow("ansi: Windows-1252 bytes under its usual label, no mark")
        << XmlEncoding::Ansi
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><h>HIST\xD3RICO N\xC3O INFORMADO \xE7 "
                      "\x80</h>");
    QTest::newRow("utf-16: no declaration, little-endian with its mark")
        << XmlEncoding::Utf16
        << QByteArray::fromHex("fffe"
                               "3c0068003e00"                             // <h>
                               "4800490053005400d3005200490043004f00"     // HISTÓRICO
                               "20004e00c3004f00"                         // " NÃO"
                               "200049004e0046004f0052004d00410044004f00" // " INFORMADO"
                               "2000e7002000ac20"                         // " ç €"
                               "3c002f0068003e00");                       // </h>
}

// The declaration call comes before the first tag, which the writer requires for a change of
// encoding.
void TestStreamingXmlWriter::encodings() {
    QFETCH(XmlEncoding, encoding);
    QFETCH(QByteArray, expected);
    StreamingXmlWriter xml(path());
    xml.declaration(encoding).beginTag(u"h").value(u"HISTÓRICO NÃO INFORMADO ç €").endTag(u"h");
    xml.save();
    QCOMPARE(readFile(path()), expected);
}

// With no declaration call each result is UTF-8 with the mark, so expected holds only what follows
// the mark.
void TestStreamingXmlWriter::layout_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QByteArray>("expected"); // after the UTF-8 mark

    // An element closed with nothing written inside becomes <a/>, and its sibling b starts at the
    // same depth on a new line.
    QTest::newRow("empty element, then a sibling at the same depth") << Script([](XmlWriter& x) {
        x.indent().beginTag(u"r").beginTag(u"a").endTag().beginTag(u"b").value(u"1").endTag().endTag();
    }) << QByteArray("\r\n<r>\r\n\t<a/>\r\n\t<b>1</b>\r\n</r>");
    QTest::newRow("empty element without indentation") << Script([](XmlWriter& x) {
        x.beginTag(u"r").beginTag(u"a").endTag().beginTag(u"b").value(u"1").endTag().endTag();
    }) << QByteArray("<r><a/><b>1</b></r>");
    QTest::newRow("empty value is a start and an end tag")
        << Script([](XmlWriter& x) { x.beginTag(u"r").beginTag(u"a").value(u"").endTag().endTag(); })
        << QByteArray("<r><a></a></r>");
    // Even the root gets the line break that indentation puts before every start tag.
    QTest::newRow("empty root") << Script([](XmlWriter& x) { x.indent().beginTag(u"r").endTag(); })
                                << QByteArray("\r\n<r/>");
    // Every '&' in a value is removed, whether alone, doubled or at the end.
    QTest::newRow("ampersands adjacent and apart are dropped")
        << Script([](XmlWriter& x) { x.beginTag(u"a").value(u"&&A&B & C&").endTag(); })
        << QByteArray("<a>AB  C</a>");
    // Ready-made entities are not recognised: "&lt;&amp;" comes out as "lt;amp;".
    QTest::newRow("ampersand of a ready-made entity is dropped too")
        << Script([](XmlWriter& x) { x.beginTag(u"a").value(u"&lt;&amp;").endTag(); })
        << QByteArray("<a>lt;amp;</a>");
    QTest::newRow("less-than and greater-than become entities")
        << Script([](XmlWriter& x) { x.beginTag(u"a").value(u"<1 > 0>").endTag(); })
        << QByteArray("<a>&lt;1 &gt; 0&gt;</a>");
    QTest::newRow("quotes and other characters unchanged")
        << Script([](XmlWriter& x) { x.beginTag(u"a").value(u"\"D'ÁGUA\"\t;").endTag(); })
        << QByteArray("<a>\"D'\xC3\x81GUA\"\t;</a>");
    QTest::newRow("a value written in two calls")
        << Script([](XmlWriter& x) { x.beginTag(u"a").value(u"12").value(u"34").endTag(); })
        << QByteArray("<a>1234</a>");
    // Attributes go to the start tag written last, which stays open until the next tag, value or
    // end tag.
    QTest::newRow("attributes land in the start tag just written") << Script([](XmlWriter& x) {
        x.beginTag(u"r").attribute(u"x", u"1").attribute(u"y", u"2");
        x.beginTag(u"c").attribute(u"z", u"3").endTag().endTag();
    }) << QByteArray("<r x=\"1\" y=\"2\"><c z=\"3\"/></r>");
    // Attribute values are written as given, with no rewriting of '&'.
    QTest::newRow("attribute values unaltered")
        << Script([](XmlWriter& x) { x.beginTag(u"r").attribute(u"xmlns:a", u"a&b").endTag(); })
        << QByteArray("<r xmlns:a=\"a&b\"/>");
    // The name given to endTag is not matched: endTag(u"r") here closes b, the innermost element,
    // and the later calls close a and then r.
    QTest::newRow("end tag of another name closes the innermost element") << Script([](XmlWriter& x) {
        x.indent().beginTag(u"r").beginTag(u"a").beginTag(u"b").endTag(u"r").endTag(u"b").endTag(u"a");
    }) << QByteArray("\r\n<r>\r\n\t<a>\r\n\t\t<b/>\r\n\t</a>\r\n</r>");
    // Once a value follows a child, the parent's end tag goes on the same line as the text.
    QTest::newRow("value after a child keeps the end tag on its line") << Script([](XmlWriter& x) {
        x.indent().beginTag(u"r").beginTag(u"a").endTag().value(u"t").endTag();
    }) << QByteArray("\r\n<r>\r\n\t<a/>t</r>");
    // save writes what the buffer holds and does not close the elements still open.
    QTest::newRow("elements left open are saved as they stand")
        << Script([](XmlWriter& x) { x.beginTag(u"r").attribute(u"x", u"1").beginTag(u"a"); })
        << QByteArray("<r x=\"1\"><a>");
    // An untouched writer still writes the mark on save, so the file is the mark alone.
    QTest::newRow("nothing written but the mark") << Script([](XmlWriter&) {}) << QByteArray();
}

// Every row gets a new writer on the same path in the new folder from init.
void TestStreamingXmlWriter::layout() {
    QFETCH(Script, script);
    QFETCH(QByteArray, expected);
    StreamingXmlWriter xml(path());
    script(xml);
    xml.save();
    QCOMPARE(readFile(path()), Utf8Mark + expected);
}

// Each row runs before, then the failing call, then after. expected equals what before and after
// alone would write, which shows the refused call left no bytes behind.
void TestStreamingXmlWriter::orderingErrorsLeaveOutputUnchanged_data() {
    QTest::addColumn<Script>("before");
    QTest::addColumn<Script>("failing");
    QTest::addColumn<Script>("after");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("expected"); // after the UTF-8 mark

    // The three refused calls the rows share; each row pairs one of them with the message it must
    // raise.
    const Script attribute = [](XmlWriter& x) { x.attribute(u"x", u"1"); };
    const Script endTag = [](XmlWriter& x) { x.endTag(u"r"); };
    const Script value = [](XmlWriter& x) { x.value(u"v"); };

    // Once a value is written the start tag is closed, so an attribute is refused.
    QTest::newRow("attribute after a value")
        << Script([](XmlWriter& x) { x.indent().beginTag(u"r").beginTag(u"a").value(u"1"); }) << attribute
        << Script([](XmlWriter& x) { x.endTag().endTag(); }) << AttributeError
        << QByteArray("\r\n<r>\r\n\t<a>1</a>\r\n</r>");
    QTest::newRow("attribute after an empty value")
        << Script([](XmlWriter& x) { x.beginTag(u"r").value(u""); }) << attribute
        << Script([](XmlWriter& x) { x.endTag(); }) << AttributeError << QByteArray("<r></r>");
    QTest::newRow("attribute after a child element")
        << Script([](XmlWriter& x) { x.indent().beginTag(u"r").beginTag(u"a").endTag(); }) << attribute
        << Script([](XmlWriter& x) { x.endTag(); }) << AttributeError
        << QByteArray("\r\n<r>\r\n\t<a/>\r\n</r>");
    // The start tag of r was closed when the child a began; an attribute is refused even though a
    // is still open.
    QTest::newRow("attribute after a child element that is still open")
        << Script([](XmlWriter& x) { x.beginTag(u"r").beginTag(u"a").value(u"1"); }) << attribute
        << Script([](XmlWriter& x) { x.endTag().endTag(); }) << AttributeError
        << QByteArray("<r><a>1</a></r>");
    QTest::newRow("attribute after the root was closed")
        << Script([](XmlWriter& x) { x.beginTag(u"r").endTag(); }) << attribute << Script() << AttributeError
        << QByteArray("<r/>");
    // After a declaration alone there is no start tag for an attribute to join.
    QTest::newRow("attribute after the declaration")
        << Script([](XmlWriter& x) { x.declaration(XmlEncoding::Utf8); }) << attribute << Script()
        << AttributeError << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    QTest::newRow("attribute on an empty document")
        << Script() << attribute << Script([](XmlWriter& x) { x.beginTag(u"r").endTag(); }) << AttributeError
        << QByteArray("<r/>");
    // With every element closed, endTag is refused whatever name it is given.
    QTest::newRow("end tag after the root was closed")
        << Script([](XmlWriter& x) { x.indent().beginTag(u"r").beginTag(u"a").endTag().endTag(); }) << endTag
        << Script() << EndTagError << QByteArray("\r\n<r>\r\n\t<a/>\r\n</r>");
    QTest::newRow("end tag on an empty document")
        << Script() << endTag << Script([](XmlWriter& x) { x.beginTag(u"r").endTag(); }) << EndTagError
        << QByteArray("<r/>");
    // A value needs an open element; after the root is closed there is none.
    QTest::newRow("value with no element open") << Script([](XmlWriter& x) { x.beginTag(u"r").endTag(); })
                                                << value << Script() << ValueError << QByteArray("<r/>");
    QTest::newRow("value on an empty document")
        << Script() << value << Script([](XmlWriter& x) { x.beginTag(u"r").endTag(); }) << ValueError
        << QByteArray("<r/>");
}

// If after fails in turn, the test fails, so each row also proves the writer still accepts calls
// after the refused one.
void TestStreamingXmlWriter::orderingErrorsLeaveOutputUnchanged() {
    QFETCH(Script, before);
    QFETCH(Script, failing);
    QFETCH(Script, after);
    QFETCH(QString, message);
    QFETCH(QByteArray, expected);

    StreamingXmlWriter xml(path());
    // An empty Script in a row skips that step.
    if (before)
        before(xml);
    QCOMPARE(errorOf([&] { failing(xml); }), message);
    // The writer goes on as if the call had not been made.
    if (after)
        after(xml);
    xml.save();
    QCOMPARE(readFile(path()), Utf8Mark + expected);
}

// The UTF-16 row does not use the indented flag; that branch of resultParses never calls
// writeSample.
void TestStreamingXmlWriter::resultParses_data() {
    QTest::addColumn<bool>("indented");
    QTest::addColumn<XmlEncoding>("encoding");
    QTest::newRow("indented utf-8") << true << XmlEncoding::Utf8;
    QTest::newRow("flat utf-8") << false << XmlEncoding::Utf8;
    QTest::newRow("utf-16 without declaration") << true << XmlEncoding::Utf16;
}

// The inner block ends the writer's life before the file is read back.
void TestStreamingXmlWriter::resultParses() {
    QFETCH(bool, indented);
    QFETCH(XmlEncoding, encoding);
    {
        StreamingXmlWriter xml(path());
        if (encoding == XmlEncoding::Utf16) {
            // No declaration text: the reader goes by the byte-order mark.
            xml.declaration(encoding).beginTag(u"lan:LancamentosContabeis");
            xml.attribute(u"xmlns:lan", u"http://sagres/sagres2019/xml/LancamentosContabeis");
            xml.beginTag(u"lan:historicoRegiContabil")
                .value(u"PAGTO A&B <URGENTE> && \"X\"")
                .endTag()
                .endTag();
        } else {
            writeSample(xml, indented);
        }
        xml.save();
    }

    // The reader gets raw bytes and works out their encoding, so the UTF-8 and UTF-16 files go
    // through the same loop.
    QXmlStreamReader reader(readFile(path()));
    QString history;
    QString rootNamespace;
    int elements = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        ++elements;
        // The first start element is the root; its namespace URI resolves through the xmlns:lan
        // attribute written on it.
        if (elements == 1)
            rootNamespace = reader.namespaceUri().toString();
        // readElementText turns the entities back into '<' and '>', so the expected history has
        // the brackets but not the dropped ampersands.
        if (reader.qualifiedName() == u"lan:historicoRegiContabil")
            history = reader.readElementText();
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(rootNamespace, QStringLiteral("http://sagres/sagres2019/xml/LancamentosContabeis"));
    QCOMPARE(history, QStringLiteral("PAGTO AB <URGENTE>  \"X\""));
    // At least the root and the history element must have been seen.
    QVERIFY(elements >= 2);
}

// head is everything before <r>: the mark and declaration for UTF-8, and the declaration alone for
// ANSI.
void TestStreamingXmlWriter::longDocumentCrossesTheBufferUnchanged_data() {
    QTest::addColumn<XmlEncoding>("encoding");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("entry");

    QTest::newRow("utf-8") << XmlEncoding::Utf8
                           << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
                           << QByteArray("<e>HIST\xC3\x93RICO N\xC2\xBA 1  A\xC3\x87\xC3\x83O &lt;<v/></e>");
    QTest::newRow("ansi") << XmlEncoding::Ansi
                          << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>")
                          << QByteArray("<e>HIST\xD3RICO N\xBA 1  A\xC7\xC3O &lt;<v/></e>");
}

// Each flush of the buffer must join the document seamlessly: one missing or doubled byte at any
// boundary breaks the comparison with the repeated entry.
void TestStreamingXmlWriter::longDocumentCrossesTheBufferUnchanged() {
    QFETCH(XmlEncoding, encoding);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, entry);

    StreamingXmlWriter xml(path());
    xml.declaration(encoding);
    writeLongDocument(xml);
    xml.save();

    const QByteArray expected = head + "<r>" + entry.repeated(LongEntries) + "</r>";
    // Guards the case itself: if BufferChars grew past a quarter of the document, the test would
    // no longer cross the buffer several times.
    QVERIFY(expected.size() > 4 * StreamingXmlWriter::BufferChars);
    QCOMPARE(readFile(path()), expected);
}

void TestStreamingXmlWriter::surrogatePairCutByTheBuffer_data() {
    QTest::addColumn<XmlEncoding>("encoding");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QByteArray>("emoji");
    QTest::newRow("utf-8") << XmlEncoding::Utf8 << QByteArray("\xEF\xBB\xBF")
                           << QByteArray("\xF0\x9F\x98\x80");
    QTest::newRow("utf-16") << XmlEncoding::Utf16 << QByteArray("\xFF\xFE")
                            << QByteArray("\x3D\xD8\x00\xDE", 4);
}

// Each row gives the mark and the bytes the encoding must produce for one character written as a
// surrogate pair.
void TestStreamingXmlWriter::surrogatePairCutByTheBuffer() {
    QFETCH(XmlEncoding, encoding);
    QFETCH(QByteArray, mark);
    QFETCH(QByteArray, emoji);

    // "<a>" and then filler up to the last place of the buffer, where the pair's first half falls.
    const qsizetype filler = StreamingXmlWriter::BufferChars - 3 - 1;
    StreamingXmlWriter xml(path());
    // UTF-8 is the writer's own encoding; UTF-16 has no declaration text. Either way nothing comes
    // before "<a>".
    if (encoding != XmlEncoding::Utf8)
        xml.declaration(encoding);
    // "<a>" takes 3 characters and the filler BufferChars - 4, so the first half of the pair fills
    // the buffer's last place and the second half starts the next buffer. With BufferChars at 100,
    // 3 + 96 = 99 characters come before the pair. The pair must still be written as one whole
    // character.
    xml.beginTag(u"a").value(QString(filler, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80")).endTag();
    xml.save();

    // For UTF-16 every ASCII byte is widened to a little-endian pair with a zero high byte.
    QByteArray expected = "<a>" + QByteArray(filler, 'x');
    if (encoding == XmlEncoding::Utf16) {
        QByteArray wide;
        for (const char c : expected)
            wide.append(c).append('\0');
        // The end tag is built with an explicit length of 8 because its zero bytes would otherwise
        // end the literal at the first one.
        expected = wide + emoji + QByteArray("<\0/\0a\0>\0", 8);
    } else {
        expected += emoji + "</a>";
    }
    QCOMPARE(readFile(path()), mark + expected);
}

// The long document makes the writer flush several buffers before save, so the check at the target
// path shows those writes went elsewhere.
void TestStreamingXmlWriter::fileAppearsOnlyOnSave() {
    StreamingXmlWriter xml(path());
    xml.declaration(XmlEncoding::Utf8);
    writeLongDocument(xml);
    // Several buffers have gone to disk by now, into a temporary file.
    QVERIFY(!QFile::exists(path()));
    xml.save();
    QVERIFY(QFile::exists(path()));
    // After save the folder holds only the target; no temporary file is left behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             QStringList{QStringLiteral("LancamentosContabeis.xml")});
}

// The target already holds an older file, which the writer must neither replace nor truncate
// unless save is called.
void TestStreamingXmlWriter::droppedWriterLeavesOlderFileUntouched() {
    const QByteArray older = "<?xml version=\"1.0\"?><older/>";
    QVERIFY(writeFile(path(), older));
    {
        StreamingXmlWriter xml(path());
        xml.declaration(XmlEncoding::Utf8);
        writeLongDocument(xml);
        xml.beginTag(u"r");
        // An export stopped half way: the writer goes without save().
    }
    QCOMPARE(readFile(path()), older);
    // QDir::Hidden is included so a leftover temporary file would appear in the listing even if it
    // were hidden.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("LancamentosContabeis.xml")});
}

// A short document fails only at save; a long one fails while flushing its buffer; a folder that
// already holds the target name fails too.
void TestStreamingXmlWriter::failedWriteNamesTheFileAndEndsTheWriter_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("longDocument");
    QTest::newRow("folder missing, found on save")
        << QStringLiteral("missing/LancamentosContabeis.xml") << false;
    QTest::newRow("folder missing, found while writing")
        << QStringLiteral("missing/LancamentosContabeis.xml") << true;
    QTest::newRow("a folder holds the name") << QStringLiteral("occupied") << false;
}

// The "occupied" folder is made for every row, and its name is the target of the third row.
void TestStreamingXmlWriter::failedWriteNamesTheFileAndEndsTheWriter() {
    QFETCH(QString, target);
    QFETCH(bool, longDocument);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("occupied")));
    const QString file = path(target);

    StreamingXmlWriter xml(file);
    // All calls share one errorOf, so the first call that raises supplies the message and the
    // calls after it in the lambda never run.
    const QString message = errorOf([&] {
        xml.declaration(XmlEncoding::Utf8);
        if (longDocument)
            writeLongDocument(xml);
        else
            xml.beginTag(u"r").endTag();
        xml.save();
    });
    QVERIFY2(message.startsWith(QStringLiteral("TSipXmlSaxBuilder: Não foi possível gravar o arquivo")),
             qPrintable(message));
    // The message names the target with native separators, so it reads the same way the user's
    // platform shows paths.
    QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));

    // No retry: the writer refuses everything from now on.
    const QString refused =
        QStringLiteral("TSipXmlSaxBuilder: a gravação do arquivo \"%1\" falhou; este gerador "
                       "não aceita mais operações.")
            .arg(QDir::toNativeSeparators(file));
    // After a failed write the writer refuses every call, save included, with the same message
    // naming the file.
    QCOMPARE(errorOf([&] { xml.save(); }), refused);
    QCOMPARE(errorOf([&] { xml.beginTag(u"r"); }), refused);

    // Nothing but the pre-made folder remains: no target and no temporary file in the test
    // directory.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("occupied")});
    // The failed writer also left nothing inside the folder that holds the target name.
    QVERIFY(QDir(path(QStringLiteral("occupied"))).isEmpty());
}

// After save every call, comment and save alike, is refused with the message naming the saved
// file, and the file keeps the bytes first saved.
void TestStreamingXmlWriter::callsAfterSaveAreRefused() {
    StreamingXmlWriter xml(path());
    xml.beginTag(u"r").endTag();
    xml.save();
    const QString refused =
        QStringLiteral("TSipXmlSaxBuilder: o arquivo \"%1\" já foi gravado; este gerador não "
                       "aceita mais operações.")
            .arg(QDir::toNativeSeparators(path()));
    QCOMPARE(errorOf([&] { xml.comment(u"x"); }), refused);
    QCOMPARE(errorOf([&] { xml.save(); }), refused);
    QCOMPARE(readFile(path()), Utf8Mark + "<r/>");
}

// A value of BufferChars characters fills the buffer and forces text to disk; from then on any
// declaration that would change the encoding is refused with the same message, and the document
// ends in UTF-8 with the mark.
void TestStreamingXmlWriter::encodingIsFixedOnceTextReachedTheDisk() {
    StreamingXmlWriter xml(path());
    xml.beginTag(u"r").value(QString(StreamingXmlWriter::BufferChars, u'x'));
    const QString message = errorOf([&] { xml.declaration(XmlEncoding::Ansi); });
    QVERIFY2(message.contains(QStringLiteral("a codificação do arquivo")), qPrintable(message));
    QCOMPARE(errorOf([&] { xml.declaration(XmlEncoding::Utf16); }), message);
    xml.endTag().save();
    QCOMPARE(readFile(path()), Utf8Mark + "<r>" + QByteArray(StreamingXmlWriter::BufferChars, 'x') + "</r>");
}

// No GUI is needed: the writer and QXmlStreamReader work without a QApplication.
QTEST_GUILESS_MAIN(TestStreamingXmlWriter)

#include "test_streaming_xml_writer.moc"
