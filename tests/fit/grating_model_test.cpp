#include "fit/grating_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fit/least_squares.h"
#include "support/test_support.h"

namespace gc {
namespace {

using test::ExpectClose;

TEST(TransferWavelength, CarriesLinesBetweenSlitsAsTheWorkedExamples) {
  // The carried wavelengths are quoted to three decimals; 0 -> 5 comes out as 3170.2105.
  ExpectClose(TransferWavelength(3000.0, 3, 0, 0, 0), 2892.264, 0.001, "3 -> 0");
  ExpectClose(TransferWavelength(3000.0, 3, 5, 0, 0), 3068.334, 0.001, "3 -> 5");
  ExpectClose(TransferWavelength(3000.0, 0, 5, 0, 0), 3170.211, 0.001, "0 -> 5");
  ExpectClose(TransferWavelength(3000.0, 3, 3, 0, 0), 3000.0, 1e-9, "3 -> 3");
}

TEST(TransferWavelength, ThereAndBackIsTheIdentityWithCorrections) {
  for (double lambda : {2900.0, 3300.0, 3700.0}) {
    const double there = TransferWavelength(lambda, 1, 4, 0.03, -0.02);
    ExpectClose(TransferWavelength(there, 4, 1, -0.02, 0.03), lambda, 1e-9);
  }
}

TEST(TransferWavelength, RefusesWavelengthsAndCorrectionsOutsideTheModel) {
  for (auto [lambda, p] : {std::pair{9000.0, 0.0}, {-6000.0, 0.0}, {3000.0, 500.0}}) {
    try {
      TransferWavelength(lambda, 2, 4, p, 0);
      ADD_FAILURE() << lambda << " with correction " << p << " was carried";
    } catch (const GratingModelError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("outside the grating model's range"), std::string::npos) << what;
      EXPECT_NE(what.find("slit 2 to slit 4"), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace gc
