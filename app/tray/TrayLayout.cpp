/*
 * Places every part of the picker tray for one rich row: a bar of tab pills, the kaomoji tab's
 * strip of category chips, and then either a scrolled grid of section headers and cells or a
 * wrapped message when there are no sections, followed by the key hint, all inside a framed panel
 * that is added last. The scroll area's height comes from tray::gridHeight's item-count estimate,
 * while contentHeight comes from the measured headers. Shapes, texts and hit boxes go to the
 * chrome, scrolled and strip layers. Builder pairs the text measurer with the palette.
 */
#include "TrayLayout.h"

#include <algorithm>
#include <cmath>

#include <QString>

namespace zarvik::app {

namespace tray {

double cellHeight(TrayTab t) {
  switch (t) {
    case TrayTab::emoji: return 40;
    case TrayTab::sticker: return 92;
    case TrayTab::gif: return 82;
    case TrayTab::kaomoji: return 34;
    case TrayTab::clipboard: return 40;
  }
  return 40;
}

// The 5 added is the gap between rows that layoutTray also leaves (cellH + 5).
double rowHeight(TrayTab t) { return cellHeight(t) + 5; }

// Each section counts as a 20 pt header plus its rows, with the item count rounded up: with 4
// columns, 10 emoji make (10 + 3) / 4 = 3 rows, so 20 + 3 × 45 = 155. Unlike layoutTray, it keeps
// the gap after the last row.
double gridHeight(const std::vector<TraySection>& sections, TrayTab t) {
  double h = 0;
  const auto c = size_t(columns(t));
  for (const auto& s : sections) h += 20 + double((s.items.size() + c - 1) / c) * rowHeight(t);
  return h;
}

}  // namespace tray

std::string clipAge(double date, double now) {
  const double seconds = std::floor(now - date);
  // The negated test also sends a negative difference or a NaN to "now".
  if (!(seconds >= 60)) return "now";
  const auto s = int64_t(seconds);
  // Whole seconds, floored: 59.9 s reads "now", 150 s reads "2 min", 7200 s reads "2 hr".
  if (s < 3600) return std::to_string(s / 60) + " min";
  return std::to_string(s / 3600) + " hr";
}

namespace {

constexpr double margin = windowMargin, padding = 10;
const Rgba clear{0, 0, 0, 0};

LaidShape shape(LaidShape::Kind kind, Box box, double radius, Rgba fill, Rgba stroke = clear, double width = 0) {
  LaidShape s;
  s.kind = kind;
  s.box = box;
  s.radius = radius;
  s.fill = fill;
  s.stroke = stroke;
  s.strokeWidth = width;
  return s;
}

struct Builder {
  TextMeasure& measure;
  ZarvikPalette p;

  LaidText text(std::string value, FontSpec font, Rgba color, double x, double y) {
    const TextSize size = measure.measure(value, font);
    return {{x, y, size.width, size.height()}, size.ascent, std::move(value), font, color};
  }

