#include "Documents.h"

#include <QVector>

namespace tcepi::exportrun {

namespace {

const QString Zeros = QStringLiteral("00000000000000");

// The digits of the text, or nothing when it holds a character a typed document cannot hold.
bool documentDigits(const QString& text, QVector<int>* digits) {
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits->append(c.unicode() - u'0');
        else if (c != u' ' && c != u'-' && c != u'.' && c != u'/' && c != u'_')
            return false;
    }
    return true;
}

bool allSame(const QVector<int>& digits) {
    for (const int d : digits) {
        if (d != digits.first())
            return false;
    }
    return true;
}

} // namespace

bool isValidCpf(const QString& text) {
    QVector<int> d;
    if (!documentDigits(text, &d) || d.size() != 11 || allSame(d))
        return false;
    int sum = 0;
    for (int i = 1; i <= 9; ++i)
        sum += d[i - 1] * i;
    if (sum % 11 % 10 != d[9])
        return false;
    sum = 0;
    for (int i = 1; i <= 9; ++i)
        sum += d[i - 1] * (i - 1);
    sum += 9 * d[9];
    return sum % 11 % 10 == d[10];
}

bool isValidCnpj(const QString& text) {
    QVector<int> d;
    if (!documentDigits(text, &d) || d.size() != 14 || allSame(d))
        return false;
    static const int first[12] = {6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int second[13] = {5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += d[i] * first[i];
    if (sum % 11 % 10 != d[12])
        return false;
    sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += d[i] * second[i];
    return sum % 11 % 10 == d[13];
}

QString VALIDA_CPF_CNPJ(const QString& DOCUMENTO) {
    QString result = DOCUMENTO;
    const bool valid = DOCUMENTO.size() == 14 ? isValidCnpj(DOCUMENTO) : isValidCpf(DOCUMENTO);
    if (!valid)
        result = Zeros;
    if (result.trimmed().isEmpty())
        result = Zeros;
    return result;
}

} // namespace tcepi::exportrun
