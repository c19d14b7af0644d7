#include "shell/output_set.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <random>
#include <thread>
#include <utility>

#include "platform/files.h"
#include "platform/paths.h"
#include "shell/file_kind_names.h"

namespace gc {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempMark = ".tmp-gratingcal-";
// How long a save waits for another save into the same directory, and a pipe for its reader.
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr auto kReaderWait = std::chrono::milliseconds(10000);
constexpr auto kPoll = std::chrono::milliseconds(20);
// How long an unlocked temporary file of a running process is left alone: the moment between its
// creation and its writer's lock.
constexpr auto kUnlockedAge = std::chrono::seconds(10);

std::string DirectoryOf(const std::string& path) {
  const fs::path parent = platform::PathOf(path).parent_path();
  return parent.empty() ? std::string(".") : platform::TextOf(parent);
}

std::string Canonical(const std::string& path) {
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fs::absolute(platform::PathOf(path), ec), ec);
  return ec ? path : platform::TextOf(full);
}

// The process id in a temporary file's name; 0 when the name is not one of ours.
long TempOwner(const std::string& name) {
  const auto mark = name.rfind(kTempMark);
  if (mark == std::string::npos) return 0;
  const char* p = name.c_str() + mark + std::strlen(kTempMark);
  char* end = nullptr;
  const long pid = std::strtol(p, &end, 10);
  return end != p && *end == '-' && pid > 0 ? pid : 0;
}

// A temporary file that no save will finish. The lock decides: a file whose lock a writer holds
// is live, whatever its process number says (the writer may run in another PID namespace, a
// container or another host on a shared volume). Of the unlocked ones, a file whose process is
// gone is stale at once; one whose process seems alive (its number may have been taken again)
// once it was last written a while ago, which a file just being created, not yet locked, never
// was. On a file system without locks the process number alone decides.
bool Stale(const std::string& path, long owner) {
  const platform::LockResult lock = platform::TryLockPath(path);
  if (lock == platform::LockResult::Busy || lock == platform::LockResult::Failed) return false;
  if (platform::ProcessGone(owner)) return true;
  if (lock != platform::LockResult::Locked) return false;
  platform::Node node;
  return !platform::Inspect(path, false, node) &&
         node.modified + kUnlockedAge < std::chrono::system_clock::now();
}

// The name of a temporary file for `target`: "NAME.tmp-gratingcal-PID-XXXXXX" beside it, the
// borrowed NAME cut short (on a character's boundary) where the whole would pass the longest
// name its file system takes; the random letters keep it unique.
std::string TemporaryName(const std::string& target, const std::string& letters) {
  const fs::path path = platform::PathOf(target);
  const std::string suffix = kTempMark + std::to_string(platform::CurrentProcess()) + "-" + letters;
  std::string name = platform::TextOf(path.filename());
  const std::size_t limit = platform::NameLimit(DirectoryOf(target));
  // Characters off the end until it fits, counted in bytes, which are never fewer than the
  // file system's units (a Windows program on a file system that counts bytes).
  while (!name.empty() && name.size() + suffix.size() > limit) {
    std::size_t last = name.size() - 1;  // where the last character starts
    while (last > 0 && (static_cast<unsigned char>(name[last]) & 0xC0) == 0x80) --last;
    name.resize(last);
  }
  return platform::TextOf(path.parent_path() / platform::PathOf(name + suffix));
}

std::vector<std::string> StaleIn(const std::string& directory) {
  std::vector<std::string> stale;
  for (const std::string& name : platform::DirectoryEntries(directory)) {
    const long owner = TempOwner(name);
    const std::string path = platform::TextOf(platform::PathOf(directory) / platform::PathOf(name));
    if (owner != 0 && Stale(path, owner)) stale.push_back(path);
  }
  std::sort(stale.begin(), stale.end());
  return stale;
}

// The lock of one directory, taken within kLockWait; the temporary files of killed saves in it
// are removed once it is held. Throws a file error naming `fileForMessage` when it cannot be taken.
platform::File LockDirectory(const std::string& directory, const std::string& fileForMessage) {
  platform::File lock;
  if (const auto error = platform::OpenDirectory(directory, lock))
    throw Error(ErrorKind::File,
                "Cannot create the file " + fileForMessage + ": " + error.message(),
                fileForMessage);
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    const platform::LockResult result = platform::TryLock(lock);
    if (result != platform::LockResult::Busy) break;  // locked, or a file system without locks
    if (std::chrono::steady_clock::now() > deadline)
      throw Error(ErrorKind::File,
                  "Cannot save into " + directory +
                      ": another save into that directory has not finished within 10 s.",
                  fileForMessage);
    std::this_thread::sleep_for(kPoll);
  }
  for (const std::string& path : StaleIn(directory)) platform::RemoveFile(path);
  return lock;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

