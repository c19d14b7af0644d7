// Tests as a network's archive holds them: scans of older instrument software without a trailer,
// tests without a header file, repeat scans, a slit without scans. Each shape must give the
// figures of the complete test it was made from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/test_run.h"
#include "fit/simulator.h"
#include "support/test_support.h"

namespace gc {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shapes a test takes in an archive.
enum class Shape { AsRecorded, NoTrailer, NoHeader, NoHeaderNoTrailer };

const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::AsRecorded:
      return "as recorded";
    case Shape::NoTrailer:
      return "no trailer";
    case Shape::NoHeader:
      return "no header file";
    case Shape::NoHeaderNoTrailer:
      return "no header file, no trailer";
  }
  return "";
}

// Copies a test into `to` in the given shape: scans cut after their "eof" line, the header file
// left out.
void CopyInShape(const fs::path& from, const fs::path& to, Shape shape) {
  fs::create_directories(to);
  const bool trailer = shape == Shape::AsRecorded || shape == Shape::NoHeader;
  const bool header = shape == Shape::AsRecorded || shape == Shape::NoTrailer;
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string name = entry.path().filename().string();
    const bool isHeader = name.size() > 3 && (name[0] == 'd' || name[0] == 'D');
    if (isHeader && !header) continue;
    std::string text = ReadText(entry.path());
    if (!isHeader && !trailer) {
      const auto eof = text.find("eof");
      if (eof != std::string::npos) text = text.substr(0, eof) + "eof\r\n";
    }
    std::ofstream(to / name, std::ios::binary) << text;
  }
}

// The result blocks of a run (grid, slits, fit, Abs.): what must not depend on the shape.
std::string ResultBlocks(const TestRun& run) {
  const auto from = run.blocks.find("== Grid ==");
  const auto to = run.blocks.find("== Uncertainty ==");
  return from == std::string::npos ? std::string() : run.blocks.substr(from, to - from);
}

TestRun RunShape(const std::string& directory, bool cubic, const std::string& zero = "",
                 const std::string& calStep = "") {
  ProcessOptions options;
  options.directory = directory;
  options.cubic = cubic;
  if (!zero.empty()) options.zero = {zero};
  if (!calStep.empty()) options.calStep = {calStep};
  return RunTest(options, RecordScope::Whole);
}

// Each real test in each archive shape, in both modes, gives the figures of the test as
// recorded. Without a header file the trailers' ZERO and CalStep are the test's; without either
// the operator types them, and they count as typed before loading.
TEST(ArchiveShapes, RealTestsGiveTheirFiguresInEveryShape) {
  struct Real {
    const char* folder;
    const char* zero;
    const char* calStep;
  } reals[] = {{"test185_19_108", "1733", "1020"},
               {"test214_15_148", "2469", "286"},
               {"test190_19_058", "1738", "1019"}};
  for (const Real& real : reals) {
    TempDir dir;
    for (bool cubic : {false, true}) {
      const fs::path recorded = dir.path() / (std::string(cubic ? "c-" : "q-") + "recorded");
      CopyInShape(test::RealDataPath(real.folder), recorded, Shape::AsRecorded);
      const TestRun reference = RunShape(recorded.string(), cubic);
      ASSERT_EQ(reference.status, 0) << real.folder << reference.messages;
      for (Shape shape : {Shape::NoTrailer, Shape::NoHeader, Shape::NoHeaderNoTrailer}) {
        const std::string what =
            std::string(real.folder) + ", " + ShapeName(shape) + (cubic ? ", cubic" : "");
        const fs::path copy =
            dir.path() / (std::string(cubic ? "c-" : "q-") + std::to_string(int(shape)));
        CopyInShape(test::RealDataPath(real.folder), copy, shape);
        const bool typed = shape == Shape::NoHeaderNoTrailer;
        const TestRun run =
            RunShape(copy.string(), cubic, typed ? real.zero : "", typed ? real.calStep : "");
        ASSERT_EQ(run.status, 0) << what << run.messages;
        EXPECT_EQ(ResultBlocks(run), ResultBlocks(reference)) << what;
        const auto& record = *run.record;
        EXPECT_EQ(record["headerSource"], shape == Shape::NoTrailer  ? "header file"
                                          : shape == Shape::NoHeader ? "scan trailers"
                                                                     : "none")
            << what;
        EXPECT_EQ(record["settings"]["stepCorrection"], 0) << what;
        // The trailers carry the scans' temperatures; older files do not.
        EXPECT_EQ(record["temperature"].is_null(), shape != Shape::NoHeader) << what;
      }
    }
  }
}

