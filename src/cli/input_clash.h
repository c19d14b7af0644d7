#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/test_folder.h"

// An output must never replace a file that a run reads: a test's scans or header file, the old
// constants file, the files of the old test. Every output name is checked against them before
// any work.
namespace gc {

// Where an output named on the command line lands.
struct OutputPlace {
  std::string option, name;             // "--csv", "t0/dsp.501"
  std::optional<FolderIdentity> in;     // the folder the file lands in, links followed
  std::string fileName;                 // its name there
  std::optional<std::string> sameFile;  // the key by which two names reach one file
};

// The places of the outputs given as (option, name); empty names, standard output, pipes and
// devices have none that a read could meet.
std::vector<OutputPlace> PlacesOf(const std::vector<std::pair<std::string, std::string>>& outputs);

// What a run reads in a test folder: its scan files (w*.*) and header files (dsp.*), and with
// `constants` the constants files (dcf*.*) as well, letter case ignored.
enum class FolderReads { Scans, ScansAndConstants, Constants };

// The mistake of the first output that lands in `directory` (whose identity is `folder`, when
// known) under a name of a file the run reads there, naming the output and what it would
// replace: "--csv t0/dsp.501: names the header file of the test t0, which the run reads; give
// the output another name.". A name that no file holds yet counts too: the run would read it.
std::optional<std::string> ClashWithFolder(const std::vector<OutputPlace>& places,
                                           const std::string& directory, FolderReads reads,
                                           std::optional<FolderIdentity> folder = std::nullopt);

// The mistake of the first output that reaches the file `path`, which the run reads as `what`
// ("the old constants file (--old-dcf)").
std::optional<std::string> ClashWithFile(const std::vector<OutputPlace>& places,
                                         const std::string& path, const std::string& what);

}  // namespace gc
