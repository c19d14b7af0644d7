/*
 * Builds the names, tips and column heads shown beside the result memos, and the RunNote record of
 * a Process run's settings. NoteRun reads the model's controls and scan table at the moment a run
 * is noted, and Describe turns a note into one sentence. The three label builders each return
 * empty labels when their memo holds no text, so an empty memo shows no names. AbsMemoLabels works
 * from stored notes rather than from the model, so each Abs. row keeps the settings its run was
 * made with.
 */
#include "gui/result_labels.h"

#include "scan/stored_scans.h"

#include <algorithm>

namespace gc {

RunNote NoteRun(const Model& m, const QString& time) {
  RunNote note;
  // Cubic mode is the NewDsp box. The Serdyuchenko table is chosen when BassNPaur is unchecked.
  note.cubic = m.controls.NewDsp.checked;
  note.serdyuchenko = !m.controls.BassNPaur.checked;
  note.temperature = QString::fromStdString(m.controls.O3T.text).trimmed();
  // A line counts only when its grid box is checked and its scan is in use. Slots start at 1, so
  // slot 0 of a slit is never counted.
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 1; slot <= kUsedSlots; ++slot)
      if (m.controls.LineGrid[slit][slot].checked && m.scanTable.at(slit, slot).InUse())
        ++note.lines;
  note.time = time;
  // The step stays empty unless ZERO and CalStep both parse as whole numbers: ZERO "2800" and
  // CalStep "7" give "2807", while a CalStep of "7.5" leaves it empty. The calStep text is kept in
  // either case.
  bool zeroOk = false, calOk = false;
  const int zero = QString::fromStdString(m.controls.ZERO.text).trimmed().toInt(&zeroOk);
  const int cal = QString::fromStdString(m.controls.CalStep.text).trimmed().toInt(&calOk);
  if (zeroOk && calOk) note.step = QString::number(zero + cal);
  note.calStep = QString::fromStdString(m.controls.CalStep.text).trimmed();
  note.instrument = QString::fromStdString(m.instrumentNumber);
  // Scan temperatures are filled in only when ScanTemperatures yields a value.
  if (const auto t = ScanTemperatures(m))
    note.scanTemperatures = QString::fromStdString(TemperatureText(*t));
  note.replacedScans = static_cast<int>(m.replacedScans.size());
  return note;
}

QString Describe(const RunNote& note) {
  // The Bass and Paur table is of one temperature; the O3 T field serves only Serdyuchenko's.
  const QString table = note.serdyuchenko
                            ? QStringLiteral("Serdyuchenko at %1 C").arg(note.temperature)
                            : QStringLiteral("Bass and Paur at -44 C");
  // The first arg with two strings fills %1 and %2, and the second fills %3 with the count. Scan
  // temperatures and replaced scans are appended only when present.
  QString text = QStringLiteral("%1, %2, %3 lines")
                     .arg(note.cubic ? QStringLiteral("cubic") : QStringLiteral("quadratic"), table)
                     .arg(note.lines);
  if (!note.scanTemperatures.isEmpty())
    text += QStringLiteral(", scans at ") + note.scanTemperatures;
  if (note.replacedScans > 0)
    text += QStringLiteral(", %1 repeat scan(s) replaced earlier ones").arg(note.replacedScans);
  return text;
}

// A five-line memo gets the step-difference row in third place, and any other non-empty memo gets
// the four other rows. Rows therefore name memo lines by position.
MemoLabels SlitMemoLabels(const Model& m, int slit) {
  MemoLabels labels;
  const Memo& memo = m.controls.SlitMemos[slit];
  if (memo.lines.empty()) return labels;
  labels.rows = {QStringLiteral("Wavelength (A)"), QStringLiteral("Residual (A)")};
  labels.tips = {QStringLiteral("Nominal wavelength of each fitted line, in Angstrom"),
                 QStringLiteral("Measured minus fitted wavelength, in Angstrom; 0.14 or more "
                                "marks the line's box red")};
  if (memo.lines.size() == 5) {
    labels.rows << QStringLiteral("Step diff. (steps)");
    labels.tips << QStringLiteral(
        "Line centre minus the step the old constants file gives for the line's wavelength, in "
        "micrometer steps");
  }
  labels.rows << QStringLiteral("Resolution (A)") << QStringLiteral("Res. residual (A)");
  labels.tips << QStringLiteral(
                     "Resolution: the wavelength span of the line's full width at its base, in "
                     "Angstrom; 12 or more, or 5 or less, marks the box red")
              << QStringLiteral("Resolution minus its straight-line fit, in Angstrom");

  // One column of nine characters ("%8.2f|") per fitted line, in fit order.
  const int columns = static_cast<int>(std::count(memo.lines[0].begin(), memo.lines[0].end(), '|'));
  for (int k = 1; k <= columns && k < static_cast<int>(m.fitPoints.slot[slit].size()); ++k) {
    labels.heads +=
        QStringLiteral("%1|").arg(QStringLiteral("line %1").arg(m.fitPoints.slot[slit][k]), 8);
  }
  return labels;
}

MemoLabels FitMemoLabels(const Model& m) {
  MemoLabels labels;
  // There is one row per slit, kSlitCount in all, however many lines the Fit memo holds.
  if (m.controls.Fit.lines.empty()) return labels;
  for (int slit = 0; slit < kSlitCount; ++slit) {
    labels.rows << QStringLiteral("Slit %1").arg(slit);
    labels.tips << QStringLiteral(
                       "Offset correction of slit %1 in the cubic grating-model fit, "
                       "times 100")
                       .arg(slit);
  }
  labels.heads = QStringLiteral("Slit-position offset x 100 (grating-model length unit)");
  return labels;
}

MemoLabels AbsMemoLabels(const std::vector<RunNote>& notes) {
  MemoLabels labels;
  // Row i names note i, so rows match the Abs. memo's lines only while the caller keeps one note
  // per line.
  for (const RunNote& note : notes) {
    // "21:50:03 cubic, step 2807, #185": when, in which mode, at which step, of which
    // instrument, so that runs side by side can be told apart.
    QString row = note.time + QLatin1Char(' ') +
                  (note.cubic ? QStringLiteral("cubic") : QStringLiteral("quadratic"));
    // Step and instrument are left out of the row when empty. The tip fills them in regardless,
    // with empty text where they are missing.
    if (!note.step.isEmpty()) row += QStringLiteral(", step ") + note.step;
    if (!note.instrument.isEmpty()) row += QStringLiteral(", #") + note.instrument;
    labels.rows << row;
    labels.tips << QStringLiteral("Process at %1 of instrument %2 at step %3 (ZERO + CalStep): %4")
                       .arg(note.time, note.instrument, note.step, Describe(note));
  }
  // The head appears only once there is at least one run.
  if (!notes.empty()) {
    labels.heads = QStringLiteral(
        "slits 0-5: wavelength at the step (A) | ozone | SO2 | ozone in SO2 (weighted sums)");
  }
  return labels;
}

}  // namespace gc
