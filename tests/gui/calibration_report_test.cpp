// The calibration report as a reader gets it: the PDF's pages, its text as a PDF reader extracts
// it, and its fonts, for real samples in both modes, a skipped slit and an old constants file.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>

#include "dcf/dcf_file.h"
#include "gui/main_window.h"
#include "process/processing_driver.h"
#include "render/calibration_report.h"
#include "report/calibration_summary.h"
#include "scan/file_browser.h"
#include "shell/line_grid.h"
#include "shell/model.h"
#include "support/scripted_operator.h"
#include "uncertainty/calibration_uncertainty.h"

using gc::test::ScriptedOperator;

namespace {

// The real dispersion tests kept with the tests.
#define kRealData GC_EXAMPLES_DIR "/../tests/data/real"

const gc::ReportInfo kInfo{"9.8.7", "2026-12-14"};

QString Tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

int Pages(const QString& pdf) {
  const auto match =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Tool("pdfinfo", {pdf}));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString Text(const QString& pdf) {
  return Tool("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Loads every scan of a sample test as the operator would, and processes it.
void LoadAndProcess(gc::Model& m, const QString& dir, bool cubic) {
  ScriptedOperator op;
  gc::ChangeDirectory(m, dir.toStdString());
  gc::LoadListedFiles(m, op);
  m.controls.NewDsp.checked = cubic;
  gc::ProcessClick(m, op);
}

int StoredScans(const gc::Model& m) {
  int n = 0;
  for (int slit = 0; slit < gc::kSlitCount; ++slit)
    for (int slot = 1; slot <= gc::kUsedSlots; ++slot) n += m.scanTable.at(slit, slot).InUse();
  return n;
}

// Page 1, with an old calibration the comparison, the residual charts, the line tables, the
// candidate cal steps, twelve scans a page.
int ExpectedPages(const gc::Model& m, int linePages, bool old) {
  return 1 + (old ? 1 : 0) + 1 + linePages + 1 + (StoredScans(m) + 11) / 12;
}

}  // namespace

class CalibrationReportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The window remembers its folders: in the test's own settings, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    gc::SetUpApplication();
  }

  void realSamples_data() {
    QTest::addColumn<QString>("test");
    QTest::addColumn<bool>("cubic");
    for (const char* test : {"test185_19_108", "test214_15_148"}) {
      QTest::newRow(QByteArray(test) + " quadratic") << QString(test) << false;
      QTest::newRow(QByteArray(test) + " cubic") << QString(test) << true;
    }
  }

