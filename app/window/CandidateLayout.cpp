/*
 * Computes where every part of the candidate window goes: the crown, the bubble shapes, the
 * numbered candidate items, the labels, the highlight, and the rich lines of emoji, tray buttons
 * and pictures. Positions are boxes in window coordinates, derived only from sizes that
 * TextMeasure returns. layoutCandidates builds one Context holding the font size, the palette and
 * the suggestions as shown. It then lays out a note, or dispatches to one of five style functions,
 * each of which fills CandidateLayout and sets a width and height that include windowMargin on
 * both sides. When a rich row is present, placeRichLines adds the chips and picture lines above or
 * below that body, shifting the body down when they go above. Rich pieces are built with their
 * corner at the origin and moved into place with translate.
 */
#include "CandidateLayout.h"

#include "PictureCatalogue.h"
#include "TrayText.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace zarvik::app {

Suggestions displayedSuggestions(const Suggestions& s, const std::optional<RichRow>& rich) {
  // Without a selection in the rich row, the suggestions are shown unchanged. With one, the word
  // list loses its selected index and its non-standard marks.
  if (!rich || !rich->selection) return s;
  Suggestions shown = s;
  shown.selectedIndex = -1;
  shown.notStandard.clear();
  return shown;
}

namespace {

// Inputs shared by one layout pass. in and measure are references, so a Context must not outlive
// the layoutCandidates call that made it.
struct Context {
  const LayoutInput& in;
  TextMeasure& measure;
  // s is the font size from LayoutInput, and every length scaled by s below is relative to it.
  double s;
  ZarvikPalette p;
  Suggestions shown;

  FontSpec candidateFont() const { return {s, FontWeight::regular}; }
  // The number font scales with s but never drops below 10. For example, s = 14 gives 10 (0.6 × 14
  // = 8.4), and s = 20 gives 12.
  FontSpec numberFont() const { return {std::max(0.6 * s, 10.0), FontWeight::bold}; }
  // The Latin font has the same floor. For example, s = 20 gives 11.6.
  FontSpec romanFont() const { return {std::max(0.58 * s, 10.0), FontWeight::medium}; }

  bool selected(int i) const { return i == shown.selectedIndex; }
  // A linear search over the candidate indices marked non-standard.
  bool notStandard(int i) const {
    return std::find(shown.notStandard.begin(), shown.notStandard.end(), i) != shown.notStandard.end();
  }
  int count() const { return static_cast<int>(shown.candidates.size()); }

