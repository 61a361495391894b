// What other applications expose of their focused element to assistive
// technology: where its caret is, how big it is, what kind of element it
// is. The input method reads it where a client's own caret report is
// missing or wrong.
//
// Every call may wait on another process: call only off the main thread.
// Rectangles are in desktop pixels, origin at the top left, y downwards,
// as IBus clients report their carets.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Screens.h"

namespace zarvik::platform {

class AccessibleElement {
 public:
  virtual ~AccessibleElement() = default;
  // The caret's offset in the element's text, in characters; none when the
  // element has no text or does not tell.
  virtual std::optional<int64_t> caretOffset() = 0;
  // The box of the character at the offset; none when unknown.
  virtual std::optional<Screens::Rect> characterBounds(int64_t offset) = 0;
  // The element's own box; none when unknown.
  virtual std::optional<Screens::Rect> frame() = 0;
  // True for elements that take typed text (entries, text areas, editable
  // documents).
  virtual bool takesText() = 0;
};

class Accessibility {
 public:
  virtual ~Accessibility() = default;
  // The element of the process that has the keyboard focus; none when the
  // process exposes nothing, or nothing of it has the focus.
  virtual std::shared_ptr<AccessibleElement> focusedElement(pid_t pid) = 0;
  // Asks an application to build its tree for us, where the platform has
  // such a request; `browser` for the Chromium family.
  virtual void enableApplication(pid_t pid, bool browser) = 0;
};

// The session's accessibility bus (AT-SPI). Reads wait at most 0.2 s on
// the target application.
class AtspiAccessibility final : public Accessibility {
 public:
  AtspiAccessibility();
  ~AtspiAccessibility() override;
  std::shared_ptr<AccessibleElement> focusedElement(pid_t pid) override;
  // Toolkits expose their tree whenever the session's accessibility is
  // on; there is no per-application switch to flip, so this does nothing.
  void enableApplication(pid_t, bool) override {}

 private:
  bool connect();
  int state_ = 0;  // 0 not tried, 1 connected, -1 no bus
};

}  // namespace zarvik::platform
