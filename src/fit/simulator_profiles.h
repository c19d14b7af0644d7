#pragma once

#include <cstdint>
#include <string>

#include "fit/simulator.h"

// Profiles of the simulator: settings drawn so that a simulated test looks like a real one.
namespace gc {

// The realistic profile, drawn to match the real tests of data/real (9 lamp lines on 38 to 40
// scans, peak counts from 600 to 250000, residual rms 0.03 to 0.10 Angstrom) and the figures of
// real archives (5 to 9 lamp lines, 15 to 42 scans): the lamp lines of real tests on the slits
// real tests scan them on, some lines and scans left out, each line's peak counts drawn about its
// real level, lamp-line wavelength errors of 0.025 to 0.09 Angstrom (shared by the line's scans),
// scans asymmetric by 0 to 5 steps, 1 to 2 times Poisson noise and a smooth misfit of the grating
// model of up to 0.03 Angstrom. Everything that belongs to the instrument and its lamps (the
// lines, their counts and errors, the misfit, the asymmetry) is drawn from `instrumentSeed`, so
// that two tests of one instrument share it; the noise of the scans comes from the settings'
// seed as always.
void ApplyRealisticProfile(SimulationSettings& settings, std::uint64_t instrumentSeed);

// The profile's parameters in words, for the record of the truth.
std::string RealisticProfileDescription(const SimulationSettings& settings);

}  // namespace gc
