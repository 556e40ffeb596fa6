#pragma once

#include "export/ExportRequest.h"

namespace tcepi::test {

// The request the database tests export with: entity 1, the city hall, alone in unit 101, with two
// valid CPFs, into `outputFolder` (a separator is added).
exportrun::ExportRequest cityHallRequest(int month, const QString& outputFolder);

} // namespace tcepi::test
