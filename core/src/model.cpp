#include "model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>

#include "embedded.h"
#include "files.h"
#include "one_slip.h"
#include "unicode.h"

namespace zarvik::model {

namespace {

constexpr size_t kHeaderSize = 30;
constexpr char kMagic[] = "ZVKLM1";

uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return v;
}

uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

uint32_t u32_at(const LanguageModel& m, size_t table, size_t i) { return load32(m.bytes + table + 4 * i); }

std::string_view roman_key(const LanguageModel& m, size_t i) {
  uint32_t from = u32_at(m, m.roman_key_offsets, i), to = u32_at(m, m.roman_key_offsets, i + 1);
  return {reinterpret_cast<const char*>(m.bytes + m.roman_key_text + from), to - from};
}

// List i of a list section: entries offset[i] up to offset[i+1].
Entries list_at(const LanguageModel& m, size_t offsets, size_t entries, size_t i) {
  uint32_t from = u32_at(m, offsets, i), to = u32_at(m, offsets, i + 1);
  return {m.bytes + entries + 4 * size_t{from}, to - from};
}

// Binary search over `count` sorted keys; returns `count` when absent.
template <class Compare>
size_t find_sorted(size_t count, Compare compare_at) {
  size_t lo = 0, hi = count;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    int c = compare_at(mid);
    if (c == 0) return mid;
    if (c > 0) hi = mid;
    else lo = mid + 1;
  }
  return count;
}

// Checks everything the lookups rely on, so that none of them can read
// outside the bytes: sections that fit, offset tables that never decrease and
// stay inside their sections, ids below V, sorted unique keys. All arithmetic
// is 64-bit so that no count can wrap a position around.
class Validator {
 public:
  Validator(LanguageModel& m, std::string& why) : m_(m), why_(why) {}

  bool run() {
    const uint8_t* p = m_.bytes;
    uint64_t n = m_.length;
    if (n < kHeaderSize) return fail("shorter than the " + std::to_string(kHeaderSize) + "-byte header");
    if (std::memcmp(p, kMagic, 6) != 0) return fail("not a ZVKLM1 model");
    uint64_t V = load32(p + 6), B = load32(p + 10), T = load32(p + 14), E = load32(p + 18), K = load32(p + 22),
             L = load32(p + 26);

    static_assert(sizeof(size_t) >= sizeof(uint64_t));
    LanguageModel& m = m_;
    m.word_offsets = kHeaderSize;
    if (m.word_offsets + 4 * V + 4 > n) return fail("the word offsets run past the end of the model");
    uint64_t W = m.word_text_length = load32(p + m.word_offsets + 4 * V);
    m.word_text = m.word_offsets + 4 * (V + 1);
    m.unigrams = m.word_text + W;
    m.bigram_offsets = m.unigrams + V;
    m.bigram_entries = m.bigram_offsets + 4 * (V + 1);
    m.trigram_keys = m.bigram_entries + 4 * B;
    m.trigram_offsets = m.trigram_keys + 8 * T;
    m.trigram_entries = m.trigram_offsets + 4 * (T + 1);
    m.roman_key_offsets = m.trigram_entries + 4 * E;
    if (m.roman_key_offsets + 4 * K + 4 > n) return fail("the roman key offsets run past the end of the model");
    uint64_t R = load32(p + m.roman_key_offsets + 4 * K);
    m.roman_key_text = m.roman_key_offsets + 4 * (K + 1);
    m.roman_list_offsets = m.roman_key_text + R;
    m.roman_entries = m.roman_list_offsets + 4 * (K + 1);
    uint64_t end = m.roman_entries + 4 * L;
    if (end > n) {
      return fail("the sections need " + std::to_string(end) + " bytes but the model has " + std::to_string(n));
    }
    m.word_count = static_cast<uint32_t>(V);
    m.trigram_count = static_cast<uint32_t>(T);
    m.roman_count = static_cast<uint32_t>(K);

    return offsets(m.word_offsets, V, W, "word offsets") && offsets(m.bigram_offsets, V, B, "bigram offsets") &&
           entry_ids(m.bigram_entries, B, "bigram entry") && trigram_keys_sorted() &&
           offsets(m.trigram_offsets, T, E, "trigram offsets") && entry_ids(m.trigram_entries, E, "trigram entry") &&
           offsets(m.roman_key_offsets, K, R, "roman key offsets") && roman_keys_sorted() &&
           offsets(m.roman_list_offsets, K, L, "roman list offsets") &&
           entry_ids(m.roman_entries, L, "roman list entry");
  }

