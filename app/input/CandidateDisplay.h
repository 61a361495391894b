// Where the controller shows a suggestion list: the suggestion window, or
// IBus's own lookup table where no window of ours can be placed.
#pragma once

#include <cstdint>
#include <functional>

#include "InputClient.h"
#include "Suggestions.h"

namespace zarvik::app {

class CandidateDisplay {
 public:
  virtual ~CandidateDisplay() = default;
  // Shows the list with its selected index at the caret; a click on a
  // candidate calls onChoose with its position.
  virtual void present(const Suggestions& list, std::function<void(int64_t)> onChoose, Rect caret) = 0;
  virtual void hide() = 0;
  // Shown, or being shown.
  virtual bool visible() const = 0;
  virtual void moveAnchor(Rect) {}
};

}  // namespace zarvik::app
