// Which application owns the window that has the keyboard focus: what the
// input method knows of a client that does not name itself.
#pragma once

#include <optional>
#include <string>

namespace zarvik::platform {

class FocusedApplication {
 public:
  virtual ~FocusedApplication() = default;
  // The application's identity: its window class, which is how desktop
  // entries name most applications; none when it cannot be told.
  virtual std::optional<std::string> identity() = 0;
};

// The X server's active (or focused) window and its WM_CLASS; none on a
// session without X.
class X11FocusedApplication final : public FocusedApplication {
 public:
  X11FocusedApplication();
  ~X11FocusedApplication() override;
  std::optional<std::string> identity() override;

 private:
  struct Connection;
  Connection* x_;
};

}  // namespace zarvik::platform
