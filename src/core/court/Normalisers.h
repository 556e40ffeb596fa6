#pragma once

#include <QString>

namespace tcepi::db {
class Connection;
}
namespace tcepi::dataset {
class Table;
}

// The normalisers of the values the court's files carry beside the formatting rules: documents,
// commitment numbers and revenue codes.
namespace tcepi::court {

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
QString courtDocument(const QString& document);

// A creditor's CPF or CNPJ as all three files send it, so that every creditor a commitment, a
// withholding or a ledger line names is one the registries file sent: the document's digits when
// they make a valid CPF (11) or CNPJ (14), whatever mask it was typed with; fourteen zeros for a
// document that is empty or fails its check digits (the key of the payroll's creditor, which
// such a creditor is sent as).
QString courtCreditorDocument(const QString& document);

// A commitment number in the court's form for the database's number format (CADCLI.FORMATO_EMP):
// "D" drops the separator of "NNN/YY" or "NNNN/YYY" forms (a leading zero completes the short
// one), "M" gives a six-character number a leading zero, and "P" (any other) keeps the number.
QString courtCommitmentNumber(const QString& number, const QString& numberFormat);

// The revenue accounts behind courtRevenueCode: every revenue account of the budget records
// (CODRE without points, CODRE_CURTO its first eight characters, COD_TCE, EXP_TCE), and the
// FUNDEB deduction accounts ("9" and the revenue's code) with their court codes.
dataset::Table readRevenueAccounts(db::Connection& connection);
// The court's revenue code of a budget revenue code: a deduction ("9...") keeps its first nine
// characters; any other is looked up by its digits, then by its first eight characters, and
// goes out as those eight characters when neither is known.
QString courtRevenueCode(const QString& revenueCode, const dataset::Table& revenueAccounts);

} // namespace tcepi::court
