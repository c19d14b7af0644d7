#include "uncertainty/uncertainty_json.h"

namespace gc {

namespace {

using json = nlohmann::ordered_json;

json Optional(const std::optional<double>& v) {
  return v ? json(*v) : json(nullptr);
}

json OptionalArray(const OptionalSlitValues& values) {
  json a = json::array();
  for (const auto& v : values) a.push_back(Optional(v));
  return a;
}

}  // namespace

json UncertaintyJson(const CalibrationUncertainty& u) {
  json dof, wavelengths = json::array(), resolutions = json::array(), resolutionDof = json::array(),
            covariance = json::array();
  if (u.cubic)
    dof = u.jointDof;
  else
    dof = json::array();
  for (const SlitUncertainty& s : u.slits) {
    if (!u.cubic) dof.push_back(s.dof);
    wavelengths.push_back(Optional(s.u));
    resolutions.push_back(Optional(s.uResolution));
    resolutionDof.push_back(s.resolutionDof);
  }
  for (const OptionalSlitValues& row : u.covariance) covariance.push_back(OptionalArray(row));
  json candidates = json::array();
  for (const CandidateUncertainty& c : u.candidates)
    candidates.push_back(
        {{"calStep", c.calStep}, {"step", c.step}, {"wavelengths", OptionalArray(c.u)}});

  json result = {{"uncertainty",
                  {{"mode", u.cubic ? "cubic" : "quadratic"},
                   {"step", u.step},
                   {"dof", dof},
                   {"slitWavelengths", wavelengths},
                   {"slitWavelengthCovariance", covariance},
                   {"resolutions", resolutions},
                   {"resolutionDof", resolutionDof},
                   {"ozone", Optional(u.ozone.u)},
                   {"so2", Optional(u.so2.u)},
                   {"ozoneInSo2", Optional(u.ozoneInSo2.u)},
                   {"candidateCalSteps", candidates}}}};
  if (u.comparison) {
    const OldConstantsComparison& c = *u.comparison;
    result["comparison"] = {{"oldWavelengths", c.oldWavelength},
                            {"differences", c.difference},
                            {"z", OptionalArray(c.z)},
                            {"oldOzone", c.oldOzone},
                            {"ozoneDifference", c.ozoneDifference},
                            {"ozoneZ", Optional(c.ozoneZ)},
                            {"significant", c.significant},
                            {"verdict", c.verdict}};
  }
  return result;
}

void AddUncertaintyRecord(nlohmann::ordered_json& record, const Model& m) {
  if (m.processedCubic < 0) {
    record["uncertainty"] = nullptr;
    return;
  }
  json figures = UncertaintyJson(ComputeCalibrationUncertainty(m));
  record["uncertainty"] = std::move(figures["uncertainty"]);
  if (figures.contains("comparison")) record["comparison"] = std::move(figures["comparison"]);
}

}  // namespace gc