  void realSamples() {
    QFETCH(QString, test);
    QFETCH(bool, cubic);
    auto m = std::make_unique<gc::Model>();
    LoadAndProcess(*m, QStringLiteral(kRealData "/") + test, cubic);
    QVERIFY(!m->controls.Absorp.lines.empty());
    // The residuals of the report's line tables are those of the slit pages.
    const gc::CalibrationSummary summary = gc::SummariseCalibration(*m);
    for (int slit = 0; slit < gc::kSlitCount; ++slit) {
      QString residuals;
      for (const gc::ReportLine& line : summary.lines[slit])
        if (line.checked) residuals += QString::asprintf("%8.2f|", *line.residual);
      QCOMPARE(residuals, QString::fromStdString(m->controls.SlitMemos[slit].lines.at(1)));
    }

    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    const gc::Result<void> written = gc::WriteCalibrationReport(*m, kInfo, pdf.toStdString());
    QVERIFY2(written, written.error().c_str());

    QCOMPARE(Pages(pdf), ExpectedPages(*m, 1, false));
    const QString text = Text(pdf);
    QVERIFY(text.contains(QStringLiteral("Instrument")));
    QVERIFY(text.contains(QString::fromStdString(m->instrumentNumber)));
    QVERIFY(text.contains(QStringLiteral("gratingcal 9.8.7")));
    QVERIFY(text.contains(cubic ? QStringLiteral("cubic") : QStringLiteral("quadratic per slit")));
    for (int slit = 0; slit < gc::kSlitCount; ++slit)
      for (int slot = 1; slot <= gc::kUsedSlots; ++slot)
        if (m->scanTable.at(slit, slot).InUse()) {
          // Each file is listed in its slit's table and titles its scan chart.
          const QString name = QString::fromStdString(m->fileNames[slit][slot]);
          QVERIFY2(text.count(name) >= 2, qPrintable(name));
        }
    for (const QString& field :
         QString::fromStdString(m->controls.Absorp.lines.back()).split(' ', Qt::SkipEmptyParts))
      QVERIFY2(text.contains(field), qPrintable(field));
    // The sums' standard uncertainties stand beside them, on the sum's own line.
    const gc::CalibrationUncertainty u = gc::ComputeCalibrationUncertainty(*m);
    const std::pair<const char*, const gc::SumUncertainty*> sums[] = {
        {"Ozone (ozone weighting)", &u.ozone},
        {"SO2 (SO2 weighting)", &u.so2},
        {"Ozone in SO2 (SO2 weighting)", &u.ozoneInSo2}};
    for (const auto& [label, sum] : sums) {
      QVERIFY(sum->u);
      const QStringList lines = text.split('\n').filter(QString::fromLatin1(label));
      QVERIFY2(!lines.isEmpty(), label);
      QVERIFY2(lines.first().contains(QString::number(*sum->u, 'f', 4)), qPrintable(lines.first()));
    }

    // Every font is embedded (a subset), so the report reads the same everywhere.
    const QStringList fonts = Tool("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts) {
      // name, type, encoding, then: emb sub uni object-number generation
      const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
      QVERIFY2(columns.size() > 5 && columns[columns.size() - 5] == "yes", qPrintable(font));
    }
  }

  void skippedSlitIsReportedWithoutAbsorptionFigures() {
    auto m = std::make_unique<gc::Model>();
    ScriptedOperator op;
    gc::ChangeDirectory(*m, kRealData "/test185_19_108");
    gc::LoadListedFiles(*m, op);
    // Slit 3 keeps two lines: the quadratic fit skips it and the run has no Abs. line.
    int kept = 0;
    for (int slot = 1; slot <= gc::kUsedSlots; ++slot)
      if (gc::GridBox(*m, 3, slot).checked && ++kept > 2) gc::SetGridChecked(*m, 3, slot, false);
    gc::ProcessClick(*m, op);
    QVERIFY(m->controls.Absorp.lines.empty());

    QTemporaryDir dir;
    const QString pdf = dir.filePath("skipped.pdf");
    const gc::Result<void> written = gc::WriteCalibrationReport(*m, kInfo, pdf.toStdString());
    QVERIFY2(written, written.error().c_str());
    const QString text = Text(pdf);
    QVERIFY(text.contains(QStringLiteral("Skipped: slit 3 had fewer than 3")));
    QVERIFY(text.contains(QStringLiteral("No absorption summary")));
    QVERIFY(text.contains(QStringLiteral("No candidate cal steps")));
    QVERIFY(text.contains(QStringLiteral("Lines unchecked by the operator")));
    // The run notes list the four unchecked lines after the line tables, on a page of their own.
    QCOMPARE(Pages(pdf), ExpectedPages(*m, 2, false));
  }

