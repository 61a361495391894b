// Where the controller shows a suggestion list: the suggestion window, or
// IBus's own lookup table where no window of ours can be placed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "InputClient.h"
#include "RichRow.h"
#include "Suggestions.h"

namespace zarvik::app {

class CandidateDisplay {
 public:
  virtual ~CandidateDisplay() = default;
  // Shows the list with its selected index at the caret, and the rich row
  // beside it when given (and when the display can draw one); a click on a
  // candidate calls onChoose with its position, one on the row or the tray
  // onRich with what was clicked.
  virtual void present(const Suggestions& list, const std::optional<RichRow>& rich,
                       std::function<void(int64_t)> onChoose, std::function<void(const RichAction&)> onRich,
                       Rect caret) = 0;
  virtual void hide() = 0;
  // Shown, or being shown.
  virtual bool visible() const = 0;
  virtual void moveAnchor(Rect) {}
  // Whether the rich row and the tray can be seen here: the lookup table
  // of IBus draws neither, so its keys must not steer them.
  virtual bool showsRichRow() const { return false; }
  // A short note in place of the suggestions.
  virtual void showNote(const std::string&) {}
};

}  // namespace zarvik::app
