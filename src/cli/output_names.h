#pragma once

#include <map>
#include <optional>
#include <string>

// The files that the outputs of one command reach, so that no output silently overwrites
// another: names are compared after resolving links, "." and "..", and by the files' identity on
// the disk. A character device (/dev/null) may take several outputs.
namespace gc {

struct OutputClaims {
  std::map<std::string, std::string> owners;  // file -> the output that claimed it
};

// Claims the file `path` for the output described by `what` ("--csv r.out"); the message of the
// mistake when an earlier claim reaches the same file, naming both.
std::optional<std::string> Claim(OutputClaims& claims, const std::string& what,
                                 const std::string& path);

}  // namespace gc
