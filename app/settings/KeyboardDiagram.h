// A fixed layout drawn as a keyboard: the four character rows of a Latin
// keyboard, each key showing what it types alone, with Shift, with AltGr and
// with both. The geometry is plain numbers so it is checked without a
// display; the view only places what this computes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "KeyboardLayout.h"

namespace zarvik::app::diagram {

struct KeyName {
  std::string name;   // the engine's name of the physical key
  std::string label;  // the Latin character printed on it
};

// Digit row, Q row, A row, Z row, left to right.
const std::vector<std::vector<KeyName>>& rows();
// How far each row starts in, in key units.
inline constexpr std::array<double, 4> indents = {0, 0.5, 0.75, 1.25};

inline constexpr double padding = 14;  // around the keys, inside the frame
inline constexpr double spacing = 6;   // between keys and between rows
inline constexpr double capHeightRatio = 1.05;
inline constexpr double aspect = 135.0 / 46.0;  // width over height of the frame

// The side of a one-unit key for keys placed in `width` (inside the
// padding). Every row holds its indent and its keys with a gap after the
// indent and between keys; the unit is the largest at which every row,
// gaps included, fits. Never negative.
double keyUnit(double width);
// The height a frame `width` wide takes.
inline double heightFor(double width) { return width / aspect; }

struct CapFrame {
  double x = 0, y = 0, width = 0, height = 0;
};
// Every cap's frame in key-area coordinates, row by row.
std::vector<std::vector<CapFrame>> capFrames(double width);

// What one output shows in its corner: empty for none, "ZWNJ" and "ZWJ" for
// the joiners, a leading combining mark on a dotted circle.
std::string legendText(const std::optional<std::string>& output);

// User-perceived characters of a text.
int64_t graphemeCount(const std::string& text);

// The font one legend takes: Bangla at its base size for short texts,
// the small Latin face at 0.45 of it for a long one (a name such as ZWNJ).
struct LegendFont {
  bool bangla = true;
  double size = 0;
};
LegendFont legendFont(const std::string& shown, double baseSize);

// One cap's four corners, in the order top left (Shift), top right
// (Shift+AltGr), bottom left (alone), bottom right (AltGr).
struct Cap {
  std::string label;
  std::array<std::string, 4> legends;
};
std::vector<std::vector<Cap>> caps(const KeyboardLayout& layout);

}  // namespace zarvik::app::diagram
