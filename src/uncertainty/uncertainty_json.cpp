/*
 * Turns the calibration-uncertainty figures and the comparison with old constants into ordered
 * JSON, so keys appear in the order written here. Absent optionals, empty strings and non-finite
 * numbers become null instead of being left out, so every key is always present. UncertaintyJson
 * builds an object whose "uncertainty" member holds the per-slit arrays and summaries and adds a
 * "comparison" member when there is one; AddUncertaintyRecord computes the figures from a Model
 * and moves both members into an existing record.
 */
#include "uncertainty/uncertainty_json.h"

#include <cmath>

namespace gc {

namespace {

using json = nlohmann::ordered_json;

// Absent values become null in place, so the k-th array entry stays the k-th slit.
json Optional(const std::optional<double>& v) {
  return v ? json(*v) : json(nullptr);
}

// One entry per element, nulls included, keeping slit positions aligned with the other arrays.
json OptionalArray(const OptionalSlitValues& values) {
  json a = json::array();
  for (const auto& v : values) a.push_back(Optional(v));
  return a;
}

// A missing temperature range is written as null, not an empty object.
json Range(const std::optional<TemperatureRange>& t) {
  return t ? json{{"lowest", t->lowest}, {"highest", t->highest}} : json(nullptr);
}

}  // namespace

json ComparisonJson(const OldConstantsComparison& c) {
  // Stays null when the old uncertainty is known; only when it is assumed are the old file's date,
  // zero and calibration step reported.
  json oldFile = nullptr;
  if (!c.oldUncertaintyKnown)
    oldFile = {{"date", c.oldDate.empty() ? json(nullptr) : json(c.oldDate)},
               {"zero", Optional(c.oldZero)},
               {"calStep", Optional(c.oldCalStep)}};
  // referenceDof is null both when it is infinite (an exact covariance) and when no direction was
  // tested; pValueOldUTwice is null unless the doubled-old-uncertainty comparison exists.
  return {
      {"representation", {{"new", c.newRepresentation}, {"old", c.oldRepresentation}}},
      {"oldSource", c.oldSource},
      {"oldFile", oldFile},
      {"oldUncertainty", c.oldUncertaintyKnown ? "known" : "assumed"},
      {"oldWavelengths", OptionalArray(c.oldWavelength)},
      {"differences", OptionalArray(c.difference)},
      {"combinedUncertainties", OptionalArray(c.combinedU)},
      {"roundingUncertainties", OptionalArray(c.roundingU)},
      {"z", OptionalArray(c.z)},
      {"chi2", c.chi2},
      {"dof", c.dof},
      {"reference", c.reference.empty() ? json(nullptr) : json(c.reference)},
      {"referenceDof",
       std::isfinite(c.referenceDof) && c.dof > 0 ? json(c.referenceDof) : json(nullptr)},
      {"pValue", Optional(c.pValue)},
      {"pValueOldUTwice", c.twiceOld ? Optional(c.twiceOld->pValue) : json(nullptr)},
      {"numericallyUnsound", c.numericallyUnsound},
      {"detectableChange", Optional(c.detectable)},
      {"detectableChangeSteps", Optional(c.detectableSteps)},
      {"detectableTotalOzonePercent", Optional(c.detectableOzonePercent)},
      {"oldOzone", std::isfinite(c.oldOzone) ? json(c.oldOzone) : json(nullptr)},
      {"ozoneDifference",
       std::isfinite(c.ozoneDifference) ? json(c.ozoneDifference) : json(nullptr)},
      {"ozoneUncertainty", Optional(c.ozoneU)},
      {"ozoneZ", Optional(c.ozoneZ)},
      {"totalOzoneChangePercent", Optional(c.totalOzoneChangePercent)},
      {"significant", c.significant},
      {"result", VerdictName(c.kind)},
      {"reason", c.reason.empty() ? json(nullptr) : json(c.reason)},
      {"verdict", c.verdict},
      {"scanTemperatures", {{"new", Range(c.newTemperatures)}, {"old", Range(c.oldTemperatures)}}},
      {"temperatureWarning",
       c.temperatureWarning.empty() ? json(nullptr) : json(c.temperatureWarning)}};
}

json UncertaintyJson(const CalibrationUncertainty& u) {
  // All per-slit arrays are filled in one loop over the slits, so index k in each refers to the
  // same slit.
  json dof = json::array(), wavelengths = json::array(), resolutions = json::array(),
       resolutionDof = json::array(), covariance = json::array();
  json widening = json::array();
  for (const SlitUncertainty& s : u.slits) {
    widening.push_back(Optional(s.widthBias));
    // A slit without a wavelength uncertainty gets a null dof, so a dof is never shown without its
    // figure.
    dof.push_back(s.u ? json(s.dof) : json(nullptr));
    wavelengths.push_back(Optional(s.u));
    resolutions.push_back(Optional(s.uResolution));
    resolutionDof.push_back(s.resolutionDof);
  }
  // Each covariance row keeps its nulls, so undetermined slits stay in place in the matrix.
  for (const OptionalSlitValues& row : u.covariance) covariance.push_back(OptionalArray(row));
  json candidates = json::array();
  for (const CandidateUncertainty& c : u.candidates)
    candidates.push_back(
        {{"calStep", c.calStep}, {"step", c.step}, {"wavelengths", OptionalArray(c.u)}});

  json cautions = json::array();
  for (const std::string& c : u.cautions) cautions.push_back(c);
  // jointDof and the between- and within-line standard deviations exist only in cubic mode with an
  // empty jointWhy; otherwise they are null. Any caution at all turns the quality flag to
  // "caution".
  json result = {
      {"uncertainty",
       {{"mode", u.cubic ? "cubic" : "quadratic"},
        {"step", u.step},
        {"dof", dof},
        {"jointDof", u.cubic && u.jointWhy.empty() ? json(u.jointDof) : json(nullptr)},
        {"slitWavelengths", wavelengths},
        {"slitWavelengthCovariance", covariance},
        {"resolutions", resolutions},
        {"resolutionDof", resolutionDof},
        {"ozone", Optional(u.ozone.u)},
        {"so2", Optional(u.so2.u)},
        {"ozoneInSo2", Optional(u.ozoneInSo2.u)},
        {"ozoneCorrected", Optional(u.ozone.corrected)},
        {"so2Corrected", Optional(u.so2.corrected)},
        {"ozoneInSo2Corrected", Optional(u.ozoneInSo2.corrected)},
        {"resolutionWidening", widening},
        {"candidateCalSteps", candidates},
        {"betweenLineSd", u.cubic && u.jointWhy.empty() ? json(u.betweenLineSd) : json(nullptr)},
        {"withinLineSd", u.cubic && u.jointWhy.empty() ? json(u.withinLineSd) : json(nullptr)},
        {"economisedOffset", u.economisedOffset ? json(*u.economisedOffset) : json(nullptr)},
        {"quality", {{"flag", u.cautions.empty() ? "ok" : "caution"}, {"reasons", cautions}}}}}};
  // The comparison goes beside "uncertainty", not inside it, so AddUncertaintyRecord can move it
  // separately.
  if (u.comparison) result["comparison"] = ComparisonJson(*u.comparison);
  return result;
}

void AddUncertaintyRecord(nlohmann::ordered_json& record, const Model& m) {
  // Without a processed cubic nothing is computed; "uncertainty" is set to null and any
  // "comparison" already in the record is left as it was.
  if (m.processedCubic < 0) {
    record["uncertainty"] = nullptr;
    return;
  }
  json figures = UncertaintyJson(ComputeCalibrationUncertainty(m));
  // The temporary result is only a carrier: its members are moved out into the record and the rest
  // is dropped.
  record["uncertainty"] = std::move(figures["uncertainty"]);
  if (figures.contains("comparison")) record["comparison"] = std::move(figures["comparison"]);
}

}  // namespace gc
