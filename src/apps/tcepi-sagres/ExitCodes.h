#pragma once

// Exit codes of tcepi-sagres, as the README documents them.
namespace exitcode {
constexpr int Ok = 0;              // done; for export: the files were written
constexpr int DataErrors = 1;      // export: files written, with data errors listed
constexpr int Usage = 2;           // bad usage or configuration
constexpr int Stopped = 3;         // stopped by a check, a validation or the user
constexpr int Failure = 4;         // database or file failure
constexpr int NothingToExport = 5; // export: the run found nothing to write for the month
constexpr int NotAvailable = 6;    // export: the year is beyond what this version exports
constexpr int NotPublished = 7;    // annex --publish: printed, but the user may not publish it
} // namespace exitcode
