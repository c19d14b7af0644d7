#include "scan/scan_reader.h"

#include "scan/file_browser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "scan/scan_fixture.h"
#include "shell/text_convert.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::HeaderText;
using test::ScanText;
using test::ScriptedOperator;
using test::TempDir;
using test::Triangle;

// Loads the file `path` into `m` as a click in the file browser does; `rec` gets the stored
// record.
Result<void> Load(Model& m, Operator& op, const std::string& path, LineScan& rec) {
  const std::filesystem::path file(path);
  if (m.controls.Files.directory != file.parent_path().string())
    ChangeDirectory(m, file.parent_path().string());
  else
    RefreshFileList(m);
  SelectFile(m, file.filename().string());
  Result<void> loaded = FilesClick(m, op);
  if (loaded) rec = m.scanTable.at(m.currentSlit, m.currentSlot);
  return loaded;
}

// The reader alone, with a listing of the file's folder: its result or why it refuses the file.
Result<ScanReading> ReadAlone(const std::string& path) {
  Model m;
  ChangeDirectory(m, std::filesystem::path(path).parent_path().string());
  return ReadScanFile(path, 20, m.controls.Files, m.headerFile);
}

// A model reading scans of 20 rows.
struct ReaderTest : ::testing::Test {
  ReaderTest() { m.controls.UpDown1.position = 20; }
  bool Read(const std::string& name, const std::string& text) {
    return Load(m, op, dir.Write(name, text), rec).ok();
  }
  // The warnings about the header file alone.
  std::vector<std::string> HeaderWarnings() const {
    std::vector<std::string> found;
    for (const std::string& w : op.warnings)
      if (w.find("header file") != std::string::npos) found.push_back(w);
    return found;
  }
  Model m;
  ScriptedOperator op;
  TempDir dir;
  LineScan rec;
};

TEST_F(ReaderTest, ReadsHeaderRowsAndFindsTheLine) {
  dir.Write("dsp.185", HeaderText(1020, 1733));
  ASSERT_TRUE(Read("w13106.185", ScanText(3133.167, Triangle(1000, 20, 1100, 55, 5000, 70))));
  EXPECT_TRUE(op.warnings.empty());
  EXPECT_EQ(m.controls.CalStep.text, "1020");
  EXPECT_EQ(m.controls.ZERO.text, "1733");
  EXPECT_EQ(m.controls.CalStep.font, FontColour::Green);
  EXPECT_EQ(m.controls.ZERO.font, FontColour::Green);
  EXPECT_EQ(m.scanCalStep, 1020);
  EXPECT_EQ(m.instrumentNumber, "185");
  EXPECT_EQ(m.controls.InstN.text, "185");
  EXPECT_FLOAT_EQ(rec.wavelength, 3133.167f);
  EXPECT_EQ(rec.slitText, '3');
  EXPECT_EQ(rec.nominalCentre, 1150.0f);
  EXPECT_EQ(rec.step[20], 1190.0f);
  EXPECT_EQ(rec.counts[1], 0.0f);  // the floor of 70 is the minimum and is subtracted
  EXPECT_NEAR(rec.centre, 1100, 0.01);
  EXPECT_NEAR(rec.width, 110, 0.05);
}

TEST_F(ReaderTest, DeadTimeCorrectionRaisesHighCounts) {
  // 100000 counts above the floor become t = c exp(t * 3.5e-8), some 0.35 % more.
  auto rows = Triangle(1000, 20, 1100, 55, 0);
  rows[10].second = "100000";
  ASSERT_TRUE(Read("w11106.185", ScanText(3000, rows)));
  double t = 100000;
  for (int i = 0; i < 8; ++i) t = 100000 * std::exp(t * 3.5e-8);
  EXPECT_FLOAT_EQ(rec.counts[11], static_cast<float>(t));
}

