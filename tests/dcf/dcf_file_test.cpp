/*
 * Tests ReadDispersionConstants and the three choosers that read dispersion-constants files
 * through a ScriptedOperator: Button1Click for the old file used in the fit, and selectDCF1Click
 * and selectDCF2Click for the comparison. Files are written with test::DcfText into a temporary
 * directory, which is also the file browser's directory. The reader fills slits 1 to 5 and then 0,
 * three numbers each. It stops at the first text that is not a number, or after eighteen numbers,
 * and returns how many it stored. A refused file produces a warning with the path and the reason
 * and leaves the model as it was. ClearClick only drops the old file's flag.
 */
#include "dcf/dcf_file.h"

#include <filesystem>
#include <sstream>

#include "dcf/comparison_chart.h"
#include "dcf/dcf_text.h"
#include "shell/line_grid.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::ScriptedOperator;
using test::TempDir;

// The six slits' rows in the saved layout, with each value printed as "%g".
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

// Returns the count of numbers the reader stored. The constants it did not reach keep their
// previous values.
int Read(const std::string& text, DispersionConstants& d) {
  std::istringstream in(text);
  return ReadDispersionConstants(in, d);
}

TEST(ReadDispersionConstants, ReadsBackTheSavedLayoutToThePrecisionOfItsText) {
  const DispersionConstants written = SampleConstants();
  DispersionConstants read;
  // Eighteen numbers are stored; the lines after them (the scaled half, the date and so on) are
  // not reached.
  EXPECT_EQ(Read(DcfText(written), read), 18);
  for (int slit = 0; slit < kSlitCount; ++slit) {
    for (int i = 0; i < 3; ++i) {
      char text[64];
      std::snprintf(text, sizeof text, "%g", written.c[slit][i]);
      // The text holds each value with "%g"'s six significant digits, so the value read back
      // equals strtod of that text rather than the double that was written.
      EXPECT_EQ(read.c[slit][i], std::strtod(text, nullptr)) << "slit " << slit << " c" << i;
    }
  }
  EXPECT_EQ(read.c[0][0], 2900.0);
  // Slit 5's quadratic term, -1.23e-7·6, is printed as "-7.38e-07" and reads back as that value.
  EXPECT_EQ(read.c[5][2], -7.38e-07);
}

TEST(ReadDispersionConstants, TwelveNumbersFillSlitsOneToFourOnly) {
  DispersionConstants d = Filled(7.0);
  // Twelve numbers fill slits 1 to 4 in that order, while slits 0 and 5 keep their earlier 7s.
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
  // Each case starts from all 9s. CR LF, tabs, vertical tab and form feed all separate numbers,
  // and reading stops at the first text that is not a complete finite number.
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
  // The reader consumes nothing past the eighteenth number, so 19 is still in the stream.
  EXPECT_EQ(next, 19);
}

class DcfChoosers : public ::testing::Test {
 protected:
  // The browser's directory is where the first old-file dialog opens and where the comparison
  // choosers look.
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
  // Open-dialog answers are consumed in order, and nullopt stands for a cancel.
  op.openAnswers = {path};
  Button1Click(m, op);
  ASSERT_EQ(op.openDialogs.size(), 1u);
  EXPECT_EQ(op.openDialogs[0].title, "Choose a dcf-file.");
  EXPECT_EQ(op.openDialogs[0].initialDirectory, dir.path().string());
  EXPECT_EQ(op.openDialogs[0].fileName, "");
  // The first old-file dialog has no preset file name and no filter.
  EXPECT_EQ(op.openDialogs[0].filterMask, "");
  EXPECT_TRUE(m.oldDcfLoaded);
  EXPECT_EQ(m.controls.OldDCFname.text, path);
  // Slit 3's constant term is 2900 + 33.5·3 = 3000.5, read back exactly.
  EXPECT_EQ(m.oldDcf.c[3][0], 3000.5);

  // Each chooser keeps its own directory and file: the old-file chooser opens on the last old
  // file, the comparison choosers on "dcf*.*" in the browser's directory, never on the picture
  // last exported.
  std::filesystem::create_directory(dir.path() / "old");
  const std::string older = dir.Write("old/dcf18523.185", DcfText(SampleConstants()));
  op.openAnswers = {older, std::nullopt, std::nullopt, std::nullopt};
  Button1Click(m, op);
  // A picture path is set here to show that the comparison choosers do not take it up.
  m.saveChart.fileName = (dir.path() / "diff.png").string();
  Button1Click(m, op);
  selectDCF1Click(m, op);
  selectDCF2Click(m, op);
  ASSERT_EQ(op.openDialogs.size(), 5u);
  EXPECT_EQ(op.openDialogs[1].fileName, path);
  EXPECT_EQ(op.openDialogs[2].fileName, older);
  EXPECT_EQ(op.openDialogs[2].initialDirectory, (dir.path() / "old").string());
  for (int i : {3, 4}) {
    EXPECT_EQ(op.openDialogs[i].fileName, "dcf*.*");
    EXPECT_EQ(op.openDialogs[i].initialDirectory, dir.path().string());
    EXPECT_EQ(op.openDialogs[i].defaultExtension, "");
  }
}

