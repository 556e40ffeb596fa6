#pragma once

#include "DemoRandom.h"
#include "DemoReference.h"

#include <QString>

// The free texts of the commitments: the bidding procedure and its number, and the history the
// accountant types, short or long, as such histories come.
namespace tcepi::demo::texts {

struct Bidding {
    QString licit;
    QString proclic;
};

// A bidding procedure that suits the nature of the expense, numbered in the suite's loose ways
// ("12/19", "3/2019", "45", empty).
Bidding bidding(DemoRandom& random, reference::Nature nature, int year);
// The fixed list of every kind of procedure, each with a number of another shape, so that the
// first commitments of January show them all.
QVector<Bidding> everyBidding(int year);

// The commitment's history: what is bought and for whom; sometimes one short word, sometimes a
// long text with the process and contract numbers.
QString history(DemoRandom& random, const reference::Category& category, const QString& unitName, int year);

} // namespace tcepi::demo::texts
