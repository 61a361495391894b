// The row of matching emoji, pictures and tray shortcuts beside the
// suggestions, and what a click on it reports. The window keeps a place for
// the row and the tray; drawing them and matching words to them live with
// the picker tray.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zarvik::app {

enum class TrayTab { emoji, sticker, gif, kaomoji, clipboard };
inline constexpr std::array<TrayTab, 5> allTrayTabs = {TrayTab::emoji, TrayTab::sticker, TrayTab::gif,
                                                      TrayTab::kaomoji, TrayTab::clipboard};
std::string_view rawValue(TrayTab t);
std::optional<TrayTab> trayTab(std::string_view raw);

struct RichMatch {
  std::vector<std::string> emoji, stickers, gifs, kaomoji;
  std::string word;
  bool operator==(const RichMatch&) const = default;
  static const RichMatch& empty();
};

struct RichItem {
  enum class Kind { emoji, sticker, gif, tray } kind;
  std::string value;  // the emoji, or the picture's identifier
  TrayTab tab = TrayTab::emoji;
  bool operator==(const RichItem&) const = default;
};

struct RichRow {
  struct TrayState {
    TrayTab tab = TrayTab::emoji;
    int64_t index = 0;
    bool operator==(const TrayState&) const = default;
  };
  std::string roman;
  RichMatch match;
  std::optional<int64_t> selection;
  std::optional<TrayState> tray;

  // Matched stickers, then matched animated pictures.
  std::vector<RichItem> pictureItems() const;
  // Emoji, pictures, then the five tray shortcuts.
  std::vector<RichItem> items() const;
  bool operator==(const RichRow&) const = default;
};

struct RichAction {
  struct Item {
    int64_t index;
  };
  struct Tab {
    TrayTab tab;
  };
  struct Pick {
    int64_t index;
  };
  struct Dictation {};
  std::variant<Item, Tab, Pick, Dictation> what;
};

}  // namespace zarvik::app
