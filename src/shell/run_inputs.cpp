#include "shell/run_inputs.h"

#include "shell/model.h"
#include "shell/text_convert.h"

namespace gc {

FieldValue ReadField(const std::string& text) {
  FieldValue value;
  try {
    value.decimal = ToDecimal(text);
  } catch (const Error&) {
  }
  try {
    value.whole = ToInteger(text);
  } catch (const Error&) {
  }
  if (!value.decimal && !value.whole) value.unconverted = text;
  return value;
}

namespace {

// Whether a fit point of the last run has its box unchecked now, so that "Chkd only" leaves it
// out of the line data file.
bool AnyFitPointUnchecked(const Model& m) {
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int j = 1; j <= m.fitPoints.count[slit] && j <= kUsedSlots; ++j)
      if (!m.controls.LineGrid[slit][m.fitPoints.slot[slit][j]].checked) return true;
  return false;
}

}  // namespace

RunInputs CurrentRunInputs(const Model& m) {
  const Controls& c = m.controls;
  RunInputs in;
  in.testDirectory = m.testDirectory;
  in.scanLoads = m.scanLoads;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 0; slot < kSlotCapacity; ++slot)
      in.checked[slit][slot] = c.LineGrid[slit][slot].checked;
  in.zero = ReadField(c.ZERO.text);
  in.calStep = ReadField(c.CalStep.text);
  in.stepRange = ReadField(c.StepRange.text);
  in.o3Temperature = ReadField(c.O3T.text);
  in.oldDcf = c.OldDCFname.text;
  in.narrowSlit0 = c.Hg.checked;
  in.cMax = c.cMax.checked;
  in.serdyuchenko = c.bnSerdyuchenko.checked;
  in.cubic = c.NewDsp.checked;
  in.useCubic = c.UseCubic.checked;
  // "Chkd only" changes no figure of the run: it only leaves the fit points whose box is
  // unchecked out of the line data file. After a run every fit point is checked, so it matters
  // only where a slit skipped for too few lines keeps fit points of an earlier run.
  in.checkedOnly = c.SaveChecked.checked && AnyFitPointUnchecked(m);
  return in;
}

bool ResultsCurrent(const Model& m) {
  return m.runInputs && *m.runInputs == CurrentRunInputs(m);
}

bool ResultsOutOfDate(const Model& m) {
  return m.runInputs && !(*m.runInputs == CurrentRunInputs(m));
}

std::vector<std::string> ChangesSinceRun(const Model& m) {
  std::vector<std::string> changes;
  if (!m.runInputs) return changes;
  const RunInputs& then = *m.runInputs;
  const RunInputs now = CurrentRunInputs(m);
  if (then.testDirectory != now.testDirectory || then.scanLoads != now.scanLoads)
    changes.push_back("the scans");
  if (then.checked != now.checked) changes.push_back("the checks");
  if (then.zero != now.zero) changes.push_back("ZERO");
  if (then.calStep != now.calStep) changes.push_back("Cal step");
  if (then.stepRange != now.stepRange) changes.push_back("Step range");
  if (then.cubic != now.cubic) changes.push_back("Cubic");
  if (then.narrowSlit0 != now.narrowSlit0 || then.cMax != now.cMax ||
      then.serdyuchenko != now.serdyuchenko || then.o3Temperature != now.o3Temperature ||
      then.useCubic != now.useCubic || then.oldDcf != now.oldDcf ||
      then.checkedOnly != now.checkedOnly)
    changes.push_back("the options");
  return changes;
}

}  // namespace gc