  LaidText text(std::string value, const FontSpec& font, Rgba color, double x, double y, const TextSize& size) const {
    // y is the top of the box, and the height comes from the measured size. The text starts
    // unstruck, and candidate may change that.
    return {{x, y, size.width, size.height()}, size.ascent, std::move(value), font, color, false};
  }
  // A candidate's own text: struck through and red when non-standard,
  // whatever colour its selection would give it.
  LaidText candidate(int i, const FontSpec& font, Rgba color, double x, double y, const TextSize& size) const {
    LaidText t = text(shown.candidates[i], font, color, x, y, size);
    if (notStandard(i)) {
      t.color = ZarvikPalette::nonStandard();
      t.struck = true;
    }
    return t;
  }
};

LaidShape rounded(Box box, double radius, Rgba fill, Rgba stroke, double strokeWidth) {
  LaidShape shape;
  shape.kind = LaidShape::Kind::rounded;
  shape.box = box;
  shape.radius = radius;
  shape.fill = fill;
  shape.stroke = stroke;
  shape.strokeWidth = strokeWidth;
  return shape;
}

LaidShape bubbleShape(Box box, SpeechBubble b, Rgba fill, Rgba stroke, double strokeWidth) {
  // A bubble is a rounded shape that also carries the speech-bubble tail and a shadow.
  LaidShape shape = rounded(box, b.radius, fill, stroke, strokeWidth);
  shape.kind = LaidShape::Kind::bubble;
  shape.bubble = b;
  shape.shadow = true;
  return shape;
}

// A numbered row of the vertical lists (guided, perched, cards): the number
// centred in a column 0.7 s wide, then the text, then room to stretch.
struct ListRow {
  TextSize number, text;
  double height, width;
};

ListRow measureRow(const Context& c, int i, double padV) {
  ListRow r;
  // Numbers shown to the user start at 1, while indices start at 0.
  r.number = c.measure.measure(std::to_string(i + 1), c.numberFont());
  r.text = c.measure.measure(c.shown.candidates[i], c.candidateFont());
  // Row height is the taller of number and text, plus padV above and below.
  r.height = std::max(r.number.height(), r.text.height()) + 2 * padV;
  // Width is 10 of padding, the 0.7 s number column, a gap of 10, the text, and 20 of room at the
  // right. For example, s = 20 with text 50 wide gives 10 + 14 + 10 + 50 + 20 = 104.
  r.width = 10 + 0.7 * c.s + 10 + r.text.width + 10 + 10;
  return r;
}

LaidItem placeRow(const Context& c, int i, const ListRow& r, Box box, Rgba numberColor, Rgba textColor) {
  LaidItem item;
  item.index = i;
  item.box = box;
  item.selected = c.selected(i);
  const double column = 0.7 * c.s;
  // The number is centred across the column, and both texts are centred vertically in the box. The
  // box may be wider than the row's own width, because lists stretch every row to the widest.
  item.number = c.text(std::to_string(i + 1), c.numberFont(), numberColor, box.x + 10 + (column - r.number.width) / 2,
                       box.y + (box.height - r.number.height()) / 2, r.number);
  item.text = c.candidate(i, c.candidateFont(), textColor, box.x + 10 + column + 10,
                          box.y + (box.height - r.text.height()) / 2, r.text);
  return item;
}

// The numbered list with the Latin spelling under it, as the guided and
// perched bubbles hold it: rows stretched to the widest line, never
// narrower than `minWidth`.
struct ListBody {
  std::vector<ListRow> rows;
  TextSize roman;
  double width = 0, height = 0;
};

ListBody measureList(const Context& c, double padV, double minWidth, double spacing) {
  ListBody body;
  // Width starts at minWidth and grows to the widest row, or to the Latin line plus 10 when that
  // is wider.
  body.width = minWidth;
  for (int i = 0; i < c.count(); ++i) {
    body.rows.push_back(measureRow(c, i, padV));
    body.width = std::max(body.width, body.rows.back().width);
  }
  body.roman = c.measure.measure(c.shown.roman, c.romanFont());
  body.width = std::max(body.width, 10 + body.roman.width);
  // The height matches how guided lays the list out: every row plus its spacing, then 2 more and
  // the Latin line.
  body.height = body.roman.height() + 2;
  for (const auto& r : body.rows) body.height += r.height + spacing;
  return body;
}

// --- the rich row ---------------------------------------------------------

Rgba chipSelection() { return Rgba::bytes(18, 163, 234); }
// The divider colour depends only on whether the palette is dark.
Rgba dividerColor(const ZarvikPalette& p) { return p.dark ? Rgba::bytes(43, 68, 89) : Rgba::bytes(229, 229, 229); }

// Moves every box a line holds: its own box, its background, and each piece's box, shape, texts,
// glyph and thumbnail. Lines can therefore be built at the origin and placed afterwards.
void translate(CandidateLayout::RichLine& line, double dx, double dy) {
  auto move = [&](Box& b) {
    b.x += dx;
    b.y += dy;
  };
  move(line.box);
  move(line.background.box);
  for (auto& p : line.pieces) {
    move(p.box);
    move(p.shape.box);
    for (auto& t : p.texts) move(t.box);
    if (p.glyph) move(p.glyph->box);
    if (p.thumb) move(p.thumb->box);
  }
}

// A row may match the same emoji or picture twice: the second is a piece
// of its own.
void distinctKeys(std::vector<CandidateLayout::RichPiece>& pieces) {
  // seen[p.key]++ yields the count before the increment. The first key is kept, the second becomes
  // "key#1" and the third "key#2".
  std::unordered_map<std::string, int> seen;
  for (auto& p : pieces)
    if (const int n = seen[p.key]++) p.key += "#" + std::to_string(n);
}

CandidateLayout::RichPiece divider(const ZarvikPalette& p, double x, double height) {
  CandidateLayout::RichPiece bar;
  bar.kind = CandidateLayout::RichPiece::Kind::divider;
  bar.key = "divider";
  // The divider is 2 wide and 22 tall, 3 in from x and centred on the line's height. Callers
  // advance x by 10 past the point where it starts.
  bar.box = {x + 3, (height - 22) / 2, 2, 22};
  bar.shape = rounded(bar.box, 1, dividerColor(p), {0, 0, 0, 0}, 0);
  return bar;
}

// The chips (emoji, divider, the five tray buttons) with their top-left
// corner at the origin, into an empty `out`; returns their size.
std::pair<double, double> richChips(const Context& c, const RichRow& row, int words,
                                    std::vector<CandidateLayout::RichPiece>& out) {
  using Piece = CandidateLayout::RichPiece;
  // Emoji are numbered after the word candidates (words + i + 1). Piece indices count emoji from
  // 0, picture items follow, and tray buttons follow those, so one selection value covers all
  // three in that order.
  const double s = c.s;
  const FontSpec numberFont{std::max(0.6 * s, 10.0), FontWeight::bold}, emojiFont{1.05 * s, FontWeight::regular, true};
  struct Chip {
    TextSize number, emoji;
    double ascent, descent, width, height;
  };
  std::vector<Chip> chips;
  // The line is at least 30 tall, the tray button size, and grows to the tallest emoji chip.
  double height = 30;
  for (size_t i = 0; i < row.match.emoji.size(); ++i) {
    Chip chip;
    chip.number = c.measure.measure(std::to_string(words + int(i) + 1), numberFont);
    chip.emoji = c.measure.measure(row.match.emoji[i], emojiFont);
    chip.ascent = std::max(chip.number.ascent, chip.emoji.ascent);
    chip.descent = std::max(chip.number.descent, chip.emoji.descent);
    chip.width = 8 + chip.number.width + 4 + chip.emoji.width + 8;
    // The chip has 0.14 s of padding above and below the larger ascent and descent.
    chip.height = chip.ascent + chip.descent + 2 * 0.14 * s;
    height = std::max(height, chip.height);
    chips.push_back(chip);
  }
  double x = 0;
  for (size_t i = 0; i < chips.size(); ++i) {
    const Chip& chip = chips[i];
    const bool selected = row.selection && *row.selection == int64_t(i);
    Piece piece;
    piece.kind = Piece::Kind::emoji;
    piece.key = "emoji " + nfc(row.match.emoji[i]);
    piece.box = {x, (height - chip.height) / 2, chip.width, chip.height};
    piece.index = int64_t(i);
    if (selected) {
      piece.shape.kind = LaidShape::Kind::capsule;
      piece.shape.box = piece.box;
      piece.shape.fill = chipSelection();
    }
    // Number and emoji share a baseline, 0.14 s below the chip's top plus the larger ascent.
    const double baseline = piece.box.y + 0.14 * s + chip.ascent;
    piece.texts.push_back(c.text(std::to_string(words + int(i) + 1), numberFont,
                                 selected ? Rgba{1, 1, 1, 0.85} : c.p.muted(), x + 8, baseline - chip.number.ascent,
                                 chip.number));
    piece.texts.push_back(c.text(row.match.emoji[i], emojiFont, c.p.text(), x + 8 + chip.number.width + 4,
                                 baseline - chip.emoji.ascent, chip.emoji));
    out.push_back(std::move(piece));
    // Emoji chips are 2 apart.
    x += chip.width + 2;
  }
  // The divider appears only when there was at least one emoji.
  if (!chips.empty()) {
    out.push_back(divider(c.p, x, height));
    x += 8 + 2;
  }
  const int64_t trays = int64_t(row.match.emoji.size() + row.pictureItems().size());
  for (size_t i = 0; i < allTrayTabs.size(); ++i) {
    const TrayTab tab = allTrayTabs[i];
    Piece button;
    button.kind = Piece::Kind::tray;
    button.key = "tray " + std::string(rawValue(tab));
    button.box = {x, (height - 30) / 2, 30, 30};
    button.index = trays + int64_t(i);
    const bool selected = row.selection && *row.selection == button.index;
    // An open tray gets the plain highlight only when it is not also selected; selection wins.
    const bool open = !selected && row.tray && row.tray->tab == tab;
    if (selected || open)
      button.shape = rounded(button.box, 9, selected ? chipSelection() : c.p.highlight(), {0, 0, 0, 0}, 0);
    button.glyph = CandidateLayout::Glyph{button.box, tab, selected ? Rgba{1, 1, 1, 1} : c.p.accent()};
    out.push_back(std::move(button));
    // Buttons are 30 square and 1 apart, and the returned width drops the trailing gap. For
    // example, with no emoji, n buttons span 31n − 1.
    x += 30 + 1;
  }
  distinctKeys(out);
  return {x - 1, height};
}

// Whether the catalogue draws the picture, and its box at height h.
std::optional<double> thumbWidth(const RichItem& item, double h) {
  // The width keeps the picture's proportions, 120 by 96 for stickers and 240 by 170 for gifs. For
  // example, height 50 gives 62.5 for a sticker. Items the catalogue cannot find get no width.
  if (item.kind == RichItem::Kind::sticker && StickerSpec::find(item.value)) return 120 * h / 96;
  if (item.kind == RichItem::Kind::gif && GifSpec::find(item.value)) return 240 * h / 170;
  return std::nullopt;
}

// The picture row with its top-left corner at the origin.
CandidateLayout::RichLine peekRow(const Context& c, const RichRow& row) {
  using Piece = CandidateLayout::RichPiece;
  const auto pictures = row.pictureItems();
  const int64_t first = int64_t(row.match.emoji.size());
  CandidateLayout::RichLine line;
  line.kind = CandidateLayout::RichLine::Kind::pictures;
  double x = 5;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const auto w = thumbWidth(pictures[i], 50);
    Piece cell;
    cell.kind = Piece::Kind::picture;
    cell.key = (pictures[i].kind == RichItem::Kind::sticker ? "sticker " : "gif ") + nfc(pictures[i].value);
    // Each cell is 6 wider than its thumbnail and 56 tall, with cells 5 apart. A picture with no
    // thumbnail still gets a 6-wide cell, so cell indices stay in step with pictureItems.
    cell.box = {x, 5, w.value_or(0) + 6, 56};
    cell.index = first + int64_t(i);
    if (row.selection && *row.selection == cell.index)
      cell.shape = rounded(cell.box, 11, c.p.highlight(), chipSelection(), 2);
    if (w)
      cell.thumb = CandidateLayout::Thumb{
          {x + 3, 8, *w, 50}, pictures[i], 50 / (pictures[i].kind == RichItem::Kind::sticker ? 96.0 : 170.0)};
    x += cell.box.width + 5;
    line.pieces.push_back(std::move(cell));
  }
  distinctKeys(line.pieces);
  // x already ends 5 past the last cell, so the width is the cells plus 5 at each side. The height
  // 66 is 5 + 56 + 5.
  line.box = {0, 0, x - 5 + 5, 66};
  line.background = rounded(line.box, 15, c.p.bubbleFill(), dividerColor(c.p), 2);
  return line;
}

