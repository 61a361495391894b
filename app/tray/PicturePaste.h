// Delivers a picture to the application typed in: the picture's bytes alone
// go on the clipboard (no file address, which a text field would take as
// text), Ctrl+V is posted into the focused window, and 1.5 s later the
// clipboard gets back what it held before, unless something else was copied
// meanwhile. A field that asks for no picture by then takes none: the
// picture then stays on the clipboard and a note says so. Where keys cannot
// be posted (no X11 display, Wayland) the picture stays on the clipboard and
// a note asks the user to paste it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Clipboard.h"

namespace zarvik::platform {
class Scheduler;
}

namespace zarvik::app {

class ClipboardHistory;

class PicturePaste {
 public:
  struct Context {
    platform::Clipboard* clipboard = nullptr;
    platform::KeyPoster* keys = nullptr;
    platform::Scheduler* scheduler = nullptr;
    std::function<ClipboardHistory*()> history;
    std::function<void(const std::string&)> showNote;
  };

  enum class Outcome { pasted, copied, failed };

  // The paste's keys, the look whether the focused application asked for
  // the picture, and the restore, each from the pick.
  static constexpr double keyDelay = 0.05, takenDelay = 0.5, restoreDelay = 1.5;
  // A clipboard holding more than this is not set aside, and then nothing
  // is pasted over it.
  static constexpr size_t snapshotCap = 64u << 20;
  static constexpr const char* pngType = "image/png";
  static constexpr const char* gifType = "image/gif";
  static constexpr const char* copiedNote = "Copied. Press Ctrl+V to paste it.";
  static constexpr const char* notTakenNote = "This field takes no pictures. The picture is on the clipboard.";
  static constexpr const char* tooLargeNote = "The clipboard holds too much to set aside; nothing was pasted.";
  static constexpr const char* refusedNote = "The clipboard did not take the picture.";

  static void install(Context context);
  static PicturePaste& shared();

  explicit PicturePaste(Context context);
  ~PicturePaste();

  // Puts the picture on the clipboard. `written` runs once the picture is
  // there, before the keys are posted or the note shows, so the caller
  // removes the typed word only when the paste goes ahead. A failure shows
  // its note and leaves the clipboard as it was.
  Outcome pastePicture(const std::string& data, const std::string& type, const std::function<void()>& written = {});

 private:
  void restore(int64_t expected, const std::vector<platform::Clipboard::Entry>& snapshot);
  void checkTaken(int64_t expected, const std::string& type, std::optional<int64_t> before,
                  std::vector<platform::Clipboard::Entry> snapshot);
  void note(const std::string& text);
  Context context_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zarvik::app