  void oldConstantsAddTheComparison() {
    auto m = std::make_unique<gc::Model>();
    LoadAndProcess(*m, QStringLiteral(GC_EXAMPLES_DIR "/real185"), false);
    // The old file: the new constants, every slit 0.25 Angstrom higher.
    QTemporaryDir dir;
    const QString old = dir.filePath("dcf185.old");
    {
      const gc::DispersionConstants fresh = gc::NewConstants(*m);
      QFile file(old);
      QVERIFY(file.open(QIODevice::WriteOnly));
      for (int slit : {1, 2, 3, 4, 5, 0})
        for (int j = 0; j < 3; ++j)
          file.write(QByteArray::number(fresh.c[slit][j] + (j == 0 ? 0.25 : 0), 'g', 17) + '\n');
    }
    QVERIFY(gc::LoadOldDcf(*m, old.toStdString()));
    ScriptedOperator op;
    gc::ProcessClick(*m, op);

    const QString pdf = dir.filePath("old.pdf");
    const gc::Result<void> written = gc::WriteCalibrationReport(*m, kInfo, pdf.toStdString());
    QVERIFY2(written, written.error().c_str());
    QCOMPARE(Pages(pdf), ExpectedPages(*m, 1, true));
    const QString text = Text(pdf);
    QVERIFY(text.contains(QStringLiteral("Comparison with the old calibration")));
    QVERIFY(text.contains(QStringLiteral("dcf185.old")));
    QCOMPARE(text.count(QStringLiteral("-0.250")), gc::kSlitCount);
    QVERIFY(text.contains(QStringLiteral("new quadratic fit against old constants file")));
    QVERIFY(text.contains(QStringLiteral("date -, ZERO -, CalStep -")));
    QVERIFY(text.contains(QStringLiteral("unknown: taken as the new one's and as twice that")));
    // The verdict with the joint test, the combined u and z of each slit and the change of
    // total ozone: the figures of the uncertainty block.
    const gc::CalibrationUncertainty u = gc::ComputeCalibrationUncertainty(*m);
    QVERIFY(u.comparison);
    const gc::OldConstantsComparison& c = *u.comparison;
    QVERIFY(text.contains(QStringLiteral("Verdict: ") + QString::fromUtf8(gc::VerdictName(c.kind)) +
                          QStringLiteral(". ") + QString::fromStdString(c.verdict).left(40)));
    QVERIFY(text.contains(
        QString::asprintf("chi-square %.1f with %d degrees of freedom", c.chi2, c.dof)));
    for (int slit = 0; slit < gc::kSlitCount; ++slit)
      QVERIFY(text.contains(QRegularExpression(
          QRegularExpression::escape(QString::asprintf("%.3f", *c.combinedU[slit])) + "\\s+" +
          QRegularExpression::escape(QString::asprintf("%+.1f", *c.z[slit])))));
    QVERIFY(text.contains(QString::asprintf("%+.2f %%", *c.totalOzoneChangePercent)));
    QVERIFY(text.contains(QStringLiteral("Quality: ")));
    QVERIFY(text.contains(QStringLiteral("New − old in steps of the new dispersion")));
  }

  // A cubic run labels both coefficient sets of the save, each with its wavelength at the step.
  void cubicRunShowsBothCoefficientSets() {
    auto m = std::make_unique<gc::Model>();
    LoadAndProcess(*m, QStringLiteral(GC_EXAMPLES_DIR "/real185"), true);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("cubic.pdf");
    const gc::Result<void> written = gc::WriteCalibrationReport(*m, kInfo, pdf.toStdString());
    QVERIFY2(written, written.error().c_str());
    const QString text = Text(pdf);
    QVERIFY(text.contains(QStringLiteral("New calibration: cubic fit (the cubic file)")));
    QVERIFY(
        text.contains(QStringLiteral("New constants: economised quadratic (the constants file)")));
    QVERIFY(text.contains(QRegularExpression(
        QStringLiteral("Absorption at ZERO \\+ CalStep \\(step \\d+\\), cubic fit"))));
    const gc::NewCalibration c = *gc::SummariseCalibration(*m).calibration;
    for (int slit = 0; slit < gc::kSlitCount; ++slit) {
      QVERIFY(text.contains(QString::number(c.fitWavelength[slit], 'f', 3)));
      QVERIFY(text.contains(QString::number(c.constantsWavelength[slit], 'f', 3)));
    }
    QVERIFY(text.contains(QStringLiteral("Fitting residual")));
    QVERIFY(!text.contains(QStringLiteral("Fitiing")));
    QVERIFY(!text.contains(QStringLiteral("1/cm")));
    // The window keeps no refused scans or warnings; the report says so.
    QVERIFY(text.contains(QStringLiteral("not kept by the window")));
  }

