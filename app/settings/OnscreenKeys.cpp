/*
 * Builds the on-screen keyboard's QML model from the engine's key groups and hands presses to the
 * typist. The constructor arranges the groups into a left column (consonants, conjuncts), a right
 * column (vowels, digits, extra) and one editing row; each key becomes a map with label, text, key
 * name, width in points, font choice and tooltip. press asks the typist and keeps noTarget in step
 * with whether the last key was missed.
 */
#include "OnscreenKeys.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zarvik::app {

std::vector<std::string> keyHelpText(const std::string& text) {
  std::vector<std::string> out;
  const auto u = icu::UnicodeString::fromUTF8(text);
  // Steps by code point, not UTF-16 unit, so a character outside the basic plane takes two units
  // but one entry; %04X is only a minimum width, so such a code point prints more than four hex
  // digits.
  for (int32_t i = 0; i < u.length();) {
    const UChar32 c = u.char32At(i);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(c));
    out.emplace_back(buffer);
    i += U16_LENGTH(c);
  }
  return out;
}

std::string keyTooltip(const OnscreenGroup::Key& key) {
  // A key with an engine key name is an editing key and shows its label; others list their code
  // points separated by spaces.
  if (key.key) return key.label;
  std::string out;
  for (const auto& entry : keyHelpText(key.text)) out += (out.empty() ? "" : " ") + entry;
  return out;
}

// Example: unit 36 and width 2 give 36*2 + 5*1 = 77 points, the one 5-point gap between the two
// units included.
double keyWidthPoints(double unit, double width) { return unit * width + 5 * (width - 1); }

bool labelUsesBanglaFont(const std::string& label) {
  // Any byte above 0x7F belongs to a multibyte UTF-8 sequence, so non-ASCII is found without
  // decoding.
  for (unsigned char c : label)
    if (c > 0x7F) return true;
  return false;
}

std::string upperCased(const std::string& text) {
  std::string out;
  // The root locale keeps mappings free of locale rules such as Turkish dotted and dotless i.
  icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

OnscreenKeysModel::OnscreenKeysModel(std::vector<OnscreenGroup> groups, Typist typist, QObject* parent)
    : QObject(parent), typist_(std::move(typist)) {
  left_ = column(groups, {"consonants", "conjuncts"});
  right_ = column(groups, {"vowels", "digits", "extra"});
  // Only the first row of editing keys is shown.
  for (const auto& g : groups) {
    if (g.id != "keys") continue;
    if (!g.rows.empty()) {
      QVariantList sections = column({g}, {"keys"});
      // The lone group becomes one section; its first row is taken, and a missing row yields an
      // empty list.
      editing_ = sections.front().toMap().value("rows").toList().value(0).toList();
    }
    // Stops at the first "keys" group even when it has no rows.
    break;
  }
}

QVariantList OnscreenKeysModel::column(const std::vector<OnscreenGroup>& groups,
                                       std::initializer_list<const char*> ids) const {
  QVariantList sections;
  for (const char* id : ids) {
    // The first group of an id; ids are unique in the engine's list.
    auto g = std::find_if(groups.begin(), groups.end(), [&](const OnscreenGroup& x) { return x.id == id; });
    if (g == groups.end()) continue;
    QVariantList rows;
    for (const auto& row : g->rows) {
      QVariantList keys;
      for (const auto& k : row) {
        // NaN, infinite, zero and negative widths fall back to 1 unit; larger ones are capped at
        // 20.
        const double width = std::isfinite(k.width) && k.width > 0 ? std::min(k.width, 20.0) : 1.0;
        keys.append(QVariantMap{{"label", QString::fromStdString(k.label)},
                                {"text", QString::fromStdString(k.text)},
                                {"key", QString::fromStdString(k.key.value_or(""))},
                                {"width", keyWidthPoints(keyUnit, width)},
                                {"bangla", labelUsesBanglaFont(k.label)},
                                {"tooltip", QString::fromStdString(keyTooltip(k))}});
      }
      rows.append(QVariant(keys));
    }
    sections.append(QVariantMap{
        {"id", QString::fromUtf8(id)}, {"title", QString::fromStdString(upperCased(g->title))}, {"rows", rows}});
  }
  return sections;
}

void OnscreenKeysModel::press(const QString& text, const QString& key) {
  const auto answer = typist_ ? typist_(text.toStdString(), key.toStdString()) : std::nullopt;
  // No typist, no field in use (none) and a refused key all count as a miss; a taken key clears
  // the flag.
  const bool missed = !answer.value_or(false);
  // The signal fires only when the flag flips, so repeated misses notify once.
  if (missed == noTarget_) return;
  noTarget_ = missed;
  emit noTargetChanged();
}

}  // namespace zarvik::app
