#pragma once

#include "GeneralReferences.h"
#include "dataset/Table.h"
#include "lookup/LookupSearch.h"

namespace tcepi::db {
class Connection;
}

namespace tcepi::utilities {

// What the look-up of a group lists and returns.
struct CorrectionLookup {
    QString title;      // the window's caption
    QString statement;  // the rows listed when nothing is typed
    QString condition;  // what narrows them to a typed text, a LIKE with one bound pattern
    QString codeColumn; // the column copied into the group's code box
};

CorrectionLookup correctionLookup(ReferenceGroup group);

// The look-up's query: the statement alone for a blank text; otherwise narrowed to the rows whose
// search column contains the upper-cased text (bound, LIKE's own characters taken literally).
lookup::LookupQuery correctionLookupQuery(const CorrectionLookup& source, const QString& typed);

// The rows of the query, with their fields' widths.
dataset::Table correctionLookupRows(db::Connection& connection, const CorrectionLookup& source,
                                    const QString& typed);

} // namespace tcepi::utilities