TEST_F(ReaderTest, WithoutHeaderTheCalStepFieldIsTheScansCalStep) {
  m.controls.CalStep.text = "141";
  ASSERT_TRUE(Read("w11106.185", ScanText(3000, Triangle(1000, 20, 1100, 55, 5000))));
  EXPECT_EQ(m.scanCalStep, 141);
  EXPECT_EQ(m.controls.CalStep.font, FontColour::Red);
  // Said once, with the values used.
  ASSERT_TRUE(Read("w12106.185", ScanText(3000, Triangle(1000, 20, 1100, 55, 5000))));
  EXPECT_EQ(op.warnings, std::vector<std::string>{
                             "Cannot read the header file dsp.185 beside the scan files (No such "
                             "file or directory): ZERO 2669 and CalStep 141 are used instead."});
}

TEST_F(ReaderTest, WithoutHeaderABadFieldIsAConversionError) {
  m.controls.ZERO.text = "26x9";
  EXPECT_EQ(test::KindThrown(
                [&] { Read("w11106.185", ScanText(3000, Triangle(1000, 20, 1100, 55, 5000))); }),
            ErrorKind::Conversion);
}

TEST_F(ReaderTest, WavelengthAndCountLimits) {
  dir.Write("dsp.185", HeaderText(138, 2669));
  struct Case {
    double wavelength;
    const char* count;  // of row 5
    bool ok;
    const char* warning;
    double floor = 0;
  } cases[] = {
      {2600, "10", true, ""},
      {7000, "10", true, ""},
      {2599.9, "10", false, "Bad data."},
      {7000.1, "10", false, "Bad data."},
      {3000, "0", true, ""},
      // 1e8 passes the limits; on a floor that high the corrected counts stay small.
      {3000, "1e8", true, "", 99990000},
      {3000, "-0.5", false, "Counts out of limits."},
      {3000, "100000001", false, "Counts out of limits."},
      // Above some 1e7 counts over the floor the dead-time correction has no solution (it
      // diverges); such a reading is refused like a count beyond the limits.
      {3000, "9e7", false, "Counts out of limits."},
      {3000, "1.05e7", true, ""},
      {3000, "1.052e7", false, "Counts out of limits."},
  };
  for (const auto& c : cases) {
    op.warnings.clear();
    auto rows = Triangle(1000, 20, 1100, 55, 5000, c.floor);
    rows[4].second = c.count;
    EXPECT_EQ(Read("w11106.185", ScanText(c.wavelength, rows)), c.ok)
        << c.wavelength << " " << c.count;
    if (c.ok)
      EXPECT_TRUE(op.warnings.empty());
    else
      EXPECT_EQ(op.warnings, std::vector<std::string>{c.warning});
  }
}

TEST_F(ReaderTest, StepsAreClampedAndIgnoreSilencesTheRestOfTheFile) {
  auto rows = Triangle(1000, 20, 1100, 55, 5000);
  rows[0].first = "-5";
  rows[1].first = "12001";
  rows[2].first = "-7";
  op.stepAnswers = {StepAnswer::Ok, StepAnswer::Ignore};
  ASSERT_TRUE(Read("w11106.185", ScanText(3000, rows)));
  EXPECT_EQ(rec.step[1], 0.0f);
  EXPECT_EQ(rec.step[2], 12000.0f);
  EXPECT_EQ(rec.step[3], 0.0f);
  EXPECT_EQ(op.stepWarnings, (std::vector<std::string>{"Negative step number in file.",
                                                       "Too large step number in file."}));
  // The next file asks again, for each of its three steps when answered OK.
  ASSERT_TRUE(Read("w11106.185", ScanText(3000, rows)));
  EXPECT_EQ(op.stepWarnings.size(), 5u);
}

