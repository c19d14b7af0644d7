#include "render/ozone_plot.h"

#include <QChart>
#include <QChartView>
#include <QDate>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "render/chart_file.h"

namespace gc {

namespace {

double Msecs(const OzoneSumPoint& p) {
  const QDate date = QDate(p.year, 1, 1).addDays(p.dayOfYear - 1);
  return static_cast<double>(date.startOfDay(Qt::UTC).toMSecsSinceEpoch());
}

}  // namespace

Result<std::string> DrawOzoneSumPlot(const std::vector<OzoneSumPoint>& points,
                                     const std::string& path) {
  auto* chart = new QChart;
  chart->setTitle(QStringLiteral("Ozone sum per test"));
  auto* dateAxis = new QDateTimeAxis;
  dateAxis->setTitleText(QStringLiteral("Date of the first scan"));
  dateAxis->setFormat(QStringLiteral("yyyy-MM-dd"));
  auto* sumAxis = new QValueAxis;
  sumAxis->setTitleText(QStringLiteral("Ozone sum"));
  chart->addAxis(dateAxis, Qt::AlignBottom);
  chart->addAxis(sumAxis, Qt::AlignLeft);

  std::map<std::string, std::vector<const OzoneSumPoint*>> byInstrument;
  double low = std::numeric_limits<double>::infinity(), high = -low;
  double first = low, last = -low;
  for (const OzoneSumPoint& p : points) {
    if (!std::isfinite(p.ozoneSum) || p.year <= 0) continue;
    byInstrument[p.instrument].push_back(&p);
    const double bar = std::isfinite(p.uncertainty) ? p.uncertainty : 0;
    low = std::min(low, p.ozoneSum - bar);
    high = std::max(high, p.ozoneSum + bar);
    first = std::min(first, Msecs(p));
    last = std::max(last, Msecs(p));
  }
  for (const auto& [instrument, members] : byInstrument) {
    auto* series = new QScatterSeries;
    series->setName(QString::fromStdString(instrument.empty() ? "?" : instrument));
    series->setMarkerSize(8);
    for (const OzoneSumPoint* p : members) series->append(Msecs(*p), p->ozoneSum);
    chart->addSeries(series);
    series->attachAxis(dateAxis);
    series->attachAxis(sumAxis);
    for (const OzoneSumPoint* p : members) {
      if (!std::isfinite(p->uncertainty)) continue;
      auto* bar = new QLineSeries;
      bar->setColor(series->color());
      bar->append(Msecs(*p), p->ozoneSum - p->uncertainty);
      bar->append(Msecs(*p), p->ozoneSum + p->uncertainty);
      chart->addSeries(bar);
      bar->attachAxis(dateAxis);
      bar->attachAxis(sumAxis);
      for (QLegendMarker* marker : chart->legend()->markers(bar)) marker->setVisible(false);
    }
  }
  if (std::isfinite(low)) {
    // A margin around the points, so that none sits on the frame; a day either side at least.
    const double pad = high > low ? (high - low) * 0.1 : std::max(std::abs(low) * 0.05, 0.01);
    sumAxis->setRange(low - pad, high + pad);
    const double day = 86400000.0;
    const double span = std::max(last - first, 2 * day) * 0.05;
    dateAxis->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first - span), Qt::UTC),
                       QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last + span), Qt::UTC));
  }

  QChartView view(chart);  // owns the chart
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.setRenderHint(QPainter::Antialiasing);
  view.resize(900, 560);
  view.show();
  chart->layout()->activate();
  return DrawChartPicture(view, path);
}

}  // namespace gc
