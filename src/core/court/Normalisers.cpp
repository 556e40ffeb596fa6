/*
 * Validates and reshapes identifiers for the court's files. CPF and CNPJ check digits come from
 * one weighted modulo-11 routine, which each document type feeds with its own weight tables, and
 * the document normalisers build on those validators. Commitment numbers are reshaped according to
 * the database's number format. Revenue codes are translated through a table that
 * readRevenueAccounts loads once and courtRevenueCode then searches for each code.
 */
#include "Normalisers.h"

#include "Formatting.h"
#include "dataset/Table.h"
#include "db/Connection.h"

namespace tcepi::court {

namespace {

// Fourteen zeros: the value the document normalisers send in place of a document that fails its
// check or is empty.
const QString Zeros = QStringLiteral("00000000000000");

// The digits of the text, or nothing when it holds a character a typed document cannot hold.
bool documentDigits(const QString& text, QString* digits) {
    // Digits are appended to *digits even when a later character makes the function return false,
    // so callers read them only after a true result. For example, "123.456.789-09" yields
    // "12345678909".
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits->append(c);
        else if (c != u' ' && c != u'-' && c != u'.' && c != u'/' && c != u'_')
            return false;
    }
    return true;
}

// Returns true for an empty text, since the loop never runs. Callers reach it only after checking
// for 11 or 14 digits.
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
    const int count = static_cast<int>(digits.size());
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digitAt(digits, i) * firstWeights[i];
    // The final % 10 turns a remainder of 10 into 0. With the CPF weights, the digits 111444777
    // weigh to 234, and 234 % 11 = 3, so the first check digit is 3.
    const int first = sum % 11 % 10;
    sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digitAt(digits, i) * secondWeights[i];
    // secondWeights must hold one more entry than digits, because the first check digit is weighed
    // at index count. In the CPF example, 198 + 3 × 9 = 225, and 225 % 11 = 5, giving "35".
    sum += first * secondWeights[count];
    const int second = sum % 11 % 10;
    return QString(QChar(u'0' + first)) + QChar(u'0' + second);
}

} // namespace

QString cpfCheckDigits(const QString& nineDigits) {
    // The first check digit weighs the nine digits by 1 to 9. The second shifts the weights to 0
    // to 9 and weighs the first check digit by 9.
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

QString courtDocument(const QString& document) {
    // The raw length, mask included, picks the rule. A CNPJ written with its full mask has 18
    // characters, so it goes to the CPF rule, whose eleven-digit test then fails.
    const bool valid = document.size() == 14 ? isValidCnpj(document) : isValidCpf(document);
    if (!valid || document.trimmed().isEmpty())
        return Zeros;
    return document;
}

QString courtCreditorDocument(const QString& document) {
    const QString digits = digitsOnly(document);
    // The mask is stripped first, so here only the count of digits picks the rule.
    if ((digits.size() == 11 && isValidCpf(digits)) || (digits.size() == 14 && isValidCnpj(digits)))
        return digits;
    return Zeros;
}

QString courtCommitmentNumber(const QString& number, const QString& numberFormat) {
    if (numberFormat == QLatin1String("D")) {
        // A seven-character "123/456" becomes "0123456". Any other length is read as four
        // characters, a separator and three characters, so "1234/567" becomes "1234567".
        if (number.size() == 7)
            return QStringLiteral("0") + number.mid(0, 3) + number.mid(4, 3);
        return number.mid(0, 4) + number.mid(5, 3);
    }
    if (numberFormat == QLatin1String("M"))
        return number.size() == 6 ? QStringLiteral("0") + number : number;
    return number;
}

dataset::Table readRevenueAccounts(db::Connection& connection) {
    return dataset::Table::fromQuery(
        connection,
        QStringLiteral(
            "SELECT DISTINCT REPLACE(RECDIS.CODRE, '.', '') AS CODRE, SUBSTRING(REPLACE(RECDIS.CODRE, "
            "'.', '') "
            "FROM 1 FOR 8) AS CODRE_CURTO, RECDIS.COD_TCE, RECDIS.EXP_TCE FROM RECDIS UNION SELECT "
            "DISTINCT "
            "'9' || SUBSTRING(REPLACE(RECDIS.CODRE, '.', '') FROM 2 FOR 11) AS CODRE, SUBSTRING('9' || "
            "SUBSTRING(REPLACE(RECDIS.CODRE, '.', '') FROM 2 FOR 11) FROM 1 FOR 8) AS CODRE_CURTO, "
            "RECORC_DEDUCOES.COD_TCE, RECDIS.EXP_TCE FROM RECORC_DEDUCOES INNER JOIN RECDIS ON "
            "RECDIS.FICHA = "
            "RECORC_DEDUCOES.FICHA INNER JOIN RECTAB ON RECTAB.CODRE = RECDIS.CODRE WHERE (RECDIS.EXTRA "
            "= 'N') "
            "AND (SUBSTRING(RECORC_DEDUCOES.CODRE_REF FROM 1 FOR 4) = '9510') AND (RECTAB.VALIDO = 'S') "
            "ORDER BY 1"));
}

QString courtRevenueCode(const QString& revenueCode, const dataset::Table& revenueAccounts) {
    QString code = revenueCode;
    // A code shorter than ten characters is padded with zeros on the right, so "1112" becomes
    // "1112000000". A longer code is kept whole.
    if (code.size() < 10)
        code = (code + QStringLiteral("000000000")).left(10);
    // Deduction codes are cut here and never reach the table lookups.
    if (code.startsWith(QLatin1Char('9')))
        return code.left(9);
    QString digits;
    for (const QChar c : code) {
        if (c.isDigit())
            digits.append(c);
    }
    // The first row that matches wins. When neither lookup matches, the first eight characters of
    // the padded code go out unchanged.
    int row = revenueAccounts.locate(QStringLiteral("CODRE"), digits);
    if (row >= 0)
        return revenueAccounts.text(row, QStringLiteral("COD_TCE"));
    const QString shortCode = code.left(8);
    row = revenueAccounts.locate(QStringLiteral("CODRE_CURTO"), shortCode);
    if (row >= 0)
        return revenueAccounts.text(row, QStringLiteral("COD_TCE"));
    return shortCode;
}

} // namespace tcepi::court
