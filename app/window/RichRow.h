// The row of matching emoji, pictures and tray shortcuts beside the
// suggestions, the state of the open tray, and what a click on either
// reports. Plain values: the input controller keeps them, the views draw them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zarvik::app {

enum class TrayTab { emoji, sticker, gif, kaomoji, clipboard };
inline constexpr std::array<TrayTab, 5> allTrayTabs = {TrayTab::emoji, TrayTab::sticker, TrayTab::gif, TrayTab::kaomoji,
                                                       TrayTab::clipboard};
std::string_view rawValue(TrayTab t);
std::optional<TrayTab> trayTab(std::string_view raw);
// The tab's label in the tray and the tooltip of its shortcut.
std::string_view title(TrayTab t);
// Columns of the tab's grid, and so the step of Up and Down in it.
int columns(TrayTab t);

// Texts compare as canonically equivalent throughout: "ো" typed as two code
// points names the same word as the precomposed one.
struct RichMatch {
  std::vector<std::string> emoji, stickers, gifs, kaomoji;
  std::string word;
  bool operator==(const RichMatch&) const;
  static const RichMatch& empty();
};

// One chip of the row.
struct RichItem {
  enum class Kind { emoji, sticker, gif, tray };
  Kind kind = Kind::emoji;
  std::string value;             // the emoji, or the picture's identifier; empty for a shortcut
  TrayTab tab = TrayTab::emoji;  // the shortcut's tab; emoji for any other chip

  static RichItem emojiChip(std::string emoji) { return {Kind::emoji, std::move(emoji), TrayTab::emoji}; }
  static RichItem stickerChip(std::string id) { return {Kind::sticker, std::move(id), TrayTab::emoji}; }
  static RichItem gifChip(std::string id) { return {Kind::gif, std::move(id), TrayTab::emoji}; }
  static RichItem trayChip(TrayTab tab) { return {Kind::tray, {}, tab}; }
  bool operator==(const RichItem&) const;
};

struct RichRow {
  struct TrayState {
    TrayTab tab = TrayTab::emoji;
    // Position of the selected cell in trayItems(tab).
    int64_t index = 0;
    bool operator==(const TrayState&) const = default;
  };
  std::string roman;
  RichMatch match;
  std::optional<int64_t> selection;  // index into items()
  std::optional<TrayState> tray;     // absent while the tray is closed

  // Matched stickers, then matched animated pictures.
  std::vector<RichItem> pictureItems() const;
  // Emoji, pictures, then the five tray shortcuts: never fewer than five.
  std::vector<RichItem> items() const;
  bool operator==(const RichRow&) const;
};

struct RichAction {
  struct Item {
    int64_t index;  // into RichRow::items()
    bool operator==(const Item&) const = default;
  };
  struct Tab {
    TrayTab tab;
    bool operator==(const Tab&) const = default;
  };
  struct Pick {
    int64_t index;  // into RichRow::trayItems(tab) of the open tab
    bool operator==(const Pick&) const = default;
  };
  struct Dictation {
    bool operator==(const Dictation&) const = default;
  };
  std::variant<Item, Tab, Pick, Dictation> what;
  bool operator==(const RichAction&) const = default;
};

}  // namespace zarvik::app

template <>
struct std::hash<zarvik::app::RichItem> {
  size_t operator()(const zarvik::app::RichItem& item) const;
};
