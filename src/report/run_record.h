#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/model.h"

// A machine-readable record of a processing run (and of its save) for the users' own scripts:
// the settings, every fit point, each slit's polynomials, the offset corrections, the absorption
// summary, the operational blocks and the Umkehr constants, as JSON.
namespace gc {

// Converts the same texts as a save does and raises the same errors. `savedFiles` lists the
// files the save wrote, in order (empty when nothing was saved).
nlohmann::ordered_json RunRecord(const Model& m, const std::vector<std::string>& savedFiles);
// The record as text, indented, ending in a line feed.
std::string RunRecordJson(const Model& m, const std::vector<std::string>& savedFiles);

}  // namespace gc
