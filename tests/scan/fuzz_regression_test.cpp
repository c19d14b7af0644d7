// Inputs that once made the scan loader misbehave under the fuzzer, replayed as the fuzz target
// reads them: a first byte choosing the scan length and the step answer, then the header file's
// bytes, a NUL byte and the scan file's bytes (no NUL: no header file).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "scan/file_browser.h"
#include "shell/text_convert.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;

TEST(FuzzRegression, ScanLoaderInputsLoadOrAreRefusedCleanly) {
  const fs::path dir = test::FixturePath("fuzz/scan_file_fuzzer");
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string data = ReadWholeFile(entry.path().string());
    if (data.empty()) continue;
    ++inputs;
    test::TempDir work;
    const std::string input = data.substr(1);
    const auto nul = input.find('\0');
    if (nul != std::string::npos) work.Write("dsp.185", input.substr(0, nul));
    work.Write("w12106.185", nul == std::string::npos ? input : input.substr(nul + 1));
    Model m;
    test::ScriptedOperator op;
    const unsigned char first = static_cast<unsigned char>(data[0]);
    m.controls.UpDown1.position = first % 2 ? 62 : (first >> 1) % 80;
    if (first & 1) op.stepAnswers.assign(200, StepAnswer::Ignore);
    ChangeDirectory(m, work.path().string());
    ASSERT_TRUE(SelectFile(m, "w12106.185"));
    bool stored = false;
    try {
      stored = FilesClick(m, op).ok();
    } catch (const Error& e) {
      if (e.kind() != ErrorKind::Conversion) throw;
    }
    if (stored) {
      const LineScan& s = m.scanTable.at(m.currentSlit, m.currentSlot);
      for (float v : {s.centre, s.width, s.centroid, s.apexStep, s.fitSlope, s.fitLowIntercept,
                      s.fitHighIntercept, s.lowSlope, s.highSlope})
        EXPECT_TRUE(std::isfinite(v)) << entry.path();
    } else {
      EXPECT_EQ(op.warnings.size(), 1u) << entry.path();
    }
  }
  EXPECT_GT(inputs, 0);
}

}  // namespace
}  // namespace gc
