#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/error.h"
#include "support/scripted_operator.h"

namespace gc::test {

// A fresh empty directory below the system's temporary directory, removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  // Writes `content` to the file `name` in the directory, byte for byte; returns its path.
  std::string Write(const std::string& name, const std::string& content) const;

 private:
  std::filesystem::path path_;
};

// How close a figure must come: within `absolute`, or within `relative` times the size of the
// figure expected, whichever allows more. A plain number is an absolute bound.
struct Tolerance {
  Tolerance(double absoluteBound) : absolute(absoluteBound) {}
  static Tolerance Relative(double relativeBound) {
    Tolerance t(0.0);
    t.relative = relativeBound;
    return t;
  }
  double absolute = 0;
  double relative = 0;
};

// Relative-or-absolute closeness with one shared rule:
// |actual - expected| <= max(absolute, relative * |expected|).
void ExpectClose(double actual, double expected, Tolerance tolerance, const std::string& what = "");

// The names in a directory, sorted.
std::vector<std::string> DirectoryNames(const std::filesystem::path& directory);
// The regular files in a directory and its subdirectories by their paths from it, sorted.
std::vector<std::string> RegularFilesBelow(const std::filesystem::path& directory);

// The Error that `action` throws; nothing when it throws none.
std::optional<Error> Thrown(const std::function<void()>& action);
// The kind of the Error that `action` throws; nothing when it throws none.
std::optional<ErrorKind> KindThrown(const std::function<void()>& action);

// The fields of an absorption summary line, which are separated by two spaces.
std::vector<std::string> SummaryFields(const std::string& line);

std::string FixturePath(const std::string& relative);
std::string RealDataPath(const std::string& relative);

}  // namespace gc::test
