#pragma once

#include <nlohmann/json.hpp>

#include "shell/model.h"
#include "uncertainty/calibration_uncertainty.h"

// The uncertainty figures in the record of a run (--json).
namespace gc {

// {"uncertainty": ..., "comparison": ...}: the second only with an old constants file. Figures
// that have no uncertainty are null.
nlohmann::ordered_json UncertaintyJson(const CalibrationUncertainty& u);

// The "comparison" object of the record: the new calibration against the old one.
nlohmann::ordered_json ComparisonJson(const OldConstantsComparison& c);

// Adds the objects "uncertainty" and, with an old constants file, "comparison" of the model's
// last run to `record`.
void AddUncertaintyRecord(nlohmann::ordered_json& record, const Model& m);

}  // namespace gc