TEST_F(ReaderTest, InstrumentWarningOnlyWhenTheExtensionChanges) {
  const std::string scan = ScanText(3000, Triangle(1000, 20, 1100, 55, 5000));
  dir.Write("dsp.123", HeaderText(138, 2669));
  dir.Write("dsp.124", HeaderText(138, 2669));
  ASSERT_TRUE(Read("w11106.123", scan));
  ASSERT_TRUE(Read("w11106.123", scan));
  EXPECT_TRUE(op.warnings.empty());
  ASSERT_TRUE(Read("w11106.124", scan));  // loaded all the same, replacing the cell's scan
  ASSERT_EQ(op.warnings.size(), 2u);
  EXPECT_EQ(op.warnings[0], "This file is not from the same instrument as the previous one.");
  EXPECT_EQ(op.warnings[1],
            "The scan file w11106.124 replaces w11106.123: both are scans of the line 3000.00 A on "
            "slit 1, and a cell holds one scan, the later one.");
  EXPECT_EQ(m.previousExtension, ".124");
}

TEST_F(ReaderTest, LongExtensionWorksLikeAnyOther) {
  ASSERT_TRUE(Read("w11106.1234567890ab", ScanText(3000, Triangle(1000, 20, 1100, 55, 5000))));
  EXPECT_EQ(m.instrumentNumber, "1234567890ab");
  EXPECT_EQ(m.previousExtension, ".1234567890ab");
}

TEST_F(ReaderTest, FlatScanBecomesZerosAndTheFallbackLine) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < 20; ++i) rows.emplace_back(std::to_string(1000 + 10 * i), "70");
  ASSERT_TRUE(Read("w11106.185", ScanText(3000, rows)));
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(rec.counts[i], 0.0f);
  EXPECT_EQ(rec.width, 1000.0f);
  EXPECT_TRUE(std::isfinite(rec.centroid));
}

// The slit: a trailer's "slit N" decides; without one, names of nine characters before the
// extension (two-digit line numbers) carry it in the fourth character, shorter ones in the third.
TEST_F(ReaderTest, TheSlitComesFromTheTrailerElseFromTheName) {
  struct Case {
    const char* name;
    const char* trailer;
    char slit;
    const char* warning;  // "" for none
  } cases[] = {
      {"W11410619.185", "eof\r\nslit  4 \r\nZERO  1733 \r\nCalStep 1020\r\n\x1a", '4', ""},
      {"W12410619.185", "eof\r\n", '4', ""},
      {"W12310619.185", "", '3', ""},
      {"W1210619.185", "eof\r\n\x1a", '2', ""},
      {"W13010619.185", "eof\r\nSLIT 5\r\n", '5',
       "The trailer of the scan file W13010619.185 gives slit 5, its name slit 0: slit 5 is "
       "used."},
  };
  for (const Case& c : cases) {
    op.warnings.clear();
    ASSERT_TRUE(Read(c.name, ScanText(3000, Triangle(1000, 20, 1100, 55, 5000), c.trailer)))
        << c.name;
    EXPECT_EQ(rec.slitText, c.slit) << c.name;
    std::vector<std::string> slitWarnings;
    for (const std::string& w : op.warnings)
      if (w.find("gives slit") != std::string::npos) slitWarnings.push_back(w);
    EXPECT_EQ(slitWarnings,
              *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{})
        << c.name;
  }
}

TEST(ScanTrailer, ReadsEveryFieldAsRealFilesWriteThem) {
  const ScanTrailer t = ReadScanTrailer(
      "eof\r\nslit  0 \r\nZERO  2469 \r\nCalStep 285\r\nTE  18 \r\nND  0 \r\nLAMP Hg\r\n\x1a");
  EXPECT_EQ(t.slit, '0');
  EXPECT_EQ(t.zero, 2469);
  EXPECT_EQ(t.calStep, 285);
  EXPECT_EQ(t.temperature, 18.0);
  EXPECT_EQ(t.filter, 0);
  const ScanTrailer none = ReadScanTrailer("eof\r\n");
  EXPECT_FALSE(none.slit || none.zero || none.calStep || none.temperature || none.filter);
  // Letter case and spacing as found; a value that is not a number, or a step off the
  // micrometer, is no value.
  const ScanTrailer odd = ReadScanTrailer("calstep\t1020\nzero x\nte 20.5\nCalStep2 7\n");
  EXPECT_EQ(odd.calStep, 1020);
  EXPECT_FALSE(odd.zero);
  EXPECT_EQ(odd.temperature, 20.5);
  EXPECT_FALSE(ReadScanTrailer("ZERO 12000\n").zero);
}