 private:
  bool fail(std::string why) {
    why_ = std::move(why);
    return false;
  }

  // count + 1 offsets, none smaller than the one before, the last at most `limit`.
  bool offsets(uint64_t table, uint64_t count, uint64_t limit, const char* what) {
    const uint8_t* t = m_.bytes + table;
    uint32_t prev = load32(t);
    for (uint64_t i = 1; i <= count; ++i) {
      uint32_t cur = load32(t + 4 * i);
      if (cur < prev) return fail(std::string(what) + " decrease at " + std::to_string(i));
      prev = cur;
    }
    if (prev > limit) return fail(std::string(what) + " point past their section");
    return true;
  }

  bool entry_ids(uint64_t table, uint64_t count, const char* what) {
    const uint8_t* t = m_.bytes + table;
    for (uint64_t i = 0; i < count; ++i) {
      if (Entries::decode(t + 4 * i).id >= m_.word_count) {
        return fail(std::string(what) + " " + std::to_string(i) + " names a word id not below V");
      }
    }
    return true;
  }

  bool trigram_keys_sorted() {
    const uint8_t* t = m_.bytes + m_.trigram_keys;
    for (uint64_t j = 0; j < m_.trigram_count; ++j) {
      uint64_t key = load64(t + 8 * j);
      if ((key >> 32) >= m_.word_count || (key & 0xFFFFFFFFu) >= m_.word_count) {
        return fail("trigram key " + std::to_string(j) + " names a word id not below V");
      }
      if (j > 0 && key <= load64(t + 8 * (j - 1))) {
        return fail("trigram keys are not strictly ascending at " + std::to_string(j));
      }
    }
    return true;
  }

  // Runs after the key offsets are known to be sound. The keys lie one
  // after another: one pass over all their bytes checks the letters (the
  // compiler makes it wide), and each key is ordered against the one before
  // by its first eight bytes, the rest compared only where those are equal.
  bool roman_keys_sorted() {
    auto letters = [](std::string_view text) {
      bool all = true;
      for (char c : text) all &= static_cast<uint8_t>(c - 'a') < 26;
      return all;
    };
    const uint32_t first = u32_at(m_, m_.roman_key_offsets, 0);
    const uint32_t last = u32_at(m_, m_.roman_key_offsets, m_.roman_count);
    if (!letters({reinterpret_cast<const char*>(m_.bytes + m_.roman_key_text + first), last - first})) {
      for (uint64_t i = 0; i < m_.roman_count; ++i) {
        if (!letters(roman_key(m_, i))) return fail("roman key " + std::to_string(i) + " holds a byte other than a-z");
      }
    }
    const uint8_t* end = m_.bytes + m_.length;
    // The first eight bytes read as one big-endian number, zero past the
    // key's end (no key holds a zero byte): numbers ordered as the keys.
    auto head = [end](std::string_view key) {
      const auto* p = reinterpret_cast<const uint8_t*>(key.data());
      uint64_t v = 0;
      if (key.empty()) return v;
      if (end - p >= 8) {
        std::memcpy(&v, p, 8);
        if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
        if (key.size() < 8) v &= ~uint64_t{0} << (8 * (8 - key.size()));
      } else {
        for (size_t k = 0; k < 8; ++k) v = v << 8 | (k < key.size() ? p[k] : 0);
      }
      return v;
    };
    std::string_view prev;
    uint64_t prev_head = 0;
    for (uint64_t i = 0; i < m_.roman_count; ++i) {
      const std::string_view key = roman_key(m_, i);
      const uint64_t h = head(key);
      const bool ascending =
          h != prev_head ? h > prev_head : key.size() >= 8 && prev.size() >= 8 && key.substr(8) > prev.substr(8);
      if (i > 0 && !ascending) return fail("roman keys are not strictly ascending at " + std::to_string(i));
      prev = key;
      prev_head = h;
    }
    return true;
  }

