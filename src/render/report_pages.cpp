/*
 * Lays out A4 report pages top to bottom. A cursor in millimetres, yMm_, tracks the current height
 * on the page, and each block (title, heading, paragraph, facts, table, rectangle) first asks Need
 * for its height. When the block would not fit, Need starts a new page, which draws its footer and
 * resets the cursor. Begin must come first: it starts the painter and derives the page's size in
 * millimetres from the device. End closes the painter.
 */
#include "render/report_pages.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <algorithm>

namespace gc {

// A4 at 300 dots per inch, with margins of 15 mm left and right, 12 mm at the top and 10 mm at the
// bottom.
void SetUpReportPdf(QPdfWriter& writer, const QString& version, const QString& title) {
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(15, 12, 15, 10), QPageLayout::Millimeter);
  writer.setResolution(300);
  writer.setCreator(QStringLiteral("gratingcal %1").arg(version));
  writer.setTitle(title);
}

namespace {
// The band kept at each page's foot for the rule, the footer text and the page number.
constexpr double kFooterMm = 7;
constexpr double kCellPaddingMm = 1.2;
const QColor kRule(150, 150, 150);
const QColor kShade(238, 242, 247);
}  // namespace

ReportPages::ReportPages(QPagedPaintDevice& device, QString footer)
    : device_(device), footer_(std::move(footer)) {}

bool ReportPages::Begin() {
  // When the painter cannot start, nothing else is set up and the caller must not draw.
  if (!painter_.begin(&device_)) return false;
  painter_.setModes(QCPPainter::pmVectorized | QCPPainter::pmNoCaching);
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setRenderHint(QPainter::TextAntialiasing);
  // Device units per millimetre: at 300 dpi, 300 / 25.4, about 11.81.
  unitsPerMm_ = device_.logicalDpiY() / 25.4;
  widthMm_ = device_.width() / unitsPerMm_;
  // The usable height excludes the footer band, so content never runs into it.
  heightMm_ = device_.height() / unitsPerMm_ - kFooterMm;
  yMm_ = 0;
  // The first page's footer is drawn here; NewPage draws it for each later page.
  DrawFooter();
  return true;
}

bool ReportPages::End() {
  return painter_.end();
}

QFont ReportPages::Font(double pointSize, bool bold) const {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  // No ligatures: "ff" and "fi" stay letters, so that the PDF's text can be searched and copied.
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  return font;
}

double ReportPages::LineMm(const QFont& font) const {
  // Font metrics of the painter's device, in its units.
  return QFontMetricsF(font, &device_).lineSpacing() / unitsPerMm_;
}

void ReportPages::DrawFooter() {
  painter_.save();
  painter_.setFont(Font(7));
  painter_.setPen(QColor(90, 90, 90));
  // The footer's rule sits 2 mm below the content's bottom, and its text fills the 5 mm beneath
  // it.
  const QRectF area(0, Units(heightMm_ + 2), Units(widthMm_), Units(kFooterMm - 2));
  painter_.drawLine(area.topLeft(), area.topRight());
  painter_.drawText(area, Qt::AlignLeft | Qt::AlignBottom, footer_);
  painter_.drawText(area, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("page %1").arg(page_));
  painter_.restore();
}

void ReportPages::NewPage() {
  device_.newPage();
  ++page_;
  yMm_ = 0;
  DrawFooter();
}

void ReportPages::Need(double mm) {
  // A block is never moved off an empty page, so a block taller than a page is drawn from its top
  // instead of forcing page after page.
  if (yMm_ > 0 && yMm_ + mm > heightMm_) NewPage();
}

void ReportPages::Title(const QString& text) {
  const QFont font = Font(16, true);
  // The title needs its line plus 4 mm, but moves the cursor down by its line plus 3 mm.
  Need(LineMm(font) + 4);
  painter_.setFont(font);
  painter_.setPen(Qt::black);
  painter_.drawText(QRectF(0, Units(yMm_), Units(widthMm_), Units(LineMm(font))),
                    Qt::AlignLeft | Qt::AlignVCenter, text);
  yMm_ += LineMm(font) + 3;
}

void ReportPages::Heading(const QString& text) {
  const QFont font = Font(11.5, true);
  // A heading keeps some of what follows on its page.
  Need(LineMm(font) + 25);
  // The 2 mm space above the heading comes after the page check, so a heading at the top of a new
  // page also gets it.
  yMm_ += 2;
  painter_.setFont(font);
  painter_.setPen(QColor(20, 40, 90));
  painter_.drawText(QRectF(0, Units(yMm_), Units(widthMm_), Units(LineMm(font))),
                    Qt::AlignLeft | Qt::AlignVCenter, text);
  yMm_ += LineMm(font) + 1.5;
}

