#pragma once

#include "export/ExportContext.h"
#include "export/ExportRequest.h"

namespace tcepi::test {

// The request the database tests export with: entity 1, the city hall, alone in unit 101, with two
// valid CPFs, into `outputFolder` (a separator is added).
exportrun::ExportRequest cityHallRequest(int month, const QString& outputFolder);

// The context a run makes of that request for a month of 2019, for the tests that call a file's
// generator alone; `monthFolder` ends with the separator.
exportrun::ExportContext cityHallContext(int month, const QString& monthFolder);

} // namespace tcepi::test
