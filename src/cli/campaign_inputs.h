#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "scan/scan_day.h"

// What a campaign is made of: the test directories as given (names, patterns, a list on
// standard input), the scan dates that their file names carry, the place of each test's reports
// and the old constants file of its instrument.
namespace gc {

// One entry of the campaign: a test directory, or a pattern that matched none.
struct CampaignInput {
  std::string directory;
  std::string error;  // why this entry cannot be run (a pattern that matches nothing)
};

// The arguments in order: `-` reads one directory per line from `in` (empty lines skipped); an
// argument that is not an existing path and holds a pattern character (* ? [) is expanded,
// matches in ascending order of name; anything else is taken as it is.
std::vector<CampaignInput> ExpandCampaignInputs(const std::vector<std::string>& arguments,
                                                std::istream& in);

// The name of each test's own report directory below the campaign's output root: the
// directory's own name, made unique in argument order by "-2", "-3", ... .
std::vector<std::string> UniqueReportNames(const std::vector<CampaignInput>& inputs);

// The instrument number of a test directory: the extension of its header file (dsp.N), or else
// that of its first scan file (w*.N). Empty when there is neither.
std::string InstrumentOfDirectory(const std::string& directory);

// The old constants file for a test of `instrument` whose first scan is on `testDay`: among the
// files "dcfDDDYY.N" of `dcfDirectory` (letter case ignored; N the instrument), the latest one
// dated no later than the test; files without a date in their name come before dated ones.
// Empty when there is none.
std::string ChooseOldDcf(const std::string& dcfDirectory, const std::string& instrument,
                         std::optional<ScanDay> testDay);

}  // namespace gc
