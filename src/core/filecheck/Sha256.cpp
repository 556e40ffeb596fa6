/*
 * Wraps OpenSSL's EVP digest interface behind Sha256: the context is created and initialised on
 * construction, fed by add and finalised by hex.
 */
#include "Sha256.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace tcepi::filecheck {

struct Sha256::Context {
    Context() : digest(EVP_MD_CTX_new()) {
        if (!digest || EVP_DigestInit_ex(digest, EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("não foi possível iniciar o cálculo do SHA-256");
    }
    ~Context() { EVP_MD_CTX_free(digest); }
    EVP_MD_CTX* digest;
};

Sha256::Sha256() : m_context(std::make_unique<Context>()) {}

Sha256::~Sha256() = default;

void Sha256::add(const char* data, qsizetype size) {
    // Empty or negative sizes are skipped without calling OpenSSL.
    if (size > 0)
        EVP_DigestUpdate(m_context->digest, data, std::size_t(size));
}

QByteArray Sha256::hex() {
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context->digest, value, &length);
    // value holds length raw bytes, 32 for SHA-256, which toHex turns into 64 lowercase
    // hexadecimal characters.
    return QByteArray(reinterpret_cast<const char*>(value), int(length)).toHex();
}

} // namespace tcepi::filecheck
