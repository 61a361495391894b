// Where everything in the suggestion window goes, for one state of its
// model: the crown, the bubbles, one item per candidate with its number and
// text, the one selection highlight, the labels, and the window's size.
// Pure arithmetic over measured text, so the measuring copy is just this
// function and the shown view draws what it returns. Coordinates are
// y-down from the window's top-left corner, the 14 pt margin included.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Look.h"
#include "RichRow.h"
#include "SpeechBubble.h"
#include "Suggestions.h"

namespace zarvik::app {

// The transparent margin around the drawn content, where its shadow falls.
inline constexpr double windowMargin = 14;

enum class FontWeight { regular, medium, semibold, bold };

struct FontSpec {
  double size = 18;
  FontWeight weight = FontWeight::regular;
  // Emoji in their colour face: left to fallback, some come out as black
  // text symbols.
  bool emoji = false;
  bool operator==(const FontSpec&) const = default;
};

struct TextSize {
  double width = 0, ascent = 0, descent = 0;
  double height() const { return ascent + descent; }
};

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual TextSize measure(std::string_view text, const FontSpec& font) = 0;
};

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  bool operator==(const Box&) const = default;
};

struct LaidText {
  Box box;  // the line: its baseline lies `ascent` below the top
  double ascent = 0;
  std::string text;
  FontSpec font;
  Rgba color;
  bool struck = false;
  // A new text rises into place (the spotlighted word) rather than fading
  // over the old one.
  bool rises = false;
  bool operator==(const LaidText&) const = default;
};

// A filled and outlined shape: a speech bubble, a rounded rectangle or a
// capsule, with an optional lip of colour showing under its bottom edge.
struct LaidShape {
  enum class Kind { none, bubble, rounded, capsule } kind = Kind::none;
  Box box;
  SpeechBubble bubble;
  double radius = 0;
  Rgba fill{0, 0, 0, 0};
  Rgba stroke{0, 0, 0, 0};
  double strokeWidth = 0;
  Rgba lip{0, 0, 0, 0};
  double lipOffset = 0;
  bool shadow = false;
  bool present() const { return kind != Kind::none; }
  bool operator==(const LaidShape&) const = default;
};

struct LaidItem {
  int index = 0;
  Box box;               // its whole area: what a click hits, what the highlight covers
  LaidShape background;  // drawn behind every item (cards, cells)
  LaidText number, text;
  bool selected = false;
  bool operator==(const LaidItem&) const = default;
};

struct LayoutInput {
  Suggestions suggestions;
  CandidateStyle style = CandidateStyle::guided;
  double fontSize = 18;
  bool dark = false;
  CrownColor crown = CrownColor::navy;
  std::optional<RichRow> rich;
  std::optional<std::string> note;
  bool anchorBottom = false;
  bool operator==(const LayoutInput&) const = default;
};

struct CandidateLayout {
  double width = 0, height = 0;
  Box crown;
  std::vector<LaidShape> shapes;  // behind the items: bubbles, the cards header
  std::vector<LaidItem> items;
  // The selection highlight; drawn over the selected item in the spotlight
  // style, behind it in the others.
  LaidShape highlight;
  bool highlightOver = false;
  std::vector<LaidText> labels;  // the Latin spelling, the spotlighted word, a note
  // Areas besides the items that choose a candidate (the spotlight bubble).
  struct Hit {
    Box box;
    int index = 0;
  };
  std::vector<Hit> extraHits;

  // The rich row, as lines of pieces: the chips line and the picture line
  // beside the style's body, or the chips inside the whisper bubble. Each
  // piece has a key that names it from one row to the next (its emoji, its
  // tab, its picture), so a view keeps a piece that stays and brings in or
  // takes out only the others.
  struct Glyph {
    Box box;
    TrayTab tab = TrayTab::emoji;
    Rgba color;
    bool operator==(const Glyph&) const = default;
  };
  struct Thumb {
    Box box;
    RichItem item;
    double zoom = 1;
    bool operator==(const Thumb&) const = default;
  };
  struct RichPiece {
    enum class Kind { emoji, tray, picture, divider };
    Kind kind = Kind::emoji;
    std::string key;
    Box box;  // what a click hits
    // What a click reports: the piece's index in the row's items; -1 for a
    // divider, which takes none.
    int64_t index = -1;
    LaidShape shape;              // the selection, the open tab's fill, the divider's bar
    std::vector<LaidText> texts;  // an emoji chip's number and emoji
    std::optional<Glyph> glyph;
    std::optional<Thumb> thumb;
    bool operator==(const RichPiece&) const = default;
  };
  struct RichLine {
    enum class Kind { chips, pictures, inBubble };
    Kind kind = Kind::chips;
    Box box;
    LaidShape background;  // none inside the whisper bubble
    std::vector<RichPiece> pieces;
    bool operator==(const RichLine&) const = default;
  };
  struct Rich {
    std::vector<RichLine> lines;
    bool operator==(const Rich&) const = default;
  } rich;
};

// The model's suggestions as the styles read them: a selected chip of the
// rich row takes the selection and the non-standard marks away.
Suggestions displayedSuggestions(const Suggestions& s, const std::optional<RichRow>& rich);

CandidateLayout layoutCandidates(const LayoutInput& in, TextMeasure& measure);

}  // namespace zarvik::app
