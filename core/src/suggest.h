// The suggestion engine: the one object that holds the linguistic state of
// the process (dictionary data, language model, English words, learned
// words, remembered picks, search caches, spelling fixes, ranking weights),
// the searches over it and the builder of the suggestion list for a spelling.
//
// Any thread may call any operation: each part has its own lock, read locks
// are held only to copy a shared reference, and searches run on the copied
// records without an engine lock. Lock order: `revision_lock` first, then at
// most one of the others (the standard-spelling lookup reads `data` while
// it reads `spelling_fixes`; storing a search result reads `data` or
// `model` inside `cache_lock`).
#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dictionary_data.h"
#include "english.h"
#include "json.h"
#include "model.h"
#include "personal.h"
#include "selections.h"
#include "suggest_cache.h"
#include "suggest_patterns.h"

namespace zarvik::dictionary_sync {
struct SyncHandle;
struct SyncData;
}  // namespace zarvik::dictionary_sync

namespace zarvik::suggest {

// --- records ------------------------------------------------------------------

struct RankingWeights {
  uint64_t max_fuzzy_distance = 4;
  float distance_factor = 1.4f;
  float completion_base = 2.2f;
  float completion_per_char = 0.1f;
  float list_bonus_base = 0.6f;
  float list_bonus_factor = 1.4f;
  float learned_factor = 0.8f;
  float pair_factor = 1.5f;
  float absent_word_score = -8.5f;
  float fuzzy_base = 1.0f;
  float fuzzy_per_distance = 1.7f;
  float front_margin = 2.0f;
  // A word typed with some of its vowels left out costs what one letter off
  // its conversion does.
  float shortened_penalty = 1.4f;
};

enum class TypingMode : uint8_t { dictionary = 0, phoneticFirst = 1, phoneticOnly = 2 };

// 1 and 2 name their modes; every other code is the dictionary mode.
TypingMode typing_mode(uint32_t code);

struct SuggestionOptions {
  TypingMode mode = TypingMode::dictionary;
  uint64_t maxCandidates = 9;  // clamped to 1..9 by the builder
  bool rememberPicks = true;
  bool englishWords = true;
  bool smart = true;
};

struct Suggestions {
  std::string roman;
  std::vector<std::string> candidates;
  uint64_t selectedIndex = 0;
  std::string phonetic;
  std::vector<uint64_t> notStandard;  // ascending
  bool operator==(const Suggestions&) const = default;
};

// {"roman","candidates","selectedIndex","phonetic","notStandard"}, the last
// left out when empty.
json::Ordered suggestions_value(const Suggestions& s);
// Object or array; "notStandard" may be missing.
std::optional<Suggestions> read_suggestions(std::string_view text, std::string* error = nullptr);

struct CommitInfo {
  std::string word;
  std::string phonetic;
  bool pickedByUser = false;
  bool operator==(const CommitInfo&) const = default;
};
json::Ordered commit_info_value(const CommitInfo& c);

// --- the engine ---------------------------------------------------------------

struct ScoredWord {
  std::string word;
  uint64_t distance = 0;
  bool operator==(const ScoredWord&) const = default;
};

// The roman text of a stem and its word, for a word the search built from
// that stem and a Bangla ending.
struct StemPick {
  std::string roman;
  std::string word;
};

using WordList = std::shared_ptr<const std::vector<std::string>>;
using ScoredList = std::shared_ptr<const std::vector<ScoredWord>>;

// Sized for weeks of typing: a few hundred words a day, each looked up once
// per prefix, stay cached for days.
inline constexpr size_t kSearchCacheEntries = 4096;
inline constexpr size_t kAliasCacheEntries = 16384;
inline constexpr size_t kPatternCacheEntries = 256;

struct Caches {
  LruCache<WordList> exact_matches{kSearchCacheEntries};
  LruCache<ScoredList> scored_matches{kSearchCacheEntries};
  LruCache<WordList> completions{kSearchCacheEntries};
  LruCache<WordList> near_words{kSearchCacheEntries};
  LruCache<StemPick> search_aliases{kAliasCacheEntries};
  std::unordered_map<std::string, std::string> user_dictionary;  // lower-cased roman -> Bangla
};

using SpellingFixes = std::unordered_map<std::string, std::string, personal::TextHash, std::equal_to<>>;
inline constexpr size_t kFixStartBits = size_t{1} << 18;

// The spelling fixes with what makes their lookup cheap; built once (for
// synced data on the sync worker) and never changed afterwards.
struct FixIndex {
  SpellingFixes fixes;
  size_t longest = 0;  // characters in the longest key
  // One bit per hash of every start of a key at two characters or more (the
  // whole key among them): a word's starts are walked from the shortest with
  // the hash carried along, and the walk ends at the first start whose bit
  // is clear, for almost every word the second or third character; only a
  // start whose bit is set is looked up.
  std::vector<uint64_t> starts = std::vector<uint64_t>(kFixStartBits / 64);
  // The same for the whole keys alone: a start is looked up only when its
  // bit is set here too.
  std::vector<uint64_t> keys = std::vector<uint64_t>(kFixStartBits / 64);
};
// Of two pairs with one wrong spelling the later one stays.
std::shared_ptr<const FixIndex> build_fix_index(std::vector<std::pair<std::string, std::string>> pairs);

// What an engine is built from. `new_engine` takes the compiled-in parts;
// tests give small ones.
struct EngineParts {
  std::shared_ptr<const DictionaryData> data;
  std::shared_ptr<const model::LanguageModel> model;
  std::string_view english_words;  // a JSON list of EnglishWord
  std::vector<std::pair<std::string, std::string>> spelling_fixes;
  std::optional<std::filesystem::path> memory_path;
  std::shared_ptr<dictionary_sync::SyncHandle> sync;
};

struct Engine {
  explicit Engine(EngineParts parts);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  mutable std::shared_mutex data_lock;
  std::shared_ptr<const GroupIndex> data;  // the current DictionaryData with its word order

