#include "shell/model.h"

#include "shell/line_grid.h"
#include "shell/text_convert.h"

namespace gc {

namespace {

Series MakeSeries(std::string name, std::string title, SeriesKind kind, Rgb colour,
                  int penWidth = 1, LineStyle style = LineStyle::Solid) {
  Series s;
  s.name = std::move(name);
  s.title = std::move(title);
  s.kind = kind;
  s.colour = colour;
  s.penWidth = penWidth;
  s.style = style;
  return s;
}

void DesignScanChart(Chart& g) {
  using namespace colours;
  g.bottom.title = "Step number";
  g.bottom.format = "###0";
  g.bottom.increment = 50;
  g.bottom.minorTicks = 4;
  g.left.title = "Counts";
  g.right.visible = false;
  g.right.fixedMin = 0.9;
  g.right.fixedMax = 1.2;
  g.right.increment = 0.05;
  g.series = {MakeSeries("Series1", "Forward scan", SeriesKind::Line, kPurple),
              MakeSeries("Series6", "Backward scan", SeriesKind::Line, kDarkBlue, 2),
              MakeSeries("Series2", "", SeriesKind::Line, kRed),
              MakeSeries("Series7", "", SeriesKind::Line, kGrey),
              MakeSeries("Series8", "", SeriesKind::Line, kFuchsia),
              MakeSeries("Series5", "", SeriesKind::Arrow, kBlue),
              MakeSeries("Series3", "", SeriesKind::Line, kGreen),
              MakeSeries("Series4", "", SeriesKind::Line, kYellow),
              MakeSeries("Series9", "", SeriesKind::Line, kTeal),
              MakeSeries("Series16", "Ratio Down/Up", SeriesKind::Line, kBlack, 2)};
  g.Get("Series2").showMarks = true;
  g.Get("Series16").rightAxis = true;
}

void DesignResidualChart(Chart& c, std::string title, std::string series, Rgb colour) {
  c.title = std::move(title);
  c.series = {MakeSeries(std::move(series), "", SeriesKind::Point, colour)};
}

void DesignComparisonChart(Chart& c) {
  using namespace colours;
  c.title = "DCF1 - DCF2 vs wavelength";
  c.bottom.title = "Wavelength in A";
  c.left.title = "difference in micrometer steps";
  c.series = {MakeSeries("PointSeries4", "Slit0", SeriesKind::Line, kPurple, 1, LineStyle::Dashed),
              MakeSeries("Series11", "Slit1", SeriesKind::Line, kOrange, 4),
              MakeSeries("Series12", "Slit2", SeriesKind::Line, kBlue, 1, LineStyle::Dashed),
              MakeSeries("Series13", "Slit3", SeriesKind::Line, kBlack, 1, LineStyle::Dashed),
              MakeSeries("Series14", "Slit4", SeriesKind::Line, kDarkPurple, 1, LineStyle::Dashed),
              MakeSeries("Series15", "Slit5", SeriesKind::Line, kRed, 4)};
  c.Get("PointSeries4").visible = false;  // "slit0" starts unchecked
}

}  // namespace

int StepCorrection(const Model& m) {
  return ToInteger(m.controls.CalStep.text) - m.scanCalStep;
}

Model::Model() {
  EmptyScanTable(scanTable);
  for (int slot = 1; slot <= kUsedSlots; ++slot) controls.SlotLabels[slot].text = kEmptySlotLabel;
  DesignScanChart(controls.Graph);
  DesignResidualChart(controls.Chart1, "Fitiing residual for each slit", "Series10",
                      colours::kBlue);
  DesignResidualChart(controls.Chart2, "Fitiing residual for each line", "PointSeries1",
                      colours::kGreen);
  DesignResidualChart(controls.Chart3, "Fitiing residual vs. steps", "PointSeries2", colours::kRed);
  DesignResidualChart(controls.Chart4, "Fitiing residual vs. wavelength", "PointSeries3",
                      colours::kBlack);
  DesignComparisonChart(controls.Chart5);
}

}  // namespace gc
