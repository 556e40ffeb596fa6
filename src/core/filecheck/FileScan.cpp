/*
 * Reads one layout file in pieces, counting its size and SHA-256, and runs it through libxml2's
 * push parser with the layout schema's validator plugged in front of the handlers that call an
 * ElementReader. The first bytes are held until OpeningBytes have arrived or the file ends, so
 * that the namespace declared by the root chooses the schema; start() then builds the validator,
 * plugs it in and parses the held bytes. Parse keeps the stack of open elements to give each
 * violation a path such as "/lan:LancamentosContabeis/lan:LancamentoContabil[37]", counts record
 * elements, and gathers schema and parser errors into the FileReport that finish() completes.
 * scanFile() drives feed() and finish() from a file on disk.
 */
#include "FileScan.h"

#include "SchemaMessages.h"
#include "Sha256.h"

#include <QFile>
#include <QFileInfo>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <memory>
#include <vector>

namespace tcepi::filecheck {

namespace {

// A null pointer from libxml2 becomes an empty view.
std::string_view view(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// A local name starting with an ASCII capital is a record: it is counted and numbered in paths,
// while lower-case names are fields.
bool isRecordName(const xmlChar* localName) {
    return localName && *localName >= 'A' && *localName <= 'Z';
}

} // namespace

// One pass of libxml2's push parser over the file, the schema validator plugged in front of
// our own handlers.
class FileScan::Parse : public ScanPosition {
public:
    Parse(ElementReader& reader, FileReport& report) : m_reader(reader), m_report(report) {}

    // Built on each call from the levels still open, one step per level.
    QString path() const override {
        QString text;
        for (std::size_t depth = 0; depth < m_depth; ++depth)
            text += step(m_levels[depth], depth);
        return text;
    }
    // 0 once the parser has been unset, as finish() does before counting.
    int line() const override { return m_parser ? xmlSAX2GetLineNumber(m_parser) : 0; }

    void setParser(xmlParserCtxtPtr parser) { m_parser = parser; }
    qint64 hiddenViolations() const { return m_hidden; }

    // The namespace URI, the namespace declarations and the attributes are ignored; only the local
    // name and prefix are kept.
    static void startElement(void* self, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int,
                             const xmlChar**, int, int, const xmlChar**) {
        static_cast<Parse*>(self)->start(localName, prefix);
    }
    static void endElement(void* self, const xmlChar* localName, const xmlChar*, const xmlChar*) {
        static_cast<Parse*>(self)->end(localName);
    }
    // The text of one element may come in several calls; it is appended until the next start or
    // end clears it.
    static void characters(void* self, const xmlChar* text, int length) {
        static_cast<Parse*>(self)->m_text.append(reinterpret_cast<const char*>(text), std::size_t(length));
    }
    // The file is not well-formed: libxml2 stops at the first such error.
    void notWellFormed(xmlErrorPtr error) {
        // With no message from libxml2, "documento incompleto" is what gets translated.
        add(translateParserMessage(error && error->message ? QString::fromUtf8(error->message)
                                                           : QStringLiteral("documento incompleto")),
            error ? error->line : 0);
    }
    // A null error is dropped.
    static void validityError(void* self, xmlErrorPtr error) {
        if (error)
            static_cast<Parse*>(self)->add(translateSchemaMessage(QString::fromUtf8(error->message)),
                                           error->line);
    }

private:
    // Levels are kept for reuse: an element at a depth reached before takes over that level and
    // clears its children.
    struct Level {
        const xmlChar* localName = nullptr;
        const xmlChar* prefix = nullptr;
        qint64 number = 0;
        // How many children of each name this element has had so far (names are the parser's
        // own interned strings: one pointer per name).
        std::vector<std::pair<const xmlChar*, qint64>> children;
    };

    // The number is counted per parent and per name: the third lan:LancamentoContabil under the
    // root gets 3. Names are compared by pointer, relying on libxml2 interning them.
    void start(const xmlChar* localName, const xmlChar* prefix) {
        qint64 number = 1;
        if (m_depth > 0) {
            auto& children = m_levels[m_depth - 1].children;
            auto found = std::find_if(children.begin(), children.end(),
                                      [&](const auto& child) { return child.first == localName; });
            if (found == children.end())
                children.emplace_back(localName, 1);
            else
                number = ++found->second;
        }
        // The vector grows only when this depth was never reached; clear() keeps the children's
        // storage.
        if (m_levels.size() == m_depth)
            m_levels.emplace_back();
        Level& level = m_levels[m_depth];
        level.localName = localName;
        level.prefix = prefix;
        level.number = number;
        level.children.clear();
        ++m_depth;
        // A start means no element has just ended, so pathOf stops appending.
        m_ended = std::size_t(-1);
        if (isRecordName(localName))
            count(localName);
        // The text an element's reader sees at its end is what came after its start or after its
        // last child, since each start and end clears it.
        m_text.clear();
        m_reader.started(view(localName), int(m_depth), *this);
    }

