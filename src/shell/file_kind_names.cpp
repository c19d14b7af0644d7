/*
 * Names the kind of node found where a regular file was expected, with its article, to fit into a
 * message's sentence.
 */
#include "shell/file_kind_names.h"

namespace gc {

const char* KindName(platform::NodeKind kind) {
  switch (kind) {
    case platform::NodeKind::Directory:
      return "a directory";
    case platform::NodeKind::Pipe:
      return "a named pipe";
    case platform::NodeKind::CharacterDevice:
      return "a character device";
    case platform::NodeKind::BlockDevice:
      return "a block device";
    case platform::NodeKind::Socket:
      return "a socket";
    // Any kind without a case of its own reads "not a regular file".
    default:
      return "not a regular file";
  }
}

}  // namespace gc
