#pragma once

#include <iosfwd>
#include <optional>
#include <set>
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
  // Why this entry is not run although nothing is wrong with it (a folder listed before under
  // another name); the note is shown and the entry leaves no row.
  std::string note;
};

// Where a campaign's list of tests comes from: the arguments in order, each `-` standing for the
// list on standard input, which is read as the tests are needed.
struct CampaignInputReader {
  std::vector<std::string> arguments;
  std::istream* in = nullptr;
  char separator = '\n';  // '\0' for a list of NUL-separated names (as `xargs -0` reads)

  // Where the reading stands.
  std::size_t argument = 0;
  bool inStandardInput = false;
  std::size_t entry = 0;             // entries of standard input read so far
  std::size_t bytes = 0;             // bytes of standard input read so far
  std::vector<std::string> matches;  // of the pattern being handed out, in order
  std::size_t match = 0;
  // Why the list stopped early: an entry of standard input that can name no directory.
  std::string error;
};

// The next entry of the list, nothing at its end or where it stops with an error. `-` reads
// entries from standard input up to the separator (in lines, empty ones are skipped and a CR
// before the line feed is dropped); an entry longer than a path can be, a line that holds a NUL
// byte or an empty NUL-separated entry stops the list. An argument that is not an existing path and
// holds a pattern character (* ? [) is expanded, matches in ascending order of name; anything else
// is taken as it is.
std::optional<CampaignInput> NextCampaignInput(CampaignInputReader& reader);

// The longest entry of standard input: the longest path the system takes.
std::size_t LongestPath();

// The directory's own name: the last component that is not empty or "." ("test" when there is
// none).
std::string OwnName(const std::string& directory);

// The name of each test's own report directory below the campaign's output root: the
// directory's own name, made unique in the order given by "-2", "-3", ... .
std::string UniqueReportName(std::set<std::string>& taken, const std::string& directory);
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