    void end(const xmlChar* localName) {
        // The reader gets the same depth at the end as it got at the start, before the level is
        // popped.
        m_reader.ended(view(localName), int(m_depth), m_text, *this);
        m_text.clear();
        if (m_depth > 0) {
            --m_depth;
            // Marks the level just closed, which pathOf reads until the next start.
            m_ended = m_depth;
        }
    }

    // One step of a path: the root plainly, records with their number among their like.
    static QString step(const Level& level, std::size_t depth) {
        // The root step has no number: depth 0 and prefix "lan" give "/lan:LancamentosContabeis",
        // a record at depth 1 numbered 37 gives "/lan:LancamentoContabil[37]".
        QString text = QStringLiteral("/");
        if (level.prefix)
            text += QString::fromUtf8(reinterpret_cast<const char*>(level.prefix)) + QLatin1Char(':');
        text += QString::fromUtf8(reinterpret_cast<const char*>(level.localName));
        if (depth > 0 && isRecordName(level.localName))
            text += QLatin1Char('[') + QString::number(level.number) + QLatin1Char(']');
        return text;
    }

    // The validator speaks of an element after our handler has closed it (a value is judged
    // at its end tag, missing children at their parent's): the path then ends with it.
    QString pathOf(const QString& element) const {
        QString text = path();
        // The ended step is appended only right after an end (m_ended equal to m_depth) and when
        // the message names it, compared with prefix and without its "[n]".
        if (element.isEmpty() || m_ended != m_depth || m_ended >= m_levels.size())
            return text;
        const QString ended = step(m_levels[m_ended], m_ended);
        if (ended.mid(1).section(QLatin1Char('['), 0, 0) == element)
            text += ended;
        return text;
    }

    void count(const xmlChar* localName) {
        // The linear search keeps record names in the order they first appear, the order
        // FileReport::records gives.
        for (auto& [name, records] : m_records) {
            if (name == localName) {
                ++records;
                return;
            }
        }
        m_records.emplace_back(localName, 1);
    }

    void add(const SchemaMessage& message, int reportedLine) {
        const QString where = pathOf(message.element);
        // The line libxml2 reported wins; when it gives none, the parser's current line is used.
        const int line = reportedLine > 0 ? reportedLine : this->line();
        // One value breaks a pattern and its type at once: it is one violation.
        if (!m_report.violations.isEmpty() && m_report.violations.constLast().path == where &&
            m_report.violations.constLast().line == line)
            return;
        // Past MaxListed violations are only counted; finish() adds one line for them.
        if (m_report.violations.size() >= MaxListed) {
            ++m_hidden;
            return;
        }
        m_report.violations.append({m_report.name, where, line, message.value, message.expected});
    }

public:
    void finishCounts() {
        for (const auto& [name, records] : m_records)
            m_report.records.append({QString::fromUtf8(reinterpret_cast<const char*>(name)), records});
    }

private:
    ElementReader& m_reader;
    FileReport& m_report;
    xmlParserCtxtPtr m_parser = nullptr;
    std::vector<Level> m_levels;
    std::size_t m_depth = 0;
    // The level of the element that has just ended, until the next one starts.
    std::size_t m_ended = std::size_t(-1);
    std::string m_text;
    std::vector<std::pair<const xmlChar*, qint64>> m_records;
    qint64 m_hidden = 0;
};

// What a scan holds between two pieces of the file.
class FileScan::State {
public:
    // The report's name is the last part of the path, the name violations carry.
    State(QString path, FileKind kind, ElementReader& reader) : kind(kind), reader(reader) {
        report.path = std::move(path);
        report.name = QFileInfo(report.path).fileName();
    }
    // Each of these libxml2 objects exists only once start() has run, so each is freed only when
    // set.
    ~State() {
        if (parser)
            xmlFreeParserCtxt(parser);
        if (plug)
            xmlSchemaSAXUnplug(plug);
        if (validation)
            xmlSchemaFreeValidCtxt(validation);
    }

