/*
 * Splits UTF-8 text into Bangla words, either as a list of sentences or as the context before the
 * caret. Both split_sentences and context_words first normalize a line and then pass it to
 * walk_line. walk_line classifies every scalar as word, white space or separator. It reports each
 * trimmed word, and it signals each word that begins after a separator. split_sentences treats
 * those signals and every line break as sentence ends. context_words keeps only the words of the
 * last run on the last line.
 */
#include "text.h"

#include "unicode.h"

namespace zarvik::text {
namespace {

constexpr char32_t kZwnj = 0x200C;
constexpr char32_t kZwj = 0x200D;

enum class Class { Word, White, Separator };

// Joiners count as word scalars, so a ZWNJ inside a word does not split it. Anything that is
// neither a word letter nor white space, such as Latin letters, digits or punctuation, is a
// separator.
Class classify(char32_t c) {
  if (is_word_letter(c) || is_joiner(c)) return Class::Word;
  if (unicode::is_white_space(c)) return Class::White;
  return Class::Separator;
}

// Walks one normalised line and reports each word (already trimmed of its
// outer non-joiners, never empty) and each word start after a separator.
template <class OnWord, class OnNewRun>
void walk_line(std::string_view line, OnWord on_word, OnNewRun on_new_run) {
  // This stays true across white space, so in "A, B" the word B still triggers on_new_run. It
  // starts false, so the first word of a line never triggers it.
  bool after_separator = false;
  size_t word_start = std::string_view::npos;
  auto end_word = [&](size_t end) {
    if (word_start == std::string_view::npos) return;
    // A run made only of ZWNJ trims to empty and is dropped, even though on_new_run may already
    // have fired for it.
    std::string_view w = trim_zwnj(line.substr(word_start, end - word_start));
    word_start = std::string_view::npos;
    if (!w.empty()) on_word(w);
  };
  size_t pos = 0;
  while (pos < line.size()) {
    size_t at = pos;
    // next_scalar moves pos past the scalar, while at keeps its first byte so a word can start
    // there.
    char32_t c = unicode::next_scalar(line, pos);
    switch (classify(c)) {
      case Class::Word:
        if (word_start == std::string_view::npos) {
          if (after_separator) on_new_run();
          after_separator = false;
          word_start = at;
        }
        break;
      case Class::White: end_word(at); break;
      case Class::Separator:
        end_word(at);
        after_separator = true;
        break;
    }
  }
  // Closes a word that runs to the end of the line.
  end_word(line.size());
}

// Steps back one scalar at a time, so multi-byte white space is removed whole.
std::string_view trim_trailing_white(std::string_view s) {
  size_t end = s.size();
  while (end > 0) {
    size_t p = end;
    char32_t c = unicode::prev_scalar(s, p);
    if (!unicode::is_white_space(c)) break;
    end = p;
  }
  return s.substr(0, end);
}

// Expects a non-empty s, which its only caller checks first.
char32_t last_scalar(std::string_view s) {
  size_t end = s.size();
  return unicode::prev_scalar(s, end);
}

}  // namespace

// Word letters are 0x0980 through 0x09FF except 0x09E6 through 0x09EF, so those ten scalars
// classify as separators.
bool is_word_letter(char32_t c) { return c >= 0x0980 && c <= 0x09FF && !(c >= 0x09E6 && c <= 0x09EF); }
bool is_joiner(char32_t c) { return c == kZwnj || c == kZwj; }

std::string normalize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t c = unicode::next_scalar(text, pos);
    // The ZWJ is dropped here, but the lookahead from the previous scalar still sees it, so a ZWJ
    // between a base and a following mark leaves the pair uncomposed.
    if (c == kZwj) continue;
    if (pos < text.size()) {
      size_t look = pos;
      char32_t next = unicode::next_scalar(text, look);
      char32_t composed = 0;
      // Example: 0x09A1 followed by 0x09BC is written as the single scalar 0x09DC, and look skips
      // both. A pair with no entry maps to 0 and falls through to copy c alone.
      if (next == 0x09BC) {
        composed = c == 0x09A1 ? 0x09DC : c == 0x09A2 ? 0x09DD : c == 0x09AF ? 0x09DF : 0;
      } else if (c == 0x09C7) {
        composed = next == 0x09BE ? 0x09CB : next == 0x09D7 ? 0x09CC : 0;
      }
      if (composed != 0) {
        unicode::append_utf8(out, composed);
        pos = look;
        continue;
      }
    }
    unicode::append_utf8(out, c);
  }
  return out;
}

std::string_view trim_zwnj(std::string_view text) {
  // Compares the UTF-8 bytes of U+200C directly, and substr clamps to the text length, so the
  // prefix loop needs no size check.
  constexpr std::string_view zwnj = "\u200C";
  while (text.substr(0, zwnj.size()) == zwnj) text.remove_prefix(zwnj.size());
  while (text.size() >= zwnj.size() && text.substr(text.size() - zwnj.size()) == zwnj) {
    text.remove_suffix(zwnj.size());
  }
  return text;
}

std::string_view strip_trailing_word(std::string_view text) {
  size_t end = text.size();
  // Only word letters are removed, so a trailing joiner, space or separator stops the loop and
  // stays in the result.
  while (end > 0) {
    size_t p = end;
    if (!is_word_letter(unicode::prev_scalar(text, p))) break;
    end = p;
  }
  return text.substr(0, end);
}

std::vector<Sentence> split_sentences(std::string_view text) {
  // Starts with one empty sentence to collect words. new_sentence appends only when the last
  // sentence has words, so repeated breaks leave at most one empty entry, which the filter below
  // removes.
  std::vector<Sentence> sentences(1);
  auto new_sentence = [&] {
    if (!sentences.back().empty()) sentences.emplace_back();
  };
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    bool last_piece = nl == std::string_view::npos;
    size_t end = last_piece ? text.size() : nl;
    std::string_view line = text.substr(start, end - start);
    // A carriage return is dropped only when a newline follows, so a final '\r' in the last piece
    // is classified like any other scalar.
    if (!last_piece && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string norm = normalize(line);
    walk_line(
        norm, [&](std::string_view w) { sentences.back().emplace_back(w); }, new_sentence);
    // Every line break ends the sentence, even without punctuation: "A. B\nC" gives three
    // sentences.
    new_sentence();
    start = last_piece ? text.size() : nl + 1;
  }
  std::vector<Sentence> out;
  for (auto& s : sentences) {
    if (!s.empty()) out.push_back(std::move(s));
  }
  return out;
}

std::vector<std::string> context_words(std::string_view text) {
  // Only the text after the last newline counts as context.
  size_t nl = text.rfind('\n');
  std::string line = normalize(nl == std::string_view::npos ? text : text.substr(nl + 1));
  std::vector<std::string_view> words;
  walk_line(
      line, [&](std::string_view w) { words.push_back(w); }, [&] { words.clear(); });
  std::string_view t = trim_trailing_white(line);
  // For a blank last line, empty text or text ending after a newline counts as a sentence start.
  // Text that is only white space on a single line yields nothing.
  if (t.empty()) {
    if (!text.empty() && nl == std::string_view::npos) return {};
    return {std::string(kSentenceStart)};
  }
  // The trimmed text must end in a word letter. Example: three words then a space returns the last
  // two, while a trailing separator or ZWNJ gives the start marker.
  if (is_word_letter(last_scalar(t)) && !words.empty()) {
    size_t from = words.size() >= 2 ? words.size() - 2 : 0;
    return std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(from), words.end());
  }
  return {std::string(kSentenceStart)};
}

}  // namespace zarvik::text
