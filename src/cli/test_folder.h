#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scan/scan_day.h"

namespace gc {

struct Model;
struct ProcessOptions;

// What the commands over many tests learn of one test folder: which folder it is on the disk,
// the instruments its scans belong to and the days of the scans a load stores. A test is dated
// by what was loaded, never by a file the load refused or the day filter left out.

// The folder's place on the disk: its device and inode (volume and file index on Windows), with
// links followed, so that two names of one folder (a link, "./x" and "x", a pattern and a name)
// are one test.
struct FolderIdentity {
  std::uint64_t device = 0, inode = 0;
  auto operator<=>(const FolderIdentity&) const = default;
};

// Nothing when the folder cannot be reached.
std::optional<FolderIdentity> IdentityOfFolder(const std::string& directory);

// The folders of a list taken so far, so that one listed again under another name (a link, a
// pattern, the same name twice) is taken once.
struct TakenFolders {
  std::map<FolderIdentity, std::string> first;  // the folder -> the name it was taken under
};

// Takes the folder `directory`: empty when it is new (or cannot be reached, so its run will say
// why), else the note that it is the one taken before: "the same test folder as t0; taken once".
std::string TakeFolder(TakenFolders& taken, const std::string& directory);

struct TestFolderFacts {
  std::optional<ScanDay> firstDay, lastDay;  // of the stored scans whose names carry a day
  // The extensions of the stored scans, letter case ignored, ascending: the instruments.
  std::vector<std::string> instruments;
};

// The facts of a load: the days of the scans it stored are those of the model's file names;
// the instruments those of every scan it stored (`stored`), also of one that a later scan of the
// same cell replaced.
TestFolderFacts FactsOfLoad(const Model& m, const std::vector<std::string>& stored);

// Lists `directory` in the file list as a run does, with the day filter of `day` (--day: the day
// of the year as typed; empty for none).
void ListTestFolder(Model& m, const std::string& directory, const std::string& day);

// ZERO and the cal step as typed: before loading they are the values of a test that has no
// header values (the scans count as recorded at that cal step); typed again after loading a test
// that has its own, they ask what the calibration gives at another cal step.
void TypeSteps(Model& m, const ProcessOptions& options);

// Loads the scans of the folder `directory` as a run with `options` would (its day filter, the
// steps typed before loading), without processing them, and gives the facts of that load.
TestFolderFacts LearnTestFolder(const std::string& directory, const ProcessOptions& options);

// Why a folder whose stored scans belong to several instruments is no test of any of them
// ("its scans belong to two instruments, 501 and 502"); empty for one instrument or none.
std::string MixedInstruments(const TestFolderFacts& facts);

}  // namespace gc
