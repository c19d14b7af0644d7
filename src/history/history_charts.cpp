/*
 * Builds the two history charts as plain chart data: the ozone sum per test and the change of each
 * slit's wavelength at the common step. Both share DateAxis, which pads the earliest and latest
 * plotted date by half a year. Each error bar is its own two-point series named by a running
 * count, so names stay unique. WavelengthChangeChart reads the ordered drift points and optional
 * fit in InstrumentHistory, so it must run after FinishInstrumentHistory has filled them.
 */
#include "history/history_charts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "shell/format.h"

namespace gc {

namespace {

// Indexed by slit number, so slit s and its bars and drift line share one colour.
constexpr Rgb kSlitColours[kSlitCount] = {colours::kBlack, colours::kRed,    colours::kGreen,
                                          colours::kBlue,  colours::kOrange, colours::kPurple};

// The dates of the tests with half a year to spare either side.
Axis DateAxis(const std::vector<double>& years) {
  Axis a;
  a.title = "Date (year)";
  a.format = "0.0";
  // With no dates the axis gets no fixed range and is left to the drawing layer.
  if (!years.empty()) {
    a.fixedMin = *std::min_element(years.begin(), years.end()) - 0.5;
    a.fixedMax = *std::max_element(years.begin(), years.end()) + 0.5;
  }
  return a;
}

}  // namespace

Chart OzoneSumHistoryChart(const std::vector<HistoryTest>& tests, const InstrumentHistory& h) {
  Chart chart;
  chart.title = "Instrument " + h.instrument + ": ozone sum";
  chart.left.title = "Ozone sum";
  chart.left.format = "0.0000";
  chart.right.visible = false;
  Series sums;
  sums.name = "OzoneSum";
  sums.title = "ozone sum +- u";
  sums.kind = SeriesKind::Point;
  sums.colour = colours::kBlue;
  std::vector<Series> bars;
  for (std::size_t i : h.tests) {
    const HistoryTest& t = tests[i];
    const auto year = DecimalYear(t);
    // A test without a date, without figures or with no computed sum is left off the chart.
    if (!year || !t.figures || !t.figures->ozone.computed) continue;
    const double sum = t.figures->ozone.value;
    sums.Add(*year, sum, colours::kBlue, t.folder);
    // The point stays plotted when the sum has no uncertainty; only its bar is skipped.
    if (!t.figures->ozone.u) continue;
    Series bar;
    bar.name = "OzoneSumU" + std::to_string(bars.size());
    bar.colour = colours::kBlue;
    bar.Add(*year, sum - *t.figures->ozone.u, colours::kBlue);
    bar.Add(*year, sum + *t.figures->ozone.u, colours::kBlue);
    bars.push_back(std::move(bar));
  }
  std::vector<double> years;
  // The axis spans only the tests that were plotted, not every test of the instrument.
  for (const ChartPoint& p : sums.points) years.push_back(p.x);
  chart.bottom = DateAxis(years);
  chart.series.push_back(std::move(sums));
  for (Series& bar : bars) chart.series.push_back(std::move(bar));
  return chart;
}

Chart WavelengthChangeChart(const InstrumentHistory& h) {
  Chart chart;
  chart.title = "Instrument " + h.instrument + ": wavelength change" +
                (h.commonStep ? Format(" at step %d", *h.commonStep) : std::string());
  std::vector<double> years;
  for (const DriftPoint& p : h.scale) years.push_back(p.year);
  chart.bottom = DateAxis(years);
  chart.left.title = "Change since the first test (A)";
  chart.left.format = "0.000";
  chart.right.visible = false;
  std::vector<Series> extras;
  for (int s = 0; s < kSlitCount; ++s) {
    Series slit;
    slit.name = "Slit" + std::to_string(s);
    slit.title = "slit " + std::to_string(s);
    // An instrument's one test shows as a point: a line needs two.
    slit.kind = h.scale.size() == 1 ? SeriesKind::Point : SeriesKind::Line;
    slit.colour = kSlitColours[s];
    slit.penWidth = 2;
    // Expects h.scale to hold at least one point: every change is measured from the earliest test,
    // whose own change is 0.
    const double origin = h.scale.front().wavelength[s];
    for (const DriftPoint& p : h.scale) {
      const double change = p.wavelength[s] - origin;
      slit.Add(p.year, change, kSlitColours[s]);
      // Each test's +-u as a short bar without a legend entry.
      const auto& variance = p.covariance[s][s];
      // The negated comparison also rejects a NaN variance, not just a negative one.
      if (!variance || !(*variance >= 0)) continue;
      Series bar;
      // The running count of extras keeps bar names unique across all six slits.
      bar.name = Format("Slit%dU%zu", s, extras.size());
      bar.colour = kSlitColours[s];
      bar.Add(p.year, change - std::sqrt(*variance), kSlitColours[s]);
      bar.Add(p.year, change + std::sqrt(*variance), kSlitColours[s]);
      extras.push_back(std::move(bar));
    }
    chart.series.push_back(std::move(slit));
    // The fitted drift line over the tests' dates, dashed and without a legend entry.
    if (h.drift && h.drift->slits[s].rate && h.drift->slits[s].meanYear) {
      const SlitDrift& d = h.drift->slits[s];
      Series line;
      line.name = Format("Slit%dDrift", s);
      line.colour = kSlitColours[s];
      line.style = LineStyle::Dashed;
      // The dashed line runs from the earliest to the latest test's date; with atMeanYear 3000.10,
      // rate 0.01, meanYear 2015 and a year of 2012 the point is 3000.07 minus the origin.
      for (double year : {years.front(), years.back()})
        line.Add(year, *d.atMeanYear + *d.rate * (year - *d.meanYear) - origin, kSlitColours[s]);
      extras.push_back(std::move(line));
    }
  }
  // Bars and drift lines go after all six slit series, so chart.series[s] is slit s.
  for (Series& e : extras) chart.series.push_back(std::move(e));
  return chart;
}

}  // namespace gc
