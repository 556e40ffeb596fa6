/*
 * Draws CPF and CNPJ numbers from the demo's random source and formats them in their masked form.
 * Each draw appends the court module's check digits to a random base, then loops until the number
 * passes validation and has not been claimed by this factory before.
 */
#include "DemoDocuments.h"

#include "court/Normalisers.h"
#include "shell/SuiteSession.h"

namespace tcepi::demo {

// Expects 11 bare digits, so 12345678909 becomes 123.456.789-09.
QString maskCpf(const QString& digits) {
    return digits.mid(0, 3) + u'.' + digits.mid(3, 3) + u'.' + digits.mid(6, 3) + u'-' + digits.mid(9, 2);
}

QString maskCnpj(const QString& digits) {
    return shell::formatCnpj(digits);
}

bool DocumentFactory::claim(const QString& digits) {
    if (m_used.contains(digits))
        return false;
    m_used.insert(digits);
    return true;
}

QString DocumentFactory::cpf() {
    for (;;) {
        // A leading digit from 1 keeps the numbers looking like the ones people carry.
        const QString base = QString::number(m_random.between(1, 9)) + m_random.digits(8);
        const QString digits = base + court::cpfCheckDigits(base);
        // A number that fails validation or was already drawn is discarded and a new base is
        // drawn.
        if (court::isValidCpf(digits) && claim(digits))
            return digits;
    }
}

QString DocumentFactory::cnpj(const QString& branch) {
    for (;;) {
        // One leading digit, seven random digits and the four-digit branch make the 12-digit base
        // that the two check digits complete.
        const QString base = QString::number(m_random.between(1, 9)) + m_random.digits(7) + branch;
        const QString digits = base + court::cnpjCheckDigits(base);
        if (court::isValidCnpj(digits) && claim(digits))
            return digits;
    }
}

QString DocumentFactory::withWrongCheckDigit(const QString& digits) {
    QString wrong = digits;
    // Adding 5 modulo 10 always changes the digit, so 9 becomes 4 and 3 becomes 8.
    const int last = digits.back().unicode() - u'0';
    wrong.back() = QChar(u'0' + (last + 5) % 10);
    return wrong;
}

} // namespace tcepi::demo
