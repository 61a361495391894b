// Which application owns the window that has the keyboard focus: what the
// input method knows of a client that does not name itself.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace zarvik::platform {

struct FocusedProcess {
  pid_t pid = 0;         // 0 when the window does not tell
  std::string identity;  // empty when it cannot be told
};

class FocusedApplication {
 public:
  virtual ~FocusedApplication() = default;
  // The application's identity: its window class, which is how desktop
  // entries name most applications; none when it cannot be told.
  virtual std::optional<std::string> identity() = 0;
  // The process that owns the focused window, with its identity.
  virtual std::optional<FocusedProcess> process() = 0;
};

// When a process started, in seconds since 1970; none when it is gone or
// cannot be read.
std::optional<double> processStartTime(pid_t pid);

// The X server's active (or focused) window and its WM_CLASS; none on a
// session without X.
class X11FocusedApplication final : public FocusedApplication {
 public:
  X11FocusedApplication();
  ~X11FocusedApplication() override;
  std::optional<std::string> identity() override;
  std::optional<FocusedProcess> process() override;

 private:
  struct Connection;
  Connection* x_;
};

}  // namespace zarvik::platform
