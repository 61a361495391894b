// The suggestion window's fonts in Qt, and text measured the way Qt Quick
// lays it out, so the measured size is the drawn size.
#pragma once

#include <QFont>
#include <string>
#include <unordered_map>

#include "CandidateLayout.h"

namespace zarvik::app {

// The system font at a size given in points of the window (one point one
// logical pixel), in the weight asked for. Bangla falls back to the
// installed Bengali face.
QFont windowFont(const FontSpec& spec);
// The QFont point size that draws `pixels` logical pixels.
double pointSizeFor(double pixels);

// What QML needs of a window font. The views ask for the same few specs
// over and over (the tray's kaomoji for a few hundred shrunk sizes), so
// each is looked up once. GUI thread only.
struct FontFacts {
  QString family;
  double pointSize;
  int weight;
};
FontFacts windowFontFacts(const FontSpec& spec);

class QtTextMeasure final : public TextMeasure {
 public:
  TextSize measure(std::string_view text, const FontSpec& font) override;

 private:
  struct Key {
    std::string text;
    double size;
    FontWeight weight;
    bool emoji;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<std::string>()(k.text) ^ (std::hash<double>()(k.size) * 31) ^ size_t(k.weight);
    }
  };
  // Words repeat from key to key while typing; a bounded memory of them
  // keeps a presentation from shaping the same text again.
  std::unordered_map<Key, TextSize, KeyHash> cache_;
};

}  // namespace zarvik::app
