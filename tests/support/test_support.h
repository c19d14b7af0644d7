#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/operator.h"

namespace gc::test {

// An operator that records every message and answers from a script.
class ScriptedOperator : public Operator {
 public:
  void Warning(const std::string& text) override { warnings.push_back(text); }
  StepAnswer StepWarning(const std::string& text) override {
    stepWarnings.push_back(text);
    if (stepAnswers.empty()) return StepAnswer::Ok;
    const StepAnswer a = stepAnswers.front();
    stepAnswers.pop_front();
    return a;
  }
  std::optional<std::string> ChooseSaveFile(const FileDialogSettings& s) override {
    saveDialogs.push_back(s);
    return Next(saveAnswers);
  }
  std::optional<std::string> ChooseOpenFile(const FileDialogSettings& s) override {
    openDialogs.push_back(s);
    return Next(openAnswers);
  }

  std::vector<std::string> warnings;
  std::vector<std::string> stepWarnings;
  std::deque<StepAnswer> stepAnswers;
  std::vector<FileDialogSettings> saveDialogs, openDialogs;
  std::deque<std::optional<std::string>> saveAnswers, openAnswers;

 private:
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

// A fresh empty directory below the system's temporary directory, removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  // Writes `content` to the file `name` in the directory, byte for byte; returns its path.
  std::string Write(const std::string& name, const std::string& content) const;

 private:
  std::filesystem::path path_;
};

// Relative-or-absolute closeness with one shared rule: |a - b| <= tolerance.
inline void ExpectClose(double actual, double expected, double tolerance,
                        const std::string& what = "") {
  EXPECT_NEAR(actual, expected, tolerance) << what;
}

// The fields of an absorption summary line, which are separated by two spaces.
std::vector<std::string> SummaryFields(const std::string& line);

std::string FixturePath(const std::string& relative);
std::string RealDataPath(const std::string& relative);

}  // namespace gc::test