void guided(const Context& c, CandidateLayout& L) {
  // The crown is 2.1 s square at the left, and the bubble starts 8 to its right.
  const double s = c.s, crown = 2.1 * s;
  // The rows are padded 0.18 s top and bottom, spaced 4 apart, and never narrower than 7 s − 30.
  const ListBody list = measureList(c, 0.18 * s, 7 * s - 30, 4);
  const auto& rows = list.rows;
  const double innerW = list.width, contentH = list.height;
  const TextSize& roman = list.roman;

  const double bx = windowMargin + crown + 8, by = windowMargin;
  // The list sits 20 in from the bubble's left, leaving 10 at the right, with 10 above and below.
  const Box bubble{bx, by, innerW + 30, contentH + 20};
  L.crown = {windowMargin, windowMargin + 6, crown, crown};
  L.shapes.push_back(bubbleShape(bubble, {SpeechBubble::Edge::leading, 12, 12, 1.05 * s + 6}, c.p.bubbleFill(),
                                 c.p.bubbleOutline(), 2));
  double y = by + 10;
  for (int i = 0; i < c.count(); ++i) {
    const bool sel = c.selected(i);
    L.items.push_back(placeRow(c, i, rows[i], {bx + 20, y, innerW, rows[i].height},
                               sel ? c.p.selectedCandidate() : c.p.muted(),
                               sel ? c.p.selectedCandidate() : c.p.candidateText()));
    if (sel) {
      // The selected row gets a rounded highlight with a blue lip 3 below it.
      L.highlight = rounded(L.items.back().box, 10, c.p.highlight(), ZarvikPalette::selectionBlue(), 2);
      L.highlight.lip = ZarvikPalette::selectionBlue();
      L.highlight.lipOffset = 3;
    }
    y += rows[i].height + 4;
  }
  L.labels.push_back(c.text(c.shown.roman, c.romanFont(), c.p.muted(), bx + 20 + 10, y + 2, roman));
  L.width = 2 * windowMargin + crown + 8 + bubble.width;
  // The window is as tall as the taller of the bubble and the crown, which sits 6 lower.
  L.height = 2 * windowMargin + std::max(6 + crown, bubble.height);
}

