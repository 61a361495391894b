// What fills the rich row and the picker tray: the keyword table that maps
// typed words to emoji, pictures and kaomoji, the recently picked emoji and
// kaomoji, and the tray's cells grouped in titled sections.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ClipboardHistory.h"
#include "RichRow.h"

namespace zarvik::platform {
class UserDefaults;
}

namespace zarvik::app {

// One cell of the tray.
struct TrayItem {
  enum class Kind { emoji, sticker, gif, kaomoji, clip };
  Kind kind = Kind::emoji;
  std::string value;            // the emoji, kaomoji or picture identifier
  ClipboardHistory::Item clip;  // the entry of a clip cell

  static TrayItem emojiCell(std::string emoji) { return {Kind::emoji, std::move(emoji), {}}; }
  static TrayItem stickerCell(std::string id) { return {Kind::sticker, std::move(id), {}}; }
  static TrayItem gifCell(std::string id) { return {Kind::gif, std::move(id), {}}; }
  static TrayItem kaomojiCell(std::string kaomoji) { return {Kind::kaomoji, std::move(kaomoji), {}}; }
  static TrayItem clipCell(ClipboardHistory::Item item) { return {Kind::clip, {}, std::move(item)}; }
  // Clip cells are the same cell while their entry's id is.
  bool operator==(const TrayItem&) const;
};

struct TraySection {
  std::string title;
  std::vector<TrayItem> items;
  bool operator==(const TraySection&) const = default;
};

struct KaomojiCategory {
  std::string_view name;
  std::vector<std::string_view> kaomoji;
};

struct RichKeywordRow {
  std::vector<std::string_view> words;  // the head word first
  std::vector<std::string_view> emoji, stickers, gifs;
};

const std::vector<RichKeywordRow>& richKeywords();
const std::vector<KaomojiCategory>& kaomojiCategories();
// The category of a keyword row, by the row's head word; empty for none.
std::string_view kaomojiCategoryForKeyword(std::string_view headWord);
const std::vector<std::string_view>& popularEmoji();

// The row the typed Latin text, or else one of the first three candidates,
// names; RichMatch::empty() when none does.
RichMatch matchWord(std::string_view word, const std::vector<std::string>& candidates);

inline constexpr const char* recentEmojiKey = "recentEmoji";
inline constexpr const char* recentKaomojiKey = "recentKaomoji";
inline constexpr size_t recentEmojiLimit = 16;
inline constexpr size_t recentKaomojiLimit = 12;

// `first`, then the recent emoji, then the popular ones, each once.
std::vector<std::string> recentAndPopularEmoji(const std::vector<std::string>& first,
                                               const platform::UserDefaults& defaults);
void rememberEmoji(std::string_view emoji, platform::UserDefaults& defaults);
void rememberKaomoji(std::string_view kaomoji, platform::UserDefaults& defaults);

// The tab's sections, without empty ones, read fresh from the recents and
// the clipboard history on every call.
std::vector<TraySection> traySections(const RichRow& row, TrayTab tab, const platform::UserDefaults& defaults,
                                      const std::vector<ClipboardHistory::Item>& clips);
std::vector<TraySection> traySections(const RichRow& row, TrayTab tab, const platform::UserDefaults& defaults);
// The sections' cells one after the other: what a tray index counts in.
std::vector<TrayItem> trayItems(const RichRow& row, TrayTab tab, const platform::UserDefaults& defaults,
                                const std::vector<ClipboardHistory::Item>& clips);
std::vector<TrayItem> trayItems(const RichRow& row, TrayTab tab, const platform::UserDefaults& defaults);

}  // namespace zarvik::app