void ReportPages::Paragraph(const QString& text, QColor colour, double pointSize) {
  const QFont font = Font(pointSize);
  painter_.setFont(font);
  // The text is measured wrapped at the content's width, so the whole paragraph moves to a new
  // page when it does not fit.
  const QRectF bound = painter_.boundingRect(QRectF(0, 0, Units(widthMm_), Units(heightMm_)),
                                             Qt::TextWordWrap | Qt::AlignLeft, text);
  const double mm = bound.height() / unitsPerMm_;
  Need(mm);
  painter_.setPen(colour);
  painter_.drawText(QRectF(0, Units(yMm_), Units(widthMm_), bound.height()),
                    Qt::TextWordWrap | Qt::AlignLeft, text);
  yMm_ += mm + 1.5;
}

void ReportPages::Facts(const std::vector<std::pair<QString, QString>>& facts) {
  const QFont label = Font(9.5, true), value = Font(9.5);
  // Each fact takes at least one line and a half of spacing; a longer wrapped value takes its own
  // height.
  const double line = LineMm(value) * 1.15;
  const double labelWidth = 45;
  for (const auto& [name, text] : facts) {
    painter_.setFont(value);
    const QRectF bound =
        painter_.boundingRect(QRectF(0, 0, Units(widthMm_ - labelWidth), Units(heightMm_)),
                              Qt::TextWordWrap | Qt::AlignLeft, text);
    const double mm = std::max(line, bound.height() / unitsPerMm_);
    Need(mm);
    painter_.setPen(QColor(60, 60, 60));
    painter_.setFont(label);
    painter_.drawText(QRectF(0, Units(yMm_), Units(labelWidth), Units(line)),
                      Qt::AlignLeft | Qt::AlignVCenter, name);
    painter_.setPen(Qt::black);
    painter_.setFont(value);
    painter_.drawText(QRectF(Units(labelWidth), Units(yMm_), Units(widthMm_ - labelWidth),
                             std::max(Units(line), bound.height())),
                      Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text);
    yMm_ += mm;
  }
  yMm_ += 2;
}

void ReportPages::Table(const std::vector<TableColumn>& columns, const std::vector<TableRow>& rows,
                        double pointSize) {
  // Column widths are shares of the content width: widths 2, 1 and 1 on 180 mm give 90, 45 and 45
  // mm.
  double total = 0;
  for (const TableColumn& c : columns) total += c.width;
  std::vector<double> left, width;
  double x = 0;
  for (const TableColumn& c : columns) {
    left.push_back(x);
    width.push_back(widthMm_ * c.width / total);
    x += width.back();
  }
  const QFont plain = Font(pointSize), bold = Font(pointSize, true);
  const double rowMm = LineMm(plain) * 1.3;

  const auto cell = [&](std::size_t i, const QString& text) {
    const QRectF r(Units(left[i] + kCellPaddingMm), Units(yMm_),
                   Units(width[i] - 2 * kCellPaddingMm), Units(rowMm));
    painter_.drawText(r, columns[i].align | Qt::AlignVCenter, text);
  };
  const auto heading = [&] {
    painter_.fillRect(QRectF(0, Units(yMm_), Units(widthMm_), Units(rowMm)), kShade);
    painter_.setFont(bold);
    painter_.setPen(Qt::black);
    for (std::size_t i = 0; i < columns.size(); ++i) cell(i, columns[i].heading);
    yMm_ += rowMm;
    painter_.setPen(QPen(kRule, Units(0.2)));
    painter_.drawLine(QPointF(0, Units(yMm_)), QPointF(Units(widthMm_), Units(yMm_)));
  };

  // Room for the heading and two rows, so a heading is not left alone at a page's foot.
  Need(3 * rowMm);
  heading();
  for (const TableRow& row : rows) {
    // A row that would overflow starts a new page, which repeats the heading.
    if (yMm_ + rowMm > heightMm_) {
      NewPage();
      heading();
    }
    if (row.ruleAbove) {
      painter_.setPen(QPen(kRule, Units(0.15)));
      painter_.drawLine(QPointF(0, Units(yMm_)), QPointF(Units(widthMm_), Units(yMm_)));
    }
    QFont font = row.bold ? bold : plain;
    font.setItalic(row.italic);
    painter_.setFont(font);
    painter_.setPen(row.colour);
    // Cells past the last column are ignored, and a row with fewer cells leaves the rest blank.
    for (std::size_t i = 0; i < columns.size() && i < static_cast<std::size_t>(row.cells.size());
         ++i)
      cell(i, row.cells[static_cast<qsizetype>(i)]);
    yMm_ += rowMm;
  }
  painter_.setPen(QPen(kRule, Units(0.2)));
  painter_.drawLine(QPointF(0, Units(yMm_)), QPointF(Units(widthMm_), Units(yMm_)));
  yMm_ += 3;
}

QRectF ReportPages::Take(double heightMm, double widthMm) {
  Need(heightMm);
  // A width of zero or less means the full content width.
  const QRectF r(0, Units(yMm_), Units(widthMm > 0 ? widthMm : widthMm_), Units(heightMm));
  yMm_ += heightMm;
  return r;
}

QRectF ReportPages::Area(double xMm, double yMm, double widthMm, double heightMm) const {
  // Measured from the cursor, which stays where it is, so several areas can share the same band.
  return QRectF(Units(xMm), Units(yMm_ + yMm), Units(widthMm), Units(heightMm));
}

}  // namespace gc
