#pragma once

#include <QString>
#include <string>

// The titles of the window's warning boxes: what each is about ("Not enough lines", "Scan file
// not loaded"), while the text inside stays the handler's. A text the table does not know takes
// the subject of the command that gave it, set by the window around the command.
namespace gc {

// The title of a warning box with this text (one warning a line); "Warning!" when neither the
// text nor the command says more.
QString WarningTitle(const std::string& text);

// The subject of the command in progress, for its warnings' titles, while the object lives.
class WarningSubject {
 public:
  explicit WarningSubject(const QString& subject);
  ~WarningSubject();
  WarningSubject(const WarningSubject&) = delete;
  WarningSubject& operator=(const WarningSubject&) = delete;

 private:
  QString previous_;
};

}  // namespace gc
