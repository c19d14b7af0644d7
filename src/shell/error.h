#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

// The program's one form of an error that crosses layers, and of a failure that a step returns.
//
// An error that stops the command in progress is thrown as an Error: its message is the text the
// person sees, its kind says what went wrong, and for a file the name of the file of the set that
// failed. The window shows the message in a box and stays usable; the command line prints it and
// exits non-zero. A step that may fail without stopping anything returns a Result instead: its
// value, or the message of why not.
namespace gc {

enum class ErrorKind {
  Conversion,    // a field's text that is not a number; the message names the text
  Matrix,        // a least-squares problem that cannot be solved
  GratingModel,  // a wavelength the dispersion polynomial or the grating model cannot carry
  File,          // a file that cannot be read or written; nothing was changed
  PartialSave,   // a save stopped after some of its files were replaced: the message says which
};

class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& message, std::string file = {})
      : std::runtime_error(message), kind_(kind), file_(std::move(file)) {}
  ErrorKind kind() const { return kind_; }
  // The name of the file that failed, as the caller gave it; empty when none is known.
  const std::string& file() const { return file_; }

 private:
  ErrorKind kind_;
  std::string file_;
};

// Why a step failed, in the words the person sees.
struct Failure {
  std::string message;
};

// The value of a step that succeeded, or the Failure of one that did not.
template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : failure_(std::move(failure.message)) {}
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // The message of a failure; empty for a success.
  const std::string& error() const { return failure_; }

 private:
  std::optional<T> value_;
  std::string failure_;
};

// A step that gives nothing but may fail.
template <>
class Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), failure_(std::move(failure.message)) {}
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return failure_; }

 private:
  bool failed_ = false;
  std::string failure_;
};

}  // namespace gc
