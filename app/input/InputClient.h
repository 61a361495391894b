// What the input controller needs of the text field it types into. The
// IBus adapter implements it over an input context; tests use a buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zarvik::app {

// Screen rectangle; origin at the top left of the desktop, y downwards, as
// X11 and IBus give it.
struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// UTF-16 code units, as text fields count them.
struct TextRange {
  int64_t location = 0;
  int64_t length = 0;
};

class InputClient {
 public:
  virtual ~InputClient() = default;
  // The application's identity (its desktop-file id or program name);
  // empty when the client does not tell.
  virtual std::string bundleIdentifier() const = 0;
  // Types the text at the selection.
  virtual void insertText(const std::string& text) = 0;
  // Shows the text as the composition, underlined (red when flagged), with
  // the caret at its end; the empty text removes it.
  virtual void setMarkedText(const std::string& text, bool flagged) = 0;
  // The selection; none when the client does not tell.
  virtual std::optional<TextRange> selectedRange() const = 0;
  // Text of the range, as far as the client has told; none when unknown.
  virtual std::optional<std::string> substring(TextRange range) const = 0;
  // Deletes the text of the range (around the caret).
  virtual void deleteRange(TextRange range) = 0;
  // The caret's line rectangle, as the client reported it (unchecked).
  virtual std::optional<Rect> caretRect() const = 0;
  // A password or PIN field: nothing is composed, shown, learned or kept.
  virtual bool isSecret() const = 0;
  // A field that asks not to be learned from or remembered (private
  // browsing, for example): typing works, nothing is learned or recorded.
  virtual bool isPrivate() const { return false; }
};

}  // namespace zarvik::app
