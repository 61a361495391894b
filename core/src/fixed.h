// Typing on the fixed Bangla keyboard layouts, and the on-screen keyboard's
// key groups.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvik::fixed {

// The outputs of one key in its four shift states. An absent state types
// nothing; the reader turns an empty text into an absent state.
struct KeyStates {
  std::optional<std::string> normal;
  std::optional<std::string> shift;
  std::optional<std::string> altGr;
  std::optional<std::string> shiftAltGr;
};

struct Layout {
  std::string id;
  std::string name;
  std::string version;
  std::string developer;
  std::string comment;
  std::map<std::string, KeyStates, std::less<>> keys;  // by key name, byte order
};

// Reads one layout text ("Layout" record). On failure returns nullopt with
// the reader's error in `error`.
std::optional<Layout> read_layout(std::string_view text, std::string* error = nullptr);

// The built-in layouts, in their fixed order; built on first use, shared
// read-only afterwards. A damaged compiled-in text ends the process.
const std::vector<Layout>& layouts();

// The built-in layout whose id is exactly `id`, or nullptr (which means
// phonetic typing).
const Layout* find_layout(std::string_view id);

struct KeyName {
  std::string_view name;
  bool shifted;
};

// The US-keyboard key that produces `c` (with Shift applied) and whether
// Shift was needed for it; nullopt for anything but printable ASCII.
std::optional<KeyName> key_name(char32_t c);

// What the key that typed `c` gives on `layout`, with the AltGr level when
// `alt_gr`; nullopt when that state of the key is absent.
std::optional<std::string_view> key_output(const Layout& layout, char32_t c, bool alt_gr);

struct Options {
  bool vowelForming = true;
  bool oldReph = true;
  bool chandraFix = true;
  bool oldKarOrder = false;
  bool traditionalKar = false;
};

// The composition of fixed-layout typing: the text composed so far and a
// pre-base vowel sign (ি ে ৈ) typed ahead of its consonant under old kar
// order, waiting for it.
struct State {
  std::string buffer;
  std::optional<char32_t> pending;

  bool composing() const { return !buffer.empty() || pending.has_value(); }
};

// Works one key output (never empty) into the composition by the Bangla
// typing rules of a fixed layout.
void apply_output(State& state, std::string_view output, const Options& options);

// True when a vowel sign typed after `text` has nothing to sit on.
bool needs_full_vowel(std::string_view text);

// What the composition shows: the buffer, followed by the independent vowel
// of a waiting sign so that the user sees it and it is never lost.
std::string shown_text(const State& state);

// Empties the composition and returns what it showed (the commit text).
std::string take_text(State& state);

// Backspace: a waiting sign is removed first (it is the last thing typed);
// otherwise the last scalar of the buffer goes.
void backspace(State& state);

// ---- On-screen keyboard -------------------------------------------------

struct OnscreenKey {
  std::string label;
  std::string text;                // empty for the editing keys
  std::optional<std::string> key;  // "tab", "space", "backspace", "enter"
  float width = 1.0f;
};

struct OnscreenGroup {
  std::string id;
  std::string title;
  std::vector<std::vector<OnscreenKey>> rows;
};

// The six groups of the on-screen keyboard, built anew on every call.
std::vector<OnscreenGroup> onscreen_groups();

// One row of character keys from their texts separated by spaces.
std::vector<OnscreenKey> onscreen_row(std::string_view items);

// The label of a character key: combining signs get a dotted circle to sit
// on, the invisible joiners get a name.
std::string key_label(std::string_view text);

}  // namespace zarvik::fixed
