/*
 * Builds the JSON run record of a processed test and renders it as text. RunRecord starts from
 * EmptyRecord, which gives every field its place with nulls and empty arrays. RecordOfRun then
 * fills in stages as far as the run got: settings first, then fit points and absorption once any
 * slit is fitted, then operational and Umkehr blocks only when every slit is fitted and the scope
 * is not Summary. The uncertainty figures are added last. StoppedRunRecord gives the same layout
 * without a model, and ordered_json keeps keys in insertion order in the text.
 */
#include "report/run_record.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "absorption/absorption_summary.h"
#include "report/operational_constants.h"
#include "report/save_settings.h"
#include "report/umkehr_constants.h"
#include "scan/stored_scans.h"
#include "shell/text_convert.h"
#include "uncertainty/uncertainty_json.h"

namespace gc {

namespace {

using json = nlohmann::ordered_json;

// A 32-bit field of a scan as the decimal number it shows (2893.6, not 2893.60009765625).
double FloatField(float value) {
  // to_chars without a precision writes the shortest text that reads back to the same float;
  // parsing that text as a double gives the decimal the field shows.
  char text[32];
  const auto shown = std::to_chars(text, text + sizeof text, value);
  // If parsing fails, number keeps the plain widened value, since from_chars leaves it unchanged
  // on error.
  double number = value;
  std::from_chars(text, shown.ptr, number);
  return number;
}

json Settings(const Model& m, const SaveSettings& s) {
  const Controls& c = m.controls;
  // Any ozone table other than BassPaur is named Serdyuchenko, and an empty DCF name is written as
  // null rather than an empty string.
  return {{"instrumentNumber", m.instrumentNumber},
          {"zero", s.zero},
          {"calStep", s.calStep},
          {"scanCalStep", m.scanCalStep},
          {"stepCorrection", s.stepCorrection},
          {"stepRange", s.stepRange},
          {"cubic", c.NewDsp.checked},
          {"processedCubic", m.processedCubic},
          {"termCount", m.polynomials.termCount},
          {"resolutionTermCount", m.polynomials.resolutionTermCount},
          {"ozoneTable", s.ozone.table == OzoneTable::BassPaur ? "Bass and Paur" : "Serdyuchenko"},
          {"ozoneTemperature", s.ozone.temperature},
          {"checkedOnly", c.SaveChecked.checked},
          {"saveDcf", c.SaveDCF.checked},
          {"dcfName", c.DCFname.text.empty() ? json(nullptr) : json(c.DCFname.text)}};
}

json FitPointsRecord(const Model& m, const SaveSettings& s) {
  json points = json::array();
  const FitPoints& fp = m.fitPoints;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    // Point indices start at 1 and map through slot to the scan table, as in the line data file.
    for (int j = 1; j <= fp.count[slit]; ++j) {
      const int slot = fp.slot[slit][j];
      const LineScan& cell = m.scanTable.at(slit, slot);
      // wavelength passes through float so it shows as a 32-bit decimal, while fittedWavelength
      // and residual keep full double precision; correctedCentre adds stepCorrection to the shown
      // centre.
      points.push_back({{"slit", slit},
                        {"slot", slot},
                        {"file", m.fileNames[slit][slot]},
                        {"checked", m.controls.LineGrid[slit][slot].checked},
                        {"wavelength", FloatField(static_cast<float>(fp.wavelength[slit][j]))},
                        {"fittedWavelength", fp.fittedWavelength[slit][j]},
                        {"residual", fp.wavelength[slit][j] - fp.fittedWavelength[slit][j]},
                        {"centre", FloatField(cell.centre)},
                        {"correctedCentre", FloatField(cell.centre) + s.stepCorrection},
                        {"width", FloatField(cell.width)}});
    }
  }
  return points;
}

// The fit points as a summary reads them: slit and residual.
json FitResidualsRecord(const Model& m) {
  json points = json::array();
  const FitPoints& fp = m.fitPoints;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int j = 1; j <= fp.count[slit]; ++j)
      points.push_back(
          {{"slit", slit}, {"residual", fp.wavelength[slit][j] - fp.fittedWavelength[slit][j]}});
  return points;
}

json UnfittedSlit(int slit) {
  // An unfitted slit keeps its entry with null polynomials, so the slits array always has
  // kSlitCount entries.
  return {{"slit", slit}, {"dispersion", nullptr}, {"resolution", nullptr}};
}