// Damaged files: each gives one clear warning naming the file or its problem, and false.
TEST_F(ReaderTest, DamagedFilesAreRefusedWithAClearWarning) {
  auto rows = Triangle(1000, 20, 1100, 55, 5000);
  auto shortRows = rows;
  shortRows.resize(12);
  auto nanRows = rows;
  nanRows[3].second = "nan";
  auto infRows = rows;
  infRows[3].second = "inf";
  auto textRows = rows;
  textRows[6].first = "12a";
  struct Case {
    const char* what;
    std::string name;
    std::string text;  // empty: no file at all
    std::string expected;
  } cases[] = {
      {"missing file", "w11106.185", "",
       "Cannot read the scan file w11106.185: it does not exist."},
      {"too few rows", "w11106.185", ScanText(3000, shortRows),
       "Cannot read the scan file w11106.185: it ends after 12 of its 20 rows."},
      {"nan count", "w11106.185", ScanText(3000, nanRows),
       "Cannot read the scan file w11106.185: 'nan' in row 4 is not a number."},
      {"inf count", "w11106.185", ScanText(3000, infRows),
       "Cannot read the scan file w11106.185: 'inf' in row 4 is not a number."},
      {"text step", "w11106.185", ScanText(3000, textRows),
       "Cannot read the scan file w11106.185: '12a' in row 7 is not a number."},
      {"no wavelength", "w11106.185", "abc 1 2",
       "Cannot read the scan file w11106.185: it does not begin with a wavelength."},
      {"empty file", "w11106.185", " ",
       "Cannot read the scan file w11106.185: it does not begin with a wavelength."},
      {"short name", "w1.185", ScanText(3000, rows),
       "Cannot read the scan file w1.185: a scan file name needs at least three characters "
       "before its extension."},
      {"no extension", "w11106", ScanText(3000, rows),
       "Cannot read the scan file w11106: a scan file name needs at least three characters "
       "before its extension."},
      {"slit 7", "w17106.185", ScanText(3000, rows),
       "Cannot use the scan file w17106.185: its slit '7' is not one of 0 to 5."},
      {"slit letter", "w1x106.185", ScanText(3000, rows),
       "Cannot use the scan file w1x106.185: its slit 'x' is not one of 0 to 5."},
  };
  for (const auto& c : cases) {
    TempDir d;
    d.Write("dsp.185", HeaderText(138, 2669));
    ScriptedOperator o;
    const std::string path =
        c.text.empty() ? (d.path() / c.name).string() : d.Write(c.name, c.text);
    const Result<ScanReading> read = ReadAlone(path);
    EXPECT_FALSE(read) << c.what;
    EXPECT_EQ(read.error(), c.expected) << c.what;
    // Loaded from the browser, the operator is told the same.
    if (c.text.empty()) continue;
    Model fresh;
    fresh.controls.UpDown1.position = 20;
    LineScan stored;
    EXPECT_FALSE(Load(fresh, o, path, stored)) << c.what;
    EXPECT_EQ(o.warnings, std::vector<std::string>{c.expected}) << c.what;
  }
}

TEST_F(ReaderTest, AFolderIsNoScanFile) {
  dir.Write("dsp.185", HeaderText(138, 2669));
  std::filesystem::create_directory(dir.path() / "w11106.185");
  const Result<ScanReading> read = ReadAlone((dir.path() / "w11106.185").string());
  EXPECT_FALSE(read);
  EXPECT_EQ(read.error(),
            "Cannot read the scan file w11106.185: it is a directory, not a regular file.");
}

