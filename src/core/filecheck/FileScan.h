#pragma once

#include "FileCheckTypes.h"
#include "LayoutSchemas.h"

#include <QString>
#include <memory>
#include <string_view>

namespace tcepi::filecheck {

// Where a scan stands, for a reader that wants to say where it saw something.
class ScanPosition {
public:
    virtual ~ScanPosition() = default;
    // "/lan:LancamentosContabeis/lan:LancamentoContabil[37]/lan:valorLancado": records (elements
    // whose name begins with a capital) with their number among their like.
    virtual QString path() const = 0;
    virtual int line() const = 0;
};

// Reads the elements of a file as the scan meets them.
class ElementReader {
public:
    virtual ~ElementReader() = default;
    virtual void started(std::string_view localName, int depth, const ScanPosition& at) = 0;
    // `text` is the element's text when it has no child elements (else what lay between them).
    virtual void ended(std::string_view localName, int depth, std::string_view text,
                       const ScanPosition& at) = 0;
};

// Reads a file once: checks it against its layout's schema (libxml2), counts its records,
// takes its SHA-256 and size, and hands each element to a reader. The bytes come in pieces, from
// the disk (scanFile) or from whoever writes them (feed), never the whole file at once, so that a
// large city's month costs no more memory than a small one's.
class FileScan {
public:
    // At most this many violations of a file are listed; a line says how many more there were.
    static constexpr int MaxListed = 200;

    // `path` names the file in the report.
    FileScan(QString path, FileKind kind, ElementReader& reader);
    ~FileScan();
    FileScan(const FileScan&) = delete;
    FileScan& operator=(const FileScan&) = delete;

    // The next bytes of the file.
    void feed(const char* data, qsizetype size);
    // The file's report, once every byte was fed, its violations of the layout included.
    FileReport finish();

    // Reads the file at `path` from the disk. A file that cannot be read is one violation.
    static FileReport scanFile(const QString& path, FileKind kind, ElementReader& reader);

private:
    void start();

    class Parse;
    class State;
    std::unique_ptr<State> m_state;
};

} // namespace tcepi::filecheck
