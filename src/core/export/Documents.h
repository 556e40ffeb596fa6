#pragma once

#include <QString>

namespace tcepi::exportrun {

// The national check-digit rules of the CPF (11 digits) and the CNPJ (14 digits). The text may
// hold only digits, blanks, hyphens, points, slashes and underscores; a number made of one
// repeated digit is never valid.
bool isValidCpf(const QString& text);
bool isValidCnpj(const QString& text);

// The two check digits of a CPF from its first nine digits, and of a CNPJ from its first twelve
// (texts of digits only).
QString cpfCheckDigits(const QString& nineDigits);
QString cnpjCheckDigits(const QString& twelveDigits);

// The document as the court's files take it: the text itself when valid, fourteen zeros when
// not (or when empty). A text of exactly 14 characters is judged as a CNPJ, any other as a CPF
// (so a CPF written with its mask, 14 characters, comes out as zeros, as the court's collector
// has always received it).
QString VALIDA_CPF_CNPJ(const QString& DOCUMENTO);

} // namespace tcepi::exportrun
