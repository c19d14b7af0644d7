/*
 * Keeps a run's outputs off the files it reads. PlacesOf resolves each output name once into the
 * folder it lands in, its lower-case file name and a same-file key. ClashWithFolder matches those
 * places against a test folder by folder identity and file-name pattern; ClashWithFile matches
 * them against one input by the key. Each gives the first clash as a usage mistake.
 */
#include "cli/input_clash.h"

#include "cli/usage_mistakes.h"
#include "platform/paths.h"
#include "shell/output_set.h"
#include "shell/text_match.h"

namespace gc {

namespace {

// What the file `name` (lower case) is to a run reading a test folder; empty when it reads no
// file of that name.
std::string ReadAs(const std::string& name, FolderReads reads) {
  // Only dotted names count as scan or constants files, so "w1" or "dcf" alone never clash.
  const bool dotted = name.find('.') != std::string::npos;
  // A constants-only read ignores header and scan names; a scans-only read ignores dcf names.
  if (reads != FolderReads::Constants) {
    if (name.rfind("dsp.", 0) == 0) return "the header file";
    // E.g. w1234.501 counts as a scan file of the test.
    if (name[0] == 'w' && dotted) return "a scan file";
  }
  if (reads != FolderReads::Scans && name.rfind("dcf", 0) == 0 && dotted) return "a constants file";
  return {};
}

std::string Refusal(const OutputPlace& place, const std::string& what) {
  return OptionMistake(place.option, place.name,
                       "names " + what + ", which the run reads; give the output another name.");
}

}  // namespace

std::vector<OutputPlace> PlacesOf(const std::vector<std::pair<std::string, std::string>>& outputs) {
  std::vector<OutputPlace> places;
  for (const auto& [option, name] : outputs) {
    // Empty names and standard output land nowhere a read could meet, so they get no place.
    if (name.empty() || NamesStandardOutput(name)) continue;
    ResolvedTarget target;
    try {
      target = ResolveTarget(name);
    } catch (const Error&) {
      continue;  // refused as an output on its own
    }
    // Only targets of kind Replace get a place; every other kind is passed over.
    if (target.kind != TargetKind::Replace) continue;
    const std::filesystem::path path = platform::PathOf(target.path);
    const std::filesystem::path parent = path.parent_path();
    OutputPlace place{option, name};
    // A bare name lands in the working folder ".".
    place.in = IdentityOfFolder(parent.empty() ? std::string(".") : platform::TextOf(parent));
    place.fileName = ToLower(platform::TextOf(path.filename()));
    place.sameFile = SameFileKey(name);
    places.push_back(std::move(place));
  }
  return places;
}

std::optional<std::string> ClashWithFolder(const std::vector<OutputPlace>& places,
                                           const std::string& directory, FolderReads reads,
                                           std::optional<FolderIdentity> folder) {
  if (places.empty()) return std::nullopt;
  // The folder's identity is looked up only when the caller has none; an identity that cannot be
  // found means no clash is reported.
  if (!folder) folder = IdentityOfFolder(directory);
  if (!folder) return std::nullopt;
  for (const OutputPlace& place : places) {
    // Outputs in another folder, or whose own folder is unknown, are passed over.
    if (!place.in || *place.in != *folder || place.fileName.empty()) continue;
    const std::string what = ReadAs(place.fileName, reads);
    if (!what.empty()) return Refusal(place, what + " of the test " + directory);
  }
  return std::nullopt;
}

std::optional<std::string> ClashWithFile(const std::vector<OutputPlace>& places,
                                         const std::string& path, const std::string& what) {
  if (places.empty() || path.empty()) return std::nullopt;
  // A path without a key cannot be matched, so it clashes with nothing.
  const std::optional<std::string> key = SameFileKey(path);
  if (!key) return std::nullopt;
  for (const OutputPlace& place : places)
    if (place.sameFile == key) return Refusal(place, what);
  return std::nullopt;
}

}  // namespace gc
