/*
 * Turns the memo texts the handlers write into TableContent for the result tables. MemoFigures
 * splits a memo line into figures. SlitTable makes each memo line a column and each fitted line a
 * row, FitTable gives one row per Fit line, and AbsTable puts each run's settings from its RunNote
 * before the figures of its Abs. line. Every builder returns an empty table for an empty memo,
 * which lets the table show its placeholder. Names and tips come from the label builders, so
 * tables and memo labels agree.
 */
#include "gui/result_tables.h"

#include <algorithm>

namespace gc {

namespace {

// "Wavelength (A)" as a head: the unit on a line of its own, so that columns stay narrow.
QString Head(const QString& label) {
  // Only the last " (" is broken, and only when it is not at the very start: "Res. residual (A)"
  // becomes "Res. residual\n(A)", and a label without a unit is unchanged.
  QString head = label;
  const qsizetype unit = head.lastIndexOf(QStringLiteral(" ("));
  if (unit > 0) head[unit] = QLatin1Char('\n');
  return head;
}

// A figure of the Abs. memo, written in its shortest form ("3031.8"), with the decimals it was
// rounded to ("3031.80"), so that the decimal points of a column stand under each other. The
// value stays the memo's.
QString WithDecimals(const QString& figure, int decimals, QChar separator) {
  // The point is looked for as '.' first and then as ','. A whole number gets the separator and
  // every decimal, so "3032" with 2 decimals becomes "3032.00"; text that is not a number is
  // returned unchanged.
  qsizetype point = figure.indexOf(QLatin1Char('.'));
  if (point < 0) point = figure.indexOf(QLatin1Char(','));
  if (point < 0) {
    bool number = false;
    figure.toLongLong(&number);
    return number ? figure + separator + QString(decimals, QLatin1Char('0')) : figure;
  }
  // have counts the digits after the point: "3031.8" has 1, so one zero is added for 2 decimals. A
  // figure with as many decimals as asked or more is never cut.
  const qsizetype have = figure.size() - point - 1;
  return have >= decimals ? figure : figure + QString(decimals - have, QLatin1Char('0'));
}

}  // namespace

QStringList MemoFigures(const std::string& line) {
  const QString text = QString::fromStdString(line);
  QStringList figures;
  // Lines with '|' are read as fields between bars, with a trailing " st." unit cut off and empty
  // fields dropped. Other lines are split on runs of spaces.
  if (text.contains(QLatin1Char('|'))) {
    for (QString field : text.split(QLatin1Char('|'))) {
      field = field.trimmed();
      if (field.endsWith(QStringLiteral(" st."))) field.chop(4);
      if (!field.isEmpty()) figures << field.trimmed();
    }
  } else {
    figures = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  return figures;
}

// The memo is transposed: memo line c becomes column c, and figure r of every line becomes row r,
// so each row is a fitted line. The row count is that of the longest line, and shorter lines leave
// empty cells.
TableContent SlitTable(const Model& m, int slit) {
  TableContent table;
  const Memo& memo = m.controls.SlitMemos[slit];
  const MemoLabels labels = SlitMemoLabels(m, slit);
  std::vector<QStringList> columns;
  std::size_t rows = 0;
  for (const std::string& line : memo.lines) {
    columns.push_back(MemoFigures(line));
    rows = std::max<std::size_t>(rows, static_cast<std::size_t>(columns.back().size()));
  }
  // No lines, or only lines without figures, give an empty table.
  if (rows == 0) return table;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // Column c takes the label row of the same index, with its unit moved below.
    table.columnHeads << Head(labels.rows.value(static_cast<qsizetype>(c)));
    table.columnTips << labels.tips.value(static_cast<qsizetype>(c));
  }
  for (std::size_t r = 0; r < rows; ++r) {
    const int k = static_cast<int>(r) + 1;  // fit points count from 1
    // Row r is fit point r + 1. Past kUsedSlots, or where the fit point is not positive, the row
    // gets no head and no tip; otherwise the tip names the slot's file.
    const int slot = k <= kUsedSlots ? m.fitPoints.slot[slit][k] : 0;
    table.rowHeads << (slot > 0 ? QStringLiteral("Line %1").arg(slot) : QString());
    table.rowTips << (slot > 0 ? QStringLiteral("Line slot %1: %2")
                                     .arg(slot)
                                     .arg(QString::fromStdString(m.fileNames[slit][slot]))
                               : QString());
    QStringList row;
    for (const QStringList& column : columns) row << column.value(static_cast<qsizetype>(r));
    table.cells.push_back(row);
  }
  return table;
}

TableContent FitTable(const Model& m) {
  TableContent table;
  const MemoLabels labels = FitMemoLabels(m);
  // FitMemoLabels is empty exactly when the Fit memo is, so the memo's emptiness decides here.
  if (labels.rows.isEmpty()) return table;
  table.columnHeads << QStringLiteral("Offset correction x 100\n(slit-offset length unit)");
  table.columnTips << QStringLiteral(
      "100 times the correction of the slit's position that the cubic grating-model fit "
      "found, in the length unit of the model's slit offsets (those are -10.122 to 6.871 in "
      "it; the model's length R is 324 of it)");
  const std::vector<std::string>& lines = m.controls.Fit.lines;
  // Row i takes the label of index i, so Fit lines beyond the slit count get empty heads and tips.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    table.rowHeads << labels.rows.value(static_cast<qsizetype>(i));
    table.rowTips << labels.tips.value(static_cast<qsizetype>(i));
    table.cells.push_back({QString::fromStdString(lines[i]).trimmed()});
  }
  return table;
}

