/*
 * Gives each fuzzing process its own scratch directory and a way to write whole files into it.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace gc::fuzz {

const std::string& WorkDirectory() {
  // Created once per process; the pid in the name keeps parallel fuzzing processes apart.
  static const std::string dir = [] {
    const auto p =
        std::filesystem::temp_directory_path() / ("gratingcal-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return dir;
}

void WriteFile(const std::string& path, const std::string& content) {
  // trunc makes shorter content fully replace a longer earlier file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace gc::fuzz
