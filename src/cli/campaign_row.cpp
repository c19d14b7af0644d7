/*
 * Turns one test of a campaign into a CampaignRow, then writes that row as a CSV line, a console
 * summary line and a JSON record. MakeCampaignRow takes the directory, the days and the instrument
 * from the run. ReadRecord then takes the mode, the fit residuals, wavelengths, sums,
 * uncertainties, comparison and temperatures from the run's JSON record. Any member that is
 * missing or not a number stays kNone (NaN), and NaN is written as an empty CSV cell.
 * CampaignCsvHeader and CampaignCsvLine must list the same 40 columns in the same order. The
 * status text alone decides whether a row counts as ok, partial or failed.
 */
#include "cli/campaign_row.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "cli/csv_cells.h"
#include "cli/line_text.h"
#include "platform/paths.h"
#include "report/run_record.h"
#include "shell/format.h"
#include "shell/version.h"

namespace gc {

namespace {

using json = nlohmann::ordered_json;

// A message of the program as a row's status: the record, the table and the summary line name
// the program nowhere else, so its name before the message goes.
std::string WithoutProgramName(const std::string& message) {
  // Only a leading "gratingcal: " is cut, so "gratingcal: error: x" becomes "error: x". A name
  // found later in the text stays.
  constexpr std::string_view kName = "gratingcal: ";
  return message.starts_with(kName) ? message.substr(kName.size()) : message;
}

// Anything that is not a JSON number becomes kNone, including the null that Member returns and a
// numeric string such as "1.5". AppendCsvNumber then writes an empty cell, and isfinite checks
// skip the value.
double Number(const json& value) {
  return value.is_number() ? value.get<double>() : CampaignRow::kNone;
}

// A member of an object, or null when the object or the member is missing.
const json& Member(const json& object, const char* key) {
  // A function-local static gives Member one null it can return by reference for every miss
  // without dangling. Because null is not an object, chained calls such as Member(Member(r, "a"),
  // "b") keep yielding null instead of failing.
  static const json null;
  if (!object.is_object()) return null;
  const auto it = object.find(key);
  return it == object.end() ? null : *it;
}

// Integers go through long long, so counts keep all their digits. Other numbers take to_chars'
// shortest round-trip form, so 0.1 stays "0.1". Null, booleans, arrays and objects give an empty
// text.
std::string Text(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
    return std::string(buffer, result.ptr);
  }
  return {};
}

void ReadRecord(const json& record, CampaignRow& row) {
  const json& settings = Member(record, "settings");
  // An instrument already taken from a stored file's extension by MakeCampaignRow wins. The
  // record's instrumentNumber only fills the field when none was found.
  if (row.instrument.empty()) row.instrument = Text(Member(settings, "instrumentNumber"));
  if (settings.is_object()) {
    // The mode of the last run that got through, else the mode the test was run in.
    const json& processedCubic = Member(settings, "processedCubic");
    // A processedCubic of 0 or more decides the mode: 1 means cubic and any other value means
    // quadratic. A negative or missing value falls back to the boolean cubic setting, so
    // processedCubic -1 with cubic true gives "cubic". Mode is only set when settings is an
    // object, so an empty mode marks a record without settings.
    const bool cubic = processedCubic.is_number() && processedCubic.get<int>() >= 0
                           ? processedCubic.get<int>() == 1
                           : Member(settings, "cubic") == true;
    row.mode = cubic ? "cubic" : "quadratic";
    row.zero = Text(Member(settings, "zero"));
    row.calStep = Text(Member(settings, "calStep"));
  }
  const json& points = Member(record, "fitPoints");
  if (points.is_array()) {
    // Residuals are grouped by slit 0 to 5. A point is skipped, and left out of linesUsed, when
    // its slit is not an integer, is outside that range, or has a residual that is not finite.
    std::array<double, 6> sum{};
    std::array<int, 6> count{};
    for (const json& p : points) {
      const json& slit = Member(p, "slit");
      const double residual = Number(Member(p, "residual"));
      if (!slit.is_number_integer() || !std::isfinite(residual)) continue;
      const int s = slit.get<int>();
      if (s < 0 || s >= 6) continue;
      sum[s] += residual * residual;
      ++count[s];
      ++row.linesUsed;
    }
    // The root mean square per slit: residuals 0.3 and -0.4 on slit 2 give sqrt((0.09 + 0.16) / 2)
    // ≈ 0.354. A slit with no points keeps kNone.
    for (int s = 0; s < 6; ++s)
      if (count[s] > 0) row.residualRms[s] = std::sqrt(sum[s] / count[s]);
  }
  // The full-precision figures where the record has them, else the figures as displayed.
  const json& summary = Member(record, "absorptionSummary");
  const json& full = Member(summary, "fullPrecision");
  const json& figures = full.is_object() ? full : summary;
  const json& wavelengths = Member(figures, "wavelengths");
  // Wavelengths are read only when exactly six are present. Any other length leaves all six as
  // kNone rather than filling some slits.
  if (wavelengths.is_array() && wavelengths.size() == 6)
    for (int s = 0; s < 6; ++s) row.wavelengths[s] = Number(wavelengths[s]);
  row.ozoneSum = Number(Member(figures, "ozone"));
  // This comes from the displayed summary even when fullPrecision exists, because the summary line
  // prints the figure the Abs. line shows.
  row.shownOzoneSum = Number(Member(summary, "ozone"));
  row.so2Sum = Number(Member(figures, "so2"));
  row.ozoneInSo2Sum = Number(Member(figures, "ozoneInSo2"));

  const json& uncertainty = Member(record, "uncertainty");
  const json& uWavelengths = Member(uncertainty, "slitWavelengths");
  // The same rule of exactly six entries holds here; any other length leaves every uncertainty as
  // kNone.
  if (uWavelengths.is_array() && uWavelengths.size() == 6)
    for (int s = 0; s < 6; ++s) row.wavelengthUncertainties[s] = Number(uWavelengths[s]);
  row.ozoneSumUncertainty = Number(Member(uncertainty, "ozone"));
  row.so2SumUncertainty = Number(Member(uncertainty, "so2"));
  row.ozoneInSo2SumUncertainty = Number(Member(uncertainty, "ozoneInSo2"));
  const json& comparison = Member(record, "comparison");
  row.oldOzoneSum = Number(Member(comparison, "oldOzone"));
  row.ozoneDifference = Number(Member(comparison, "ozoneDifference"));
  row.ozoneZ = Number(Member(comparison, "ozoneZ"));
  const json& significant = Member(comparison, "significant");
  const json& result = Member(comparison, "result");
  // Cannot be told is neither true nor false: the cell stays empty.
  const bool untold = result.is_string() && result.get<std::string>() == "cannot be told";
  // The field stays empty when significant is not a boolean or the result says it cannot be told.
  // Only a real boolean gives "true" or "false".
  if (significant.is_boolean() && !untold)
    row.significant = significant.get<bool>() ? "true" : "false";
  const json& temperature = Member(record, "temperature");
  row.temperatureLow = Number(Member(temperature, "lowest"));
  row.temperatureHigh = Number(Member(temperature, "highest"));
}

}  // namespace

