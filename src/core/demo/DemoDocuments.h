#pragma once

#include "DemoRandom.h"

#include <QSet>
#include <QString>

namespace tcepi::demo {

// Brazilian taxpayer numbers for the demo: the 11-digit CPF of a person and the 14-digit CNPJ
// of a company, with their national check digits, in the bare form the ledger lines carry and
// in the masked form the suite's registries keep (999.999.999-99, 99.999.999/9999-99).
QString maskCpf(const QString& digits);
QString maskCnpj(const QString& digits);

// Draws numbers that are valid (so never one digit repeated throughout) and never repeat within
// one generator.
class DocumentFactory {
public:
    explicit DocumentFactory(DemoRandom& random) : m_random(random) {}

    QString cpf();                                                // 11 digits
    QString cnpj(const QString& branch = QStringLiteral("0001")); // 14 digits
    // The same number with its last check digit changed: a typing error the checks must catch.
    static QString withWrongCheckDigit(const QString& digits);

private:
    // True, and remembered, the first time a number is drawn.
    bool claim(const QString& digits);

    DemoRandom& m_random;
    QSet<QString> m_used;
};

} // namespace tcepi::demo
