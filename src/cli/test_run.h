#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch_output.h"
#include "cli/process_options.h"
#include "cli/test_folder.h"
#include "report/run_record.h"
#include "shell/error.h"

// One dispersion test run headless, start to end, on a model of its own: load every scan file of
// the directory in the file list's order, apply the options as if typed or clicked, Process, then
// Save and write the record. Nothing is printed: the caller gets all of it back. Runs of
// different tests may go on at once in different threads.
namespace gc {

struct TestRun {
  int status = 0;        // the exit status: 0 done (also partial), 1 an error stopped it, 2 usage
  std::string blocks;    // the text blocks for standard output, == Files == onwards
  std::string messages;  // the warnings and errors for standard error, in order
  std::vector<std::string> warnings;  // the texts of the warnings given, in order
  std::string error;                  // the message of the error that stopped the run, if any
  // Why the calibration of a run that got through is incomplete (a slit not fitted, a sum that
  // could not be computed); the run is then "partial". Empty when it is complete.
  std::string incomplete;
  std::vector<LoadedFile> files;                 // every file of the directory: stored or why not
  TestFolderFacts folder;                        // the days and instruments of the stored scans
  std::vector<std::string> savedFiles;           // the files the save wrote, in order
  std::optional<nlohmann::ordered_json> record;  // the record of the run, when one was made
  std::string standardOutput;  // what the save wrote to standard output (the record, --json -)
  // The processed model of a run that ended well, when the caller asked to keep it.
  std::shared_ptr<const Model> model;
};

struct Model;
struct RunNotes;

// Draws the calibration report of a processed model with the run's refused scans and warnings:
// the PDF's bytes, or why it cannot be drawn. The drawing layer lends it.
using ReportRenderer = std::function<Result<std::string>(const Model& m, const RunNotes& notes)>;

// What the calibration report tells of a run besides the model: the files not stored and why,
// and the warnings given.
RunNotes ReportNotes(const std::vector<LoadedFile>& files,
                     const std::vector<std::string>& warnings);

// Runs one test. The whole record is made when `options.json` names a file (which then gets
// it), else as much of it as `wantRecord` asks for. With `options.pdf`, `renderReport` draws the
// report (an error when there is none), which is written with the save's files and the record as
// one set. With `keepModel`, a run that ends well hands back its processed model.
TestRun RunTest(const ProcessOptions& options, std::optional<RecordScope> wantRecord = {},
                const ReportRenderer& renderReport = {}, bool keepModel = false);

}  // namespace gc