TableContent AbsTable(const Model& m, const std::vector<RunNote>& notes) {
  TableContent table;
  const std::vector<std::string>& lines = m.controls.Absorp.lines;
  if (lines.empty()) return table;
  // Only the first four columns, the run's settings, are left-aligned.
  table.wordColumns = 4;
  table.columnHeads << QStringLiteral("Time") << QStringLiteral("Mode")
                    << QStringLiteral("Cal\nstep") << QStringLiteral("Instr.");
  table.columnTips << QStringLiteral("When the run was made")
                   << QStringLiteral("The fit: quadratic per slit, or cubic for all slits")
                   << QStringLiteral(
                          "The Cal step of the run; the wavelengths are taken at "
                          "ZERO + Cal step")
                   << QStringLiteral("The instrument of the scans");
  // After the settings come kSlitCount wavelength columns and then the three sums; an Abs. line's
  // figures are placed under these heads in their own order.
  for (int slit = 0; slit < kSlitCount; ++slit) {
    table.columnHeads << QStringLiteral("Slit %1\n(A)").arg(slit);
    table.columnTips << QStringLiteral(
                            "Slit %1's wavelength at ZERO + Cal step, in Angstrom (rounded down)")
                            .arg(slit);
  }
  const QString unit = QStringLiteral("\n(1/atm-cm)");
  table.columnHeads << QStringLiteral("Ozone") + unit << QStringLiteral("SO2") + unit
                    << QStringLiteral("O3 in SO2") + unit;
  table.columnTips << QStringLiteral(
                          "Ozone absorption coefficients in the ozone weighting, summed over the "
                          "slits: decadic, per atmosphere-centimetre")
                   << QStringLiteral(
                          "SO2 absorption coefficients in the SO2 weighting, summed over the "
                          "slits: decadic, per atmosphere-centimetre")
                   << QStringLiteral(
                          "Ozone absorption coefficients in the SO2 weighting, summed over the "
                          "slits: decadic, per atmosphere-centimetre");
  const MemoLabels labels = AbsMemoLabels(notes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    QStringList row;
    // Lines beyond the notes get four empty settings cells so that their figures still stand under
    // the right heads.
    if (i < notes.size()) {
      const RunNote& note = notes[i];
      row << note.time << (note.cubic ? QStringLiteral("Cubic") : QStringLiteral("Quadratic"))
          << note.calStep << note.instrument;
    } else {
      row << QString() << QString() << QString() << QString();
    }
    const QStringList figures = MemoFigures(lines[i]);
    // The memo writes the decimal separator of the system's language.
    const QChar separator =
        figures.join(QString()).contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char('.');
    // The first kSlitCount figures are padded to 2 decimals and the rest to 4: "3031.8" shows as
    // "3031.80", and "1.2" in a sum column as "1.2000".
    for (qsizetype f = 0; f < figures.size(); ++f)
      row << WithDecimals(figures[f], f < kSlitCount ? 2 : 4, separator);
    table.cells.push_back(row);
    // Rows have no heads but take the tip AbsMemoLabels made for their run, which is empty past
    // the notes.
    table.rowTips << labels.tips.value(static_cast<qsizetype>(i));
  }
  return table;
}

}  // namespace gc
