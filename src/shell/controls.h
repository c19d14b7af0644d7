#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The window's controls as plain data. The Qt window renders these and forwards the person's
// actions to the handlers; the batch command and the tests read and write them directly.
namespace gc {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

namespace colours {
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kLime{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kMaroon{128, 0, 0};
inline constexpr Rgb kPurple{128, 0, 128};
inline constexpr Rgb kDarkPurple{128, 0, 64};
inline constexpr Rgb kFuchsia{255, 0, 255};
inline constexpr Rgb kGrey{128, 128, 128};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kTeal{0, 128, 128};
inline constexpr Rgb kOrange{255, 128, 0};
inline constexpr Rgb kDarkBlue{0, 0, 139};
inline constexpr Rgb kLightBlue{173, 216, 230};
}  // namespace colours

// Font colour of an edit: the window shows ZERO and CalStep red until a header file or the
// operator sets them, then green.
enum class FontColour { Normal, Red, Green };

struct Edit {
  std::string text;
  bool enabled = true;
  bool visible = true;
  FontColour font = FontColour::Normal;
  std::string hint;
};

// Colour of a check box of the line grid: the highlight marks the cell loaded last, red a
// rejected or badly fitting line, the face colour all others.
enum class BoxColour { Face, Highlight, Red };

struct CheckBox {
  std::string caption;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  BoxColour colour = BoxColour::Face;
  std::string hint;
};

struct RadioButton {
  std::string caption;
  bool checked = false;
};

struct Button {
  std::string caption;
  bool enabled = true;
  std::string hint;
};

struct Label {
  std::string text;
};

struct Memo {
  std::vector<std::string> lines;
};

// An edit bound to an up-down control: the position is the value, kept within min..max.
struct UpDown {
  int position = 0;
  int min = 0;
  int max = 0;
};

struct PageControl {
  std::vector<std::string> pages;
  int activePage = 0;
};

// A file list: the bare names of the files of `directory` that match `mask` (letter case
// ignored), in ascending order of name, and the selected entry (-1 for none).
struct FileList {
  std::string directory;
  std::string mask = "w*.*";
  // The day of "Show day" while it filters the list (empty otherwise). Names with a two-digit
  // line number carry the day one character later than the mask looks for.
  std::string day;
  std::vector<std::string> names;
  int selected = -1;
  // Every name of the directory at its last listing, so that loading finds the header file
  // without listing the directory again; and why the directory could not be listed (empty when
  // it could).
  std::vector<std::string> entries;
  std::string listError;
};

// The filter list of the file browser: entries of a description and a mask.
struct FilterEntry {
  std::string description;
  std::string mask;
};

struct FilterList {
  std::vector<FilterEntry> entries;
  int selected = 0;
};

}  // namespace gc
