/*
 * Returns the version string fixed at build time by GRATINGCAL_VERSION.
 */
#include "shell/version.h"

namespace gc {

std::string ProgramVersion() {
  return GRATINGCAL_VERSION;
}

}  // namespace gc
