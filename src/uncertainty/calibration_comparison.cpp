/*
 * Compares a new calibration with an old one and reaches one of three verdicts.
 * CompareCalibrations takes each slit that is fitted on both sides and finds its difference and
 * combined u. Slits with a positive u go into one joint test (TestSlits, built on
 * CombinedCovariance and SlitDof); when the old u is assumed, the test is run again with the old
 * covariance quadrupled. It then works out the detectable shift in steps and the old ozone sum
 * with its change. Decide runs last on every path, because it reads all of these figures.
 */
#include "uncertainty/calibration_comparison.h"

#include <cmath>
#include <limits>
#include <vector>

#include "absorption/weights.h"
#include "shell/format.h"
#include "uncertainty/chi_square.h"

namespace gc {

namespace {

constexpr double kExact = std::numeric_limits<double>::infinity();

// The covariance of the differences new - old: the new side's covariance, the old side's times
// `oldFactor` (1 for its own; 1 or 4 for an assumed one, the old u equal to the new one or twice
// it) and the old file's rounding; empty where either side has no figure.
SlitCovariance CombinedCovariance(const CalibrationSide& fresh, const CalibrationSide& old,
                                  double oldFactor) {
  SlitCovariance s;
  for (int i = 0; i < kSlitCount; ++i)
    for (int j = 0; j < kSlitCount; ++j) {
      if (!fresh.covariance[i][j] || !old.covariance[i][j]) continue;
      double v = *fresh.covariance[i][j] + oldFactor * *old.covariance[i][j];
      // Rounding goes on the diagonal only: each slit's wavelength comes from its own rounded
      // coefficients, so the roundings of two slits do not covary.
      if (i == j) v += fresh.rounding[i] + old.rounding[i];
      s[i][j] = v;
    }
  return s;
}

// The effective degrees of freedom of each slit's combined variance. An assumed old side is the
// new side's own estimate again, so the two share its degrees of freedom; the rounding is exact.
double SlitDof(const CalibrationSide& fresh, const CalibrationSide& old, double oldFactor, int i) {
  // A missing variance counts as zero, but such a slit has an empty combined diagonal and is never
  // tested.
  const double a = fresh.covariance[i][i].value_or(0),
               b = oldFactor * old.covariance[i][i].value_or(0);
  const double rounding = fresh.rounding[i] + old.rounding[i];
  // When the old side is assumed, its covariance is the new side's copied, so a + b is one term
  // carrying the new side's degrees of freedom; with oldFactor 4 it is five times the new
  // variance.
  if (!old.uncertaintyKnown) return SatterthwaiteDof({a + b, rounding}, {fresh.dof[i], kExact});
  return SatterthwaiteDof({a, b, rounding}, {fresh.dof[i], old.dof[i], kExact});
}

// Precondition: every index in `tested` has a difference. The differences, per-slit dof and
// covariance block go to RunJointTest, and `significant` compares its p-value with
// kSignificanceLevel.
ComparisonTest TestSlits(const CalibrationSide& fresh, const CalibrationSide& old, double oldFactor,
                         const OptionalSlitValues& difference, const std::vector<int>& tested) {
  const SlitCovariance s = CombinedCovariance(fresh, old, oldFactor);
  JointTestInput in;
  for (int i : tested) {
    in.difference.push_back(*difference[i]);
    in.dof.push_back(SlitDof(fresh, old, oldFactor, i));
    // Row-major over the tested slits: for {0, 2, 5} the order is (0,0), (0,2), (0,5), (2,0) and
    // so on; a missing pair enters as zero.
    for (int j : tested) in.covariance.push_back(s[i][j].value_or(0.0));
  }
  // An assumed old side is the new side's estimate again, so it takes on the new side's
  // independence.
  in.independent = fresh.independentSlits && (old.independentSlits || !old.uncertaintyKnown);
  const JointTest t = RunJointTest(in);
  ComparisonTest c;
  c.chi2 = t.chi2;
  c.dof = t.dof;
  c.reference = t.reference;
  c.referenceDof = t.referenceDof;
  c.pValue = t.pValue;
  c.significant = t.pValue && *t.pValue < kSignificanceLevel;
  c.detectable = t.detectableShift;
  return c;
}

// Needs a p-value. Decide only calls it for Differs or NoSignificantDifference, and both of those
// come after the check for a missing p-value.
std::string TestFigures(const ComparisonTest& t) {
  return Format("chi-square %.1f with %d degrees of freedom, ", t.chi2, t.dof) + t.reference +
         ", " + PValueText(*t.pValue);
}

// "a change of 0.021 A on a slit (0.3 steps, 0.42 % in total ozone)"
std::string ChangeText(const OldConstantsComparison& c) {
  // Needs c.detectable. The parenthesis holds whichever of steps and ozone per cent exist, e.g. "
  // (0.3 steps)", and is left out when neither exists.
  std::string text = Format("a change of %.3f A on a slit", *c.detectable);
  std::vector<std::string> also;
  if (c.detectableSteps) also.push_back(Format("%.1f steps", *c.detectableSteps));
  if (c.detectableOzonePercent)
    also.push_back(Format("%.2f %% in total ozone", *c.detectableOzonePercent));
  for (std::size_t k = 0; k < also.size(); ++k)
    text += (k == 0 ? " (" : ", ") + also[k] + (k + 1 == also.size() ? ")" : "");
  return text;
}

// The one verdict of the comparison, its reason and its sentence.
void Decide(OldConstantsComparison& c, const CalibrationSide& fresh, const CalibrationSide& old,
            const std::string& unfitted) {
  const auto cannot = [&c](const std::string& reason) {
    c.kind = VerdictKind::CannotBeTold;
    c.reason = reason;
  };
  // Significance is judged here from the p-value, because c.significant is only set from the
  // verdict further down.
  const ComparisonTest primary{c.chi2,         c.dof,    c.reference,
                               c.referenceDof, c.pValue, c.pValue && *c.pValue < kSignificanceLevel,
                               c.detectable};
  std::string assumption = "both uncertainties known";
  // The first branch that matches wins. Unfitted slits, a cautioned quadratic fit, no degrees of
  // freedom and an unsound test all withhold the verdict before the p-value is used.
  if (!unfitted.empty()) {
    cannot(unfitted);
  } else if (fresh.quadraticCaution || old.quadraticCaution) {
    cannot("the quadratic fit misses its lines; use the cubic mode");
  } else if (c.dof == 0 || !c.pValue) {
    cannot("no degree of freedom (no slit has an uncertainty on both sides)");
  } else if (c.numericallyUnsound) {
    cannot(
        Format("the joint test is numerically unsound (chi-square %.3g per degree of freedom "
               "while every slit's |z| is below 2)",
               c.chi2 / c.dof));
  } else if (c.twiceOld && c.twiceOld->pValue && c.twiceOld->significant != primary.significant) {
    // If the two assumed old u's disagree (e.g. p 0.03 with equal u, 0.2 with twice it), the
    // verdict hangs on an unknown and is withheld.
    cannot("the old calibration's unknown uncertainty decides: " + PValueText(*c.pValue) +
           " with it equal to the new one's, " + PValueText(*c.twiceOld->pValue) +
           " with it twice that");
  } else if (primary.significant) {
    c.kind = VerdictKind::Differs;
  } else if (!c.detectable) {
    cannot("the joint test sees no change of all slits alike");
  } else if (*c.detectable > kLargestUsefulDetectable) {
    // A non-significant result counts only if the change it could have detected is small, e.g.
    // 0.08 A detectable exceeds 0.05 A.
    cannot("only " + ChangeText(c) +
           Format(" would have been seen, more than %.2f A", kLargestUsefulDetectable));
  } else {
    c.kind = VerdictKind::NoSignificantDifference;
  }
  // Only the Differs and NoSignificantDifference sentences use this clause.
  if (!old.uncertaintyKnown)
    assumption =
        "the old calibration's uncertainty unknown, taken as the new one's and as twice "
        "that, with the same verdict";
  c.significant = c.kind == VerdictKind::Differs;
  const std::string leftOut = c.slitsLeftOut.empty() ? "" : "; " + c.slitsLeftOut + " left out";
  switch (c.kind) {
    case VerdictKind::Differs:
      c.verdict = "The new calibration differs significantly from the old one (" +
                  TestFigures(primary) + leftOut + "; " + assumption + ").";
      break;
    case VerdictKind::NoSignificantDifference:
      c.verdict = "No significant difference: " + ChangeText(c) + " would have been seen (" +
                  TestFigures(primary) + leftOut + "; " + assumption + ").";
      break;
    case VerdictKind::CannotBeTold:
      c.verdict =
          "Whether the new calibration differs from the old one cannot be told: " + c.reason + ".";
      break;
  }
}

}  // namespace

const char* VerdictName(VerdictKind kind) {
  switch (kind) {
    case VerdictKind::Differs:
      return "differs significantly";
    case VerdictKind::NoSignificantDifference:
      return "no significant difference";
    case VerdictKind::CannotBeTold:
      return "cannot be told";
  }
  return "?";
}

// Coefficient j multiplies step^j, so its rounding unit is scaled by step^j: a unit of 1e-4 on the
// linear term at step 1000 gives u 0.1 and variance 0.01 / 12.
double RoundingVariance(const DispersionConstants& d, int slit, double step) {
  const int terms = d.cubic ? 4 : 3;
  double variance = 0, power = 1;
  for (int j = 0; j < terms; ++j, power *= step) {
    const double u = d.unit[slit][j] * power;
    variance += u * u / 12.0;
  }
  return variance;
}

OldConstantsComparison CompareCalibrations(const CalibrationSide& fresh, const CalibrationSide& old,
                                           const OzoneSumModel& ozone) {
  OldConstantsComparison c;
  c.newRepresentation = fresh.representation;
  c.oldRepresentation = old.representation;
  c.oldSource = old.source;
  c.oldUncertaintyKnown = old.uncertaintyKnown;
  const SlitCovariance s = CombinedCovariance(fresh, old, 1.0);

  std::string unfitted;
  std::vector<int> tested;
  for (int i = 0; i < kSlitCount; ++i) {
    // An unfitted slit still lets the joint test run, but its text makes Decide withhold the
    // verdict.
    if (!fresh.fitted[i] || !old.fitted[i]) {
      const char* where = !fresh.fitted[i] && !old.fitted[i] ? "on either side"
                          : !fresh.fitted[i]                 ? "on the new side"
                                                             : "on the old side";
      unfitted += (unfitted.empty() ? "" : ", ") + Format("slit %d is not fitted %s", i, where);
      c.slitsLeftOut += (c.slitsLeftOut.empty() ? "" : ", ") + Format("slit %d", i);
      continue;
    }
    c.oldWavelength[i] = old.wavelength[i];
    c.difference[i] = fresh.wavelength[i] - old.wavelength[i];
    if (old.rounding[i] > 0) c.roundingU[i] = std::sqrt(old.rounding[i]);
    if (s[i][i]) c.combinedU[i] = Root(*s[i][i]);
    // A zero or missing combined u leaves z empty and puts the slit among those left out.
    if (c.combinedU[i] && *c.combinedU[i] > 0) {
      c.z[i] = *c.difference[i] / *c.combinedU[i];
      tested.push_back(i);
    } else {
      c.slitsLeftOut += (c.slitsLeftOut.empty() ? "" : ", ") + Format("slit %d", i);
    }
  }

  // One joint test of the slits with figures on both sides: chi-square = d^T S^+ d with the
  // correlations between the slits, referred to a distribution that carries the estimated
  // covariances' own uncertainty.
  const ComparisonTest test = TestSlits(fresh, old, 1.0, c.difference, tested);
  c.chi2 = test.chi2;
  c.dof = test.dof;
  c.reference = test.reference;
  c.referenceDof = test.referenceDof;
  c.pValue = test.pValue;
  c.detectable = test.detectable;
  // A factor of 4 on the variance means an old u twice the new one.
  if (!old.uncertaintyKnown) c.twiceOld = TestSlits(fresh, old, 4.0, c.difference, tested);
  // Starts false when no slit is tested, so an empty test is never marked unsound.
  bool everyZSmall = !tested.empty();
  for (int i : tested) everyZSmall = everyZSmall && std::fabs(*c.z[i]) < 2;
  c.numericallyUnsound = c.dof > 0 && c.chi2 / c.dof > kUnsoundChi2PerDof && everyZSmall;

  if (c.detectable) {
    double width = 0;
    int slits = 0;
    for (int i : tested)
      if (fresh.stepWidth[i] > 0) {
        width += fresh.stepWidth[i];
        ++slits;
      }
    // Uses the mean step width over the tested slits that have one: a detectable change of 0.021 A
    // at 0.07 A per step gives 0.3 steps.
    if (slits > 0) c.detectableSteps = *c.detectable / (width / slits);
  }

  // The ozone sum from the old wavelengths with the new resolutions: the widths are the same on
  // both sides, so the difference and its uncertainty come from the wavelengths alone.
  bool ozoneSlitsFitted = true;
  // Every ozone-weighted slit needs an old wavelength. Otherwise the ozone figures become NaN and
  // the verdict is decided without them.
  for (int i = 0; i < kSlitCount; ++i)
    if (OzoneWeights[i] != 0 && !c.oldWavelength[i]) ozoneSlitsFitted = false;
  if (!ozone.available || !ozoneSlitsFitted) {
    c.oldOzone = c.ozoneDifference = std::numeric_limits<double>::quiet_NaN();
    Decide(c, fresh, old, unfitted);
    return c;
  }
  for (int i = 0; i < kSlitCount; ++i)
    if (OzoneWeights[i] != 0)
      c.oldOzone += OzoneWeights[i] *
                    -OzoneAbsorption(*c.oldWavelength[i], 0.5 * ozone.resolution[i], ozone.ozone);
  c.ozoneDifference = ozone.value - c.oldOzone;
  double variance = 0, perShift = 0;
  bool complete = true;
  for (int i = 0; i < kSlitCount; ++i) {
    perShift += ozone.perWavelength[i];
    for (int j = 0; j < kSlitCount; ++j) {
      // Only pairs of slits with an ozone slope need a covariance; a missing one leaves ozoneU
      // empty.
      if (ozone.perWavelength[i] == 0 || ozone.perWavelength[j] == 0) continue;
      if (!s[i][j]) {
        complete = false;
        continue;
      }
      variance += ozone.perWavelength[i] * *s[i][j] * ozone.perWavelength[j];
    }
  }
  if (complete) c.ozoneU = Root(variance);
  if (c.ozoneU && *c.ozoneU > 0) c.ozoneZ = c.ozoneDifference / *c.ozoneU;
  // Old sum 102 against new 100 gives +2 %: total ozone goes as 1 / sum, so replacing the old
  // calibration by the new one scales it by old / new.
  if (ozone.value != 0 && std::isfinite(c.oldOzone))
    c.totalOzoneChangePercent = (c.oldOzone / ozone.value - 1.0) * 100.0;
  // Total ozone scales with 1 / (ozone sum): a change of every slit by the detectable amount
  // moves it by that change's share of the sum.
  if (c.detectable && ozone.value != 0)
    c.detectableOzonePercent = std::fabs(perShift * *c.detectable / ozone.value) * 100.0;

  Decide(c, fresh, old, unfitted);
  return c;
}

}  // namespace gc