void whisper(const Context& c, CandidateLayout& L) {
  // Candidates become chips in one row inside a bubble beside a 1.6 s crown. Chips are 4 apart,
  // and any rich chips continue the same row after a divider.
  const double s = c.s, crown = 1.6 * s;
  struct Chip {
    TextSize number, text;
    double ascent, descent, width, height;
  };
  std::vector<Chip> chips;
  double contentW = 0, contentH = 0;
  for (int i = 0; i < c.count(); ++i) {
    Chip chip;
    chip.number = c.measure.measure(std::to_string(i + 1), c.numberFont());
    chip.text = c.measure.measure(c.shown.candidates[i], c.candidateFont());
    // Number and word share their first baseline.
    chip.ascent = std::max(chip.number.ascent, chip.text.ascent);
    chip.descent = std::max(chip.number.descent, chip.text.descent);
    chip.width = 9 + chip.number.width + 4 + chip.text.width + 9;
    // The chip has 0.32 s of vertical padding in all, split evenly by the 0.16 s baseline offset
    // below.
    chip.height = chip.ascent + chip.descent + 0.32 * s;
    contentW += chip.width + (i > 0 ? 4 : 0);
    contentH = std::max(contentH, chip.height);
    chips.push_back(chip);
  }
  // The rich chips follow the candidates inside the same bubble, after a
  // divider.
  CandidateLayout::RichLine rich;
  rich.kind = CandidateLayout::RichLine::Kind::inBubble;
  double richStart = 0, richX = 0;
  if (c.in.rich) {
    // Rich content begins 4 after the last candidate, with no gap when there are no candidates.
    // Pieces start 12 further on, leaving room for the lead divider drawn at richStart.
    richStart = contentW + (c.count() > 0 ? 4 : 0);
    richX = richStart + 8 + 4;
    // richChips numbers its emoji after the count() candidates.
    const auto [w, h] = richChips(c, *c.in.rich, c.count(), rich.pieces);
    rich.box = {richStart, 0, richX - richStart + w, h};
    contentW = richX + w;
    // The content is at least 22 tall so the 22-tall lead divider fits.
    contentH = std::max({contentH, h, 22.0});
  }
  // Content starts 17 in from the bubble's left and ends 6 from its right, with 5 above and below.
  const double bubbleW = contentW + 23, bubbleH = contentH + 10;
  const double rowH = std::max(crown, bubbleH);
  // Crown and bubble are each centred vertically in a row as tall as the taller of the two.
  const double bx = windowMargin + crown + 6, by = windowMargin + (rowH - bubbleH) / 2;
  L.crown = {windowMargin, windowMargin + (rowH - crown) / 2, crown, crown};
  L.shapes.push_back(bubbleShape({bx, by, bubbleW, bubbleH}, {SpeechBubble::Edge::leading, 0.9 * s, 12, 0.9 * s + 4},
                                 c.p.bubbleFill(), c.p.bubbleOutline(), 2));
  double x = bx + 17;
  for (int i = 0; i < c.count(); ++i) {
    const Chip& chip = chips[i];
    const bool sel = c.selected(i);
    LaidItem item;
    item.index = i;
    item.selected = sel;
    item.box = {x, by + 5 + (contentH - chip.height) / 2, chip.width, chip.height};
    const double baseline = item.box.y + 0.16 * s + chip.ascent;
    item.number = c.text(std::to_string(i + 1), c.numberFont(), sel ? Rgba{1, 1, 1, 0.85} : c.p.muted(), x + 9,
                         baseline - chip.number.ascent, chip.number);
    item.text = c.candidate(i, c.candidateFont(), sel ? Rgba{1, 1, 1, 1} : c.p.candidateText(),
                            x + 9 + chip.number.width + 4, baseline - chip.text.ascent, chip.text);
    if (sel) {
      // The selected chip sits on a blue capsule, and its text turns white.
      L.highlight.kind = LaidShape::Kind::capsule;
      L.highlight.box = item.box;
      L.highlight.fill = ZarvikPalette::selectionBlue();
    }
    L.items.push_back(std::move(item));
    x += chip.width + 4;
  }
  if (c.in.rich) {
    const double top = by + 5 + (contentH - rich.box.height) / 2;
    // Pieces built at the origin move to the bubble's inner left plus richX, and to a top that
    // centres them in the content.
    translate(rich, bx + 17 + richX, top);
    // The line's box starts at richStart, before the divider, while its pieces start at richX.
    rich.box.x = bx + 17 + richStart;
    // The lead divider has its own key, "lead", so it cannot clash with the "divider" that
    // richChips adds after emoji. It goes first among the pieces.
    CandidateLayout::RichPiece lead = divider(c.p, richStart, 22);
    lead.key = "lead";
    lead.box.x += bx + 17;
    lead.box.y = by + 5 + (contentH - 22) / 2;
    lead.shape.box = lead.box;
    rich.pieces.insert(rich.pieces.begin(), std::move(lead));
    L.rich.lines.push_back(std::move(rich));
  }
  L.width = 2 * windowMargin + crown + 6 + bubbleW;
  L.height = 2 * windowMargin + rowH;
}

