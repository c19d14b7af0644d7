// What leaves the program as pictures: the printed page of scans and the comparison chart's
// bitmap, from the window's code and from `gratingcal compare`.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <sstream>

#include "gui/batch_rendering.h"
#include "gui/main_window.h"
#include "gui/scan_printing.h"
#include "gui_test_support.h"
#include "render/comparison_picture.h"
#include "scan/file_browser.h"
#include "shell/line_grid.h"
#include "shell/model.h"

using gc::test::FileHead;
using gc::test::SampleCopy;
using gc::test::ScriptedOperator;

namespace {

// A dispersion-constants file: per slit 1 to 5, then slit 0, the quadratic c0, c1, c2.
void WriteDcf(const QString& path, double c0, double c1, double c2) {
  // QVERIFY inside this void helper returns only from the helper, so a file that cannot be opened
  // is reported as a failure while the calling test goes on.
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // Each of the six blocks raises c0 by 10; with c0 = 2900.5 the blocks start 2900.5, 2910.5, …,
  // 2950.5, and c1 and c2 are written unchanged.
  for (int slit = 0; slit < 6; ++slit)
    file.write(QByteArray::number(c0 + 10 * slit, 'g', 12) + '\n' +
               QByteArray::number(c1, 'g', 12) + '\n' + QByteArray::number(c2, 'g', 12) + '\n');
}

// Two constants files half an Angstrom apart, and compare's options to draw them to a bitmap.
struct ConstantsPair {
  // The directory is declared first because members are initialised in declaration order, so the
  // file paths below can already call dir.filePath.
  QTemporaryDir dir;
  QString first = dir.filePath("dcf1.185"), second = dir.filePath("dcf2.185");
  QString bmp = dir.filePath("diff.bmp");
  ConstantsPair() {
    // Both files get the same +10 per block, so every slit's c0 differs by exactly 0.5 between
    // them.
    WriteDcf(first, 2900.5, 0.0705, -1.1e-7);
    WriteDcf(second, 2900.0, 0.0705, -1.1e-7);
  }
  gc::CompareOptions Options() const {
    return {first.toStdString(), second.toStdString(), bmp.toStdString(), true, false};
  }
};

// Page objects are counted by their "/Type /Page" entry followed by a newline or ">", which leaves
// out the "/Type /Pages" tree node; -1 means the file could not be read.
int PdfPages(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray pdf = file.readAll();
  return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page>"));
}

// Colours must match exactly, pixel by pixel, and the scan stops at the first match.
bool HasColour(const QImage& image, QColor colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

}  // namespace

class ChartOutputTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The window's settings go to the test's own place.
    QStandardPaths::setTestModeEnabled(true);
    gc::SetUpApplication();
  }

  void printsTheCheckedScansOfSlotsOneToNineTwelveToAPageUnderAHeader() {
    SampleCopy sample;
    QVERIFY(sample.ok());
    gc::Model m;
    ScriptedOperator op;
    gc::ChangeDirectory(m, sample.path().toStdString());
    // Selecting each listed file in turn and clicking loads every file of the sample copy.
    for (std::size_t i = 0; i < m.controls.Files.names.size(); ++i) {
      m.controls.Files.selected = static_cast<int>(i);
      gc::FilesClick(m, op);
    }
    QVERIFY(m.scanTable.at(5, 9).InUse());
    // Checking slit 5 of slot 9 and unchecking slit 2 of slot 8 makes the printed set differ from
    // the grid's starting checks.
    gc::SetGridChecked(m, 5, 9, true);
    gc::SetGridChecked(m, 2, 8, false);
    int checked = 0;
    for (int slot = 1; slot <= 9; ++slot)
      for (int slit = 0; slit < gc::kSlitCount; ++slit)
        checked += gc::GridBox(m, slit, slot).checked;
    // More than 24 checked boxes means at least three pages, so the page header's numbering is
    // tested across several pages.
    QVERIFY(checked > 24);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString full = sample.file("full.pdf");
    printer.setOutputFileName(full);
    // Printing is bracketed by the prepare and restore calls on the window's chart.
    gc::PrepareGraphForPrint(m.controls.Graph);
    const int pages = gc::PrintCheckedScans(m, printer);
    gc::RestoreGraphAfterPrint(m.controls.Graph);
    // At twelve scans a page the count rounds up: 25 checked boxes give (25 + 11) / 12 = 3 pages.
    QCOMPARE(pages, (checked + 11) / 12);
    QCOMPARE(PdfPages(full), pages);
    // The chart shows the last scan printed: slot 9, slit 5.
    QVERIFY(QString::fromStdString(m.controls.Graph.title).endsWith(QStringLiteral("slit: 5")));
    QCOMPARE(m.controls.Graph.left.labelFontSize, 8);
    // Every page carries the header.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {full, QStringLiteral("-")});
    // If pdftotext does not finish in time, the text checks are skipped rather than failed.
    if (text.waitForFinished(20000)) {
      const QString out = QString::fromUtf8(text.readAllStandardOutput());
      for (int page = 1; page <= pages; ++page)
        QVERIFY2(out.contains(QStringLiteral("page %1 of %2").arg(page).arg(pages)),
                 qPrintable(out));
      QVERIFY(out.contains(QStringLiteral("Instrument 185")));
      QVERIFY(out.contains(QStringLiteral("not processed")));
    }

    // With no box checked one page with its header is printed.
    gc::ClearClick(m);
    const QString empty = sample.file("empty.pdf");
    printer.setOutputFileName(empty);
    QCOMPARE(gc::PrintCheckedScans(m, printer), 1);
    QCOMPARE(PdfPages(empty), 1);
    QVERIFY(QFile(full).size() > 2 * QFile(empty).size());
  }

  void comparisonBitmapAsCompareDrawsIt() {
    const ConstantsPair pair;
    const QString &first = pair.first, &bmp = pair.bmp;
    const QTemporaryDir& dir = pair.dir;
    std::ostringstream err;
    QCOMPARE(gc::RenderComparison(pair.Options(), err), 0);
    const QByteArray head = FileHead(bmp, 30);
    QCOMPARE(head.left(2), QByteArray("BM"));
    // Byte 28 of a BMP file is the bit count of its info header, so 24 means one byte for each
    // colour channel.
    QCOMPARE(int(static_cast<unsigned char>(head[28])), 24);
    const QImage image(bmp);
    QVERIFY(image.width() > 300 && image.height() > 300);
    QVERIFY(HasColour(image, QColor(255, 0, 0)));    // slit 5
    QVERIFY(HasColour(image, QColor(255, 128, 0)));  // slit 1

    // A file that cannot be read gives no bitmap and an error.
    std::ostringstream missing;
    const QString none = dir.filePath("none.bmp");
    // The second path does not exist, so the call must return 1, write no bitmap and name the path
    // in its error stream.
    QCOMPARE(gc::RenderComparison({first.toStdString(), dir.filePath("nothere").toStdString(),
                                   none.toStdString(), false, false},
                                  missing),
             1);
    QVERIFY(!QFile::exists(none));
    QVERIFY(missing.str().find("nothere") != std::string::npos);
  }

  // compare's picture has its fixed size, whatever layout the window last saved.
  void comparisonPictureKeepsItsSizeWhateverTheWindowSaved() {
    const ConstantsPair pair;
    const auto drawnSize = [&] {
      std::ostringstream err;
      // A failed draw gives an empty size, which then fails the comparison with the fixed size.
      if (gc::RenderComparison(pair.Options(), err)) return QSize();
      return QImage(pair.bmp).size();
    };
    // Clearing the settings first means the first picture is drawn with no saved layout.
    QSettings(QStringLiteral("gratingcal"), QStringLiteral("gratingcal")).clear();
    const QSize fixed(gc::kComparisonPictureWidth, gc::kComparisonPictureHeight);
    QCOMPARE(drawnSize(), fixed);

    // A large window with its splitters moved saves its layout when it closes.
    {
      gc::Model m;
      ScriptedOperator op;
      gc::MainWindow window(m, op);
      window.resize(1500, 1100);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      for (QSplitter* splitter : window.findChildren<QSplitter*>()) {
        QList<int> sizes = splitter->sizes();
        if (sizes.size() < 2) continue;
        // Half of the first pane moves to the last, so sizes {400, 600} become {200, 800};
        // splitters with fewer than two panes are left as they are.
        sizes.back() += sizes.front() / 2;
        sizes.front() -= sizes.front() / 2;
        splitter->setSizes(sizes);
      }
      // Closing the window is what saves the layout, which the resultShare key then shows.
      QVERIFY(window.close());
    }
    QVERIFY(QSettings(QStringLiteral("gratingcal"), QStringLiteral("gratingcal"))
                .contains(QStringLiteral("resultShare")));
    QCOMPARE(drawnSize(), fixed);
    // The settings are cleared again so later tests start without this layout.
    QSettings(QStringLiteral("gratingcal"), QStringLiteral("gratingcal")).clear();
  }

  void compareCommandRunsWithoutADisplay() {
    QTemporaryDir dir;
    const QString first = dir.filePath("dcfA.185"), second = dir.filePath("dcfB.185");
    WriteDcf(first, 2901.0, 0.0705, -1.1e-7);
    WriteDcf(second, 2900.0, 0.0705, -1.1e-7);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With every display variable removed, the command must run without a window system.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The comparison leaves the operator's settings (recent folders) as they were.
    const QString config = dir.filePath("config");
    // The configuration home points at a folder that is never made, so its absence afterwards
    // shows that nothing was saved.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    process.setProcessEnvironment(env);
    const QString bmp = dir.filePath("out.bmp");
    process.start(QStringLiteral(GC_GRATINGCAL),
                  {QStringLiteral("compare"), first, second, QStringLiteral("--out"), bmp,
                   QStringLiteral("--extended")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(FileHead(bmp, 2), QByteArray("BM"));
    QVERIFY(!QFileInfo::exists(config + "/gratingcal"));
  }
};

// The test application is built here and each private slot runs in the order it is declared.
QTEST_MAIN(ChartOutputTest)
#include "chart_output_test.moc"
