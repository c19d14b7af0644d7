/*
 * Tests MarkLinesForOzone, which moves a mark state through 2000, 1500, 1200 and 0, shows the new
 * state in the button caption and unchecks grid boxes outside a window set by that state. In
 * quadratic mode each slit's window is a wavelength range around a nominal value, for example 2970
 * to 3230 for slit 2 at 2000. The cases are consistent with outside lines being unchecked in slot
 * order until four checked lines remain. In cubic mode (NewDsp checked) the window is in line
 * centres, ZC ± state, with no minimum number of lines. Each case is built in the scan table and
 * grid for one slit.
 */
#include "dcf/ozone_marks.h"

#include <vector>

#include "shell/text_convert.h"
#include "support/test_support.h"

namespace gc {
namespace {

TEST(MarkLinesForOzone, CaptionCyclesThroughTheFourStates) {
  Model m;
  const char* const captions[] = {"MK O3 2000", "MK O3 1500", "MK O3 1200", "MK O3 ", "MK O3 2000"};
  const int states[] = {2000, 1500, 1200, 0, 2000};
  for (int i = 0; i < 5; ++i) {
    MarkLinesForOzone(m);
    EXPECT_EQ(m.controls.btnMarkForOzone.caption, captions[i]);
    EXPECT_EQ(m.ozoneMarkState, states[i]);
  }
  m.ozoneMarkState = 7;  // any other value starts over
  btnMarkForOzoneClick(m);
  // A state outside the cycle goes back to 0.
  EXPECT_EQ(m.ozoneMarkState, 0);
}

struct Line {
  float value;  // wavelength in the quadratic mode, centre in the cubic mode
  bool checked;
  bool keptChecked;
};

struct MarkCase {
  const char* what;
  bool cubic;
  int stateBefore;  // the press moves to the next state
  int slit;
  std::vector<Line> lines;  // in slots 1, 2, ...
};

TEST(MarkLinesForOzone, UnchecksTheLinesOutsideTheOzoneWindow) {
  // ZERO 2669 + CalStep 138: the ozone position ZC is step 2807.
  const MarkCase cases[] = {
      {"quadratic 2000, four lines are never fewer",
       false,
       0,
       1,
       {{2967, true, true}, {3021, true, true}, {3131, true, true}, {3341, true, true}}},
      {"quadratic 2000, slit 2 (2970 to 3230): the two lowest outside lines go",
       false,
       0,
       2,
       {{2894, true, false},
        {2967, true, false},
        {3021, true, true},
        {3131, true, true},
        {3226, true, true},
        {3341, true, true}}},
      {"quadratic 2000, unchecked lines neither count nor change",
       false,
       0,
       2,
       {{2894, true, false},
        {2900, false, false},
        {3021, true, true},
        {3131, true, true},
        {3226, true, true},
        {3341, true, true}}},
      {"quadratic 2000, slit 3: both ends 3004 and 3264 belong to the window",
       false,
       0,
       3,
       {{3003.9f, true, false},
        {3004, true, true},
        {3100, true, true},
        {3200, true, true},
        {3264, true, true},
        {3264.1f, true, false},
        {3300, true, false}}},
      {"quadratic 1500: the half-width 97.5 is truncated to 97",
       false,
       2000,
       0,
       {{2934, true, true},
        {2933.5f, true, false},
        {3128, true, true},
        {3128.5f, true, false},
        {3031, true, true},
        {3050, true, true}}},
      {"quadratic 0: only the nominal wavelength itself is inside, four lines kept",
       false,
       1200,
       5,
       {{3199, true, true},
        {3198.9f, true, false},
        {3199.1f, true, false},
        {3230, true, true},
        {3300, true, true},
        {3400, true, true}}},
      {"cubic 2000: both ends 807 and 4807 inside, no minimum of lines",
       true,
       0,
       4,
       {{806.5f, true, false}, {807, true, true}, {4807, true, true}, {4807.5f, true, false}}},
      {"cubic 0: only centres exactly at ZC stay",
       true,
       1200,
       0,
       {{2807, true, true}, {2806.9f, true, false}, {2807.1f, true, false}, {1000, false, false}}},
  };
  for (const MarkCase& c : cases) {
    Model m;
    m.controls.NewDsp.checked = c.cubic;
    m.ozoneMarkState = c.stateBefore;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const int slot = static_cast<int>(i) + 1;
      LineScan& scan = m.scanTable.at(c.slit, slot);
      // Quadratic cases are judged on the wavelength, with the centre fixed at 1. Cubic cases are
      // judged on the centre, with distinct wavelengths 3001, 3002 and so on.
      scan.wavelength = c.cubic ? 3000.0f + slot : c.lines[i].value;
      scan.centre = c.cubic ? c.lines[i].value : 1.0f;
      GridBox(m, c.slit, slot).checked = c.lines[i].checked;
    }
    // A checked line of another slit far from every window stays: each slit is judged alone.
    const int other = (c.slit + 1) % kSlitCount;
    m.scanTable.at(other, 1).wavelength = 2000;
    m.scanTable.at(other, 1).centre = 0;
    GridBox(m, other, 1).checked = true;

    MarkLinesForOzone(m);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(GridBox(m, c.slit, static_cast<int>(i) + 1).checked, c.lines[i].keptChecked)
          << c.what << ": line " << c.lines[i].value;
    }
    // In quadratic mode the other slit has a single checked line, under four, so it stays checked.
    // In cubic mode its centre of 0 lies outside ZC ± state, so it is unchecked.
    EXPECT_EQ(GridBox(m, other, 1).checked, !c.cubic) << c.what;
  }
}

// At the first press (state 2000), slot 3 at wavelength 2500 is outside slit 2's window while four
// lines at 3100 remain inside. Only slot 3 is unchecked.
TEST(MarkLinesForOzone, UncheckingRunsTheBoxClickBehaviour) {
  Model m;
  m.controls.Files.names = {"w0010619.185", "w2310619.185"};
  m.fileNames[2][3] = "W2310619.185";
  m.scanTable.at(2, 3).wavelength = 2500;
  for (int slot = 3; slot <= 7; ++slot) {
    GridBox(m, 2, slot).checked = true;
    if (slot > 3) m.scanTable.at(2, slot).wavelength = 3100;
  }
  MarkLinesForOzone(m);
  EXPECT_FALSE(GridBox(m, 2, 3).checked);
  // The cell's file name differs from the listed name only in case, and index 1 is still selected.
  EXPECT_EQ(m.controls.Files.selected, 1);  // the unchecked cell's file is selected
}

TEST(MarkLinesForOzone, ATextThatIsNotAWholeNumberStopsBeforeAnythingChanges) {
  for (const char* field : {"CalStep", "ZERO"}) {
    Model m;
    (std::string(field) == "ZERO" ? m.controls.ZERO : m.controls.CalStep).text = "13.5";
    m.scanTable.at(1, 1).wavelength = 2500;
    for (int slot = 1; slot <= 5; ++slot) GridBox(m, 1, slot).checked = true;
    // A text that is not a whole number in either field raises a Conversion error before the
    // state, the caption or any box changes.
    EXPECT_EQ(test::KindThrown([&] { MarkLinesForOzone(m); }), ErrorKind::Conversion) << field;
    EXPECT_EQ(m.ozoneMarkState, 0);
    EXPECT_EQ(m.controls.btnMarkForOzone.caption, "MK O3");
    EXPECT_TRUE(GridBox(m, 1, 1).checked);
  }
}

}  // namespace
}  // namespace gc