void spotlight(const Context& c, CandidateLayout& L) {
  // The focused candidate is shown large in the bubble with the Latin spelling under it. With two
  // or more candidates, all of them, the focused one included, also appear in a grid of rows of
  // four below.
  const double s = c.s, crown = 2.3 * s;
  const int n = c.count();
  // Focus falls back to 0 when selectedIndex is −1 or out of range. With no candidates, the word
  // is empty.
  const int focused = (c.shown.selectedIndex >= 0 && c.shown.selectedIndex < n) ? int(c.shown.selectedIndex) : 0;
  const std::string word = n > 0 ? c.shown.candidates[focused] : std::string();
  const FontSpec wordFont{1.55 * s, FontWeight::semibold};
  const TextSize wordSize = c.measure.measure(word, wordFont);
  const TextSize roman = c.measure.measure(c.shown.roman, c.romanFont());
  const double bubbleW = std::max(wordSize.width, roman.width) + 40;
  const double bubbleH = wordSize.height() + roman.height() + 16;
  const double topH = std::max(crown, bubbleH);
  const double bx = windowMargin + crown + 8, by = windowMargin + (topH - bubbleH) / 2;
  L.crown = {windowMargin, windowMargin + (topH - crown) / 2, crown, crown};
  const Box bubble{bx, by, bubbleW, bubbleH};
  L.shapes.push_back(bubbleShape(bubble, {SpeechBubble::Edge::leading, 14, 12, 1.4 * s + 10}, c.p.bubbleFill(),
                                 c.p.bubbleOutline(), 2));
  // The spotlighted word is never struck through.
  L.labels.push_back(c.text(word, wordFont, c.p.accent(), bx + 24, by + 8, wordSize));
  L.labels.back().rises = true;
  L.labels.push_back(c.text(c.shown.roman, c.romanFont(), c.p.muted(), bx + 24, by + 8 + wordSize.height(), roman));
  // The whole bubble is also a hit area for the focused candidate.
  L.extraHits.push_back({bubble, focused});
  double width = crown + 8 + bubbleW, height = topH;

  if (n >= 2) {
    const FontSpec cellFont{0.82 * s, FontWeight::regular};
    const double gx = windowMargin + crown + 17;
    double y = windowMargin + topH + 8, gridW = 0;
    // For example, 6 candidates give rows of 4 and 2. Each row is as tall as its tallest cell, and
    // rows and cells are 6 apart.
    for (int start = 0; start < n; start += 4) {
      struct Cell {
        TextSize number, text;
        double ascent, descent, width, height;
      };
      std::vector<Cell> cells;
      double rowH = 0;
      for (int i = start; i < std::min(start + 4, n); ++i) {
        Cell cell;
        cell.number = c.measure.measure(std::to_string(i + 1), c.numberFont());
        cell.text = c.measure.measure(c.shown.candidates[i], cellFont);
        cell.ascent = std::max(cell.number.ascent, cell.text.ascent);
        cell.descent = std::max(cell.number.descent, cell.text.descent);
        cell.width = 9 + cell.number.width + 4 + cell.text.width + 9;
        cell.height = cell.ascent + cell.descent + 8;
        rowH = std::max(rowH, cell.height);
        cells.push_back(cell);
      }
      double x = gx;
      for (int i = start; i < std::min(start + 4, n); ++i) {
        // cells is indexed from the row's first candidate.
        const Cell& cell = cells[i - start];
        const bool sel = i == focused;
        LaidItem item;
        item.index = i;
        item.selected = sel;
        item.box = {x, y + (rowH - cell.height) / 2, cell.width, cell.height};
        item.background = rounded(item.box, 9, c.p.bubbleFill(), c.p.border(), 1.5);
        item.background.shadow = true;
        const double baseline = item.box.y + 4 + cell.ascent;
        item.number = c.text(std::to_string(i + 1), c.numberFont(), sel ? c.p.selectedCandidate() : c.p.muted(), x + 9,
                             baseline - cell.number.ascent, cell.number);
        item.text = c.candidate(i, cellFont, sel ? c.p.selectedCandidate() : c.p.candidateText(),
                                x + 9 + cell.number.width + 4, baseline - cell.text.ascent, cell.text);
        if (sel) {
          // The highlight is only a blue outline, with highlightOver set, since each cell already
          // has its own fill and border.
          L.highlight = rounded(item.box, 9, {0, 0, 0, 0}, ZarvikPalette::selectionBlue(), 1.5);
          L.highlightOver = true;
        }
        L.items.push_back(std::move(item));
        x += cell.width + 6;
      }
      gridW = std::max(gridW, x - 6 - gx);
      y += rowH + 6;
    }
    width = std::max(width, crown + 17 + gridW);
    // y ends 6 past the last row, so the height runs from the top margin to the bottom of the
    // grid.
    height = y - 6 - windowMargin;
  }
  L.width = 2 * windowMargin + width;
  L.height = 2 * windowMargin + height;
}

