/*
 * Gives the tray tabs their identifiers, titles and grid widths, and builds and compares the
 * suggestion row's chips. Texts compare through sameText rather than byte for byte, and items
 * builds the chips afresh on each call from the matched lists. The std::hash for chips hashes only
 * what operator== compares for the chip's kind.
 */
#include "RichRow.h"

#include <algorithm>

#include "TrayText.h"

namespace zarvik::app {

namespace {

bool sameTexts(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // The four-iterator form also fails when the lengths differ.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return sameText(x, y); });
}

}  // namespace

std::string_view rawValue(TrayTab t) {
  switch (t) {
    case TrayTab::emoji: return "emoji";
    case TrayTab::sticker: return "sticker";
    case TrayTab::gif: return "gif";
    case TrayTab::kaomoji: return "kaomoji";
    case TrayTab::clipboard: return "clipboard";
  }
  // Reached only for a value outside the enumerators; title and columns fall back the same way.
  return "emoji";
}

std::optional<TrayTab> trayTab(std::string_view raw) {
  // Inverse of rawValue: "gif" gives TrayTab::gif; any other text, case included, gives nothing.
  for (TrayTab t : allTrayTabs)
    if (rawValue(t) == raw) return t;
  return std::nullopt;
}

std::string_view title(TrayTab t) {
  switch (t) {
    case TrayTab::emoji: return "Emoji";
    case TrayTab::sticker: return "Stickers";
    case TrayTab::gif: return "GIFs";
    case TrayTab::kaomoji: return "Kaomoji";
    case TrayTab::clipboard: return "Clipboard";
  }
  return "Emoji";
}

int columns(TrayTab t) {
  switch (t) {
    case TrayTab::emoji: return 8;
    case TrayTab::sticker: return 4;
    case TrayTab::gif: return 3;
    case TrayTab::kaomoji: return 3;
    case TrayTab::clipboard: return 1;
  }
  return 1;
}

bool RichMatch::operator==(const RichMatch& o) const {
  return sameTexts(emoji, o.emoji) && sameTexts(stickers, o.stickers) && sameTexts(gifs, o.gifs) &&
         sameTexts(kaomoji, o.kaomoji) && sameText(word, o.word);
}

const RichMatch& RichMatch::empty() {
  static const RichMatch value;
  return value;
}

bool RichItem::operator==(const RichItem& o) const {
  if (kind != o.kind) return false;
  // Shortcut chips compare by tab alone, the others by text; a sticker and a card with one id
  // differ by kind.
  return kind == Kind::tray ? tab == o.tab : sameText(value, o.value);
}

std::vector<RichItem> RichRow::pictureItems() const {
  std::vector<RichItem> items;
  items.reserve(match.stickers.size() + match.gifs.size());
  for (const auto& s : match.stickers) items.push_back(RichItem::stickerChip(s));
  for (const auto& g : match.gifs) items.push_back(RichItem::gifChip(g));
  return items;
}

std::vector<RichItem> RichRow::items() const {
  std::vector<RichItem> items;
  // The reserve counts the five shortcuts, so one allocation holds every chip.
  items.reserve(match.emoji.size() + match.stickers.size() + match.gifs.size() + allTrayTabs.size());
  for (const auto& e : match.emoji) items.push_back(RichItem::emojiChip(e));
  // pictureItems builds its own vector, whose chips are moved in.
  for (auto& p : pictureItems()) items.push_back(std::move(p));
  for (TrayTab t : allTrayTabs) items.push_back(RichItem::trayChip(t));
  return items;
}

bool RichRow::operator==(const RichRow& o) const {
  return selection == o.selection && tray == o.tray && sameText(roman, o.roman) && match == o.match;
}

}  // namespace zarvik::app

size_t std::hash<zarvik::app::RichItem>::operator()(const zarvik::app::RichItem& item) const {
  using Kind = zarvik::app::RichItem::Kind;
  // The kind is spread by a multiplier so chips of different kinds with equal tab or text hashes
  // tend to differ.
  const size_t kind = static_cast<size_t>(item.kind) * 0x9e3779b97f4a7c15ULL;
  // Shortcut chips hash their tab, others their text, matching what operator== compares for each
  // kind.
  return kind ^ (item.kind == Kind::tray ? static_cast<size_t>(item.tab) : zarvik::app::textHash(item.value));
}
