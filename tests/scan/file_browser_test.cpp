#include "scan/file_browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "scan/scan_fixture.h"
#include "shell/line_grid.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::ScanText;
using test::ScriptedOperator;
using test::TempDir;
using test::Triangle;

struct BrowserTest : ::testing::Test {
  BrowserTest() { m.controls.UpDown1.position = 20; }
  // Writes a scan of a clean line at `wavelength` and loads it by clicking it in the list.
  bool Load(const std::string& name, double wavelength, double halfBase = 55) {
    if (!std::filesystem::exists(dir.path() / name))
      dir.Write(name, ScanText(wavelength, Triangle(1000, 20, 1100, halfBase, 5000, 60)));
    ChangeDirectory(m, dir.path().string());
    EXPECT_TRUE(SelectFile(m, name)) << name;
    return FilesClick(m, op).ok();
  }
  Model m;
  ScriptedOperator op;
  TempDir dir;
};

TEST_F(BrowserTest, SlotsFollowFirstAppearanceAndSlitsTheName) {
  ASSERT_TRUE(Load("w12106.185", 3341.484));
  ASSERT_TRUE(Load("w14106.185", 3341.484));  // same wavelength, slit 4: same slot
  ASSERT_TRUE(Load("w20106.185", 2893.6));    // new wavelength: next slot
  EXPECT_EQ(m.lineCount, 2);
  EXPECT_TRUE(m.scanTable.at(2, 1).InUse());
  EXPECT_TRUE(m.scanTable.at(4, 1).InUse());
  EXPECT_TRUE(m.scanTable.at(0, 2).InUse());
  EXPECT_EQ(m.fileNames[4][1], "w14106.185");
  EXPECT_EQ(m.controls.SlotLabels[1].text, "01:3341.48");
  EXPECT_EQ(m.controls.SlotLabels[2].text, "02:2893.60");
  EXPECT_EQ(m.currentSlot, 2);
  EXPECT_EQ(m.currentSlit, 0);
  EXPECT_TRUE(GridBox(m, 2, 1).checked);
  // Only the last load is highlighted.
  EXPECT_EQ(GridBox(m, 0, 2).colour, BoxColour::Highlight);
  EXPECT_EQ(GridBox(m, 2, 1).colour, BoxColour::Face);
  EXPECT_EQ(GridBox(m, 4, 1).colour, BoxColour::Face);
  // The chart shows the last scan.
  EXPECT_EQ(m.controls.Graph.title, "Line = 2893.6 slit: 0");
  EXPECT_EQ(m.controls.Graph.Get(SeriesId::ForwardScan).points.size(), 10u);
  EXPECT_EQ(m.controls.Graph.Get(SeriesId::BackwardScan).points.size(), 10u);
}

TEST_F(BrowserTest, LoadingAgainRefillsTheSameCell) {
  ASSERT_TRUE(Load("w12106.185", 3000));
  ASSERT_TRUE(Load("w12106.185", 3000));
  EXPECT_EQ(m.lineCount, 1);
  EXPECT_EQ(m.currentSlot, 1);
}

TEST_F(BrowserTest, WidthLimitsDecideRejection) {
  // Half-base 150 steps gives a width of 300: accepted. A flank of one row gives the fallback
  // width of 1000: stored and labelled but red and unchecked.
  m.controls.UpDown1.position = 40;
  dir.Write("w11106.185", ScanText(3000, Triangle(900, 40, 1100, 150, 5000, 60)));
  ASSERT_TRUE(Load("w11106.185", 3000));
  EXPECT_NEAR(m.scanTable.at(1, 1).width, 300, 0.01);
  EXPECT_TRUE(GridBox(m, 1, 1).checked);
  m.controls.UpDown1.position = 20;
  dir.Write("w13106.185",
            ScanText(3100, {{"1000", "0"}, {"1010", "50"}, {"1020", "100"}, {"1030", "0"},
                            {"1040", "0"}, {"1050", "0"},  {"1060", "0"},   {"1070", "0"},
                            {"1080", "0"}, {"1090", "0"},  {"1100", "0"},   {"1110", "0"},
                            {"1120", "0"}, {"1130", "0"},  {"1140", "0"},   {"1150", "0"},
                            {"1160", "0"}, {"1170", "0"},  {"1180", "0"},   {"1190", "0"}}));
  ASSERT_TRUE(Load("w13106.185", 3100));
  EXPECT_EQ(m.scanTable.at(3, 2).width, 1000.0f);
  EXPECT_EQ(GridBox(m, 3, 2).colour, BoxColour::Red);
  EXPECT_FALSE(GridBox(m, 3, 2).checked);
  EXPECT_EQ(m.controls.SlotLabels[2].text, "02:3100.00");
  // A red box keeps its colour when the next file is loaded.
  ASSERT_TRUE(Load("w14106.185", 3000));
  EXPECT_EQ(GridBox(m, 3, 2).colour, BoxColour::Red);
}