void perched(const Context& c, CandidateLayout& L) {
  // The crown sits above and the bubble hangs under it with its tail on top. The fills are fixed
  // dark colours, whatever the palette.
  const double s = c.s, size = 1.9 * s;
  const Rgba fill = Rgba::bytes(10, 33, 64), outline = Rgba::bytes(29, 58, 92), romanColor = Rgba::bytes(141, 180, 214);
  const ListBody list = measureList(c, 0.16 * s, 7 * s - 16, 2);
  const auto& rows = list.rows;
  const double innerW = list.width, contentH = list.height;
  const TextSize& roman = list.roman;

  // The crown overlaps the bubble's top by 0.18 of its size.
  const double bx = windowMargin, by = windowMargin + size - 0.18 * size;
  const Box bubble{bx, by, innerW + 16, contentH + 28};
  L.crown = {windowMargin + 6, windowMargin, size, size};
  L.shapes.push_back(bubbleShape(bubble, {SpeechBubble::Edge::top, 14, 12, size * 0.5 + 6}, fill, outline, 1));
  double y = by + 20;
  for (int i = 0; i < c.count(); ++i) {
    const bool sel = c.selected(i);
    L.items.push_back(placeRow(c, i, rows[i], {bx + 8, y, innerW, rows[i].height},
                               sel ? Rgba{1, 1, 1, 0.85} : c.p.muted(), Rgba{1, 1, 1, 1}));
    if (sel) L.highlight = rounded(L.items.back().box, 9, ZarvikPalette::selectionBlue(), {0, 0, 0, 0}, 0);
    y += rows[i].height + 2;
  }
  L.labels.push_back(c.text(c.shown.roman, c.romanFont(), romanColor, bx + 8 + 10, y + 2, roman));
  L.width = 2 * windowMargin + std::max(size + 6, bubble.width);
  // by − windowMargin is the part of the crown above the bubble.
  L.height = 2 * windowMargin + (by - windowMargin) + bubble.height;
}

