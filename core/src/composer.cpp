/*
 * Turns a host's keys into Bangla text for one ComposerState, along one of two paths. With a fixed
 * layout, keys go to the fixed:: state, which holds the shown text until it is taken. Without one,
 * accepted keys grow a roman spelling that preedit converts through the phonetic rules, and a
 * candidate list from suggest is cached against that exact spelling. A commit from either path
 * goes through note_committed_text, which learns from it and moves the context words and own_text
 * forward for the next list and for next_words. set_roman drops the cache whenever the spelling
 * changes, and store_suggestions takes only a list built for the current spelling.
 */
#include "composer.h"

#include <algorithm>

#include "parser.h"
#include "text.h"
#include "unicode.h"

namespace zarvik::composer {
namespace {

// Phonetic typing refuses Option as well, while a fixed layout lets Option through to pick a key's
// alternate output in key_output.
constexpr uint32_t kRefusedPhonetic = kControl | kOption | kCommand;
constexpr uint32_t kRefusedFixed = kControl | kCommand;

// Special keys start at 0x110000, above every Unicode scalar, so any value at or above kSpace is a
// non-character key.
bool is_special(char32_t key) { return key >= kSpace; }

// The last `kContextLimit` scalars of a text, never splitting one.
std::string_view keep_tail(std::string_view text) {
  size_t start = text.size();
  // Steps back by whole scalars, so a text shorter than kContextLimit scalars comes back whole
  // with start at 0.
  for (size_t n = 0; n < kContextLimit && start > 0; ++n) unicode::prev_scalar(text, start);
  return text.substr(start);
}

bool starts_with_word_letter(std::string_view s) {
  if (s.empty()) return false;
  size_t pos = 0;
  return text::is_word_letter(unicode::next_scalar(s, pos));
}

bool ends_with_word_letter(std::string_view s) {
  if (s.empty()) return false;
  size_t end = s.size();
  return text::is_word_letter(unicode::prev_scalar(s, end));
}

std::string_view trim_trailing_white_space(std::string_view s) {
  size_t end = s.size();
  while (end > 0) {
    size_t p = end;
    if (!unicode::is_white_space(unicode::prev_scalar(s, p))) break;
    end = p;
  }
  return s.substr(0, end);
}

// Adds to the context text, when there is one, keeping only its tail.
void extend_context(ComposerState& c, std::string_view more) {
  if (!c.context_text) return;
  *c.context_text += more;
  // The size test is in bytes, which is never fewer than scalars, so a text only gets trimmed once
  // it may exceed the limit; for example, 150 three-byte letters (450 bytes) pass through
  // keep_tail and all 150 stay.
  if (c.context_text->size() > kContextLimit) *c.context_text = std::string(keep_tail(*c.context_text));
}

void extend_own(ComposerState& c, std::string_view more) {
  c.own_text += more;
  if (c.own_text.size() > kContextLimit) c.own_text = std::string(keep_tail(c.own_text));
}

void drop_cached(ComposerState& c) {
  // A list cached for the empty spelling outlives a commit with its selection.
  if (c.cached && c.cached->roman.empty()) return;
  c.cached.reset();
  c.selected = 0;
}

void learn(ComposerState& c, const std::vector<std::string>& context, std::string_view text) {
  if (c.learn && c.options.smart) suggest::learn_from_text(*c.engine, context, text);
}

// Learns a commit with the words before it that are our own. A commit that
// finishes the word the text before the caret ends in is learned whole when
// that word is ours too; a word the client's text began is not learned.
void learn_commit(ComposerState& c, std::string_view committed) {
  const std::string& own = c.own_text;
  // The commit continues a word that the text before the caret ends in.
  if (c.context_text && ends_with_word_letter(*c.context_text) && starts_with_word_letter(committed)) {
    // `own` is a tail of the context text: the word is ours when all of it lies in that tail.
    const std::string_view head = text::strip_trailing_word(own);
    const size_t word = c.context_text->size() - text::strip_trailing_word(*c.context_text).size();
    // For example, with context "hello wor" and own_text "or", own's trailing word is 2 bytes and
    // the context's is 3, so the word began in the client's text and nothing is learned.
    if (own.size() - head.size() != word) return;
    std::vector<std::string> own_words = text::context_words(own);
    // Learns the finished word (own's last word plus the commit) with the own words before it as
    // its context.
    learn(c, text::context_words(head),
          (own_words.empty() ? std::string() : own_words.back()) + std::string(committed));
    return;
  }
  learn(c, own.empty() ? std::vector<std::string>{} : text::context_words(own), committed);
}

// A list with the plain conversion only, for when no usable list exists.
suggest::Suggestions conversion_only(const ComposerState& c) {
  suggest::Suggestions s;
  s.roman = c.roman;
  s.phonetic = preedit(c);
  // Falls back to the roman spelling when the conversion is empty, so the list always has one
  // candidate to commit.
  s.candidates.push_back(s.phonetic.empty() ? c.roman : s.phonetic);
  s.selectedIndex = 0;
  return s;
}

}  // namespace

// Composition lives in the fixed state on a layout and in the roman spelling otherwise.
bool is_composing(const ComposerState& c) { return c.layout ? c.fixed.composing() : !c.roman.empty(); }

bool accepts(const ComposerState& c, char32_t s) {
  if ((s >= 'a' && s <= 'z') || (s >= 'A' && s <= 'Z')) return true;
  // Digits and the full stop count only when the options turn them into Bangla.
  if (s >= '0' && s <= '9') return c.banglaDigits;
  if (s == '.') return c.dariFullStop;
  return s == '`' || s == '^' || s == ':' || s == ',' || s == '$';
}

bool can_handle(const ComposerState& c, char32_t scalar, uint32_t modifiers) {
  if (c.layout) {
    if (modifiers & kRefusedFixed) return false;
    return fixed::key_output(*c.layout, scalar, (modifiers & kOption) != 0).has_value();
  }
  if (modifiers & kRefusedPhonetic) return false;
  return accepts(c, scalar);
}

std::string preedit(const ComposerState& c) {
  if (c.layout) return fixed::shown_text(c.fixed);
  if (c.roman.empty()) return {};
  auto data = suggest::phonetic_rules(*c.engine);
  return parser::convert(*data->phonetic, c.roman);
}

std::optional<suggest::Suggestions> current_suggestions(const ComposerState& c) {
  // A cached list built for another spelling counts as none; the selection is read from
  // c.selected, not from the list.
  if (c.layout || !c.cached || c.cached->roman != c.roman) return std::nullopt;
  suggest::Suggestions s = *c.cached;
  s.selectedIndex = c.selected;
  return s;
}

bool store_suggestions(ComposerState& c, suggest::Suggestions list) {
  if (list.roman != c.roman) return false;  // built for an older spelling
  // The first list stored for a spelling wins, so a later one cannot reset the user's selection.
  if (c.cached && c.cached->roman == c.roman) return false;
  // A commit takes a candidate from this list, so a spelling needs one.
  if (list.candidates.empty() && !list.roman.empty()) return false;
  // Clamps the list's own selection; for example, 3 candidates with selectedIndex 5 give 2.
  if (!list.candidates.empty()) list.selectedIndex = std::min(list.selectedIndex, list.candidates.size() - 1);
  c.selected = list.selectedIndex;
  c.cached = std::move(list);
  return true;
}

suggest::Suggestions ensure_suggestions(ComposerState& c) {
  if (auto s = current_suggestions(c)) return *s;
  // Builds the full list; store_suggestions may refuse it, for instance when it has no candidates
  // for a non-empty spelling.
  store_suggestions(c, suggest::build_suggestions(*c.engine, c.roman, c.options, c.context_words));
  if (auto s = current_suggestions(c)) return *s;
  store_suggestions(c, conversion_only(c));
  // value_or still returns the plain conversion if the store refused even that list.
  return current_suggestions(c).value_or(conversion_only(c));
}

void set_roman(ComposerState& c, std::string roman) {
  // Typing the same spelling again keeps both the list and the selection.
  if (!(c.cached && c.cached->roman == roman)) {
    c.cached.reset();
    c.selected = 0;
  }
  c.roman = std::move(roman);
}

std::optional<std::string> commit(ComposerState& c) {
  if (c.layout) {
    std::string text = fixed::take_text(c.fixed);
    if (text.empty()) return std::nullopt;
    c.last_commit = suggest::CommitInfo{text, text, false};
    note_committed_text(c, text);
    return text;
  }
  if (c.roman.empty()) return std::nullopt;
  suggest::Suggestions s = ensure_suggestions(c);
  std::string chosen = s.candidates.empty() ? conversion_only(c).candidates.front()
                                            : s.candidates[std::min(c.selected, s.candidates.size() - 1)];
  const size_t listed = c.cached ? c.cached->selectedIndex : 0;
  // The third field is true when the user moved away from the selection the list came with.
  c.last_commit = suggest::CommitInfo{chosen, s.phonetic, c.selected != listed};
  if (c.options.mode != suggest::TypingMode::phoneticOnly && c.options.rememberPicks) {
    suggest::remember_selection(*c.engine, chosen, c.roman);
  }
  // drop_cached runs before the spelling is cleared, so a list cached for the empty spelling
  // survives.
  drop_cached(c);
  c.roman.clear();
  note_committed_text(c, chosen);
  return chosen;
}

// Commits the plain conversion, records no last_commit and remembers no pick.
std::optional<std::string> commit_conversion(ComposerState& c) {
  if (c.roman.empty()) return std::nullopt;
  std::string text = preedit(c);
  drop_cached(c);
  c.roman.clear();
  note_committed_text(c, text);
  return text;
}

std::optional<std::string> select(ComposerState& c, size_t index) {
  if (c.layout) return commit(c);
  suggest::Suggestions s = ensure_suggestions(c);
  // An index past the list commits nothing and leaves the composition as it is.
  if (index >= s.candidates.size()) return std::nullopt;
  c.selected = index;
  return commit(c);
}

void set_layout(ComposerState& c, std::string_view id) {
  const fixed::Layout* found = fixed::find_layout(id);
  // find_layout gives null for an unknown id, which means phonetic typing.
  if (found == c.layout) return;  // the same layout, or phonetic typing again
  c.fixed = fixed::State{};
  drop_cached(c);
  c.roman.clear();
  c.layout = found;
}

void set_context(ComposerState& c, std::optional<std::string_view> text) {
  // Context updates are ignored while composing, and context_words keep their old value.
  if (is_composing(c)) return;
  if (!text) {
    c.context_text.reset();
    return;
  }
  c.context_text = std::string(keep_tail(*text));
  c.context_words = text::context_words(*c.context_text);
  // Our own words stay ours only while the client's text still ends in them.
  if (!c.context_text->ends_with(c.own_text)) c.own_text.clear();
}

void clear_context(ComposerState& c) {
  c.context_words.clear();
  c.context_text.reset();
  c.own_text.clear();
}

// Space and other white space extend the context. Enter and any other passed character start a
// fresh sentence, and the remaining special keys drop all context.
void note_passed_key(ComposerState& c, char32_t key) {
  const std::vector<std::string> sentence_start{std::string(text::kSentenceStart)};
  if (key == kSpace) {
    extend_context(c, " ");
    extend_own(c, " ");
  } else if (key == kEnter) {
    c.context_words = sentence_start;
    c.context_text.reset();
    c.own_text.clear();
  } else if (is_special(key)) {
    clear_context(c);
  } else if (unicode::is_white_space(key)) {
    std::string white;
    unicode::append_utf8(white, key);
    extend_context(c, white);
    extend_own(c, white);
  } else {
    c.context_words = sentence_start;
    c.context_text.reset();
    c.own_text.clear();
  }
}

void note_committed_text(ComposerState& c, std::string_view committed) {
  learn_commit(c, committed);
  extend_own(c, committed);
  if (c.context_text) {
    std::string joined = *c.context_text + std::string(committed);
    // The words come from the whole joined text before it is cut back to its tail.
    c.context_words = text::context_words(joined);
    // Only the tail is ever needed; keeping it short keeps each commit cheap.
    c.context_text = std::string(keep_tail(joined));
    return;
  }
  // With no context text, the commit's words are appended to the old context words and only the
  // last two are kept; for example, ["a"] plus "b c" gives ["b", "c"].
  std::vector<std::string> words;
  for (auto& sentence : text::split_sentences(committed)) {
    for (auto& w : sentence) words.push_back(std::move(w));
  }
  std::string_view t = trim_trailing_white_space(committed);
  // A commit of only white space leaves the context words unchanged.
  if (t.empty()) return;
  constexpr std::string_view kEnds[] = {"\u0964", "\u0965", ".", "?", "!"};
  for (std::string_view end : kEnds) {
    if (t.size() >= end.size() && t.substr(t.size() - end.size()) == end) {
      c.context_words = {std::string(text::kSentenceStart)};
      return;
    }
  }
  // A commit with no words but no sentence end, such as lone punctuation, still restarts the
  // sentence.
  if (words.empty()) {
    c.context_words = {std::string(text::kSentenceStart)};
    return;
  }
  for (auto& w : words) c.context_words.push_back(std::move(w));
  if (c.context_words.size() > 2) c.context_words.erase(c.context_words.begin(), c.context_words.end() - 2);
}

KeyOutcome handle_key(ComposerState& c, char32_t key, uint32_t modifiers) {
  // A pending engine sync is applied only when no spelling is in progress.
  if (c.roman.empty()) suggest::apply_pending_sync(*c.engine);
  const bool control_or_command = (modifiers & kRefusedFixed) != 0;

  if (c.layout) {
    const bool composing = c.fixed.composing();
    if (is_special(key)) {
      if (!composing) {
        if (!control_or_command) note_passed_key(c, key);
        return {false, std::nullopt};
      }
      // Enter with Control or Command falls through to the last branch, which commits and passes
      // the key.
      if (key == kEnter && !control_or_command) {
        auto text = commit(c);
        // Handled means the host drops the Enter; with enterAddsNewline the Enter goes on after
        // the commit.
        return {!c.enterAddsNewline, std::move(text)};
      }
      if (key == kBackspace && !control_or_command) {
        fixed::backspace(c.fixed);
        return {true, std::nullopt};
      }
      if (key == kEscape) return {true, commit(c)};
      return {false, commit(c)};
    }
    if (control_or_command) {
      if (composing) return {false, commit(c)};
      return {false, std::nullopt};
    }
    if (auto out = fixed::key_output(*c.layout, key, (modifiers & kOption) != 0)) {
      fixed::apply_output(c.fixed, *out, c.fixed_options);
      return {true, std::nullopt};
    }
    // An unknown key ends the composition without being noted in the context.
    if (composing) return {false, commit(c)};
    note_passed_key(c, key);
    return {false, std::nullopt};
  }

  if (!c.roman.empty()) {
    if (modifiers & kRefusedPhonetic) {
      auto text = commit(c);
      // Any modified key commits the spelling and forgets all context.
      clear_context(c);
      return {false, std::move(text)};
    }
    if (!is_special(key) && accepts(c, key)) {
      std::string next = c.roman;
      unicode::append_utf8(next, key);
      // set_roman drops the cached list, since the spelling is new.
      set_roman(c, std::move(next));
      return {true, std::nullopt};
    }
    switch (key) {
      case kEnter: {
        auto text = commit(c);
        note_passed_key(c, kEnter);
        return {!c.enterAddsNewline, std::move(text)};
      }
      case kBackspace: {
        std::string shorter = c.roman;
        size_t end = shorter.size();
        // Removes one scalar; shortening to nothing ends the composition without a commit.
        unicode::prev_scalar(shorter, end);
        shorter.resize(end);
        set_roman(c, std::move(shorter));
        return {true, std::nullopt};
      }
      case kEscape: return {true, commit_conversion(c)};
      case kTab:
      case kUp:
      case kDown: {
        // n is at least 1 so the modulo never divides by zero; for example, 3 candidates with
        // selection 0 and Up give 2.
        const size_t n = std::max<size_t>(ensure_suggestions(c).candidates.size(), 1);
        const bool back = key == kUp || (key == kTab && (modifiers & kShift));
        c.selected = back ? (c.selected + n - 1) % n : (c.selected + 1) % n;
        return {true, std::nullopt};
      }
      default: {
        // Any other key commits the spelling, then its effect on the context is noted.
        auto text = commit(c);
        note_passed_key(c, key);
        return {false, std::move(text)};
      }
    }
  }

  // Not composing: a modified key passes without touching the context.
  if (modifiers & kRefusedPhonetic) return {false, std::nullopt};
  if (is_special(key) || !accepts(c, key)) {
    note_passed_key(c, key);
    return {false, std::nullopt};
  }
  std::string first;
  unicode::append_utf8(first, key);
  set_roman(c, std::move(first));
  return {true, std::nullopt};
}

void insert_text(ComposerState& c, std::string_view text) {
  note_committed_text(c, text);
  // A space follows the inserted text in both the context and own_text.
  extend_context(c, " ");
  extend_own(c, " ");
}

std::vector<std::string> next_words(ComposerState& c, size_t count) {
  // Predictions come only in phonetic typing between spellings, with context words and the smart
  // option on.
  if (c.layout || is_composing(c) || c.context_words.empty() || !c.options.smart) return {};
  return suggest::next_words(*c.engine, c.context_words, count);
}

}  // namespace zarvik::composer
