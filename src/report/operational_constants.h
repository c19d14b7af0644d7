#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/save_settings.h"
#include "shell/model.h"

// The operational constants of the LF report: for every candidate cal step around the current
// one, what the fitted dispersion says about the ozone measurement at ZERO + cal step.
namespace gc {

using SlitValues = std::array<double, kSlitCount>;

// Rayleigh coefficients of the slits as the instrument's firmware has them, slit 0 first.
inline constexpr SlitValues FixedRayleigh{0, 4870, 4620, 4410, 4220, 4040};
inline constexpr double kRayleighPressure = 1013.0;     // hPa
inline constexpr double kRayleighTemperature = 273.15;  // K

// Ozone and SO2 weightings derived from the slits' actual wavelengths and SO2 coefficients.
struct SlitWeights {
  SlitValues ozone{};  // W: (0, 0, -1, p, q, 1 - p - q)
  SlitValues so2{};    // V: (0, -1, 0, 0, 1 - r, r)
};

// The weights that cancel, with their own sum, the weighted sums of 1000/wavelength and of the
// SO2 coefficients `so2` (only slits 1 to 5 take part); p, q and r rounded down to 0.01.
// Degenerate wavelengths leave the weight that cannot be solved for at 0: p = 0 when the
// determinant D is 0, q = 0 when slits 4 and 5 have the same wavelength, r = 0 likewise.
SlitWeights NewWeights(const SlitValues& wavelength, const SlitValues& so2);

// Rayleigh scattering coefficient at `wavelength` (Angstrom), pressure (hPa) and temperature (K).
double RayleighCoefficient(double wavelength, double pressure, double temperature);

// num / den, or 0 when den is 0: the report's figures that divide by a weighted ozone sum print
// 0 when that sum vanishes.
double ReportQuotient(double num, double den);

// The two lines of the standard weights, then an empty line.
std::string FixedWeightsLines();

// The candidate cal steps: trunc(CalStep) - StepRange to trunc(CalStep) + StepRange, ascending;
// none when StepRange is below 0.
std::vector<int> CandidateCalSteps(const SaveSettings& settings);

// Every figure of one operational block.
struct OperationalFigures {
  int calStep = 0;  // d
  int step = 0;     // s = trunc(ZERO + d)
  SlitValues wavelength{}, resolution{}, ozoneAbsorption{}, so2Absorption{};
  double ozoneSum = 0;       // A: ozone coefficients in the standard ozone weighting
  double ozoneInSo2Sum = 0;  // C: ozone coefficients in the standard SO2 weighting
  SlitWeights newWeights;
  double newOzoneSum = 0;                // A'
  std::array<double, 2> ozoneFigures{};  // F S1, F S2
  double newSo2Sum = 0;                  // C'
  std::array<double, 2> so2Figures{};    // Y / A', X / A'
  SlitValues rayleigh{};
  std::array<double, 2> rayleighDu{};       // standard and new weights
  std::array<double, 2> fixedRayleighDu{};  // likewise with FixedRayleigh
};

OperationalFigures ComputeOperationalBlock(const Model& m, const SaveSettings& settings, int d);
std::string FormatOperationalBlock(const OperationalFigures& f);

}  // namespace gc