void cards(const Context& c, CandidateLayout& L) {
  // The Latin spelling goes in a header bubble beside the crown, and each candidate becomes its
  // own card below it, with a shadow and a lip.
  const double s = c.s, crown = 2 * s;
  const TextSize roman = c.measure.measure(c.shown.roman, c.romanFont());
  const double headerW = roman.width + 34, headerH = roman.height() + 12;
  std::vector<ListRow> rows;
  double listW = 7 * s;
  for (int i = 0; i < c.count(); ++i) {
    rows.push_back(measureRow(c, i, 0.2 * s));
    listW = std::max(listW, rows.back().width);
  }
  // The column fits the header or the cards plus a 12 inset. Cards are columnW − 12 wide and start
  // 12 in.
  const double columnW = std::max(headerW, listW + 12);
  const double cardW = columnW - 12;
  const double cx = windowMargin + crown + 8;
  const Box header{cx, windowMargin + 0.45 * s, headerW, headerH};
  L.crown = {windowMargin, windowMargin, crown, crown};
  L.shapes.push_back(
      bubbleShape(header, {SpeechBubble::Edge::leading, 10, 12, 14}, c.p.bubbleFill(), c.p.bubbleOutline(), 2));
  L.labels.push_back(c.text(c.shown.roman, c.romanFont(), c.p.candidateText(), cx + 22, header.y + 6, roman));
  double y = header.maxY() + 8;
  for (int i = 0; i < c.count(); ++i) {
    const bool sel = c.selected(i);
    LaidItem item = placeRow(c, i, rows[i], {cx + 12, y, cardW, rows[i].height},
                             sel ? c.p.selectedCandidate() : c.p.muted(), sel ? c.p.selectedCandidate() : c.p.text());
    item.background = rounded(item.box, 12, c.p.bubbleFill(), c.p.border(), 2);
    item.background.lip = c.p.border();
    item.background.lipOffset = 3;
    item.background.shadow = true;
    if (sel) {
      L.highlight = rounded(item.box, 12, c.p.highlight(), ZarvikPalette::selectionBlue(), 2);
      L.highlight.lip = ZarvikPalette::selectionBlue();
      L.highlight.lipOffset = 3;
    }
    L.items.push_back(std::move(item));
    y += rows[i].height + 7;
  }
  // Drops the last 7 gap when there are cards, then adds 3, the same as the lip offset.
  const double listBottom = (c.count() > 0 ? y - 7 : y) + 3;
  L.width = 2 * windowMargin + crown + 8 + columnW;
  L.height = 2 * windowMargin + std::max(crown, listBottom - windowMargin);
}

