#include "dcf/dcf_file.h"

#include <sstream>

#include "dcf/comparison_chart.h"
#include "dcf/dcf_text.h"
#include "shell/line_grid.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::ScriptedOperator;
using test::TempDir;

std::string DcfText(const DispersionConstants& d) {
  return test::DcfText(d.c);
}

DispersionConstants SampleConstants() {
  DispersionConstants d;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    d.c[slit] = {2900.0 + 33.5 * slit, 0.0712345 - 0.0001 * slit, -1.23e-07 * (slit + 1)};
  }
  return d;
}

DispersionConstants Filled(double value) {
  DispersionConstants d;
  for (auto& row : d.c) row = {value, value, value};
  return d;
}

int Read(const std::string& text, DispersionConstants& d) {
  std::istringstream in(text);
  return ReadDispersionConstants(in, d);
}

TEST(ReadDispersionConstants, ReadsBackTheSavedLayoutToThePrecisionOfItsText) {
  const DispersionConstants written = SampleConstants();
  DispersionConstants read;
  EXPECT_EQ(Read(DcfText(written), read), 18);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    for (int i = 0; i < 3; ++i) {
      char text[64];
      std::snprintf(text, sizeof text, "%g", written.c[slit][i]);
      EXPECT_EQ(read.c[slit][i], std::strtod(text, nullptr)) << "slit " << slit << " c" << i;
    }
  }
  EXPECT_EQ(read.c[0][0], 2900.0);
  EXPECT_EQ(read.c[5][2], -7.38e-07);
}

