#pragma once

#include <QString>
#include <stdexcept>

namespace tcepi::shell {

// A configuration problem (missing or unreadable file, missing key, unusable value). The
// message names the file and the key, so that whoever reads it knows what to fix.
class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tcepi::shell
