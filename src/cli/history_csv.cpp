/*
 * Builds the history's CSV text: a header naming every column and, per instrument, one row per
 * test followed by one row per pair. Test and pair rows share one set of columns. Each row fills
 * its own cells and leaves the other kind's cells empty by appending counted commas, so
 * kTestCells, kPairCells and the other blank counts must match the header or every later column
 * shifts. Missing numbers are passed to AppendCsvNumber as NaN.
 */
#include "cli/history_csv.h"

#include <cmath>
#include <limits>

#include "cli/csv_cells.h"

namespace gc {

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

double Value(const std::optional<double>& v) {
  return v ? *v : kNone;
}

void Field(std::string& line, const std::string& text) {
  line += ',';
  AppendCsvField(line, text);
}

void Number(std::string& line, double value) {
  line += ',';
  AppendCsvNumber(line, value);
}

// Field and Number each begin with a comma, so every comma added here stands for one empty cell.
void Blank(std::string& line, int cells) {
  line.append(static_cast<std::size_t>(cells), ',');
}

std::string Date(const std::optional<ScanDay>& day) {
  return day ? IsoDate(*day) : std::string();
}

// The cells of a test that a pair row leaves empty: from status to constants_file.
constexpr int kTestCells = 6 + 4 * kSlitCount + 9;
// The cells of a pair that a test row leaves empty: from earlier_date to constants_changed.
constexpr int kPairCells = 3 + 3 * kSlitCount + 10;

std::string TestRow(const HistoryTest& t) {
  std::string line = "test";
  Field(line, t.instrument);
  Field(line, Date(t.firstDay));
  Field(line, t.directory);
  Field(line, HistoryStatusName(t.status));
  Field(line, t.why);
  Field(line, t.mode);
  Field(line, t.zero);
  Field(line, t.calStep);
  if (t.figures) {
    const CalibrationUncertainty& f = *t.figures;
    Number(line, f.step);
    for (const SlitUncertainty& s : f.slits) Number(line, s.fitted ? s.wavelength : kNone);
    for (const SlitUncertainty& s : f.slits) Number(line, Value(s.u));
    for (const SlitUncertainty& s : f.slits) Number(line, s.fitted ? s.resolution : kNone);
    for (const SlitUncertainty& s : f.slits) Number(line, Value(s.uResolution));
    for (const SumUncertainty* sum : {&f.ozone, &f.so2, &f.ozoneInSo2}) {
      Number(line, sum->computed ? sum->value : kNone);
      Number(line, Value(sum->u));
    }
    Field(line, f.cautions.empty() ? "ok" : "caution");
  } else {
    // The step, four cells per slit, the six sums and quality. The warnings and constants_file
    // that follow are written in both cases.
    Blank(line, 1 + 4 * kSlitCount + 7);
  }
  line += ',' + std::to_string(t.warnings);
  Field(line, t.constantsFile);
  Blank(line, kPairCells);
  // The two scan temperatures are the last columns, after the pair cells.
  const auto& temperatures = t.figures ? t.figures->scanTemperatures : std::nullopt;
  Number(line, temperatures ? temperatures->lowest : kNone);
  Number(line, temperatures ? temperatures->highest : kNone);
  return line + '\n';
}

std::string PairRow(const std::vector<HistoryTest>& tests, const HistoryPair& p) {
  const HistoryTest& a = tests[p.earlier];
  const HistoryTest& b = tests[p.later];
  std::string line = "pair";
  Field(line, b.instrument);
  Field(line, Date(b.firstDay));
  Field(line, b.directory);
  // A pair row puts its compared or not-compared state in the status column and its reason in the
  // reason column.
  Field(line, p.comparison ? "ok" : "not compared");
  Field(line, p.why);
  Blank(line, 3);  // mode, zero, calstep: the tests' rows hold them
  Number(line, b.figures ? b.figures->step : kNone);
  // The cells from the per-slit wavelengths through constants_file stay empty. The later test's
  // step sits in the step column just before them.
  Blank(line, kTestCells - 6);
  Field(line, Date(a.firstDay));
  Field(line, a.directory);
  Number(line, Value(p.years));
  if (p.comparison) {
    const OldConstantsComparison& c = *p.comparison;
    for (const auto& d : c.difference) Number(line, Value(d));
    for (const auto& u : c.combinedU) Number(line, Value(u));
    for (const auto& z : c.z) Number(line, Value(z));
    Number(line, c.chi2);
    line += ',' + std::to_string(c.dof);
    Number(line, Value(c.pValue));
    // Cannot be told is neither: the cell stays empty and the verdict says why.
    Field(line, c.kind == VerdictKind::CannotBeTold ? "" : c.significant ? "true" : "false");
    Field(line, VerdictName(c.kind));
    // A non-finite ozone difference becomes an empty cell, like an absent value.
    Number(line, Value(std::isfinite(c.ozoneDifference) ? std::optional(c.ozoneDifference)
                                                        : std::nullopt));
    Number(line, Value(c.ozoneU));
    Number(line, Value(c.ozoneZ));
    Number(line, Value(c.totalOzoneChangePercent));
  } else {
    // Three cells per slit for the difference, u and z, then the nine cells from chi2 to
    // total_ozone_change_percent. constants_changed follows in both cases.
    Blank(line, 3 * kSlitCount + 9);
  }
  Field(line, p.constantsChanged ? (*p.constantsChanged ? "true" : "false") : "");
  Blank(line, 2);  // the scan temperatures: the tests' rows hold them
  return line + '\n';
}

}  // namespace

std::string HistoryCsvHeader() {
  std::string h = "kind,instrument,date,directory,status,reason,mode,zero,calstep,step";
  const auto perSlit = [&h](const char* name, const char* unit) {
    for (int s = 0; s < kSlitCount; ++s) h += "," + std::string(name) + std::to_string(s) + unit;
  };
  perSlit("wavelength_slit", "_A");
  perSlit("u_wavelength_slit", "_A");
  perSlit("resolution_slit", "_A");
  perSlit("u_resolution_slit", "_A");
  h += ",ozone_sum,u_ozone_sum,so2_sum,u_so2_sum,ozone_in_so2_sum,u_ozone_in_so2_sum,quality,"
       "warnings,constants_file,earlier_date,earlier_directory,years";
  perSlit("difference_slit", "_A");
  perSlit("u_difference_slit", "_A");
  perSlit("z_slit", "");
  h += ",chi2,dof,p_value,significant,verdict,ozone_difference,u_ozone_difference,ozone_z,"
       "total_ozone_change_percent,constants_changed,scan_temperature_low_C,"
       "scan_temperature_high_C\n";
  return h;
}

std::string HistoryCsvRows(const std::vector<HistoryTest>& tests,
                           const InstrumentHistory& instrument) {
  std::string rows;
  for (std::size_t i : instrument.tests) rows += TestRow(tests[i]);
  for (const HistoryPair& p : instrument.pairs) rows += PairRow(tests, p);
  return rows;
}

}  // namespace gc
