#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/text_file.h"

// The one way the program writes its outputs: a set of files that become the new ones together
// or not at all, each streamed as it is made.
//
// A regular file (or a new one) is streamed into a temporary file beside it,
// "NAME.tmp-gratingcal-PID-XXXXXX", locked by its writer while it is open. Commit gives every
// temporary file the mode of the file it replaces (0666 less the umask for a new one; the owner
// too for the superuser) and flushes it to the disk, then, holding a lock on each directory
// (saves into one directory take turns, 10 s at most), renames them over their targets back to
// back in a process of its own that a kill does not stop half way, and flushes the directories.
// The lock also sweeps the directory of the temporary files of killed saves: those whose process
// is gone, and those that no writer holds and that were last written more than 10 s ago.
// Anything that fails before the renames removes the temporary files and changes nothing.
//
// Targets that are not regular files are never replaced and cannot wait for the set: standard
// output ("-"), a pipe, a character device or a socket is written in place, either as the bytes
// come (Delivery::AsWritten, memory bounded whatever the output's size) or after the renames
// (Delivery::AfterCommit, for sets whose bytes are all there at once). A symbolic link keeps the
// link: the file it points to gets the new content.
namespace gc {

enum class Delivery { AsWritten, AfterCommit };

// The key by which two output names reach the same file: after resolving links, "." and "..",
// and for an existing file its identity on the disk. Nothing for a character device, which may
// take several outputs (/dev/null); "-" for standard output.
std::optional<std::string> SameFileKey(const std::string& path);

class OutputSet {
 public:
  // `standardOutput` takes the outputs named "-".
  explicit OutputSet(std::ostream& standardOutput);
  ~OutputSet();  // a set not committed leaves its targets as they were
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // Adds an output and returns its number: resolves the name, refuses a name that reaches the
  // file of another output of the set, and creates its temporary file or opens it in place (a
  // pipe waits 10 s for its reader). Throws a file error naming `path` when it cannot.
  std::size_t Add(const std::string& path, Delivery delivery = Delivery::AsWritten);

  // Appends bytes to an output. Throws a file error naming the output when they cannot be written;
  // the set can then only be discarded.
  void Write(std::size_t output, std::string_view bytes);

  // Makes every output the new one, as above. Throws a file error naming the file that failed
  // (nothing changed) or a partial-save error (the message says which files were replaced).
  void Commit();

  // Removes the temporary files and closes the outputs written in place.
  void Discard();

  const std::string& path(std::size_t output) const;

  struct Output;

 private:
  std::ostream& standardOutput_;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::vector<std::optional<std::string>> keys_;
  bool finished_ = false;
};

// Runs one step of writing a set unless an earlier step failed, keeping the first failure's file
// error in `error`: a command goes on with its work and reports that one error at the end.
void UnlessFailed(std::string& error, const std::function<void()>& step);

}  // namespace gc
