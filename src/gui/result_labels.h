#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "shell/model.h"

// Names and units shown beside the result memos: the memo texts stay as the handlers write them
// (and as the batch command prints them); these labels only explain them.
namespace gc {

// What a Process run that added a line to the Abs. memo was run with.
struct RunNote {
  bool cubic = false;
  bool serdyuchenko = false;
  QString temperature;  // the O3T text
  int lines = 0;        // selected lines taken into the fit
  QString time;         // when it ran, hh:mm:ss
  QString step;         // ZERO + CalStep, the step of the Abs. wavelengths; empty when not a number
  QString calStep;      // the CalStep text
  QString instrument;   // the instrument of the scans
  QString scanTemperatures;  // "20 to 24 C" as the scans' trailers give them; empty for none
  int replacedScans = 0;     // repeat scans that replaced earlier ones
};

// The run as it is about to be processed now.
RunNote NoteRun(const Model& m, const QString& time);
// "quadratic, Bass and Paur at -44 C, 37 lines" or "cubic, Serdyuchenko at -45.0 C, 37 lines".
QString Describe(const RunNote& note);

struct MemoLabels {
  QStringList rows;  // a name per memo line
  QStringList tips;  // a longer explanation per memo line
  QString heads;     // column heads above the text
};

// A slit memo: wavelength, residual, (step difference to the old constants file), resolution,
// resolution residual; the columns are the fitted line slots in fit order.
MemoLabels SlitMemoLabels(const Model& m, int slit);
// The Fit memo: the slits 0 to 5, their offset corrections times 100.
MemoLabels FitMemoLabels(const Model& m);
// The Abs. memo: a line per run, named after the run's settings.
MemoLabels AbsMemoLabels(const std::vector<RunNote>& notes);

}  // namespace gc
