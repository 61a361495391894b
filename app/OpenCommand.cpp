/*
 * Turns open notifications into actions. receive lets this process's own on-screen keys through at
 * once and coalesces every other command onto the main queue. handleOpenCommand then does one of
 * four things: opens the on-screen keyboard and types, opens the share sheet on a card, opens a
 * dictionary tab, or hands over text and shows a settings page. Every target may be absent, and
 * navigation falls back to the shared instance.
 */
#include "OpenCommand.h"

#include <algorithm>
#include <charconv>

namespace zarvik::app {

// Empty pieces are dropped before the last is taken. "share:card:+12" gives share, card and +12,
// so the result is 12. "share" or "share::" leave only "share", which does not parse, so the
// result is 0.
int64_t shareCardNumber(const std::string& object) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= object.size()) {
    const size_t colon = object.find(':', start);
    const size_t end = colon == std::string::npos ? object.size() : colon;
    if (end > start) pieces.push_back(object.substr(start, end - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (pieces.empty()) return 0;
  std::string_view piece = pieces.back();
  if (!piece.empty() && piece[0] == '+') piece.remove_prefix(1);
  int64_t number = 0;
  auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
  if (error != std::errc() || end != piece.data() + piece.size() || piece.empty()) return 0;
  return number;
}

void handleOpenCommand(const platform::Notification& notification, const OpenCommandTargets& targets) {
  const auto& object = notification.object;
  Navigation& navigation = targets.navigation ? *targets.navigation : Navigation::shared();
  auto show = [&](std::optional<ZarvikSection> section) {
    if (targets.showSettings) targets.showSettings(section);
  };

  if (object == "onscreen") {
    if (targets.showOnscreenKeyboard) targets.showOnscreenKeyboard();
    // Keys are typed into the user's text field only for this process's own
    // on-screen keyboard; any other program can only open the panel.
    if (!notification.fromThisProcess) return;
    auto text = notification.userInfo.find("text");
    if (text == notification.userInfo.end() || !text->is_string()) return;
    const std::string keys = text->get<std::string>();
    // Keys are split at spaces and empty pieces are skipped, so "a  b enter" types a, then b, then
    // the named key enter. A space itself can only be sent as the name "space".
    size_t start = 0;
    while (start <= keys.size()) {
      const size_t space = keys.find(' ', start);
      const size_t end = space == std::string::npos ? keys.size() : space;
      if (end > start) {
        const std::string piece = keys.substr(start, end - start);
        if (auto* controller = targets.activeController ? targets.activeController() : nullptr) {
          const bool named = std::find(remoteKeyNames.begin(), remoteKeyNames.end(), piece) != remoteKeyNames.end();
          if (named) controller->typeRemoteKey("", piece);
          else controller->typeRemoteKey(piece, "");
        }
      }
      if (space == std::string::npos) break;
      start = space + 1;
    }
    return;
  }
  if (object && object->starts_with("share")) {
    show(ZarvikSection::insights);
    navigation.setShareCard(shareCardNumber(*object));
    navigation.setShowShare(true);
    return;
  }
  if (object && object->starts_with("dictionary:")) {
    navigation.setDictionaryTab(object->ends_with("english") ? 1 : 0);
    show(ZarvikSection::dictionary);
    return;
  }
  navigation.setShowShare(false);
  if (auto text = notification.userInfo.find("text"); text != notification.userInfo.end() && text->is_string()) {
    const std::string& whole = text->get_ref<const std::string&>();
    if (whole.size() <= maxIncomingTextBytes) {
      navigation.setIncomingText(whole);
    } else {
      // The cut moves back past UTF-8 continuation bytes. If a character's lead byte sits just
      // before the limit, end stops on that byte and the whole character is left out.
      size_t end = maxIncomingTextBytes;
      while (end > 0 && (static_cast<unsigned char>(whole[end]) & 0xC0) == 0x80) --end;  // not inside a character
      navigation.setIncomingText(whole.substr(0, end), true);
    }
  }
  show(object ? zarvikSection(*object) : std::nullopt);
}

OpenCommandQueue::OpenCommandQueue(platform::Scheduler& mainQueue, OpenCommandTargets targets)
    : mainQueue_(mainQueue), targets_(std::move(targets)) {}

void OpenCommandQueue::receive(const platform::Notification& notification) {
  if (notification.object == "onscreen" && notification.fromThisProcess) {
    handleOpenCommand(notification, targets_);
    return;
  }
  // While one handler is already posted, a newer command only replaces pending_. If A, B and C
  // arrive before the main queue runs, one task is posted and it handles only C.
  const bool waiting = pending_.has_value();
  pending_ = notification;
  if (waiting) return;
  mainQueue_.post([this] {
    // Moving out leaves pending_ engaged, so it is reset, and the next receive posts again.
    auto newest = std::move(pending_);
    pending_.reset();
    if (newest) handleOpenCommand(*newest, targets_);
  });
}

}  // namespace zarvik::app