std::optional<std::string> KeyOf(const ResolvedTarget& target) {
  if (target.kind == TargetKind::StandardOutput) return std::string("-");
  platform::Node node;
  if (!platform::Inspect(target.path, true, node) && node.kind != platform::NodeKind::Missing) {
    if (node.kind == platform::NodeKind::CharacterDevice) return std::nullopt;
    return "inode " + std::to_string(node.device) + ":" + std::to_string(node.inode);
  }
  return "path " + Canonical(target.path);
}

}  // namespace

struct OutputSet::Output {
  std::string name;  // as given
  ResolvedTarget target;
  Delivery delivery = Delivery::AsWritten;
  platform::File file;    // the temporary file, or the target written in place
  std::string temporary;  // the temporary file's name
  std::string held;       // the bytes of an output in place that waits for the commit
  std::string failure;    // why a write failed
};

bool NamesStandardOutput(const std::string& path) {
  return path == "-" || platform::NamesStandardOutput(path);
}

ResolvedTarget ResolveTarget(const std::string& path) {
  if (NamesStandardOutput(path)) return {TargetKind::StandardOutput, "-"};
  if (path.empty()) throw Error(ErrorKind::File, "Cannot write a file without a name.");
  const auto refuse = [&](const std::string& why) {
    return Error(ErrorKind::File, "Cannot write the file " + path + ": " + why);
  };
  fs::path current = platform::PathOf(path);
  for (int hops = 0;; ++hops) {
    platform::Node node;
    // An open descriptor (bash's `>(...)` hands over /dev/fd/63, a link to "pipe:[N]"): the
    // name reaches the pipe itself, whatever its link says.
    if (platform::NamesDescriptorPath(platform::TextOf(current))) {
      if (const auto error = platform::Inspect(platform::TextOf(current), true, node))
        throw refuse(error.message());
      if (node.kind == platform::NodeKind::Missing) throw refuse("no such open file.");
      if (node.kind == platform::NodeKind::Directory ||
          node.kind == platform::NodeKind::BlockDevice)
        throw refuse(std::string("it is ") + KindName(node.kind) + ".");
      return {TargetKind::Direct, platform::TextOf(current)};
    }
    if (const auto error = platform::Inspect(platform::TextOf(current), false, node))
      throw refuse(error.message());
    if (node.kind == platform::NodeKind::Missing)
      return {TargetKind::Replace, platform::TextOf(current)};
    if (node.kind == platform::NodeKind::SymbolicLink) {
      if (hops == 40)
        throw refuse(std::make_error_code(std::errc::too_many_symbolic_link_levels).message());
      fs::path target = platform::PathOf(node.linkTarget);
      if (target.is_relative()) target = current.parent_path() / target;
      // Links that name open descriptors, not places: write through them in place.
      if (platform::NamesOpenDescriptor(platform::TextOf(target))) {
        if (const auto error = platform::Inspect(path, true, node)) throw refuse(error.message());
        if (node.kind == platform::NodeKind::Directory ||
            node.kind == platform::NodeKind::BlockDevice)
          throw refuse(std::string("it is ") + KindName(node.kind) + ".");
        return {TargetKind::Direct, path};
      }
      current = target;
      continue;
    }
    if (node.kind == platform::NodeKind::Regular)
      return {TargetKind::Replace, platform::TextOf(current)};
    if (node.kind == platform::NodeKind::Directory || node.kind == platform::NodeKind::BlockDevice)
      throw refuse(std::string("it is ") + KindName(node.kind) + ".");
    return {TargetKind::Direct, platform::TextOf(current)};
  }
}

std::optional<std::string> SameFileKey(const std::string& path) {
  try {
    return KeyOf(ResolveTarget(path));
  } catch (const Error&) {
    // A directory or a device that is no output: still a file that outputs can collide on.
  }
  platform::Node node;
  if (!platform::Inspect(path, true, node) && node.kind != platform::NodeKind::Missing)
    return "inode " + std::to_string(node.device) + ":" + std::to_string(node.inode);
  return "path " + Canonical(path);
}

OutputSet::OutputSet(std::ostream& standardOutput) : standardOutput_(standardOutput) {}

OutputSet::~OutputSet() {
  if (!finished_) Discard();
}

const std::string& OutputSet::path(std::size_t output) const {
  return outputs_.at(output)->name;
}

