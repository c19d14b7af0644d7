// The calling thread's number locale on Windows: the thread takes a locale of its own, set to
// "C" for numbers, and goes back to the program's when done.
#include <locale.h>

#include <cstdlib>
#include <cstring>

#include "platform/numeric_locale.h"

namespace gc::platform {

CNumbers::CNumbers() : mode_(::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
  if (const char* current = ::setlocale(LC_NUMERIC, nullptr);
      current && std::strcmp(current, "C") != 0) {
    previous_ = ::_strdup(current);
    ::setlocale(LC_NUMERIC, "C");
  }
}

CNumbers::~CNumbers() {
  if (previous_) {
    ::setlocale(LC_NUMERIC, static_cast<const char*>(previous_));
    std::free(previous_);
  }
  if (mode_ == _DISABLE_PER_THREAD_LOCALE) ::_configthreadlocale(_DISABLE_PER_THREAD_LOCALE);
}

}  // namespace gc::platform
