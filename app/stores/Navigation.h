// The settings window's pages and the navigation state other parts of the
// program write into (the open command, the input menu).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvik::app {

enum class ZarvikSection {
  home,
  history,
  insights,
  dictation,
  keyboard,
  layouts,
  appearance,
  fonts,
  dictionary,
  spell,
  converter,
  guide,
  about
};

inline constexpr std::array<std::string_view, 13> sectionNames = {
    "home",  "history",    "insights", "dictation", "keyboard", "layouts", "appearance",
    "fonts", "dictionary", "spell",    "converter", "guide",    "about"};

inline constexpr std::array<std::string_view, 13> sectionTitles = {
    "Home",         "History",    "Insights",      "Dictation",       "Keyboard",     "Layouts",     "Appearance",
    "Bangla fonts", "Dictionary", "Spell checker", "Bijoy converter", "Typing guide", "About Zarvik"};

// Icon files of the settings window's own icon set, one per page.
inline constexpr std::array<std::string_view, 13> sectionIcons = {
    "layout-grid", "history",     "chart-column",     "mic",  "keyboard", "grid-3x2", "type-outline", "type",
    "book-a",      "badge-check", "arrow-left-right", "list", "info"};

// The pages of the sidebar's main list: Home to the guide without dictation,
// which only openers reach. About has its own item at the sidebar's foot.
inline constexpr std::array<ZarvikSection, 11> sidebarSections = {
    ZarvikSection::home,    ZarvikSection::history,    ZarvikSection::insights, ZarvikSection::keyboard,
    ZarvikSection::layouts, ZarvikSection::appearance, ZarvikSection::fonts,    ZarvikSection::dictionary,
    ZarvikSection::spell,   ZarvikSection::converter,  ZarvikSection::guide};

inline std::string_view title(ZarvikSection s) { return sectionTitles[static_cast<size_t>(s)]; }
inline std::string_view icon(ZarvikSection s) { return sectionIcons[static_cast<size_t>(s)]; }
inline std::string_view rawValue(ZarvikSection s) { return sectionNames[static_cast<size_t>(s)]; }
// Exact match of a raw name.
inline std::optional<ZarvikSection> zarvikSection(std::string_view name) {
  for (size_t i = 0; i < sectionNames.size(); ++i)
    if (sectionNames[i] == name) return static_cast<ZarvikSection>(i);
  return std::nullopt;
}

class Navigation {
 public:
  static Navigation& shared() {
    static Navigation navigation;
    return navigation;
  }

  using Observer = std::function<void(std::string_view property)>;
  // The token lets an observer that ends before the process leave.
  size_t observe(Observer observer) {
    observers_.emplace_back(++lastToken_, std::move(observer));
    return lastToken_;
  }
  void unobserve(size_t token) {
    std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
  }

  ZarvikSection section() const { return section_; }
  bool showShare() const { return showShare_; }
  int64_t shareCard() const { return shareCard_; }
  int64_t dictionaryTab() const { return dictionaryTab_; }
  const std::optional<std::string>& incomingText() const { return incomingText_; }
  // Whether the waiting text is the beginning of a longer one.
  bool incomingTextCut() const { return incomingTextCut_; }

  void setSection(ZarvikSection s) { set(section_, s, "section"); }
  void setShowShare(bool v) { set(showShare_, v, "showShare"); }
  void setShareCard(int64_t v) { set(shareCard_, v, "shareCard"); }
  void setDictionaryTab(int64_t v) { set(dictionaryTab_, v, "dictionaryTab"); }
  void setIncomingText(std::optional<std::string> v, bool cut = false) {
    incomingTextCut_ = v && cut;
    set(incomingText_, std::move(v), "incomingText");
  }

 private:
  template <class T>
  void set(T& field, T value, std::string_view property) {
    field = std::move(value);
    // A copy: an observer may leave while being told.
    const auto observers = observers_;
    for (const auto& [token, observer] : observers) observer(property);
  }
  ZarvikSection section_ = ZarvikSection::home;
  bool showShare_ = false;
  int64_t shareCard_ = 0;
  int64_t dictionaryTab_ = 0;
  std::optional<std::string> incomingText_;
  bool incomingTextCut_ = false;
  std::vector<std::pair<size_t, Observer>> observers_;
  size_t lastToken_ = 0;
};

}  // namespace zarvik::app