std::size_t OutputSet::Add(const std::string& path, Delivery delivery) {
  auto output = std::make_unique<Output>();
  output->name = path;
  output->delivery = delivery;
  try {
    output->target = ResolveTarget(path);
  } catch (const Error& e) {
    throw Error(ErrorKind::File, e.what(), path);
  }
  const std::optional<std::string> key = KeyOf(output->target);
  for (std::size_t j = 0; key && j < keys_.size(); ++j) {
    if (keys_[j] == key)
      throw Error(
          ErrorKind::File,
          "Two files of the save would both be written to " +
              (output->target.kind == TargetKind::StandardOutput ? std::string("standard output")
                                                                 : path) +
              ": " + outputs_[j]->name + " and " + path + ".",
          path);
  }

  const ResolvedTarget& target = output->target;
  if (target.kind == TargetKind::Replace) {
    // A name its file system cannot hold fails now, before any file of the set is replaced.
    if (platform::NameLength(platform::TextOf(platform::PathOf(target.path).filename())) >
        platform::NameLimit(DirectoryOf(target.path)))
      throw Error(ErrorKind::File,
                  "Cannot create the file " + target.path + ": " +
                      std::make_error_code(std::errc::filename_too_long).message(),
                  path);
    thread_local std::mt19937 random(std::random_device{}());
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::error_code error = std::make_error_code(std::errc::file_exists);
    for (int attempt = 0; attempt < 100 && error == std::errc::file_exists; ++attempt) {
      std::string letters;
      for (int i = 0; i < 6; ++i) letters += kLetters[random() % (sizeof kLetters - 1)];
      output->temporary = TemporaryName(target.path, letters);
      error = platform::CreateNewFile(output->temporary, output->file);
    }
    if (error) {
      output->temporary.clear();
      throw Error(ErrorKind::File, "Cannot create the file " + target.path + ": " + error.message(),
                  path);
    }
  } else if (target.kind == TargetKind::Direct && delivery == Delivery::AsWritten) {
    if (const auto error = platform::OpenInPlace(target.path, kReaderWait, output->file)) {
      if (error == std::errc::no_such_device_or_address)
        throw Error(ErrorKind::File,
                    "Cannot write " + target.path + ": nothing reads from that pipe.", path);
      throw Error(ErrorKind::File, "Cannot write " + target.path + ": " + error.message(), path);
    }
  }
  outputs_.push_back(std::move(output));
  keys_.push_back(key);
  return outputs_.size() - 1;
}

void OutputSet::Write(std::size_t index, std::string_view bytes) {
  Output& output = *outputs_.at(index);
  if (!output.failure.empty()) throw Error(ErrorKind::File, output.failure, output.name);
  const TargetKind kind = output.target.kind;
  if (output.delivery == Delivery::AfterCommit && kind != TargetKind::Replace) {
    output.held.append(bytes);
    return;
  }
  if (kind == TargetKind::StandardOutput) {
    standardOutput_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    standardOutput_.flush();
    if (!standardOutput_) output.failure = "Cannot write to standard output.";
  } else if (const auto error = platform::WriteAll(output.file, bytes)) {
    output.failure = (kind == TargetKind::Replace ? "Cannot write the file " : "Cannot write ") +
                     output.target.path + ": " + error.message();
  }
  if (!output.failure.empty()) throw Error(ErrorKind::File, output.failure, output.name);
}

void OutputSet::Discard() {
  finished_ = true;
  for (auto& output : outputs_) {
    if (output->file.IsOpen()) output->file.Close();
    if (!output->temporary.empty()) platform::RemoveFile(output->temporary);
    output->temporary.clear();
  }
}