  LanguageModel& m_;
  std::string& why_;
};

std::shared_ptr<const LanguageModel> open(std::shared_ptr<LanguageModel> m, std::string* error) {
  std::string why;
  if (!Validator(*m, why).run()) {
    if (error) *error = "invalid language model: " + why;
    return nullptr;
  }
  m->ids.build(*m);
  return m;
}

}  // namespace

void WordIds::build(const LanguageModel& m) {
  model_ = &m;
  // Filled to at most 5/8: linear probing stays short, and a vocabulary
  // just past a power of two does not double the table (2 MB at 131,072).
  size_t capacity = 16;
  while (capacity * 5 < 8 * size_t{m.word_count}) capacity *= 2;
  slots_.assign(capacity, Slot{kEmpty, 0});
  size_ = 0;
  // The slots are touched in random order; hashing a batch first and
  // prefetching its slots lets the cache misses overlap.
  constexpr uint32_t kBatch = 16;
  std::string_view texts[kBatch];
  size_t hashes[kBatch];
  for (uint32_t start = 0; start < m.word_count; start += kBatch) {
    uint32_t n = std::min(kBatch, m.word_count - start);
    for (uint32_t k = 0; k < n; ++k) {
      texts[k] = word(m, start + k);
      hashes[k] = std::hash<std::string_view>{}(texts[k]);
      __builtin_prefetch(&slots_[hashes[k] & (capacity - 1)], 1);
    }
    for (uint32_t k = 0; k < n; ++k) {
      auto tag = static_cast<uint32_t>(hashes[k] >> 32);
      for (size_t i = hashes[k] & (capacity - 1);; i = (i + 1) & (capacity - 1)) {
        Slot& slot = slots_[i];
        if (slot.id == kEmpty) {
          slot = {start + k, tag};
          ++size_;
          break;
        }
        if (slot.tag == tag && word(m, slot.id) == texts[k]) {
          slot.id = start + k;
          break;
        }
      }
    }
  }
}

std::optional<uint32_t> WordIds::find(std::string_view text) const {
  if (slots_.empty()) return std::nullopt;
  size_t h = std::hash<std::string_view>{}(text);
  auto tag = static_cast<uint32_t>(h >> 32);
  size_t mask = slots_.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.id == kEmpty) return std::nullopt;
    if (slot.tag == tag && word(*model_, slot.id) == text) return slot.id;
  }
}

std::shared_ptr<const LanguageModel> parse(std::string bytes, std::string* error) {
  auto m = std::make_shared<LanguageModel>();
  m->owned = std::move(bytes);
  m->bytes = reinterpret_cast<const uint8_t*>(m->owned.data());
  m->length = m->owned.size();
  return open(std::move(m), error);
}

std::shared_ptr<const LanguageModel> parse_view(std::string_view bytes, std::string* error) {
  auto m = std::make_shared<LanguageModel>();
  m->bytes = reinterpret_cast<const uint8_t*>(bytes.data());
  m->length = bytes.size();
  return open(std::move(m), error);
}

std::shared_ptr<const LanguageModel> open_file(const std::filesystem::path& path, std::string* error) {
  files::ReadResult file = files::read(path);
  if (file.status != files::ReadStatus::Ok) {
    if (error) *error = "cannot read the language model file " + path.string();
    return nullptr;
  }
  return parse(std::move(file.bytes), error);
}

