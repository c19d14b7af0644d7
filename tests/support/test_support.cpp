#include "support/test_support.h"

#include <fstream>
#include <random>

namespace gc::test {

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("gratingcal-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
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

}  // namespace gc::test