void OutputSet::Commit() {
  if (finished_) throw Error(ErrorKind::File, "The files were already written or discarded.");
  const auto fail = [&](const std::string& what, const Output& output) {
    Discard();
    return Error(ErrorKind::File, what, output.name);
  };
  for (const auto& output : outputs_)
    if (!output->failure.empty()) throw fail(output->failure, *output);

  // Every temporary file with the mode of the file it replaces and on the disk before anything
  // is replaced.
  std::vector<Output*> replaced;
  for (auto& output : outputs_) {
    if (output->target.kind != TargetKind::Replace) continue;
    std::error_code error = platform::TakeModeAndOwner(output->file, output->target.path);
    if (!error) error = platform::Sync(output->file);
    if (error)
      throw fail("Cannot write the file " + output->target.path + ": " + error.message(), *output);
    replaced.push_back(output.get());
  }

  // The directories of the files to replace, locked in one order so that saves never wait on
  // each other in a circle.
  std::vector<std::pair<std::string, Output*>> directories;
  for (Output* output : replaced) {
    const std::string key = Canonical(DirectoryOf(output->target.path));
    const bool seen = std::any_of(directories.begin(), directories.end(),
                                  [&](const auto& d) { return d.first == key; });
    if (!seen) directories.emplace_back(key, output);
  }
  std::sort(directories.begin(), directories.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<platform::File> locks;
  for (const auto& [directory, first] : directories) {
    try {
      locks.push_back(LockDirectory(directory, first->name));
    } catch (const Error& e) {
      throw fail(e.what(), *first);
    }
  }

  // Under the locks the temporary files are closed: their writer's locks go with them.
  for (Output* output : replaced) {
    if (const auto error = output->file.Close())
      throw fail("Cannot write the file " + output->target.path + ": " + error.message(), *output);
  }

  // The renames back to back, then the directories flushed.
  std::vector<std::pair<std::string, std::string>> renames;
  for (Output* output : replaced) renames.emplace_back(output->temporary, output->target.path);
  const platform::RenameOutcome renamed = platform::RenameDetached(renames);
  std::vector<std::string> done;
  for (std::size_t i = 0; i < renamed.done; ++i) {
    done.push_back(replaced[i]->target.path);
    replaced[i]->temporary.clear();
  }
  if (renamed.done < replaced.size()) {
    const Output& stopped = *replaced[renamed.done];
    const std::string what =
        "Cannot replace the file " + stopped.target.path + ": " + renamed.error.message() + ".";
    Discard();
    if (done.empty()) throw Error(ErrorKind::File, what, stopped.name);
    throw Error(ErrorKind::PartialSave,
                what + " These files were replaced before it: " + Joined(done) +
                    "; it and the ones after it were not.",
                stopped.name);
  }
  for (std::size_t i = 0; i < locks.size(); ++i) {
    if (const auto error = platform::Sync(locks[i])) {
      Discard();
      throw Error(ErrorKind::PartialSave,
                  "The files were replaced, but the directory " + directories[i].first +
                      " could not be flushed to the disk: " + error.message() + ".");
    }
  }
  locks.clear();

  // Then what is written in place: pipes, devices, sockets and standard output.
  for (auto& output : outputs_) {
    const TargetKind kind = output->target.kind;
    if (kind == TargetKind::Replace) continue;
    std::string failure;
    if (kind == TargetKind::StandardOutput) {
      if (output->delivery == Delivery::AfterCommit) {
        standardOutput_.write(output->held.data(),
                              static_cast<std::streamsize>(output->held.size()));
        standardOutput_.flush();
        if (!standardOutput_) failure = "Cannot write to standard output.";
      }
    } else {
      std::error_code error;
      if (output->delivery == Delivery::AfterCommit) {
        error = platform::OpenInPlace(output->target.path, kReaderWait, output->file);
        if (error == std::errc::no_such_device_or_address)
          failure = "Cannot write " + output->target.path + ": nothing reads from that pipe.";
        else if (!error)
          error = platform::WriteAll(output->file, output->held);
      }
      if (!error && failure.empty()) error = output->file.Close();
      if (error && failure.empty())
        failure = "Cannot write " + output->target.path + ": " + error.message();
    }
    output->held.clear();
    if (!failure.empty()) {
      Discard();
      if (done.empty()) throw Error(ErrorKind::File, failure, output->name);
      if (failure.back() == '.') failure.pop_back();
      throw Error(ErrorKind::PartialSave,
                  failure + ". Before it these files of the set were replaced: " + Joined(done) +
                      "; no file after it was written.",
                  output->name);
    }
    done.push_back(output->name);
  }
  finished_ = true;
}

void WriteFileSet(const std::vector<FileContent>& files, std::ostream& standardOutput) {
  OutputSet set(standardOutput);
  for (const FileContent& file : files) set.Add(file.path, Delivery::AfterCommit);
  for (std::size_t i = 0; i < files.size(); ++i) set.Write(i, files[i].bytes);
  set.Commit();
}

void WriteFile(const std::string& path, const std::string& bytes, std::ostream& standardOutput) {
  WriteFileSet({{path, bytes}}, standardOutput);
}

std::vector<std::string> StaleTemporaryFiles(const std::string& directory) {
  return StaleIn(directory);
}

void UnlessFailed(std::string& error, const std::function<void()>& step) {
  if (!error.empty()) return;
  try {
    step();
  } catch (const Error& e) {
    error = e.what();
  }
}

}  // namespace gc
