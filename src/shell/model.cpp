/*
 * Builds a fresh model's window: the constructor empties the scan table, gives slots 1 to
 * kUsedSlots the empty label, and lays out the scan chart, four residual charts and the DCF
 * comparison chart through the design helpers. StepCorrection turns the CalStep field into a shift
 * against the cal step the scans were recorded with.
 */
#include "shell/model.h"

#include "shell/line_grid.h"
#include "shell/text_convert.h"

namespace gc {

namespace {

// Pen width 1 and a solid line unless given; the series' name comes from StoredName of its id.
Series MakeSeries(SeriesId id, std::string title, SeriesKind kind, Rgb colour, int penWidth = 1,
                  LineStyle style = LineStyle::Solid) {
  Series s;
  s.name = StoredName(id);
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
  // The right axis stays hidden but keeps a fixed range of 0.9 to 1.2 in steps of 0.05, the axis
  // the Ratio series is put on below.
  g.right.visible = false;
  g.right.fixedMin = 0.9;
  g.right.fixedMax = 1.2;
  g.right.increment = 0.05;
  g.series = {MakeSeries(SeriesId::ForwardScan, "Forward scan", SeriesKind::Line, kPurple),
              MakeSeries(SeriesId::BackwardScan, "Backward scan", SeriesKind::Line, kDarkBlue, 2),
              MakeSeries(SeriesId::CentreMark, "", SeriesKind::Line, kRed),
              MakeSeries(SeriesId::LowFlank, "", SeriesKind::Line, kGrey),
              MakeSeries(SeriesId::HighFlank, "", SeriesKind::Line, kFuchsia),
              MakeSeries(SeriesId::HalfWidth, "", SeriesKind::Arrow, kBlue),
              MakeSeries(SeriesId::SpareGreen, "", SeriesKind::Line, kGreen),
              MakeSeries(SeriesId::SpareYellow, "", SeriesKind::Line, kYellow),
              MakeSeries(SeriesId::SpareTeal, "", SeriesKind::Line, kTeal),
              MakeSeries(SeriesId::Ratio, "Ratio Down/Up", SeriesKind::Line, kBlack, 2)};
  // Get looks the series up by id, so these lines must follow the assignment of the series list.
  g.Get(SeriesId::CentreMark).showMarks = true;
  g.Get(SeriesId::Ratio).rightAxis = true;
}

void DesignResidualChart(Chart& c, std::string title, SeriesId series, Rgb colour) {
  c.title = std::move(title);
  // Replaces any earlier series with the one point series.
  c.series = {MakeSeries(series, "", SeriesKind::Point, colour)};
}

void DesignComparisonChart(Chart& c) {
  using namespace colours;
  c.title = "DCF1 - DCF2 vs wavelength";
  c.bottom.title = "Wavelength in A";
  c.left.title = "difference in micrometer steps";
  c.series = {
      MakeSeries(SeriesId::Slit0Difference, "Slit0", SeriesKind::Line, kPurple, 1,
                 LineStyle::Dashed),
      MakeSeries(SeriesId::Slit1Difference, "Slit1", SeriesKind::Line, kOrange, 4),
      MakeSeries(SeriesId::Slit2Difference, "Slit2", SeriesKind::Line, kBlue, 1, LineStyle::Dashed),
      MakeSeries(SeriesId::Slit3Difference, "Slit3", SeriesKind::Line, kBlack, 1,
                 LineStyle::Dashed),
      MakeSeries(SeriesId::Slit4Difference, "Slit4", SeriesKind::Line, kDarkPurple, 1,
                 LineStyle::Dashed),
      MakeSeries(SeriesId::Slit5Difference, "Slit5", SeriesKind::Line, kRed, 4)};
  c.Get(SeriesId::Slit0Difference).visible = false;  // "slit0" starts unchecked
}

}  // namespace

int StepCorrection(const Model& m) {
  // For example CalStep "140" with scans recorded at 138 gives 2; a text that is not a whole
  // number raises the conversion error.
  return ToInteger(m.controls.CalStep.text) - m.scanCalStep;
}

Model::Model() {
  EmptyScanTable(scanTable);
  // Slot 0 gets no label text here; the rest get the same text Clear puts back.
  for (int slot = 1; slot <= kUsedSlots; ++slot) controls.SlotLabels[slot].text = kEmptySlotLabel;
  DesignScanChart(controls.Graph);
  DesignResidualChart(controls.Chart1, "Fitiing residual for each slit", SeriesId::ResidualBySlit,
                      colours::kBlue);
  DesignResidualChart(controls.Chart2, "Fitiing residual for each line", SeriesId::ResidualByLine,
                      colours::kGreen);
  DesignResidualChart(controls.Chart3, "Fitiing residual vs. steps", SeriesId::ResidualByStep,
                      colours::kRed);
  DesignResidualChart(controls.Chart4, "Fitiing residual vs. wavelength",
                      SeriesId::ResidualByWavelength, colours::kBlack);
  DesignComparisonChart(controls.Chart5);
}

}  // namespace gc
