#pragma once

#include <QByteArray>
#include <memory>

namespace tcepi::filecheck {

// The SHA-256 of bytes given in pieces, as the receipt prints it. Computed by the system's
// cryptographic library, which uses the processor's own instructions for it where there are
// some (Qt's took about a third of a large file's check).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(const char* data, qsizetype size);
    // The digest in hexadecimal; once, after the last piece.
    QByteArray hex();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace tcepi::filecheck
