#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "shell/operator.h"

namespace gc::test {

// An operator that records every message and answers the file dialogs from a script.
class RecordingOperator : public Operator {
 public:
  void Warning(const std::string& text) override { warnings.push_back(text); }
  StepAnswer StepWarning(const std::string& text) override {
    stepWarnings.push_back(text);
    return StepAnswer::Ok;
  }
  std::optional<std::string> ChooseSaveFile(const FileDialogSettings& s) override {
    saveDialogs.push_back(s);
    return Next(saveAnswers);
  }
  std::optional<std::string> ChooseOpenFile(const FileDialogSettings& s) override {
    openDialogs.push_back(s);
    return Next(openAnswers);
  }

  std::vector<std::string> warnings, stepWarnings;
  std::vector<FileDialogSettings> saveDialogs, openDialogs;
  std::deque<std::optional<std::string>> saveAnswers, openAnswers;

 private:
  static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// A temporary copy of the bundled sample dispersion test (instrument 185).
class SampleCopy {
 public:
  SampleCopy();
  bool ok() const { return ok_; }
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
};

// The first bytes of a file (its magic number and header).
QByteArray FileHead(const QString& path, int bytes);

}  // namespace gc::test
