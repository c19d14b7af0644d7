#include "report/run_record.h"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "report/operational_constants.h"
#include "report/save_settings.h"
#include "report/umkehr_constants.h"
#include "shell/text_convert.h"
#include "uncertainty/uncertainty_json.h"

namespace gc {

namespace {

using json = nlohmann::ordered_json;

// A 32-bit field of a scan as the decimal number it shows (2893.6, not 2893.60009765625).
double FloatField(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::strtod(std::string(text, result.ptr).c_str(), nullptr);
}

json Settings(const Model& m, const SaveSettings& s) {
  const Controls& c = m.controls;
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
          {"dcfName", c.DCFname.text}};
}

json FitPointsRecord(const Model& m, const SaveSettings& s) {
  json points = json::array();
  const FitPoints& fp = m.fitPoints;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    for (int j = 1; j <= fp.count[slit]; ++j) {
      const int slot = fp.slot[slit][j];
      const LineScan& cell = m.scanTable.at(slit, slot);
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

json SlitsRecord(const Model& m) {
  const SlitPolynomials& p = m.polynomials;
  json slits = json::array();
  for (int s = 0; s < kSlitCount; ++s) {
    json dispersion = json::array(), derived = json::array(), resolution = json::array();
    for (int i = 0; i < p.termCount && i < 4; ++i) dispersion.push_back(p.dispersion[s][i]);
    for (int i = 0; i < 3; ++i) derived.push_back(p.derivedQuadratic[s][i]);
    for (int i = 0; i < p.resolutionTermCount && i < 3; ++i)
      resolution.push_back(p.resolutionPolynomial[s][i]);
    json slit = {{"slit", s}, {"dispersion", dispersion}, {"resolution", resolution}};
    if (p.termCount == 4) slit["derivedQuadratic"] = derived;
    slits.push_back(slit);
  }
  return slits;
}

// The last line of the Abs. memo: six wavelengths and the sums A, B and C.
json AbsorptionRecord(const Model& m) {
  const auto& lines = m.controls.Absorp.lines;
  if (lines.empty()) return nullptr;
  json record = {{"line", lines.back()}};
  std::istringstream fields(lines.back());
  std::vector<double> values;
  std::string field;
  try {
    while (fields >> field) values.push_back(ToDecimal(field));
  } catch (const ConversionError&) {
    values.clear();
  }
  if (values.size() == 9) {
    record["wavelengths"] = std::vector<double>(values.begin(), values.begin() + 6);
    record["ozone"] = values[6];
    record["so2"] = values[7];
    record["ozoneInSo2"] = values[8];
  }
  return record;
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
  return {{"step", f.blockStep},
          {"wavelengths", f.wavelength},
          {"resolutions", f.resolution},
          {"values", f.umkehrValues},
          {"rayleigh", f.rayleigh}};
}

}  // namespace

json RunRecord(const Model& m, const std::vector<std::string>& savedFiles) {
  const SaveSettings settings = ReadSaveSettings(m);
  json blocks = json::array();
  for (int d : CandidateCalSteps(settings))
    blocks.push_back(OperationalRecord(ComputeOperationalBlock(m, settings, d)));
  const UmkehrConstants u =
      ComputeUmkehrConstants(m, settings, ComputeUmkehrPositions(m, settings));
  json umkehr = {
      {"umkOffset", u.positions.umkOffset},          {"no2Switch", u.positions.no2Switch},
      {"first", UmkehrBlockRecord(u.first)},         {"second", UmkehrBlockRecord(u.second)},
      {"newOzoneWeights", u.first.newWeights.ozone}, {"newSo2Weights", u.first.newWeights.so2}};
  json record = {{"settings", Settings(m, settings)},
                 {"fitPoints", FitPointsRecord(m, settings)},
                 {"slits", SlitsRecord(m)},
                 {"offsetCorrections", m.offsetCorrections},
                 {"absorptionSummary", AbsorptionRecord(m)},
                 {"operationalBlocks", blocks},
                 {"umkehr", umkehr},
                 {"savedFiles", savedFiles}};
  AddUncertaintyRecord(record, m);
  return record;
}

std::string RunRecordJson(const Model& m, const std::vector<std::string>& savedFiles) {
  return RunRecord(m, savedFiles).dump(2) + "\n";
}

}  // namespace gc
