// The main window's commands around the handlers of a run: Process, Save, the calibration
// report, Clear, printing the scans, saving the comparison chart, and comparing with an old test.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTime>
#include <stdexcept>

#include "dcf/comparison_chart.h"
#include "dcf/dcf_file.h"
#include "gui/main_window.h"
#include "gui/result_pages.h"
#include "gui/scan_printing.h"
#include "gui/warning_collector.h"
#include "gui/warning_titles.h"
#include "process/old_test.h"
#include "process/processing_driver.h"
#include "render/chart_export.h"
#include "render/report_command.h"
#include "report/run_record.h"
#include "report/save_command.h"
#include "shell/line_grid.h"
#include "shell/run_inputs.h"
#include "ui_main_window.h"
#include "uncertainty/uncertainty_lines.h"

namespace gc {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Whether no checked cell holds a scan: Process would only skip every slit.
bool BuildLineListIsEmpty(const Model& m) {
  // Slot 0 is not looked at, and a checked box whose cell holds no scan in use does not count.
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 1; slot <= kUsedSlots; ++slot)
      if (m.controls.LineGrid[slit][slot].checked && m.scanTable.at(slit, slot).InUse())
        return false;
  return true;
}

}  // namespace

// Runs Process with its warnings gathered into one box. Only a run that added Abs. lines gets a
// row on the results pages. After a completed run it loads the old constants file for comparison.
void MainWindow::ProcessCommand() {
  // Lives past the collector's inner block, so the warnings shown when the collector is destroyed
  // still get "Process" as their fallback title.
  WarningSubject subject(op_, "Process");
  // With nothing to fit, one message instead of a warning for every slit.
  if (BuildLineListIsEmpty(m_)) {
    op_.Warning("Nothing to process: load scan files (Load all, Ctrl+L) and check their lines.");
    return;
  }
  // Taken before the run, so both status messages carry the start time.
  const RunNote note = NoteRun(m_, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
  // Abs. line count before the run; comparing it afterwards shows whether this run added a row to
  // record.
  const std::size_t absLines = m_.controls.Absorp.lines.size();
  bool done = false;
  // The old test is processed again first if its fit kind differs from what NewDsp now asks for,
  // so the uncertainty comparison uses matching fits.
  RefreshOldTest();
  {
    // The block ends the collector, showing all gathered warnings at once, before the labels and
    // status line are updated.
    WarningCollector collect(op_);
    // done chooses between the two status messages and decides whether the comparison file is
    // loaded.
    done = Act([&] {
      m_.controls.Uncertainty.lines.clear();  // a run that stops leaves no stale figures
      ProcessClick(m_, collect);
      ShowUncertainty(m_);
    });
  }
  if (m_.controls.Absorp.lines.size() > absLines) results_->AddRun(note);
  results_->ShowLabels(m_);
  // Follows whether Save is enabled after the run, so a run that leaves Save disabled leaves
  // nothing for Clear to ask about.
  unsaved_ = m_.controls.Save.enabled;
  // A comparison run: its old constants file waits as DCF2 on the page "DCF diff", for the new
  // constants that Save writes.
  if (done && m_.oldDcfLoaded && m_.dcf2Name.empty())
    Act([&] { (void)LoadComparisonFile(m_, ComparisonFile::Second, m_.controls.OldDCFname.text); });
  if (done) {
    SetStatus(QStringLiteral("Processed at %1: %2.").arg(note.time, Describe(note)));
  } else {
    SetStatus(QStringLiteral("Process stopped at %1 by an error; the pages show only what it "
                             "reached, and Save waits for a complete run.")
                  .arg(note.time));
  }
}

// Refuses stale results, asks before overwriting the compared constants file, and lists the
// absolute paths of the files written.
void MainWindow::SaveCommand() {
  if (!m_.controls.Save.enabled) return;
  WarningSubject subject(op_, "Save");
  if (!ResultsCurrent(m_)) {
    SetStatus(QStringLiteral("Not saved: the results are out of date. Process again (F5)."));
    return;
  }
  if (const auto compared = OverwritesComparedFile(m_)) {
    const QString name = QDir::toNativeSeparators(QFileInfo(Q(*compared)).absoluteFilePath());
    if (!ConfirmSave(QStringLiteral("Replace the constants being compared against?"),
                     QStringLiteral("The save would overwrite %1, the old constants file that "
                                    "\"Compare new DCF to\" names. Save replaces it; Cancel "
                                    "keeps it and saves nothing.")
                         .arg(name))) {
      SetStatus(QStringLiteral("Not saved: %1 is kept.").arg(name));
      return;
    }
  }
  bool saved = false;
  // Read before saving, so a refused save can name the unfitted slits instead of a bare "Not
  // saved."
  const bool partial = !UnfittedSaveRefusal(m_).empty();
  Act([&] { saved = SaveClick(m_, op_); });
  if (!saved) {
    SetStatus(partial
                  ? QStringLiteral("Not saved: this run did not fit %1.").arg(Q(UnfittedSlits(m_)))
                  : QStringLiteral("Not saved."));
    return;
  }
  // Only a successful save clears the flag; each early return leaves it as it was.
  unsaved_ = false;
  QStringList files;
  for (const std::string& name : SaveFileNames(m_))
    files << QDir::toNativeSeparators(QFileInfo(Q(name)).absoluteFilePath());
  QString text = QStringLiteral("Saved: ") + files.join(QStringLiteral(", ")) + QLatin1Char('.');
  if (const auto stale = RemoveStaleCubic(m_)) text += QLatin1Char(' ') + Q(*stale);
  // Runs only after a successful save, so the file just written is what gets drawn.
  if (ShowNewAgainstCompared())
    text += QStringLiteral(" The page DCF diff draws them against the compared file.");
  SetStatus(text);
}

// Loads the saved constants as the first comparison file and the old ones as the second. It is
// true only when both load; && skips the second load once the first fails.
bool MainWindow::ShowNewAgainstCompared() {
  if (!m_.controls.SaveDCF.checked || !m_.oldDcfLoaded) return false;
  bool drawn = false;
  Act([&] {
    drawn = LoadComparisonFile(m_, ComparisonFile::First, m_.controls.DCFname.text).ok() &&
            LoadComparisonFile(m_, ComparisonFile::Second, m_.controls.OldDCFname.text).ok();
  });
  return drawn;
}

// Checks in order: no results at all, then stale results. Only a current run reaches ReportClick,
// and nothing is reported in the status when it writes no file.
void MainWindow::ReportCommand() {
  if (!m_.controls.Save.enabled || !m_.runInputs) {
    SetStatus(
        QStringLiteral("No report: there are no results yet. Load the scans and Process "
                       "(F5) first."));
    return;
  }
  if (!ResultsCurrent(m_)) {
    SetStatus(QStringLiteral("No report: the results are out of date. Process again (F5)."));
    return;
  }
  // Set only after the early checks, which report through the status line rather than warnings.
  WarningSubject subject(op_, "Calibration report not written");
  std::optional<std::string> written;
  Act([&] { written = ReportClick(m_, op_); });
  if (written)
    SetStatus(QStringLiteral("Calibration report written: ") +
              QDir::toNativeSeparators(QFileInfo(Q(*written)).absoluteFilePath()));
}

// With unsaved results SettleUnsaved decides. Otherwise a question is asked only when the test has
// lines, so an empty test clears at once.
void MainWindow::ClearCommand() {
  if (unsaved_) {
    if (!SettleUnsaved(QStringLiteral("Clear the test with unsaved results?"),
                       QStringLiteral("Clear the grid, the loaded scans and the results of this "
                                      "test? The results of the last Process are not saved.")))
      return;
  } else if (m_.lineCount > 0 &&
             !Confirm(QStringLiteral("Clear the test?"),
                      QStringLiteral("Clear the grid, the loaded scans and the results of this "
                                     "test?"))) {
    return;
  }
  Act([&] { ClearClick(m_); });
  unsaved_ = false;
  // Emptied so Undo has nothing from the cleared test to bring back.
  history_.Clear();
  SetStatus(QStringLiteral("Cleared."));
}

// The catch and the line after it put the screen styling back whether the dialog is cancelled,
// printing succeeds or an exception leaves for Act.
void MainWindow::PrintLineClick() {
  Act([this] {
    Chart& graph = m_.controls.Graph;
    PrepareGraphForPrint(graph);
    try {
      QPrintDialog dialog(&Printer(), this);
      if (dialog.exec() == QDialog::Accepted) {
        const int pages = PrintCheckedScans(m_, Printer());
        // Names the output file when printing to a file, else the printer.
        const QString to = Printer().outputFileName().isEmpty()
                               ? Printer().printerName()
                               : QDir::toNativeSeparators(Printer().outputFileName());
        SetStatus(QStringLiteral("Printed %1 page(s) of checked scans to %2.").arg(pages).arg(to));
      }
    } catch (...) {
      RestoreGraphAfterPrint(graph);
      throw;
    }
    RestoreGraphAfterPrint(graph);
  });
}

// The callback draws the chart into Chart5 and writes that widget as a picture; a write error
// becomes an exception that leaves through Act.
void MainWindow::BitBtn1Click() {
  Act([this] {
    SaveChartBitmap(m_, op_, [this](const Chart& chart, const std::string& path) {
      ui_->Chart5->Show(chart);
      QString error;
      if (!WriteChartPicture(*ui_->Chart5, QString::fromStdString(path), &error))
        throw std::runtime_error(error.toStdString());
      SetStatus(QStringLiteral("Chart saved: ") + QString::fromStdString(FullPath(path)));
    });
  });
}

void MainWindow::CompareWithTest() {
  const QString path = QFileDialog::getExistingDirectory(
      this, QStringLiteral("Choose the old test's folder to compare with"),
      QString::fromStdString(m_.controls.Files.directory));
  // A cancelled folder dialog returns an empty path, and nothing changes.
  if (path.isEmpty()) return;
  const OldTestRun old = ProcessOldTest(path.toStdString(), m_);
  // On failure the warning carries the error text, and any earlier old test stays as it was.
  if (!old.model) {
    op_.Warning("The old test " + path.toStdString() + " cannot be processed: " + old.error);
    return;
  }
  m_.oldTest = old.model;
  // Redrawn only once this test is processed; before that the status line adds " after Process".
  if (m_.processedCubic >= 0) ShowUncertainty(m_);  // says itself what it cannot show
  Render();
  SetStatus(QStringLiteral("Comparing with the old test %1 (%2 fit, %3 warnings); see the Unc. "
                           "page%4.")
                .arg(QDir::toNativeSeparators(path), old.model->processedCubic == 1
                                                         ? QStringLiteral("cubic")
                                                         : QStringLiteral("quadratic"))
                .arg(old.warnings.size())
                .arg(m_.processedCubic >= 0 ? QString() : QStringLiteral(" after Process")));
}

// Processes the old test again from its own folder when its fit kind (1 cubic, 0 quadratic)
// differs from NewDsp. If that fails the old test is dropped rather than kept with the other fit.
void MainWindow::RefreshOldTest() {
  if (!m_.oldTest || m_.oldTest->processedCubic == (m_.controls.NewDsp.checked ? 1 : 0)) return;
  const OldTestRun old = ProcessOldTest(m_.oldTest->controls.Files.directory, m_);
  if (old.model)
    m_.oldTest = old.model;
  else
    m_.oldTest.reset();
}

}  // namespace gc
