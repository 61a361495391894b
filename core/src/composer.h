// One composition per input client: the keys a host sends come in here, are
// collected as a roman spelling (or as text on a fixed layout), shown
// converted and committed as Bangla, with the words before the caret kept as
// context. Used from one thread only; it has no lock of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixed.h"
#include "suggest.h"

namespace zarvik::composer {

// Special keys are numbered after the last Unicode scalar value.
inline constexpr char32_t kSpace = 0x110000;
inline constexpr char32_t kEnter = 0x110001;
inline constexpr char32_t kBackspace = 0x110002;
inline constexpr char32_t kEscape = 0x110003;
inline constexpr char32_t kTab = 0x110004;
inline constexpr char32_t kUp = 0x110005;
inline constexpr char32_t kDown = 0x110006;
inline constexpr char32_t kLeft = 0x110007;
inline constexpr char32_t kRight = 0x110008;
inline constexpr char32_t kOther = 0x110009;

inline constexpr uint32_t kShift = 1;
inline constexpr uint32_t kControl = 2;
inline constexpr uint32_t kOption = 4;
inline constexpr uint32_t kCommand = 8;

// The longest context text kept, in scalars.
inline constexpr size_t kContextLimit = 200;

struct KeyOutcome {
  bool handled = false;
  std::optional<std::string> commit;
};

struct ComposerState {
  explicit ComposerState(std::shared_ptr<suggest::Engine> e) : engine(std::move(e)) {}

  std::string roman;
  fixed::State fixed;
  std::vector<std::string> context_words;
  std::optional<suggest::Suggestions> cached;
  std::optional<suggest::CommitInfo> last_commit;
  std::optional<std::string> context_text;
  // The tail of the text before the caret that this composer put there
  // itself (its commits and the white space typed after them). Only these
  // words are learned from: the client's own text guides predictions but
  // never reaches the user's model.
  std::string own_text;
  suggest::SuggestionOptions options;
  std::shared_ptr<suggest::Engine> engine;
  size_t selected = 0;
  const fixed::Layout* layout = nullptr;  // none: phonetic typing
  bool banglaDigits = true;
  bool dariFullStop = true;
  bool enterAddsNewline = false;
  fixed::Options fixed_options;
  bool learn = true;
  std::optional<std::string> pending_commit;  // kept for the interface's take call
};

bool is_composing(const ComposerState& c);
bool accepts(const ComposerState& c, char32_t scalar);
bool can_handle(const ComposerState& c, char32_t scalar, uint32_t modifiers);
KeyOutcome handle_key(ComposerState& c, char32_t key, uint32_t modifiers);
void set_layout(ComposerState& c, std::string_view id);
std::string preedit(const ComposerState& c);
std::optional<suggest::Suggestions> current_suggestions(const ComposerState& c);
suggest::Suggestions ensure_suggestions(ComposerState& c);
// Takes a list built elsewhere when it still fits the spelling; false when dropped.
bool store_suggestions(ComposerState& c, suggest::Suggestions list);
std::optional<std::string> commit(ComposerState& c);
std::optional<std::string> commit_conversion(ComposerState& c);
// Picks candidate `index` and commits it; none when there is no such candidate.
std::optional<std::string> select(ComposerState& c, size_t index);
void set_roman(ComposerState& c, std::string roman);
void set_context(ComposerState& c, std::optional<std::string_view> text);
void clear_context(ComposerState& c);
void note_committed_text(ComposerState& c, std::string_view text);
void note_passed_key(ComposerState& c, char32_t key);
// Text the application inserted on its own (a picked prediction).
void insert_text(ComposerState& c, std::string_view text);
std::vector<std::string> next_words(ComposerState& c, size_t count);

}  // namespace zarvik::composer
