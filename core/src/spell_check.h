// The Bangla spell checker: which words of a text it does not accept, the
// user's own accepted words, and ranked corrections for one word.
//
// The checker has no dictionary of its own. It reads the suggestion engine's
// current DictionaryData and standard-spelling lookup through an
// `EngineAccess`, so the same logic runs on the engine in the program and on
// small hand-made data in tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"
#include "spell.h"

namespace zarvik::model {
struct LanguageModel;
}  // namespace zarvik::model

namespace zarvik::suggest {
struct DictionaryData;
struct Engine;
struct FixIndex;
class GroupIndex;
class PatternCache;
}  // namespace zarvik::suggest

namespace zarvik::spell {

// What a check ignores. Every switch starts on.
struct SpellOptions {
  bool ignoreSingle = true;
  bool ignoreNumbers = true;
  bool ignoreAssamese = true;
  bool ignoreAncient = true;
};

// The options of a check from JSON: an absent or null member is true; text
// that does not read as the record turns all four on.
SpellOptions read_options(std::string_view json_text);
// The same for bytes not yet known to be UTF-8; bytes that are not read as
// the empty text.
SpellOptions read_unchecked_options(std::string_view bytes);

// A word of a text as written, with its place in UTF-16 code units (`end`
// exclusive), which is how the application's text views count.
struct WordSpan {
  std::string word;
  uint64_t start = 0;
  uint64_t end = 0;
  bool operator==(const WordSpan&) const = default;
};

// The maximal runs of Bangla word characters (and ZWJ/ZWNJ) in valid UTF-8.
std::vector<WordSpan> split_words(std::string_view text);

// [{"start":…,"end":…,"word":…},…], compact.
std::string misspellings_json(const std::vector<WordSpan>& spans);

struct SpellSuggestions {
  std::vector<std::string> suggestions;  // the preferred corrections, best first
  std::vector<std::string> all;          // every candidate found, best first
};

// {"suggestions":[…],"all":[…]}, compact.
std::string suggestions_json(const SpellSuggestions& s);

// A rough roman transcription of a Bangla word: lower-case ASCII letters and
// ASCII digits.
std::string phonetic_key(std::string_view bangla);

// The regular-expression body a roman key stands for, built from the spell
// data's pieces.
std::string build_pattern(const RulesFile& rules, std::string_view key);

// The stem joined to a Bangla suffix as the language writes the join.
std::string attach_suffix(std::string_view stem, std::string_view suffix);

// The text without its last scalar value; empty stays empty.
std::string without_last_char(std::string_view text);

// A word longer than this (in scalars) is still checked and gets near-word
// and split candidates, but no pattern search: pasted runs without spaces
// would otherwise build patterns of unbounded size.
inline constexpr size_t kMaxPatternWord = 40;

// What a check finds in a word's characters before it looks the word up:
// a nukta, a joiner (ZWJ, ZWNJ), a character the options ignore, and how
// many characters the word has.
struct WordScan {
  bool nukta = false, joiner = false, ignored = false;
  size_t scalars = 0;
};

// How the checker reaches the suggestion engine.
struct EngineAccess {
  // The engine's current data with its search order, as a counted reference.
  std::function<std::shared_ptr<const suggest::GroupIndex>()> current_data;
  // The standard spelling of a known non-standard spelling, else none.
  std::function<std::optional<std::string>(std::string_view)> standard_spelling;
  // Brings in data that dictionary sync has published; may be empty.
  std::function<void()> apply_pending_sync;
  // Optional, both or neither: a count that is odd while the data and the
  // spelling fixes are being replaced and even, and higher, once they are,
  // and the current fixes. With them a check keeps what it read from one
  // call to the next instead of asking the engine (and taking its locks) at
  // every call.
  std::function<uint64_t()> revision = {};
  std::function<std::shared_ptr<const suggest::FixIndex>()> spelling_fixes = {};
  // With them, optional: the engine's language model, whose words the
  // fixes do not overrule where a fix would cut a word it holds.
  std::function<std::shared_ptr<const model::LanguageModel>()> model = {};
};

class SpellCheckerCore {
 public:
  explicit SpellCheckerCore(EngineAccess engine);
  ~SpellCheckerCore();
  SpellCheckerCore(const SpellCheckerCore&) = delete;
  SpellCheckerCore& operator=(const SpellCheckerCore&) = delete;

