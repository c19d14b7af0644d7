/*
 * Helpers shared by the tests: a self-removing temporary directory, splitting of summary lines,
 * paths under the fixture and real-data directories set at build time, a tolerance check, sorted
 * directory listings, and capture of thrown Error values.
 */
#include "support/test_support.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

namespace gc::test {

TempDir::TempDir() {
  std::random_device rd;
  // Two random draws in the name keep concurrently running tests from sharing a directory.
  path_ = std::filesystem::temp_directory_path() /
          ("gratingcal-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
  const auto p = path_ / name;
  std::ofstream out(p, std::ios::binary);
  out << content;
  return p.string();
}

std::vector<std::string> SummaryFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    // When no separator is left, sep is npos and substr takes the rest of the line. For example,
    // "a  b  c" gives a, b and c, and "a   b" gives "a" and " b".
    const std::size_t sep = line.find("  ", start);
    fields.push_back(line.substr(start, sep - start));
    if (sep == std::string::npos) return fields;
    start = sep + 2;
  }
}

std::string FixturePath(const std::string& relative) {
  return std::string(GC_FIXTURES_DIR) + "/" + relative;
}
std::string RealDataPath(const std::string& relative) {
  return std::string(GC_REAL_DATA_DIR) + "/" + relative;
}

void ExpectClose(double actual, double expected, Tolerance tolerance, const std::string& what) {
  // For example, with expected 200, absolute 0.5 and relative 0.01, the bound is max(0.5, 2) = 2.
  const double bound = std::max(tolerance.absolute, tolerance.relative * std::fabs(expected));
  EXPECT_LE(std::fabs(actual - expected), bound)
      << what << (what.empty() ? "" : ": ") << actual << " is not within " << bound << " of "
      << expected;
}

std::vector<std::string> DirectoryNames(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(directory))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> RegularFilesBelow(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(directory))
    if (e.is_regular_file())
      names.push_back(std::filesystem::relative(e.path(), directory).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<Error> Thrown(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e;
  }
  return std::nullopt;
}

std::optional<ErrorKind> KindThrown(const std::function<void()>& action) {
  const std::optional<Error> error = Thrown(action);
  return error ? std::optional<ErrorKind>(error->kind()) : std::nullopt;
}

}  // namespace gc::test
