#include "DemoDocuments.h"

namespace tcepi::demo {

namespace {

int digitAt(const QString& text, int index) {
    return text.at(index).unicode() - u'0';
}

QChar digitChar(int value) {
    return QChar(u'0' + value);
}

bool allSameDigit(const QString& digits) {
    for (const QChar c : digits) {
        if (c != digits.front())
            return false;
    }
    return true;
}

} // namespace

QString cpfCheckDigits(const QString& nineDigits) {
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += digitAt(nineDigits, i) * (i + 1);
    const int first = sum % 11 % 10;
    sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += digitAt(nineDigits, i) * i;
    sum += first * 9;
    const int second = sum % 11 % 10;
    return QString(digitChar(first)) + digitChar(second);
}

QString cnpjCheckDigits(const QString& twelveDigits) {
    static const int firstWeights[12] = {6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int secondWeights[13] = {5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digitAt(twelveDigits, i) * firstWeights[i];
    const int first = sum % 11 % 10;
    sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digitAt(twelveDigits, i) * secondWeights[i];
    sum += first * secondWeights[12];
    const int second = sum % 11 % 10;
    return QString(digitChar(first)) + digitChar(second);
}

QString maskCpf(const QString& digits) {
    return digits.mid(0, 3) + u'.' + digits.mid(3, 3) + u'.' + digits.mid(6, 3) + u'-' + digits.mid(9, 2);
}

QString maskCnpj(const QString& digits) {
    return digits.mid(0, 2) + u'.' + digits.mid(2, 3) + u'.' + digits.mid(5, 3) + u'/' + digits.mid(8, 4) +
           u'-' + digits.mid(12, 2);
}

bool DocumentFactory::claim(const QString& digits) {
    if (allSameDigit(digits) || m_used.contains(digits))
        return false;
    m_used.insert(digits);
    return true;
}

QString DocumentFactory::cpf() {
    for (;;) {
        // A leading digit from 1 keeps the numbers looking like the ones people carry.
        const QString base = QString::number(m_random.between(1, 9)) + m_random.digits(8);
        const QString digits = base + cpfCheckDigits(base);
        if (claim(digits))
            return digits;
    }
}

QString DocumentFactory::cnpj(const QString& branch) {
    for (;;) {
        const QString base = QString::number(m_random.between(1, 9)) + m_random.digits(7) + branch;
        const QString digits = base + cnpjCheckDigits(base);
        if (claim(digits))
            return digits;
    }
}

QString DocumentFactory::withWrongCheckDigit(const QString& digits) {
    QString wrong = digits;
    const int last = digitAt(digits, static_cast<int>(digits.size()) - 1);
    wrong[wrong.size() - 1] = digitChar((last + 5) % 10);
    return wrong;
}

} // namespace tcepi::demo