TEST(ReadDispersionConstants, TwelveNumbersFillSlitsOneToFourOnly) {
  DispersionConstants d = Filled(7.0);
  EXPECT_EQ(Read("1 2 3\n4 5 6\n7 8 9\n10 11 12\n", d), 12);
  EXPECT_EQ(d.c[1], (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(d.c[4], (std::array<double, 3>{10, 11, 12}));
  EXPECT_EQ(d.c[5], (std::array<double, 3>{7, 7, 7}));
  EXPECT_EQ(d.c[0], (std::array<double, 3>{7, 7, 7}));
}

TEST(ReadDispersionConstants, NumberFormsAndTextThatStopsTheReading) {
  struct Case {
    const char* text;
    int stored;
    std::array<double, 3> slit1;
    std::array<double, 3> slit2;
  };
  const Case cases[] = {
      {"+1.5 -.25 3.\r\n4e2 5E-1 -6e+1", 6, {1.5, -0.25, 3}, {400, 0.5, -60}},
      {"\t 1\n\n\n2 \v\f3", 3, {1, 2, 3}, {9, 9, 9}},
      {"1 2 abc 4", 2, {1, 2, 9}, {9, 9, 9}},
      {"1 2 3 4x 5 6", 4, {1, 2, 3}, {4, 9, 9}},  // the text after 4 stops the reading
      {"1 - 2", 1, {1, 9, 9}, {9, 9, 9}},         // a sign alone is no number
      {"1 . 2", 1, {1, 9, 9}, {9, 9, 9}},         // nor is a point alone
      {"1 2e 3", 2, {1, 2, 9}, {9, 9, 9}},        // an exponent mark without digits ends it
      {"1 2e+ 3", 2, {1, 2, 9}, {9, 9, 9}},
      {"1 1e999 3", 1, {1, 9, 9}, {9, 9, 9}},  // beyond a double: never an infinite constant
      {"1 inf 3", 1, {1, 9, 9}, {9, 9, 9}},
      {"1,5 2", 1, {1, 9, 9}, {9, 9, 9}},  // the decimal separator is the point
      {"", 0, {9, 9, 9}, {9, 9, 9}},
  };
  for (const Case& c : cases) {
    DispersionConstants d = Filled(9.0);
    EXPECT_EQ(Read(c.text, d), c.stored) << c.text;
    EXPECT_EQ(d.c[1], c.slit1) << c.text;
    EXPECT_EQ(d.c[2], c.slit2) << c.text;
  }
}

TEST(ReadDispersionConstants, NothingAfterTheEighteenthNumberIsRead) {
  std::istringstream in("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19");
  DispersionConstants d;
  EXPECT_EQ(ReadDispersionConstants(in, d), 18);
  EXPECT_EQ(d.c[0], (std::array<double, 3>{16, 17, 18}));
  int next = 0;
  in >> next;
  EXPECT_EQ(next, 19);
}

class DcfChoosers : public ::testing::Test {
 protected:
  DcfChoosers() { m.controls.Files.directory = dir.path().string(); }
  std::string WriteDcf(const std::string& name, const DispersionConstants& d) {
    return dir.Write(name, DcfText(d));
  }
  TempDir dir;
  Model m;
  ScriptedOperator op;
};

TEST_F(DcfChoosers, OldFileIsReadWithItsFullPathAndTheDialogKeepsItsSettings) {
  const std::string path = WriteDcf("dcf18524.185", SampleConstants());
  op.openAnswers = {path};
  Button1Click(m, op);
  ASSERT_EQ(op.openDialogs.size(), 1u);
  EXPECT_EQ(op.openDialogs[0].title, "Choose a dcf-file.");
  EXPECT_EQ(op.openDialogs[0].initialDirectory, dir.path().string());
  EXPECT_EQ(op.openDialogs[0].fileName, "");
  EXPECT_EQ(op.openDialogs[0].filterMask, "");
  EXPECT_TRUE(m.oldDcfLoaded);
  EXPECT_EQ(m.controls.OldDCFname.text, path);
  EXPECT_EQ(m.oldDcf.c[3][0], 3000.5);

  // The dialog keeps its file name and default extension between uses: the old-file chooser
  // presets neither, the comparison choosers preset the name, the bitmap export both.
  op.openAnswers = {std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  Button1Click(m, op);
  PrepareChartBitmapDialog(m);
  Button1Click(m, op);
  selectDCF1Click(m, op);
  Button1Click(m, op);
  ASSERT_EQ(op.openDialogs.size(), 5u);
  EXPECT_EQ(op.openDialogs[1].fileName, path);
  EXPECT_EQ(op.openDialogs[2].fileName, "*.bmp");
  EXPECT_EQ(op.openDialogs[2].defaultExtension, "bmp");
  EXPECT_EQ(op.openDialogs[3].fileName, "dcf*.*");
  EXPECT_EQ(op.openDialogs[4].fileName, "dcf*.*");
  EXPECT_EQ(op.openDialogs[4].defaultExtension, "bmp");
  EXPECT_EQ(op.openDialogs[4].title, "Choose a dcf-file.");
}

TEST_F(DcfChoosers, CancelAndFilesThatCannotBeOpened) {
  const std::string good = WriteDcf("dcf1.185", SampleConstants());
  const std::string missing = (dir.path() / "nothing.185").string();
  op.openAnswers = {good, good, good};
  Button1Click(m, op);
  selectDCF1Click(m, op);
  selectDCF2Click(m, op);
  const Chart drawn = m.controls.Chart5;
  const DispersionConstants old = m.oldDcf;

  // Cancelling any of the three dialogs changes nothing, not even the old file's flag.
  op.openAnswers = {std::nullopt, std::nullopt, std::nullopt};
  Button1Click(m, op);
  selectDCF1Click(m, op);
  selectDCF2Click(m, op);
  EXPECT_TRUE(m.oldDcfLoaded);
  EXPECT_EQ(m.dcf1Name, good);
  EXPECT_EQ(m.controls.Chart5.title, drawn.title);

  // A file that cannot be opened (or a directory) leaves the comparison untouched, but the fit
  // forgets the old file, silently.
  op.openAnswers = {missing, missing, dir.path().string()};
  selectDCF1Click(m, op);
  selectDCF2Click(m, op);
  EXPECT_EQ(m.dcf1Name, good);
  EXPECT_EQ(m.dcf2Name, good);
  Button1Click(m, op);
  EXPECT_FALSE(m.oldDcfLoaded);
  EXPECT_EQ(m.controls.OldDCFname.text, good);
  EXPECT_EQ(m.oldDcf.c, old.c);
  EXPECT_TRUE(op.warnings.empty());
}

TEST_F(DcfChoosers, ClearForgetsTheOldFileUntilTheNextChoice) {
  const std::string path = WriteDcf("dcf.185", SampleConstants());
  EXPECT_TRUE(LoadOldDcf(m, path));
  const DispersionConstants loaded = m.oldDcf;
  ClearClick(m);
  EXPECT_FALSE(m.oldDcfLoaded);
  EXPECT_EQ(m.oldDcf.c, loaded.c);
  op.openAnswers = {path};
  Button1Click(m, op);
  EXPECT_TRUE(m.oldDcfLoaded);
}

TEST_F(DcfChoosers, ATypedRelativeNameIsStoredAsItsFullPath) {
  const std::string path = WriteDcf("dcf.185", SampleConstants());
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const bool loaded = LoadComparisonFile(m, ComparisonFile::Second, "./dcf.185");
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(m.dcf2Name, path);
}

}  // namespace
}  // namespace gc
