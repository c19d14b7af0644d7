/*
 * Records which output first claimed each file key and reports the second output reaching the same
 * key.
 */
#include "cli/output_names.h"

#include "shell/output_set.h"

namespace gc {

std::optional<std::string> Claim(OutputClaims& claims, const std::string& what,
                                 const std::string& path) {
  const std::optional<std::string> key = SameFileKey(path);
  // A path without a key claims nothing and never clashes.
  if (!key) return std::nullopt;
  const auto [owner, fresh] = claims.owners.emplace(*key, what);
  if (fresh) return std::nullopt;
  // The key "-" names standard output.
  return owner->second + " and " + what + " would both be written to " +
         (*key == "-" ? std::string("standard output") : "the same file") +
         "; give each output a file of its own.";
}

}  // namespace gc