json SlitsRecord(const Model& m) {
  const SlitPolynomials& p = m.polynomials;
  json slits = json::array();
  for (int s = 0; s < kSlitCount; ++s) {
    if (!SlitFitted(m, s)) {
      slits.push_back(UnfittedSlit(s));
      continue;
    }
    json dispersion = json::array(), derived = json::array(), resolution = json::array();
    // At most four dispersion terms and three resolution terms are written, however large the term
    // counts.
    for (int i = 0; i < p.termCount && i < 4; ++i) dispersion.push_back(p.dispersion[s][i]);
    for (int i = 0; i < 3; ++i) derived.push_back(p.derivedQuadratic[s][i]);
    for (int i = 0; i < p.resolutionTermCount && i < 3; ++i)
      resolution.push_back(p.resolutionPolynomial[s][i]);
    json slit = {{"slit", s}, {"dispersion", dispersion}, {"resolution", resolution}};
    // derivedQuadratic appears only when termCount is 4, the cubic case.
    if (p.termCount == 4) slit["derivedQuadratic"] = derived;
    slits.push_back(slit);
  }
  return slits;
}

// The Abs. line of the run: its text, its nine figures as it shows them (six wavelengths and
// the sums A, B and C, floored) and the same at full precision, from the figures the run kept.
json AbsorptionRecord(const Model& m) {
  // Without figures, or without any Abs. line in the window, the summary is null; the line written
  // is the last one of the Absorp control.
  if (!m.absorption || m.controls.Absorp.lines.empty()) return nullptr;
  const AbsorptionFigures& f = *m.absorption;
  std::vector<double> shown;
  // Wavelengths are floored to two decimals and the sums below to four.
  for (double w : f.wavelengths) shown.push_back(FlooredFigure(w, 2));
  return {{"line", m.controls.Absorp.lines.back()},
          {"wavelengths", shown},
          {"ozone", FlooredFigure(f.ozone, 4)},
          {"so2", FlooredFigure(f.so2, 4)},
          {"ozoneInSo2", FlooredFigure(f.ozoneInSo2, 4)},
          {"fullPrecision",
           {{"wavelengths", f.wavelengths},
            {"ozone", f.ozone},
            {"so2", f.so2},
            {"ozoneInSo2", f.ozoneInSo2}}}};
}

json OperationalRecord(const OperationalFigures& f) {
  return {{"calStep", f.calStep},
          {"step", f.step},
          {"wavelengths", f.wavelength},
          {"resolutions", f.resolution},
          {"ozoneAbsorption", f.ozoneAbsorption},
          {"so2Absorption", f.so2Absorption},
          {"ozoneSum", f.ozoneSum},
          {"ozoneInSo2Sum", f.ozoneInSo2Sum},
          {"newOzoneWeights", f.newWeights.ozone},
          {"newSo2Weights", f.newWeights.so2},
          {"newOzoneSum", f.newOzoneSum},
          {"newOzoneFigures", f.ozoneFigures},
          {"newSo2Sum", f.newSo2Sum},
          {"newSo2Figures", f.so2Figures},
          {"rayleigh", f.rayleigh},
          {"rayleighDu", f.rayleighDu},
          {"fixedRayleighDu", f.fixedRayleighDu}};
}

json UmkehrBlockRecord(const UmkehrFigures& f) {
  return {{"offset", f.blockStep},       {"step", f.step},           {"wavelengths", f.wavelength},
          {"resolutions", f.resolution}, {"values", f.umkehrValues}, {"rayleigh", f.rayleigh}};
}

}  // namespace

bool SlitFitted(const Model& m, int slit) {
  // A processedCubic of -1 marks every slit unfitted, whatever fittedSlits holds.
  return m.processedCubic != -1 && m.fittedSlits[slit];
}

std::string UnfittedSlits(const Model& m) {
  std::vector<int> unfitted;
  for (int slit = 0; slit < kSlitCount; ++slit)
    if (!SlitFitted(m, slit)) unfitted.push_back(slit);
  std::string slits;
  // Commas join the slits, with " and " before the last one: unfitted 0, 2 and 5 gives "slits 0, 2
  // and 5", and a lone 3 gives "slit 3".
  for (std::size_t i = 0; i < unfitted.size(); ++i)
    slits += (i == 0                     ? ""
              : i + 1 == unfitted.size() ? " and "
                                         : ", ") +
             std::to_string(unfitted[i]);
  // With every slit fitted the text is empty.
  if (unfitted.empty()) return {};
  return (unfitted.size() == 1 ? "slit " : "slits ") + slits;
}