  // The user's words. Loading replaces the set and remembers the path for
  // later saves, also when the file cannot be read.
  void load_user_words(const std::filesystem::path& path);
  // The file is written in the background: under its lock, the file is read
  // again and the change applied to it, so words that another process added
  // or removed meanwhile stay so.
  void add_word(std::string_view word);
  void remove_word(std::string_view word);
  // Waits until the file holds every change made so far (changes that an
  // earlier save failed to write are tried again); false when that failed.
  bool flush_user_words();
  std::vector<std::string> user_words() const;
  bool is_user_word(std::string_view normalized) const;

  // The words of the text the checker does not accept, in text order; none
  // for bytes that are not valid UTF-8, which the check reads as no text.
  std::vector<WordSpan> check_text(std::string_view text, const SpellOptions& options);
  bool is_correct(std::string_view word, const SpellOptions& options) const;
  // A dictionary word, or a dictionary stem followed by a known suffix.
  bool is_known(std::string_view normalized) const;
  bool in_dictionary(std::string_view normalized) const;

  SpellSuggestions suggestions(std::string_view word) const;
  // Dictionary words of the key's gated groups, then user words, that the
  // key's pattern matches whole.
  std::vector<std::string> pattern_candidates(std::string_view key) const;
  // Words of the word's group, then user words, within one edit of it.
  // Wide: within one edit of a block of up to two characters, or two
  // letters swapped a sign apart (see within_one_block).
  std::vector<std::string> near_words(std::string_view word, bool wide = false) const;
  // A word written as a compound with one part misspelt (প্রতিরোধমুলক): the
  // other part, correct, with each word one edit from the misspelt one,
  // where the checker takes the whole.
  std::vector<std::string> compound_part_fixes(std::string_view word) const;
  // Best first: by the distance of the phonetic keys (weighted 9), then of
  // the words, then by bytes.
  std::vector<std::string> rank(std::string_view word, const std::set<std::string>& candidates) const;
  // The same order with each candidate's score (lower is nearer).
  std::vector<std::pair<double, std::string>> scored(std::string_view word,
                                                     const std::set<std::string>& candidates) const;

 private:
  struct Group;
  struct Bounds;
  struct Data;
  class Marks;
  struct Snapshot;
  class Pinned;

