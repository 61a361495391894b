#include "RichRow.h"

namespace zarvik::app {

std::string_view rawValue(TrayTab t) {
  switch (t) {
    case TrayTab::emoji: return "emoji";
    case TrayTab::sticker: return "sticker";
    case TrayTab::gif: return "gif";
    case TrayTab::kaomoji: return "kaomoji";
    case TrayTab::clipboard: return "clipboard";
  }
  return "emoji";
}

std::optional<TrayTab> trayTab(std::string_view raw) {
  for (TrayTab t : allTrayTabs)
    if (rawValue(t) == raw) return t;
  return std::nullopt;
}

const RichMatch& RichMatch::empty() {
  static const RichMatch value;
  return value;
}

std::vector<RichItem> RichRow::pictureItems() const {
  std::vector<RichItem> items;
  for (const auto& s : match.stickers) items.push_back({RichItem::Kind::sticker, s, TrayTab::emoji});
  for (const auto& g : match.gifs) items.push_back({RichItem::Kind::gif, g, TrayTab::emoji});
  return items;
}

std::vector<RichItem> RichRow::items() const {
  std::vector<RichItem> items;
  for (const auto& e : match.emoji) items.push_back({RichItem::Kind::emoji, e, TrayTab::emoji});
  for (auto& p : pictureItems()) items.push_back(std::move(p));
  for (TrayTab t : allTrayTabs) items.push_back({RichItem::Kind::tray, {}, t});
  return items;
}

}  // namespace zarvik::app