CampaignRow MakeCampaignRow(const std::string& directory, const TestRun& run) {
  CampaignRow row;
  row.directory = directory;
  row.firstDay = run.folder.firstDay;
  row.lastDay = run.folder.lastDay;
  // The first stored file whose name has a dot gives the instrument, as the text after its last
  // dot; a name ending in ".185" gives "185". Once it is set, the remaining files are skipped.
  for (const LoadedFile& file : run.files) {
    if (!file.stored || !row.instrument.empty()) continue;
    const auto dot = file.name.rfind('.');
    if (dot != std::string::npos) row.instrument = file.name.substr(dot + 1);
  }
  if (run.record) ReadRecord(*run.record, row);
  row.warnings = static_cast<int>(run.warnings.size());
  // Status 0 gives "ok", or "partial" when the run lists incomplete parts. A nonzero status uses
  // the run's error text without the program name, or "failed with status N" when that text is
  // empty. Both of those count as failed().
  if (run.status == 0) {
    row.status = run.incomplete.empty() ? "ok" : "partial";
  } else {
    row.status = run.error.empty() ? "failed with status " + std::to_string(run.status)
                                   : WithoutProgramName(run.error);
  }
  return row;
}

// Only the directory and the status are set. Every number stays kNone and mode stays empty, so the
// CSV line is mostly empty cells and lines_used is blank too.
CampaignRow FailedCampaignRow(const std::string& directory, const std::string& error) {
  CampaignRow row;
  row.directory = directory;
  row.status = WithoutProgramName(error);
  return row;
}

