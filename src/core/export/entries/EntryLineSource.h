#pragma once

#include "EntryLine.h"

#include <QString>
#include <functional>

namespace tcepi::exportrun {

// Where the accounting-entries file finds the lines of each entry.
class EntryLineSource {
public:
    using Visitor = std::function<void(const QString& code, const EntryLine& line)>;

    virtual ~EntryLineSource() = default;

    // Visits the lines of one entry in the order of its items: by section code in text order
    // ("(12)" before "(2)"), then by the line's key. Entries are asked for in ascending order,
    // each once.
    virtual void visitLines(qint64 entry, const Visitor& visit) = 0;
};

} // namespace tcepi::exportrun
