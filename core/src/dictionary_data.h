// The compiled-in linguistic data of the suggestion engine and the spell
// checker, read once into an immutable record.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "parser.h"
#include "spell.h"

namespace zarvik::suggest {

// One group's words as a set, held as positions in the group's list so that
// no word is stored twice: an open-addressed table of (position + 1, hash)
// slots. The list must stay where it is and unchanged while the set is used.
// One group's words, most used first, as views of the text they were read
// from (see DictionaryData): a word is stored once, in place, not copied
// into a string of its own.
using GroupWords = std::vector<std::string_view>;

class WordSet {
 public:
  WordSet() = default;
  explicit WordSet(const GroupWords& words);
  WordSet(WordSet&&) = default;
  WordSet& operator=(WordSet&&) = default;
  WordSet(const WordSet&) = delete;
  WordSet& operator=(const WordSet&) = delete;

  bool contains(std::string_view word) const { return position(word) != kNone; }
  // Distinct words.
  size_t size() const { return size_; }
  // Calls f with each distinct word once, at its first place in the list.
  template <class F>
  void each(F&& f) const {
    if (!words_) return;
    for (size_t i = 0; i < words_->size(); ++i) {
      if (position((*words_)[i]) == i) f((*words_)[i]);
    }
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;
  struct Slot {
    uint32_t at = 0;  // position + 1; 0: free
    uint32_t hash = 0;
  };
  size_t position(std::string_view word) const;
  size_t first_slot(uint32_t hash) const { return static_cast<size_t>((uint64_t{hash} * slots_.size()) >> 32); }
  size_t next_slot(size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }

  const GroupWords* words_ = nullptr;
  std::vector<Slot> slots_;
  size_t size_ = 0;
};

struct DictionaryData {
  DictionaryData() = default;
  // The groups' words point into `text` and `respelled`: a copy would point
  // into the original's.
  DictionaryData(const DictionaryData&) = delete;
  DictionaryData& operator=(const DictionaryData&) = delete;

  std::shared_ptr<const parser::RuleSet> phonetic;
  std::shared_ptr<const parser::RuleSet> patterns;
  spell::RulesFile spell_data;
  // group key → the words that begin with that group's letter, most used first
  std::unordered_map<std::string, GroupWords> groups;
  // Where the groups' words lie: the dictionary text itself when it is the
  // compiled-in one (read in place, never copied), else a copy kept here;
  // words whose text was changed on reading (an escape decoded, a letter
  // with nukta folded) are kept apart, each at a fixed place.
  std::string text;
  std::deque<std::string> respelled;
  std::unordered_map<std::string, std::string> autocorrect;
  std::unordered_map<std::string, std::string> suffixes;
  // group key → the set of that group's words (see index_groups)
  std::unordered_map<std::string, WordSet> group_sets;
  std::unordered_set<std::string> suffix_words;
  // The words taken out of the groups (the compiled-in list and dictionary
  // sync's removals): no suggestion or correction offers them.
  std::unordered_set<std::string> excluded;
};

// The texts a DictionaryData is built from: the compiled-in ones, or texts
// that dictionary sync rebuilt from them.
struct BundledTexts {
  std::string_view phonetic_rules;
  std::string_view search_rules;
  std::string_view dictionary;
  std::string_view autocorrect;
  std::string_view suffixes;
  std::string_view spell_data;
};

using ParseResult = std::variant<std::shared_ptr<const DictionaryData>, std::string>;

// Builds the record, or returns the reader's error for the first text that
// does not read.
ParseResult parse_bundled_data(const BundledTexts& texts, const std::unordered_set<std::string>& excluded);

// Builds `group_sets` anew from `groups`, which must not change afterwards.
void index_groups(DictionaryData& data);

// The compiled-in texts.
BundledTexts builtin_texts();
std::string_view excluded_words_text();
std::string_view spelling_fixes_text();

// The excluded-word list: one word a line, "#" lines are comments.
std::unordered_set<std::string> read_excluded_words(std::string_view text);

// Whether the compiled-in list holds `word`: a word the spell checker
// accepts that no suggestion, prediction or correction offers (a blocked
// word the word lists hold, a reformed spelling of a listed word, a loanword
// spelling made from an English pronunciation).
bool unoffered_word(std::string_view word);
// The filters made with that list and with the keys of the table of slips
// below: three bits for each word, set at word_filter_bits(word), so that
// nearly every word a list lacks is told by three reads instead of a search of
// a list a hundred thousand long (the spell checker asks them of every word
// it does not know). With those lists (the table of slips holds about a
// quarter of a million keys), about one word in 200 that they lack gets
// through to the search.
inline constexpr size_t kWordFilterBits = size_t{1} << 22;
std::array<size_t, 3> word_filter_bits(std::string_view word);
// The filter of `words`, kWordFilterBits / 8 bytes.
std::string word_filter(const std::vector<std::string_view>& words);
// Whether `filter` has every bit of `word` set; true when `filter` is no
// such filter (the data generators' empty one).
bool word_filter_passes(std::string_view filter, std::string_view word);
// Whether `text`, comment lines ("#") and then lines sorted by bytes, holds
// `word` as a line.
bool sorted_lines_hold(std::string_view text, std::string_view word);
// The value of the line of `text` (comment lines, then "key<TAB>value" lines
// sorted by bytes) whose key is `key`.
std::optional<std::string_view> sorted_pair_value(std::string_view text, std::string_view key);
// The word meant by a misspelt whole word of the compiled-in table of the
// commonest words' slips of writing (বালো for ভালো, তইরি for তৈরি).
std::optional<std::string_view> spelling_slip(std::string_view word);
// Asks the memory for the filter's block of `word` ahead of
// may_be_spelling_slip, so that work done meanwhile hides the read.
void prefetch_spelling_slip(std::string_view word);
// Whether the table's filter lets `word` through: false for nearly every
// word the table lacks, at the cost of three reads.
bool may_be_spelling_slip(std::string_view word);

// (non-standard, standard) pairs in line order.
std::vector<std::pair<std::string, std::string>> load_spelling_fixes(std::string_view text);

// The record every engine starts from, built once per process.
std::shared_ptr<const DictionaryData> builtin_data();

// A copy of one group's words; empty for a key that is no group.
std::vector<std::string> group_words(const DictionaryData& data, std::string_view key);

}  // namespace zarvik::suggest
