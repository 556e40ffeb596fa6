#pragma once

#include <QString>
#include <stdexcept>

namespace tcepi {

// The base of the module's errors: a message written for the person who reads it, kept as the
// text it was written in (what() holds its UTF-8 bytes, for code that knows only std::exception).
class MessageError : public std::runtime_error {
public:
    explicit MessageError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tcepi