// A file that cannot be used leaves the instrument, its header figures and the instrument check
// as they were: a picture clicked under "All files" does not become the instrument.
TEST_F(ReaderTest, AFailedReadChangesNothing) {
  dir.Write("dsp.185", HeaderText(1020, 1733));
  ASSERT_TRUE(Read("w11106.185", ScanText(3000, Triangle(1000, 20, 1100, 55, 5000))));
  dir.Write("dsp.186", HeaderText(999, 1111));
  const Model before = m;
  EXPECT_FALSE(Read("w11106.bmp", "BM\x36\x10"));
  EXPECT_FALSE(Read("w11106.186", "3000 1 2"));  // header read, then the rows end
  EXPECT_EQ(m.controls.InstN.text, before.controls.InstN.text);
  EXPECT_EQ(m.controls.ZERO.text, "1733");
  EXPECT_EQ(m.controls.CalStep.text, "1020");
  EXPECT_EQ(m.scanCalStep, before.scanCalStep);
  EXPECT_EQ(m.instrumentNumber, "185");
  EXPECT_EQ(m.previousExtension, ".185");
}

TEST_F(ReaderTest, AScanOfAnotherInstrumentIsLoadedStartsANewTestOrIsLeft) {
  const std::string scan = ScanText(3000, Triangle(1000, 20, 1100, 55, 5000));
  dir.Write("dsp.123", HeaderText(138, 2669));
  dir.Write("dsp.124", HeaderText(999, 1111));
  auto loadFirst = [&] {
    m = Model();
    m.controls.UpDown1.position = 20;
    ASSERT_TRUE(Read("w11106.123", scan));
    m.lineCount = 1;
    m.controls.LineGrid[1][1].checked = true;
  };
  const std::string question = "This file is not from the same instrument as the previous one.";

  loadFirst();
  op.instrumentAnswers = {InstrumentAnswer::Cancel};
  EXPECT_FALSE(Read("w11106.124", scan));
  EXPECT_EQ(op.instrumentQuestions, std::vector<std::string>{question});
  EXPECT_TRUE(op.warnings.empty());
  EXPECT_EQ(m.controls.InstN.text, "123");
  EXPECT_EQ(m.controls.ZERO.text, "2669");
  EXPECT_EQ(m.lineCount, 1);

  loadFirst();
  op.instrumentAnswers = {InstrumentAnswer::NewTest};
  EXPECT_TRUE(Read("w11106.124", scan));
  EXPECT_EQ(m.controls.InstN.text, "124");
  EXPECT_EQ(m.controls.ZERO.text, "1111");
  // Cleared: the scan goes to slot 1 of the new test, replacing nothing.
  EXPECT_EQ(m.lineCount, 1);
  EXPECT_EQ(m.fileNames[1][1], "w11106.124");
  EXPECT_TRUE(m.replacedScans.empty());

  loadFirst();
  op.instrumentAnswers = {InstrumentAnswer::LoadAnyway};
  EXPECT_TRUE(Read("w11106.124", scan));
  EXPECT_EQ(m.controls.InstN.text, "124");
  EXPECT_EQ(m.lineCount, 1);
  EXPECT_TRUE(m.controls.LineGrid[1][1].checked);
}