void note(const Context& c, const std::string& text, CandidateLayout& L) {
  // The text goes in a bubble beside the crown, one label per line, in a fixed 14-point semibold
  // font.
  const double crown = 1.6 * c.s;
  const FontSpec font{14, FontWeight::semibold};
  // No line limit: each line break starts a line.
  std::vector<std::pair<std::string, TextSize>> lines;
  double textW = 0, textH = 0;
  size_t start = 0;
  // A text that is empty or ends in a newline still yields an empty measured line. For example,
  // "a\nb" gives two lines and "a\n" gives two.
  for (;;) {
    const size_t end = text.find('\n', start);
    // With end at npos, substr takes the rest of the text.
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const TextSize size = c.measure.measure(line, font);
    textW = std::max(textW, size.width);
    textH += size.height();
    lines.emplace_back(std::move(line), size);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const double bubbleW = textW + 36, bubbleH = textH + 16;
  const double rowH = std::max(crown, bubbleH);
  const double bx = windowMargin + crown + 6, by = windowMargin + (rowH - bubbleH) / 2;
  L.crown = {windowMargin, windowMargin + (rowH - crown) / 2, crown, crown};
  L.shapes.push_back(bubbleShape({bx, by, bubbleW, bubbleH}, {SpeechBubble::Edge::leading, 14, 12, 18},
                                 c.p.bubbleFill(), c.p.bubbleOutline(), 2));
  double y = by + 8;
  for (auto& [line, size] : lines) {
    L.labels.push_back(c.text(std::move(line), font, c.p.text(), bx + 22, y, size));
    y += size.height();
  }
  L.width = 2 * windowMargin + crown + 6 + bubbleW;
  L.height = 2 * windowMargin + rowH;
}

// Moves everything the style laid out down by dy.
void shiftStyle(CandidateLayout& L, double dy) {
  // Moves every box down, rich lines included. Used when lines are placed above the body.
  auto move = [dy](Box& b) { b.y += dy; };
  move(L.crown);
  for (auto& s : L.shapes) move(s.box);
  for (auto& i : L.items) {
    move(i.box);
    move(i.background.box);
    move(i.number.box);
    move(i.text.box);
  }
  move(L.highlight.box);
  for (auto& t : L.labels) move(t.box);
  for (auto& h : L.extraHits) move(h.box);
  for (auto& line : L.rich.lines) translate(line, 0, dy);
}

// The chips line and the picture line beside the style's body: under it,
// chips first, when the window hangs under the caret; over it, pictures
// first, when it stands above, so the body is always nearest the caret.
void placeRichLines(const Context& c, const RichRow& row, CandidateLayout& L) {
  // Lines start at the tray inset for this style and size, measured from the left margin.
  const double x = windowMargin + trayInset(c.in.style, c.s);
  std::optional<CandidateLayout::RichLine> chips, peek;
  // Whisper already holds its chips inside the bubble, so for that style only the picture line can
  // be added.
  if (c.in.style != CandidateStyle::whisper) {
    chips.emplace();
    const auto [w, h] = richChips(c, row, c.count(), chips->pieces);
    // The capsule pads the chips by 6 at each side and 4 above and below, matching w + 12 and h +
    // 8.
    translate(*chips, 6, 4);
    chips->box = {0, 0, w + 12, h + 8};
    chips->background.kind = LaidShape::Kind::capsule;
    chips->background.box = chips->box;
    chips->background.fill = c.p.bubbleFill();
    chips->background.stroke = c.p.bubbleOutline();
    chips->background.strokeWidth = 2;
  }
  if (!row.pictureItems().empty()) peek = peekRow(c, row);
  if (!chips && !peek) return;
  // bodyH is the style's own height without the margins.
  const double bodyH = L.height - 2 * windowMargin;
  double extra = 0, width = L.width - 2 * windowMargin;
  for (auto* line : {&chips, &peek})
    if (*line) {
      // Each line adds its height and a 6 gap, and the window widens to fit it.
      extra += (*line)->box.height + 6;
      width = std::max(width, x - windowMargin + (*line)->box.width);
    }
  // Each line in turn from y down, 6 apart.
  auto add = [&](std::optional<CandidateLayout::RichLine>& line, double& y) {
    if (!line) return;
    const double height = line->box.height;
    translate(*line, x, y);
    L.rich.lines.push_back(std::move(*line));
    y += height + 6;
  };
  if (c.in.anchorBottom) {
    // Above the body: the body moves down by the lines' total height, and the lines fill the space
    // from the top margin.
    shiftStyle(L, extra);
    double y = windowMargin;
    add(peek, y);
    add(chips, y);
  } else {
    // Below the body: the lines start 6 under its bottom.
    double y = windowMargin + bodyH + 6;
    add(chips, y);
    add(peek, y);
  }
  L.width = 2 * windowMargin + width;
  L.height += extra;
}

}  // namespace

CandidateLayout layoutCandidates(const LayoutInput& in, TextMeasure& measure) {
  // The Context is built once, with displayedSuggestions already applied, so every style sees the
  // same shown list.
  Context c{in, measure, in.fontSize, ZarvikPalette{in.dark}, displayedSuggestions(in.suggestions, in.rich)};
  CandidateLayout L;
  // A note replaces the candidate layout entirely and skips the rich lines.
  if (in.note) {
    note(c, *in.note, L);
    return L;
  }
  switch (in.style) {
    case CandidateStyle::guided: guided(c, L); break;
    case CandidateStyle::whisper: whisper(c, L); break;
    case CandidateStyle::spotlight: spotlight(c, L); break;
    case CandidateStyle::perched: perched(c, L); break;
    case CandidateStyle::cards: cards(c, L); break;
  }
  // Rich lines come last, because they depend on the width and height the style produced.
  if (in.rich) placeRichLines(c, *in.rich, L);
  return L;
}

}  // namespace zarvik::app