namespace {

// Every field of the record in its place, with nothing fitted.
json EmptyRecord(const RunFacts& facts) {
  json rejected = json::array();
  for (const RejectedFile& f : facts.rejectedFiles)
    rejected.push_back({{"name", f.name}, {"reason", f.reason}});
  json slits = json::array();
  for (int s = 0; s < kSlitCount; ++s) slits.push_back(UnfittedSlit(s));
  // status and error depend only on facts.error: an empty error means "ok" and a null error.
  return {{"schemaVersion", kRunRecordSchemaVersion},
          {"program", {{"name", "gratingcal"}, {"version", facts.programVersion}}},
          {"inputDirectory", facts.inputDirectory},
          {"status", facts.error.empty() ? "ok" : "failed"},
          {"error", facts.error.empty() ? json(nullptr) : json(facts.error)},
          {"warnings", facts.warnings},
          {"rejectedFiles", rejected},
          {"replacedScans", json::array()},
          {"headerSource", nullptr},
          {"temperature", nullptr},
          {"settings", nullptr},
          {"fitPoints", json::array()},
          {"slits", slits},
          {"offsetCorrections", nullptr},
          {"absorptionSummary", nullptr},
          {"operationalBlocks", nullptr},
          {"umkehr", nullptr},
          {"savedFiles", facts.savedFiles}};
}

// The record without the uncertainty figures.
json RecordOfRun(const Model& m, const RunFacts& facts, RecordScope scope) {
  // anyFitted gates the fit points and absorption, allFitted the operational and Umkehr blocks.
  bool anyFitted = false, allFitted = true;
  for (int s = 0; s < kSlitCount; ++s) {
    anyFitted = anyFitted || SlitFitted(m, s);
    allFitted = allFitted && SlitFitted(m, s);
  }
  json record = EmptyRecord(facts);
  for (const ReplacedScan& r : m.replacedScans)
    record["replacedScans"].push_back(
        {{"slit", r.slit}, {"slot", r.slot}, {"earlier", r.earlier}, {"later", r.later}});
  // headerSource stays null when no lines were read; any source other than the two named ones is
  // written as "none".
  if (m.lineCount > 0)
    record["headerSource"] = m.headerSource == HeaderSource::HeaderFile     ? "header file"
                             : m.headerSource == HeaderSource::ScanTrailers ? "scan trailers"
                                                                            : "none";
  if (const auto t = ScanTemperatures(m))
    record["temperature"] = {{"lowest", t->lowest}, {"highest", t->highest}};
  // The slits are filled before the settings, so the early return after a conversion failure still
  // carries them.
  record["slits"] = SlitsRecord(m);
  // The settings convert the window's texts as a save does; before anything was fitted a text
  // that does not convert leaves them null, after it the error stops the record as the save.
  SaveSettings settings;
  try {
    settings = ReadSaveSettings(m);
  } catch (const Error& e) {
    // Any other kind of error propagates, whatever was fitted.
    if (e.kind() != ErrorKind::Conversion || anyFitted) throw;
    return record;
  }
  record["settings"] = Settings(m, settings);
  if (!anyFitted) return record;
  record["fitPoints"] =
      scope == RecordScope::Whole ? FitPointsRecord(m, settings) : FitResidualsRecord(m);
  // Offset corrections appear only when processedCubic is 1; otherwise they stay null.
  if (m.processedCubic == 1) record["offsetCorrections"] = m.offsetCorrections;
  // The Abs. line of a run without slit 0 is made, with that slit's wavelength null.
  record["absorptionSummary"] = AbsorptionRecord(m);
  // A partly fitted run ends here, without operational or Umkehr blocks.
  if (!allFitted) return record;

  // The Summary scope also ends here, even when every slit is fitted.
  if (scope == RecordScope::Summary) return record;
  json blocks = json::array();
  // One block per candidate cal step, ascending; a negative StepRange gives an empty array rather
  // than null.
  for (int d : CandidateCalSteps(settings))
    blocks.push_back(OperationalRecord(ComputeOperationalBlock(m, settings, d)));
  record["operationalBlocks"] = blocks;
  // The positions are computed first and passed in; the record's new weights come from the first
  // Umkehr block only.
  const UmkehrConstants u =
      ComputeUmkehrConstants(m, settings, ComputeUmkehrPositions(m, settings));
  record["umkehr"] = {
      {"umkOffset", u.positions.umkOffset},          {"no2Switch", u.positions.no2Switch},
      {"first", UmkehrBlockRecord(u.first)},         {"second", UmkehrBlockRecord(u.second)},
      {"newOzoneWeights", u.first.newWeights.ozone}, {"newSo2Weights", u.first.newWeights.so2}};
  return record;
}

}  // namespace

json RunRecord(const Model& m, const RunFacts& facts, RecordScope scope) {
  // Uncertainty is added after every return path of RecordOfRun, early ones included, but not when
  // it throws.
  json record = RecordOfRun(m, facts, scope);
  AddUncertaintyRecord(record, m);
  return record;
}

json StoppedRunRecord(const RunFacts& facts) {
  json record = EmptyRecord(facts);
  // A stopped run gets an explicit null uncertainty, because it has no model to compute figures
  // from.
  record["uncertainty"] = nullptr;
  return record;
}

std::string RunRecordText(const json& record) {
  // Two-space indent, non-ASCII characters kept as they are, and invalid UTF-8 replaced rather
  // than thrown on.
  return record.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string RunRecordJson(const Model& m, const RunFacts& facts) {
  // Uses RunRecord's default scope.
  return RunRecordText(RunRecord(m, facts));
}

}  // namespace gc
