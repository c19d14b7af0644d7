#include "shell/run_inputs.h"

#include "shell/model.h"

namespace gc {

RunInputs CurrentRunInputs(const Model& m) {
  const Controls& c = m.controls;
  RunInputs in;
  in.testDirectory = m.testDirectory;
  in.scanLoads = m.scanLoads;
  for (int slit = 0; slit < kSlitCount; ++slit)
    for (int slot = 0; slot < kSlotCapacity; ++slot)
      in.checked[slit][slot] = c.LineGrid[slit][slot].checked;
  in.zero = c.ZERO.text;
  in.calStep = c.CalStep.text;
  in.stepRange = c.StepRange.text;
  in.o3Temperature = c.O3T.text;
  in.oldDcf = c.OldDCFname.text;
  in.narrowSlit0 = c.Hg.checked;
  in.cMax = c.cMax.checked;
  in.serdyuchenko = c.bnSerdyuchenko.checked;
  in.cubic = c.NewDsp.checked;
  in.useCubic = c.UseCubic.checked;
  in.checkedOnly = c.SaveChecked.checked;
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
      then.useCubic != now.useCubic || then.checkedOnly != now.checkedOnly ||
      then.oldDcf != now.oldDcf)
    changes.push_back("the options");
  return changes;
}

}  // namespace gc
