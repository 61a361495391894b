// The word language model: a vocabulary with one unigram score per word,
// bigram and trigram follower lists and, per roman spelling, the words it
// usually means. It is stored in the ZVKLM1 binary layout and read where the
// bytes lie; opening builds only the word-to-id map.
//
// Every model is checked in full when it is opened, so that no lookup can
// reach outside its bytes whatever a model file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zarvik::model {

// Scores are log10 probabilities stored as bytes: s gives s x (-0.05), in
// single precision. A follower found only one level down pays a back-off.
inline constexpr float kScoreStep = -0.05f;
inline constexpr float kBigramBackoff = -0.398f;
inline constexpr float kUnigramBackoff = -0.796f;

// Ids travel in the upper 24 bits of a 4-byte entry.
inline constexpr uint32_t kMaxEntryId = (1u << 24) - 1;

inline float score_of(uint8_t byte) { return static_cast<float>(byte) * kScoreStep; }
inline float weight_of(uint8_t byte) { return static_cast<float>(byte) / 255.0f; }

// One list entry: a word id and its score byte (the weight byte in roman lists).
struct ScoredId {
  uint32_t id = 0;
  uint8_t score = 0;
  bool operator==(const ScoredId&) const = default;
};

// A list of entries read straight from the model bytes.
class Entries {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ScoredId;
    using difference_type = std::ptrdiff_t;
    using reference = ScoredId;
    using pointer = void;
    iterator() = default;
    explicit iterator(const uint8_t* p) : p_(p) {}
    ScoredId operator*() const { return decode(p_); }
    iterator& operator++() {
      p_ += 4;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      p_ += 4;
      return old;
    }
    bool operator==(const iterator&) const = default;

   private:
    const uint8_t* p_ = nullptr;
  };

  Entries() = default;
  Entries(const uint8_t* first, size_t count) : p_(first), n_(count) {}
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  ScoredId operator[](size_t i) const { return decode(p_ + 4 * i); }
  iterator begin() const { return iterator(p_); }
  iterator end() const { return iterator(p_ + 4 * n_); }

  static ScoredId decode(const uint8_t* p) {
    return {static_cast<uint32_t>(p[1]) | static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]) << 16, p[0]};
  }

 private:
  const uint8_t* p_ = nullptr;
  size_t n_ = 0;
};

struct LanguageModel;

// A text key to an ascending list of ids: the words of a skeleton, or the
// roman keys of a consonant spelling. A reader's first query builds it, so it
// is flat: the keys' bytes in one buffer, all id lists in one array, and an
// open-addressing table over the keys, where a map of vectors costs a node
// and a list per key.
class WordIndex {
 public:
  // The ids of the key; empty for a key no word has.
  std::span<const uint32_t> find(std::string_view key) const;
  size_t size() const { return keys_.size(); }  // the number of keys
  bool empty() const { return keys_.empty(); }

 private:
  template <class KeyOf>
  friend WordIndex build_index(uint32_t from, uint32_t to, KeyOf&& key_of);

  // Offsets are 32 bits like the model's own: no key text or id list can be
  // longer than the model's word texts or vocabulary.
  struct Key {
    size_t hash = 0;
    uint32_t text_at = 0, text_length = 0;  // in `text_`
    uint32_t first = 0, count = 0;          // in `ids_`
  };
  // The index of the key in `keys_`, added with no ids when it is new.
  uint32_t add(std::string_view key);
  std::string_view text_of(const Key& k) const { return std::string_view(text_).substr(k.text_at, k.text_length); }

  std::string text_;
  std::vector<Key> keys_;
  std::vector<uint32_t> ids_;
  std::vector<uint32_t> slots_;  // key index + 1; 0 for a free slot
};

