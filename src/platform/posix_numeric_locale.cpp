// The calling thread's number locale on POSIX systems: uselocale with a "C" locale made once.
#include <locale.h>  // newlocale, uselocale

#include "platform/numeric_locale.h"

namespace gc::platform {

namespace {

locale_t CLocale() {
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

CNumbers::CNumbers() : previous_(CLocale() ? ::uselocale(CLocale()) : nullptr) {}

CNumbers::~CNumbers() {
  if (previous_) ::uselocale(static_cast<locale_t>(previous_));
}

}  // namespace gc::platform