TEST_F(DcfChoosers, CancelAndFilesThatCannotBeOpened) {
  const std::string good = WriteDcf("dcf1.185", SampleConstants());
  const std::string missing = (dir.path() / "nothing.185").string();
  op.openAnswers = {good, good, good};
  Button1Click(m, op);
  selectDCF1Click(m, op);
  selectDCF2Click(m, op);
  // A snapshot taken after all three choosers have loaded the good file.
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

  // A file that cannot be opened (or a directory) leaves the comparison untouched, and the fit
  // forgets the old file; each time the operator is told which file and why.
  op.openAnswers = {missing, missing, dir.path().string()};
  selectDCF1Click(m, op);
  selectDCF2Click(m, op);
  EXPECT_EQ(m.dcf1Name, good);
  EXPECT_EQ(m.dcf2Name, good);
  Button1Click(m, op);
  // A failed old file clears the loaded flag but keeps the name shown and the constants.
  EXPECT_FALSE(m.oldDcfLoaded);
  EXPECT_EQ(m.controls.OldDCFname.text, good);
  EXPECT_EQ(m.oldDcf.c, old.c);
  // Three warnings, one for each failing dialog. The first quotes the system's reason for the open
  // failure.
  ASSERT_EQ(op.warnings.size(), 3u);
  EXPECT_EQ(
      op.warnings[0],
      "Cannot use " + missing +
          " as a dispersion-constants file: it cannot be opened (No such file or directory).");
}

// A file without the constants layout is refused with the file and its problem named, and
// nothing changes: not the old file in use, not the comparison.
TEST_F(DcfChoosers, FilesWithoutTheConstantsLayoutAreRefused) {
  const std::string good = WriteDcf("dcf1.185", SampleConstants());
  op.openAnswers = {good, good, good};
  Button1Click(m, op);
  selectDCF1Click(m, op);
  selectDCF2Click(m, op);
  // A full copy of the model, so each refusal can be checked against it.
  const Model before = m;

  DispersionConstants cubicLayout = SampleConstants();  // four numbers a slit, read three a slit
  cubicLayout.c[1] = {2900, 0.07, -1e-7};
  // Read three numbers at a time, slit 2's constant term becomes 3e-10, below the 2000 minimum.
  cubicLayout.c[2] = {3e-10, 2933, 0.07};
  DispersionConstants steep = SampleConstants();
  // A linear term of 0.5 is above the 0.2 maximum.
  steep.c[0][1] = 0.5;
  // Every coefficient within its range, but the wavelength turns back at step 50: no step gives
  // the lamp lines above it.
  DispersionConstants turning = SampleConstants();
  // The step-to-step change c1 + 2c2·s reaches zero at s = 0.01 / 2e-4 = 50, where the wavelength
  // peaks.
  turning.c[4] = {2000, 0.01, -1e-4};
  struct Case {
    std::string path;
    std::string problem;
  } cases[] = {
      {dir.Write("diff.bmp", std::string("BM\x36\x10\0\0", 6)),
       "it begins with 0 numbers where eighteen are needed (three per slit)."},
      {dir.Write("twelve.185", "2900 0.07 0 2933 0.07 0 2966 0.07 0 3000 0.07 0\n"),
       "it begins with 12 numbers where eighteen are needed (three per slit)."},
      {WriteDcf("cubic.185", cubicLayout),
       "the constant term of slit 2 is 3e-10, outside 2000 to 4500."},
      {WriteDcf("steep.185", steep), "the linear term of slit 0 is 0.5, outside 0.01 to 0.2."},
      {WriteDcf("turning.185", turning),
       "the dispersion of slit 4 turns back at step 50, within the micrometer's steps 0 to 9999."},
  };
  for (const Case& c : cases) {
    op.warnings.clear();
    op.openAnswers = {c.path, c.path, c.path};
    Button1Click(m, op);
    selectDCF1Click(m, op);
    selectDCF2Click(m, op);
    const std::string expected =
        "Cannot use " + c.path + " as a dispersion-constants file: " + c.problem;
    // All three choosers refuse the file with the same message.
    EXPECT_EQ(op.warnings, std::vector<std::string>(3, expected)) << c.path;
    EXPECT_TRUE(m.oldDcfLoaded);
    EXPECT_EQ(m.controls.OldDCFname.text, good);
    EXPECT_EQ(m.oldDcf.c, before.oldDcf.c);
    EXPECT_EQ(m.dcf1.c, before.dcf1.c);
    EXPECT_EQ(m.dcf2Name, good);
  }
  // LoadOldDcf reports as its error the same message that the chooser warned with.
  const Result<std::string> refused = LoadOldDcf(m, cases[4].path);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error(), op.warnings[0]);
}

TEST_F(DcfChoosers, ClearForgetsTheOldFileUntilTheNextChoice) {
  const std::string path = WriteDcf("dcf.185", SampleConstants());
  EXPECT_TRUE(LoadOldDcf(m, path));
  const DispersionConstants loaded = m.oldDcf;
  ClearClick(m);
  EXPECT_FALSE(m.oldDcfLoaded);
  // ClearClick drops only the flag; the constants stay until another file is chosen.
  EXPECT_EQ(m.oldDcf.c, loaded.c);
  op.openAnswers = {path};
  Button1Click(m, op);
  EXPECT_TRUE(m.oldDcfLoaded);
}

TEST_F(DcfChoosers, ATypedRelativeNameIsStoredAsItsFullPath) {
  const std::string path = WriteDcf("dcf.185", SampleConstants());
  const auto cwd = std::filesystem::current_path();
  // The relative name is resolved against the working directory. It is restored right after the
  // call so that a failing check cannot leave the process in the temporary directory.
  std::filesystem::current_path(dir.path());
  const bool loaded = LoadComparisonFile(m, ComparisonFile::Second, "./dcf.185").ok();
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(loaded);
  // The stored name is the file's absolute path, not the text that was typed.
  EXPECT_EQ(m.dcf2Name, path);
}

}  // namespace
}  // namespace gc
