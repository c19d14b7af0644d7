#pragma once

#include <optional>
#include <string>

// The person at the screen, as the handlers see them: warning boxes, the OK/Ignore step
// warnings and the file choosers. The window implements it with Qt dialogs, the batch command
// with the console, the tests with a script.
namespace gc {

enum class StepAnswer { Ok, Ignore };

// What to do with a scan of another instrument than the scans loaded before it: store it in the
// current test as any scan, start a new test with it (the test is cleared first), or leave
// everything as it was.
enum class InstrumentAnswer { LoadAnyway, NewTest, Cancel };

// Settings of a file dialog as the handlers prepare them.
struct FileDialogSettings {
  std::string title;
  std::string fileName;  // initial file name, e.g. "dcf*.185"
  std::string initialDirectory;
  std::string defaultExtension;   // without the dot
  std::string filterDescription;  // one filter entry, empty for none
  std::string filterMask;
  bool confirmOverwrite = false;
};

class Operator {
 public:
  virtual ~Operator() = default;
  // A modal box titled "Warning!" with one OK button.
  virtual void Warning(const std::string& text) = 0;
  // A warning dialog with the buttons OK and Ignore.
  virtual StepAnswer StepWarning(const std::string& text) = 0;
  // A scan of another instrument. Unless the operator is asked, this is a warning and the scan
  // is loaded anyway.
  virtual InstrumentAnswer OtherInstrument(const std::string& text) {
    Warning(text);
    return InstrumentAnswer::LoadAnyway;
  }
  // A question with the answers Yes and No; true for Yes. Unless the operator is asked, the
  // question is a warning and the answer No.
  virtual bool Confirm(const std::string& text) {
    Warning(text);
    return false;
  }
  // File choosers; nothing when the person cancels.
  virtual std::optional<std::string> ChooseSaveFile(const FileDialogSettings& settings) = 0;
  virtual std::optional<std::string> ChooseOpenFile(const FileDialogSettings& settings) = 0;
  // What the command in progress is about, for the titles of its warnings where they have
  // titles; empty for none. An operator without titles keeps nothing.
  virtual void SetSubject(const std::string& subject) { (void)subject; }
  virtual std::string Subject() const { return {}; }
};

}  // namespace gc
