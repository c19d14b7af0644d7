#include "report/save_command.h"

#include "fit/slit_polynomials.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "report_fixture.h"
#include "shell/text_convert.h"
#include "shell/text_file.h"
#include "support/test_support.h"

namespace gc::test {
namespace {

namespace fs = std::filesystem;

int LineCount(const fs::path& file) {
  const std::string text = ReadWholeFile(file.string());
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Runs the test body with the current directory moved into a fresh directory.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& dir) : previous_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~InDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

TEST(LfFileName, ReplacesTheFirstDcfOfTheFileNameOrPutsLfInFront) {
  const struct {
    const char* dcf;
    const char* lf;
  } cases[] = {
      {"dcf10619.185", "lf10619.185"},
      {"/data/test185/dcf20523.185", "/data/test185/lf20523.185"},
      {"dcf/dcf999", "dcf/lf999"},                      // the directory keeps its "dcf"
      {"/work/dcfruns/dcf", "/work/dcfruns/lf"},        // and so does a deeper one
      {"plain/cal.txt", "plain/lfcal.txt"},             // no "dcf": "lf" in front of the name
      {"./my.dcf.185", "./my.lf.185"},                  // the first "dcf" of the name
      {"/data/DCF20523.185", "/data/lfDCF20523.185"},   // exact case only
      {"dir.dcf/", "dir.dcf/lf"},                       // a directory alone
      {"C:\\dcfwork\\new.185", "C:\\lfwork\\new.185"},  // a backslash is part of the name
      {"dcf", "lf"},
      {"x", "lfx"},
      {"", "lf"},
  };
  for (const auto& c : cases) EXPECT_EQ(LfFileName(c.dcf), c.lf) << c.dcf;
}

TEST(SaveFileNames, FollowTheSaveOrder) {
  auto m = QuadraticRun();
  m->controls.DCFname.text = "/d/dcf1.185";
  EXPECT_EQ(SaveFileNames(*m), (std::vector<std::string>{"/d/lf1.185", "/d/lf1.185.dat"}));
  m->controls.SaveDCF.checked = true;
  EXPECT_EQ(SaveFileNames(*m),
            (std::vector<std::string>{"/d/lf1.185", "/d/lf1.185.dat", "/d/dcf1.185",
                                      "/d/dcf1.185.dwl", "/d/dcf1.185.cov"}));
  m->controls.NewDsp.checked = true;
  EXPECT_EQ(SaveFileNames(*m),
            (std::vector<std::string>{"/d/lf1.185", "/d/lf1.185.dat", "/d/dcf1.185",
                                      "/d/dcf1.185.cubic", "/d/dcf1.185.dwl", "/d/dcf1.185.cov"}));
}

TEST(DcfDialog, OffersTheInstrumentsFilesInTheBrowsersDirectory) {
  auto m = QuadraticRun();
  m->controls.Files.directory = "/data/test185";
  const FileDialogSettings s = DcfDialogSettings(*m);
  EXPECT_EQ(s.title, "Choose the DCF file");
  EXPECT_EQ(s.fileName, "dcf*.185");
  EXPECT_EQ(s.initialDirectory, "/data/test185");
  EXPECT_EQ(s.defaultExtension, "185");
  EXPECT_EQ(s.filterDescription, "Instrument #185 DCF files.");
  EXPECT_EQ(s.filterMask, "*.185");
  EXPECT_TRUE(s.confirmOverwrite);

  ScriptedOperator op;
  op.saveAnswers = {std::string("/data/test185/dcf30124.185"), std::nullopt};
  Button2Click(*m, op);
  EXPECT_EQ(m->controls.DCFname.text, "/data/test185/dcf30124.185");
  Button2Click(*m, op);  // cancelled: the name stays
  EXPECT_EQ(m->controls.DCFname.text, "/data/test185/dcf30124.185");
}

TEST(DcfDialog, SaveDcfBoxEnablesTheNameAndAsksForIt) {
  auto m = QuadraticRun();
  Controls& c = m->controls;
  ScriptedOperator op;
  op.saveAnswers = {std::string("/d/dcf1.185")};
  c.SaveDCF.checked = true;
  SaveDCFClick(*m, op);
  EXPECT_TRUE(c.DCFname.enabled);
  EXPECT_TRUE(c.Button2.enabled);
  EXPECT_EQ(c.DCFname.text, "/d/dcf1.185");
  ASSERT_EQ(op.saveDialogs.size(), 1u);
  EXPECT_EQ(op.saveDialogs[0].fileName, "dcf*.185");

  c.SaveDCF.checked = false;
  SaveDCFClick(*m, op);
  EXPECT_FALSE(c.DCFname.enabled);
  EXPECT_FALSE(c.Button2.enabled);
  EXPECT_EQ(c.DCFname.text, "/d/dcf1.185");
  EXPECT_EQ(op.saveDialogs.size(), 1u);
}

TEST(SaveClick, WithoutNewCoefficientsWritesTheReportsOnly) {
  TempDir dir;
  auto m = QuadraticRun();
  m->controls.DCFname.text = (dir.path() / "dcf1.185").string();
  ScriptedOperator op;
  ASSERT_TRUE(SaveClick(*m, op, kSaveDate));
  EXPECT_EQ(test::RegularFilesBelow(dir.path()),
            (std::vector<std::string>{"lf1.185", "lf1.185.dat"}));
  EXPECT_TRUE(op.warnings.empty());
}

TEST(SaveClick, EmptyNameWritesLfAndLfDatInTheCurrentDirectory) {
  TempDir dir;
  InDirectory here(dir.path());
  auto m = QuadraticRun();
  ScriptedOperator op;
  ASSERT_TRUE(SaveClick(*m, op, kSaveDate));
  EXPECT_EQ(test::RegularFilesBelow(dir.path()), (std::vector<std::string>{"lf", "lf.dat"}));
}

TEST(SaveClick, SavingTwiceReplacesTheFiles) {
  TempDir dir;
  auto m = QuadraticRun();
  ChooseDcf(*m, dir.path() / "dcf1.185");
  ScriptedOperator op;
  ASSERT_TRUE(SaveClick(*m, op, kSaveDate));
  const std::string first = ReadWholeFile((dir.path() / "lf1.185").string());
  m->controls.StepRange.text = "0";
  ASSERT_TRUE(SaveClick(*m, op, kSaveDate));
  const std::string second = ReadWholeFile((dir.path() / "lf1.185").string());
  EXPECT_LT(second.size(), first.size());  // one operational block instead of three
  EXPECT_EQ(test::RegularFilesBelow(dir.path()),
            (std::vector<std::string>{"dcf1.185", "dcf1.185.cov", "dcf1.185.dwl", "lf1.185",
                                      "lf1.185.dat"}));
}

// Every file of a save from a model that was never fitted: all coefficients zero, so every
// wavelength, resolution and weighted sum is zero. The degenerate weights and the figures that
// divide by a zero ozone sum print defined values.
TEST(SaveClick, UnfittedModelWritesNoInfinityOrNotANumber) {
  TempDir dir;
  Model m;
  m.processedCubic = 0;
  m.fittedSlits.fill(true);  // as if fitted, with every coefficient zero
  ChooseDcf(m, dir.path() / "dcf1.185");
  ScriptedOperator op;
  ASSERT_TRUE(SaveClick(m, op, kSaveDate));
  for (const std::string& name : test::RegularFilesBelow(dir.path())) {
    const std::string text = ReadWholeFile((dir.path() / name).string());
    EXPECT_EQ(text.find("inf"), std::string::npos) << name;
    EXPECT_EQ(text.find("nan"), std::string::npos) << name;
  }
  const std::string lf = ReadWholeFile((dir.path() / "lf1.185").string());
  EXPECT_NE(lf.find(" Ozone weighting:     0.00    0.00   -1.00    0.00    0.00    1.00  O3: "
                    "0.0000 0.0 0.0\r\n"),
            std::string::npos);
  EXPECT_NE(lf.find(" SO2   weighting:     0.00   -1.00    0.00    0.00    1.00    0.00 SO2: "
                    "0.0000 0.0 0.0\r\n"),
            std::string::npos);
  EXPECT_NE(lf.find("    4040  +0.0 /   +0.0 (DU)\r\n"), std::string::npos);
  // With c2 = 0 no step is found: the offset is -ZERO and the switch ZERO + CalStep.
  EXPECT_NE(lf.find("UmkOffset = -2669  NO2 switch = 2807\r\n"), std::string::npos);
}

// --- Mends: nothing is written unless the whole save can be made. ---

TEST(SaveClick, AFigureThatIsNotFiniteWritesNothing) {
  TempDir dir;
  const std::string previous = dir.Write("dcf1.185", "previous constants\r\n");
  auto m = QuadraticRun();
  ChooseDcf(*m, dir.path() / "dcf1.185");
  m->polynomials.dispersion[3][1] = std::numeric_limits<double>::quiet_NaN();
  ScriptedOperator op;
  EXPECT_FALSE(SaveClick(*m, op, kSaveDate));
  ASSERT_EQ(op.warnings.size(), 1u);
  EXPECT_NE(op.warnings[0].find("which is not a finite number"), std::string::npos)
      << op.warnings[0];
  EXPECT_EQ(test::RegularFilesBelow(dir.path()), std::vector<std::string>{"dcf1.185"});
  EXPECT_EQ(ReadWholeFile(previous), "previous constants\r\n");
}

struct BadText {
  const char* what;
  Edit Controls::*field;
  const char* text;
};

TEST(SaveClick, BadTextStopsTheSaveBeforeAnyFileIsTouched) {
  const BadText cases[] = {
      {"ZERO", &Controls::ZERO, "26x9"},
      {"CalStep not a number", &Controls::CalStep, "abc"},
      {"CalStep not a whole number", &Controls::CalStep, "138.0"},
      {"StepRange", &Controls::StepRange, "four"},
      {"O3T", &Controls::O3T, "cold"},
  };
  for (const BadText& c : cases) {
    TempDir dir;
    const std::string previous = dir.Write("lf1.185", "previous report\r\n");
    auto m = QuadraticRun();
    ChooseDcf(*m, dir.path() / "dcf1.185");
    (m->controls.*c.field).text = c.text;
    ScriptedOperator op;
    try {
      SaveClick(*m, op, kSaveDate);
      ADD_FAILURE() << c.what << ": no conversion error";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Conversion);
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << c.what;
    }
    EXPECT_EQ(test::RegularFilesBelow(dir.path()), std::vector<std::string>{"lf1.185"}) << c.what;
    EXPECT_EQ(ReadWholeFile(previous), "previous report\r\n") << c.what;
  }
}

TEST(SaveClick, CubicSettingChangedSinceProcessingRefusesNewCoefficients) {
  TempDir dir;
  auto m = QuadraticRun();  // processed in the quadratic mode
  ChooseDcf(*m, dir.path() / "dcf1.185");
  m->controls.NewDsp.checked = true;
  ScriptedOperator op;
  EXPECT_FALSE(SaveClick(*m, op, kSaveDate));
  EXPECT_EQ(op.warnings, std::vector<std::string>{kProcessAgainFirst});
  EXPECT_TRUE(test::RegularFilesBelow(dir.path()).empty());

  auto cubic = CubicRun();  // and the other way round
  ChooseDcf(*cubic, dir.path() / "dcf1.185");
  cubic->controls.NewDsp.checked = false;
  EXPECT_FALSE(SaveClick(*cubic, op, kSaveDate));
  EXPECT_TRUE(test::RegularFilesBelow(dir.path()).empty());

  Model never;  // no processing run at all
  ChooseDcf(never, dir.path() / "dcf1.185");
  EXPECT_FALSE(SaveClick(never, op, kSaveDate));
  EXPECT_EQ(op.warnings.size(), 3u);
  EXPECT_TRUE(test::RegularFilesBelow(dir.path()).empty());
}

TEST(SaveClick, NewCoefficientsWithoutANameWriteNothing) {
  TempDir dir;
  InDirectory here(dir.path());
  auto m = QuadraticRun();
  m->controls.SaveDCF.checked = true;
  ScriptedOperator op;
  EXPECT_FALSE(SaveClick(*m, op, kSaveDate));
  EXPECT_EQ(op.warnings,
            std::vector<std::string>{"Please choose a filename for the DCF file first."});
  EXPECT_TRUE(test::RegularFilesBelow(dir.path()).empty());
}

TEST(SaveClick, MissingDirectoryOfTheReportNamesTheFile) {
  TempDir dir;
  auto m = QuadraticRun();
  ChooseDcf(*m, dir.path() / "missing" / "dcf1.185");
  ScriptedOperator op;
  EXPECT_FALSE(SaveClick(*m, op, kSaveDate));
  ASSERT_EQ(op.warnings.size(), 1u);
  EXPECT_NE(op.warnings[0].find((dir.path() / "missing" / "lf1.185").string()), std::string::npos)
      << op.warnings[0];
  EXPECT_NE(op.warnings[0].find("Nothing was saved."), std::string::npos);
  EXPECT_TRUE(test::RegularFilesBelow(dir.path()).empty());
}

// A constants file's name so long that its resolution file's name is one byte beyond the
// longest the file system takes, while the line data file's is the longest: nothing is written,
// and the previous report stays.
TEST(SaveClick, UncreatableConstantsFileKeepsThePreviousReports) {
  TempDir dir;
  const std::string xs(255 - std::string("lf.dat").size(), 'x');
  const std::string name = "dcf" + xs;
  const std::string previous = dir.Write("lf" + xs, "previous report\r\n");
  auto m = QuadraticRun();
  ChooseDcf(*m, dir.path() / name);
  ScriptedOperator op;
  EXPECT_FALSE(SaveClick(*m, op, kSaveDate));
  ASSERT_EQ(op.warnings.size(), 1u);
  EXPECT_NE(op.warnings[0].find((dir.path() / name).string() + ".dwl"), std::string::npos)
      << op.warnings[0];
  EXPECT_NE(op.warnings[0].find(kChooseDcfNameFirst), std::string::npos);
  EXPECT_EQ(test::RegularFilesBelow(dir.path()).size(), 1u);
  EXPECT_EQ(ReadWholeFile(previous), "previous report\r\n");
}

TEST(SaveClick, ReportOfANameWithoutDcfIsNotTheConstantsFile) {
  TempDir dir;
  auto m = QuadraticRun();
  ChooseDcf(*m, "lf");  // no "dcf": the report is "lf" + the name
  InDirectory here(dir.path());
  ScriptedOperator op;
  EXPECT_TRUE(SaveClick(*m, op, kSaveDate));
  EXPECT_EQ(test::RegularFilesBelow(dir.path()),
            (std::vector<std::string>{"lf", "lf.cov", "lf.dwl", "lflf", "lflf.dat"}));
}

TEST(SaveClick, ConstantsFileCarriesThreeCoefficientsPerSlit) {
  TempDir dir;
  auto m = QuadraticRun();
  m->polynomials.termCount = 4;  // "Use cubic polinomial" switched on after the quadratic run
  m->polynomials.dispersion[1][3] = 2e-11;
  ChooseDcf(*m, dir.path() / "dcf1.185");
  ScriptedOperator op;
  ASSERT_TRUE(SaveClick(*m, op, kSaveDate));
  EXPECT_EQ(LineCount(dir.path() / "dcf1.185"), 40);
  EXPECT_EQ(LineCount(dir.path() / "dcf1.185.dwl"), 25);
  // The quadratic of slit 1 opens the file, slit 0 closes the first half.
  const std::string text = ReadWholeFile((dir.path() / "dcf1.185").string());
  EXPECT_EQ(text.substr(0, 28), "2860.72\r\n0.0769\r\n-1.21e-06\r\n");
  EXPECT_NE(text.find("-1.21e-06\r\n2897.59\r\n"), std::string::npos);
}

// A run that did not fit every slit is saved only when the operator says so: asked, No writes
// nothing, Yes writes the set with zeros for the slit.
TEST(SaveClick, AsksBeforeSavingARunThatDidNotFitEverySlit) {
  TempDir dir;
  auto m = QuadraticRun();
  m->fittedSlits[0] = false;
  ClearSlitPolynomials(m->polynomials, 0);
  ChooseDcf(*m, dir.path() / "dcf1.185");
  ScriptedOperator op;
  EXPECT_FALSE(SaveClick(*m, op, kSaveDate));
  ASSERT_EQ(op.questions.size(), 1u);
  EXPECT_EQ(op.questions[0],
            "This run did not fit slit 0: the constants file and the reports would give zeros "
            "for it, which the instrument would read.\nSave all the same, with zeros for the "
            "slits not fitted?");
  EXPECT_TRUE(test::RegularFilesBelow(dir.path()).empty());
  EXPECT_FALSE(ComposeSave(*m, kSaveDate));
  op.confirmAnswers = {true};
  EXPECT_TRUE(SaveClick(*m, op, kSaveDate));
  EXPECT_EQ(LineCount(dir.path() / "dcf1.185"), 40);
}

TEST(SaveClick, CubicFileCarriesFourCoefficientsPerSlit) {
  TempDir dir;
  auto m = CubicRun();
  ChooseDcf(*m, dir.path() / "dcf1.185");
  ScriptedOperator op;
  ASSERT_TRUE(SaveClick(*m, op, kSaveDate));
  EXPECT_EQ(LineCount(dir.path() / "dcf1.185"), 40);
  EXPECT_EQ(LineCount(dir.path() / "dcf1.185.cubic"), 52);
}

// A quadratic save takes away the .cubic an earlier cubic save left beside the same constants
// file, so that a constants file and its .cubic always come from one run; a cubic save keeps its
// own.
TEST(SaveClick, QuadraticSaveRemovesTheCubicFileOfAnEarlierSave) {
  TempDir dir;
  ScriptedOperator op;
  auto cubic = CubicRun();
  ChooseDcf(*cubic, dir.path() / "dcf1.185");
  ASSERT_TRUE(SaveClick(*cubic, op, kSaveDate));
  EXPECT_EQ(RemoveStaleCubic(*cubic), std::nullopt);
  EXPECT_TRUE(fs::exists(dir.path() / "dcf1.185.cubic"));

  auto quadratic = QuadraticRun();
  ChooseDcf(*quadratic, dir.path() / "dcf1.185");
  ASSERT_TRUE(SaveClick(*quadratic, op, kSaveDate));
  const auto removed = RemoveStaleCubic(*quadratic);
  ASSERT_TRUE(removed.has_value());
  EXPECT_NE(removed->find("Removed " + (dir.path() / "dcf1.185.cubic").string()), std::string::npos)
      << *removed;
  EXPECT_FALSE(fs::exists(dir.path() / "dcf1.185.cubic"));
  EXPECT_TRUE(fs::exists(dir.path() / "dcf1.185"));
  EXPECT_EQ(RemoveStaleCubic(*quadratic), std::nullopt);  // nothing left to remove
}

// The save names the file that would replace the old constants being compared against, however
// its name is spelled; a save into other names leaves it alone.
TEST(OverwritesComparedFile, FindsTheComparedFileAmongTheSavesFiles) {
  TempDir dir;
  auto m = QuadraticRun();
  ChooseDcf(*m, dir.path() / "dcf1.185");
  EXPECT_EQ(OverwritesComparedFile(*m), std::nullopt);  // nothing compared
  struct Case {
    std::string compared;
    bool overwritten;
  } cases[] = {
      {(dir.path() / "dcf1.185").string(), true},
      {(dir.path() / "." / "dcf1.185").string(), true},
      {(dir.path() / "dcf1.185.dwl").string(), true},
      {(dir.path() / "lf1.185").string(), true},
      {(dir.path() / "dcf2.185").string(), false},
      {(dir.path() / "dcf1.185.cubic").string(), false},  // a quadratic save writes none
  };
  for (const Case& c : cases) {
    m->controls.OldDCFname.text = c.compared;
    EXPECT_EQ(OverwritesComparedFile(*m).has_value(), c.overwritten) << c.compared;
  }
}

}  // namespace
}  // namespace gc::test