// The column order must match CampaignCsvLine field by field: 8 leading columns, 6 RMS, 6
// wavelengths, 3 sums, 6 wavelength uncertainties, 6 further uncertainty and comparison columns,
// then 5 trailing ones, 40 in all.
std::string CampaignCsvHeader() {
  std::string header = "directory,instrument,first_day,last_day,mode,zero,calstep,lines_used";
  for (int s = 0; s < 6; ++s) header += ",rms_slit" + std::to_string(s) + "_A";
  for (int s = 0; s < 6; ++s) header += ",wavelength_slit" + std::to_string(s) + "_A";
  header += ",ozone_sum,so2_sum,ozone_in_so2_sum";
  for (int s = 0; s < 6; ++s) header += ",u_wavelength_slit" + std::to_string(s) + "_A";
  header +=
      ",u_ozone_sum,u_so2_sum,u_ozone_in_so2_sum,old_ozone_sum,ozone_difference,ozone_z,"
      "significant,warnings,status,scan_temperature_low_C,scan_temperature_high_C\n";
  return header;
}

std::string CampaignCsvLine(const CampaignRow& row) {
  std::string line;
  AppendCsvField(line, row.directory);
  line += ',';
  AppendCsvField(line, row.instrument);
  line += ',';
  if (row.firstDay) line += IsoDate(*row.firstDay);
  line += ',';
  if (row.lastDay) line += IsoDate(*row.lastDay);
  line += ',' + row.mode + ',';
  AppendCsvField(line, row.zero);
  line += ',';
  AppendCsvField(line, row.calStep);
  line += ',';
  // linesUsed is written only when mode is set, so a test whose record had no settings shows an
  // empty cell rather than 0.
  if (!row.mode.empty()) line += std::to_string(row.linesUsed);
  for (double value : row.residualRms) {
    line += ',';
    AppendCsvNumber(line, value);
  }
  for (double value : row.wavelengths) {
    line += ',';
    AppendCsvNumber(line, value);
  }
  for (double value : {row.ozoneSum, row.so2Sum, row.ozoneInSo2Sum}) {
    line += ',';
    AppendCsvNumber(line, value);
  }
  for (double value : row.wavelengthUncertainties) {
    line += ',';
    AppendCsvNumber(line, value);
  }
  for (double value : {row.ozoneSumUncertainty, row.so2SumUncertainty, row.ozoneInSo2SumUncertainty,
                       row.oldOzoneSum, row.ozoneDifference, row.ozoneZ}) {
    line += ',';
    AppendCsvNumber(line, value);
  }
  line += ',' + row.significant;
  line += ',' + std::to_string(row.warnings) + ',';
  AppendCsvField(line, row.status);
  for (double value : {row.temperatureLow, row.temperatureHigh}) {
    line += ',';
    AppendCsvNumber(line, value);
  }
  line += '\n';
  return line;
}

std::string CampaignSummaryLine(const CampaignRow& row) {
  // Each label is padded to eight characters, so the directories that follow line up in a column.
  std::string line = row.ok() ? "ok      " : row.partial() ? "partial " : "FAILED  ";
  line += LineText(row.directory);
  if (!row.instrument.empty()) line += "  instrument " + LineText(row.instrument);
  if (row.firstDay) line += "  " + IsoDate(*row.firstDay);
  if (!row.mode.empty()) line += "  " + row.mode;
  // The ozone sum appears with four decimals only when the shown figure is finite. Otherwise the
  // part is left out entirely.
  if (std::isfinite(row.shownOzoneSum)) line += Format("  ozone sum %.4f", row.shownOzoneSum);
  line += "  warnings " + std::to_string(row.warnings);
  if (row.failed()) line += "  error: " + LineText(row.status);
  line += '\n';
  return line;
}

json CampaignRecord(const CampaignRow& row, const std::optional<json>& record) {
  json out;
  // A run's own record is reused as it stands. Without one, a stopped-run record is built from the
  // program version, the absolute normalised directory and, for a failed row, the status as its
  // error.
  if (record) {
    out = *record;  // its input directory is absolute already
  } else {
    RunFacts facts;
    facts.programVersion = ProgramVersion();
    std::error_code ec;
    // With the error_code overload, absolute does not throw on failure; it returns an empty path,
    // so the directory becomes an empty string.
    facts.inputDirectory =
        std::filesystem::absolute(platform::PathOf(row.directory), ec).lexically_normal().string();
    facts.error = row.failed() ? row.status : std::string();
    out = StoppedRunRecord(facts);
  }
  // Every failed row is marked "failed", and its text goes to "error". Rows that did not fail keep
  // "ok" or "partial".
  out["status"] = row.failed() ? "failed" : row.status;
  if (row.failed()) out["error"] = row.status;
  return out;
}

}  // namespace gc