// Word text to word id, built once when a model opens. An open-addressing
// table of ids: the texts stay in the model bytes, so opening allocates one
// array instead of a node per word. A text given to several ids maps to the
// highest of them.
class WordIds {
 public:
  std::optional<uint32_t> find(std::string_view text) const;
  bool contains(std::string_view text) const { return find(text).has_value(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void build(const LanguageModel& m);

 private:
  struct Slot {
    uint32_t id;
    uint32_t tag;  // high hash bits, to skip most text comparisons
  };
  static constexpr uint32_t kEmpty = UINT32_MAX;

  const LanguageModel* model_ = nullptr;
  std::vector<Slot> slots_;
  size_t size_ = 0;
};

// An opened model. It never changes once `parse` has returned it, apart from
// the word index, which is built on its first lookup. Positions are byte
// offsets from the start of the bytes.
struct LanguageModel {
  LanguageModel() = default;
  LanguageModel(const LanguageModel&) = delete;
  LanguageModel& operator=(const LanguageModel&) = delete;

  // A model file or a rebuilt model owns its bytes; the compiled-in model is
  // read where it lies and `owned` stays empty.
  std::string owned;
  const uint8_t* bytes = nullptr;
  size_t length = 0;

  WordIds ids;

  uint32_t word_count = 0;  // V
  size_t word_offsets = 0;
  size_t word_text = 0;
  size_t word_text_length = 0;  // W
  size_t unigrams = 0;
  size_t bigram_offsets = 0;
  size_t bigram_entries = 0;
  size_t trigram_keys = 0;
  size_t trigram_offsets = 0;
  size_t trigram_entries = 0;
  uint32_t trigram_count = 0;  // T
  size_t roman_key_offsets = 0;
  size_t roman_key_text = 0;
  size_t roman_list_offsets = 0;
  size_t roman_entries = 0;
  uint32_t roman_count = 0;  // K

  // Built once, by whichever reader needs them first (see `lookup_word_index`
  // and `shortened_words`).
  mutable std::once_flag word_index_built;
  mutable WordIndex word_index;
  mutable std::once_flag shortened_index_built;
  mutable WordIndex shortened_index;
};

// Opens model bytes that the model then owns (a model file, a rebuilt model).
// Returns nullptr when they are not a valid model, with the reason in `error`.
std::shared_ptr<const LanguageModel> parse(std::string bytes, std::string* error = nullptr);
// Opens bytes in place without copying them; they must outlive the model.
// This is how the compiled-in model is opened.
std::shared_ptr<const LanguageModel> parse_view(std::string_view bytes, std::string* error = nullptr);
// Reads a model file whole into memory and opens it. A file is read rather
// than mapped: a mapped file that someone truncates meanwhile would fault the
// reader.
std::shared_ptr<const LanguageModel> open_file(const std::filesystem::path& path, std::string* error = nullptr);

// The compiled-in model `MODEL`: its bytes, linked into the library, and
// those bytes opened in place. Each call to `open_builtin` makes a new view
// with its own word-to-id map; none copies the bytes.
std::span<const uint8_t> builtin_bytes();
std::shared_ptr<const LanguageModel> open_builtin(std::string* error = nullptr);

// The text of a word; empty when its bytes are not UTF-8 or the id is not below V.
std::string_view word(const LanguageModel& m, uint32_t id);
// The followers of a word; empty for an id not below V.
Entries bigrams(const LanguageModel& m, uint32_t id);
// The followers of the word pair (first, second); empty when the pair has none.
Entries trigrams(const LanguageModel& m, uint32_t first, uint32_t second);

// The log10 score of `id` after the context (0, 1 or 2 ids, earlier first),
// backing off from the trigram to the bigram to the unigram list.
float score(const LanguageModel& m, std::span<const uint32_t> context, uint32_t id);

struct Prediction {
  uint32_t id = 0;
  float score = 0;
};
// The likely next words after the context, best first, at most `limit`.
std::vector<Prediction> predict(const LanguageModel& m, std::span<const uint32_t> context, size_t limit);

struct RomanCandidate {
  uint32_t id = 0;
  float weight = 0;
};
// The words listed for a roman spelling, in list order; empty when it has no list.
std::vector<RomanCandidate> roman_candidates(const LanguageModel& m, std::string_view roman);
// The words listed for the spellings one typing slip away from `roman` (a
// letter left out, added or changed, or two neighbouring letters swapped),
// each word once with its best weight, heaviest first. `roman` is lower-case
// a-z; for anything else there are none.
std::vector<RomanCandidate> roman_neighbours(const LanguageModel& m, std::string_view roman);

// The consonant skeleton of a Bangla word (valid UTF-8), in ASCII letters
// with repeats collapsed: বাংলাদেশ gives "bnlds".
std::string skeleton_key(std::string_view text);
// The word index of the whole vocabulary (id 0 and empty skeletons left out).
WordIndex build_word_index(const LanguageModel& m);
// The ids indexed under `key`, building the model's word index first when no
// reader has needed it yet. Valid as long as the model lives.
std::span<const uint32_t> lookup_word_index(const LanguageModel& m, std::string_view key);

// People leave the vowels out of the words they type most (amr for আমার,
// kmn for কেমন, vlo for ভালো). The words common enough for that: at least
// as likely as one word in 2,000 of text (log10 -3.301), the floor our
// everyday words get; the scores' steps of 0.05 put that floor at -3.30.
inline constexpr float kShortenedGate = -3.31f;

// Whether `typed` is the roman key `key` with some of its vowels (a e i o u)
// left out: at least one, every other letter kept in order, and a key that
// begins with a vowel still begun with one (amr for amar, not mr).
bool shortens(std::string_view typed, std::string_view key);

// The words scoring at least kShortenedGate one of whose roman keys
// `shortens` to `typed`, most probable first; none for fewer than two
// consonants, where nearly every common word would do. The index of the
// keys that list such words, by their consonants, is built on the first call
// (whatever it is given: "" builds it ahead of use).
std::vector<uint32_t> shortened_words(const LanguageModel& m, std::string_view typed);

// Builds both indexes above ahead of use, off the typing thread.
void build_indexes(const LanguageModel& m);

// The model as owned tables, for rebuilding it.
struct TrigramList {
  uint32_t first = 0;
  uint32_t second = 0;
  std::vector<ScoredId> entries;
};
struct RomanList {
  std::string key;
  std::vector<ScoredId> entries;
};
struct UnpackedModel {
  std::vector<std::string> words;
  std::vector<uint8_t> unigrams;
  std::vector<std::vector<ScoredId>> bigrams;
  std::vector<TrigramList> trigrams;
  std::vector<RomanList> roman;
};

UnpackedModel unpack(const LanguageModel& m);

// Writes tables in the ZVKLM1 layout, trigrams sorted by (first, second) and
// roman lists by key bytes, both stably. Returns no bytes, with the reason in
// `error`, when the tables cannot be written faithfully (word, unigram and
// bigram tables of different lengths, an id above 24 bits, a section beyond
// 32-bit offsets). Tables that break the model's other rules are written as
// they are and refused when opened.
std::string write_model(const UnpackedModel& tables, std::string* error = nullptr);

// True when `second` is among the first 16 followers of `first` in the
// model's bigram lists. False without a model or with an empty vocabulary.
bool knows_pair(const LanguageModel* m, std::string_view first, std::string_view second);

// The learned word pairs that the weekly report may share: counted at least
// three times, not sent before, both words shareable, and not a pair the
// model knows. `pairs` maps pair keys ("first second") to counts, `sent`
// holds the pair keys already sent; `is_shareable` tells whether a word may
// leave the machine. Yields (pair key, count) in the map's order.
template <class PairCounts, class SentKeys, class IsShareable>
std::vector<std::pair<std::string, uint32_t>> new_pairs(const PairCounts& pairs, const SentKeys& sent,
                                                        const LanguageModel* m, IsShareable&& is_shareable) {
  std::vector<std::pair<std::string, uint32_t>> out;
  for (const auto& [key, count] : pairs) {
    if (count < 3 || sent.contains(key)) continue;
    std::string_view k = key;
    size_t space = k.find(' ');
    if (space == std::string_view::npos) continue;
    std::string_view first = k.substr(0, space), second = k.substr(space + 1);
    if (!is_shareable(first) || !is_shareable(second)) continue;
    if (knows_pair(m, first, second)) continue;
    out.emplace_back(key, count);
  }
  return out;
}

}  // namespace zarvik::model