// A test of 185 without its header file: one notice names the values the trailers give; without
// trailers either, the warning names the values in use and the quality says caution.
TEST(ArchiveShapes, AMissingHeaderIsSaidWithTheValuesInUse) {
  TempDir dir;
  CopyInShape(test::RealDataPath("test185_19_108"), dir.path() / "trailers", Shape::NoHeader);
  const TestRun trailers = RunShape((dir.path() / "trailers").string(), true);
  ASSERT_EQ(trailers.status, 0);
  EXPECT_NE(trailers.messages.find("Cannot read the header file dsp.185 beside the scan files"),
            std::string::npos)
      << trailers.messages;
  EXPECT_NE(trailers.messages.find("ZERO 1733 and CalStep 1020 are taken from the scans' "
                                   "trailers"),
            std::string::npos);
  CopyInShape(test::RealDataPath("test185_19_108"), dir.path() / "bare", Shape::NoHeaderNoTrailer);
  const TestRun bare = RunShape((dir.path() / "bare").string(), true, "1733", "1020");
  EXPECT_NE(bare.messages.find("ZERO 1733 and CalStep 1020 are used instead."), std::string::npos)
      << bare.messages;
  EXPECT_NE(bare.blocks.find("Quality: caution"), std::string::npos);
  EXPECT_NE(bare.blocks.find("the test has no header values"), std::string::npos);
}

Simulation Simulate(const fs::path& directory, SimulationSettings settings) {
  settings.seed = 7;
  return WriteSimulatedTest(directory.string(), settings);
}

// The simulator writes the shapes too; older names with two-digit line numbers and no trailer
// put every scan in its own cell.
TEST(ArchiveShapes, SimulatedOlderNamesWithoutTrailerLoseNoScan) {
  TempDir dir;
  SimulationSettings plain;
  SimulationSettings older = plain;
  older.archive.trailer = false;
  older.archive.twoDigitNames = true;
  Simulate(dir.path() / "plain", plain);
  const Simulation sim = Simulate(dir.path() / "older", older);
  const TestRun a = RunShape((dir.path() / "plain").string(), true);
  const TestRun b = RunShape((dir.path() / "older").string(), true);
  ASSERT_EQ(b.status, 0) << b.messages;
  // The slots follow the order of loading, which the names change; the figures do not.
  const auto figures = [](const std::string& blocks) {
    const auto from = blocks.find("== Fit ==");
    return blocks.substr(from, blocks.find("== Uncertainty ==") - from);
  };
  EXPECT_EQ(figures(b.blocks), figures(a.blocks));
  int stored = 0;
  for (const LoadedFile& f : b.files) stored += f.stored;
  EXPECT_EQ(stored, static_cast<int>(sim.scans.size()));
  EXPECT_TRUE((*b.record)["replacedScans"].empty());
}

// A repeat scan replaces the earlier one, with a warning naming both, and the quality says
// caution; the colder repeat spreads the temperatures beyond 3 C.
TEST(ArchiveShapes, ARepeatScanIsNamedAndCallsForCaution) {
  TempDir dir;
  SimulationSettings settings;
  settings.archive.repeatSlit = 2;
  const Simulation sim = Simulate(dir.path(), settings);
  std::string first, repeat;
  for (const SimulatedScan& s : sim.scans) {
    if (s.slit == 2 && first.empty()) first = s.name;
    if (s.repeat) repeat = s.name;
  }
  const TestRun run = RunShape(dir.path().string(), true);
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_NE(run.messages.find("The scan file " + repeat + " replaces " + first), std::string::npos)
      << run.messages;
  const auto& record = *run.record;
  ASSERT_EQ(record["replacedScans"].size(), 1u);
  EXPECT_EQ(record["replacedScans"][0]["earlier"], first);
  EXPECT_EQ(record["replacedScans"][0]["later"], repeat);
  EXPECT_EQ(record["temperature"]["lowest"], 17.0);
  EXPECT_EQ(record["temperature"]["highest"], 21.0);
  EXPECT_NE(run.blocks.find("Scan temperatures: 17 to 21 C"), std::string::npos);
  EXPECT_NE(run.blocks.find("1 scan was replaced by a repeat scan"), std::string::npos);
  EXPECT_NE(run.blocks.find("the scan temperatures span 17 to 21 C"), std::string::npos);
}