  // A sentence broken at spaces into lines no wider than `width` (a single
  // word wider than that keeps a line of its own), the first line at y = 0.
  std::vector<LaidText> wrapped(const std::string& value, FontSpec font, Rgba color, double x, double width) {
    std::vector<LaidText> lines;
    std::string line;
    size_t start = 0;
    // Each flushed line sits directly under the previous line's box, so y adds up the measured
    // heights.
    auto flush = [&] {
      const double y = lines.empty() ? 0 : lines.back().box.y + lines.back().box.height;
      lines.push_back(text(line, font, color, x, y));
      line.clear();
    };
    // Looping while start equals the size runs once on an empty sentence, so wrapped always
    // returns at least one line; layoutTray reads lines.back() on that.
    while (start <= value.size()) {
      size_t end = value.find(' ', start);
      if (end == std::string::npos) end = value.size();
      const std::string word = value.substr(start, end - start);
      const std::string longer = line.empty() ? word : line + " " + word;
      // A word starts a new line only when the line already holds something, so an over-wide first
      // word doesn't leave an empty line before it.
      if (!line.empty() && measure.measure(longer, font).width > width) {
        flush();
        line = word;
      } else {
        line = longer;
      }
      start = end + 1;
    }
    flush();
    return lines;
  }
};

// Upper case the way any locale would write a section title.
std::string upper(const std::string& s) { return QString::fromStdString(s).toUpper().toStdString(); }

}  // namespace

TrayLayout layoutTray(const RichRow& row, const std::vector<TraySection>& sections, bool dark, double now,
                      TextMeasure& measure, const std::vector<TraySection>* frame) {
  Builder b{measure, ZarvikPalette{dark}};
  const ZarvikPalette& p = b.p;
  // Each tab's glyph takes its own width beside the title: the drawn
  // glyphs' frames (the face, the sticker, the framed "GIF", the board) and
  // ":-)" at its natural size.
  const auto iconWidth = [&](TrayTab t) {
    switch (t) {
      case TrayTab::emoji: return 16.0;
      case TrayTab::sticker: return 17.0;
      case TrayTab::gif: return 22.0;
      case TrayTab::kaomoji: return measure.measure(":-)", {13, FontWeight::bold}).width;
      case TrayTab::clipboard: return 14.0;
    }
    return 17.0;
  };
  TrayLayout L;
  // With no tray open, the emoji tab is laid out with index 0 selected.
  const TrayTab open = row.tray ? row.tray->tab : TrayTab::emoji;
  const int64_t selectedIndex = row.tray ? row.tray->index : 0;
  const double x0 = margin + padding;
  double y = margin + padding;

  // Tab bar: icon and title in a pill, the open tab's filled.
  double x = x0, barH = 0;
  std::vector<std::pair<TrayTab, LaidText>> labels;
  for (TrayTab t : allTrayTabs) {
    const bool isOpen = t == open;
    LaidText label = b.text(std::string(title(t)), {12, FontWeight::semibold},
                            isOpen ? p.selectedCandidate() : p.candidateText(), 0, 0);
    // Pill width is 8 + icon + 5 + title + 8; a 16 pt icon and a 40 pt title give 77. The tallest
    // pill sets barH, but each pill keeps its own height.
    const double icon = iconWidth(t), w = 8 + icon + 5 + label.box.width + 8;
    const double h = std::max(17.0, label.box.height) + 10;
    barH = std::max(barH, h);
    const Box pill{x, y, w, h};
    if (isOpen) {
      L.chrome.marker = shape(LaidShape::Kind::capsule, pill, 0, p.highlight());
      // chrome has no shapes yet, so markerAt is 0 here; it becomes 1 when the panel is inserted
      // in front at the end, which keeps the pill above the panel.
      L.chrome.markerAt = L.chrome.shapes.size();
    }
    L.chrome.glyphs.push_back(
        {{x + 8 + icon / 2 - 15, y + (h - 30) / 2, 30, 30}, t, isOpen ? p.selectedCandidate() : p.muted()});
    label.box.x = x + 8 + icon + 5;
    label.box.y = y + (h - label.box.height) / 2;
    L.chrome.texts.push_back(label);
    // A tab hit carries the tab's position in allTrayTabs.
    L.chromeHits.push_back({TrayLayout::Hit::Kind::tab, pill,
                            int64_t(std::find(allTrayTabs.begin(), allTrayTabs.end(), t) - allTrayTabs.begin())});
    x += w + 2;
  }
  y += barH + 8;

  // The content area.
  const double areaTop = y;
  double contentTop = y;
  if (open == TrayTab::kaomoji) {
    double cx = 0;
    for (size_t i = 0; i < sections.size(); ++i) {
      const std::string& t = sections[i].title;
      LaidText label =
          b.text(t.rfind("For ", 0) == 0 ? "For you" : t, {11, FontWeight::semibold}, p.candidateText(), 0, 0);
      const double w = label.box.width + 16, h = 22;
      Rgba fill = p.bubbleOutline();
      fill.a = 0.5;
      L.strip.shapes.push_back(shape(LaidShape::Kind::capsule, {cx, 0, w, h}, 0, fill));
      label.box.x = cx + 8;
      label.box.y = (h - label.box.height) / 2;
      L.strip.texts.push_back(label);
      L.stripHits.push_back({TrayLayout::Hit::Kind::section, {cx, 0, w, h}, int64_t(i)});
      cx += w + 4;
    }
    L.stripBox = {x0, y, tray::areaWidth, 22};
    // This drops the last 4 pt gap, and the result is 0 when there are no chips.
    L.stripWidth = std::max(0.0, cx - 4);
    contentTop = y + 22 + 8;
  }
  // Sizing from frame keeps the tray at the height of the whole tab while only a slice of its
  // sections is laid out.
  const double grid = tray::gridHeight(frame ? *frame : sections, open);
  // An empty tab gets a fixed 60 pt area. Otherwise the area is the estimate plus 4, capped at
  // maxScroll, and longer content scrolls.
  double areaH = sections.empty() ? 60 : std::min(tray::maxScroll, grid + 4);
  if (sections.empty()) {
    const char* empty =
        open == TrayTab::clipboard
            ? "Things you copy show up here. Zarvik keeps them only in memory, and never keeps passwords."
            : "Nothing here yet.";
    std::vector<LaidText> lines = b.wrapped(empty, {12.5, FontWeight::regular}, p.muted(), x0, tray::areaWidth);
    // The last line's bottom is the block's height, because the first line starts at 0; this
    // centres the block in the 60 pt area.
    double top = contentTop + (60 - (lines.back().box.y + lines.back().box.height)) / 2;
    for (LaidText& line : lines) {
      line.box.y += top;
      L.chrome.texts.push_back(std::move(line));
    }
  } else {
    L.viewport = {x0, contentTop, tray::areaWidth, areaH};
    L.scrollIndicator = grid > tray::maxScroll;
    // Cells share areaWidth minus 2 pt insets on both sides and 5 pt gaps: with 4 columns, (440 −
    // 4 − 15) / 4 = 105.25.
    const double c = double(columns(open)), cellW = (tray::areaWidth - 4 - 5 * (c - 1)) / c;
    const double cellH = tray::cellHeight(open);
    double sy = 2;
    int64_t start = 0;
    for (const auto& section : sections) {
      L.sectionTops.push_back(sy);
      sy += 4;
      LaidText header = b.text(upper(section.title), {10.5, FontWeight::bold}, p.muted(), 2, sy);
      L.scrolled.texts.push_back(header);
      sy += header.box.height + 4;
      for (size_t i = 0; i < section.items.size(); ++i) {
        const TrayItem& item = section.items[i];
        // The flat index counts cells across all sections in order, which is what the selected
        // index and the cell hits use.
        const int64_t flat = start + int64_t(i);
        const Box cell{2 + double(i % size_t(c)) * (cellW + 5), sy + double(i / size_t(c)) * (cellH + 5), cellW, cellH};
        // An index past the last cell leaves both the marker and L.selected unset.
        if (flat == selectedIndex) {
          L.scrolled.marker =
              shape(LaidShape::Kind::rounded, cell, 10, p.highlight(), ZarvikPalette::selectionBlue(), 2);
          L.selected = cell;
        }
        if (open == TrayTab::kaomoji) {
          Rgba plate = p.bubbleOutline();
          plate.a = 0.35;
          L.scrolled.shapes.push_back(shape(LaidShape::Kind::rounded, cell, 10, plate));
        }
        switch (item.kind) {
          case TrayItem::Kind::emoji: {
            LaidText t = b.text(item.value, {24, FontWeight::regular, true}, p.text(), 0, 0);
            t.box.x = cell.x + (cell.width - t.box.width) / 2;
            t.box.y = cell.y + (cell.height - t.box.height) / 2;
            L.scrolled.texts.push_back(t);
            break;
          }
          case TrayItem::Kind::kaomoji: {
            // One line, shrinking down to 0.55 of its size to fit.
            FontSpec font{14, FontWeight::regular};
            TextSize size = measure.measure(item.value, font);
            const double room = cell.width - 10;
            // The font scales by the overflow but no lower than 7.7 pt: a 190 pt face in 95 pt of
            // room would want 7 pt and gets 7.7, and the box width is then cut to the room.
            if (size.width > room) font.size = std::max(14 * 0.55, 14 * room / size.width);
            LaidText t = b.text(item.value, font, p.text(), 0, 0);
            t.box.width = std::min(t.box.width, room);
            t.box.x = cell.x + (cell.width - t.box.width) / 2;
            t.box.y = cell.y + (cell.height - t.box.height) / 2;
            L.scrolled.texts.push_back(t);
            break;
          }
          case TrayItem::Kind::sticker:
          case TrayItem::Kind::gif: {
            const bool sticker = item.kind == TrayItem::Kind::sticker;
            // Heights are fixed per kind and widths keep the 120:96 and 240:170 proportions, so a
            // sticker is 105 × 84 and a GIF about 104.5 × 74. The zoom is 0.875 for a sticker and
            // about 0.435 for a GIF.
            const double h = sticker ? 84 : 74, w = sticker ? 120 * h / 96 : 240 * h / 170;
            const RichItem thumb = sticker ? RichItem::stickerChip(item.value) : RichItem::gifChip(item.value);
            L.scrolled.thumbs.push_back({{cell.x + (cell.width - w) / 2, cell.y + (cell.height - h) / 2, w, h},
                                         thumb,
                                         h / (sticker ? 96.0 : 170.0)});
            break;
          }
          case TrayItem::Kind::clip: {
            const auto& clip = item.clip;
            double cx = cell.x + 8;
            if (clip.imageData) {
              L.scrolled.clips.push_back({{cx, cell.y + (cell.height - 32) / 2, 52, 32}, clip.id});
              cx += 52 + 10;
            } else {
              const Box symbol{cx, cell.y + (cell.height - 26) / 2, 26, 26};
              Rgba fill = p.highlight();
              fill.a = 0.6;
              L.scrolled.shapes.push_back(shape(LaidShape::Kind::rounded, symbol, 7, fill));
              L.scrolled.glyphs.push_back({symbol, TrayTab::clipboard, p.accent()});
              cx += 26 + 10;
            }
            LaidText age = b.text(clipAge(clip.date, now), {11, FontWeight::regular}, p.muted(), 0, 0);
            // The age is placed first because the title's width is cut to end 6 pt before it, and
            // that width never drops below 0.
            age.box.x = cell.maxX() - 8 - age.box.width;
            age.box.y = cell.y + (cell.height - age.box.height) / 2;
            std::string title = clip.text ? *clip.text : "Image";
            std::replace(title.begin(), title.end(), '\n', ' ');
            LaidText t = b.text(title, {14, FontWeight::regular}, p.text(), cx, 0);
            t.box.width = std::max(0.0, std::min(t.box.width, age.box.x - 6 - cx));
            t.box.y = cell.y + (cell.height - t.box.height) / 2;
            L.scrolled.texts.push_back(t);
            L.scrolled.texts.push_back(age);
            break;
          }
        }
        L.cellHits.push_back({TrayLayout::Hit::Kind::cell, cell, flat});
      }
      const size_t rows = (section.items.size() + size_t(c) - 1) / size_t(c);
      // The last row's trailing gap is removed and 4 pt is added between sections; an empty
      // section adds only the 4.
      sy += double(rows) * (cellH + 5) - (rows ? 5 : 0) + 4;
      start += int64_t(section.items.size());
    }
    // This drops the final 4 pt gap and adds 2 pt to match the top inset.
    L.contentHeight = sy - 4 + 2;
  }
  // The strip's 22 + 8 pt count inside the area, so the hint goes below the strip as well.
  if (open == TrayTab::kaomoji) areaH += 30;
  y = areaTop + areaH + 8;

  LaidText hint = b.text("Tab  next tab   ·   arrows  move   ·   Space  picks   ·   Esc  closes",
                         {10.5, FontWeight::medium}, p.muted(), x0, y);
  L.chrome.texts.push_back(hint);
  y += hint.box.height;

  // The wider of the scroll area and the tab bar sets the panel width; x − 2 drops the gap after
  // the last pill.
  const double innerW = std::max(tray::areaWidth, x - 2 - x0);
  const Box panel{margin, margin, innerW + 2 * padding, y + padding - margin};
  // The panel goes first so that it draws under all of chrome, and the marker index shifts with
  // it.
  L.chrome.shapes.insert(L.chrome.shapes.begin(),
                         shape(LaidShape::Kind::rounded, panel, 16, p.bubbleFill(), p.bubbleOutline(), 2));
  L.chrome.shapes.front().shadow = true;
  if (L.chrome.marker.present()) ++L.chrome.markerAt;
  L.width = panel.maxX() + margin;
  L.height = panel.maxY() + margin;
  return L;
}

}  // namespace zarvik::app
