// How the data generators clean and judge single Bangla words and lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarvik::sources {

// Words longer than this (in scalars) are left out of the dictionary.
inline constexpr size_t kMaxWordLength = 23;

// The engine's own composition (the nukta letters as single code points,
// two-part vowel signs joined, no zero-width joiners) plus one repair seen in
// real catalogues: অ followed by the sign া is the letter আ. Text that is not
// valid UTF-8 gives the empty text.
std::string normalize_text(std::string_view text);

// normalize_text, then the word policy for zero-width non-joiners: a hasant
// followed by ZWNJ (an explicitly shown hasant, the older way of writing
// অক্টোপাস্‌ or লট্‌কেছিল) is dropped together with the ZWNJ, giving the modern
// spelling without the sign; any other ZWNJ is dropped too.
std::string normalize_word(std::string_view word);

// A word of standard Bangla letters in a well-formed order: it starts with a
// vowel or consonant letter (not ড় ঢ় য় ঞ, unless alone); vowel signs and the
// hasant follow a consonant (the hasant also অ or এ before য: অ্যা);
// ঁ ং ঃ and ৎ follow a letter or a sign. Anything outside those letters
// (Latin, digits, Assamese ৰ ৱ, the nukta on other letters, rare
// Sanskrit letters) rejects the word, and so does a length over
// kMaxWordLength.
bool is_standard_word(std::string_view word);

// The dictionary group of a word: the group of its first letter.
std::optional<std::string_view> group_of(std::string_view word);

// True when the text holds at least one Bangla letter.
bool has_bangla_letter(std::string_view text);

// How often each word occurs in running text: the words of
// text::split_sentences, each put through normalize_word.
std::unordered_map<std::string, uint64_t> count_words(std::string_view text);
// Counts of each two words that follow each other in a sentence, keyed by
// the two joined with a space.
std::unordered_map<std::string, uint64_t> count_word_pairs(std::string_view text);

// A small list of word patterns kept in a text file, one a line ("#" starts
// a comment): "word" matches itself, "-ending" any longer word with that
// ending, "start-" any longer word with that start, "~part" any word that
// contains the part, and "!word" exempts a word from the other patterns.
class WordPatterns {
 public:
  static WordPatterns parse(std::string_view text);
  bool matches(std::string_view word) const;
  // Listed as a whole word (and not undone), not by an ending, start or part.
  bool lists(std::string_view word) const;
  bool empty() const { return words_.empty() && endings_.empty() && starts_.empty() && parts_.empty(); }

 private:
  std::vector<std::string> words_, endings_, starts_, parts_, exempt_;
};

// Our list of well-known misspellings (tools/data/misspellings.tsv):
// "wrong<TAB>right" a line, "#" starts a comment; both sides normalised.
// A wrong form is no standard word in any reading, so the generators never
// keep it and count it as its right form.
class Misspellings {
 public:
  // Lines that are not two different standard words, that repeat a wrong
  // form, or whose right form is listed as wrong too (no chains) are left out
  // and described in `errors`.
  static Misspellings parse(std::string_view text, std::vector<std::string>* errors = nullptr);

  // The right form of a listed wrong form; null for any other word.
  const std::string* right_of(const std::string& word) const;
  const std::unordered_map<std::string, std::string>& pairs() const { return right_; }
  // Adds a pair unless it would repeat a wrong form or make a chain (its
  // right form listed as wrong, or its wrong form the right of another).
  bool add(const std::string& wrong, const std::string& right);
  size_t size() const { return right_.size(); }

 private:
  std::unordered_map<std::string, std::string> right_;
};

// Calls `each` with every line of `text` (split at LF, without the LF; a
// final piece after the last LF counts when it is not empty).
template <class F>
void for_each_line(std::string_view text, F&& each) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    each(text.substr(start, end - start));
    start = end + 1;
  }
}

// The lines of a text file without "#" comment lines, blank lines and
// surrounding white space.
std::vector<std::string> list_lines(std::string_view text);

// Our everyday list (tools/data/everyday-words.txt) split by the tag after a
// word: the words of West Bengal's usage, tagged so (kWestBengalTag), and
// the others, each a word a line.
inline constexpr std::string_view kWestBengalTag = "west-bengal";
struct EverydayWords {
  std::vector<std::string> everyday, west_bengal;
};
EverydayWords read_everyday_words(std::string_view text);

// The fields of a line separated by `sep`, empty ones kept.
std::vector<std::string> split(std::string_view line, char sep);

}  // namespace zarvik::sources