  Data data() const;
  // The snapshot of the revision, made if need be, and marked in `pin` as
  // read by the calling thread.
  const Snapshot* refresh_snapshot(uint64_t revision, std::atomic<const void*>& pin) const;
  // Frees the replaced snapshots that no check reads.
  void free_retired() const;
  void free_retired_locked() const;
  // Whether the standard rules reject the spelling (a word the dictionary
  // may hold all the same).
  bool non_standard(const Data& d, std::string_view w) const;
  // The same for a dictionary word found at `slot` of its letter's table.
  bool non_standard(const Data& d, const Group& g, size_t slot, std::string_view w) const;
  bool known(const Data& d, std::string_view w) const;
  bool known(const Data& d, std::string_view w, std::string& buffer) const;
  struct Parts;
  // The same, leaving the word's characters in `p` for the tests of its parts.
  bool known(const Data& d, std::string_view w, std::string& buffer, Parts& p) const;
  // known() in two steps: the word whole (its letter's group left in `p`),
  // then, for a word of a group, a stem with a suffix.
  bool known_whole(const Data& d, std::string_view w, Parts& p) const;
  bool known_with_suffix(const Data& d, std::string_view w, std::string& buffer, Parts& p) const;
  bool known_long(const Data& d, std::string_view w, std::string& buffer) const;
  bool correct(const Data& d, std::string_view word, const SpellOptions& options, std::string& buffer) const;
  // The same with what the word's characters hold found already.
  bool correct(const Data& d, std::string_view word, const SpellOptions& options, std::string& buffer,
               WordScan scan) const;
  // A stem with two suffixes, or two words written as one (see the definition).
  void parts(const Data& d, std::string_view w, Parts& p) const;
  bool chained(const Data& d, std::string_view w, const Parts& p) const;
  bool negated(const Data& d, std::string_view w, const Parts& p) const;
  // A verb's finite form beside the verb's other forms (see the definition).
  bool conjugated(const Data& d, std::string_view w) const;
  // Whether the dictionary holds `stem` followed by `ending` as a word.
  bool holds_form(const Data& d, std::string_view stem, std::string_view ending) const;
  // A name or a loanword closing on ং with the locative য়ে (বেইজিংয়ে).
  bool ng_locative(const Data& d, std::string_view w) const;
  bool compound(const Data& d, std::string_view w, Parts& p) const;
  // Whether a word split into `head` and `tail`, both words, is two words of
  // a phrase written together; and where a word splits so (0: nowhere).
  bool phrase(const Data& d, std::string_view head, std::string_view tail, bool tail_whole) const;
  size_t phrase_join(const Data& d, std::string_view w) const;
  bool prefixed(const Data& d, std::string_view w, Parts& p) const;
  // The known word whose joined spelling has another letter where the word
  // has a visarga inside (মনোযোগ for মনঃযোগ), else none.
  std::optional<std::string> visarga_for_sandhi(const Data& d, std::string_view w) const;
  // A word accepted though nothing offers it, alone or with a suffix.
  bool unoffered(std::string_view w, const Parts& p) const;
  size_t merged_at_join(const Data& d, std::string_view w, Parts& p) const;
  bool known_from(const Data& d, std::string_view w, Parts& p, size_t i, std::string& buffer) const;
  bool one_slip_from_a_word(const Data& d, std::string_view w, Parts& p, size_t merged) const;
  void request_save_locked();
  bool save_user_words();  // on the writer's thread

  EngineAccess engine_;

  mutable std::shared_mutex lock_;
  std::set<std::string, std::less<>> words_;
  // The size of `words_`, so that a check skips the lock while there are none.
  std::atomic<size_t> user_word_count_{0};
  std::optional<std::filesystem::path> path_;
  // Changes not yet in the file, in order: true adds the word, false removes it.
  std::vector<std::pair<bool, std::string>> changes_;
  std::unique_ptr<files::Writer> writer_;  // made on the first change

  mutable std::mutex bounds_mutex_;
  mutable std::shared_ptr<const Bounds> bounds_;

  // The data of the engine's current revision, read without a lock or a
  // reference count: a check marks the snapshot it reads as its thread's,
  // and a replaced snapshot is freed only once no thread marks it.
  mutable std::atomic<const Snapshot*> snapshot_{nullptr};
  mutable std::mutex snapshot_mutex_;
  mutable std::unique_ptr<const Snapshot> snapshot_owned_;        // under snapshot_mutex_
  mutable std::vector<std::unique_ptr<const Snapshot>> retired_;  // under snapshot_mutex_
  mutable std::atomic<bool> has_retired_{false};

  std::unique_ptr<suggest::PatternCache> patterns_;
};

// Access to a suggestion engine, which the access keeps alive.
EngineAccess engine_access(std::shared_ptr<suggest::Engine> engine);

// The one checker of the process. Until one exists, `make` is asked for the
// engine access: none (no engine at hand) leaves it unbuilt and gives null;
// otherwise the checker is built once, from the first engine, and kept to
// the end of the process.
SpellCheckerCore* shared_checker(const std::function<std::optional<EngineAccess>()>& make);
// The one checker once it is built, else null; nothing is asked or built.
SpellCheckerCore* built_checker();

}  // namespace zarvik::spell
