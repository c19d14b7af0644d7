// The old dispersion-constants file in the per-slit fit of a real test.
#include <cmath>
#include <regex>
#include <string>

#include "dcf/dcf_file.h"
#include "dcf/dcf_text.h"
#include "fit/per_slit_fit.h"
#include "scan/file_browser.h"
#include "shell/line_grid.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::ScriptedOperator;
using test::TempDir;

// Loads every scan of the real test as clicking each one, then fits each slit's quadratic.
void LoadAndFit(Model& m, Operator& op) {
  ChangeDirectory(m, test::RealDataPath("test185_19_108"));
  LoadListedFiles(m, op);
  FitSlitPolynomials(m, op, FitMode::Quadratic);
}

TEST(OldDcfInFit, TheFitShowsEachLinesStepDifferenceWhileAnOldFileIsLoaded) {
  Model m;
  ScriptedOperator op;
  LoadAndFit(m, op);
  for (int slit = 0; slit < kSlitCount; ++slit)
    ASSERT_EQ(m.controls.SlitMemos[slit].lines.size(), 2u);

  // This test's own constants as the old file.
  TempDir dir;
  const std::string path = dir.Write("dcf18524.185", test::DcfText(m.polynomials.dispersion));
  op.openAnswers = {path};
  Button1Click(m, op);
  ASSERT_TRUE(m.oldDcfLoaded);

  // After each slit's two wavelength lines, the measured centre of every fitted line minus the
  // step the old constants give for its wavelength: with its own constants, a few steps.
  FitSlitPolynomials(m, op, FitMode::Quadratic);
  const std::regex entry(R"(([+-][0-9]+\.[0-9]) st\.\|)");
  for (int slit = 0; slit < kSlitCount; ++slit) {
    const auto& lines = m.controls.SlitMemos[slit].lines;
    ASSERT_EQ(lines.size(), 3u) << slit;
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(([+-][0-9]+\.[0-9] st\.\|)+)")))
        << lines[2];
    int count = 0;
    for (auto it = std::sregex_iterator(lines[2].begin(), lines[2].end(), entry);
         it != std::sregex_iterator(); ++it, ++count) {
      EXPECT_LT(std::abs(std::stod((*it)[1])), 10.0) << lines[2];
    }
    EXPECT_EQ(count, static_cast<int>(lines[0].size() / 9)) << "one entry per fitted line";
  }

  // Clear forgets the old file: the fit ignores it until it is chosen again.
  ClearClick(m);
  LoadAndFit(m, op);
  for (int slit = 0; slit < kSlitCount; ++slit)
    EXPECT_EQ(m.controls.SlitMemos[slit].lines.size(), 2u);
  op.openAnswers = {path};
  Button1Click(m, op);
  FitSlitPolynomials(m, op, FitMode::Quadratic);
  EXPECT_EQ(m.controls.SlitMemos[3].lines.size(), 3u);
}

}  // namespace
}  // namespace gc