std::span<const uint8_t> builtin_bytes() {
  std::string_view bytes = embedded::text(embedded::Blob::Model);
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

std::shared_ptr<const LanguageModel> open_builtin(std::string* error) {
  return parse_view(embedded::text(embedded::Blob::Model), error);
}

namespace {

// The bytes of a word below V as the model holds them, UTF-8 or not.
std::string_view word_bytes(const LanguageModel& m, uint32_t id) {
  uint32_t from = u32_at(m, m.word_offsets, id), to = u32_at(m, m.word_offsets, id + 1);
  return {reinterpret_cast<const char*>(m.bytes + m.word_text + from), to - from};
}

}  // namespace

std::string_view word(const LanguageModel& m, uint32_t id) {
  if (id >= m.word_count) return {};
  std::string_view text = word_bytes(m, id);
  return unicode::valid_utf8(text) ? text : std::string_view{};
}

Entries bigrams(const LanguageModel& m, uint32_t id) {
  if (id >= m.word_count) return {};
  return list_at(m, m.bigram_offsets, m.bigram_entries, id);
}

Entries trigrams(const LanguageModel& m, uint32_t first, uint32_t second) {
  uint64_t target = uint64_t{first} << 32 | second;
  size_t j = find_sorted(m.trigram_count, [&](size_t mid) {
    uint64_t key = load64(m.bytes + m.trigram_keys + 8 * mid);
    return key == target ? 0 : key > target ? 1 : -1;
  });
  if (j == m.trigram_count) return {};
  return list_at(m, m.trigram_offsets, m.trigram_entries, j);
}

namespace {

// The score byte of the first entry for `id`.
std::optional<uint8_t> find_id(const Entries& list, uint32_t id) {
  for (ScoredId e : list) {
    if (e.id == id) return e.score;
  }
  return std::nullopt;
}

// Single-precision values in IEEE total order, as signed integers.
int32_t total_order_key(float f) {
  auto i = std::bit_cast<int32_t>(f);
  return i ^ static_cast<int32_t>(static_cast<uint32_t>(i >> 31) >> 1);
}

}  // namespace

float score(const LanguageModel& m, std::span<const uint32_t> context, uint32_t id) {
  size_t n = context.size();
  if (n >= 2) {
    if (auto s = find_id(trigrams(m, context[n - 2], context[n - 1]), id)) return score_of(*s);
  }
  if (n >= 1) {
    if (auto s = find_id(bigrams(m, context[n - 1]), id)) return score_of(*s) + kBigramBackoff;
  }
  // An id outside the vocabulary has no unigram byte; it scores as the least
  // probable word the format can express.
  uint8_t unigram = id < m.word_count ? m.bytes[m.unigrams + id] : 255;
  return n == 0 ? score_of(unigram) : score_of(unigram) + kUnigramBackoff;
}

std::vector<Prediction> predict(const LanguageModel& m, std::span<const uint32_t> context, size_t limit) {
  std::vector<Prediction> out;
  size_t n = context.size();
  auto add = [&](const Entries& list, bool backed_off) {
    for (ScoredId e : list) {
      if (e.id == 0 || std::any_of(out.begin(), out.end(), [&](const Prediction& p) { return p.id == e.id; })) continue;
      out.push_back({e.id, backed_off ? score_of(e.score) + kBigramBackoff : score_of(e.score)});
    }
  };
  if (n >= 2) add(trigrams(m, context[n - 2], context[n - 1]), false);
  if (n >= 1) add(bigrams(m, context[n - 1]), true);
  std::stable_sort(out.begin(), out.end(), [](const Prediction& a, const Prediction& b) {
    return total_order_key(a.score) > total_order_key(b.score);
  });
  if (out.size() > limit) out.resize(limit);
  return out;
}

std::vector<RomanCandidate> roman_candidates(const LanguageModel& m, std::string_view roman) {
  size_t i = find_sorted(m.roman_count, [&](size_t mid) { return roman_key(m, mid).compare(roman); });
  if (i == m.roman_count) return {};
  std::vector<RomanCandidate> out;
  for (ScoredId e : list_at(m, m.roman_list_offsets, m.roman_entries, i)) { out.push_back({e.id, weight_of(e.score)}); }
  return out;
}

namespace {

// Letters typists put for one another in the same word: the vowels (with w
// and y, which they write for them), b v, j z, c k q, v w (swa, sva) and
// d r (ড় read either way).
bool alike_letters(char a, char b) {
  auto vowel = [](char c) { return std::string_view("aeiouwy").find(c) != std::string_view::npos; };
  if (vowel(a) && vowel(b)) return true;
  for (std::string_view group : {"bv", "jz", "ckq", "vw", "dr"}) {
    if (group.find(a) != std::string_view::npos && group.find(b) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

std::vector<RomanCandidate> roman_neighbours(const LanguageModel& m, std::string_view roman) {
  if (roman.empty() || !std::all_of(roman.begin(), roman.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return {};
  const size_t n = roman.size();
  // The keys that begin with the first i letters, for each i: each range
  // within the one before, so that every spelling tried is looked for only
  // among the keys that share its unchanged beginning.
  auto first_not = [&](size_t lo, size_t hi, auto&& before) {
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (before(roman_key(m, mid))) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  };
  std::vector<std::pair<size_t, size_t>> begun(n + 1);
  begun[0] = {0, m.roman_count};
  for (size_t i = 1; i <= n; ++i) {
    auto [lo, hi] = begun[i - 1];
    const char c = roman[i - 1];
    const size_t from = first_not(lo, hi, [&](std::string_view k) { return k.size() < i || k[i - 1] < c; });
    const size_t to = first_not(from, hi, [&](std::string_view k) { return k.size() < i || k[i - 1] <= c; });
    begun[i] = {from, to};
  }

  std::vector<RomanCandidate> out;
  auto look_up = [&](const std::string& key, size_t at) {
    auto [lo, hi] = begun[at];
    const size_t i = first_not(lo, hi, [&](std::string_view k) { return k < key; });
    if (i == hi || roman_key(m, i) != key) return;
    for (ScoredId e : list_at(m, m.roman_list_offsets, m.roman_entries, i)) {
      const float weight = weight_of(e.score);
      auto it = std::find_if(out.begin(), out.end(), [&](const RomanCandidate& r) { return r.id == e.id; });
      if (it == out.end()) out.push_back({e.id, weight});
      else it->weight = std::max(it->weight, weight);
    }
  };
  // Every change at place i keeps the first i letters.
  for_each_one_slip(
      roman, [&](size_t i) { return begun[i].first < begun[i].second; }, alike_letters, look_up);
  std::stable_sort(out.begin(), out.end(),
                   [](const RomanCandidate& a, const RomanCandidate& b) { return a.weight > b.weight; });
  return out;
}

namespace {

// The skeleton letter of each code point of the Bengali block, 0 for none.
constexpr std::array<char, 128> make_skeleton_letters() {
  std::array<char, 128> t{};
  auto set = [&t](char letter, std::initializer_list<char32_t> cps) {
    for (char32_t c : cps) t[c - 0x0980] = letter;
  };
  set('k', {0x0995, 0x0996});
  set('g', {0x0997, 0x0998});
  set('n', {0x0982, 0x0999, 0x099E, 0x09A3, 0x09A8});
  set('c', {0x099A, 0x099B});
  set('j', {0x099C, 0x099D, 0x09AF});
  set('t', {0x099F, 0x09A0, 0x09A4, 0x09A5, 0x09CE});
  set('d', {0x09A1, 0x09A2, 0x09A6, 0x09A7});
  set('p', {0x09AA, 0x09AB});
  set('b', {0x09AC, 0x09AD});
  set('m', {0x09AE});
  set('r', {0x098B, 0x09B0, 0x09C3, 0x09DC, 0x09DD});
  set('l', {0x09B2});
  set('s', {0x09B6, 0x09B7, 0x09B8});
  set('h', {0x09B9});
  return t;
}
constexpr auto kSkeletonLetters = make_skeleton_letters();

// Appends the skeleton of the text to `key`, checking the text as it goes:
// false, with the key unfinished, for bytes that are not UTF-8. Only the
// Bengali block has skeleton letters, so only its characters (E0 A6 xx and
// E0 A7 xx) are decoded.
bool append_skeleton(std::string_view text, std::string& key) {
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  const size_t from = key.size();
  bool after_virama = false;
  for (size_t i = 0; i < n;) {
    const size_t length = unicode::utf8_sequence_length(b + i, b + n);
    if (length == 0) return false;
    char32_t c = 0;
    if (length == 3 && b[i] == 0xE0 && (b[i + 1] == 0xA6 || b[i + 1] == 0xA7)) {
      c = 0x0900 | (char32_t(b[i + 1] & 0x03) << 6) | (b[i + 2] & 0x3F);
    }
    char letter = c != 0 ? kSkeletonLetters[c - 0x0980] : 0;
    // য after a virama is the ya-phala, a mark on the consonant before it.
    if (c == 0x09AF && after_virama) letter = 0;
    if (letter && (key.size() == from || key.back() != letter)) key.push_back(letter);
    after_virama = c == 0x09CD;
    i += length;
  }
  return true;
}

}  // namespace

std::string skeleton_key(std::string_view text) {
  std::string key;
  if (!append_skeleton(text, key)) key.clear();
  return key;
}

uint32_t WordIndex::add(std::string_view key) {
  const size_t hash = std::hash<std::string_view>{}(key);
  if (2 * (keys_.size() + 1) > slots_.size()) {
    // At most half full: twice the size, every key placed again by its hash.
    slots_.assign(std::max<size_t>(1024, 2 * slots_.size()), 0);
    const size_t mask = slots_.size() - 1;
    for (uint32_t k = 0; k < keys_.size(); ++k) {
      size_t i = keys_[k].hash & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = k + 1;
    }
  }
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  for (; slots_[i] != 0; i = (i + 1) & mask) {
    const Key& k = keys_[slots_[i] - 1];
    if (k.hash == hash && text_of(k) == key) return slots_[i] - 1;
  }
  const auto index = static_cast<uint32_t>(keys_.size());
  keys_.push_back(Key{hash, static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(key.size()), 0, 0});
  text_ += key;
  slots_[i] = index + 1;
  return index;
}

std::span<const uint32_t> WordIndex::find(std::string_view key) const {
  if (slots_.empty()) return {};
  const size_t hash = std::hash<std::string_view>{}(key);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask; slots_[i] != 0; i = (i + 1) & mask) {
    const Key& k = keys_[slots_[i] - 1];
    if (k.hash == hash && text_of(k) == key) return std::span<const uint32_t>(ids_).subspan(k.first, k.count);
  }
  return {};
}

// The index of the ids from..to-1 under their keys: `key_of(id, key)` fills
// the key of an id (given empty) and says whether the id has one. First the
// keys and the size of each list, then the lists, filled in id order so that
// each is ascending.
template <class KeyOf>
WordIndex build_index(uint32_t from, uint32_t to, KeyOf&& key_of) {
  WordIndex index;
  std::vector<uint32_t> key_at(to > from ? to - from : 0, 0);  // key index + 1; 0 for none
  std::string key;
  for (uint32_t id = from; id < to; ++id) {
    key.clear();
    if (!key_of(id, key)) continue;
    const uint32_t k = index.add(key);
    ++index.keys_[k].count;
    key_at[id - from] = k + 1;
  }
  uint32_t at = 0;
  for (auto& k : index.keys_) {
    k.first = at;
    at += k.count;
    k.count = 0;
  }
  index.ids_.resize(at);
  for (uint32_t id = from; id < to; ++id) {
    if (key_at[id - from] == 0) continue;
    auto& k = index.keys_[key_at[id - from] - 1];
    index.ids_[k.first + k.count++] = id;
  }
  return index;
}

WordIndex build_word_index(const LanguageModel& m) {
  return build_index(1, m.word_count, [&m](uint32_t id, std::string& key) {
    // A word that is not UTF-8 reads as empty text, which has no skeleton.
    return append_skeleton(word_bytes(m, id), key) && !key.empty();
  });
}

std::span<const uint32_t> lookup_word_index(const LanguageModel& m, std::string_view key) {
  std::call_once(m.word_index_built, [&m] { m.word_index = build_word_index(m); });
  return m.word_index.find(key);
}

namespace {

bool is_roman_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

void append_consonants(std::string_view roman, std::string& out) {
  for (char c : roman) {
    if (!is_roman_vowel(c)) out.push_back(c);
  }
}

bool common_enough(const LanguageModel& m, uint32_t id) {
  return id < m.word_count && score_of(m.bytes[m.unigrams + id]) >= kShortenedGate;
}

}  // namespace

bool shortens(std::string_view typed, std::string_view key) {
  if (typed.size() >= key.size()) return false;
  // The vowels typed between two consonants must be some of the key's there,
  // in order; the consonants must be the key's own.
  size_t k = 0;
  for (size_t t = 0; t < typed.size(); ++t) {
    const char c = typed[t];
    if (is_roman_vowel(c)) {
      while (k < key.size() && is_roman_vowel(key[k]) && key[k] != c) ++k;
    } else {
      const size_t from = k;
      while (k < key.size() && is_roman_vowel(key[k])) ++k;
      // Letters that every vowel between them left out brings together must
      // still read as two: a doubled letter is a doubled sound (sunno is
      // শূন্য, never শুনুন's sununo) and an h after a consonant makes one
      // letter of the two (kh, bh).
      if (k > from && t > 0 && !is_roman_vowel(typed[t - 1]) && (typed[t - 1] == c || c == 'h')) return false;
    }
    if (k == key.size() || key[k] != c) return false;
    ++k;
  }
  while (k < key.size() && is_roman_vowel(key[k])) ++k;
  if (k != key.size()) return false;
  return !typed.empty() && is_roman_vowel(typed[0]) == is_roman_vowel(key[0]);
}

std::vector<uint32_t> shortened_words(const LanguageModel& m, std::string_view typed) {
  std::call_once(m.shortened_index_built, [&m] {
    // Only the keys that list a common word, by their consonants: a few
    // tens of thousands of the model's keys.
    m.shortened_index = build_index(0, m.roman_count, [&m](uint32_t i, std::string& key) {
      const Entries list = list_at(m, m.roman_list_offsets, m.roman_entries, i);
      if (std::none_of(list.begin(), list.end(), [&m](ScoredId e) { return common_enough(m, e.id); })) return false;
      append_consonants(roman_key(m, i), key);
      return key.size() >= 2;
    });
  });
  std::string consonants;
  append_consonants(typed, consonants);
  if (consonants.size() < 2) return {};
  std::vector<uint32_t> out;
  for (uint32_t i : m.shortened_index.find(consonants)) {
    if (!shortens(typed, roman_key(m, i))) continue;
    for (ScoredId e : list_at(m, m.roman_list_offsets, m.roman_entries, i)) {
      if (common_enough(m, e.id)) out.push_back(e.id);
    }
  }
  // Ids run from the most probable word down.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void build_indexes(const LanguageModel& m) {
  lookup_word_index(m, "");
  shortened_words(m, "");
}

UnpackedModel unpack(const LanguageModel& m) {
  UnpackedModel t;
  t.words.reserve(m.word_count);
  t.unigrams.assign(m.bytes + m.unigrams, m.bytes + m.unigrams + m.word_count);
  t.bigrams.reserve(m.word_count);
  for (uint32_t id = 0; id < m.word_count; ++id) {
    t.words.emplace_back(word(m, id));
    Entries list = bigrams(m, id);
    t.bigrams.emplace_back(list.begin(), list.end());
  }
  t.trigrams.reserve(m.trigram_count);
  for (uint32_t j = 0; j < m.trigram_count; ++j) {
    uint64_t key = load64(m.bytes + m.trigram_keys + 8 * size_t{j});
    Entries list = list_at(m, m.trigram_offsets, m.trigram_entries, j);
    t.trigrams.push_back({static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key), {list.begin(), list.end()}});
  }
  t.roman.reserve(m.roman_count);
  for (uint32_t i = 0; i < m.roman_count; ++i) {
    Entries list = list_at(m, m.roman_list_offsets, m.roman_entries, i);
    t.roman.push_back({std::string(roman_key(m, i)), {list.begin(), list.end()}});
  }
  return t;
}

namespace {

class Writer {
 public:
  explicit Writer(size_t size) { out_.reserve(size); }
  void bytes(std::string_view b) { out_.append(b); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>(v >> (8 * i)));
  }
  void u64(uint64_t v) {
    u32(static_cast<uint32_t>(v));
    u32(static_cast<uint32_t>(v >> 32));
  }
  void entries(const std::vector<ScoredId>& list) {
    for (ScoredId e : list) u32(e.id << 8 | e.score);
  }
  // 0, then the running total after each item.
  template <class Items, class Size>
  void running_offsets(const Items& items, Size size_of) {
    uint32_t total = 0;
    u32(0);
    for (const auto& item : items) u32(total += static_cast<uint32_t>(size_of(item)));
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

}  // namespace

std::string write_model(const UnpackedModel& t, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot write the language model: " + why;
    return std::string{};
  };
  const uint64_t kLimit = std::numeric_limits<uint32_t>::max();
  uint64_t V = t.words.size();
  if (t.unigrams.size() != V || t.bigrams.size() != V)
    return fail("the word, unigram and bigram tables differ in length");

  std::vector<const TrigramList*> trigrams;
  trigrams.reserve(t.trigrams.size());
  for (const auto& tri : t.trigrams) trigrams.push_back(&tri);
  std::stable_sort(trigrams.begin(), trigrams.end(), [](const TrigramList* a, const TrigramList* b) {
    return std::pair(a->first, a->second) < std::pair(b->first, b->second);
  });
  std::vector<const RomanList*> roman;
  roman.reserve(t.roman.size());
  for (const auto& r : t.roman) roman.push_back(&r);
  std::stable_sort(roman.begin(), roman.end(), [](const RomanList* a, const RomanList* b) { return a->key < b->key; });

  uint64_t W = 0, B = 0, E = 0, R = 0, L = 0;
  bool ids_fit = true;
  auto count_entries = [&](const std::vector<ScoredId>& list, uint64_t& total) {
    total += list.size();
    for (ScoredId e : list) ids_fit = ids_fit && e.id <= kMaxEntryId;
  };
  for (const auto& w : t.words) W += w.size();
  for (const auto& list : t.bigrams) count_entries(list, B);
  for (const auto* tri : trigrams) count_entries(tri->entries, E);
  for (const auto* r : roman) {
    R += r->key.size();
    count_entries(r->entries, L);
  }
  if (!ids_fit) return fail("a list names an id above 24 bits");
  if (std::max({V, B, uint64_t{trigrams.size()}, E, uint64_t{roman.size()}, L, W, R}) > kLimit) {
    return fail("a section is too large for 32-bit offsets");
  }

  uint64_t T = trigrams.size(), K = roman.size();
  Writer w(kHeaderSize + 4 * (V + 1) + W + V + 4 * (V + 1) + 4 * B + 8 * T + 4 * (T + 1) + 4 * E + 4 * (K + 1) + R +
           4 * (K + 1) + 4 * L);
  w.bytes({kMagic, 6});
  for (uint64_t count : {V, B, T, E, K, L}) w.u32(static_cast<uint32_t>(count));

  w.running_offsets(t.words, [](const std::string& s) { return s.size(); });
  for (const auto& word : t.words) w.bytes(word);
  w.bytes({reinterpret_cast<const char*>(t.unigrams.data()), t.unigrams.size()});
  w.running_offsets(t.bigrams, [](const auto& list) { return list.size(); });
  for (const auto& list : t.bigrams) w.entries(list);

  for (const auto* tri : trigrams) w.u64(uint64_t{tri->first} << 32 | tri->second);
  w.running_offsets(trigrams, [](const TrigramList* tri) { return tri->entries.size(); });
  for (const auto* tri : trigrams) w.entries(tri->entries);

  w.running_offsets(roman, [](const RomanList* r) { return r->key.size(); });
  for (const auto* r : roman) w.bytes(r->key);
  w.running_offsets(roman, [](const RomanList* r) { return r->entries.size(); });
  for (const auto* r : roman) w.entries(r->entries);
  return w.take();
}

bool knows_pair(const LanguageModel* m, std::string_view first, std::string_view second) {
  if (!m || m->ids.empty()) return false;
  auto a = m->ids.find(first), b = m->ids.find(second);
  if (!a || !b) return false;
  Entries list = bigrams(*m, *a);
  for (size_t i = 0; i < std::min<size_t>(list.size(), 16); ++i) {
    if (list[i].id == *b) return true;
  }
  return false;
}

}  // namespace zarvik::model
