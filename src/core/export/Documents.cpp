/*
 * Validates CPF and CNPJ numbers by their check digits and gives a document the form the court's
 * files take. Each text is reduced to its digits, rejecting any other character than the five
 * separators. The length and the repeated-digit test come next. Last, the two check digits
 * computed from the leading digits must equal the trailing two.
 */
#include "Documents.h"

namespace tcepi::exportrun {

namespace {

const QString Zeros = QStringLiteral("00000000000000");

// The digits of the text, or nothing when it holds a character a typed document cannot hold.
bool documentDigits(const QString& text, QString* digits) {
    // Appends to whatever `digits` already holds, so callers pass it empty; a text of separators
    // only returns true with no digits, which the length checks then reject.
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits->append(c);
        else if (c != u' ' && c != u'-' && c != u'.' && c != u'/' && c != u'_')
            return false;
    }
    return true;
}

bool allSame(const QString& digits) {
    for (const QChar d : digits) {
        if (d != digits.front())
            return false;
    }
    return true;
}

int digitAt(const QString& digits, int index) {
    return digits.at(index).unicode() - u'0';
}

// Both check digits follow the same rule: the weighted sum of the digits before, modulo 11, with
// 10 taken as 0. The second one weighs the first check digit too.
QString checkDigits(const QString& digits, const int* firstWeights, const int* secondWeights) {
    // For the CPF digits 123456789 the first sum is 1·1+2·2+…+9·9 = 285, and 285 % 11 = 10, taken
    // as 0. The second sum is 240 plus 0·9, and 240 % 11 = 9, so the result is "09". The second
    // weights hold one more entry than there are digits.
    const int count = static_cast<int>(digits.size());
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digitAt(digits, i) * firstWeights[i];
    const int first = sum % 11 % 10;
    sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digitAt(digits, i) * secondWeights[i];
    sum += first * secondWeights[count];
    const int second = sum % 11 % 10;
    return QString(QChar(u'0' + first)) + QChar(u'0' + second);
}

} // namespace

QString cpfCheckDigits(const QString& nineDigits) {
    static const int first[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int second[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    return checkDigits(nineDigits, first, second);
}

QString cnpjCheckDigits(const QString& twelveDigits) {
    static const int first[12] = {6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int second[13] = {5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    return checkDigits(twelveDigits, first, second);
}

bool isValidCpf(const QString& text) {
    QString d;
    if (!documentDigits(text, &d) || d.size() != 11 || allSame(d))
        return false;
    return cpfCheckDigits(d.left(9)) == d.mid(9);
}

bool isValidCnpj(const QString& text) {
    QString d;
    if (!documentDigits(text, &d) || d.size() != 14 || allSame(d))
        return false;
    return cnpjCheckDigits(d.left(12)) == d.mid(12);
}

QString VALIDA_CPF_CNPJ(const QString& DOCUMENTO) {
    QString result = DOCUMENTO;
    // A masked CNPJ such as "12.345.678/0001-95" has 18 characters, so it is judged as a CPF and
    // fails on its 14 digits: only a CNPJ written as 14 bare digits passes.
    const bool valid = DOCUMENTO.size() == 14 ? isValidCnpj(DOCUMENTO) : isValidCpf(DOCUMENTO);
    if (!valid)
        result = Zeros;
    if (result.trimmed().isEmpty())
        result = Zeros;
    return result;
}

} // namespace tcepi::exportrun