    FileKind kind;
    ElementReader& reader;
    FileReport report;
    Sha256 digest;
    // The first bytes, kept until they tell the namespace the file declares.
    QByteArray opening;
    std::unique_ptr<Parse> parse;
    xmlSAXHandler handlers{};
    xmlSchemaValidCtxtPtr validation = nullptr;
    xmlSchemaSAXPlugPtr plug = nullptr;
    xmlParserCtxtPtr parser = nullptr;
};

namespace {

// Enough of a file's beginning to hold its root element's namespace declarations.
constexpr qsizetype OpeningBytes = 8192;
// Each read in scanFile() takes up to 256 KiB.
constexpr qint64 PieceSize = 256 * 1024;

} // namespace

FileScan::FileScan(QString path, FileKind kind, ElementReader& reader)
    : m_state(std::make_unique<State>(std::move(path), kind, reader)) {}

FileScan::~FileScan() = default;

void FileScan::start() {
    State& state = *m_state;
    // Only the first OpeningBytes bytes are searched for the namespace; when none is found the
    // default base chooses the schema.
    QString base = namespaceBaseOf(state.opening.left(OpeningBytes), state.kind);
    if (base.isEmpty())
        base = defaultNamespaceBase();
    xmlSchemaPtr schema = layoutSchema(state.kind, base);
    state.parse = std::make_unique<Parse>(state.reader, state.report);
    // XML_SAX2_MAGIC makes libxml2 call the namespace-aware startElementNs and endElementNs set
    // below.
    state.handlers.initialized = XML_SAX2_MAGIC;
    state.handlers.startElementNs = &Parse::startElement;
    state.handlers.endElementNs = &Parse::endElement;
    state.handlers.characters = &Parse::characters;
    state.validation = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(state.validation, &Parse::validityError, state.parse.get());
    xmlSAXHandlerPtr plugged = &state.handlers;
    void* pluggedData = state.parse.get();
    // The plug replaces the handlers and their data with the validator's own, which check each
    // event and then pass it on to Parse.
    state.plug = xmlSchemaSAXPlug(state.validation, &plugged, &pluggedData);
    const QByteArray name = QFile::encodeName(state.report.path);
    state.parser = xmlCreatePushParserCtxt(plugged, pluggedData, nullptr, 0, name.constData());
    // XML_PARSE_NONET keeps the parser from fetching anything over the network.
    xmlCtxtUseOptions(state.parser, XML_PARSE_NONET);
    state.parse->setParser(state.parser);
    // The held bytes are handed over whole, even past OpeningBytes, and emptied; the last argument
    // 0 says more will follow.
    const QByteArray opening = std::exchange(state.opening, QByteArray());
    xmlParseChunk(state.parser, opening.constData(), int(opening.size()), 0);
}

void FileScan::feed(const char* data, qsizetype size) {
    State& state = *m_state;
    if (size <= 0)
        return;
    // Size and digest take every byte, before the parser exists and after it has stopped.
    state.report.size += size;
    state.digest.add(data, size);
    // With 256 KiB pieces the first piece already passes OpeningBytes, so start() runs at the
    // first call with that whole piece.
    if (!state.parser) {
        state.opening.append(data, size);
        if (state.opening.size() >= OpeningBytes)
            start();
        return;
    }
    // After a fatal error libxml2 reads no more; the rest still counts in the size and digest.
    if (state.parser->wellFormed)
        xmlParseChunk(state.parser, data, int(size), 0);
}

FileReport FileScan::finish() {
    State& state = *m_state;
    // A file shorter than OpeningBytes reaches the parser only here.
    if (!state.parser)
        start();
    // The final call with terminate 1 ends the input, so a document cut short is reported as not
    // well-formed.
    if (state.parser->wellFormed)
        xmlParseChunk(state.parser, nullptr, 0, 1);
    // Not well-formed is reported once, from the last error of the parser.
    if (!state.parser->wellFormed)
        state.parse->notWellFormed(xmlCtxtGetLastError(state.parser));
    state.parse->setParser(nullptr);
    state.parse->finishCounts();
    // Violations past MaxListed are reported as one line for the whole file, with their number.
    if (state.parse->hiddenViolations() > 0) {
        state.report.violations.append(
            {state.report.name, QString(), 0, QString(),
             QStringLiteral("mais %1 violações do leiaute neste arquivo, não listadas")
                 .arg(state.parse->hiddenViolations())});
    }
    state.report.sha256 = state.digest.hex();
    // The report is moved out, so the scan has no report left after finish().
    return std::move(state.report);
}

FileReport FileScan::scanFile(const QString& path, FileKind kind, ElementReader& reader) {
    QFile file(path);
    // A file that cannot be opened gets a report with its size from the file system, no digest and
    // one violation with the error text.
    if (!file.open(QIODevice::ReadOnly)) {
        FileReport report;
        report.path = path;
        report.name = QFileInfo(path).fileName();
        report.size = QFileInfo(path).size();
        report.violations.append(
            {report.name, QString(), 0, QString(),
             QStringLiteral("não foi possível ler o arquivo (%1)").arg(file.errorString())});
        return report;
    }
    FileScan scan(path, kind, reader);
    QByteArray piece(PieceSize, Qt::Uninitialized);
    qint64 got = 0;
    // read() gives 0 at the end and -1 on an error; both stop the loop, and on -1 the report still
    // goes through finish() and then gets one more violation.
    while ((got = file.read(piece.data(), PieceSize)) > 0)
        scan.feed(piece.constData(), got);
    FileReport report = scan.finish();
    if (got < 0) {
        report.violations.append(
            {report.name, QString(), 0, QString(),
             QStringLiteral("não foi possível ler o arquivo até o fim (%1)").arg(file.errorString())});
    }
    return report;
}

} // namespace tcepi::filecheck
