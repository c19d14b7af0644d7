/*
 * Turns the history into JSON with nlohmann's ordered_json, which keeps keys in the order they are
 * inserted. Optional, Day and Text map absent, non-finite or empty values to null. TestJson,
 * PairJson and DriftJson build the parts, and InstrumentHistoryJson joins them for one instrument.
 * The file is written in pieces: HistoryJsonStart opens the top object and its array,
 * HistoryJsonInstrument is called once per instrument with `first` true only for the first, and
 * HistoryJsonEnd closes both.
 */
#include "cli/history_json.h"

#include <cmath>
#include <filesystem>

#include "platform/paths.h"
#include "shell/version.h"
#include "uncertainty/uncertainty_json.h"

namespace gc {

namespace {

using json = nlohmann::ordered_json;

// NaN and infinity are not JSON numbers, so they become null like an absent value.
json Optional(const std::optional<double>& v) {
  return v && std::isfinite(*v) ? json(*v) : json(nullptr);
}

json Day(const std::optional<ScanDay>& day) {
  return day ? json(IsoDate(*day)) : json(nullptr);
}

json Text(const std::string& text) {
  return text.empty() ? json(nullptr) : json(text);
}

json Sum(const SumUncertainty& sum) {
  return {{"value", sum.computed ? json(sum.value) : json(nullptr)}, {"u", Optional(sum.u)}};
}

json TestJson(const HistoryTest& t) {
  std::error_code ec;
  // The error_code form of absolute reports a failure through ec instead of throwing.
  // lexically_normal then drops "." and ".." parts from the written path.
  const auto directory = std::filesystem::absolute(platform::PathOf(t.directory), ec);
  json out = {{"directory", directory.lexically_normal().string()},
              {"folder", t.folder},
              {"date", Day(t.firstDay)},
              {"lastDate", Day(t.lastDay)},
              {"status", HistoryStatusName(t.status)},
              {"reason", Text(t.why)},
              {"warnings", t.warnings},
              {"mode", Text(t.mode)},
              {"zero", Text(t.zero)},
              {"calStep", Text(t.calStep)}};
  if (t.figures) {
    const CalibrationUncertainty& f = *t.figures;
    json wavelengths = json::array(), u = json::array(), resolutions = json::array(),
         uResolutions = json::array(), covariance = json::array();
    for (const SlitUncertainty& s : f.slits) {
      wavelengths.push_back(s.wavelength);
      u.push_back(Optional(s.u));
      resolutions.push_back(s.resolution);
      uResolutions.push_back(Optional(s.uResolution));
    }
    // The covariance is written as an array of rows, with each entry null when absent or not
    // finite.
    for (const auto& row : f.covariance) {
      json r = json::array();
      for (const auto& v : row) r.push_back(Optional(v));
      covariance.push_back(r);
    }
    json reasons = json::array();
    for (const std::string& c : f.cautions) reasons.push_back(c);
    out["step"] = f.step;
    out["wavelengths"] = wavelengths;
    out["wavelengthUncertainties"] = u;
    out["wavelengthCovariance"] = covariance;
    out["resolutions"] = resolutions;
    out["resolutionUncertainties"] = uResolutions;
    out["ozone"] = Sum(f.ozone);
    out["so2"] = Sum(f.so2);
    out["ozoneInSo2"] = Sum(f.ozoneInSo2);
    out["quality"] = {{"flag", f.cautions.empty() ? "ok" : "caution"}, {"reasons", reasons}};
  } else {
    // Without figures, every figure key is still written as null, so a test object has the same
    // keys either way.
    for (const char* key :
         {"step", "wavelengths", "wavelengthUncertainties", "wavelengthCovariance", "resolutions",
          "resolutionUncertainties", "ozone", "so2", "ozoneInSo2", "quality"})
      out[key] = nullptr;
  }
  out["constantsFile"] = Text(t.constantsFile);
  out["constantsProblem"] = Text(t.constantsProblem);
  // The record is present only when records were kept for --json and writeInstrument has not yet
  // released them.
  out["record"] = t.record ? *t.record : json(nullptr);
  return out;
}

json PairJson(const std::vector<HistoryTest>& tests, const HistoryPair& p) {
  const HistoryTest& a = tests[p.earlier];
  const HistoryTest& b = tests[p.later];
  return {{"earlier", {{"folder", a.folder}, {"date", Day(a.firstDay)}}},
          {"later", {{"folder", b.folder}, {"date", Day(b.firstDay)}}},
          {"years", Optional(p.years)},
          {"step", b.figures ? json(b.figures->step) : json(nullptr)},
          {"comparison", p.comparison ? ComparisonJson(*p.comparison) : json(nullptr)},
          {"reason", Text(p.why)},
          {"constantsChanged", p.constantsChanged ? json(*p.constantsChanged) : json(nullptr)}};
}

json DriftJson(const InstrumentHistory& h) {
  if (!h.drift) return nullptr;
  const Drift& d = *h.drift;
  json slits = json::array();
  for (const SlitDrift& s : d.slits)
    slits.push_back({{"tests", s.tests},
                     {"rate", Optional(s.rate)},
                     {"u", Optional(s.u)},
                     {"z", Optional(s.z)},
                     {"fitChi2", Optional(s.fitChi2)},
                     {"fitDof", s.rate ? json(s.fitDof) : json(nullptr)},
                     {"fitP", Optional(s.fitP)},
                     {"widened", s.widened}});
  return {{"step", d.step},
          {"slits", slits},
          {"chi2", d.chi2},
          {"dof", d.dof},
          {"pValue", Optional(d.pValue)},
          {"significant", d.significant},
          {"lineChi2", d.lineChi2},
          {"lineDof", d.lineDof},
          {"lineP", Optional(d.lineP)},
          {"result", DriftKindName(d.kind)},
          {"jumpBetween",
           d.jumpAfter ? json::array({h.scale[*d.jumpAfter].label, h.scale[*d.jumpAfter + 1].label})
                       : json(nullptr)},
          {"outlyingTest", d.outlier ? json(h.scale[*d.outlier].label) : json(nullptr)},
          {"explanationChi2", d.explanationP ? json(d.explanationChi2) : json(nullptr)},
          {"explanationDof", d.explanationP ? json(d.explanationDof) : json(nullptr)},
          {"explanationP", Optional(d.explanationP)},
          {"verdict", d.verdict}};
}

}  // namespace

json InstrumentHistoryJson(const std::vector<HistoryTest>& tests, const InstrumentHistory& h) {
  json list = json::array(), pairs = json::array();
  for (std::size_t i : h.tests) list.push_back(TestJson(tests[i]));
  for (const HistoryPair& p : h.pairs) pairs.push_back(PairJson(tests, p));
  return {{"instrument", h.instrument},
          {"tests", list},
          {"pairs", pairs},
          {"drift", DriftJson(h)},
          {"noDrift", Text(h.noDrift)}};
}

std::string HistoryJsonStart() {
  return "{\n  \"schemaVersion\": " + std::to_string(kHistorySchemaVersion) +
         ",\n  \"program\": " + json("gratingcal " + ProgramVersion()).dump() +
         ",\n  \"instruments\": [";
}

std::string HistoryJsonInstrument(const std::vector<HistoryTest>& tests,
                                  const InstrumentHistory& instrument, bool first) {
  // Indented as an element of the array two levels down: a JSON text holds no line break but
  // those of its layout.
  std::string text = InstrumentHistoryJson(tests, instrument).dump(2);
  // dump(2) indents the object's own lines by 2 per level. Adding four spaces after every line
  // break places it as an element of the instruments array, and a later instrument starts with
  // ",\n    ".
  std::string indented = first ? "\n    " : ",\n    ";
  for (char c : text) {
    indented += c;
    if (c == '\n') indented += "    ";
  }
  return indented;
}

std::string HistoryJsonEnd(bool anyInstrument) {
  // With instruments, the array closes on its own line as "\n  ]". Without any, the "[" is closed
  // at once, giving "instruments": [].
  return anyInstrument ? "\n  ]\n}\n" : "]\n}\n";
}

}  // namespace gc
