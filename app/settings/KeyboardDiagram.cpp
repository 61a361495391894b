/*
 * Lays out a four-row keyboard picture and fills its caps from a keyboard layout. rows() fixes
 * each key's name and printed label, and keyUnit and capFrames turn a width into cap rectangles.
 * caps looks each name up in the layout and turns its four outputs into legends that legendFont
 * sizes.
 */
#include "KeyboardDiagram.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace zarvik::app::diagram {

const std::vector<std::vector<KeyName>>& rows() {
  // Built once on first use, giving rows of 13, 13, 11 and 10 keys.
  static const auto table = [] {
    auto letters = [](const std::string& s) {
      std::vector<KeyName> keys;
      for (char c : s) keys.push_back({std::string(1, c), std::string(1, c)});
      return keys;
    };
    std::vector<std::vector<KeyName>> r(4);
    r[0] = {{"OEM3", "`"}};
    for (char c : std::string("1234567890")) r[0].push_back({std::string(1, c), std::string(1, c)});
    r[0].push_back({"MINUS", "-"});
    r[0].push_back({"PLUS", "="});
    r[1] = letters("QWERTYUIOP");
    r[1].insert(r[1].end(), {{"OEM4", "["}, {"OEM6", "]"}, {"OEM5", "\\"}});
    r[2] = letters("ASDFGHJKL");
    r[2].insert(r[2].end(), {{"OEM1", ";"}, {"OEM7", "'"}});
    r[3] = letters("ZXCVBNM");
    r[3].insert(r[3].end(), {{"COMMA", ","}, {"PERIOD", "."}, {"OEM2", "/"}});
    return r;
  }();
  return table;
}

double keyUnit(double width) {
  // A zero, negative or NaN width gives 0.
  if (!(width > 0)) return 0;
  double unit = width;
  for (size_t i = 0; i < rows().size(); ++i) {
    const double keys = double(rows()[i].size());
    // The indent is a space of its own, so a gap follows it as well.
    const double gaps = spacing * keys;
    // Each row needs its indent plus its keys in units and one gap per key; the smallest unit over
    // all rows lets the widest row fit.
    unit = std::min(unit, (width - gaps) / (indents[i] + keys));
  }
  return std::max(unit, 0.0);
}

std::vector<std::vector<CapFrame>> capFrames(double width) {
  const double u = keyUnit(width);
  std::vector<std::vector<CapFrame>> frames;
  double y = 0;
  for (size_t i = 0; i < rows().size(); ++i) {
    std::vector<CapFrame> row;
    double x = indents[i] * u + spacing;
    for (size_t k = 0; k < rows()[i].size(); ++k) {
      row.push_back({x, y, u, capHeightRatio * u});
      x += u + spacing;
    }
    frames.push_back(std::move(row));
    y += capHeightRatio * u + spacing;
  }
  return frames;
}

std::string legendText(const std::optional<std::string>& output) {
  if (!output || output->empty()) return {};
  // These joiners draw nothing, so they are shown by name.
  if (*output == "\u200C") return "ZWNJ";
  if (*output == "\u200D") return "ZWJ";
  int32_t offset = 0;
  UChar32 first = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(output->data()), offset, int32_t(output->size()), first);
  // A text that starts with a combining mark gets a dotted circle as its base. A malformed first
  // byte gives a negative code point and leaves the text as is.
  if (first >= 0 && (U_GET_GC_MASK(first) & U_GC_M_MASK)) return "\u25CC" + *output;
  return *output;
}

int64_t graphemeCount(const std::string& text) {
  if (text.empty()) return 0;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  const auto u = icu::UnicodeString::fromUTF8(text);
  // When no break iterator can be made, code points are counted instead.
  if (U_FAILURE(status) || !it) return u.countChar32();
  it->setText(u);
  int64_t n = 0;
  for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) ++n;
  return n;
}

LegendFont legendFont(const std::string& shown, double baseSize) {
  if (graphemeCount(shown) < 4) return {true, baseSize};
  return {false, 0.45 * baseSize};
}

std::vector<std::vector<Cap>> caps(const KeyboardLayout& layout) {
  std::vector<std::vector<Cap>> out;
  for (const auto& row : rows()) {
    std::vector<Cap> caps;
    for (const auto& key : row) {
      Cap cap{key.label, {}};
      // Keys the layout lacks keep empty legends.
      if (auto it = layout.keys.find(key.name); it != layout.keys.end()) {
        const auto& s = it->second;
        cap.legends = {legendText(s.shift), legendText(s.shiftAltGr), legendText(s.normal), legendText(s.altGr)};
      }
      caps.push_back(std::move(cap));
    }
    out.push_back(std::move(caps));
  }
  return out;
}

}  // namespace zarvik::app::diagram
