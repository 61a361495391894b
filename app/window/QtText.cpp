/*
 * Builds the suggestion window's QFonts from font specs and measures text with QTextLayout in
 * those fonts. pointSizeFor turns logical pixels into points with the primary screen's logical
 * DPI, windowFont applies it with the asked weight, and windowFontFacts and QtTextMeasure each
 * memoise results in a bounded cache emptied when full.
 */
#include "QtText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextLayout>
#include <map>
#include <tuple>

namespace zarvik::app {

double pointSizeFor(double pixels) {
  const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  // At 96 dpi, 12 pixels give 9 points; 96 is used when there is no application, no screen or no
  // positive dpi.
  return pixels * 72.0 / (dpi > 0 ? dpi : 96.0);
}

FontFacts windowFontFacts(const FontSpec& spec) {
  static std::map<std::tuple<double, FontWeight, bool>, FontFacts> known;
  const auto key = std::make_tuple(spec.size, spec.weight, spec.emoji);
  // Returns a copy of the cached facts.
  if (auto it = known.find(key); it != known.end()) return it->second;
  // Font sizes follow the user's setting: a bound keeps old ones from piling up.
  if (known.size() >= 4096) known.clear();
  const QFont font = windowFont(spec);
  // The facts report what the built QFont holds, family included.
  return known.emplace(key, FontFacts{font.family(), font.pointSizeF(), font.weight()}).first->second;
}

QFont windowFont(const FontSpec& spec) {
  QFont font = qGuiApp ? QGuiApplication::font() : QFont();
  font.setPointSizeF(pointSizeFor(spec.size));
  switch (spec.weight) {
    case FontWeight::regular: font.setWeight(QFont::Normal); break;
    case FontWeight::medium: font.setWeight(QFont::Medium); break;
    case FontWeight::semibold: font.setWeight(QFont::DemiBold); break;
    case FontWeight::bold: font.setWeight(QFont::Bold); break;
  }
  // Only the family changes for emoji; size and weight stay.
  if (spec.emoji) font.setFamily("Noto Color Emoji");
  return font;
}

TextSize QtTextMeasure::measure(std::string_view text, const FontSpec& font) {
  Key key{std::string(text), font.size, font.weight, font.emoji};
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  QTextLayout layout(QString::fromUtf8(text.data(), qsizetype(text.size())), windowFont(font));
  layout.beginLayout();
  QTextLine line = layout.createLine();
  TextSize size;
  if (line.isValid()) {
    // One unwrapped line, so the width is the text's full natural width.
    line.setLineWidth(1e6);
    size = {line.naturalTextWidth(), line.ascent(), line.descent()};
  }
  layout.endLayout();
  // Emptied once it exceeds 4096 entries, before the new one goes in.
  if (cache_.size() > 4096) cache_.clear();
  cache_.emplace(std::move(key), size);
  return size;
}

}  // namespace zarvik::app