TEST_F(BrowserTest, FailedReadLeavesTheTableUntouched) {
  dir.Write("dsp.185", test::HeaderText(138, 2669));
  ASSERT_TRUE(Load("w11106.185", 3000));
  dir.Write("w12106.185", "2000\r\n");
  EXPECT_FALSE(Load("w12106.185", 2000));
  EXPECT_EQ(op.warnings, std::vector<std::string>{"Bad data."});
  EXPECT_EQ(m.lineCount, 1);
  EXPECT_EQ(m.currentSlit, 1);
  EXPECT_FALSE(m.scanTable.at(2, 2).InUse());
  EXPECT_TRUE(m.fileNames[2][2].empty());
}

TEST_F(BrowserTest, TwentyFirstWavelengthIsRefused) {
  dir.Write("dsp.185", test::HeaderText(138, 2669));
  for (int k = 0; k < 20; ++k)
    ASSERT_TRUE(
        Load("w1" + std::to_string(k % 6) + "a" + std::to_string(k) + ".185", 2900 + 10 * k));
  EXPECT_EQ(m.lineCount, 20);
  EXPECT_FALSE(Load("w11zz.185", 3500));
  ASSERT_EQ(op.warnings.size(), 1u);
  EXPECT_EQ(op.warnings[0],
            "Cannot store the scan file w11zz.185: all 20 line slots are in use, and its "
            "wavelength 3500.000 is not one of them.");
  EXPECT_EQ(m.lineCount, 20);
  // A known wavelength still goes to its slot.
  EXPECT_TRUE(Load("w13b.185", 2900));
  EXPECT_TRUE(m.scanTable.at(3, 1).InUse());
}

TEST_F(BrowserTest, ClearEmptiesTheTableButKeepsNamesAndSettings) {
  ASSERT_TRUE(Load("w12106.185", 3341.484));
  ASSERT_TRUE(Load("w23106.185", 2893.6));
  m.oldDcfLoaded = true;
  m.controls.Save.enabled = true;
  m.controls.Absorp.lines = {"x"};
  m.controls.SlitMemos[2].lines = {"y"};
  ClearClick(m);
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 1; slot <= kUsedSlots; ++slot) {
      EXPECT_FALSE(m.scanTable.at(slit, slot).InUse());
      EXPECT_FALSE(GridBox(m, slit, slot).checked);
      EXPECT_EQ(GridBox(m, slit, slot).colour, BoxColour::Face);
    }
  EXPECT_EQ(m.controls.SlotLabels[1].text, ":----.--");
  EXPECT_FALSE(m.controls.Save.enabled);
  EXPECT_FALSE(m.oldDcfLoaded);
  EXPECT_TRUE(m.controls.Absorp.lines.empty());
  EXPECT_TRUE(m.controls.SlitMemos[2].lines.empty());
  EXPECT_EQ(m.fileNames[2][1], "w12106.185");
  EXPECT_EQ(m.currentSlot, 2);
  EXPECT_EQ(m.previousExtension, ".185");
  // The next scan takes slot 1 whatever slot its wavelength had before.
  ASSERT_TRUE(Load("w23106.185", 2893.6));
  EXPECT_EQ(m.currentSlot, 1);
}

TEST_F(BrowserTest, GridClickSelectsTheCellsFileWithoutLoading) {
  ASSERT_TRUE(Load("w12106.185", 3000));
  ASSERT_TRUE(Load("w13106.185", 3000));
  GridBoxClick(m, 2, 1);
  EXPECT_FALSE(GridBox(m, 2, 1).checked);
  EXPECT_EQ(m.controls.Files.names[m.controls.Files.selected], "w12106.185");
  EXPECT_EQ(m.currentSlit, 3);  // nothing was loaded
  GridBoxClick(m, 5, 7);        // a cell never loaded: toggles, no selection
  EXPECT_TRUE(GridBox(m, 5, 7).checked);
  EXPECT_EQ(m.controls.Files.selected, -1);
}

TEST_F(BrowserTest, FileListAndDayFilterIgnoreLetterCase) {
  for (const char* name : {"W1010619.185", "w2110619.185", "W3010819.185", "DSP.185", "notes.txt"})
    dir.Write(name, "x");
  ChangeDirectory(m, dir.path().string());
  EXPECT_EQ(m.controls.Files.names,
            (std::vector<std::string>{"W1010619.185", "w2110619.185", "W3010819.185"}));
  m.controls.OneDay.checked = true;
  m.controls.JD.text = "106";
  OneDayClick(m);
  EXPECT_TRUE(m.controls.JD.enabled);
  EXPECT_EQ(m.controls.Files.mask, "w??106*.*");
  EXPECT_EQ(m.controls.Files.names, (std::vector<std::string>{"W1010619.185", "w2110619.185"}));
  m.controls.JD.text = "";
  JDChange(m);
  EXPECT_EQ(m.controls.Files.mask, "w??*.*");
  m.controls.OneDay.checked = false;
  OneDayClick(m);
  EXPECT_FALSE(m.controls.JD.enabled);
  EXPECT_EQ(m.controls.Files.mask, "w*.*");
  FilterChange(m, 1);
  EXPECT_EQ(m.controls.Files.names.size(), 5u);
}