  // An old test processed alike: the comparison with both tests' own uncertainties, and the run's
  // refused scan among its notes.
  void oldTestRunShowsTheComparison() {
    QTemporaryDir dir;
    const QString test = dir.filePath("t185");
    QVERIFY(QDir().mkpath(test));
    const QDir sample(QStringLiteral(GC_EXAMPLES_DIR "/real185"));
    for (const QString& name : sample.entryList(QDir::Files))
      QVERIFY(QFile::copy(sample.filePath(name), test + "/" + name));
    {
      QFile bad(test + "/wbad.185");
      QVERIFY(bad.open(QIODevice::WriteOnly));
      bad.write("not a scan\n");
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    const QString pdf = dir.filePath("old-test.pdf");
    process.start(QStringLiteral(GC_GRATINGCAL), {"process", test, "--cubic", "--old-test",
                                                  kRealData "/test185_19_108", "--pdf", pdf});
    QVERIFY(process.waitForFinished(120000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    const QString text = Text(pdf);
    QVERIFY(text.contains(QStringLiteral("Comparison with the old calibration")));
    QVERIFY(text.contains(QStringLiteral("new cubic fit against old cubic fit of the old test")));
    QVERIFY(text.contains(QStringLiteral("known: the old test's own fit")));
    // The same test: never a difference; at its u only a change above 0.05 A would be seen.
    QVERIFY(text.contains(QStringLiteral("Verdict: cannot be told. Whether the new calibration")));
    QVERIFY(text.contains(QStringLiteral("Scan files refused")));
    QVERIFY(text.contains(QStringLiteral("wbad.185")));
  }

  void processCommandWritesTheReportWithoutADisplay() {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    const auto run = [&](const QString& pdf, QString* errors, const QStringList& more = {}) {
      QProcess process;
      process.setProcessEnvironment(env);
      process.start(
          QStringLiteral(GC_GRATINGCAL),
          QStringList{"process", GC_EXAMPLES_DIR "/real185", "--cubic", "--pdf", pdf} + more);
      if (!process.waitForFinished(60000)) return -1;
      *errors = QString::fromUtf8(process.readAllStandardError());
      return process.exitCode();
    };
    QString errors;
    const QString pdf = dir.filePath("r185.pdf");
    QCOMPARE(run(pdf, &errors), 0);
    QCOMPARE(errors, QString());
    QVERIFY(Text(pdf).contains(QStringLiteral("cubic: all slits")));
    // A folder that does not exist is refused before any work.
    QCOMPARE(run(dir.filePath("no/r.pdf"), &errors), 2);
    QVERIFY(errors.startsWith(QStringLiteral("gratingcal: process --pdf")));

    // With a save, the report is one file of the save's set: the record lists it last, and a
    // report named as a file of the save refuses the whole set, which leaves nothing behind.
    const QString out = dir.filePath("out");
    QVERIFY(QDir().mkpath(out));
    QCOMPARE(run(out + "/r.pdf", &errors, {"--out", out, "--json", out + "/run.json"}), 0);
    QFile record(out + "/run.json");
    QVERIFY(record.open(QIODevice::ReadOnly));
    QVERIFY(record.readAll().contains(QString("\"" + out + "/r.pdf\"\n  ]").toUtf8()));
    const QString clash = dir.filePath("clash");
    QVERIFY(QDir().mkpath(clash));
    QCOMPARE(run(clash + "/lf", &errors, {"--out", clash}), 1);
    QVERIFY2(errors.contains(QStringLiteral("would both be written")), qPrintable(errors));
    QCOMPARE(QDir(clash).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A campaign: one report per test, drawn while the other tests run on worker threads.
    const QString reports = dir.filePath("reports");
    QVERIFY(QDir().mkpath(reports));
    QProcess campaign;
    campaign.setProcessEnvironment(env);
    campaign.start(QStringLiteral(GC_GRATINGCAL),
                   {"campaign", GC_EXAMPLES_DIR "/real185", kRealData "/test214_15_148", "--jobs",
                    "2", "--pdf-dir", reports, "--json", dir.filePath("c.json")});
    QVERIFY(campaign.waitForFinished(120000));
    QCOMPARE(campaign.exitCode(), 0);
    // Each test's record lists its report among the files written.
    QFile records(dir.filePath("c.json"));
    QVERIFY(records.open(QIODevice::ReadOnly));
    QVERIFY(records.readAll().contains((reports + "/test214_15_148.pdf").toUtf8()));
    QVERIFY(Text(reports + "/real185.pdf").contains(QStringLiteral("Instrument 185")));
    QVERIFY(Text(reports + "/test214_15_148.pdf").contains(QStringLiteral("Instrument 214")));
  }

  void reportButtonOfTheWindow() {
    QTemporaryDir dir;
    auto m = std::make_unique<gc::Model>();
    ScriptedOperator op;
    gc::MainWindow window(*m, op);
    window.show();
    auto* button = window.findChild<QPushButton*>(QStringLiteral("Report"));
    QVERIFY(button);
    // Before any Process: the button waits, the menu's report says why in the status bar, and
    // no file is written.
    const QString early = dir.filePath("early.pdf");
    op.saveAnswers = {early.toStdString()};
    QVERIFY(!button->isEnabled());
    window.findChild<QAction*>(QStringLiteral("ReportAction"))->trigger();
    QVERIFY2(window.StatusText().startsWith(QStringLiteral("No report")),
             qPrintable(window.StatusText()));
    QVERIFY(op.saveDialogs.empty());
    QVERIFY(!QFile::exists(early));
    op.saveAnswers.clear();

    LoadAndProcess(*m, QStringLiteral(GC_EXAMPLES_DIR "/real185"), false);
    window.Render();
    QVERIFY(button->isEnabled());
    const QString pdf = dir.filePath("chosen.pdf");
    op.saveAnswers = {std::nullopt, pdf.toStdString()};  // cancelled first, then chosen
    button->click();
    QVERIFY(!QFile::exists(pdf));
    button->click();
    QCOMPARE(op.warnings.size(), std::size_t{0});
    QVERIFY(Text(pdf).contains(QStringLiteral("Dispersion test: calibration report")));
    QCOMPARE(op.saveDialogs.back().fileName, std::string("report185.pdf"));
    QVERIFY(op.saveDialogs.back().confirmOverwrite);
  }

  void nothingIsWrittenOnFailure() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("kept.pdf");
    {
      QFile file(pdf);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("previous");
    }
    std::string error;
    // No processing run yet: refused, the previous file stays.
    auto m = std::make_unique<gc::Model>();
    const auto refused = [&](const std::string& path) {
      const gc::Result<void> written = gc::WriteCalibrationReport(*m, kInfo, path);
      error = written.error();
      return !written;
    };
    QVERIFY(refused(pdf.toStdString()));
    QVERIFY(QString::fromStdString(error).contains(QStringLiteral("Process")));
    // A bad text of the window: its conversion error.
    LoadAndProcess(*m, QStringLiteral(GC_EXAMPLES_DIR "/real185"), false);
    m->controls.StepRange.text = "four";
    QVERIFY(refused(pdf.toStdString()));
    QVERIFY(QString::fromStdString(error).contains(QStringLiteral("four")));
    QFile kept(pdf);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("previous"));
    // A directory that does not exist.
    m->controls.StepRange.text = "4";
    const std::string missing = dir.filePath("no/such/dir/r.pdf").toStdString();
    QVERIFY(refused(missing));
    QVERIFY(error.find(missing) != std::string::npos);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.pdf"});
  }
};

QTEST_MAIN(CalibrationReportTest)
#include "calibration_report_test.moc"
