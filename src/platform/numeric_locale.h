#pragma once

// Number formatting under the "C" locale on the calling thread alone: the decimal point is '.'
// whatever locale the program runs in, and other threads keep theirs.
namespace gc::platform {

class CNumbers {
 public:
  CNumbers();
  ~CNumbers();
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

 private:
  void* previous_ = nullptr;  // what the thread had before: a locale, or its saved name
  int mode_ = 0;
};

}  // namespace gc::platform