// A test without any scan of slit 0 (or of slit 3) runs in both modes: the other slits are
// fitted, what cannot be given is n/a, and no constants file is written with a slit the run did
// not fit unless the operator says --save-partial.
TEST(ArchiveShapes, APartialTestDegradesAndIsNotSavedUnlessAskedFor) {
  for (int empty : {0, 3}) {
    for (bool cubic : {false, true}) {
      const std::string what = "slit " + std::to_string(empty) + (cubic ? " cubic" : " quadratic");
      TempDir dir;
      SimulationSettings settings;
      settings.archive.emptySlit = empty;
      Simulate(dir.path() / "test", settings);
      ProcessOptions options;
      options.directory = (dir.path() / "test").string();
      options.cubic = cubic;
      options.dcf = (dir.path() / "dcf.999").string();
      options.json = (dir.path() / "record.json").string();
      const TestRun refused = RunTest(options);
      EXPECT_EQ(refused.status, 1) << what << refused.messages;
      EXPECT_NE(refused.messages.find("This run did not fit slit " + std::to_string(empty)),
                std::string::npos)
          << what << refused.messages;
      EXPECT_EQ(test::DirectoryNames(dir.path()), std::vector<std::string>{"test"}) << what;
      // The figures of the unfitted slit are n/a, never 0.
      const std::string abs = refused.blocks.substr(refused.blocks.find("== Abs. =="));
      if (empty == 0) {
        EXPECT_EQ(abs.find("== Abs. ==\nn/a  "), 0u) << what << abs;
      }
      EXPECT_NE(
          refused.blocks.find("Slit " + std::to_string(empty) + "  n/a: not fitted by this run"),
          std::string::npos)
          << what;

      options.savePartial = true;
      const TestRun saved = RunTest(options);
      EXPECT_EQ(saved.status, 0) << what << saved.messages;
      EXPECT_NE(saved.messages.find("partial save (--save-partial)"), std::string::npos) << what;
      EXPECT_TRUE(fs::exists(dir.path() / "dcf.999")) << what;
      const auto record = nlohmann::json::parse(RunRecordText(*saved.record));
      EXPECT_EQ(record["status"], "partial") << what;
      EXPECT_TRUE(record["slits"][empty]["dispersion"].is_null()) << what;
      if (empty == 0) {
        EXPECT_TRUE(record["absorptionSummary"]["wavelengths"][0].is_null()) << what;
      } else {
        EXPECT_TRUE(record["absorptionSummary"].is_null()) << what;
      }
    }
  }
}

// The cubic mode moves the line centres by the step correction as the quadratic mode does, so
// the two agree at the ozone step whatever cal step is typed after loading.
TEST(ArchiveShapes, BothModesApplyTheStepCorrection) {
  TempDir dir;
  Simulate(dir.path(), SimulationSettings{});
  for (int correction : {0, 2, -2, 877}) {
    const std::string calStep = std::to_string(138 + correction);
    const TestRun quadratic = RunShape(dir.path().string(), false, "", calStep);
    const TestRun cubic = RunShape(dir.path().string(), true, "", calStep);
    ASSERT_EQ(quadratic.status, 0) << correction << quadratic.messages;
    ASSERT_EQ(cubic.status, 0) << correction << cubic.messages;
    EXPECT_EQ((*cubic.record)["settings"]["stepCorrection"], correction);
    const auto& q = (*quadratic.record)["absorptionSummary"]["fullPrecision"]["wavelengths"];
    const auto& c = (*cubic.record)["absorptionSummary"]["fullPrecision"]["wavelengths"];
    for (int slit = 0; slit < 6; ++slit)
      EXPECT_NEAR(c[slit].get<double>(), q[slit].get<double>(), 0.6)
          << "correction " << correction << ", slit " << slit;
  }
}

// A comparison shows each side's scan temperatures beside its verdict and warns when the two
// tests' scans were taken more than 5 C apart.
TEST(ArchiveShapes, AComparisonShowsBothTestsTemperatures) {
  TempDir dir;
  SimulationSettings warm, cold;
  warm.archive.temperature = 27;
  cold.archive.temperature = 19;
  Simulate(dir.path() / "warm", warm);
  Simulate(dir.path() / "cold", cold);
  ProcessOptions options;
  options.directory = (dir.path() / "warm").string();
  options.cubic = true;
  options.oldTest = (dir.path() / "cold").string();
  const TestRun run = RunTest(options, RecordScope::Whole);
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_NE(run.blocks.find("Scan temperatures: new 27 C, old 19 C\nWarning: the two tests' scans "
                            "were taken some 8 C apart"),
            std::string::npos)
      << run.blocks;
  const auto record = nlohmann::json::parse(RunRecordText(*run.record));
  const auto& comparison = record["comparison"];
  EXPECT_EQ(comparison["scanTemperatures"]["new"]["lowest"], 27.0);
  EXPECT_EQ(comparison["scanTemperatures"]["old"]["highest"], 19.0);
  EXPECT_TRUE(comparison["temperatureWarning"].is_string());
}

}  // namespace
}  // namespace gc
