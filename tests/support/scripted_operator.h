/*
 * A test double for Operator that scripts the operator's answers and records what the code asked.
 * Each answering method pops the next answer from its public deque, or falls back to a default
 * when that deque is empty: Ok for step warnings, No for confirmations, no file for both file
 * dialogs, and the base Operator's answer for other-instrument questions. Tests fill the deques
 * before running the code under test and read the vectors afterwards.
 */
#pragma once

#include <deque>
#include <optional>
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
  // Answered from `instrumentAnswers`; without a scripted answer, as a warning and loaded anyway.
  InstrumentAnswer OtherInstrument(const std::string& text) override {
    // An unscripted question falls back here before being recorded, so `instrumentQuestions` holds
    // only the questions that got a scripted answer.
    if (instrumentAnswers.empty()) return Operator::OtherInstrument(text);
    instrumentQuestions.push_back(text);
    const InstrumentAnswer a = instrumentAnswers.front();
    instrumentAnswers.pop_front();
    return a;
  }
  // Answered from `confirmAnswers`; without a scripted answer, No.
  bool Confirm(const std::string& text) override {
    questions.push_back(text);
    if (confirmAnswers.empty()) return false;
    const bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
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
  std::vector<std::string> instrumentQuestions;
  std::deque<InstrumentAnswer> instrumentAnswers;
  std::vector<std::string> questions;
  std::deque<bool> confirmAnswers;
  std::vector<FileDialogSettings> saveDialogs, openDialogs;
  std::deque<std::optional<std::string>> saveAnswers, openAnswers;

 private:
  // Shared by both file dialogs: an empty deque and a scripted nullopt give the same result.
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace gc::test
