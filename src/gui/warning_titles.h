#pragma once

#include <QString>
#include <string>

// The titles of the window's warning boxes: what each is about ("Not enough lines", "Scan file
// not loaded"), while the text inside stays the handler's. A text the table does not know takes
// the subject of the command that gave it, set by the window around the command.
namespace gc {

class Operator;

// The title of a warning box with this text (one warning a line); the command's `subject` when
// the text does not say, and "Warning!" when neither says more.
QString WarningTitle(const std::string& text, const std::string& subject);

// The subject of the command in progress, given to the operator for its warnings' titles while
// the object lives.
class WarningSubject {
 public:
  WarningSubject(Operator& op, const std::string& subject);
  ~WarningSubject();
  WarningSubject(const WarningSubject&) = delete;
  WarningSubject& operator=(const WarningSubject&) = delete;

 private:
  Operator& op_;
  std::string previous_;
};

}  // namespace gc
