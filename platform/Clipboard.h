// The desktop's clipboard as the picker tray uses it: a change count kept
// by us (the desktop has none), what it holds by type, and replacing it.
// Types are MIME types ("text/plain", "image/png") or the desktop's own
// marker names ("x-kde-passwordManagerHint"). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarvik::platform {

class Clipboard {
 public:
  // One type and its bytes.
  using Entry = std::pair<std::string, std::string>;

  virtual ~Clipboard() = default;
  // Moves on at every change of the contents, ours included. Cheap: a poll
  // that finds it unchanged reads nothing else.
  virtual int64_t changeCount() const = 0;
  virtual std::vector<std::string> types() = 0;
  // The plain text, when the contents offer one.
  virtual std::optional<std::string> text() = 0;
  // The bytes of one type; none when the type is not offered or reads empty.
  virtual std::optional<std::string> data(const std::string& type) = 0;
  // Replaces the contents with these types (none: empties it). False when
  // the desktop refused.
  virtual bool write(const std::vector<Entry>& entries) = 0;
  // How often other applications have read the bytes of `type` from our
  // last write (a paste asks for them; an application that takes no such
  // type never does); none where the desktop does not let us tell.
  virtual std::optional<int64_t> deliveries(const std::string& type) const { return std::nullopt; }

  // Everything the contents offer, type by type in their order; types that
  // read nothing are left out. None once the bytes would pass `cap`, so a
  // huge clipboard is never copied into memory whole.
  std::optional<std::vector<Entry>> snapshot(size_t cap);
};

// Posts the paste shortcut to whatever window has the keyboard focus.
class KeyPoster {
 public:
  virtual ~KeyPoster() = default;
  // Whether keys can be posted in this session at all.
  virtual bool available() = 0;
  // Ctrl+V, down then up. False when it could not be posted.
  virtual bool postPaste() = 0;
};

}  // namespace zarvik::platform
