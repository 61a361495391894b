// What the user copied recently, in any application, for the tray's
// clipboard tab: polled once a second, newest first, at most 20, in memory
// only. Contents marked as concealed or transient (password managers and
// the like), copies made while an excluded application is in front, and the
// program's own writes are never kept. Main thread only.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Clipboard.h"

namespace zarvik::platform {
class Clock;
class Scheduler;
}  // namespace zarvik::platform

namespace zarvik::app {

class ClipboardHistory {
 public:
  struct Item {
    // Unique in the process; the tray names an entry by it.
    std::string id;
    std::optional<std::string> text;
    // The picture's bytes as they were read, for pasting, and their type.
    std::optional<std::string> imageData;
    std::optional<std::string> imageType;
    // A bounded thumbnail of the picture, for the tray.
    QImage image = {};
    double date = 0;
    bool operator==(const Item& other) const { return id == other.id; }
  };

  struct Context {
    platform::Clipboard* clipboard = nullptr;
    platform::Scheduler* scheduler = nullptr;
    platform::Clock* clock = nullptr;
    // Whether the application in front is one the user excluded.
    std::function<bool()> excludedInFront;
  };

  static constexpr size_t limit = 20;
  static constexpr int64_t maxGraphemes = 5000;
  // Pictures larger than this are not kept at all; the thumbnail's longer
  // side is at most `thumbnailSide` pixels.
  static constexpr size_t maxPictureBytes = 16u << 20;
  static constexpr int64_t maxPicturePixels = 50'000'000;
  static constexpr int thumbnailSide = 160;

  // The marker types of contents that must not be kept: KDE's and
  // KeePassXC's password hint, and the concealed, transient and generated
  // markers that cross-platform applications set.
  static const std::set<std::string, std::less<>>& ignoredTypes();
  static bool concealed(const std::vector<std::string>& types);

  static void install(Context context);
  static ClipboardHistory& shared();
  static bool sharedExists();

  explicit ClipboardHistory(Context context);
  ~ClipboardHistory();

  // Starts the poll; later calls do nothing.
  void start();
  void pollPasteboard();
  void add(Item item);
  // The program wrote to the clipboard and this is the count it produced.
  void noteOwnWrite(int64_t count);

  int64_t lastCount() const { return lastCount_; }
  // While held (the tray is open), nothing is recorded, so the cells the
  // user sees keep their places; the copy made meanwhile is recorded on
  // the first poll after.
  void setHeld(bool held) { held_ = held; }

  // Newest first; written by the poll only.
  std::vector<Item> items;

 private:
  Context context_;
  std::string newId();
  bool held_ = false;
  int64_t lastCount_ = 0;
  std::set<int64_t> ownWrites_;
  std::optional<uint64_t> timer_;
  uint64_t nextId_ = 1;
};

// The picture's bounded thumbnail; a null image when the bytes are not a
// picture, or one larger than the limits above.
QImage decodeThumbnail(std::string_view bytes, int side = ClipboardHistory::thumbnailSide);
// Whether the text has more than `limit` user-perceived characters.
bool longerThan(std::string_view text, int64_t limit);

}  // namespace zarvik::app