  mutable std::shared_mutex model_lock;
  std::shared_ptr<const model::LanguageModel> model;
  std::atomic<bool> custom_model{false};

  mutable std::shared_mutex english_lock;
  english::EnglishWordStore english;

  personal::LearnedStore learned;
  SelectionStore selections;

  mutable std::mutex cache_lock;
  Caches caches;

  mutable std::shared_mutex fixes_lock;
  std::shared_ptr<const FixIndex> fixes;
  // Odd while `data` and `fixes` are being replaced, and even again, one
  // higher, after: a reader that keeps both from call to call knows when to
  // read them again, and that it read both of one set.
  std::atomic<uint64_t> data_revision{0};

  const std::shared_ptr<dictionary_sync::SyncHandle> sync;
  std::mutex revision_lock;  // serialises hand-overs and model swaps
  std::string applied_revision;
  // The sync handle's publication count at the last look: a check or key
  // that finds it unchanged takes no lock for the hand-over.
  std::atomic<uint64_t> publications_seen{0};

  mutable std::shared_mutex weights_lock;
  RankingWeights weights;

  PatternCache patterns{kPatternCacheEntries};
  const std::optional<std::filesystem::path> memory_path;
};

std::shared_ptr<Engine> make_engine(EngineParts parts);
// The engine of the process, from the compiled-in data; `memory_path` is the
// full path of selections.json, whose folder holds the engine's other files.
std::shared_ptr<Engine> new_engine(std::optional<std::filesystem::path> memory_path);

// The compiled-in language model, opened in place; none when it does not open.
std::shared_ptr<const model::LanguageModel> builtin_model();

// The current DictionaryData together with its word order for searching.
std::shared_ptr<const GroupIndex> search_data(const Engine& e);
std::shared_ptr<const DictionaryData> phonetic_rules(const Engine& e);
std::shared_ptr<const model::LanguageModel> model_handle(const Engine& e);
void install_model(Engine& e, std::shared_ptr<const model::LanguageModel> m);
void restore_builtin_model(Engine& e);
void apply_pending_sync(Engine& e);
// Takes over one published data set unless its revision was taken already.
void take_over(Engine& e, const dictionary_sync::SyncData& synced);

std::vector<english::EnglishRow> english_rows(Engine& e);
std::optional<english::EnglishWord> english_lookup(const Engine& e, std::string_view word);
void set_english_words(Engine& e, std::vector<english::EnglishWord> edits);

// --- search and ranking ----------------------------------------------------------

// Spellings longer than this (in characters) are not searched: a pasted run
// of letters gets only its phonetic conversion, at no search cost.
inline constexpr size_t kMaxSearchLength = 40;

std::vector<std::string> exact_search(Engine& e, std::string_view spelling);
std::vector<ScoredWord> search_dictionary(Engine& e, std::string_view spelling);
std::vector<std::string> dictionary_candidates(Engine& e, std::string_view spelling);
std::vector<std::string> rank_candidates(Engine& e, std::string_view spelling, const std::vector<std::string>& context,
                                         bool englishWords);

struct EnglishResult {
  std::vector<std::string> words;
  bool after_first = false;  // goes behind the first Bangla suggestion
};
std::optional<EnglishResult> english_candidates(Engine& e, std::string_view spelling);
// The Bangla spellings of the English words one slip from a spelling of
// kMinNearEnglish letters or more (a letter left out, added, changed or two
// swapped: pasword for password), in the English words' byte order; none
// when they have more than kMaxNearEnglish spellings.
inline constexpr size_t kMinNearEnglish = 6;
inline constexpr size_t kMaxNearEnglish = 2;
std::vector<std::string> near_english_words(Engine& e, std::string_view spelling);
std::optional<std::string> closest_dictionary_word(Engine& e, std::string_view spelling,
                                                   const std::vector<std::string>& skip, uint64_t limit);

std::vector<uint32_t> context_ids(const model::LanguageModel& m, const std::vector<std::string>& context);
// Whether standard spelling joins the suffix to the stem as written: the
// endings that follow only a vowel (the genitive র, রে, the locative য়) do
// not follow a consonant (খাবারর, বাজারয় are no words: খাবারের, বাজারে),
// nor does that locative follow ই, উ or ঋ (পানিয়: পানিতে).
bool suffix_joins(std::string_view stem, std::string_view suffix);
// The vowels' letters and the signs they are written as after a consonant
// (none for অ's).
inline constexpr std::pair<char32_t, std::string_view> kVowelSigns[] = {
    {U'অ', ""},       {U'আ', "\u09BE"}, {U'ই', "\u09BF"}, {U'ঈ', "\u09C0"}, {U'উ', "\u09C1"},
    {U'ঊ', "\u09C2"}, {U'এ', "\u09C7"}, {U'ঐ', "\u09C8"}, {U'ও', "\u09CB"}, {U'ঔ', "\u09CC"}};
// The stem and suffix joined as standard spelling joins them; empty when no
// well-formed join exists (a vowel-sign suffix after a visarga, an ending
// that follows only a vowel after a consonant).
std::string attach_suffix(std::string_view stem, std::string_view suffix);
// Whether every sign of the Bangla text has something to sit on: a vowel sign
// or hasant after a consonant (the hasant also after অ or এ, as in অ্যা),
// ঁ after a letter or vowel sign, ং and ঃ after a letter or sign, and no
// sign first. Text outside the Bengali block starts afresh.
bool well_formed(std::string_view text);
std::string join_ya(std::string_view a, std::string_view b);
std::string roman_skeleton(std::string_view spelling);
// The spelling with the letters a typist writes English-style or doubles
// read as the roman list's keys write them: "oo" as "u", "ee" as "i", a
// final "que" as "k", a final "y" after a consonant as "i", a final "ah" as
// "a", "mh" after a vowel as "hm", and with `doubles_once` a consonant typed
// twice as once (toofanganj, rafique, adhikary, madrasah, bramhaputra,
// gaffargaon). Lower-case letters only; the spelling as it is when nothing
// changes.
std::string plainer_spelling(std::string_view spelling, bool doubles_once = true);
bool vowel_start_agrees(std::string_view spelling, std::string_view word);
uint64_t edit_distance(std::u32string_view a, std::u32string_view b);
float weighted_distance(std::u32string_view conversion, std::u32string_view word);

// --- the suggestion builder ------------------------------------------------------

Suggestions build_suggestions(Engine& e, std::string_view roman, const SuggestionOptions& options,
                              const std::vector<std::string>& context);
void set_user_dictionary(Engine& e, const std::unordered_map<std::string, std::string>& entries);

struct Affixes {
  std::string_view prefix, core, suffix;
};
Affixes split_affixes(std::string_view roman);

// The standard spelling of `word`: the fixes (a fixed start and a rest
// too), then, with `slips`, the compiled-in table of the commonest words'
// slips of writing, whole words only. Typing leaves that table out: its
// candidates are dictionary words or the letters as typed.
std::optional<std::string> standard_spelling(const Engine& e, std::string_view word, bool slips = true);
// The same with the fixes, the data and the model given (a dictionary word
// the model holds wins over a fixed start; see the definition), without the
// table of slips: the checker's verdicts ask it of every word they take, and
// a search of the table for each word first seen cost a fifth more time.
std::optional<std::string> standard_spelling(const FixIndex& f, const DictionaryData& d, const model::LanguageModel* m,
                                             std::string_view word);
// True when every word that begins with `start` and goes on past it is its
// own standard spelling: no fix starts within `start` (false says nothing).
bool standard_past(const FixIndex& f, std::string_view start);
std::shared_ptr<const FixIndex> fix_index(const Engine& e);
void remember_selection(Engine& e, std::string_view word, std::string_view roman);

// --- learning and predictions ----------------------------------------------------

void learn_from_text(Engine& e, const std::vector<std::string>& context, std::string_view text);
void seed_from_texts(Engine& e, const std::vector<std::string>& texts);
std::vector<std::string> next_words(Engine& e, const std::vector<std::string>& context, size_t count);

}  // namespace zarvik::suggest

namespace zarvik::english {
// Whether a spelling has the case shape of a plain word: word, Word, WORD, W.
bool plain_case(std::string_view s);
}  // namespace zarvik::english
