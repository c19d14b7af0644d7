#include "fit/least_squares.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace gc {
namespace {

using test::ExpectClose;

DesignMatrix Powers(const std::vector<double>& x, int terms) {
  DesignMatrix a(static_cast<int>(x.size()), terms);
  for (int r = 0; r < a.rows; ++r) {
    a(r, 0) = 1.0;
    for (int c = 1; c < terms; ++c) a(r, c) = a(r, c - 1) * x[r];
  }
  return a;
}

TEST(LeastSquares, RefusesFewerRowsThanColumns) {
  try {
    SolveLeastSquares(Powers({1000.0, 2000.0}, 3), {3000.0, 3070.0});
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Matrix);
    EXPECT_NE(std::string(e.what()).find("fewer rows than columns"), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::KindThrown([&] { SolveLeastSquares(DesignMatrix(0, 2), {}); }),
            ErrorKind::Matrix);
}

TEST(LeastSquares, KeepsTheSquareTermOfARealSizeDispersionFit) {
  // Unscaled steps: the singular values span eight orders of magnitude, so a cut relative to the
  // largest would drop the square term; the absolute cut keeps it.
  std::vector<double> x, y;
  for (double s = 300; s <= 9000; s += 300) {
    x.push_back(s);
    y.push_back(2900.0 + 0.0686 * s + 1.2e-7 * s * s);
  }
  const LeastSquaresSolver solver(Powers(x, 3));
  const auto& d = solver.singularValues();
  ASSERT_LT(d.back() / d.front(), 1e-4);
  ASSERT_GT(d.back(), kSingularValueCut);
  const std::vector<double> a = solver.Solve(y);
  ExpectClose(a[0], 2900.0, 1e-6);
  ExpectClose(a[1], 0.0686, 1e-9);
  ExpectClose(a[2], 1.2e-7, 1e-12);
}

TEST(LeastSquares, DropsSingularValuesAtOrBelowTheCut) {
  struct Case {
    double column;
    double expected;
  };
  // One row, one column: the singular value is the element itself.
  for (const Case& c : {Case{1e-4, 0.0}, Case{2e-4, 1.0 / 2e-4}, Case{1e-5, 0.0}}) {
    DesignMatrix a(1, 1);
    a(0, 0) = c.column;
    ExpectClose(SolveLeastSquares(a, {1.0})[0], c.expected, 1e-6, std::to_string(c.column));
  }
  // Two equal columns: the minimum-norm solution shares the value between them.
  DesignMatrix twin(3, 2);
  for (int r = 0; r < 3; ++r) twin(r, 0) = twin(r, 1) = 1.0;
  const auto a = SolveLeastSquares(twin, {2.0, 2.0, 2.0});
  ExpectClose(a[0], 1.0, 1e-12);
  ExpectClose(a[1], 1.0, 1e-12);
}

}  // namespace
}  // namespace gc
