// Times the batch job on a simulated test of 120 scans: reading the files alone, loading them
// into the model, Process in both modes, Save, and the whole batch command; prints the figures
// and the ratio of the whole run to loading. Usage: bench_batch [repetitions]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/process_command.h"
#include "fit/grating_model.h"
#include "fit/simulator.h"
#include "process/processing_driver.h"
#include "report/save_command.h"
#include "scan/file_browser.h"
#include "shell/model.h"
#include "shell/operator.h"
#include "shell/text_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Answers the program's questions without a person. Every step warning is accepted as Ok and both
// file dialogs return no choice. Plain warnings go to stderr, so they stay apart from the figures
// printed on stdout.
class QuietOperator : public gc::Operator {
 public:
  void Warning(const std::string& text) override {
    std::fprintf(stderr, "Warning! %s\n", text.c_str());
  }
  gc::StepAnswer StepWarning(const std::string&) override { return gc::StepAnswer::Ok; }
  std::optional<std::string> ChooseSaveFile(const gc::FileDialogSettings&) override { return {}; }
  std::optional<std::string> ChooseOpenFile(const gc::FileDialogSettings&) override { return {}; }
};

// Median wall time of `repetitions` runs of `work`, in milliseconds; `prepare` runs untimed
// before each.
double MedianMs(int repetitions, const std::function<void()>& prepare,
                const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) {
    prepare();
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  // The middle of the sorted times: with 21 runs it is index 10, the eleventh fastest. With an
  // even count it is the upper of the two middle values, not their mean. At least one run is
  // needed, or times is empty; main keeps repetitions at 1 or more.
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// A new model on each call, so every timed load starts from an empty model; assigning the returned
// pointer in main frees the model of the previous run.
std::unique_ptr<gc::Model> Loaded(const std::string& dir, gc::Operator& op) {
  auto m = std::make_unique<gc::Model>();
  gc::ChangeDirectory(*m, dir);
  gc::LoadListedFiles(*m, op);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  // A missing argument gives 21 runs; a zero, negative or non-numeric argument (atoi gives 0 for
  // text) is raised to 1.
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const fs::path root = fs::temp_directory_path() / "gratingcal-bench";
  // Leftovers of an earlier run are removed first, so the directory listing below counts only this
  // run's files.
  fs::remove_all(root);
  const std::string test = (root / "test").string();
  const std::string out = (root / "out").string();
  fs::create_directories(out);
  // A full grid: 20 lines on all six slits. The lamps give no 20 lines that every slit
  // reaches, so the lines are made up, 24 Angstrom apart over what all slits see.
  gc::SimulationSettings settings;
  for (int k = 0; k < gc::kUsedSlots; ++k)
    settings.customLines.push_back({static_cast<char>('a' + k), 3040.0 + 24.0 * k, "bench", 12000});
  const gc::Simulation sim = gc::WriteSimulatedTest(test, settings);
  QuietOperator op;

  // The file list is built once, outside the timing, from every entry the simulator wrote.
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(test)) files.push_back(e.path().string());
  std::size_t bytes = 0;
  const double readMs = MedianMs(
      repetitions, [] {},
      [&] {
        // Reset inside the work, so bytes holds one run's total and not the sum over all
        // repetitions.
        bytes = 0;
        for (const auto& f : files) bytes += gc::ReadWholeFile(f).size();
      });

  // Holds the model of the last load; the counting, Process, the joint fit and Save below all work
  // on this one model.
  std::unique_ptr<gc::Model> m;
  const double loadMs = MedianMs(
      repetitions, [] {}, [&] { m = Loaded(test, op); });
  // Counts the checked cells of the line grid: slot 0 is left out, and slots run from 1 to
  // kUsedSlots on every slit.
  int selected = 0;
  for (int slit = 0; slit < gc::kSlitCount; ++slit)
    for (int slot = 1; slot <= gc::kUsedSlots; ++slot)
      selected += m->controls.LineGrid[slit][slot].checked;

  // The mode is set in the untimed prepare step, so only ProcessClick is timed; it runs again and
  // again on the same loaded model.
  const auto processMs = [&](bool cubic) {
    return MedianMs(
        repetitions, [&] { m->controls.NewDsp.checked = cubic; },
        [&] { gc::ProcessClick(*m, op); });
  };
  const double quadraticMs = processMs(false);
  const double cubicMs = processMs(true);

  // The line list is built once, after the cubic runs, so the joint fit can be timed alone and
  // printed beside the cubic Process time.
  const std::vector<gc::LineRow> rows = gc::BuildLineList(*m);
  const double jointMs = MedianMs(
      repetitions, [] {}, [&] { gc::JointDispersionFit(rows, 3, 10); });

  // Turns on the save of the constants file and names it dcf followed by the simulated instrument,
  // inside the output directory.
  m->controls.SaveDCF.checked = true;
  m->controls.DCFname.text = out + "/dcf" + settings.instrument;
  const double saveMs = MedianMs(
      repetitions, [] {}, [&] { gc::SaveClick(*m, op); });

  // Each run of the whole command reads the test directory itself. Its output and error text go
  // into local streams that are dropped, so only the work is timed.
  const auto wholeMs = [&](bool cubic) {
    return MedianMs(
        repetitions, [] {},
        [&] {
          gc::ProcessOptions options;
          options.directory = test;
          options.cubic = cubic;
          options.out = out;
          std::ostringstream o, e;
          gc::RunProcessCommand(options, o, e);
        });
  };
  const double wholeQuadraticMs = wholeMs(false);
  const double wholeCubicMs = wholeMs(true);

  std::printf(
      "simulated test: %zu scans planned, %zu files, %zu bytes, %d scans selected; median "
      "of %d runs\n",
      sim.scans.size(), files.size(), bytes, selected, repetitions);
  std::printf("read the files alone   %8.2f ms\n", readMs);
  std::printf("load (read + centres)  %8.2f ms\n", loadMs);
  std::printf("Process, quadratic     %8.2f ms\n", quadraticMs);
  std::printf("Process, cubic         %8.2f ms  (joint fit alone %.2f ms)\n", cubicMs, jointMs);
  std::printf("Save (5 files)         %8.2f ms\n", saveMs);
  // The ratios show how many times the whole command costs the load alone and the bare reading of
  // the files.
  std::printf("whole batch, quadratic %8.2f ms  = %.2f x load, %.1f x reading\n", wholeQuadraticMs,
              wholeQuadraticMs / loadMs, wholeQuadraticMs / readMs);
  std::printf("whole batch, cubic     %8.2f ms  = %.2f x load, %.1f x reading\n", wholeCubicMs,
              wholeCubicMs / loadMs, wholeCubicMs / readMs);
  // Removes the test and every saved file, so nothing of the run stays in the temporary directory.
  fs::remove_all(root);
  return 0;
}
