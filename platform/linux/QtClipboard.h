// The desktop clipboard through QClipboard (X11's CLIPBOARD selection).
#pragma once

#include <QObject>

#include "../Clipboard.h"

class QMimeData;

namespace zarvik::platform {

class QtClipboard final : public QObject, public Clipboard {
  Q_OBJECT
 public:
  QtClipboard();
  int64_t changeCount() const override { return count_; }
  std::vector<std::string> types() override;
  std::optional<std::string> text() override;
  std::optional<std::string> data(const std::string& type) override;
  bool write(const std::vector<Entry>& entries) override;
  std::optional<int64_t> deliveries(const std::string& type) const override;

 private:
  void changed();
  // Reads of our own contents from within this process are not deliveries.
  struct OwnRead;
  bool ownRead_ = false;
  int64_t count_ = 0;
  bool writing_ = false;
  const QMimeData* ours_ = nullptr;
};

// XTest on the X display of $DISPLAY; unavailable elsewhere (Wayland, no
// display, a server without the extension).
class XTestKeyPoster final : public KeyPoster {
 public:
  ~XTestKeyPoster() override;
  bool available() override;
  bool postPaste() override;

 private:
  bool open();
  void* display_ = nullptr;
  bool tried_ = false, usable_ = false;
};

}  // namespace zarvik::platform