TEST(RealTests, EveryFileLoadsWithoutWarningIntoItsCell) {
  struct Expect {
    const char* dir;
    int calStep, zero, files;
  } tests[] = {{"test185_19_108", 1020, 1733, 38}, {"test214_15_148", 286, 2469, 38}};
  for (const auto& t : tests) {
    Model m;
    ScriptedOperator op;
    ChangeDirectory(m, test::RealDataPath(t.dir));
    ASSERT_EQ(static_cast<int>(m.controls.Files.names.size()), t.files) << t.dir;
    for (int i = 0; i < t.files; ++i) {
      m.controls.Files.selected = i;
      const std::string name = m.controls.Files.names[i];
      ASSERT_TRUE(FilesClick(m, op)) << name;
      // The trailer's slit line decides the slit; for a name like W11010619 it is the fourth
      // character.
      const char slit = name.size() == 13 ? name[3] : name[2];
      EXPECT_EQ(m.currentSlit, slit - '0') << name;
      EXPECT_EQ(m.fileNames[m.currentSlit][m.currentSlot], name);
      EXPECT_TRUE(GridBox(m, m.currentSlit, m.currentSlot).checked) << name;
    }
    EXPECT_TRUE(op.warnings.empty())
        << t.dir << ": " << (op.warnings.empty() ? "" : op.warnings[0]);
    EXPECT_TRUE(op.stepWarnings.empty());
    EXPECT_EQ(m.lineCount, 9) << t.dir;
    EXPECT_EQ(m.scanCalStep, t.calStep);
    EXPECT_EQ(m.controls.ZERO.text, std::to_string(t.zero));
  }
}

TEST(RealTests, Test185CellsAndCentres) {
  Model m;
  ScriptedOperator op;
  ChangeDirectory(m, test::RealDataPath("test185_19_108"));
  LoadListedFiles(m, op, [](const std::string& name, bool stored) { ASSERT_TRUE(stored) << name; });
  // W1010619: 2893.6 A on slit 0, slot 1, the line scanned from step 1046 down to 756.
  const LineScan& first = m.scanTable.at(0, 1);
  EXPECT_FLOAT_EQ(first.wavelength, 2893.6f);
  EXPECT_EQ(m.controls.SlotLabels[1].text, "01:2893.60");
  EXPECT_GT(first.centre, 880);
  EXPECT_LT(first.centre, 920);
  EXPECT_GT(first.width, 100);
  EXPECT_LT(first.width, 200);
  // W11010619 is line 11 on slit 0 (not slit 1, which its third character would say).
  EXPECT_EQ(m.fileNames[0][2], "W11010619.185");
  EXPECT_FLOAT_EQ(m.scanTable.at(0, 2).wavelength, 3341.48f);
}

// With "Show day", each file of a real test is listed on exactly one of the test's days, also
// names with a two-digit line number ("W11010619.185": line 11, slit 0, day 106).
TEST(RealTests, EveryFileBelongsToExactlyOneDay) {
  struct Days {
    const char* dir;
    std::vector<std::string> days;
  } tests[] = {{"test185_19_108", {"106", "108"}}, {"test214_15_148", {"147"}}};
  for (const auto& t : tests) {
    Model m;
    ChangeDirectory(m, test::RealDataPath(t.dir));
    const std::vector<std::string> all = m.controls.Files.names;
    std::map<std::string, int> listings;
    m.controls.OneDay.checked = true;
    for (const std::string& day : t.days) {
      m.controls.JD.text = day;
      OneDayClick(m);
      for (const std::string& name : m.controls.Files.names) ++listings[name];
    }
    EXPECT_EQ(listings.size(), all.size()) << t.dir;
    for (const std::string& name : all) EXPECT_EQ(listings[name], 1) << t.dir << " " << name;
  }
  // Filter of another day or a name without the nine-character stem: not listed.
  Model m;
  ChangeDirectory(m, test::RealDataPath("test185_19_108"));
  m.controls.OneDay.checked = true;
  m.controls.JD.text = "107";
  OneDayClick(m);
  EXPECT_TRUE(m.controls.Files.names.empty());
  m.controls.JD.text = "106";
  JDChange(m);
  EXPECT_EQ(m.controls.Files.names.front(), "W1010619.185");
  EXPECT_NE(
      std::find(m.controls.Files.names.begin(), m.controls.Files.names.end(), "W11010619.185"),
      m.controls.Files.names.end());
  FilterChange(m, 0);  // another mask ends the day filter's extra rule
  EXPECT_TRUE(m.controls.Files.day.empty());
}

}  // namespace
}  // namespace gc