// Every scan reads the header as it is on the disk: one edited, replaced or removed between two
// scans of a load is read anew, though an unchanged one is taken from the last read.
TEST_F(ReaderTest, EachScanSeesTheHeaderAsItIsNow) {
  const auto scan = [&](const char* name) {
    return Read(name, ScanText(3133.167, Triangle(1000, 20, 1100, 55, 5000, 70)));
  };
  const std::string header = dir.Write("dsp.185", HeaderText(1020, 1733));
  ASSERT_TRUE(scan("w13106.185"));
  m.controls.ZERO.text = "5";  // typed by the operator; the header's figure comes back
  ASSERT_TRUE(scan("w13107.185"));
  EXPECT_EQ(m.controls.ZERO.text, "1733");

  dir.Write("dsp.185", HeaderText(1020, 2000));  // edited in place, the same size
  std::filesystem::last_write_time(
      header, std::filesystem::last_write_time(header) + std::chrono::seconds(1));
  ASSERT_TRUE(scan("w13108.185"));
  EXPECT_EQ(m.controls.ZERO.text, "2000");

  const std::string other = dir.Write("other", HeaderText(1021, 2001));
  std::filesystem::rename(other, header);  // replaced by another file
  ASSERT_TRUE(scan("w13109.185"));
  EXPECT_EQ(m.controls.ZERO.text, "2001");

  std::filesystem::remove(header);
  m.controls.ZERO.text = "7";
  ASSERT_TRUE(scan("w13110.185"));
  EXPECT_EQ(m.controls.ZERO.text, "7");
  ASSERT_EQ(HeaderWarnings().size(), 1u);
  EXPECT_EQ(HeaderWarnings()[0].rfind("Cannot read the header file dsp.185", 0), 0u);
}

TEST_F(ReaderTest, UnreadableHeaderNumbersRefuseTheScan) {
  dir.Write("DSP.185", "DSPv3\r\n185\r\n10619\r\n1020\r\n");
  EXPECT_FALSE(Read("w11106.185", ScanText(3000, Triangle(1000, 20, 1100, 55, 5000))));
  EXPECT_EQ(op.warnings, std::vector<std::string>{
                             "Cannot read the header file dsp.185: its cal step and zero step are "
                             "not two whole numbers."});
  EXPECT_EQ(m.controls.CalStep.text, "138");
}

// The header's steps are held to the micrometer's 0 to 9999, as the typed ones are: a header
// beyond them refuses the scan, naming the file, instead of reaching the constants files.
TEST_F(ReaderTest, HeaderStepsBeyondTheMicrometerRefuseTheScan) {
  struct Case {
    int calStep, zero;
    const char* why;  // "" when the scan is read
  };
  for (const Case& k : {Case{0, 9999, ""}, Case{9999, 0, ""},
                        Case{10000, 2669, "its cal step 10000 lies outside 0 to 9999"},
                        Case{138, -1, "its zero step -1 lies outside 0 to 9999"},
                        Case{-1000000000, 1000000000, "its cal step -1000000000 lies outside"}}) {
    Model fresh;
    fresh.controls.UpDown1.position = 20;
    ScriptedOperator person;
    TempDir d;
    d.Write("DSP.185", HeaderText(k.calStep, k.zero));
    LineScan scan;
    const bool read =
        Load(fresh, person,
             d.Write("w11106.185", ScanText(3000, Triangle(1000, 20, 1100, 55, 5000))), scan)
            .ok();
    EXPECT_EQ(read, *k.why == 0) << k.calStep << " " << k.zero;
    if (read) continue;
    ASSERT_EQ(person.warnings.size(), 1u);
    EXPECT_EQ(
        person.warnings[0].rfind("Cannot use the header file DSP.185: " + std::string(k.why), 0),
        0u)
        << person.warnings[0];
    EXPECT_EQ(fresh.controls.CalStep.text, "138");
    EXPECT_EQ(fresh.controls.ZERO.text, "2669");
  }
}

TEST_F(ReaderTest, HeaderSkipsLongLinesNineteenCharactersAtATime) {
  // The first line of 25 characters takes two of the three skipped reads.
  dir.Write("dsp.185", "1234567890123456789012345\r\nsecond\r\n1020\r\n1733\r\n");
  ASSERT_TRUE(Read("w11106.185", ScanText(3000, Triangle(1000, 20, 1100, 55, 5000))));
  EXPECT_EQ(m.controls.CalStep.text, "1020");
  EXPECT_EQ(m.controls.ZERO.text, "1733");
}

}  // namespace
}  // namespace gc
