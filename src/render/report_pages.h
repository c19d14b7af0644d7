#pragma once

#include <qcustomplot.h>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

QT_BEGIN_NAMESPACE
class QPagedPaintDevice;
class QPdfWriter;
QT_END_NAMESPACE

namespace gc {

// A column of a table on a report page: its heading, its share of the table's width and how its
// cells align.
struct TableColumn {
  QString heading;
  double width = 1;  // relative to the other columns
  Qt::Alignment align = Qt::AlignRight;
};

struct TableRow {
  QStringList cells;
  QColor colour = Qt::black;
  bool bold = false;
  bool italic = false;
  bool ruleAbove = false;  // a thin line above the row, to group rows
};

// Sets a PDF writer up for the program's reports: A4, the reports' margins, 300 dpi, the program
// and its version as creator, `title` as the document's title.
void SetUpReportPdf(QPdfWriter& writer, const QString& version, const QString& title);

// Lays text, tables and pictures down A4 pages from top to bottom, starting a new page when
// the next item does not fit. Lengths are in millimetres; the painter works in the device's own
// units. Every page carries a footer line with its number.
class ReportPages {
 public:
  ReportPages(QPagedPaintDevice& device, QString footer);
  bool Begin();  // false when the painter cannot start on the device
  bool End();    // false when the device failed while writing

  // A painter that QCustomPlot's charts draw on too.
  QCPPainter& painter() { return painter_; }
  double Units(double mm) const { return mm * unitsPerMm_; }
  double ContentWidthMm() const { return widthMm_; }
  double RemainingMm() const { return heightMm_ - yMm_; }

  void NewPage();
  // Starts a new page unless `mm` are left on this one.
  void Need(double mm);
  void Skip(double mm) { yMm_ += mm; }

  void Title(const QString& text);
  void Heading(const QString& text);
  // A paragraph wrapped to the page's width.
  void Paragraph(const QString& text, QColor colour = Qt::black, double pointSize = 9.5);
  // Label and value pairs in two columns.
  void Facts(const std::vector<std::pair<QString, QString>>& facts);
  // A table that flows over pages, its heading repeated on each.
  void Table(const std::vector<TableColumn>& columns, const std::vector<TableRow>& rows,
             double pointSize = 8.5);
  // Reserves a rectangle of the given height over the full width (or the given width from the
  // left margin) and moves below it; the rectangle is in device units.
  QRectF Take(double heightMm, double widthMm = 0);
  // A rectangle at an offset from the current position, without moving.
  QRectF Area(double xMm, double yMm, double widthMm, double heightMm) const;

  // The report's fonts: a sans-serif in the given size.
  QFont Font(double pointSize, bool bold = false) const;

 private:
  void DrawFooter();
  double LineMm(const QFont& font) const;

  QPagedPaintDevice& device_;
  QCPPainter painter_;
  QString footer_;
  double unitsPerMm_ = 1;
  double widthMm_ = 0, heightMm_ = 0;
  double yMm_ = 0;
  int page_ = 1;
};

}  // namespace gc
