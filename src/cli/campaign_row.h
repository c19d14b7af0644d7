#pragma once

#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/campaign_inputs.h"
#include "cli/test_run.h"

// One test of a campaign as a row: what the summary line, the CSV table, the JSON array and the
// chart show of it.
namespace gc {

struct CampaignRow {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

  std::string directory;
  std::string instrument;
  std::optional<ScanDay> firstDay, lastDay;  // of the stored scan files
  std::string mode;  // "cubic" or "quadratic", as run; empty when the test was not run
  std::string zero, calStep;
  int linesUsed = 0;  // fit points of all slits
  std::array<double, 6> residualRms{kNone, kNone, kNone, kNone, kNone, kNone};  // Angstrom
  std::array<double, 6> wavelengths{kNone, kNone, kNone, kNone, kNone, kNone};  // at ZERO + CalStep
  double ozoneSum = kNone, so2Sum = kNone, ozoneInSo2Sum = kNone;               // full precision
  double shownOzoneSum = kNone;  // the ozone sum as the Abs. line shows it: floored to 0.0001
  // Standard uncertainties of the wavelengths (Angstrom) and of the sums.
  std::array<double, 6> wavelengthUncertainties{kNone, kNone, kNone, kNone, kNone, kNone};
  double ozoneSumUncertainty = kNone, so2SumUncertainty = kNone, ozoneInSo2SumUncertainty = kNone;
  // Against the old constants file, when there is one: its ozone sum, the difference of the new
  // one from it, that difference in standard uncertainties, and whether it is significant.
  double oldOzoneSum = kNone, ozoneDifference = kNone, ozoneZ = kNone;
  std::string significant;  // "true", "false" or empty without old constants
  // The lowest and highest temperature of the scans (deg C), where their trailers say.
  double temperatureLow = kNone, temperatureHigh = kNone;
  int warnings = 0;
  std::string status;  // "ok", "partial" (the calibration is incomplete) or the error text,
                       // without the program's name before it
  bool ok() const { return status == "ok"; }
  bool partial() const { return status == "partial"; }
  bool failed() const { return !ok() && !partial(); }
};

// The row of a test run on `directory`; `run.record` is read when there is one.
CampaignRow MakeCampaignRow(const std::string& directory, const TestRun& run);
// The row of an entry that could not be run at all.
CampaignRow FailedCampaignRow(const std::string& directory, const std::string& error);

// The CSV table: the header row and one row per test, comma-separated, fields quoted where they
// hold a comma, a quote or a line break; empty fields for what was not computed; LF line ends. A
// text that a spreadsheet would run as a formula (beginning with =, +, -, @, a tab or a carriage
// return, and not a number) is quoted with an apostrophe in front, which spreadsheets show as
// text.
std::string CampaignCsvHeader();
std::string CampaignCsvLine(const CampaignRow& row);

// The line on standard output as the test completes: "ok", "partial" or "FAILED", then the test;
// its ozone sum is the Abs. line's figure; control characters in names and messages are written
// as C escapes, so one test is one line.
std::string CampaignSummaryLine(const CampaignRow& row);

// The test's record in the JSON array: the record of its run (as `process --json` writes it)
// with the test's status and error; a test that stopped before its run made a record gets every
// field of one with nothing fitted. The input directory is an absolute path either way.
nlohmann::ordered_json CampaignRecord(const CampaignRow& row,
                                      const std::optional<nlohmann::ordered_json>& record);

}  // namespace gc
