// Text measured by a fixed rule, so layouts and placements come out the same
// on every machine: each character (code point) half the font size wide.
#pragma once

#include <string_view>

#include "CandidateLayout.h"

namespace zarvik::app {

class FixedMeasure final : public TextMeasure {
 public:
  TextSize measure(std::string_view text, const FontSpec& font) override {
    ++calls;
    double points = 0;
    for (unsigned char c : text)
      if ((c & 0xC0) != 0x80) ++points;
    return {points * font.size * 0.5, font.size * 0.8, font.size * 0.25};
  }
  int calls = 0;
};

inline Suggestions someSuggestions(int n, int selected = 0, std::string roman = "ami") {
  Suggestions s;
  s.roman = std::move(roman);
  for (int i = 0; i < n; ++i) s.candidates.push_back(std::string(3 + i % 3, 'a' + i));
  s.selectedIndex = selected;
  s.phonetic = "আমি";
  return s;
}

}  // namespace zarvik::app
