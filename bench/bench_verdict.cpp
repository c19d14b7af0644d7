// Figures of the old-versus-new verdict and of the stated uncertainty, measured on simulated tests
// of a known truth and on the real tests:
//   pairs      false alarms: two tests of one instrument and truth that differ only in their
//              seed; the second is compared with the first's saved constants (--old-dcf) and
//              with the first test itself, processed alike (--old-test)
//   detect     the same pairs with the second test's wavelength scale shifted by 0.02, 0.05 and
//              0.1 Angstrom
//   u          stated u against the rms error at ZERO + CalStep: tests as the simulator makes
//              them, tests whose lamp lines carry shared wavelength errors, and asymmetric scans
//   width      the fitted line width and the ozone sum against the truth at several noise levels
//   jackknife  stated u against a leave-one-lamp-line-out jackknife on the real tests
//   self       each real test compared with its own saved constants (and with itself)
// Every figure comes from the record of a `process` run; a field the program does not write yet
// is shown as n/a. It prints figures and asserts nothing.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "absorption/slit_function.h"
#include "absorption/weights.h"
#include "fit/simulator.h"
#include "fit/simulator_profiles.h"
#include "verdict_runs.h"

namespace fs = std::filesystem;
using namespace gc;
using namespace gc::bench;

namespace {

// The command-line settings, read by every part. work is left empty here and set by main to a
// scratch directory before any part runs.
struct BenchOptions {
  std::string parts = "pairs,detect,u,width,jackknife,self";
  int pairs = 200;
  int detectPairs = 100;
  int seeds = 200;
  int widthSeeds = 50;
  std::uint64_t firstSeed = 1000000;  // far from the seeds of the test suite
  int workers = 2;
  double lineError = 0.03;
  double asymmetry = 5.0;
  double pairLineError = 0.0;  // A: lamp-line errors that both tests of a pair share
  // The pairs' tests: "clean" (the simulator's settings below) or "realistic" (the profile drawn
  // per pair, shared by its two tests); their lines, their own lamp-line errors, asymmetry and
  // noise.
  std::string pairProfile = "clean";
  // "few" selects the few lamp lines; any other text gives all lines.
  std::string pairLines = "all";
  double pairOwnLineError = 0.0;
  double pairAsymmetry = 0.0;
  double pairNoise = 1.0;
  std::string real = GC_REAL_TESTS_DIR;
  fs::path work;
  // Splits parts at commas and compares whole items, so "u" does not match inside "jackknife".
  // Spaces are kept, so "pairs, detect" holds the item " detect", which matches nothing.
  bool Wants(const std::string& part) const {
    std::stringstream in(parts);
    for (std::string p; std::getline(in, p, ',');)
      if (p == part) return true;
    return false;
  }
};

// false comes first, so a mode used as an index gives 0 for quadratic and 1 for cubic, as in
// result[cubic] and runs[cubic].
const std::array<bool, 2> kModes{false, true};
const char* ModeName(bool cubic) {
  return cubic ? "cubic" : "quadratic";
}
std::vector<std::string> ModeWords(bool cubic) {
  return cubic ? std::vector<std::string>{"--cubic"} : std::vector<std::string>{};
}
// Takes the first list by value and returns it extended, so callers can join the mode words and
// the option words in one expression.
std::vector<std::string> With(std::vector<std::string> words,
                              const std::vector<std::string>& more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// ---------------------------------------------------------------- the comparison of one run

struct Verdict {
  bool ran = false;    // the run ended well and made a comparison
  std::string result;  // "differs significantly", "no significant difference", "cannot be told"
  std::optional<double> significant, pValue, chi2, dof, totalOzoneChangePercent, maxAbsZ,
      meanDifference;
  std::string representation;
};

// Leaves ran false, and every optional field empty, when the run failed or its record has no
// comparison. A present comparison sets ran even if some of its fields are missing; these stay
// empty and show as n/a later.
Verdict ReadVerdict(const Processed& p) {
  Verdict v;
  const Json* c = Find(p.record, {"comparison"});
  if (p.status != 0 || !c) return v;
  v.ran = true;
  // Read as a number; PrintVerdicts and SelfComparison count any value above zero as significant.
  v.significant = Number(*c, {"significant"});
  if (const Json* r = Find(*c, {"result"}); r && r->is_string()) v.result = r->get<std::string>();
  v.pValue = Number(*c, {"pValue"});
  v.chi2 = Number(*c, {"chi2"});
  v.dof = Number(*c, {"dof"});
  v.totalOzoneChangePercent = Number(*c, {"totalOzoneChangePercent"});
  // "new/old" when the record names both sides' representations.
  if (const Json* r = Find(*c, {"representation"})) {
    if (r->is_string()) v.representation = r->get<std::string>();
    // An object gives "new/old", with "?" for a side the object lacks.
    if (r->is_object())
      v.representation =
          r->value("new", std::string("?")) + "/" + r->value("old", std::string("?"));
  }
  // A string oldUncertainty is added after the representation in parentheses, so runs that differ
  // in it are listed apart.
  if (const Json* u = Find(*c, {"oldUncertainty"}); u && u->is_string())
    v.representation += " (" + u->get<std::string>() + ")";
  // The largest finite |z|. Non-finite entries are skipped, so an array of only non-finite values
  // gives 0 and not an empty field.
  if (auto z = Numbers(*c, {"z"})) {
    double worst = 0;
    for (double x : *z)
      if (std::isfinite(x)) worst = std::max(worst, std::fabs(x));
    v.maxAbsZ = worst;
  }
  // The mean of the finite differences; it stays empty when none is finite.
  if (auto d = Numbers(*c, {"differences"})) {
    Sums s;
    for (double x : *d)
      if (std::isfinite(x)) s.Add(x);
    if (s.n) v.meanDifference = s.Mean();
  }
  return v;
}

// The rate of verdicts "significant" among many comparisons, with the other figures' summaries.
void PrintVerdicts(const char* label, const std::vector<Verdict>& verdicts) {
  // Each rate has its own denominator. significant and untold count over the runs that made a
  // comparison, below over those with a p-value, and zAbove over those with a z array.
  int n = 0, significant = 0, withP = 0, below = 0, zAbove = 0, withZ = 0, untold = 0;
  Sums p, chi2PerDof, difference, ozoneChange;
  std::set<std::string> representations;
  for (const Verdict& v : verdicts) {
    if (!v.ran) continue;
    ++n;
    if (v.significant && *v.significant > 0) ++significant;
    if (v.result == "cannot be told") ++untold;
    if (v.pValue) {
      ++withP;
      p.Add(*v.pValue);
      if (*v.pValue < 0.05) ++below;
    }
    if (v.chi2 && v.dof && *v.dof > 0) chi2PerDof.Add(*v.chi2 / *v.dof);
    if (v.maxAbsZ) {
      ++withZ;
      if (*v.maxAbsZ >= 2) ++zAbove;
    }
    if (v.meanDifference) difference.Add(*v.meanDifference);
    if (v.totalOzoneChangePercent) ozoneChange.Add(*v.totalOzoneChangePercent);
    if (!v.representation.empty()) representations.insert(v.representation);
  }
  // A percentage with its binomial standard error sqrt(r(1 - r) / total). For example, 10 of 200
  // gives r = 0.05 and prints "  5.0 % +- 1.5". A zero total prints n/a.
  const auto rate = [](int k, int total) -> std::string {
    if (total == 0) return "n/a";
    const double r = double(k) / total;
    char text[64];
    std::snprintf(text, sizeof text, "%5.1f %% +- %.1f", 100 * r,
                  100 * std::sqrt(r * (1 - r) / total));
    return text;
  };
  std::string reps;
  // The set is sorted, so the representations print in a fixed order, joined by commas.
  for (const std::string& r : representations) reps += (reps.empty() ? "" : ",") + r;
  // The runs column shows the runs that made a comparison out of all those attempted, so failed
  // runs stay visible.
  std::printf(
      "| %-22s | %4d/%-4zu | %-16s | %-16s | %-16s | %-6s | %-6s | %-16s | %-8s | %-7s | %s |\n",
      label, n, verdicts.size(), rate(significant, n).c_str(), rate(untold, n).c_str(),
      rate(below, withP).c_str(), Show(p.n ? std::optional(p.Mean()) : std::nullopt).c_str(),
      Show(chi2PerDof.n ? std::optional(chi2PerDof.Mean()) : std::nullopt, "%.2f").c_str(),
      rate(zAbove, withZ).c_str(),
      Show(difference.n ? std::optional(difference.Mean()) : std::nullopt, "%+.4f").c_str(),
      Show(ozoneChange.n ? std::optional(ozoneChange.Mean()) : std::nullopt, "%+.3f").c_str(),
      reps.empty() ? "n/a" : reps.c_str());
}

// The widths of the column names match the row format of PrintVerdicts, so the table lines up.
void PrintVerdictHeader() {
  std::printf(
      "| %-22s | %-9s | %-16s | %-16s | %-16s | %-6s | %-6s | %-16s | %-8s | %-7s | %s |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|\n",
      "comparison", "runs", "significant", "cannot be told", "p < 0.05", "mean p", "chi2/dof",
      "max |z| >= 2", "mean d", "ozone %", "representation");
}

// ---------------------------------------------------------------- pairs and detection

const std::array<double, 3> kShifts{0.02, 0.05, 0.1};

// verdicts[mode][variant][source]: variant 0 the unshifted pair, 1.. the shifts; source 0
// --old-dcf, 1 --old-test.
using PairVerdicts = std::array<std::array<std::array<Verdict, 2>, 1 + kShifts.size()>, 2>;

// Writes test a and test b (the next seed) and, for detection, copies of b that differ only by the
// shift. In each mode it processes a with --dcf, then compares every variant with a's saved
// constants and with a itself. A mode whose first run fails, or an exception, leaves that mode's
// verdicts with ran false.
PairVerdicts RunPair(const BenchOptions& o, std::size_t i, bool detect) {
  PairVerdicts result{};
  const fs::path dir = o.work / ("pair" + std::to_string(i));
  fs::remove_all(dir);
  try {
    SimulationSettings a;
    // Even and odd seeds keep pairs apart: pair 3 with firstSeed 1000000 uses 1000006 for a and
    // 1000007 for b.
    a.seed = o.firstSeed + 2 * i;
    a.lines = o.pairLines == "few" ? LineSet::Few : LineSet::All;
    a.noise = o.pairNoise;
    a.scanAsymmetry = o.pairAsymmetry;
    a.lineWavelengthError = o.pairLineError;
    a.lineErrorSeed = a.seed;  // one lamp for both tests
    if (o.pairOwnLineError > 0) {
      a.lineWavelengthError = o.pairOwnLineError;
      a.lineErrorSeed = 0;  // each test its own errors, from its own seed
    }
    // The profile is drawn from a's seed; b is copied from a afterwards, so both tests of the pair
    // get the same profile.
    if (o.pairProfile == "realistic" || o.pairProfile == "realistic-own")
      ApplyRealisticProfile(a, a.seed);
    // The profile's lamp-line errors drawn for each test by itself instead of shared.
    if (o.pairProfile == "realistic-own") a.lineErrorSeed = 0;
    // The copy changes only the seed, so b's difference from a is its own noise draw.
    SimulationSettings b = a;
    b.seed = a.seed + 1;
    WriteSimulatedTest((dir / "a").string(), a);
    std::vector<fs::path> variants{dir / "b"};
    WriteSimulatedTest(variants[0].string(), b);
    if (detect) {
      for (std::size_t s = 0; s < kShifts.size(); ++s) {
        // Each shifted copy keeps b's seed, so b1 to b3 differ from b only in the wavelength
        // shift.
        b.wavelengthShift = kShifts[s];
        variants.push_back(dir / ("b" + std::to_string(s + 1)));
        WriteSimulatedTest(variants.back().string(), b);
      }
    }
    for (bool cubic : kModes) {
      const fs::path constants = dir / (std::string("dcf-") + ModeName(cubic));
      fs::create_directories(constants);
      const std::string dcf = (constants / "dcf.999").string();
      const Processed first = Process((dir / "a").string(), With(ModeWords(cubic), {"--dcf", dcf}));
      // Without saved constants the --old-dcf comparison cannot run, so the whole mode is skipped.
      if (first.status != 0) continue;
      for (std::size_t v = 0; v < variants.size(); ++v) {
        auto& out = result[cubic][v];
        out[0] =
            ReadVerdict(Process(variants[v].string(), With(ModeWords(cubic), {"--old-dcf", dcf})));
        out[1] = ReadVerdict(Process(variants[v].string(),
                                     With(ModeWords(cubic), {"--old-test", (dir / "a").string()})));
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pair %zu: %s\n", i, e.what());
  }
  fs::remove_all(dir);
  return result;
}

// Runs the larger of the two pair counts once and reuses the runs. With 200 pairs and 100
// detection pairs, 200 pairs are run, and only the first 100 also get the shifted variants.
void PairsAndDetection(const BenchOptions& o) {
  const bool pairs = o.Wants("pairs"), detect = o.Wants("detect");
  const std::size_t count = std::max<std::size_t>(pairs ? o.pairs : 0, detect ? o.detectPairs : 0);
  if (count == 0) return;
  const auto start = std::chrono::steady_clock::now();
  std::vector<PairVerdicts> all(count);
  // Each call writes only its own element all[i], so the workers never write the same entry.
  ParallelFor(count, o.workers, [&](std::size_t i) {
    all[i] = RunPair(o, i, detect && i < std::size_t(o.detectPairs));
  });
  std::printf(
      "Pairs of one truth: profile %s, lines %s, noise %.3g, asymmetry %.3g, lamp-line errors "
      "%.3g A shared by the pair, %.3g A own per test, seeds %llu to %llu (A even, B odd); "
      "%.0f s\n",
      o.pairProfile.c_str(), o.pairLines.c_str(), o.pairNoise, o.pairAsymmetry, o.pairLineError,
      o.pairOwnLineError, (unsigned long long)o.firstSeed,
      (unsigned long long)(o.firstSeed + 2 * count - 1), Seconds(start));
  const char* sources[2] = {"--old-dcf", "--old-test"};
  for (bool cubic : kModes) {
    std::printf("\n%s mode\n", ModeName(cubic));
    PrintVerdictHeader();
    for (std::size_t v = 0; v <= kShifts.size(); ++v) {
      if (v == 0 && !pairs) continue;
      if (v > 0 && !detect) continue;
      // The unshifted rows use the first pairs results and the shifted rows the first detectPairs
      // results; the i < count guard keeps the loop inside all.
      const std::size_t n = v == 0 ? o.pairs : o.detectPairs;
      for (int source = 0; source < 2; ++source) {
        std::vector<Verdict> verdicts;
        for (std::size_t i = 0; i < n && i < count; ++i)
          verdicts.push_back(all[i][cubic][v][source]);
        char label[64];
        if (v == 0)
          std::snprintf(label, sizeof label, "same %s", sources[source]);
        else
          std::snprintf(label, sizeof label, "+%.2f A %s", kShifts[v - 1], sources[source]);
        PrintVerdicts(label, verdicts);
      }
    }
  }
  std::printf("\n");
}

// ---------------------------------------------------------------- u against the truth

struct TruthRun {
  // ok is set only when every figure below could be read and a true wavelength matched the
  // record's step.
  bool ok = false;
  std::array<double, 6> u{}, error{}, widthError{};
  double ozoneU = NAN, ozone = NAN, ozoneError = NAN;
};

// The ozone sum that the true wavelengths and the true line width give.
double TrueOzoneSum(const std::array<double, 6>& wavelengths) {
  // Each slit adds its negated absorption at the true wavelength, with kSimulatedLineBase / 2 as
  // the width and default OzoneSettings, times that slit's weight.
  double sum = 0;
  for (int k = 0; k < 6; ++k)
    sum += -OzoneAbsorption(wavelengths[k], kSimulatedLineBase / 2.0, OzoneSettings{}) *
           OzoneWeights[k];
  return sum;
}

// Returns ok false when the run failed, when u, the wavelengths, the step or the ozone sum is
// missing, or when u or the wavelengths do not hold exactly six values. It also returns ok false
// when no simulated step matches the record's step.
TruthRun ReadTruthRun(const Processed& p, const Simulation& sim) {
  TruthRun r;
  const auto u = Numbers(p.record, {"uncertainty", "slitWavelengths"});
  const auto w = Numbers(p.record, {"absorptionSummary", "fullPrecision", "wavelengths"});
  const auto step = Number(p.record, {"uncertainty", "step"});
  // The sum the stated u belongs to: corrected for the widths' widening where the record has it.
  auto ozone = Number(p.record, {"uncertainty", "ozoneCorrected"});
  if (!ozone) ozone = Number(p.record, {"absorptionSummary", "fullPrecision", "ozone"});
  const auto ozoneU = Number(p.record, {"uncertainty", "ozone"});
  if (p.status != 0 || !u || !w || !step || !ozone || u->size() != 6 || w->size() != 6) return r;
  // The record's step is cut to an int before the match, so a stored 123.0 finds the truth listed
  // for step 123.
  const auto truth = std::find_if(sim.slitWavelengths.begin(), sim.slitWavelengths.end(),
                                  [&](const auto& s) { return s.first == int(*step); });
  if (truth == sim.slitWavelengths.end()) return r;
  r.ok = true;
  for (int k = 0; k < 6; ++k) {
    r.u[k] = (*u)[k];
    r.error[k] = (*w)[k] - truth->second[k];
    r.widthError[k] = NAN;
    if (const Json* slits = Find(p.record, {"slits"}); slits && slits->size() == 6) {
      if (auto res = Numbers((*slits)[k], {"resolution"}); res && res->size() == 2)
        r.widthError[k] = (*res)[0] + (*res)[1] * *step - kSimulatedLineBase;
    }
  }
  r.ozone = *ozone;
  r.ozoneU = ozoneU ? *ozoneU : NAN;
  r.ozoneError = *ozone - TrueOzoneSum(truth->second);
  return r;
}

struct TruthConfig {
  std::string label;
  SimulationSettings settings;
  bool realistic = false;  // the settings drawn from the realistic profile
};

// The error sums take every ok run. u, the width and the ozone u take only finite values, so a run
// without them still counts in the error columns.
void PrintTruthFigures(const std::string& label, bool cubic, const std::vector<TruthRun>& runs) {
  std::array<Sums, 6> u, error, width;
  Sums ozoneU, ozone, ozoneError;
  int used = 0;
  for (const TruthRun& r : runs) {
    if (!r.ok) continue;
    ++used;
    for (int k = 0; k < 6; ++k) {
      if (std::isfinite(r.u[k])) u[k].Add(r.u[k]);
      error[k].Add(r.error[k]);
      if (std::isfinite(r.widthError[k])) width[k].Add(r.widthError[k]);
    }
    if (std::isfinite(r.ozoneU)) ozoneU.Add(r.ozoneU);
    ozone.Add(r.ozone);
    ozoneError.Add(r.ozoneError);
  }
  std::printf("\n%s, %s: %d of %zu tests used\n", label.c_str(), ModeName(cubic), used,
              runs.size());
  // A ratio over a spread of nothing (no noise) says nothing.
  const auto ratio = [](double a, double b) {
    return Show(b > 1e-7 ? std::optional(a / b) : std::nullopt, "%.2f");
  };
  std::printf(
      "| slit | u (rms) | rms error | bias | scatter | u / rms error | u / scatter | width "
      "bias |\n|---|---|---|---|---|---|---|---|\n");
  for (int k = 0; k < 6; ++k)
    std::printf("| %d | %.4f | %.4f | %+.4f | %.4f | %s | %s | %+.4f |\n", k, u[k].Rms(),
                error[k].Rms(), error[k].Mean(), error[k].Deviation(),
                ratio(u[k].Rms(), error[k].Rms()).c_str(),
                ratio(u[k].Rms(), error[k].Deviation()).c_str(), width[k].Mean());
  std::printf("| ozone sum | %.5f | %.5f | %+.5f | %.5f | %s | %s | |\n", ozoneU.Rms(),
              ozoneError.Rms(), ozoneError.Mean(), ozone.Deviation(),
              ratio(ozoneU.Rms(), ozoneError.Rms()).c_str(),
              ratio(ozoneU.Rms(), ozone.Deviation()).c_str());
}

// Each seed is simulated once and processed in both modes, so the quadratic and cubic figures
// describe the same tests. runs[cubic][i] is written only by the call for seed i.
void TruthFigures(const BenchOptions& o, const std::vector<TruthConfig>& configs, int seeds,
                  std::uint64_t firstSeed) {
  for (const TruthConfig& config : configs) {
    const auto start = std::chrono::steady_clock::now();
    std::array<std::vector<TruthRun>, 2> runs{std::vector<TruthRun>(seeds),
                                              std::vector<TruthRun>(seeds)};
    ParallelFor(seeds, o.workers, [&](std::size_t i) {
      const fs::path dir = o.work / ("truth" + std::to_string(i));
      fs::remove_all(dir);
      try {
        SimulationSettings s = config.settings;
        s.seed = firstSeed + i;
        if (config.realistic) ApplyRealisticProfile(s, s.seed);  // each seed its own instrument
        const Simulation sim = WriteSimulatedTest(dir.string(), s);
        for (bool cubic : kModes)
          runs[cubic][i] = ReadTruthRun(Process(dir.string(), ModeWords(cubic)), sim);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "seed %zu: %s\n", i, e.what());
      }
      fs::remove_all(dir);
    });
    for (bool cubic : kModes) PrintTruthFigures(config.label, cubic, runs[cubic]);
    std::printf("(%d seeds from %llu, %.0f s)\n", seeds, (unsigned long long)firstSeed,
                Seconds(start));
  }
  std::printf("\n");
}

// ---------------------------------------------------------------- real tests

std::vector<fs::path> RealTests(const BenchOptions& o) {
  // With the error_code a missing or unreadable directory gives an empty list instead of an
  // exception. The sort gives a fixed order for the tables.
  std::vector<fs::path> tests;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(o.real, ec))
    if (entry.is_directory()) tests.push_back(entry.path());
  std::sort(tests.begin(), tests.end());
  return tests;
}

// The line slots with a checked line in the run, per slit.
std::array<std::set<int>, 6> CheckedSlots(const Json& record) {
  // A point without a slit or slot counts as 0. slots.at throws for a slit outside 0 to 5.
  std::array<std::set<int>, 6> slots;
  if (const Json* points = Find(record, {"fitPoints"}))
    for (const Json& p : *points)
      if (p.value("checked", false)) slots.at(p.value("slit", 0)).insert(p.value("slot", 0));
  return slots;
}

// Leave one lamp line out on all six slits: the jackknife's standard deviation of each slit's
// wavelength at ZERO + CalStep, sqrt((m - 1) / m * sum (x_i - mean)^2). A quadratic slit takes
// only the runs whose line it had (the others leave it as it was); the joint cubic moves every
// slit with every line, so each slit takes all m runs.
void Jackknife(const BenchOptions& o) {
  const auto start = std::chrono::steady_clock::now();
  std::printf("Leave-one-lamp-line-out jackknife on the real tests (%s)\n", o.real.c_str());
  std::printf(
      "| test | mode | m | u, slits 0-5 | jackknife, slits 0-5 | u / jackknife, slits 0-5 "
      "| median | ozone sum u / jackknife |\n|---|---|---|---|---|---|---|---|\n");
  for (const fs::path& test : RealTests(o)) {
    for (bool cubic : kModes) {
      const Processed full = Process(test.string(), ModeWords(cubic));
      const auto u = Numbers(full.record, {"uncertainty", "slitWavelengths"});
      const auto slitSlots = CheckedSlots(full.record);
      // The union of the slots over all slits. Each left-out run unchecks one slot on all six
      // slits, so m is at most the number of distinct slots.
      std::set<int> slots;
      for (const auto& s : slitSlots) slots.insert(s.begin(), s.end());
      const std::vector<int> slotList(slots.begin(), slots.end());
      std::vector<std::optional<std::vector<double>>> left(slotList.size());
      std::vector<std::optional<double>> leftSum(slotList.size());
      ParallelFor(slotList.size(), o.workers, [&](std::size_t i) {
        std::vector<std::string> words = ModeWords(cubic);
        // Leaving out slot 7 adds --uncheck 0:7 up to --uncheck 5:7.
        for (int k = 0; k < 6; ++k)
          words.insert(words.end(),
                       {"--uncheck", std::to_string(k) + ":" + std::to_string(slotList[i])});
        const Processed p = Process(test.string(), words);
        if (p.status == 0) {
          left[i] = Numbers(p.record, {"absorptionSummary", "fullPrecision", "wavelengths"});
          leftSum[i] = Number(p.record, {"uncertainty", "ozoneCorrected"});
          if (!leftSum[i])
            leftSum[i] = Number(p.record, {"absorptionSummary", "fullPrecision", "ozone"});
        }
      });
      Sums sumJack;
      for (const auto& v : leftSum)
        if (v) sumJack.Add(*v);
      const double ns = sumJack.n;
      // squares - sum^2 / n equals the sum of (x - mean)^2. For the values 1, 2 and 3 that is 14 -
      // 12 = 2, times 2/3 gives 1.33, and the root is 1.15. Fewer than two values give NaN.
      const double sumJk =
          ns > 1 ? std::sqrt((ns - 1) / ns * (sumJack.squares - sumJack.sum * sumJack.sum / ns))
                 : NAN;
      const auto sumU = Number(full.record, {"uncertainty", "ozone"});
      std::string us, jks, ratios;
      std::vector<double> ratio;
      int m = 0;
      for (int k = 0; k < 6; ++k) {
        std::vector<double> x;
        for (std::size_t i = 0; i < slotList.size(); ++i)
          if (left[i] && (cubic || slitSlots[k].count(slotList[i]))) x.push_back((*left[i])[k]);
        // m is the largest number of runs any slit used, which is the count shown in the table.
        m = std::max<int>(m, x.size());
        Sums s;
        for (double v : x) s.Add(v);
        const double n = x.size();
        const double jk = n > 1 ? std::sqrt((n - 1) / n * (s.squares - s.sum * s.sum / n)) : NAN;
        const double uk = u && u->size() == 6 ? (*u)[k] : NAN;
        us += Show(uk) + " ";
        jks += Show(jk) + " ";
        // A missing u or jackknife gives NaN here, and the median is taken over these ratios as
        // they are.
        ratios += Show(uk / jk, "%.2f") + " ";
        ratio.push_back(uk / jk);
      }
      std::printf("| %s | %s | %d | %s| %s| %s| %s | %s / %s = %s |\n", test.filename().c_str(),
                  ModeName(cubic), m, us.c_str(), jks.c_str(), ratios.c_str(),
                  Show(Median(ratio), "%.2f").c_str(), Show(sumU, "%.5f").c_str(),
                  Show(sumJk, "%.5f").c_str(),
                  Show(sumU ? std::optional(*sumU / sumJk) : std::nullopt, "%.2f").c_str());
      std::fflush(stdout);
    }
  }
  std::printf("(%.0f s)\n\n", Seconds(start));
}

// Each real test against its own saved constants, and against itself.
void SelfComparison(const BenchOptions& o) {
  const auto start = std::chrono::steady_clock::now();
  std::printf("Self-comparison of the real tests\n");
  std::printf(
      "| test | mode | compared with | significant | p | chi2 / dof | max |z| | new - old, "
      "slits 0-5 | ozone %% | representation |\n|---|---|---|---|---|---|---|---|---|---|\n");
  for (const fs::path& test : RealTests(o)) {
    for (bool cubic : kModes) {
      const fs::path dir = o.work / ("self-" + test.filename().string() + "-" + ModeName(cubic));
      fs::create_directories(dir);
      const std::string dcf = (dir / "dcf").string();
      const Processed saved = Process(test.string(), With(ModeWords(cubic), {"--dcf", dcf}));
      std::vector<std::pair<std::string, std::vector<std::string>>> sides{
          {"--old-dcf", {"--old-dcf", dcf}}};
      sides.push_back({"--old-test", {"--old-test", test.string()}});
      for (const auto& [name, words] : sides) {
        // When the save run failed, its own result is reused for both rows. The rows then read as
        // n/a instead of comparing against constants that were never written.
        const Processed p =
            saved.status == 0 ? Process(test.string(), With(ModeWords(cubic), words)) : saved;
        const Verdict v = ReadVerdict(p);
        std::string d;
        if (auto diff = Numbers(p.record, {"comparison", "differences"}))
          for (double x : *diff) d += Show(x, "%+.3f") + " ";
        else
          d = "n/a ";
        std::printf("| %s | %s | %s | %s | %s | %s / %s | %s | %s| %s | %s |\n",
                    test.filename().c_str(), ModeName(cubic), name.c_str(),
                    v.significant ? (*v.significant > 0 ? "yes" : "no") : "n/a",
                    Show(v.pValue, "%.3g").c_str(), Show(v.chi2, "%.2f").c_str(),
                    Show(v.dof, "%.0f").c_str(), Show(v.maxAbsZ, "%.1f").c_str(), d.c_str(),
                    Show(v.totalOzoneChangePercent, "%+.3f").c_str(),
                    v.representation.empty() ? "n/a" : v.representation.c_str());
      }
      // The saved constants are removed after both comparisons of this test and mode.
      fs::remove_all(dir);
    }
  }
  std::printf("(%.0f s)\n\n", Seconds(start));
}

}  // namespace

int main(int argc, char** argv) {
  BenchOptions o;
  CLI::App app{"Figures of the old-versus-new verdict and of the stated uncertainty."};
  app.add_option("--parts", o.parts, "Comma-separated: pairs,detect,u,width,jackknife,self.");
  app.add_option("--pairs", o.pairs, "Pairs of one truth for the false-alarm rate.");
  app.add_option("--detect-pairs", o.detectPairs, "Pairs per shift for the detection rate.");
  app.add_option("--seeds", o.seeds, "Tests per configuration for u against the truth.");
  app.add_option("--width-seeds", o.widthSeeds, "Tests per noise level for the line width.");
  app.add_option("--first-seed", o.firstSeed, "First seed of the simulated tests.");
  app.add_option("--workers", o.workers, "Worker threads, 1 or 2.");
  app.add_option("--line-error", o.lineError, "Lamp-line wavelength error (A) of the u part.");
  app.add_option("--asymmetry", o.asymmetry, "Scan asymmetry (steps) of the u part.");
  app.add_option("--pair-line-error", o.pairLineError,
                 "Lamp-line wavelength error (A) that both tests of each pair share.");
  app.add_option("--real", o.real, "Directory of the real tests, one test per folder.");
  app.add_option("--pair-profile", o.pairProfile,
                 "Pairs' tests: clean, realistic (one instrument and lamp per pair) or "
                 "realistic-own (the lamp-line errors drawn for each test by itself).");
  app.add_option("--pair-lines", o.pairLines, "Pairs' lamp lines: all or few.");
  app.add_option("--pair-own-line-error", o.pairOwnLineError,
                 "Lamp-line wavelength error (A) drawn for each test of a pair by itself.");
  app.add_option("--pair-asymmetry", o.pairAsymmetry, "Pairs' scan asymmetry (steps).");
  app.add_option("--pair-noise", o.pairNoise, "Pairs' noise scale (1: Poisson).");
  bool quick = false;
  app.add_flag("--quick", quick, "Few pairs and seeds: a run of about a minute.");
  CLI11_PARSE(app, argc, argv);
  if (quick) {
    o.pairs = 20;
    o.detectPairs = 10;
    o.seeds = 20;
    o.widthSeeds = 8;
  }
  // Values outside 1 to 2 are pulled to the nearest end, so 0 gives 1 and 8 gives 2.
  o.workers = std::clamp(o.workers, 1, 2);
  const char* tmp = std::getenv("TMPDIR");
  // A non-empty TMPDIR wins, then /dev/shm when it exists, then the system temporary directory.
  // The process id in the name keeps simultaneous runs apart.
  const fs::path base = tmp && *tmp                    ? fs::path(tmp)
                        : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                       : fs::temp_directory_path();
  o.work = base / ("gratingcal-verdict-" + std::to_string(getpid()));
  fs::create_directories(o.work);
  std::printf("bench_verdict: work in %s, %d workers\n\n", o.work.c_str(), o.workers);
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();

  PairsAndDetection(o);
  std::fflush(stdout);
  // The u and width parts start their seeds 500000, 600000 and 700000 above firstSeed. The pairs
  // use firstSeed up to firstSeed + 2 * count - 1, so the sets stay apart while count is below
  // 250000.
  if (o.Wants("u")) {
    SimulationSettings plain, lines, asymmetric;
    lines.lineWavelengthError = o.lineError;
    asymmetric.scanAsymmetry = o.asymmetry;
    char lineLabel[64], asymLabel[64];
    std::snprintf(lineLabel, sizeof lineLabel, "line errors %.3g A", o.lineError);
    std::snprintf(asymLabel, sizeof asymLabel, "scan asymmetry %.3g steps", o.asymmetry);
    std::printf("u against the error at ZERO + CalStep (all lines, Poisson noise)\n");
    TruthFigures(o, {{"simulator's tests", plain}, {lineLabel, lines}, {asymLabel, asymmetric}},
                 o.seeds, o.firstSeed + 500000);
    // Default settings with realistic set, so each seed draws its own profile.
    TruthFigures(o, {{"realistic profile", {}, true}}, o.seeds, o.firstSeed + 600000);
  }
  std::fflush(stdout);
  if (o.Wants("width")) {
    std::vector<TruthConfig> configs;
    // At noise 0 the scatter is about zero, and the ratio columns print n/a because of the 1e-7
    // limit in PrintTruthFigures.
    for (double noise : {0.0, 0.5, 1.0, 3.0}) {
      TruthConfig c{"noise " + Show(noise, "%.3g"), {}};
      c.settings.noise = noise;
      configs.push_back(c);
    }
    std::printf("Line width (fitted - true 11 A at ZERO + CalStep) and ozone sum against noise\n");
    TruthFigures(o, configs, o.widthSeeds, o.firstSeed + 700000);
  }
  std::fflush(stdout);
  if (o.Wants("jackknife")) Jackknife(o);
  std::fflush(stdout);
  if (o.Wants("self")) SelfComparison(o);

  // Removes the scratch directory, which still holds nothing only if every part removed its own
  // subdirectories.
  fs::remove_all(o.work);
  std::printf("Total run time %.0f s\n", Seconds(start));
  return 0;
}
