// Where everything in the picker tray goes for one rich row: the panel,
// its tab bar, the kaomoji category strip, the sections and cells inside
// the scrolled area, and the key hint. Heights come from item counts and
// fixed metrics, never from laid-out cells, so the tray's size is known
// before any cell is drawn. Coordinates are y-down from the tray window's
// top-left corner (its 14 pt margin included); the scrolled layer's are
// from the top of the scrolled content.
#pragma once

#include <string>
#include <vector>

#include "CandidateLayout.h"
#include "TrayContents.h"

namespace zarvik::app {

struct TrayLayer {
  std::vector<LaidShape> shapes;
  std::vector<LaidText> texts;
  std::vector<CandidateLayout::Glyph> glyphs;
  std::vector<CandidateLayout::Thumb> thumbs;
  struct Clip {
    Box box;
    std::string id;  // the clipboard entry whose picture shows here
  };
  std::vector<Clip> clips;
  // The tab pill or the cell highlight: drawn over the layer's shapes and
  // under everything else, and glides from place to place rather than
  // jumping; absent (kind none) when nothing is open or selected. It goes
  // over the first `markerAt` shapes and under the rest.
  LaidShape marker;
  size_t markerAt = 0;
};

struct TrayLayout {
  double width = 0, height = 0;
  TrayLayer chrome;    // fixed: frame, tabs, strip, hint, empty state
  TrayLayer scrolled;  // inside the scroll area
  // The kaomoji tab's strip of category chips, scrolled sideways; its
  // layer's coordinates are from the strip's leading edge.
  TrayLayer strip;
  Box stripBox;
  double stripWidth = 0;
  Box viewport;  // the scroll area; empty on a tab without sections
  double contentHeight = 0;
  bool scrollIndicator = false;
  // What a click reports: a tab, a cell's flat index, or a section to
  // scroll to (the category strip).
  struct Hit {
    enum class Kind { tab, cell, section } kind = Kind::tab;
    Box box;
    int64_t value = 0;
  };
  std::vector<Hit> chromeHits, cellHits, stripHits;
  std::vector<double> sectionTops;  // in the scrolled content
  // The selected cell's box in the scrolled content, when there is one.
  std::optional<Box> selected;
};

namespace tray {
inline constexpr double areaWidth = 440, maxScroll = 240;
double cellHeight(TrayTab t);
double rowHeight(TrayTab t);
// The estimate of all sections' height on a tab.
double gridHeight(const std::vector<TraySection>& sections, TrayTab t);
}  // namespace tray

// The age label of a clipboard entry: "now", "N min", "N hr".
std::string clipAge(double date, double now);

// `frame`, when given, holds the sections the tray's frame is sized for
// (a whole tab, of which only a slice is laid out); by default the
// laid-out sections.
TrayLayout layoutTray(const RichRow& row, const std::vector<TraySection>& sections, bool dark, double now,
                      TextMeasure& measure, const std::vector<TraySection>* frame = nullptr);

}  // namespace zarvik::app
