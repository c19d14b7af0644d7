/*
 * Draws the campaign's ozone sums as a picture on an offscreen QCustomPlot with a date axis.
 * Points are grouped by instrument and sorted by date within each group. Each group becomes one
 * point-only graph with its own colour and error bars tied to it. The axes' ranges are set from
 * the points kept, with a margin, before fonts are sized and the picture is written.
 */
#include "render/ozone_plot.h"

#include <qcustomplot.h>
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "render/chart_file.h"
#include "render/chart_scene.h"

namespace gc {

namespace {

// Seconds since 1970 (QCustomPlot's date axis) at the start of the point's day.
double Seconds(const OzoneSumPoint& p) {
  // Day 1 of the year is 1 January, so the date is that day plus dayOfYear - 1 days.
  const QDate date = QDate(p.year, 1, 1).addDays(p.dayOfYear - 1);
  // Taken in UTC, so the axis shows the same date whatever the machine's time zone.
  return static_cast<double>(date.startOfDay(Qt::UTC).toSecsSinceEpoch());
}

// One colour per instrument, in turn.
constexpr std::array<QRgb, 8> kInstrumentColours = {0x209fdf, 0x99ca53, 0xf6a625, 0x6d5fd5,
                                                    0xbf593e, 0x2d7d6e, 0xd04a8c, 0x555555};

}  // namespace

Result<std::string> DrawOzoneSumPlot(const std::vector<OzoneSumPoint>& points,
                                     const std::string& path) {
  QCustomPlot plot;
  // Rendering only: the widget is never shown.
  plot.setAttribute(Qt::WA_DontShowOnScreen);
  plot.resize(900, 560);
  // The C locale writes numbers with a decimal point, whatever the desktop's language.
  plot.setLocale(QLocale::c());
  // A new first row of the layout holds the title above the plot.
  plot.plotLayout()->insertRow(0);
  plot.plotLayout()->addElement(
      0, 0, new QCPTextElement(&plot, QStringLiteral("Ozone sum per test"), plot.font()));
  auto dates = QSharedPointer<QCPAxisTickerDateTime>::create();
  dates->setDateTimeFormat(QStringLiteral("yyyy-MM-dd"));
  // The ticker reads seconds as UTC, to match Seconds above.
  dates->setDateTimeSpec(Qt::UTC);
  plot.xAxis->setTicker(dates);
  plot.xAxis->setLabel(QStringLiteral("Date of the first scan"));
  plot.yAxis->setLabel(QStringLiteral("Ozone sum"));

  // A std::map orders the instruments by name, so colours are handed out in name order.
  std::map<std::string, std::vector<const OzoneSumPoint*>> byInstrument;
  double low = std::numeric_limits<double>::infinity(), high = -low;
  double first = low, last = -low;
  for (const OzoneSumPoint& p : points) {
    // Points with no finite sum, or with no valid year, are left out of the graphs and the ranges
    // alike.
    if (!std::isfinite(p.ozoneSum) || p.year <= 0) continue;
    byInstrument[p.instrument].push_back(&p);
    const double bar = std::isfinite(p.uncertainty) ? p.uncertainty : 0;
    low = std::min(low, p.ozoneSum - bar);
    high = std::max(high, p.ozoneSum + bar);
    first = std::min(first, Seconds(p));
    last = std::max(last, Seconds(p));
  }
  std::size_t index = 0;
  for (auto& [instrument, members] : byInstrument) {
    // The graph keeps its points in date order; the error bars follow its points by index.
    std::stable_sort(
        members.begin(), members.end(),
        [](const OzoneSumPoint* a, const OzoneSumPoint* b) { return Seconds(*a) < Seconds(*b); });
    // Colours repeat after the eighth instrument: the ninth gets the first colour again.
    const QColor colour(kInstrumentColours[index++ % kInstrumentColours.size()]);
    QCPGraph* graph = plot.addGraph();
    graph->setName(QString::fromStdString(instrument.empty() ? "?" : instrument));
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setPen(QPen(colour));
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, colour, 8));
    auto* bars = new QCPErrorBars(plot.xAxis, plot.yAxis);
    // The error bars stay out of the legend, which then names only instruments.
    bars->removeFromLegend();
    bars->setPen(QPen(colour));
    bars->setDataPlottable(graph);
    for (const OzoneSumPoint* p : members) {
      graph->addData(Seconds(*p), p->ozoneSum);
      bars->addData(std::isfinite(p->uncertainty) ? p->uncertainty : 0);
    }
  }
  // With no point kept, the legend is hidden rather than shown empty.
  plot.legend->setVisible(!byInstrument.empty());
  // The minimum is still infinite only when no point was kept; the axes then keep their default
  // ranges.
  if (std::isfinite(low)) {
    // A margin around the points, so that none sits on the frame; a day either side at least.
    const double pad = high > low ? (high - low) * 0.1 : std::max(std::abs(low) * 0.05, 0.01);
    plot.yAxis->setRange(low - pad, high + pad);
    const double day = 86400.0;
    // With a single date, the span is 2 days * 0.05, that is 8640 seconds on either side.
    const double span = std::max(last - first, 2 * day) * 0.05;
    plot.xAxis->setRange(first - span, last + span);
  }
  // Fonts are set in pixels so that they scale with the picture.
  SizeFontsInPixels(plot);
  return DrawChartPicture(plot, path);
}

}  // namespace gc
