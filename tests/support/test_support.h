#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// Relative-or-absolute closeness with one shared rule: |a - b| <= tolerance.
inline void ExpectClose(double actual, double expected, double tolerance,
                        const std::string& what = "") {
  EXPECT_NEAR(actual, expected, tolerance) << what;
}

// The fields of an absorption summary line, which are separated by two spaces.
std::vector<std::string> SummaryFields(const std::string& line);

std::string FixturePath(const std::string& relative);
std::string RealDataPath(const std::string& relative);

}  // namespace gc::test
