// What the desktop session offers the input method's floating windows:
// whether it is a Wayland session, whether a compositing manager draws the
// windows (so see-through parts of a window really are see-through), and a
// passive watch of the pointer's clicks and wheel anywhere on the screen.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zarvik::platform {

// A Wayland session, told by the session itself (`WAYLAND_DISPLAY`,
// `XDG_SESSION_TYPE`), not by which display connection Qt happened to
// open: under XWayland an X11 connection works, but no client may place a
// window at another client's caret there.
bool waylandSession(const std::function<std::string(const char*)>& variable);
// The same over the process's environment.
bool waylandSession();

class Compositing {
 public:
  virtual ~Compositing() = default;
  // Whether a compositing manager runs for the screen now.
  virtual bool active() const = 0;
  // Called on every change, until the returned handle is dropped.
  using Listener = std::function<void(bool active)>;
  class Subscription {
   public:
    virtual ~Subscription() = default;
  };
  virtual std::unique_ptr<Subscription> follow(Listener listener) = 0;
};

// Left and right button presses and wheel turns of the pointer over any
// window but the process's own, seen without taking them from the window
// they go to. While no watch is held nothing is asked of the display.
class PointerWatch {
 public:
  virtual ~PointerWatch() = default;
  class Token {
   public:
    virtual ~Token() = default;
  };
  // None when this session cannot watch the pointer (no display, a server
  // without the input extension, Wayland); the handler then never runs.
  virtual std::unique_ptr<Token> watch(std::function<void()> handler) = 0;
};

// Compositing and the pointer on the X display of $DISPLAY, over a
// connection of its own. Without a display (or in a Wayland session)
// compositing counts as active, so windows keep their see-through parts,
// and no pointer watch is given.
class X11Desktop final : public Compositing, public PointerWatch {
 public:
  X11Desktop();
  ~X11Desktop() override;
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  bool active() const override;
  std::unique_ptr<Subscription> follow(Listener listener) override;
  std::unique_ptr<Token> watch(std::function<void()> handler) override;

  // Whether events of the input extension are selected now (for tests).
  bool watchingPointer() const;
  // Reads and handles whatever the display has sent; the event loop does
  // this by itself.
  void drain();

 private:
  struct State;
  std::shared_ptr<State> s_;
};

// Which valuators of a device are scroll axes, from the classes it lists;
// a raw motion that moves any of them is a wheel turn.
struct ScrollAxes {
  std::vector<int> valuators;
  // Whether a raw motion whose valuator mask is `mask` (bit n: valuator n
  // is present) moves a scroll axis.
  bool scrolls(const std::vector<uint32_t>& mask) const;
};

}  // namespace zarvik::platform
