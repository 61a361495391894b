#include "spell_check.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "dictionary_data.h"
#include "files.h"
#include "json.h"
#include "suggest.h"
#include "suggest_patterns.h"
#include "unicode.h"

namespace zarvik::spell {

namespace fs = std::filesystem;
using unicode::first_scalar;
using unicode::last_scalar;

namespace {

// Byte offsets of every scalar of valid UTF-8, and the text's length last.
std::vector<size_t> scalar_offsets(std::string_view text) {
  std::vector<size_t> out;
  out.reserve(text.size() / 3 + 2);
  for (size_t i = 0; i < text.size();) {
    out.push_back(i);
    unicode::next_scalar(text, i);
  }
  out.push_back(text.size());
  return out;
}

constexpr bool word_char_in_block(char32_t c) {
  return c <= 0x0983 || (c >= 0x0985 && c <= 0x098C) || c == 0x098F || c == 0x0990 || (c >= 0x0993 && c <= 0x09A8) ||
         (c >= 0x09AA && c <= 0x09B0) || c == 0x09B2 || (c >= 0x09B6 && c <= 0x09B9) || (c >= 0x09BC && c <= 0x09C4) ||
         c == 0x09C7 || c == 0x09C8 || (c >= 0x09CB && c <= 0x09CE) || c == 0x09D7 || c == 0x09DC || c == 0x09DD ||
         (c >= 0x09DF && c <= 0x09E3) || (c >= 0x09E6 && c <= 0x09FA);
}

// The word characters of the Bengali block, U+0981 on, as a table: the
// splitter asks once for every character of the text.
constexpr std::array<bool, 128> kWordChars = [] {
  std::array<bool, 128> t{};
  for (char32_t c = 0x0981; c < 0x0A00; ++c) t[c - 0x0980] = word_char_in_block(c);
  return t;
}();

inline bool is_word_char(char32_t c) {
  if (c >= 0x0980 && c < 0x0A00) return kWordChars[c - 0x0980];
  return c == 0x200C || c == 0x200D;
}

uint64_t load8(const char* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  return x;
}

// A fast hash of a short text, 8 bytes at a step. The last step reads the
// last 8 bytes, overlapping the one before, so that no step calls memcpy for
// a tail of unknown length.
uint64_t word_hash(std::string_view w) {
  const char* p = w.data();
  const size_t n = w.size();
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  uint64_t last = 0;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      h = (h ^ load8(p + i)) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    }
    last = load8(p + n - 8);
  } else {
    for (size_t i = 0; i < n; ++i) last |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
  }
  h = (h ^ last) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

bool same_bytes(const char* a, const char* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if (load8(a + i) != load8(b + i)) return false;
  }
  for (; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// A word of at most 15 characters of the Bengali block as two numbers: the
// length, then each character's place in the block with the high bit set,
// padded with zeros, so no two words pack alike.
struct PackedWord {
  uint64_t lo, hi;
};

[[gnu::always_inline]] inline bool pack_word(std::string_view w, PackedWord& k) {
  constexpr size_t kMost = 15;
  const auto* b = reinterpret_cast<const unsigned char*>(w.data());
  const size_t n = w.size() / 3;
  if (n == 0 || n > kMost || w.size() != 3 * n) return false;
  // Made in registers: bytes stored one by one and read back as a
  // number would wait for the stores.
  uint64_t lo = n, hi = 0;
  for (size_t i = 0; i < n; ++i, b += 3) {
    if (b[0] != 0xE0 || (b[1] & 0xFE) != 0xA6 || (b[2] & 0xC0) != 0x80) return false;
    const uint64_t c = 0x80 | ((b[1] & 1) << 6) | (b[2] & 0x3F);
    if (i < 7) {
      lo |= c << (8 * (i + 1));
    } else {
      hi |= c << (8 * (i - 7));
    }
  }
  k.lo = lo;
  k.hi = hi;
  return true;
}

[[gnu::always_inline]] inline uint64_t packed_hash(const PackedWord& k) {
  uint64_t h = (k.lo ^ (k.hi * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
  h ^= h >> 32;
  return h * 0xC4CEB9FE1A85EC53ull;
}

// The dictionary words as one open-addressing table of 16-byte slots that
// hold the words themselves, a byte per character: nearly every Bangla word
// is at most 15 characters of the Bengali block, written as their places in
// the block, so a lookup that finds its word reads one slot (one cache line)
// and compares two numbers, and one that does not reads a few slots of the
// same lines. A slot's first byte is the word's length in characters (0: free),
// the rest its characters with the high bit set, padded with zeros, so no two
// words have the same slot content. Words that do not fit (longer, or with a
// character from outside the block) are kept apart, sorted, and numbered
// after the slots. The table is sized to the words (half full: a word that
// is not there is told after two or three slots), not to a power of two.
// No caller asks about the empty word, so it is never stored.
class FlatWords {
 public:
  static constexpr size_t kNone = SIZE_MAX;

  void build(const std::vector<std::string_view>& words) {
    size_t fitting = 0;
    Key k;
    for (std::string_view w : words) fitting += fits(w, k);
    slots_.assign(std::max<size_t>(4, 2 * fitting), Slot{});
    apart_.clear();
    for (std::string_view w : words) {
      if (w.empty()) continue;
      if (!fits(w, k)) {
        apart_.emplace_back(w);
        continue;
      }
      size_t i = home(k);
      for (; slots_[i].lo != 0; i = next(i)) {
        if (slots_[i].lo == k.lo && slots_[i].hi == k.hi) break;  // the first of repeated words stays
      }
      slots_[i] = Slot{k.lo, k.hi};
    }
    std::sort(apart_.begin(), apart_.end());
    apart_.erase(std::unique(apart_.begin(), apart_.end()), apart_.end());
  }

  // The slot holding the word, else kNone; a slot of the table's own
  // words, below slot_count(), for the marks kept beside the table.
  [[gnu::always_inline]] size_t find(std::string_view w) const {
    Key k;
    if (!fits(w, k)) return find_apart(w);
    if (slots_.empty()) return kNone;
    for (size_t i = home(k);; i = next(i)) {
      const Slot& s = slots_[i];
      if (s.lo == k.lo && s.hi == k.hi) return i;
      if (s.lo == 0) return kNone;
    }
  }
  bool contains(std::string_view w) const { return find(w) != kNone; }
  size_t slot_count() const { return slots_.size() + apart_.size(); }
  // The bytes the table takes.
  size_t bytes() const {
    size_t n = slots_.size() * sizeof(Slot) + apart_.capacity() * sizeof(std::string);
    for (const auto& w : apart_) n += w.capacity() > 15 ? w.capacity() : 0;
    return n;
  }

 private:
  struct alignas(16) Slot {
    uint64_t lo = 0;  // the length, then the first 7 characters
    uint64_t hi = 0;  // characters 8 to 15
  };
  using Key = PackedWord;
  [[gnu::always_inline]] static bool fits(std::string_view w, Key& k) { return pack_word(w, k); }

  [[gnu::always_inline]] size_t home(const Key& k) const {
    return static_cast<size_t>((static_cast<unsigned __int128>(packed_hash(k)) * slots_.size()) >> 64);
  }
  [[gnu::always_inline]] size_t next(size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }
  size_t find_apart(std::string_view w) const {
    if (w.empty()) return kNone;
    const auto it = std::lower_bound(apart_.begin(), apart_.end(), w);
    return it != apart_.end() && *it == w ? slots_.size() + size_t(it - apart_.begin()) : kNone;
  }

  std::vector<Slot> slots_;
  std::vector<std::string> apart_;
};

// The beginnings (or endings) of the dictionary's words, each a run of whole
// characters, as one bit per hash: a clear bit means no word begins (ends)
// so, a set bit only perhaps. A word can only be found where its beginning
// and its end both are, which spares most lookups of the compound tests.
// The hash is taken a character at a time, so that all beginnings of a word
// (read forwards) or all endings (read backwards) cost one pass.
class EdgeBits {
 public:
  static constexpr uint64_t kStart = 0xCBF29CE484222325ull;
  static uint64_t step(uint64_t h, char32_t c) { return (h ^ c) * 0x100000001B3ull; }

  // Eight bits an entry, of which each entry sets two in one 64-bit word:
  // a test still reads one word, and says "perhaps" wrongly about one time
  // in twenty instead of one in eight, each such time a lookup or a test of
  // parts spared. The table is that size exactly, not the next power of
  // two: a hash is mapped onto it by a multiply, which would otherwise
  // double a table of several megabytes for nothing.
  void reset(size_t entries) { bits_.assign(std::max<size_t>(1, (entries * 8 + 63) / 64), 0); }
  void add(uint64_t h) {
    h = mix(h);
    bits_[word_of(h)] |= mask_of(h);
  }
  [[gnu::always_inline]] bool may_hold(uint64_t h) const {
    if (bits_.empty()) return false;
    h = mix(h);
    const uint64_t m = mask_of(h);
    return (bits_[word_of(h)] & m) == m;
  }
  // Every beginning of `w` (the empty one too) when `backwards` is false,
  // else every ending; gives the hash of the whole word read so.
  uint64_t add_edges(std::string_view w, bool backwards) {
    uint64_t h = kStart;
    add(h);
    if (!backwards) {
      for (size_t i = 0; i < w.size();) add(h = step(h, unicode::next_scalar(w, i)));
    } else {
      for (size_t i = w.size(); i > 0;) add(h = step(h, unicode::prev_scalar(w, i)));
    }
    return h;
  }

 private:
  [[gnu::always_inline]] static uint64_t mix(uint64_t h) {
    h ^= h >> 32;
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return h;
  }
  [[gnu::always_inline]] size_t word_of(uint64_t h) const {
    return static_cast<size_t>((static_cast<unsigned __int128>(h) * bits_.size()) >> 64);
  }
  [[gnu::always_inline]] static uint64_t mask_of(uint64_t h) {
    return uint64_t{1} << (h & 63) | uint64_t{1} << ((h >> 6) & 63);
  }
  std::vector<uint64_t> bits_;
};

// The byte scans below work on valid UTF-8, where E0 only ever leads a
// three-byte character and the Bengali block is E0 A6 xx and E0 A7 xx.

// What the check asks of a word's bytes before it looks the word up, in one
// pass: whether it holds a nukta, a joiner (ZWJ, ZWNJ) or a character that
// `ignored` (indexed by the place in the Bengali block) marks, and how many
// characters it has.
WordScan scan_word(std::string_view s, const std::array<bool, 128>& ignored) {
  WordScan r;
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    if (b[i] == 0xE0 && i + 2 < n && (b[i + 1] & 0xFE) == 0xA6) {
      const size_t at = ((b[i + 1] & 1) << 6) | (b[i + 2] & 0x3F);
      r.nukta |= at == 0x3C;
      r.ignored |= ignored[at];
      ++r.scalars;
      i += 3;
      continue;
    }
    if (b[i] == 0xE2 && i + 2 < n && b[i + 1] == 0x80 && (b[i + 2] == 0x8C || b[i + 2] == 0x8D)) r.joiner = true;
    if ((b[i] & 0xC0) != 0x80) ++r.scalars;
    ++i;
  }
  return r;
}

constexpr bool is_bengali_digit(char32_t c) { return c >= 0x09E6 && c <= 0x09EF; }
constexpr bool is_assamese(char32_t c) { return c == 0x09F0 || c == 0x09F1; }
constexpr bool is_archaic(char32_t c) {
  return c == 0x098C || c == 0x09BD || c == 0x09C4 || c == 0x09D7 || (c >= 0x09E0 && c <= 0x09E3) || c == 0x09F2 ||
         (c >= 0x09F4 && c <= 0x09FA);
}

// The characters of the Bengali block that make a word ignored, for each
// choice of the three switches (numbers 1, Assamese 2, ancient 4): one
// lookup per character of every word checked.
constexpr std::array<std::array<bool, 128>, 8> kIgnoredChars = [] {
  std::array<std::array<bool, 128>, 8> t{};
  for (size_t o = 0; o < 8; ++o) {
    for (char32_t c = 0x0980; c < 0x0A00; ++c) {
      t[o][c - 0x0980] = ((o & 1) && is_bengali_digit(c)) || ((o & 2) && is_assamese(c)) || ((o & 4) && is_archaic(c));
    }
  }
  return t;
}();

// The kinds of character a check asks about, as bits: the three that the
// switches may ignore (in the switches' order), the nukta and a joiner.
enum CharKind : uint8_t { kDigit = 1, kAssamese = 2, kArchaic = 4, kNuktaSign = 8, kJoiner = 16 };
constexpr std::array<uint8_t, 128> kCharKinds = [] {
  std::array<uint8_t, 128> t{};
  for (char32_t c = 0x0980; c < 0x0A00; ++c) {
    t[c - 0x0980] = (is_bengali_digit(c) ? kDigit : 0) | (is_assamese(c) ? kAssamese : 0) |
                    (is_archaic(c) ? kArchaic : 0) | (c == 0x09BC ? kNuktaSign : 0);
  }
  return t;
}();

size_t ignored_choice(const SpellOptions& o) {
  return size_t{o.ignoreNumbers} | size_t{o.ignoreAssamese} << 1 | size_t{o.ignoreAncient} << 2;
}

// The characters of one word as each_word() read them: which of the kinds
// the check asks about it holds, and how many characters it has. The check reads from it what it
// would otherwise scan the word's bytes for again.
struct CharsSeen {
  uint8_t kinds = 0;  // the CharKind bits of its characters
  size_t count = 0;
};

// What scan_word() finds in a word, from what each_word() saw of it.
// `ignored` is ignored_choice(): the CharKind bits the options ignore.
WordScan scan_of(const CharsSeen& seen, size_t ignored) {
  WordScan r;
  r.nukta = seen.kinds & kNuktaSign;
  r.joiner = seen.kinds & kJoiner;
  r.ignored = seen.kinds & ignored;
  r.scalars = seen.count;
  return r;
}

bool is_ascii_alnum(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The characters that would break a pattern if a key carried them in.
bool breaks_pattern(char32_t c) {
  static constexpr std::u32string_view kBreaking = U"\\|()[]{}^$*+?.~!@#%&-_='\";<>/,:`";
  return kBreaking.find(c) != std::u32string_view::npos;
}

bool is_vowel(char32_t c) {
  return (c >= 0x0985 && c <= 0x098C) || c == 0x098F || c == 0x0990 || c == 0x0993 || c == 0x0994 ||
         (c >= 0x09BE && c <= 0x09C4) || c == 0x09C7 || c == 0x09C8 || c == 0x09CB || c == 0x09CC ||
         (c >= 0x09E0 && c <= 0x09E3);
}

// The vowel signs before which a stem ending in a vowel takes ya; ো is not one.
bool takes_ya_before(char32_t c) {
  return (c >= 0x09BE && c <= 0x09C4) || c == 0x09C7 || c == 0x09C8 || c == 0x09CC || c == 0x09E2 || c == 0x09E3;
}

// The same as edit_distance(a, b) < 2, in one pass.
bool within_one_edit(std::u32string_view a, std::u32string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (a.size() == b.size()) return i == a.size() || a.substr(i + 1) == b.substr(i + 1);
  return a.substr(i) == b.substr(i + 1);
}

// Whether b is a with one block of at most two characters put for another
// of at most two (a ফলা or a reph left out or added, two neighbours
// swapped, ক্খ for ঃখ), or with two characters a character apart put for
// others (পবিরার for পরিবার, ঙ্গ for জ্ঞ).
bool within_one_block(std::u32string_view a, std::u32string_view b) {
  const size_t n = a.size(), m = b.size();
  size_t p = 0;
  while (p < n && p < m && a[p] == b[p]) ++p;
  size_t s = 0;
  while (s < n - p && s < m - p && a[n - 1 - s] == b[m - 1 - s]) ++s;
  const size_t da = n - p - s, db = m - p - s;
  if (da <= 2 && db <= 2) return da + db > 0;
  return n == m && da == 3 && a[p + 1] == b[p + 1];
}

std::string serialize_words(const std::set<std::string, std::less<>>& words) {
  if (words.empty()) return "[]";
  std::string out = "[";
  bool first = true;
  for (const auto& w : words) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    json::append_string(out, w);
  }
  out += "\n]";
  return out;
}

const std::shared_ptr<const suggest::GroupIndex>& empty_index() {
  static const auto index =
      std::make_shared<const suggest::GroupIndex>(std::make_shared<const suggest::DictionaryData>());
  return index;
}

// Spell patterns are long and each takes a moment to compile; a few dozen
// cover the keys and stems of the words a user asks about in a session.
constexpr size_t kPatternCacheEntries = 32;

// How much a step of the phonetic key weighs against a step of the letters
// when corrections are ranked: a change of sound costs nine changes of
// letters that keep it.
constexpr uint64_t kKeyWeight = 9;
// And how much an order of magnitude of use in running text weighs.
constexpr double kUseWeight = 4;

}  // namespace

// ---- Options and records ------------------------------------------------------

namespace {

// The options as a flat record of the four switches, each true, false or
// null, as the application writes them at every check; none for anything
// else (another member, a repeated one, an escape, another value), which
// the general reader then reads.
std::optional<SpellOptions> read_flat_options(std::string_view t) {
  static constexpr std::string_view kNames[] = {"ignoreSingle", "ignoreNumbers", "ignoreAssamese", "ignoreAncient"};
  SpellOptions o;
  bool* flags[] = {&o.ignoreSingle, &o.ignoreNumbers, &o.ignoreAssamese, &o.ignoreAncient};
  unsigned seen = 0;
  size_t i = 0;
  auto space = [&] {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
  };
  auto next_is = [&](char c) {
    space();
    if (i >= t.size() || t[i] != c) return false;
    ++i;
    return true;
  };
  auto end = [&]() -> std::optional<SpellOptions> {
    space();
    if (i != t.size()) return std::nullopt;
    return o;
  };
  if (!next_is('{')) return std::nullopt;
  if (next_is('}')) return end();
  for (;;) {
    if (!next_is('"')) return std::nullopt;
    const size_t close = t.find('"', i);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view name = t.substr(i, close - i);
    i = close + 1;
    size_t which = 0;
    while (which < 4 && name != kNames[which]) ++which;
    if (which == 4 || (seen >> which & 1)) return std::nullopt;
    seen |= 1u << which;
    if (!next_is(':')) return std::nullopt;
    const std::string_view rest = t.substr(i);
    if (rest.starts_with("true") || rest.starts_with("null")) {
      *flags[which] = true;
      i += 4;
    } else if (rest.starts_with("false")) {
      *flags[which] = false;
      i += 5;
    } else {
      return std::nullopt;
    }
    if (next_is(',')) continue;
    if (next_is('}')) return end();
    return std::nullopt;
  }
}

// The record as the application writes it at every check: the four
// switches true or false, the members in byte order, no spaces. Read by
// comparing with that layout; none for anything else, which the flat
// reader then reads.
std::optional<SpellOptions> read_written_options(std::string_view t) {
  static constexpr std::string_view kMembers[] = {
      "{\"ignoreAncient\":", ",\"ignoreAssamese\":", ",\"ignoreNumbers\":", ",\"ignoreSingle\":"};
  SpellOptions o;
  bool* flags[] = {&o.ignoreAncient, &o.ignoreAssamese, &o.ignoreNumbers, &o.ignoreSingle};
  for (size_t k = 0; k < 4; ++k) {
    if (!t.starts_with(kMembers[k])) return std::nullopt;
    t.remove_prefix(kMembers[k].size());
    if (t.starts_with("true")) {
      *flags[k] = true;
      t.remove_prefix(4);
    } else if (t.starts_with("false")) {
      *flags[k] = false;
      t.remove_prefix(5);
    } else {
      return std::nullopt;
    }
  }
  if (t != "}") return std::nullopt;
  return o;
}

}  // namespace

SpellOptions read_unchecked_options(std::string_view bytes) {
  // What nearly every caller sends, read without the general reader: the
  // flat record is all ASCII, so it is UTF-8 without a look at each byte.
  if (bytes.empty() || bytes == "{}") return SpellOptions{};
  if (auto written = read_written_options(bytes)) return *written;
  if (auto flat = read_flat_options(bytes)) return *flat;
  return read_options(unicode::valid_utf8(bytes) ? bytes : std::string_view());
}

SpellOptions read_options(std::string_view json_text) {
  // What nearly every caller sends: all four on, no reader needed.
  if (json_text.empty() || json_text == "{}") return SpellOptions{};
  if (auto written = read_written_options(json_text)) return *written;
  if (auto flat = read_flat_options(json_text)) return *flat;
  auto read = json::decode<SpellOptions>(json_text, [](json::Decoder& d, const json::Value& v) {
    auto r = d.record(
        v, "SpellOptions",
        {{"ignoreSingle", false}, {"ignoreNumbers", false}, {"ignoreAssamese", false}, {"ignoreAncient", false}});
    auto flag = [&](size_t i) {
      return d.field(r, i, [&](const json::Value* x) { return x == nullptr || x->is_null() || d.boolean(*x); });
    };
    SpellOptions o;
    o.ignoreSingle = flag(0);
    o.ignoreNumbers = flag(1);
    o.ignoreAssamese = flag(2);
    o.ignoreAncient = flag(3);
    return o;
  });
  return read.value_or(SpellOptions{});
}

namespace {

// Calls f(byte offset, byte length, UTF-16 start, UTF-16 end, characters) for every word
// of the text, checking the text as it goes: false, with no more calls, at
// the first byte that is not strict UTF-8. Checking and splitting in one pass
// reads a long text once instead of twice. f also gets what the word's
// characters are (see CharsSeen).
template <class F>
bool each_word(std::string_view text, F&& f) {
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  uint64_t position = 0;  // in UTF-16 units
  uint64_t start = 0;
  size_t open_at = 0;
  bool open = false;
  CharsSeen seen;
  for (size_t i = 0; i < n;) {
    size_t length = 3;
    bool word = false;
    size_t at = 0;
    if (b[i] == 0xE0 && i + 2 < n && (b[i + 1] & 0xFE) == 0xA6 && (b[i + 2] & 0xC0) == 0x80) {
      // E0 A6 xx and E0 A7 xx, the Bengali block and most of a Bangla text,
      // are valid as they stand.
      at = ((b[i + 1] & 1) << 6) | (b[i + 2] & 0x3F);
      word = kWordChars[at];
    } else {
      length = unicode::utf8_sequence_length(b + i, b + n);
      if (length == 0) return false;
      // Every word character is a three-byte sequence.
      if (length == 3) {
        const char32_t c = (char32_t(b[i] & 0x0F) << 12) | (char32_t(b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F);
        word = is_word_char(c);
        if (c >= 0x0980 && c < 0x0A00) at = c - 0x0980;
        else at = SIZE_MAX;  // a joiner
      }
    }
    if (word) {
      if (!open) {
        open = true;
        open_at = i;
        start = position;
        seen = CharsSeen{};
      }
      ++seen.count;
      seen.kinds |= at == SIZE_MAX ? uint8_t{kJoiner} : kCharKinds[at];
    } else if (open) {
      open = false;
      f(open_at, i - open_at, start, position, seen);
    }
    position += length == 4 ? 2 : 1;
    i += length;
  }
  if (open) f(open_at, n - open_at, start, position, seen);
  return true;
}

}  // namespace

std::vector<WordSpan> split_words(std::string_view text) {
  std::vector<WordSpan> out;
  each_word(text, [&](size_t at, size_t length, uint64_t start, uint64_t end, const CharsSeen&) {
    out.push_back(WordSpan{std::string(text.substr(at, length)), start, end});
  });
  return out;
}

std::string misspellings_json(const std::vector<WordSpan>& spans) {
  // Appended in place: a text with many misspellings builds a long answer.
  size_t size = 2;
  for (const auto& s : spans) size += s.word.size() + 64;
  std::string out;
  out.reserve(size);
  out += '[';
  auto number = [&](std::string_view name, uint64_t n) {
    out += name;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
  };
  for (const auto& s : spans) {
    if (out.size() > 1) out += ',';
    number("{\"start\":", s.start);
    number(",\"end\":", s.end);
    out += ",\"word\":";
    json::append_string(out, s.word);
    out += '}';
  }
  out += ']';
  return out;
}

std::string suggestions_json(const SpellSuggestions& s) {
  auto list = [](std::string& out, const std::vector<std::string>& words) {
    out += '[';
    for (size_t i = 0; i < words.size(); ++i) {
      if (i) out += ',';
      json::append_string(out, words[i]);
    }
    out += ']';
  };
  std::string out = "{\"suggestions\":";
  list(out, s.suggestions);
  out += ",\"all\":";
  list(out, s.all);
  out += '}';
  return out;
}

// ---- Letter operations --------------------------------------------------------

std::string phonetic_key(std::string_view bangla) {
  const std::u32string c = unicode::to_utf32(bangla);
  std::string out;
  out.reserve(c.size() * 2);
  auto at = [&](size_t i) -> char32_t { return i < c.size() ? c[i] : 0; };
  for (size_t i = 0; i < c.size();) {
    const char32_t x = c[i];
    size_t used = 1;
    const char* written = "";
    switch (x) {
      case U'ং':
      case U'ঙ':
      case U'ঞ':
      case U'ণ':
      case U'ন': written = "n"; break;
      case U'অ':
        if (at(i + 1) == U'া') {
          written = "a";
          used = 2;
        } else {
          written = "o";
        }
        break;
      case U'আ':
      case U'া': written = "a"; break;
      case U'ই':
      case U'ঈ':
      case U'ি':
      case U'ী': written = "i"; break;
      case U'উ':
      case U'ঊ':
      case U'ু':
      case U'ূ': written = "u"; break;
      case U'ঋ':
      case U'ৃ': written = "ri"; break;
      case U'এ':
      case U'ে': written = "e"; break;
      case U'ঐ':
      case U'ৈ': written = "oi"; break;
      case U'ও':
      case U'ো': written = "o"; break;
      case U'ঔ':
      case U'ৌ': written = "ou"; break;
      case U'ক':
        if (at(i + 1) == U'্' && at(i + 2) == U'ষ') {
          written = "kh";
          used = 3;
        } else {
          written = "k";
        }
        break;
      case U'খ': written = "kh"; break;
      case U'গ': written = "g"; break;
      case U'ঘ': written = "gh"; break;
      case U'চ':
      case U'ছ': written = "c"; break;
      case U'জ':
      case U'য':
        if (at(i + 1) == U'্' && at(i + 2) == U'ঞ') {
          written = "gg";
          used = 3;
        } else {
          written = "z";
        }
        break;
      case U'ঝ': written = "jh"; break;
      case U'ট':
      case U'ত':
      case U'ৎ': written = "t"; break;
      case U'ঠ':
      case U'থ': written = "th"; break;
      case U'ড':
      case U'দ': written = "d"; break;
      case U'ঢ':
      case U'ধ': written = "dh"; break;
      case U'প': written = "p"; break;
      case U'ফ': written = "ph"; break;
      case U'ব': written = "b"; break;
      case U'ভ': written = "bh"; break;
      case U'ম': written = "m"; break;
      case U'র':
      case U'\u09DC':
      case U'\u09DD': written = "r"; break;
      case U'ল': written = "l"; break;
      case U'শ':
      case U'ষ':
      case U'স': written = "s"; break;
      case U'হ': written = "h"; break;
      case U'\u09DF': written = "y"; break;
      case U'্': {
        // A ba, ma or ya phola is not heard as a letter of its own; after a
        // reph the letter is the word's own (কর্মী, সর্ব, কার্য).
        const char32_t next = at(i + 1);
        if ((next == U'ব' || next == U'ম' || next == U'য') && at(i + 2) != U'্' && (i == 0 || c[i - 1] != U'র'))
          used = 2;
        break;
      }
      default:
        if (is_bengali_digit(x)) {
          out.push_back(static_cast<char>('0' + (x - 0x09E6)));
          ++i;
          continue;
        }
        break;
    }
    out += written;
    i += used;
  }
  return out;
}

std::string build_pattern(const RulesFile& rules, std::string_view key) {
  // The key lower-cased, without the characters that would break the pattern.
  std::u32string c;
  std::string s;  // the same in UTF-8, to compare roman chunks
  std::vector<size_t> off;
  for (size_t p = 0; p < key.size();) {
    char32_t x = unicode::next_scalar(key, p);
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (breaks_pattern(x)) continue;
    c.push_back(x);
    off.push_back(s.size());
    unicode::append_utf8(s, x);
  }
  std::string pattern;
  for (size_t i = 0; i < c.size();) {
    std::string one;
    unicode::append_utf8(one, c[i]);
    if (auto d = rules.digits.find(one); d != rules.digits.end()) {
      pattern += d->second;
      ++i;
    } else if (auto l = rules.letters.find(one); l != rules.letters.end()) {
      const std::pair<std::string, std::string>* fit = nullptr;
      for (const auto& pair : l->second) {
        if (!pair.first.empty() && s.compare(off[i], pair.first.size(), pair.first) == 0) {
          fit = &pair;
          break;
        }
      }
      if (fit == nullptr) {
        // The rules are checked when they are read; should a list still
        // lack the letter alone, the letter stands for itself, and typing
        // goes on.
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
          std::fputs("Zarvik: spell rules have no single-letter rule; letter used as is\n", stderr);
        pattern += one;
        pattern += rules.inject;
        ++i;
        continue;
      }
      const bool word_start = i == 0 || !is_ascii_alnum(c[i - 1]);
      if (fit->first == "o" && word_start) {
        pattern += rules.oFirst;
      } else if (fit->first == "r" && word_start) {
        pattern += rules.rFirst;
      } else {
        pattern += fit->second;
      }
      i += unicode::scalar_count(fit->first);
    } else {
      pattern += one;
      ++i;
    }
    pattern += rules.inject;
  }
  return pattern;
}

std::string attach_suffix(std::string_view stem, std::string_view suffix) {
  if (stem.empty() || suffix.empty()) return std::string(stem) + std::string(suffix);
  if (!suggest::suffix_joins(stem, suffix)) return {};
  const char32_t last = last_scalar(stem);
  if (last == U'ং') return without_last_char(stem) + "ঙ" + std::string(suffix);
  if (last == U'ৎ') return without_last_char(stem) + "ত" + std::string(suffix);
  if (is_vowel(last) && takes_ya_before(first_scalar(suffix))) {
    return std::string(stem) + "\u09DF" + std::string(suffix);
  }
  // After a nasal vowel (গাঁ) the sign joins with য় as after any vowel.
  if (last == 0x0981 && takes_ya_before(first_scalar(suffix))) {
    const std::string rest = without_last_char(stem);
    if (!rest.empty() && is_vowel(last_scalar(rest))) return std::string(stem) + "\u09DF" + std::string(suffix);
  }
  return std::string(stem) + std::string(suffix);
}

std::string without_last_char(std::string_view text) {
  size_t end = text.size();
  if (end > 0) unicode::prev_scalar(text, end);
  return std::string(text.substr(0, end));
}

// ---- The checker --------------------------------------------------------------

// One letter's words and bit tests (see Bounds::group_of).
struct SpellCheckerCore::Group {
  std::string_view key;  // empty: the letter begins no group
  size_t letter = 0;     // its place in the Bengali block
  std::once_flag made, bits_made;
  // Set once the tables are made: what every lookup after the first reads.
  std::atomic<bool> ready{false}, bits_ready{false};
  FlatWords words;
  EdgeBits begins, ends, whole;  // made apart, when a word of the letter is no dictionary word
};

// What the checker derives once from each DictionaryData. The lengths bound
// the stem and split tests without changing their answers: no suffix is
// longer than `longest_suffix` scalars and no dictionary word longer than
// `longest_word`.
struct SpellCheckerCore::Bounds {
  std::weak_ptr<const suggest::DictionaryData> of;
  size_t longest_suffix = 0;
  FlatWords suffixes;
  // The endings of the suffixes and the suffixes themselves, read
  // backwards: a word's tails are tried from its end, shortest first, and
  // the walk stops at the first tail that ends no suffix. The tables are
  // small enough to stay in the cache, where the suffix table is not.
  EdgeBits suffix_ends, suffix_whole;
  bool may_be_suffix(const char32_t* chars, size_t n) const {
    uint64_t h = EdgeBits::kStart;
    for (size_t i = n; i > 0; --i) h = EdgeBits::step(h, chars[i - 1]);
    return suffix_whole.may_hold(h);
  }
  // Calls f(k) for each k < n, from the last, where chars[k, n) may be a
  // suffix; stops when f answers true, and answers so.
  template <class F>
  bool each_suffix(const char32_t* chars, size_t n, F&& f) const {
    uint64_t h = EdgeBits::kStart;
    for (size_t k = n; k > 0; --k) {
      h = EdgeBits::step(h, chars[k - 1]);
      if (!suffix_ends.may_hold(h)) return false;
      if (suffix_whole.may_hold(h) && f(k - 1)) return true;
    }
    return false;
  }

  // The words of every group that begin with that group's letter (a word is
  // looked for only in the group of its first letter, so no other can
  // match), with bit tests of their beginnings, their endings and the words
  // themselves read forwards, which spare most table lookups of the stem,
  // compound and slip tests. Each letter's tables are made the first time a
  // word of that letter is looked up: one word waits for its own letter,
  // never for the whole dictionary, and a test touches one letter's bits.
  using Group = SpellCheckerCore::Group;

  // The word table of the letter `w` begins with, made if need be; none when
  // no group begins with it.
  [[gnu::always_inline]] const Group* group_of(const suggest::DictionaryData& dict, std::string_view w) const {
    const int letter = block_letter(w);
    if (letter < 0) return nullptr;
    Group& g = groups[size_t(letter)];
    // Only a letter that begins a group is ever made ready.
    if (g.ready.load(std::memory_order_acquire)) return &g;
    if (g.key.empty()) return nullptr;
    return make_words(dict, g, letter);
  }

  // The same with its bit tests made too.
  [[gnu::always_inline]] const Group* with_bits(const suggest::DictionaryData& dict, std::string_view w) const {
    const int letter = block_letter(w);
    // The bits are made only after the words.
    if (letter >= 0 && groups[size_t(letter)].bits_ready.load(std::memory_order_acquire))
      return &groups[size_t(letter)];
    return make_bits(dict, w);
  }

 private:
  [[gnu::noinline]] const Group* make_words(const suggest::DictionaryData& dict, Group& g, int letter) const {
    std::call_once(g.made, [&] {
      // The table keeps the first of repeated words, as the group's set does.
      std::vector<std::string_view> words;
      each_of_letter(dict, g, letter, [&](std::string_view x) { words.push_back(x); });
      g.words.build(words);
      g.ready.store(true, std::memory_order_release);
    });
    return &g;
  }

  [[gnu::noinline]] const Group* make_bits(const suggest::DictionaryData& dict, std::string_view w) const {
    const Group* found = group_of(dict, w);
    if (found == nullptr) return nullptr;
    Group& g = groups[size_t(block_letter(w))];
    if (g.bits_ready.load(std::memory_order_acquire)) return found;
    std::call_once(g.bits_made, [&] {
      size_t words = 0, count = 0;
      each_of_letter(dict, g, block_letter(w), [&](std::string_view x) { ++words, count += x.size() / 3 + 1; });
      g.begins.reset(count);
      g.ends.reset(count);
      // The bits of whole words are asked most and take little: twice as many.
      g.whole.reset(2 * words);
      each_of_letter(dict, g, block_letter(w), [&](std::string_view x) {
        g.whole.add(g.begins.add_edges(x, false));
        g.ends.add_edges(x, true);
      });
      g.bits_ready.store(true, std::memory_order_release);
    });
    return found;
  }

 public:
  // with_bits() of the words beginning with a vowel letter.
  const Group* vowel_group(const suggest::DictionaryData& dict, char32_t vowel) const {
    const std::array<char, 3> utf8 = {char(0xE0 | (vowel >> 12)), char(0x80 | ((vowel >> 6) & 0x3F)),
                                      char(0x80 | (vowel & 0x3F))};
    return with_bits(dict, std::string_view(utf8.data(), utf8.size()));
  }

  bool contains_word(const suggest::DictionaryData& dict, std::string_view w) const {
    const Group* g = group_of(dict, w);
    return g != nullptr && g->words.contains(w);
  }

  // No dictionary word is longer than this, in scalars; found once, when a
  // correction first needs it.
  size_t longest_word(const suggest::DictionaryData& dict) const {
    std::call_once(longest_made, [&] {
      for (const auto& [key, words] : dict.groups) {
        for (const auto& w : words) longest = std::max(longest, unicode::scalar_count(w));
      }
    });
    return longest;
  }

  Bounds() {
    for (char32_t c = 0x0980; c < 0x0A00; ++c) {
      groups[c - 0x0980].letter = c - 0x0980;
      if (auto key = group_key(c)) groups[c - 0x0980].key = *key;
    }
  }

 private:
  // The place in the Bengali block of the word's first letter (every
  // group's letter is there, three bytes long); -1 for any other start.
  static int block_letter(std::string_view w) {
    if (w.size() < 3 || w[0] != '\xE0' || (w[1] != '\xA6' && w[1] != '\xA7')) return -1;
    return ((w[1] & 1) << 6) | (w[2] & 0x3F);
  }

  template <class F>
  static void each_of_letter(const suggest::DictionaryData& dict, const Group& g, int letter, F&& f) {
    auto list = dict.groups.find(std::string(g.key));
    if (list == dict.groups.end()) return;
    for (std::string_view x : list->second) {
      if (block_letter(x) == letter) f(x);
    }
  }

  mutable std::array<Group, 128> groups;
  mutable std::once_flag longest_made;
  mutable size_t longest = 0;
};

// Whether each dictionary word is a spelling the standard rules reject, and
// whether every word that goes on past it (the word with a suffix) is a
// spelling they accept, for one set of data, fixes and model: two pairs of
// bits beside each slot of a letter's word table (asked, answer). A word's
// bits are set the first time a check asks, so a word known whole, or a
// stem with a suffix, costs table lookups, not the walk over the spelling
// fixes too; checks on other threads that ask at the same time find the
// same answer. A letter's bits are made when a word of it is first asked
// about: half a byte per slot.
class SpellCheckerCore::Marks {
 public:
  Marks() = default;
  Marks(const Marks&) = delete;
  Marks& operator=(const Marks&) = delete;
  ~Marks() {
    for (auto& l : letters_) delete[] l.load(std::memory_order_relaxed);
    delete[] words_.load(std::memory_order_relaxed);
  }

  // The answer for the word at `slot` of the letter's table, found by `ask`
  // when no check has asked before.
  template <class Ask>
  bool rejected(const Group& g, size_t slot, Ask&& ask) {
    return answer(g, slot, 0, ask);
  }
  // The same for the words that go on past it.
  template <class Ask>
  bool accepted_past(const Group& g, size_t slot, Ask&& ask) {
    return answer(g, slot, 2, ask);
  }

  // The verdict on a word the table does not hold whole (a stem with a
  // suffix, a compound, a slip the checker looks through), kept for the
  // words checked last: an editor asks again about every word it shows at
  // each change, and such a word costs several times the lookup of a
  // dictionary word. Two
  // cells share a cache line, so two words of one hash seldom push each
  // other out. A cell holds the word itself and a tag of its hash, written
  // tag last and read tag first and again after: a word whose cell another
  // check is rewriting meanwhile is asked again, so a verdict found is that
  // word's.
  template <class Ask>
  bool accepted_word(std::string_view w, Ask&& ask) {
    PackedWord k;
    if (!pack_word(w, k)) return ask();
    const uint64_t h = packed_hash(k);
    WordPair& pair = word_pairs()[h >> (64 - kWordPairBits)];
    constexpr uint64_t kSet = uint64_t{1} << 63;
    const uint64_t tag = kSet | (h & ~kSet & ~uint64_t{1});
    for (WordCell& cell : pair.cells) {
      const uint64_t have = cell.head.load(std::memory_order_acquire);
      if ((have & ~uint64_t{1}) != tag || cell.lo.load(std::memory_order_relaxed) != k.lo ||
          cell.hi.load(std::memory_order_relaxed) != k.hi)
        continue;
      std::atomic_thread_fence(std::memory_order_acquire);
      if (cell.head.load(std::memory_order_relaxed) == have) return have & 1;
    }
    const bool answer = ask();
    // An empty cell, else the one the hash picks.
    WordCell& cell = pair.cells[pair.cells[0].head.load(std::memory_order_relaxed) == 0   ? 0
                                : pair.cells[1].head.load(std::memory_order_relaxed) == 0 ? 1
                                                                                          : (h >> 1) & 1];
    cell.head.store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    cell.lo.store(k.lo, std::memory_order_relaxed);
    cell.hi.store(k.hi, std::memory_order_relaxed);
    cell.head.store(tag | uint64_t{answer}, std::memory_order_release);
    return answer;
  }

 private:
  static constexpr unsigned kWordPairBits = 11;
  struct WordCell {
    std::atomic<uint64_t> head{0};
    std::atomic<uint64_t> lo{0};
    std::atomic<uint64_t> hi{0};
  };
  struct alignas(64) WordPair {
    WordCell cells[2];
  };

  // The array at `at`, made of `n` zeroed elements by the first check to ask.
  template <class T>
  static T* made_once(std::atomic<T*>& at, size_t n) {
    if (auto* have = at.load(std::memory_order_acquire)) return have;
    auto* made = new T[n]();
    T* none = nullptr;
    if (at.compare_exchange_strong(none, made, std::memory_order_acq_rel)) return made;
    delete[] made;
    return none;
  }
  WordPair* word_pairs() { return made_once(words_, size_t{1} << kWordPairBits); }

  template <class Ask>
  bool answer(const Group& g, size_t slot, unsigned pair, Ask&& ask) {
    std::atomic<uint64_t>* bits = letter_bits(g);
    std::atomic<uint64_t>& cell = bits[slot / 16];
    const unsigned shift = 4 * (slot % 16) + pair;
    const uint64_t have = cell.load(std::memory_order_relaxed) >> shift;
    if (have & 1) return (have >> 1) & 1;
    const bool answer = ask();
    cell.fetch_or((uint64_t{1} | uint64_t{answer} << 1) << shift, std::memory_order_relaxed);
    return answer;
  }

  std::atomic<uint64_t>* letter_bits(const Group& g) {
    return made_once(letters_[g.letter], (g.words.slot_count() + 15) / 16);
  }

  std::array<std::atomic<std::atomic<uint64_t>*>, 128> letters_{};
  std::atomic<WordPair*> words_{nullptr};
};

struct SpellCheckerCore::Data {
  std::shared_ptr<const suggest::GroupIndex> index;
  const suggest::DictionaryData* dict = nullptr;
  std::shared_ptr<const Bounds> bounds;
  std::shared_ptr<const suggest::FixIndex> fixes;     // none: ask the engine
  std::shared_ptr<const model::LanguageModel> model;  // with `fixes`: what running text uses
  std::shared_ptr<Marks> marks;                       // with `fixes`: their answers on dictionary words
};

struct SpellCheckerCore::Snapshot {
  Data d;
  uint64_t revision = 0;
};

namespace {

// What each thread's check is reading, so that a replaced snapshot is freed
// only once no check reads it. A check marks its snapshot with plain stores
// and no read-modify-write: the thread that replaces a snapshot (rare) makes
// every other thread's marks visible with one barrier on all of them
// (membarrier) before it looks at them. Where the system has no such
// barrier, each check takes a full fence instead.
struct alignas(64) Reader {
  std::atomic<const void*> pinned{nullptr};
  std::atomic<bool> taken{false};
  Reader* next = nullptr;
};
// Every thread's record, kept for the process; a record of a thread that
// ended is taken by the next new thread.
std::atomic<Reader*> all_readers{nullptr};

Reader* take_reader() {
  for (Reader* r = all_readers.load(std::memory_order_acquire); r != nullptr; r = r->next) {
    bool free = false;
    if (!r->taken.load(std::memory_order_relaxed) &&
        r->taken.compare_exchange_strong(free, true, std::memory_order_acq_rel))
      return r;
  }
  auto* r = new Reader;
  r->taken.store(true, std::memory_order_relaxed);
  r->next = all_readers.load(std::memory_order_relaxed);
  while (!all_readers.compare_exchange_weak(r->next, r, std::memory_order_release, std::memory_order_relaxed)) {}
  return r;
}

struct ThreadReader {
  Reader* r = take_reader();
  ThreadReader() = default;
  ThreadReader(const ThreadReader&) = delete;
  ThreadReader& operator=(const ThreadReader&) = delete;
  ~ThreadReader() {
    r->pinned.store(nullptr, std::memory_order_release);
    r->taken.store(false, std::memory_order_release);
  }
};

Reader& this_thread_reader() {
  thread_local ThreadReader t;
  return *t.r;
}

// Whether the process may use the barrier on all its threads: 0 while it
// is being registered, 1 once it is, 2 where there is none.
std::atomic<int> barrier_state{0};

// Registering waits for the system (a grace period, tens of milliseconds
// while other threads run): it is done on a thread of its own, so that no
// check waits for it.
void register_barrier() {
  static std::once_flag started;
  std::call_once(started, [] {
#ifdef __linux__
    try {
      std::thread([] {
        const bool made = syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
        barrier_state.store(made ? 1 : 2);
      }).detach();
    } catch (const std::system_error&) { barrier_state.store(2); }
#else
    barrier_state.store(2);
#endif
  });
}

// The reader's side: orders its mark before its read of the current snapshot.
inline void fence_for_reader() {
  if (barrier_state.load(std::memory_order_relaxed) == 1) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
  } else {
    std::atomic_thread_fence(std::memory_order_seq_cst);
  }
}

// The replacing thread's side: true once every mark made before is seen;
// false while that cannot be known yet (the barrier still being registered,
// when some readers may already count on it).
bool fence_for_all_readers() {
  switch (barrier_state.load()) {
    case 1:
#ifdef __linux__
      return syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
      return false;
#endif
    case 2: std::atomic_thread_fence(std::memory_order_seq_cst); return true;
    default: return false;
  }
}

}  // namespace

// The data one check reads: the snapshot of the engine's revision, or, for
// an engine access that gives no revision, the data read afresh. Read at
// the first call of data(): a check that finds no word reads none.
class SpellCheckerCore::Pinned {
 public:
  explicit Pinned(const SpellCheckerCore& c) : c_(c) {}
  ~Pinned() {
    if (pin_ == nullptr) return;
    pin_->store(nullptr, std::memory_order_release);
    if (c_.has_retired_.load(std::memory_order_relaxed)) c_.free_retired();
  }
  Pinned(const Pinned&) = delete;
  Pinned& operator=(const Pinned&) = delete;
  const Data& data() {
    if (s_ != nullptr) return s_->d;
    if (own_) return *own_;
    return read();
  }

 private:
  const Data& read() {
    if (!c_.engine_.revision) {
      own_ = std::make_unique<Data>(c_.data());
      return *own_;
    }
    Reader& r = this_thread_reader();
    pin_ = &r.pinned;
    // Marked, then read again: a snapshot still current after the mark is
    // one that a thread replacing it will see marked.
    const Snapshot* s = c_.snapshot_.load(std::memory_order_acquire);
    for (;;) {
      pin_->store(s, std::memory_order_relaxed);
      fence_for_reader();
      const Snapshot* again = c_.snapshot_.load(std::memory_order_acquire);
      if (again == s) break;
      s = again;
    }
    const uint64_t revision = c_.engine_.revision();
    if (s == nullptr || s->revision != revision) s = c_.refresh_snapshot(revision, *pin_);
    s_ = s;
    return s_->d;
  }

  const SpellCheckerCore& c_;
  std::atomic<const void*>* pin_ = nullptr;
  const Snapshot* s_ = nullptr;
  std::unique_ptr<Data> own_;
};

const SpellCheckerCore::Snapshot* SpellCheckerCore::refresh_snapshot(uint64_t revision,
                                                                     std::atomic<const void*>& pin) const {
  std::lock_guard lock(snapshot_mutex_);
  // Marked under the lock: a thread that frees replaced snapshots takes it too.
  if (const Snapshot* s = snapshot_.load(); s != nullptr && s->revision == revision) {
    pin.store(s, std::memory_order_relaxed);
    return s;
  }
  // The data and the fixes of one set: read again while the revision is
  // odd (a hand-over under way) or changes meanwhile.
  auto fresh = std::make_unique<Snapshot>();
  for (;; revision = engine_.revision()) {
    if (revision % 2 != 0) {
      std::this_thread::yield();
      continue;
    }
    fresh->d = data();
    if (engine_.spelling_fixes) fresh->d.fixes = engine_.spelling_fixes();
    if (engine_.model) fresh->d.model = engine_.model();
    if (engine_.revision() == revision) break;
  }
  if (fresh->d.fixes) fresh->d.marks = std::make_shared<Marks>();
  fresh->revision = revision;
  pin.store(fresh.get(), std::memory_order_relaxed);
  snapshot_.store(fresh.get());
  if (snapshot_owned_) retired_.push_back(std::move(snapshot_owned_));
  snapshot_owned_ = std::move(fresh);
  free_retired_locked();
  return snapshot_owned_.get();
}

void SpellCheckerCore::free_retired() const {
  std::lock_guard lock(snapshot_mutex_);
  free_retired_locked();
}

void SpellCheckerCore::free_retired_locked() const {
  if (retired_.empty()) return;
  // A check that comes in later reads the current snapshot, never one of
  // these; one that marked one of them before is seen marking it now. Until
  // that can be known, they stay for a later check to free.
  if (!fence_for_all_readers()) {
    has_retired_.store(true, std::memory_order_relaxed);
    return;
  }
  std::vector<const void*> in_use;
  for (Reader* r = all_readers.load(std::memory_order_acquire); r != nullptr; r = r->next) {
    if (const void* s = r->pinned.load(std::memory_order_acquire)) in_use.push_back(s);
  }
  std::erase_if(retired_, [&](const std::unique_ptr<const Snapshot>& s) {
    return std::find(in_use.begin(), in_use.end(), s.get()) == in_use.end();
  });
  has_retired_.store(!retired_.empty(), std::memory_order_relaxed);
}

bool SpellCheckerCore::non_standard(const Data& d, std::string_view w) const {
  if (d.fixes) return suggest::standard_spelling(*d.fixes, *d.dict, d.model.get(), w).has_value();
  return engine_.standard_spelling && engine_.standard_spelling(w).has_value();
}

bool SpellCheckerCore::non_standard(const Data& d, const Group& g, size_t slot, std::string_view w) const {
  if (!d.marks) return non_standard(d, w);
  return d.marks->rejected(g, slot, [&] { return non_standard(d, w); });
}

SpellCheckerCore::SpellCheckerCore(EngineAccess engine)
    : engine_(std::move(engine)), patterns_(std::make_unique<suggest::PatternCache>(kPatternCacheEntries)) {
  register_barrier();
}

SpellCheckerCore::~SpellCheckerCore() = default;

SpellCheckerCore::Data SpellCheckerCore::data() const {
  Data d;
  if (engine_.current_data) d.index = engine_.current_data();
  if (!d.index) d.index = empty_index();
  d.dict = d.index->data().get();
  std::lock_guard lock(bounds_mutex_);
  // The weak reference keeps its control block, so comparing owners (no
  // count touched) cannot mistake new data for the data it was made from.
  const auto& of = d.index->data();
  if (!bounds_ || bounds_->of.owner_before(of) || of.owner_before(bounds_->of)) {
    auto b = std::make_shared<Bounds>();
    b->of = d.index->data();
    std::vector<std::string_view> suffixes;
    size_t count = 0;
    for (const auto& s : d.dict->suffix_words) {
      const size_t length = unicode::scalar_count(s);
      b->longest_suffix = std::max(b->longest_suffix, length);
      count += length + 1;
      suffixes.push_back(s);
    }
    b->suffixes.build(suffixes);
    b->suffix_ends.reset(count);
    b->suffix_whole.reset(suffixes.size());
    for (std::string_view s : suffixes) b->suffix_whole.add(b->suffix_ends.add_edges(s, true));
    bounds_ = std::move(b);
  }
  d.bounds = bounds_;
  return d;
}

bool SpellCheckerCore::in_dictionary(std::string_view normalized) const {
  const Data d = data();
  return d.bounds->contains_word(*d.dict, normalized);
}

bool SpellCheckerCore::known(const Data& d, std::string_view w) const {
  std::string buffer;
  return known(d, w, buffer);
}

namespace {

// Whether a suffix is written after a stem ending in `last` (a letter, a
// sign): a vowel sign only after a consonant (ছেলে + ে is no word), and the
// endings র, রে and those in য় only after a vowel, a consonant taking
// ের and ে instead (খাবারের, never খাবারর; হৃদয়ে, never হৃদয়য়). A stem
// closing on ং also takes the genitive as after a vowel, the way loanwords
// in -ing are written (কোচিংয়ের beside কোচিঙের), but not the bare য়.
bool joins(std::string_view stem, char32_t last, std::string_view suffix) {
  // ৎ is written ত before an ending's vowel (ভবিষ্যতে, বিদ্যুতের), so no
  // ending that begins with a vowel's letter or with ত follows it; the
  // particles ই and ও do (হঠাৎই, বিদ্যুৎও).
  if (last == U'ৎ') {
    const char32_t first = first_scalar(suffix);
    if (first == U'ত' || (first >= 0x0985 && first <= 0x0994 && first != U'ই' && first != U'ও')) return false;
  }
  const bool consonant = (last >= 0x0995 && last <= 0x09B9) || (last >= 0x09DC && last <= 0x09DF) || last == 0x09BC;
  if (const char32_t first = first_scalar(suffix); first >= 0x09BE && first <= 0x09CC) return consonant;
  // The locative তে follows a vowel; after a consonant it is ে (হাতে, রাতে).
  if (consonant && suffix.starts_with("তে")) return false;
  if (last == U'ং' && suffix.starts_with("\u09DF\u09C7\u09B0")) return true;
  // The endings of their after-a-vowel form (র, রে, য় …) as the search joins them.
  return suggest::suffix_joins(stem, suffix);
}

}  // namespace

// A word the checker does not know whole, read once for the tests of its
// parts: its characters and where they begin, the hash of each beginning,
// how many of its first characters may still begin a dictionary word, and
// which of those beginnings may be words (the bit test's word: each test
// asks the table only once its cheaper conditions hold). The storage is
// kept from word to word.
struct SpellCheckerCore::Parts {
  std::vector<size_t> off;               // the byte offset of each character, then the size
  std::vector<char32_t> chars;           // the characters
  std::vector<size_t> letters;           // letters among the first i characters
  std::vector<uint64_t> begin;           // the edge hash of the first i characters
  size_t reach = 0;                      // no word begins with more of the first characters
  std::vector<size_t> heads;             // i < m whose first i characters may be a dictionary word
  std::vector<uint8_t> suffix_at;        // from i on a suffix: 1, none: 2, not looked up: 0
  std::vector<size_t> suffix_cuts;       // those i, ascending
  std::vector<uint64_t> from;            // the compound test's: the edge hash of the tail's beginnings
  std::vector<uint64_t> end;             // the slip test's: the edge hash of the ending from i
  std::string variant;                   // the slip test's, the merged-join test's first part
  std::string tail, buffer;              // the merged-join and prefix tests' second part, and known()'s
  std::string other;                     // the slip test's other first part
  size_t join = 0;                       // the compound test's: where its second part begins, if found plainly
  size_t phrase_at = 0;                  // and where two words of a phrase meet, when no compound reads the word
  const Bounds::Group* group = nullptr;  // the tables of the word's first letter
  bool decoded = false;                  // off, chars, begin and suffix_at made by known()
  size_t slot = FlatWords::kNone;        // known() found the word whole: its slot in `group`'s table
  size_t stem = FlatWords::kNone;        // or a stem and a suffix: the stem's slot there,
  size_t stem_bytes = 0;                 // and its length
  const Group* tail_group = nullptr;     // known_from()'s: the table of the tail's letter,
  size_t tail_slot = FlatWords::kNone;   // and the tail's slot there when it is a word whole
  size_t count = 0;                      // characters of the word decoded last
  size_t m() const { return count; }

  // The word's characters, where they begin and the hash of each beginning,
  // with no tail looked up yet. The arrays keep the size of the longest
  // word so far (a word has at most a character per byte) and are written
  // in place: only their first m() + 1 entries are the word's.
  void decode(std::string_view w) {
    if (off.size() < w.size() + 1) {
      off.resize(w.size() + 1);
      chars.resize(w.size() + 1);
      begin.resize(w.size() + 1);
    }
    const auto* b = reinterpret_cast<const unsigned char*>(w.data());
    uint64_t h = EdgeBits::kStart;
    begin[0] = h;
    size_t n = 0;
    for (size_t i = 0; i < w.size(); ++n) {
      off[n] = i;
      char32_t c;
      // The Bengali block (E0 A6 xx, E0 A7 xx), nearly every character here.
      if (b[i] == 0xE0 && i + 2 < w.size() && (b[i + 1] & 0xFE) == 0xA6 && (b[i + 2] & 0xC0) == 0x80) {
        c = 0x0980 | ((b[i + 1] & 1) << 6) | (b[i + 2] & 0x3F);
        i += 3;
      } else {
        c = unicode::next_scalar(w, i);
      }
      chars[n] = c;
      begin[n + 1] = h = EdgeBits::step(h, c);
    }
    off[n] = w.size();
    count = n;
    suffix_at.assign(n + 1, 0);
  }
  // Whether the characters from k on are a suffix, looked up once.
  bool suffix_from(const Bounds& b, std::string_view w, size_t k) {
    uint8_t& s = suffix_at[k];
    if (s == 0) s = b.suffixes.contains(w.substr(off[k])) ? 1 : 2;
    return s == 1;
  }
};

bool SpellCheckerCore::known(const Data& d, std::string_view w, std::string& buffer) const {
  thread_local Parts p;
  return known(d, w, buffer, p);
}

bool SpellCheckerCore::known(const Data& d, std::string_view w, std::string& buffer, Parts& p) const {
  return known_whole(d, w, p) || (p.group != nullptr && known_with_suffix(d, w, buffer, p));
}

bool SpellCheckerCore::known_whole(const Data& d, std::string_view w, Parts& p) const {
  p.decoded = false;
  p.slot = FlatWords::kNone;
  p.stem = FlatWords::kNone;
  // A stem begins as the word does: no group, no word and no stem.
  p.group = w.empty() ? nullptr : d.bounds->group_of(*d.dict, w);
  // Most words of a text are dictionary words.
  return p.group != nullptr && (p.slot = p.group->words.find(w)) != FlatWords::kNone;
}

bool SpellCheckerCore::known_with_suffix(const Data& d, std::string_view w, std::string& buffer, Parts& p) const {
  const auto& b = *d.bounds;
  const Bounds::Group* g = p.group;
  auto words = [&](std::string_view x) { return g->words.contains(x); };
  b.with_bits(*d.dict, w);
  // The word's characters and the hash of each of its beginnings, so that
  // the bit test of whole words spares the table lookups of most stems that
  // are no words; the tests of a word's parts read them again.
  p.decode(w);
  p.decoded = true;
  const size_t n = p.m();
  // A word of very many characters (pasted text without spaces) goes to
  // the table directly.
  constexpr size_t kHashed = 48;
  if (n > kHashed) return known_long(d, w, buffer);
  const auto& off = p.off;
  const auto& chars = p.chars;
  const auto& begin = p.begin;
  // The stem keeps at least one character; `k` is where the suffix begins.
  // The bit tests come first: they are cheaper than the suffix table.
  return b.each_suffix(chars.data() + 1, n - 1, [&](size_t at) {
    const size_t k = at + 1;
    const std::string_view stem = w.substr(0, off[k]), tail = w.substr(off[k]);
    const char32_t last = chars[k - 1];
    const bool plain = g->whole.may_hold(begin[k]);
    // A stem written before a suffix with ঙ or ত where the word alone ends in ং or ৎ
    // (a stem of that one letter begins otherwise than the word).
    const char32_t alone = last == U'ঙ' ? U'ং' : U'ৎ';
    const bool joined =
        (last == U'ঙ' || last == U'ত') && (k == 1 || g->whole.may_hold(EdgeBits::step(begin[k - 1], alone)));
    if ((!plain && !joined) || !joins(stem, last, tail) || !p.suffix_from(b, w, k)) return false;
    if (plain && (p.stem = g->words.find(stem)) != FlatWords::kNone) {
      p.stem_bytes = stem.size();
      return true;
    }
    if (!joined) return false;
    buffer.assign(w.substr(0, off[k - 1]));
    unicode::append_utf8(buffer, alone);
    return k > 1 ? words(buffer) : b.contains_word(*d.dict, buffer);
  });
}

// known() for a word too long for its arrays (pasted text without spaces):
// every tail no longer than the longest suffix, with no bit tests.
bool SpellCheckerCore::known_long(const Data& d, std::string_view w, std::string& buffer) const {
  const auto& b = *d.bounds;
  size_t cut = w.size();
  for (size_t i = 0; i < b.longest_suffix && cut > 0; ++i) unicode::prev_scalar(w, cut);
  if (cut == 0) unicode::next_scalar(w, cut);
  for (; cut < w.size(); unicode::next_scalar(w, cut)) {
    const std::string_view stem = w.substr(0, cut), tail = w.substr(cut);
    const char32_t last = last_scalar(stem);
    if (!joins(stem, last, tail) || !b.suffixes.contains(tail)) continue;
    if (b.contains_word(*d.dict, stem)) return true;
    if (last != U'ঙ' && last != U'ত') continue;
    buffer.assign(stem.substr(0, cut - 3));
    unicode::append_utf8(buffer, last == U'ঙ' ? U'ং' : U'ৎ');
    if (b.contains_word(*d.dict, buffer)) return true;
  }
  return false;
}

bool SpellCheckerCore::is_known(std::string_view normalized) const { return known(data(), normalized); }

namespace {

// Letters, not signs: what "a part of at least two letters" counts.
bool is_letter(char32_t c) { return (c >= 0x0985 && c <= 0x09B9) || c == 0x09CE || (c >= 0x09DC && c <= 0x09DF); }

// A vowel sign, the virama or the nukta: what cannot follow a vowel sign.
bool is_sign_or_mark(char32_t c) { return c >= 0x09BC && c <= 0x09CD && c != 0x09BD; }

// A consonant letter (ড় ঢ় য় too; not ৎ, which takes no sign).
bool is_consonant(char32_t c) { return (c >= 0x0995 && c <= 0x09B9) || (c >= 0x09DC && c <= 0x09DF); }

// The standard writes no hasanta at a word's end (মহান, ক্লাস, হঠাৎ, not
// মহান্, ক্লাস্, হঠাত্): a word ending so is the plain word's older spelling,
// but for the হ of an interjection (আহ্, বাহ্), which would be read without
// it. A joiner after the hasanta draws it all the same (ধিক্‌), but after
// ত it is the old way of writing ৎ (জগত্‌ is জগৎ).
bool hasanta_at_end(std::string_view w) {
  static constexpr std::string_view kHasant = "\u09CD", kZwnj = "\u200C", kZwj = "\u200D";
  bool joined = false;
  while (w.ends_with(kZwnj) || w.ends_with(kZwj)) {
    w.remove_suffix(kZwnj.size());
    joined = true;
  }
  if (!w.ends_with(kHasant)) return false;
  const char32_t before = last_scalar(w.substr(0, w.size() - kHasant.size()));
  return is_consonant(before) && before != U'হ' && !(joined && before == U'ত');
}

// The letters and signs people confuse in writing (the checker's equivalent
// of hunspell's REP table): ি/ী, ু/ূ, ন/ণ, শ/ষ/স, জ/য, র/ড়, ত/ৎ, ঙ/ং, and in
// loanwords ত/ট and ট/ড.
constexpr std::u32string_view kConfusable[] = {U"\u09BF\u09C0", U"\u09C1\u09C2", U"\u09A8\u09A3", U"\u09B6\u09B7\u09B8",
                                               U"\u099C\u09AF", U"\u09B0\u09DC", U"\u09A4\u09CE", U"\u0999\u0982",
                                               // a letter for its aspirate (ত for থ, দ for ধ, ব for ভ ...)
                                               U"\u0995\u0996", U"\u0997\u0998", U"\u099A\u099B", U"\u099C\u099D",
                                               U"\u099F\u09A0", U"\u09A1\u09A2", U"\u09A4\u09A5", U"\u09A6\u09A7",
                                               U"\u09AA\u09AB", U"\u09AC\u09AD", U"\u09AC\u09AE",
                                               // the English t written ত, and a final t written ড
                                               U"\u09A4\u099F", U"\u099F\u09A1"};

// The characters each character of the Bengali block is confused with, from
// the sets above: one lookup per character of a word tested.
struct Confusions {
  std::array<std::array<char32_t, 3>, 128> with{};
  std::array<uint8_t, 128> count{};
};
constexpr Confusions kConfusions = [] {
  Confusions t{};
  for (std::u32string_view set : kConfusable) {
    for (char32_t c : set) {
      for (char32_t other : set) {
        if (other != c) t.with[c - 0x0980][t.count[c - 0x0980]++] = other;
      }
    }
  }
  return t;
}();

}  // namespace

void SpellCheckerCore::parts(const Data& d, std::string_view w, Parts& p) const {
  if (!p.decoded) p.decode(w);
  const size_t m = p.m();
  p.letters.resize(m + 1);
  p.letters[0] = 0;
  p.reach = 0;
  p.heads.clear();
  p.group = d.bounds->with_bits(*d.dict, w);
  bool reaching = p.group != nullptr;
  for (size_t i = 0; i < m; ++i) {
    p.letters[i + 1] = p.letters[i] + is_letter(p.chars[i]);
    if (!reaching) continue;
    if (p.group->begins.may_hold(p.begin[i + 1])) {
      p.reach = i + 1;
      if (i + 1 < m && p.group->whole.may_hold(p.begin[i + 1])) p.heads.push_back(i + 1);
    } else {
      reaching = false;  // a longer beginning than one no word has is none either
    }
  }
  // Which tails are suffixes, for the chained and compound tests (known()
  // looked up some of them already).
  const auto& b = *d.bounds;
  p.suffix_cuts.clear();
  if (m > 1) {
    b.each_suffix(p.chars.data() + 1, m - 1, [&](size_t at) {
      if (p.suffix_from(b, w, at + 1)) p.suffix_cuts.push_back(at + 1);
      return false;
    });
    std::reverse(p.suffix_cuts.begin(), p.suffix_cuts.end());
  }
}

namespace {

// An abbreviation written as the Bangla names of its English letters
// (এসএসসি, ইউএনও, বিএইচকে): every part a letter's name, at least three of
// them, as fewer read too many short words and their slips as one.
bool letter_names(std::string_view w) {
  static constexpr std::string_view kNames[] = {
      "এ", "বি", "সি",  "ডি", "ই",  "এফ", "জি", "এইচ", "আই",  "জে",    "কে",     "এল",     "এম",  "এন",
      "ও", "পি", "কিউ", "আর", "এস", "টি", "ইউ", "ভি",  "এক্স", "ডব্লিউ", "ডাব্লিউ", "ডাবলিউ", "জেড", "ও\u09DFাই"};
  constexpr size_t kLongest = 16;  // letters' names, in bytes: a longer word is read no further
  constexpr int kLeast = 3;
  if (w.size() > kLongest * 4) return false;
  // most[i]: the most names that read w's first i bytes, -1 where none do.
  std::array<int, kLongest * 4 + 1> most;
  most.fill(-1);
  most[0] = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    if (most[i] < 0) continue;
    for (std::string_view name : kNames) {
      if (w.substr(i).starts_with(name)) most[i + name.size()] = std::max(most[i + name.size()], most[i] + 1);
    }
  }
  return most[w.size()] >= kLeast;
}

}  // namespace

bool SpellCheckerCore::unoffered(std::string_view w, const Parts& p) const {
  if (suggest::unoffered_word(w) || letter_names(w)) return true;
  // With a suffix (a loanword's case ending: সেমিস্টারে, ডার্বিতে), as a
  // dictionary word takes one.
  for (size_t k : p.suffix_cuts) {
    const std::string_view stem = w.substr(0, p.off[k]);
    if (joins(stem, p.chars[k - 1], w.substr(p.off[k])) && (suggest::unoffered_word(stem) || letter_names(stem)))
      return true;
  }
  return false;
}

// What known() says of the word's characters from i on, with the suffixes
// found by parts().
bool SpellCheckerCore::known_from(const Data& d, std::string_view w, Parts& p, size_t i, std::string& buffer) const {
  const std::string_view tail = w.substr(p.off[i]);
  const Bounds::Group* g = d.bounds->with_bits(*d.dict, tail);
  if (g == nullptr) return false;
  const size_t m = p.m();
  // h[k]: the hash of the characters [i, k), as far as they begin a word
  // of the tail's letter; no stem reaches past that.
  auto& h = p.from;
  h.resize(m + 1);
  h[i] = EdgeBits::kStart;
  size_t reach = i;
  for (; reach < m; ++reach) {
    h[reach + 1] = EdgeBits::step(h[reach], p.chars[reach]);
    if (!g->begins.may_hold(h[reach + 1])) break;
  }
  p.tail_group = g;
  p.tail_slot = FlatWords::kNone;
  if (reach == m && g->whole.may_hold(h[m]) && (p.tail_slot = g->words.find(tail)) != FlatWords::kNone) return true;
  const size_t longest = d.bounds->longest_suffix;
  for (size_t k = std::max(i + 1, m > longest ? m - longest : 0); k < m && k <= reach + 1; ++k) {
    if (p.suffix_at[k] != 1) continue;
    const char32_t last = p.chars[k - 1];
    if (!joins(w.substr(0, p.off[k]), last, w.substr(p.off[k]))) continue;
    if (k <= reach && g->whole.may_hold(h[k]) && g->words.contains(w.substr(p.off[i], p.off[k] - p.off[i])))
      return true;
    if (last != U'ঙ' && last != U'ত') continue;
    const char32_t alone = last == U'ঙ' ? U'ং' : U'ৎ';
    if (k - 1 > i && !g->whole.may_hold(EdgeBits::step(h[k - 1], alone))) continue;
    buffer.assign(w.substr(p.off[i], p.off[k - 1] - p.off[i]));
    unicode::append_utf8(buffer, alone);
    if (k - 1 > i ? g->words.contains(buffer) : d.bounds->contains_word(*d.dict, buffer)) return true;
  }
  return false;
}

// A stem followed by two suffixes (বই + গুলো + তে), where the suffix list
// holds each but not the pair.
bool SpellCheckerCore::chained(const Data& d, std::string_view w, const Parts& p) const {
  const auto& off = p.off;
  const size_t m = p.m();
  const size_t longest = d.bounds->longest_suffix;
  if (p.suffix_cuts.empty()) return false;
  for (size_t i : p.heads) {
    if (i + 1 >= m || m - i > 2 * longest) continue;
    for (size_t j : p.suffix_cuts) {
      if (j <= i) continue;
      if (j - i > longest) break;
      const std::string_view first = w.substr(off[i], off[j] - off[i]);
      if (d.bounds->may_be_suffix(p.chars.data() + i, j - i) && d.bounds->suffixes.contains(first)) {
        if (joins(w.substr(0, off[i]), p.chars[i - 1], first) && joins(first, p.chars[j - 1], w.substr(off[j])) &&
            p.group->words.contains(w.substr(0, off[i])))
          return true;
        break;  // no word before these suffixes, nor before others
      }
    }
  }
  return false;
}

// The negative নি written onto a present-tense verb form (দেখিনি, লেখোনি,
// ঘুমাসনি, বলেননি, খাননি), which the lists hold for common verbs only: a dictionary
// word of at least two letters ending as those forms end, and no spelling
// the standard rules reject.
bool SpellCheckerCore::negated(const Data& d, std::string_view w, const Parts& p) const {
  static constexpr std::string_view kNegative = "\u09A8\u09BF";                                           // নি
  static constexpr std::string_view kForms[] = {"\u09BF",       "\u09C7",       "\u09CB",      "\u0987",  // ি ে ো ই
                                                "\u09BF\u09B8", "\u09BE\u09B8", "\u09C7\u09A8"};  // িস াস েন
  const size_t m = p.m();
  if (m < 4 || !w.ends_with(kNegative) || p.letters[m - 2] < 2) return false;
  const std::string_view form = w.substr(0, w.size() - kNegative.size());
  if (p.group == nullptr) return false;
  // The honorific present of a verb whose stem ends in া or ো is the stem
  // and ন (খান, পান, ধোন), which many nouns end in too (দোকান, মান): the
  // verbal noun in -ওয়া or -য়া (খাওয়া, ধোয়া) shows the verb.
  auto vowel_stem_honorific = [&] {
    static constexpr std::string_view kAaN = "\u09BE\u09A8", kON = "\u09CB\u09A8", kN = "\u09A8";
    const bool aa = form.ends_with(kAaN);
    if (!aa && !form.ends_with(kON)) return false;
    std::string noun(form.substr(0, form.size() - kN.size()));
    noun += aa ? "\u0993\u09DF\u09BE" : "\u09DF\u09BE";  // ওয়া, য়া
    return p.group->words.find(noun) != FlatWords::kNone;
  };
  if (std::none_of(std::begin(kForms), std::end(kForms), [&](std::string_view e) { return form.ends_with(e); }) &&
      !vowel_stem_honorific())
    return false;
  const size_t slot = p.group->words.find(form);
  return slot != FlatWords::kNone && !non_standard(d, *p.group, slot, form);
}

// A word closing on ং takes the locative as a vowel does, য়ে, where the
// suffix table knows it only after the vowel sign of a stem (বেইজিংয়ে,
// কোচিংয়ে beside কোচিঙে), with the particles ই and ও after it.
bool SpellCheckerCore::ng_locative(const Data& d, std::string_view w) const {
  static constexpr std::string_view kNg = "\u0982";  // ং
  static constexpr std::string_view kEndings[] = {"\u09DF\u09C7", "\u09DF\u09C7\u0987",
                                                  "\u09DF\u09C7\u0993"};  // য়ে য়েই য়েও
  for (std::string_view e : kEndings) {
    if (!w.ends_with(e)) continue;
    const std::string_view stem = w.substr(0, w.size() - e.size());
    if (stem.ends_with(kNg) && unicode::scalar_count(stem) >= 3 && known(d, stem) && !non_standard(d, stem))
      return true;
  }
  return false;
}

namespace {

// The learned prefixes that end in a visarga, without it (পুনঃ, নিঃ, দুঃ,
// বহিঃ, অন্তঃ, চতুঃ, আবিঃ); see prefixed().
constexpr std::string_view kVisargaPrefixes[] = {"পুন", "নি", "দু", "বহি", "অন্ত", "চতু", "আবি"};

// The voiced consonants before which such a prefix writes র্ (পুনর্জন্ম).
bool voiced_after_prefix(char32_t c) {
  return std::u32string_view(U"গঘজঝডঢদধনবভমযল").find(c) != std::u32string_view::npos;
}

// A visarga is never written before a vowel's own letter (বহিঃআগত,
// মনঃঅবস্থা): sandhi joins the two. But for আন্তঃ, the English "inter-",
// which takes no sandhi (আন্তঃউপজেলা).
bool visarga_before_vowel(std::string_view w) {
  for (size_t at = w.find("\u0983"); at != std::string::npos; at = w.find("\u0983", at + 1)) {
    if (w.substr(0, at).ends_with("আন্ত")) continue;
    const char32_t next = first_scalar(w.substr(at + std::string_view("\u0983").size()));
    if (next >= U'\u0985' && next <= U'\u0994') return true;
  }
  return false;
}

bool visarga_prefix(std::string_view head) {
  return std::find(std::begin(kVisargaPrefixes), std::end(kVisargaPrefixes), head) != std::end(kVisargaPrefixes);
}

// The visarga of নিঃ, দুঃ, চতুঃ and আবিঃ joins a voiceless stop as the
// sibilant of its place: ষ before ক, খ, প and ফ (নিষ্পত্তি, দুষ্কর,
// আবিষ্কার), শ before চ and ছ (নিশ্চয়), স before ত and থ (নিস্তেজ). Nothing
// where the visarga stays: before the other letters, and after বহিঃ, which
// keeps it in the words the standard writes (বহিঃপ্রকাশ).
std::string_view sibilant_after_visarga(std::string_view head, char32_t next) {
  if (head != "নি" && head != "দু" && head != "চতু" && head != "আবি") return {};
  if (std::u32string_view(U"কখপফ").find(next) != std::u32string_view::npos) return "\u09B7\u09CD";
  if (next == U'চ' || next == U'ছ') return "\u09B6\u09CD";
  if (next == U'ত' || next == U'থ') return "\u09B8\u09CD";
  return {};
}

}  // namespace

// Before a voiced consonant a visarga after অ joins as ো (মনঃ + যোগ =
// মনোযোগ), that of a learned prefix as র্ (পুনঃ + জন্ম = পুনর্জন্ম), before
// চ and ছ as শ (দুঃ + চিন্তা = দুশ্চিন্তা), and before র it goes (পুনঃ + আয় =
// পুনরায়, never পুনঃরায়). Before the other voiceless consonants it stays
// (মনঃকষ্ট), so those are not read as slips.
std::optional<std::string> SpellCheckerCore::visarga_for_sandhi(const Data& d, std::string_view w) const {
  constexpr std::string_view kVisarga = "\u0983";
  constexpr std::u32string_view kVoiced = U"গঘজঝডঢদধনবভমযরলহ";
  std::string variant;
  for (size_t at = w.find(kVisarga); at != std::string::npos; at = w.find(kVisarga, at + 1)) {
    const std::string_view head = w.substr(0, at), tail = w.substr(at + kVisarga.size());
    if (head.empty() || tail.empty()) continue;
    const char32_t before = last_scalar(head), next = first_scalar(tail);
    auto known_as = [&](std::string_view join) {
      variant.assign(head);
      variant += join;
      variant += tail;
      return known(d, variant);
    };
    if ((next == U'র' && known_as("")) || ((next == U'চ' || next == U'ছ') && known_as("\u09B6\u09CD")) ||
        (is_consonant(before) && kVoiced.find(next) != std::u32string_view::npos && known_as("\u09CB")))
      return variant;
    if (visarga_prefix(head)) {
      // The prefix's র্ with a known rest, which prefixed() reads.
      if (voiced_after_prefix(next) && (known_as("\u09B0\u09CD") || known(d, tail))) return variant;
      if (const auto sibilant = sibilant_after_visarga(head, next); !sibilant.empty() && known_as(sibilant))
        return variant;
    }
    // Before a vowel the visarga is written র with the vowel's sign
    // (বহিঃ + আগত = বহিরাগত, পুনঃ + উদ্ধার = পুনরুদ্ধার).
    for (const auto& [vowel, written] : suggest::kVowelSigns) {
      if (next != vowel) continue;
      size_t after = 0;
      unicode::next_scalar(tail, after);
      variant.assign(head);
      variant += "\u09B0";
      variant += written;
      variant += tail.substr(after);
      if (known(d, variant)) return variant;
    }
  }
  return std::nullopt;
}

// Learned words take a prefix that ends in a visarga (পুনঃ, নিঃ, দুঃ, বহিঃ,
// অন্তঃ, চতুঃ, আবিঃ) on any word, and the lists hold only the common ones:
// before a voiced consonant the visarga is written র্ (পুনর্নির্মাণ,
// বহির্বিশ্ব, দুর্ব্যবস্থাপনা), before a vowel র with the vowel's sign
// (পুনরুজ্জীবিত from উজ্জীবিত), and before a voiceless one it stays
// (পুনঃতফসিল, নিঃশেষ). The visarga kept before a voiced consonant
// (পুনঃনির্মাণ, পুনঃজন্ম) is that word misspelt. The rest is a known word of
// at least three characters, with its suffixes; as for compounds, a word one
// slip makes a dictionary word is that word misspelt.
bool SpellCheckerCore::prefixed(const Data& d, std::string_view w, Parts& p) const {
  static constexpr std::string_view kR = "\u09B0", kRVirama = "\u09B0\u09CD", kVisarga = "\u0983";
  if (p.m() < 5) return false;
  std::string& rest = p.tail;
  for (std::string_view stem : kVisargaPrefixes) {
    if (!w.starts_with(stem)) continue;
    const std::string_view after = w.substr(stem.size());
    rest.clear();
    if (after.starts_with(kRVirama)) {
      const std::string_view tail = after.substr(kRVirama.size());
      if (!voiced_after_prefix(first_scalar(tail))) continue;
      rest = tail;
    } else if (after.starts_with(kVisarga)) {
      const std::string_view tail = after.substr(kVisarga.size());
      const char32_t c = first_scalar(tail);
      if (!is_consonant(c) || c == U'র' || voiced_after_prefix(c) || !sibilant_after_visarga(stem, c).empty()) continue;
      rest = tail;
    } else if (after.starts_with(kR)) {
      // র and the sign of the vowel that began the rest (none for অ).
      const std::string_view tail = after.substr(kR.size());
      for (const auto& [vowel, written] : suggest::kVowelSigns) {
        if (written.empty() ? !is_consonant(first_scalar(tail)) : !tail.starts_with(written)) continue;
        unicode::append_utf8(rest, vowel);
        rest.append(tail.substr(written.size()));
        break;
      }
      if (rest.empty()) continue;
    } else {
      continue;
    }
    if (unicode::scalar_count(rest) < 3 || !known(d, rest) || non_standard(d, rest)) continue;
    p.join = 0;
    return !one_slip_from_a_word(d, w, p, 0);
  }
  return false;
}

// One edit of the kind slips are made of makes the word a dictionary word:
// a sign too many or a letter typed twice, a sign left out, a confused
// letter or a sign for another (hunspell checks a compound against its
// replacement table so). A letter too many is no slip: taking a letter out
// of a compound often leaves another word (শোকবার্তা, শোকার্তা). When the
// vowels of the parts merge into the sign at `merged` (0: none), any letter
// for the letter before that sign and any sign for the sign count too: a
// wrong letter or sign there reads many a misspelling as two words
// (অন্নান্য as অন্ন + অন্য, বিদ্ধান as বিদ্ধ + আন, শিরেনাম as শির + ইনাম).
bool SpellCheckerCore::one_slip_from_a_word(const Data& d, std::string_view w, Parts& p, size_t merged) const {
  // The dictionary's own words only: a slip in a suffixed form is rarer,
  // and checking every variant with its suffixes made the check of a text
  // with many unknown words several times slower. A variant keeps the
  // word's characters before and after the edit, so it can be a word only
  // where some word begins with the ones before and ends with the ones after.
  static constexpr std::u32string_view kSigns = U"\u09BE\u09BF\u09C0\u09C1\u09C2\u09C7\u09CB";
  const auto& off = p.off;
  const auto& chars = p.chars;
  const size_t n = p.m();
  // The endings of the word from character `from` on may end a dictionary
  // word of its first letter; end[k] is the edge hash of the ending from
  // character k. A variant that keeps the first character is a word of that
  // letter; one that changes it (i == 0) is looked for in its own letter's
  // tables, whole.
  if (p.group == nullptr) return false;
  const Bounds::Group& b = *p.group;
  auto& end = p.end;
  // Only end[from] on is read.
  end.resize(n + 1);
  end[n] = EdgeBits::kStart;
  size_t from = n;
  while (from > 0) {
    const uint64_t h = EdgeBits::step(end[from], chars[from - 1]);
    if (!b.ends.may_hold(h)) break;
    end[--from] = h;
  }
  std::string& v = p.variant;
  // The word with characters [i, to) replaced by `mid` (maybe none), where
  // the first i characters begin a word and those from `to` end one.
  auto is_word = [&](size_t i, size_t to, std::u32string_view mid) {
    if (i == 0) {
      // Only where some word begins with the variant's first two characters.
      const char32_t first = !mid.empty() ? mid[0] : to < n ? chars[to] : 0;
      const char32_t second = mid.size() > 1 ? mid[1]
                              : !mid.empty() ? (to < n ? chars[to] : 0)
                              : to + 1 < n   ? chars[to + 1]
                                             : 0;
      if (first == 0 || second == 0) return false;
      std::string start;
      unicode::append_utf8(start, first);
      const Bounds::Group* g = d.bounds->with_bits(*d.dict, start);
      if (g == nullptr || !g->begins.may_hold(EdgeBits::step(EdgeBits::step(EdgeBits::kStart, first), second)))
        return false;
      v.clear();
      for (char32_t x : mid) unicode::append_utf8(v, x);
      v.append(w.substr(off[to]));
      uint64_t h = EdgeBits::kStart;
      for (char32_t x : mid) h = EdgeBits::step(h, x);
      for (size_t k = to; k < n; ++k) h = EdgeBits::step(h, chars[k]);
      return g->whole.may_hold(h) && g->words.contains(v);
    }
    uint64_t h = p.begin[i];
    if (!mid.empty()) {
      uint64_t e = end[to];
      for (size_t k = 0; k < mid.size(); ++k) {
        h = EdgeBits::step(h, mid[k]);
        e = EdgeBits::step(e, mid[mid.size() - 1 - k]);
      }
      if (!b.begins.may_hold(h) || !b.ends.may_hold(e)) return false;
    } else if ((to < n && !b.begins.may_hold(EdgeBits::step(h, chars[to]))) ||
               !b.ends.may_hold(EdgeBits::step(end[to], chars[i - 1]))) {
      return false;
    }
    for (size_t k = to; k < n; ++k) h = EdgeBits::step(h, chars[k]);
    if (!b.whole.may_hold(h)) return false;
    v.assign(w.substr(0, off[i]));
    for (char32_t x : mid) unicode::append_utf8(v, x);
    v.append(w.substr(off[to]));
    // The same compound with its second part misspelt or in an older
    // spelling (আধঘন্টা, ভ্রমণকাহিনী beside আধঘণ্টা, ভ্রমণকাহিনি), which the
    // web lists hold, is no word the standard one could be a slip of.
    return b.words.contains(v) &&
           !(p.join != 0 && i >= p.join && non_standard(d, std::string_view(v).substr(off[p.join])));
  };
  auto one = [](const char32_t& c) { return std::u32string_view(&c, 1); };
  // A variant that running text uses at least once in about 30,000 words
  // is the word meant, however else the join reads (ধন্যাবাদ, সবাইক for
  // ধন্যবাদ, সবাইকে).
  constexpr float kCommonWord = -4.5f;
  auto common = [&] {
    if (!d.model) return false;
    const auto id = d.model->ids.find(p.variant);
    return id && model::score(*d.model, {}, *id) >= kCommonWord;
  };
  // Many nouns are words with and without a final া (বাস, বাসা; জল,
  // জলা): a compound of one is no slip for the compound of the other
  // (বাসাভাড়া beside বাসভাড়া). True when the edit at the join of the
  // compound found, adding or taking out that া, leaves another first part.
  constexpr char32_t kAa = 0x09BE, kI = 0x09BF, kO = 0x09CB;
  std::string& other = p.other;
  auto other_first_part = [&](size_t i, bool adds) {
    if (p.join == 0 || i + (adds ? 0 : 1) != p.join) return false;
    other.assign(w.substr(0, off[i]));
    if (adds) unicode::append_utf8(other, kAa);
    return p.letters[i] >= 2 && b.words.contains(other);
  };
  // The same at the end: a compound ending in one is no slip for the
  // compound ending in the other (কলাপাতা beside কলাপাত), and a last part
  // in the ো the standard writes is none for one without it (সুবিধামতো
  // beside the older সুবিধামত).
  auto other_last_part = [&](size_t i, bool adds) {
    if (p.join == 0 || i + (adds ? 0 : 1) != n) return false;
    other.assign(w.substr(off[p.join], off[i] - off[p.join]));
    if (adds) unicode::append_utf8(other, kAa);
    return d.bounds->contains_word(*d.dict, other);
  };
  // A sign added at the end that is a suffix makes the word's own inflected
  // form, which shows the word right, not misspelt (নদীপথ beside নদীপথে).
  auto is_suffix = [&](char32_t sign) {
    other.clear();
    unicode::append_utf8(other, sign);
    return d.bounds->suffixes.contains(other);
  };
  for (size_t i = 0; i <= n && i <= p.reach; ++i) {
    if (i < n && (i == 0 || i + 1 >= from)) {
      const char32_t c = chars[i];
      const bool doubled = (i > 0 && chars[i - 1] == c) || (i + 1 < n && chars[i + 1] == c);
      // A final ি after a consonant is the suffix that makes an adjective or
      // a noun of the word before it (শান্তিপুরি, দিনমজুরি), no sign too many.
      const bool adjective = i + 1 == n && c == kI && i > 0 && is_consonant(chars[i - 1]);
      if ((!is_letter(c) || doubled) && is_word(i, i + 1, {}) &&
          ((!adjective && !(c == kAa && (other_first_part(i, false) || other_last_part(i, false))) &&
            !(c == kO && other_last_part(i, false))) ||
           common()))
        return true;
      if (merged != 0 && i + 1 == merged && is_letter(c)) {
        for (char32_t x = 0x0985; x <= 0x09DF; ++x) {
          if (x != c && is_letter(x) && kWordChars[x - 0x0980] && is_word(i, i + 1, one(x))) return true;
        }
      } else if (merged != 0 && i == merged) {
        for (char32_t sign : kSigns) {
          if (sign != c && is_word(i, i + 1, one(sign))) return true;
        }
      } else if (c >= 0x0980 && c < 0x0A00) {
        const size_t at = c - 0x0980;
        for (size_t k = 0; k < kConfusions.count[at]; ++k) {
          if (is_word(i, i + 1, one(kConfusions.with[at][k]))) return true;
        }
        // A diphthong written as its two vowels after a consonant (সইনিক,
        // মউলিক for সৈনিক, মৌলিক).
        if (i > 0 && is_consonant(chars[i - 1]) && (c == U'ই' || c == U'উ')) {
          const char32_t diphthong = c == U'ই' ? U'ৈ' : U'ৌ';
          if (is_word(i, i + 1, one(diphthong))) return true;
        }
        // The vowel of "cat" in a loanword written ে or এ, as it is said
        // (ভেকসিন, সেন্ডেল for ভ্যাকসিন, স্যান্ডেল). Not a ে that ends the
        // first part or the word: Bangla words say their final ্যা so
        // (সন্ধেবেলা beside সন্ধ্যাবেলা).
        if (c == U'ে' && i > 0 && i + 1 < n && i + 1 != p.join && is_consonant(chars[i - 1]) &&
            is_word(i, i + 1, U"\u09CD\u09AF\u09BE"))
          return true;
        if (c == U'এ' && i == 0 && is_word(i, i + 1, U"অ\u09CD\u09AF\u09BE")) return true;
      }
    }
    // A vowel sign sits only after a consonant, and no sign, virama or
    // nukta after it.
    if (i >= from && i > 0 && is_consonant(chars[i - 1]) && (i == n || !is_sign_or_mark(chars[i]))) {
      for (char32_t sign : kSigns) {
        if (is_word(i, i, one(sign)) && ((!(sign == kAa && (other_first_part(i, true) || other_last_part(i, true))) &&
                                          !(i == n && is_suffix(sign))) ||
                                         common()))
          return true;
      }
    }
    // A র-ফলা left out after a consonant (প্রোগাম), and before one a reph
    // (ইউনিভাসিটি) or a visarga that ends the standard word's first part
    // (অন্তসত্ত্বা for অন্তঃসত্ত্বা).
    if (i >= from && i > 0 && is_consonant(chars[i - 1]) && (i == n || chars[i] != 0x09CD) &&
        is_word(i, i, U"\u09CD\u09B0"))
      return true;
    if (i >= from && i > 0 && i < n && is_consonant(chars[i]) && chars[i - 1] != 0x09CD &&
        (is_word(i, i, U"\u09B0\u09CD") || is_word(i, i, U"\u0983")))
      return true;
    // A conjunct written as its two letters, a ফলা or a doubled letter as a
    // letter of its own (আহবান, হেডমাসটার for আহ্বান, হেডমাস্টার); not after
    // র or ত, which many standard words write apart from the letter after.
    if (i >= from && i > 0 && i < n && is_consonant(chars[i - 1]) && chars[i - 1] != U'র' && chars[i - 1] != U'ত' &&
        is_consonant(chars[i]) && is_word(i, i, U"\u09CD"))
      return true;
  }
  return false;
}

namespace {

// Words that stand apart in a phrase and are never part of a compound, each
// between spaces: the personal pronouns with their case forms, the
// demonstrative ones, the defective আছ- (no other stem of it shows these
// forms), the present and the imperative of the commonest verbs and
// auxiliaries (see kFiniteEndings) and the conjunctive করে (বিশেষ করে, দয়া
// করে), postpositions, conjunctions, particles and adverbs of degree, time
// and place. Not those that are other words too and make compounds
// (তার "wire" in কাঁটাতার, নয় "nine" in নয়তলা, আর "R" in আরএস, কত in
// কতগুলো, সেই in সেইটেই), nor those written joined as a suffix is (মতো in
// নিয়মমতো, দিকে in পুবদিকে, সহ, মাত্র, প্রতি).
constexpr std::string_view kPhraseWords =
    // Pronouns.
    " আমি আমার আমাকে আমা\u09DF আমরা আমাদের তুমি তোমার তোমাকে তোমা\u09DF তোমরা তোমাদের তুই তোর তোকে তোরা তোদের"
    " আপনি আপনার আপনাকে আপনারা আপনাদের তাকে তারা তাদের তিনি তাঁর তাঁকে তাঁরা তাঁদের উনি ওঁর ওঁকে ওঁরা"
    " ওঁদের ইনি এঁর এঁকে ওকে ওরা ওদের একে এরা এদের যিনি যাঁর যাকে যারা যাদের কাকে কারা কাদের কেউ কারো"
    " কারও নিজে নিজের নিজেকে নিজেদের সবাই সবার সবাইকে এটা এটি এটার এটাকে ওটা ওটি সেটা সেটি সেটার সেটাকে"
    " এগুলো ওগুলো সেগুলো"
    // Verbs.
    " আছি আছ আছো আছে আছেন আছিস নেই নাই হ\u09DF হই হও হোক যা\u09DF যাই যাও চাই চা\u09DF পা\u09DF দে\u09DF নে\u09DF খা\u09DF থাকি থাকো"
    " থাকে থাকেন থাকিস থাকুক পারি পারো পারেন পারিস লাগে হল হলো হতো দিও নিও যাক করে"
    // Postpositions.
    " কাছে কাছ সাথে সঙ্গে জন্য জন্যে থেকে হতে চে\u09DFে পর্যন্ত মধ্যে ভেতরে ভিতরে বাইরে উপরে ওপরে নিচে নীচে"
    " পাশে সামনে পেছনে পিছনে বিরুদ্ধে সম্পর্কে"
    // Conjunctions and particles.
    " এবং কিন্তু অথবা কিংবা যদি যদিও তবে তবু তবুও তাই তাহলে বরং এমনকি নাকি বুঝি"
    // Adverbs.
    " খুব খুবই বেশ অত্যন্ত একদম একেবারে ভীষণ সবচে\u09DFে আরও আরো কেন কেমন কোথা\u09DF কখন কবে এখন তখন যখন"
    " এখানে সেখানে ওখানে যেখানে আবার এখনও এখনো হ\u09DFতো অবশ্যই সত্যিই শুধু কেবল ";

// The endings of a verb's finite forms, by the stem they follow. A
// consonant root (কর, থাক, হ) takes them all: the progressive, the past,
// the future, the past habitual; a stem in া (যা, খা, ঘুমা) those of the
// future and the progressive and the long ones of the past and the past
// habitual (its short ones read too many words: খালি, পাতা), and East
// Bengal's past habitual in -তা (দেখতা, করতা); a conjunctive
// (করে, খেয়ে) those of the perfect. A stem in ি is a sadhu form's (চালিত,
// পাতিল): none. Not the present nor the imperative in ি, ো, ে, েন: nouns
// and adjectives made on a root end so too (কুচি, গুঁড়ো, বাজি, মতো), and the
// dictionary cannot tell them; kPhraseWords lists those of the auxiliaries.
struct FiniteEnding {
  std::string_view ending;
  bool after_aa, after_e;
  bool short_one = false;  // a root of one letter with it reads too many words (কত, মতো): not on one
};
constexpr FiniteEnding kFiniteEndings[] = {
    {"ছি", false, true},        {"ছ", false, true},          {"ছো", false, true},        {"ছে", false, true},
    {"ছেন", false, true},       {"ছিস", false, true},        {"ছিল", false, true},       {"ছিলো", false, true},
    {"ছিলাম", false, true},     {"ছিলে", false, true},       {"ছিলেন", false, true},     {"ছিলি", false, true},
    {"চ্ছি", true, false},       {"চ্ছ", true, false},         {"চ্ছো", true, false},       {"চ্ছে", true, false},
    {"চ্ছেন", true, false},      {"চ্ছিস", true, false},       {"চ্ছিল", true, false},      {"চ্ছিলো", true, false},
    {"চ্ছিলাম", true, false},    {"চ্ছিলেন", true, false},     {"লাম", true, false},       {"লেন", true, false},
    {"তাম", true, false},       {"তেন", true, false},        {"ব", true, false},         {"বো", true, false},
    {"বে", true, false},        {"বেন", true, false},        {"বি", true, false},        {"লে", false, false, true},
    {"ল", false, false, true},  {"লো", false, false, true},  {"লি", false, false, true}, {"ত", false, false, true},
    {"তো", false, false, true}, {"তিস", false, false, true}, {"তা", false, false, true}, {"ুন", false, false},
};
// Endings no noun ends in: a stem the dictionary holds with two of them is
// a verb's (one could be a noun's by chance).
constexpr std::string_view kVerbEvidence[] = {"ছি",   "ছে",  "ছেন", "ছিল", "চ্ছি", "চ্ছে",
                                              "চ্ছেন", "লাম", "লেন", "বেন", "তাম", "তেন"};

// Calls `take(stem, ending)` for each finite ending `w` ends in whose stem
// may take it, until `take` is true; true then.
template <class Take>
bool finite_stems(std::string_view w, Take&& take) {
  for (const FiniteEnding& f : kFiniteEndings) {
    if (w.size() <= f.ending.size() || !w.ends_with(f.ending)) continue;
    const std::string_view stem = w.substr(0, w.size() - f.ending.size());
    const char32_t last = last_scalar(stem);
    if (!(is_consonant(last) || (f.after_aa && last == 0x09BE) || (f.after_e && last == 0x09C7))) continue;
    if (take(stem, f)) return true;
  }
  return false;
}

// Whether `holds(stem, ending)` is true for `enough` of kVerbEvidence,
// `except` aside.
template <class Holds>
bool verb_forms_shown(Holds&& holds, std::string_view stem, int enough, std::string_view except = {}) {
  int shown = 0;
  for (std::string_view v : kVerbEvidence) {
    if (v != except && holds(stem, v) && ++shown == enough) return true;
  }
  return false;
}
// The case and number endings a first part may show: the genitive, the
// objective, the locative after a vowel and the plurals (not the locative
// in ে: many nouns end so, জেলে beside জেল).
constexpr std::string_view kCaseEndings[] = {"ের",  "র",   "\u09DFের", "দের", "কে",    "রা",
                                             "েরা", "গুলো", "গুলি",      "তে",  "\u09DF"};
// The places a name of a place ends in (কাজির হাট written কাজিরহাট):
// after them a genitive first part makes a name, not a phrase.
constexpr std::string_view kPlaceWords = " হাট বাজার পা\u09DCা গাঁও গাঁ ঘাট চর গঞ্জ পুর দিঘি টিলা তলা ";

// The conjunctives of the verbs that follow another's conjunctive to finish
// or colour its action, each between spaces.
constexpr std::string_view kVectorConjunctives = " ফেলে নিয়ে দিয়ে রেখে উঠে বসে গিয়ে এসে পড়ে ";

size_t letter_count(std::string_view w) {
  size_t n = 0;
  for (size_t i = 0; i < w.size();) n += is_letter(unicode::next_scalar(w, i));
  return n;
}

// The words of a space-separated list, sorted for a binary search.
std::vector<std::string_view> sorted_words(std::string_view list) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < list.size();) {
    const size_t end = std::min(list.find(' ', i), list.size());
    if (end > i) out.push_back(list.substr(i, end - i));
    i = end + 1;
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool place_word(std::string_view w) {
  static const auto words = sorted_words(kPlaceWords);
  return std::binary_search(words.begin(), words.end(), w);
}

bool vector_conjunctive(std::string_view w) {
  static const auto words = sorted_words(kVectorConjunctives);
  return std::binary_search(words.begin(), words.end(), w);
}

// The consonant before a word's last vowel sign and that sign: echo words
// and pairs rhyme so (মারামারি, ওড়াউড়ি; উল্টেপাল্টে, টেনেটুনে).
std::pair<char32_t, char32_t> rhyme(std::string_view w) {
  size_t end = w.size();
  if (end == 0) return {0, 0};
  const char32_t sign = unicode::prev_scalar(w, end);
  if (end == 0) return {0, 0};
  return {unicode::prev_scalar(w, end), sign};
}

}  // namespace

bool phrase_word(std::string_view w) {
  static const auto words = sorted_words(kPhraseWords);
  return std::binary_search(words.begin(), words.end(), w);
}

// Two words of a phrase written as one, which the standard writes apart
// (আমারকাছে, কাজআছে, পড়তেহবে, খুবসুন্দর), are no compound: the parts of a
// compound are stems (nouns, adjectives, place words), the second perhaps
// with its suffixes. A part of kPhraseWords, a verb's finite form, a first
// part that is a conjunctive or an infinitive, or one in a case or a plural
// makes a phrase. `tail_whole`: the second part is a dictionary word whole,
// not a stem with a suffix (no verb form takes a noun's suffix).
bool SpellCheckerCore::holds_form(const Data& d, std::string_view stem, std::string_view ending) const {
  thread_local std::string buffer;
  buffer.assign(stem);
  buffer.append(ending);
  return d.bounds->contains_word(*d.dict, buffer);
}

bool SpellCheckerCore::phrase(const Data& d, std::string_view head, std::string_view tail, bool tail_whole) const {
  // A first part that is also a noun with its genitive (হল, a hall: হলের)
  // begins a compound as well (হলঘর, হলভর্তি).
  const bool noun_too = is_consonant(last_scalar(head)) && holds_form(d, head, "ের");
  if ((phrase_word(head) && !noun_too) || phrase_word(tail)) return true;
  // Echo words and pairs of like forms (মারামারি, ওড়াউড়ি, উল্টেপাল্টে) are
  // compounds of their own kind.
  const auto [head_last, head_sign] = rhyme(head);
  const auto [tail_last, tail_sign] = rhyme(tail);
  if (head_last == tail_last && is_consonant(head_last) &&
      (head_sign == tail_sign || (head_sign == 0x09BE && tail_sign == 0x09BF)))
    return false;
  auto holds = [&](std::string_view stem, std::string_view ending) { return holds_form(d, stem, ending); };
  // The dictionary holds the word with a case ending, its genitive or its
  // objective: a noun's or a pronoun's form (ভাবে, in the way, beside
  // ভাবের), never a verb's.
  auto declined = [&](std::string_view x) {
    return holds(x, is_consonant(last_scalar(x)) ? "ের" : "র") || holds(x, "কে");
  };
  auto finite = [&](std::string_view x) {
    return finite_stems(x,
                        [&](std::string_view stem, const FiniteEnding& f) {
                          return !(f.short_one && letter_count(stem) < 2) && verb_forms_shown(holds, stem, 2);
                        }) &&
           !declined(x);
  };
  // A conjunctive shows its perfect and no case (দেখে, দেখেছে; but জেলে,
  // জেলের: a noun), an infinitive its past habitual (করতে, করতেন), unless
  // it is a word in ি with the locative, which the sadhu past habitual reads
  // too (বাড়িতে, বাড়িতেন).
  auto perfect = [&](std::string_view x) { return x.ends_with("ে") && holds(x, "ছে"); };
  auto infinitive = [&](std::string_view x) {
    if (!x.ends_with("তে") || !holds(x, "ন")) return false;
    const std::string_view stem = x.substr(0, x.size() - std::string_view("তে").size());
    return !(stem.ends_with("ি") && d.bounds->contains_word(*d.dict, stem));
  };
  auto inflected = [&](std::string_view x) {
    for (std::string_view e : kCaseEndings) {
      if (x.size() <= e.size() || !x.ends_with(e)) continue;
      const std::string_view stem = x.substr(0, x.size() - e.size());
      if (letter_count(stem) < 2 || !joins(stem, last_scalar(stem), e) || !d.bounds->contains_word(*d.dict, stem))
        continue;
      const bool genitive = e.ends_with("র") && e != "রা";
      return !declined(x) && !(genitive && place_word(tail));
    }
    return false;
  };
  const bool head_perfect = perfect(head);
  const bool head_nonfinite = head_perfect ? !declined(head) : infinitive(head);
  // Two conjunctives make a pair of their own (ধুয়েমুছে, বুঝেশুনে), but for
  // the helper verbs that finish another's action (খেয়ে ফেলে, বলে দিয়ে).
  if (head_perfect && head_nonfinite && tail_whole && !vector_conjunctive(tail) && perfect(tail) && !declined(tail))
    return false;
  return head_nonfinite || finite(head) || (tail_whole && finite(tail)) || inflected(head);
}

// A finite form of a verb whose other forms the dictionary holds (পাড়বেন
// beside পাড়ছেন, পাড়লেন, পাড়তেন): the lists hold each verb's forms
// unevenly. The stem shows kVerbForms of the endings no noun takes, and
// is no noun's (see phrase()).
bool SpellCheckerCore::conjugated(const Data& d, std::string_view w) const {
  constexpr int kVerbForms = 3;
  auto holds = [&](std::string_view stem, std::string_view ending) { return holds_form(d, stem, ending); };
  return finite_stems(w, [&](std::string_view stem, const FiniteEnding& f) {
    const char32_t last = last_scalar(stem);
    // A root ending in a consonant makes its progressive with ছ (দেখছে,
    // never দেখচ্ছে).
    if (letter_count(stem) < 2 || (is_consonant(last) && f.ending.starts_with("চ্ছ"))) return false;
    return verb_forms_shown(holds, stem, kVerbForms, f.ending) && !holds(stem, is_consonant(last) ? "ের" : "র");
  });
}

// Where a word the checker flags splits into two words of a phrase written
// together (see phrase()), with the parts a compound's would have: the
// byte offset of the second word, else 0.
size_t SpellCheckerCore::phrase_join(const Data& d, std::string_view w) const {
  Parts p;
  std::string buffer;
  if (known_whole(d, w, p) || (p.group != nullptr && known_with_suffix(d, w, buffer, p))) return 0;
  parts(d, w, p);
  if (compound(d, w, p) || p.phrase_at == 0) return 0;
  // One slip that makes the word a dictionary word makes it that word misspelt.
  p.join = p.phrase_at;
  return one_slip_from_a_word(d, w, p, 0) ? 0 : p.off[p.phrase_at];
}

// Two dictionary words written as one, as Bangla writes many compounds (a
// noun and a noun, a noun and a place word: বইমেলা, নদীপথ), the second
// perhaps with its suffixes: each part at least two letters, neither a
// spelling the standard rules reject. As hunspell's compound check does with
// its replacement table, the word is no compound when one slip of the hand
// or of the rules makes it a dictionary word: then it is that word misspelt.
bool SpellCheckerCore::compound(const Data& d, std::string_view w, Parts& p) const {
  const size_t m = p.m();
  if (p.letters[m] < 4) return false;
  // না written onto a finite verb (আসবোনা) is two words, however else the
  // word splits (আস + বোনা).
  static constexpr std::string_view kNa = "\u09A8\u09BE";
  if (w.ends_with(kNa)) {
    const std::string_view form = w.substr(0, w.size() - kNa.size());
    if (known(d, form) && !non_standard(d, form) && phrase(d, form, kNa, true)) return false;
  }
  bool found = false;
  std::string& buffer = p.buffer;
  p.join = 0;
  p.phrase_at = 0;
  for (size_t i : p.heads) {
    if (p.letters[i] < 2 || p.letters[m] - p.letters[i] < 2) continue;
    const std::string_view head = w.substr(0, p.off[i]), tail = w.substr(p.off[i]);
    // A part begins with a letter, not a sign; a vowel's letter never
    // follows ৎ, which the vowel would write ত with its sign. The genitive
    // written with its vowel's letter (দেশএর, ভাইএর) is the word's own
    // ending misspelt, not the pronoun এর as a compound's part.
    if (!is_letter(p.chars[i]) || (p.chars[i - 1] == U'ৎ' && is_vowel(p.chars[i])) || tail == "\u098F\u09B0" ||
        !known_from(d, w, p, i, buffer))
      continue;
    // A learned prefix keeps its visarga only before a voiceless consonant
    // (see prefixed()): পুনঃ + জন্ম is পুনর্জন্ম misspelt.
    if (p.chars[i - 1] == U'ঃ' && voiced_after_prefix(p.chars[i]) && visarga_prefix(without_last_char(head))) continue;
    const size_t slot = p.group->words.find(head);
    if (slot == FlatWords::kNone || non_standard(d, *p.group, slot, head)) continue;
    if (p.tail_slot != FlatWords::kNone ? non_standard(d, *p.tail_group, p.tail_slot, tail) : non_standard(d, tail))
      continue;
    if (phrase(d, head, tail, p.tail_slot != FlatWords::kNone)) {
      if (p.phrase_at == 0) p.phrase_at = i;
      continue;
    }
    found = true;
    p.join = i;
    break;
  }
  if (found) return !one_slip_from_a_word(d, w, p, 0);
  // Two words of a phrase are read no further, as vowels merged at a join.
  if (p.phrase_at != 0) return false;
  const size_t merged = merged_at_join(d, w, p);
  return merged != 0 && !one_slip_from_a_word(d, w, p, merged);
}

namespace {

// How learned compounds merge the vowels that meet at the join (vowel
// sandhi): the sign written there, the endings of the first part it stands
// for (0 for the inherent vowel of a final consonant) and the vowels the
// second part may begin with. বিদ্যা + আলয় = বিদ্যালয়, দ্বিতীয় + অর্ধ =
// দ্বিতীয়ার্ধ, নর + ইন্দ্র = নরেন্দ্র, সূর্য + উদয় = সূর্যোদয়, রবি + ইন্দ্র =
// রবীন্দ্র, লঘু + ঊর্মি = লঘূর্মি.
struct Sandhi {
  char32_t sign;
  std::array<char32_t, 2> head_ends;
  std::array<char32_t, 2> tail_begins;
};
constexpr Sandhi kSandhi[] = {
    {U'\u09BE', {0, U'\u09BE'}, {U'অ', U'আ'}},          // া: অ/আ + অ/আ
    {U'\u09C7', {0, U'\u09BE'}, {U'ই', U'ঈ'}},          // ে: অ/আ + ই/ঈ
    {U'\u09CB', {0, U'\u09BE'}, {U'উ', U'ঊ'}},          // ো: অ/আ + উ/ঊ
    {U'\u09C0', {U'\u09BF', U'\u09C0'}, {U'ই', U'ঈ'}},  // ী: ই/ঈ + ই/ঈ
    {U'\u09C2', {U'\u09C1', U'\u09C2'}, {U'উ', U'ঊ'}},  // ূ: উ/ঊ + উ/ঊ
};

// Whether a vowel's letter follows the word's first character.
bool vowel_letter_inside(std::string_view w) {
  size_t i = 0;
  unicode::next_scalar(w, i);
  while (i < w.size()) {
    const char32_t c = unicode::next_scalar(w, i);
    if (is_letter(c) && !is_consonant(c)) return true;
  }
  return false;
}

}  // namespace

// Two dictionary words joined with their meeting vowels merged into the
// sign at the join (see kSandhi), with the same rules for the parts as for
// any compound: the place of that sign, else 0.
size_t SpellCheckerCore::merged_at_join(const Data& d, std::string_view w, Parts& p) const {
  const size_t m = p.m();
  if (p.group == nullptr) return 0;
  std::string& head = p.variant;
  std::string& tail = p.tail;
  // ending[k]: the edge hash of the word's characters from k on, read
  // backwards (what the suffix-ending bits hold), made once for the word.
  auto& ending = p.end;
  bool endings_made = false;
  // Whether the second part may begin with `vowel` and the characters from
  // i + 1 on: some word of the vowel's letter begins with them as far as k,
  // and what follows k ends a suffix. The vowels' tables are small.
  auto may_be_second = [&](size_t i, char32_t vowel) {
    const Bounds::Group* g = d.bounds->vowel_group(*d.dict, vowel);
    if (g == nullptr) return false;
    uint64_t h = EdgeBits::step(EdgeBits::kStart, vowel);
    size_t k = i + 1;
    for (; k < m && g->begins.may_hold(EdgeBits::step(h, p.chars[k])); ++k) h = EdgeBits::step(h, p.chars[k]);
    if (k < i + 2) return false;
    if (k == m) return true;
    if (!endings_made) {
      ending.resize(m + 1);
      ending[m] = EdgeBits::kStart;
      for (size_t j = m; j > 0; --j) ending[j - 1] = EdgeBits::step(ending[j], p.chars[j - 1]);
      endings_made = true;
    }
    return d.bounds->suffix_ends.may_hold(ending[k]);
  };
  for (size_t i = 1; i + 1 < m && i <= p.reach; ++i) {
    const auto rule =
        std::find_if(std::begin(kSandhi), std::end(kSandhi), [&](const Sandhi& s) { return s.sign == p.chars[i]; });
    // The first part has two letters, the second (its vowel and a letter on) too.
    if (rule == std::end(kSandhi) || p.letters[i] < 2 || !is_letter(p.chars[i + 1])) continue;
    // The first part's possible endings by the bit tests and the word's own
    // beginnings known already (cheaper than the second part's tables).
    const bool consonant = is_letter(p.chars[i - 1]) && p.chars[i - 1] >= 0x0995;
    std::array<bool, 2> first{};
    for (size_t e = 0; e < 2; ++e) {
      const char32_t end = rule->head_ends[e];
      if (end == 0 && !consonant) continue;
      if (end == 0 || end == p.chars[i]) {
        first[e] = std::binary_search(p.heads.begin(), p.heads.end(), end ? i + 1 : i);
      } else {
        first[e] = p.group->whole.may_hold(EdgeBits::step(p.begin[i], end));
      }
    }
    if (!first[0] && !first[1]) continue;
    const std::array<bool, 2> second = {may_be_second(i, rule->tail_begins[0]), may_be_second(i, rule->tail_begins[1])};
    if (!second[0] && !second[1]) continue;
    for (size_t e = 0; e < 2; ++e) {
      if (!first[e]) continue;
      const char32_t end = rule->head_ends[e];
      head.assign(w.substr(0, p.off[i]));
      if (end) unicode::append_utf8(head, end);
      const size_t slot = p.group->words.find(head);
      if (slot == FlatWords::kNone) continue;
      for (size_t v = 0; v < 2; ++v) {
        if (!second[v]) continue;
        tail.clear();
        unicode::append_utf8(tail, rule->tail_begins[v]);
        tail.append(w.substr(p.off[i + 1]));
        if (!known(d, tail, p.buffer) || non_standard(d, *p.group, slot, head) || non_standard(d, tail)) continue;
        // Only learned words join so, and neither is a verb's form (করত +
        // ইসি is করতেসি, a chat spelling of করতেছি) nor writes two vowels
        // side by side (যাইত), which the merging itself would have joined.
        if (vowel_letter_inside(head) || phrase(d, head, tail, false)) continue;
        return i;
      }
    }
  }
  return 0;
}

bool SpellCheckerCore::is_user_word(std::string_view normalized) const {
  std::shared_lock lock(lock_);
  return words_.find(normalized) != words_.end();
}

bool SpellCheckerCore::is_correct(std::string_view word, const SpellOptions& options) const {
  std::string buffer;
  return correct(data(), word, options, buffer);
}

bool SpellCheckerCore::correct(const Data& d, std::string_view word, const SpellOptions& options,
                               std::string& buffer) const {
  return correct(d, word, options, buffer, scan_word(word, kIgnoredChars[ignored_choice(options)]));
}

bool SpellCheckerCore::correct(const Data& d, std::string_view word, const SpellOptions& options, std::string& buffer,
                               WordScan scan) const {
  std::string folded;
  std::string_view w = word;
  const auto& ignored = kIgnoredChars[ignored_choice(options)];
  if (scan.nukta) {
    folded = normalize_nukta(word);
    w = folded;
    scan = scan_word(w, ignored);
  }
  if (options.ignoreSingle && scan.scalars < 2) return true;
  if (scan.ignored) return true;
  if (user_word_count_.load(std::memory_order_relaxed) != 0 && is_user_word(w)) return true;
  if (hasanta_at_end(w)) return false;
  // Joiners choose how a conjunct is drawn (র‍্য beside র্য, an explicit
  // virama), not how the word is spelt: folded as the dictionary's words
  // are, and so is a hasanta at the end.
  if (scan.joiner || w.ends_with("\u09CD")) {
    folded = checked_spelling(w);
    w = folded;
  }
  thread_local Parts p;
  if (known_whole(d, w, p)) return !non_standard(d, *p.group, p.slot, w);
  auto verdict = [&] {
    // The table of slips is asked last, for a whole word: its filter's
    // block is read from memory while the rules work.
    suggest::prefetch_spelling_slip(w);
    if (p.group == nullptr || !known_with_suffix(d, w, buffer, p)) {
      parts(d, w, p);
      // Last, the words accepted though nothing offers them. A word the
      // rules read is still no word when it is one of the commonest words'
      // slips of writing (দাঁরাও, লরাই): only the whole word is looked up.
      if (!(chained(d, w, p) || negated(d, w, p) || compound(d, w, p) || prefixed(d, w, p) || unoffered(w, p) ||
            ng_locative(d, w) || conjugated(d, w)) ||
          non_standard(d, w) || suggest::spelling_slip(w) || visarga_for_sandhi(d, w) || visarga_before_vowel(w))
        return false;
      // A misspelt word with a suffix is that word misspelt, however else
      // its parts read (প্রমানসহ: প্র + মানসহ, but প্রমান is প্রমাণ misspelt).
      for (size_t k : p.suffix_cuts) {
        if (non_standard(d, w.substr(0, p.off[k]))) return false;
      }
      return true;
    }
    if (p.stem != FlatWords::kNone && d.marks) {
      const std::string_view stem = w.substr(0, p.stem_bytes);
      // No fix begins with the stem: the word is standard, but it may still
      // be a common word's slip (জাবে: জাব + ে, a slip of যাবে).
      if (d.marks->accepted_past(*p.group, p.stem, [&] { return suggest::standard_past(*d.fixes, stem); }))
        return !suggest::spelling_slip(w);
    }
    // The dictionary also holds spellings the standard rules reject, and
    // its stems take endings that make a slip of writing.
    return !non_standard(d, w) && !suggest::spelling_slip(w);
  };
  return d.marks ? d.marks->accepted_word(w, verdict) : verdict();
}

namespace {

// The verdict on each distinct word of one text: an open-addressing table of
// places in the text, so that a repeated word, most of running text, costs
// one probe.
class Verdicts {
 public:
  // Sized for the text: a single word, what an editor asks most, needs a
  // few slots, not a table for a page.
  explicit Verdicts(std::string_view text) : text_(text) {}
  Verdicts(const Verdicts&) = delete;
  Verdicts& operator=(const Verdicts&) = delete;

  // The verdict slot of the word at text[offset, offset + length): -1 until
  // set. The first word gets a slot of its own, unhashed: a text of one
  // word, what an editor asks most, needs no table.
  int8_t& at(size_t offset, size_t length) {
    if (!table_) {
      if (first_.length == 0) {
        first_ = Slot{0, offset, length, -1};
        return first_.verdict;
      }
      if (first_.length == length && same_bytes(text_.data() + first_.at, text_.data() + offset, length))
        return first_.verdict;
      start_table();
    }
    const std::string_view word = text_.substr(offset, length);
    const uint64_t h = word_hash(word);
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.length == 0) {
        if (2 * (used_ + 1) > mask_ + 1) {
          grow();
          return at(offset, length);
        }
        ++used_;
        s = Slot{h, offset, length, -1};
        return s.verdict;
      }
      if (s.hash == h && s.length == length && same_bytes(text_.data() + s.at, word.data(), length)) return s.verdict;
    }
  }

 private:
  // No member initializers: the small table is filled only when a text
  // has a second word.
  struct Slot {
    uint64_t hash;
    size_t at;
    size_t length;  // 0: free (no word is empty)
    int8_t verdict;
  };

  // The table, with the first word in it, once a second word comes.
  void start_table() {
    table_ = true;
    const size_t n = initial_slots(text_.size());
    if (n > small_.size()) {
      grown_.resize(n);
      slots_ = grown_.data();
    } else {
      small_.fill(Slot{});
    }
    mask_ = n - 1;
    const Slot first = first_;
    at(first.at, first.length) = first.verdict;
  }

  // A word and the character after it take at least four bytes; the table
  // grows past that only for texts with many distinct words.
  static size_t initial_slots(size_t bytes) {
    size_t n = 8;
    while (n < 1024 && n < bytes / 2) n *= 2;
    return n;
  }

  void grow() {
    std::vector<Slot> bigger(2 * (mask_ + 1));
    const size_t mask = bigger.size() - 1;
    for (size_t k = 0; k <= mask_; ++k) {
      const Slot& s = slots_[k];
      if (s.length == 0) continue;
      size_t i = s.hash & mask;
      while (bigger[i].length != 0) i = (i + 1) & mask;
      bigger[i] = s;
    }
    grown_.swap(bigger);
    slots_ = grown_.data();
    mask_ = mask;
  }

  std::string_view text_;
  Slot first_{};
  bool table_ = false;
  // A text of a few words fits in `small_`: no allocation.
  std::array<Slot, 8> small_;
  std::vector<Slot> grown_;
  Slot* slots_ = small_.data();
  size_t mask_ = 0;
  size_t used_ = 0;
};

}  // namespace

std::vector<WordSpan> SpellCheckerCore::check_text(std::string_view text, const SpellOptions& options) {
  // One data record for the whole text, read at its first word: a text with
  // no Bangla word needs none. Running text repeats its words, so each
  // distinct word is tested once.
  Pinned pinned(*this);
  const Data* d = nullptr;
  Verdicts verdicts(text);
  std::string buffer;
  std::vector<WordSpan> out;
  const size_t ignored = ignored_choice(options);
  const bool valid =
      each_word(text, [&](size_t at, size_t length, uint64_t start, uint64_t end, const CharsSeen& seen) {
        int8_t& verdict = verdicts.at(at, length);
        if (verdict < 0) {
          if (d == nullptr) {
            if (engine_.apply_pending_sync) engine_.apply_pending_sync();
            d = &pinned.data();
          }
          verdict = correct(*d, text.substr(at, length), options, buffer, scan_of(seen, ignored)) ? 1 : 0;
        }
        // A learned prefix keeps its hasanta before the hyphen that joins
        // it to its word (প্রাক্-প্রাথমিক).
        if (verdict == 0 && !(text.substr(at + length).starts_with('-') && hasanta_at_end(text.substr(at, length))))
          out.push_back(WordSpan{std::string(text.substr(at, length)), start, end});
      });
  if (!valid) out.clear();
  return out;
}

// ---- User words ---------------------------------------------------------------

namespace {

// The words of a words file; none when it is not a JSON list of texts.
std::optional<std::set<std::string, std::less<>>> read_words(std::string_view bytes) {
  auto list = json::decode<std::vector<std::string>>(bytes, [](json::Decoder& d, const json::Value& v) {
    std::vector<std::string> out;
    d.array(v, [&](const json::Value& w, size_t) { out.push_back(d.string(w)); });
    return out;
  });
  if (!list) return std::nullopt;
  std::set<std::string, std::less<>> words;
  for (const auto& w : *list) words.insert(normalize_nukta(w));
  return words;
}

}  // namespace

void SpellCheckerCore::load_user_words(const fs::path& path) {
  // Changes meant for the file loaded before go there first.
  flush_user_words();
  std::set<std::string, std::less<>> words;
  files::remove_stale_temps(path);
  auto file = files::read(path);
  if (file.status == files::ReadStatus::Ok) {
    if (auto read = read_words(file.bytes)) {
      words = std::move(*read);
      files::tighten(path);
    }
  }
  // A file that does not read stays until the first save, which reads it
  // again and keeps it aside before it writes.
  std::unique_lock lock(lock_);
  words_ = std::move(words);
  user_word_count_ = words_.size();
  path_ = path;
  changes_.clear();
}

void SpellCheckerCore::add_word(std::string_view word) {
  std::string w = normalize_nukta(word);
  if (w.empty()) return;  // no text can ever be checked against it
  std::unique_lock lock(lock_);
  if (words_.insert(w).second) {
    user_word_count_ = words_.size();
    changes_.emplace_back(true, std::move(w));
    request_save_locked();
  }
}

void SpellCheckerCore::remove_word(std::string_view word) {
  std::string w = normalize_nukta(word);
  std::unique_lock lock(lock_);
  if (words_.erase(w) != 0) {
    user_word_count_ = words_.size();
    changes_.emplace_back(false, std::move(w));
    request_save_locked();
  }
}

std::vector<std::string> SpellCheckerCore::user_words() const {
  std::shared_lock lock(lock_);
  return {words_.begin(), words_.end()};
}

void SpellCheckerCore::request_save_locked() {
  if (!path_ || path_->empty()) {
    changes_.clear();
    return;
  }
  if (!writer_) {
    writer_ = std::make_unique<files::Writer>(path_->filename().string(), [this] { return save_user_words(); });
  }
  writer_->request();
}

bool SpellCheckerCore::flush_user_words() {
  files::Writer* writer;
  {
    std::unique_lock lock(lock_);
    // Changes that a failed save kept get one more try.
    if (!changes_.empty()) request_save_locked();
    writer = writer_.get();
  }
  return writer == nullptr || writer->flush();
}

bool SpellCheckerCore::save_user_words() {
  std::vector<std::pair<bool, std::string>> changes;
  fs::path path;
  {
    std::unique_lock lock(lock_);
    changes.swap(changes_);
    if (path_) path = *path_;
  }
  if (changes.empty() || path.empty()) return true;
  files::FileLock file_lock(path);
  std::set<std::string, std::less<>> words;
  auto file = files::read(path);
  bool ok = true;
  if (file.status == files::ReadStatus::Missing) {
    // Gone from under us: memory's words are all there is, and none of
    // them is given up for that.
    std::shared_lock lock(lock_);
    words = words_;
  } else {
    std::optional<std::set<std::string, std::less<>>> read;
    if (file.status == files::ReadStatus::Ok) read = read_words(file.bytes);
    // Never write over words that could not be read; an empty file (a
    // write cut short long ago) holds none.
    if (read) words = std::move(*read);
    else if (!(file.status == files::ReadStatus::Ok && file.bytes.empty())) ok = files::keep_aside(path).has_value();
  }
  if (ok) {
    for (const auto& [adds, word] : changes) {
      if (adds) words.insert(word);
      else words.erase(word);
    }
    ok = files::write_atomic(path, serialize_words(words));
  }
  if (ok) return true;
  const int why = errno;
  {
    std::unique_lock lock(lock_);
    if (path_ && *path_ == path) changes_.insert(changes_.begin(), changes.begin(), changes.end());
  }
  errno = why;
  return false;
}

// ---- Suggestions --------------------------------------------------------------

std::vector<std::string> SpellCheckerCore::pattern_candidates(std::string_view key) const {
  std::vector<std::string> out;
  const Data d = data();
  // Compiled once per pattern, not once per suffix split or per call.
  const auto pattern = patterns_->get(build_pattern(d.dict->spell_data, key));
  if (pattern->whole() == nullptr) return out;
  if (!key.empty()) {
    char32_t f = first_scalar(key);
    if (f >= 'A' && f <= 'Z') f += 'a' - 'A';
    std::string letter;
    unicode::append_utf8(letter, f);
    for (const auto& [group, letters] : d.dict->spell_data.gates) {
      if (letters.find(letter) == std::string::npos) continue;
      auto words = d.dict->groups.find(group);
      if (words == d.dict->groups.end()) continue;
      for (uint32_t i : d.index->whole_matches(group, *pattern)) out.emplace_back(words->second[i]);
    }
  }
  std::shared_lock lock(lock_);
  for (const auto& w : words_) {
    if (suggest::matches_whole(*pattern, w)) out.push_back(w);
  }
  return out;
}

std::vector<std::string> SpellCheckerCore::near_words(std::string_view word, bool wide) const {
  std::vector<std::string> out;
  const std::u32string w = unicode::to_utf32(word);
  const size_t n = w.size();
  // A whole letter's words go past here: each is decoded into one buffer,
  // not into a string of its own.
  std::u32string other;
  auto near = [&](std::string_view x) {
    const size_t m = unicode::scalar_count(x);
    if ((m > n ? m - n : n - m) >= (wide ? 3 : 2)) return false;
    other.clear();
    for (size_t i = 0; i < x.size();) other.push_back(unicode::next_scalar(x, i));
    return wide ? within_one_block(w, other) : within_one_edit(w, other);
  };
  if (n > 0) {
    if (auto key = group_key(w[0])) {
      const Data d = data();
      if (auto words = d.dict->groups.find(std::string(*key)); words != d.dict->groups.end()) {
        for (std::string_view x : words->second) {
          if (near(x)) out.emplace_back(x);
        }
      }
    }
  }
  std::shared_lock lock(lock_);
  for (const auto& x : words_) {
    if (near(x)) out.push_back(x);
  }
  return out;
}

std::vector<std::string> SpellCheckerCore::compound_part_fixes(std::string_view word) const {
  std::vector<std::string> out;
  const Data d = data();
  const auto off = scalar_offsets(word);
  const size_t m = off.size() - 1;
  const std::u32string u = unicode::to_utf32(word);
  std::string buffer;
  auto sound = [&](std::string_view x) { return known(d, x, buffer) && correct(d, x, SpellOptions{}, buffer); };
  auto take = [&](std::string x) {
    if (suggest::well_formed(x) && correct(d, x, SpellOptions{}, buffer) &&
        std::find(out.begin(), out.end(), x) == out.end())
      out.push_back(std::move(x));
  };
  // Both parts of at least two letters, the second beginning with a letter.
  for (size_t i = 2; i + 2 <= m; ++i) {
    if (!is_letter(u[i])) continue;
    const std::string_view head = word.substr(0, off[i]), tail = word.substr(off[i]);
    if (letter_count(head) < 2 || letter_count(tail) < 2) continue;
    const bool head_sound = sound(head), tail_sound = sound(tail);
    if (head_sound == tail_sound) continue;
    if (head_sound) {
      for (const auto& t : near_words(tail)) take(std::string(head) + t);
    } else {
      for (const auto& h : near_words(head)) take(h + std::string(tail));
    }
  }
  return out;
}

std::vector<std::string> SpellCheckerCore::rank(std::string_view word, const std::set<std::string>& candidates) const {
  std::vector<std::string> out;
  out.reserve(candidates.size());
  for (auto& [score, s] : scored(word, candidates)) out.push_back(std::move(s));
  return out;
}

std::vector<std::pair<double, std::string>> SpellCheckerCore::scored(std::string_view word,
                                                                     const std::set<std::string>& candidates) const {
  const std::u32string w = unicode::to_utf32(word);
  const std::u32string wkey = unicode::to_utf32(phonetic_key(word));
  // How far each candidate is from the word, and how much running text uses
  // it: a change of sound (a step of the key) weighs as much as about two
  // orders of magnitude of use, a change of letter that keeps the sound a
  // quarter of one; a word the model lacks counts as one in 10^8. So a
  // common word wins over a rare one as near (বছর before বশর), and over a
  // nearer one only when it is much more common.
  const auto model = engine_.model ? engine_.model() : nullptr;
  constexpr float kRarest = -8;
  auto used = [&](const std::string& s) {
    const auto id = model ? model->ids.find(s) : std::nullopt;
    return id ? std::max(model::score(*model, {}, *id), kRarest) : kRarest;
  };
  std::vector<std::pair<double, const std::string*>> ranked;
  ranked.reserve(candidates.size());
  for (const auto& s : candidates) {
    const uint64_t key_distance = suggest::edit_distance(wkey, unicode::to_utf32(phonetic_key(s)));
    const uint64_t distance = kKeyWeight * key_distance + suggest::edit_distance(w, unicode::to_utf32(s));
    ranked.emplace_back(static_cast<double>(distance) - kUseWeight * used(s), &s);
  }
  // The set is in byte order already; a stable sort keeps it for equal scores.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<double, std::string>> out;
  out.reserve(ranked.size());
  for (const auto& [score, s] : ranked) out.emplace_back(score, *s);
  return out;
}

SpellSuggestions SpellCheckerCore::suggestions(std::string_view word) const {
  const std::string w = normalize_nukta(word);
  const auto model = engine_.model ? engine_.model() : nullptr;
  std::set<std::string> a;     // pattern candidates
  std::vector<std::string> b;  // near words
  std::set<std::string> c;     // visarga and split forms

  if (!w.empty() && last_scalar(w) == U'ঃ') {
    const std::string stem = without_last_char(w);
    if (is_known(stem)) c.insert(stem + ":");
  } else {
    const std::string_view trimmed = unicode::trim_white_space(w);
    if (unicode::scalar_count(trimmed) <= kMaxPatternWord) {
      const std::string k = phonetic_key(trimmed);
      for (auto& s : pattern_candidates(k)) a.insert(std::move(s));
      const Data d = data();
      // The key is ASCII, so its scalars are its bytes.
      for (size_t i = 1; i < k.size(); ++i) {
        auto suffix = d.dict->suffixes.find(k.substr(i));
        if (suffix == d.dict->suffixes.end()) continue;
        for (const auto& s : pattern_candidates(k.substr(0, i))) {
          if (auto joined = attach_suffix(s, suffix->second); !joined.empty()) a.insert(std::move(joined));
        }
      }
    }

    b = near_words(w);
    const Data d = data();
    // The first vowel written with the letter that sounds the same or
    // nearly (ঈতিহাস, ঊচ্চ, ওপন্যাসিক, ঔষুধ, ওইক্য for ঐক্য): the key of ও is
    // not ঔ's, and near words keep the first letter.
    static constexpr std::pair<std::string_view, std::string_view> kFirstVowels[] = {
        {"ই", "ঈ"}, {"ঈ", "ই"}, {"উ", "ঊ"}, {"ঊ", "উ"}, {"ওই", "ঐ"}, {"ওউ", "ঔ"}, {"ও", "ঔ"}, {"ঔ", "ও"}};
    std::string buffer;
    // A spelling the checker takes, and with `used`, one running text uses
    // too, is a candidate.
    auto offer = [&](std::string x, bool used = false) {
      if (used && !(model && model->ids.find(x))) return;
      if (correct(d, x, SpellOptions{}, buffer)) c.insert(std::move(x));
    };
    for (const auto& [typed, meant] : kFirstVowels) {
      if (w.starts_with(typed)) offer(std::string(meant) + w.substr(typed.size()));
    }
    // ৈ and ৌ written as the two vowels they are said as after a consonant
    // (নইতিক, সোইনিক, কউশল), or as the single vowel they are said nearly as
    // (জোলুস, সোজন্যে): the word with the sign.
    static constexpr std::pair<std::string_view, std::string_view> kDiphthongs[] = {
        {"োই", "ৈ"}, {"ই", "ৈ"}, {"োউ", "ৌ"}, {"উ", "ৌ"}, {"ো", "ৌ"}, {"ে", "ৈ"}};
    // Each `typed` after a consonant written `meant`.
    auto after_consonant = [&](const auto& rewrites, bool used) {
      for (const auto& [typed, meant] : rewrites) {
        for (size_t at = w.find(typed); at != std::string::npos; at = w.find(typed, at + 1)) {
          size_t before = at;
          if (before == 0 || !is_consonant(unicode::prev_scalar(w, before))) continue;
          offer(w.substr(0, at) + std::string(meant) + w.substr(at + typed.size()), used);
        }
      }
    };
    after_consonant(kDiphthongs, false);
    // The "u" of English said "yu" written as a plain উ (কম্পুটার,
    // উনিভার্সিটি): the loanword writes িউ, and ইউ at its start. Only a
    // word running text uses: the checker takes many a join of an English
    // word (পিউর + হিত).
    for (size_t at = 0; at < w.size();) {
      const size_t here = at;
      const char32_t ch = unicode::next_scalar(w, at);
      std::string_view meant;
      if (here == 0 && ch == U'উ') {
        meant = "ইউ";
      } else if (ch == U'\u09C1' || ch == U'\u09C2') {
        size_t before = here;
        if (before > 0 && is_consonant(unicode::prev_scalar(w, before))) meant = "\u09BFউ";
      }
      if (!meant.empty()) offer(w.substr(0, here) + std::string(meant) + w.substr(at), true);
    }
    // হ and the letter it joins written in the order they are said
    // (জিব্হা, অপরান্হ, ব্রাম্হণ for জিহ্বা, অপরাহ্ন, ব্রাহ্মণ).
    for (std::string_view letter : {"ন", "ণ", "ব", "ম", "ল"}) {
      const std::string joined = std::string(letter) + "\u09CDহ", said = "হ\u09CD" + std::string(letter);
      for (size_t at = w.find(joined); at != std::string::npos; at = w.find(joined, at + 1)) {
        offer(std::string(w).replace(at, joined.size(), said));
      }
    }
    // The vowel of "cat" in a loanword written ে or এ, as it is said, or
    // the reverse (এপ, টেক্স, ম্যাশিন for অ্যাপ, ট্যাক্স, মেশিন): the word
    // with the other, when running text uses it.
    static constexpr std::pair<std::string_view, std::string_view> kCatVowels[] = {{"\u09C7", "\u09CD\u09AF\u09BE"},
                                                                                   {"\u09CD\u09AF\u09BE", "\u09C7"}};
    after_consonant(kCatVowels, true);
    for (const auto& [typed, meant] :
         {std::pair<std::string_view, std::string_view>{"এ", "অ\u09CD\u09AF\u09BE"}, {"অ\u09CD\u09AF\u09BE", "এ"}}) {
      if (w.starts_with(typed)) offer(std::string(meant) + w.substr(typed.size()), true);
    }
    // An aspirate written as its plain stop, as much of Bangladesh says it
    // (বুজতে, আগাত, পেসবুক for বুঝতে, আঘাত, ফেসবুক): the word with the
    // aspirate, when running text uses it.
    static constexpr std::pair<char32_t, char32_t> kAspirates[] = {
        {U'ক', U'খ'}, {U'গ', U'ঘ'}, {U'চ', U'ছ'}, {U'জ', U'ঝ'}, {U'ট', U'ঠ'},
        {U'ড', U'ঢ'}, {U'ত', U'থ'}, {U'দ', U'ধ'}, {U'প', U'ফ'}, {U'ব', U'ভ'}};
    for (size_t at = 0; at < w.size();) {
      const size_t here = at;
      const char32_t ch = unicode::next_scalar(w, at);
      for (const auto& [plain, aspirate] : kAspirates) {
        if (ch != plain) continue;
        std::string x = w.substr(0, here);
        unicode::append_utf8(x, aspirate);
        offer(x + w.substr(at), true);
      }
    }
    // A ফলা that is not said left out (শশান, স্মশান for শ্মশান): the
    // word with ম, ব or য as a ফলা after a consonant, when running text
    // uses it.
    for (size_t at = 0; at < w.size();) {
      const char32_t ch = unicode::next_scalar(w, at);
      if (!is_consonant(ch) || (at < w.size() && w.compare(at, 3, "\u09CD") == 0)) continue;
      for (std::string_view phola : {"\u09CDম", "\u09CDব", "\u09CDয"}) {
        offer(w.substr(0, at) + std::string(phola) + w.substr(at), true);
      }
    }
    // Rewrites of one sound's spelling anywhere in the word, so that a
    // compound, which no near word reaches, is mended too (ব্রিদ্ধভাতা,
    // অংগদান): ঋ-কার written as the র-ফলা and ই-কার it is said as, and ঋ
    // as রি; ং for the ঙ of a conjunct, and ংখ for ঙ্ক্ষ.
    static constexpr std::pair<std::string_view, std::string_view> kSaidAs[] = {
        {"\u09CD\u09B0\u09BF", "\u09C3"}, {"ংক", "ঙ্ক"}, {"ংখ", "ঙ্খ"}, {"ংখ", "ঙ্ক্ষ"}, {"ংগ", "ঙ্গ"}, {"ংঘ", "ঙ্ঘ"}};
    for (const auto& [typed, meant] : kSaidAs) {
      for (size_t at = w.find(typed); at != std::string::npos; at = w.find(typed, at + 1)) {
        offer(std::string(w).replace(at, typed.size(), meant));
      }
    }
    if (w.starts_with("রি")) offer("ঋ" + w.substr(std::string_view("রি").size()));
    // A learned prefix's visarga left out, or written র্ as before a voiced
    // consonant (পুনপ্রচার, পুনর্প্রচার, মনক্ষুণ্ন): the word with the
    // visarga before a known word, which the checker takes only before the
    // letters that keep it.
    for (std::string_view head : {"পুন", "নি", "দু", "বহি", "অন্ত", "আন্ত", "মন", "চতু", "আবি", "ইত"}) {
      if (!w.starts_with(head) || w.size() == head.size()) continue;
      std::string_view rest = std::string_view(w).substr(head.size());
      if (rest.starts_with("\u09B0\u09CD")) rest.remove_prefix(std::string_view("\u09B0\u09CD").size());
      size_t at = 0;
      if (!is_consonant(unicode::next_scalar(rest, at)) || !known(d, rest)) continue;
      offer(std::string(head) + "\u0983" + std::string(rest));
    }
    const auto off = scalar_offsets(w);
    const size_t m = off.size() - 1;
    const size_t first = m > d.bounds->longest_suffix ? m - d.bounds->longest_suffix : 1;
    for (size_t i = std::max<size_t>(first, 1); i < m; ++i) {
      const std::string suffix = w.substr(off[i]);
      if (d.dict->suffix_words.count(suffix) == 0) continue;
      auto stems = near_words(std::string_view(w).substr(0, off[i]));
      std::set<std::string> ordered(stems.begin(), stems.end());
      for (const auto& s : ordered) {
        if (auto joined = attach_suffix(s, suffix); !joined.empty()) b.push_back(std::move(joined));
      }
    }
  }

  if (a.empty() && b.empty()) {
    // The word as two known words run together. A part longer than any
    // dictionary word with its longest suffix cannot be known.
    const Data d = data();
    const size_t longest = d.bounds->longest_word(*d.dict) + d.bounds->longest_suffix;
    const auto off = scalar_offsets(w);
    const size_t m = off.size() - 1;
    for (size_t i = std::max<size_t>(1, m > longest ? m - longest : 1); i < m && i <= longest; ++i) {
      const std::string_view head = std::string_view(w).substr(0, off[i]);
      const std::string_view tail = std::string_view(w).substr(off[i]);
      if (!known(d, head) || !known(d, tail)) continue;
      std::string spaced = std::string(head) + " " + std::string(tail);
      std::string hyphened = spaced;
      std::replace(hyphened.begin(), hyphened.end(), ' ', '-');
      c.insert(std::move(spaced));
      c.insert(std::move(hyphened));
      break;
    }
  }

  // Nothing near by sound, one edit or a split: the words a block of two
  // characters away (a ফলা left out, ক্খ for ঃখ), for a word long enough
  // that they are few.
  if (a.empty() && b.empty() && c.empty() && unicode::scalar_count(w) >= 4) b = near_words(w, true);
  // Nor that: a compound with one part misspelt, mended in that part.
  if (a.empty() && b.empty() && c.empty()) b = compound_part_fixes(w);

  std::set<std::string> s2 = a;
  s2.insert(c.begin(), c.end());
  std::set<std::string> s3 = s2;
  s3.insert(b.begin(), b.end());

  // A join of stem and suffix can still be malformed (a sign after a
  // visarga) or a form the checker itself rejects (আত + টিয়, an older
  // spelling the dictionary keeps): no word to offer, though a rejected
  // spelling with a standard one gives way to it (ভালবাসা: ভালোবাসা). The
  // words apart are known words already. Each candidate is judged once: S2
  // is part of S3.
  std::map<std::string_view, std::optional<std::string>> offered;
  const Data d = data();
  std::string buffer;
  for (const auto& x : s3) {
    std::optional<std::string>& o = offered[x];
    if (!suggest::well_formed(x)) continue;
    if (c.count(x) || correct(d, x, SpellOptions{}, buffer)) o = x;
    else if (engine_.standard_spelling) o = engine_.standard_spelling(x);
  }
  for (auto* set : {&s2, &s3}) {
    std::set<std::string> kept;
    for (const auto& x : *set) {
      if (const auto& o = offered[x]) kept.insert(*o);
    }
    *set = std::move(kept);
  }
  SpellSuggestions out;
  const auto ranked = scored(w, s3);
  out.all.reserve(ranked.size());
  for (const auto& [score, x] : ranked) out.all.push_back(x);
  // S2 is part of S3, and the order is the same: no second ranking.
  if (s2.empty()) {
    out.suggestions = out.all;
  } else {
    // A word one edit away and in the model comes before the words that
    // sound alike when it is nearer than the best of them by more than a
    // change of sound (পরিবর: পরিবার, not the sadhu verb পরিব).
    double best = 0;
    for (const auto& [score, x] : ranked) {
      if (s2.count(x)) {
        best = score;
        break;
      }
    }
    // One nearer than the best of them, but not by that much, comes right
    // after the best of them. Past the best, one the model knows takes its
    // place in the order when it is worth an order of magnitude of use more
    // than the next of them (ব্যধি: বধি, ব্যাধি, before the rare বধই), and
    // after the last of them it follows them (ইতিমধ্য, then ইতিমধ্যে).
    std::vector<double> next_s2(ranked.size() + 1, std::numeric_limits<double>::infinity());
    for (size_t i = ranked.size(); i-- > 0;) next_s2[i] = s2.count(ranked[i].second) ? ranked[i].first : next_s2[i + 1];
    const std::string* second = nullptr;
    size_t after_best = 0;
    for (size_t i = 0; i < ranked.size(); ++i) {
      const auto& [score, x] = ranked[i];
      const bool in_s2 = s2.count(x) != 0;
      const bool known = !in_s2 && model && model->ids.find(x);
      const bool among = known && after_best != 0 && score + kUseWeight < next_s2[i + 1];
      if (in_s2 || among || (known && score + kKeyWeight < best)) {
        out.suggestions.push_back(x);
        if (in_s2 && after_best == 0) after_best = out.suggestions.size();
      } else if (known && score < best && !second) {
        second = &x;
      }
    }
    if (second) out.suggestions.insert(out.suggestions.begin() + after_best, *second);
  }

  // Puts `x` first in both lists.
  auto first = [&out](const std::string& x) {
    for (auto* list : {&out.suggestions, &out.all}) {
      std::erase(*list, x);
      list->insert(list->begin(), x);
    }
  };
  // A স for the ছ that Dhaka says so (বসর, করসি): the word with ছ comes
  // early, after the words apart and a fix, which knows a chat's perfect
  // (করসি for করেছি).
  if (const Data d = data(); w.find("স") != std::string::npos && !is_correct(w, SpellOptions{})) {
    std::string buffer;
    std::vector<std::string> said;
    for (size_t at = w.find("স"); at != std::string::npos; at = w.find("স", at + 1)) {
      std::string x = w;
      x.replace(at, std::string_view("স").size(), "ছ");
      // A word or a word with its suffix: no compound or made spelling
      // (ওয়েবছাইড) reads a slip here.
      if (known(d, x, buffer) && correct(d, x, SpellOptions{}, buffer) && !d.dict->excluded.count(x))
        said.push_back(std::move(x));
    }
    for (auto it = said.rbegin(); it != said.rend(); ++it) first(*it);
  }
  // A root's progressive written with a vowel stem's চ্ছ (করচ্ছে): the form
  // with ছ comes first.
  if (auto chha = progressive_with_chha(w); chha && !is_correct(w, SpellOptions{})) {
    const Data d = data();
    std::string buffer;
    if (correct(d, *chha, SpellOptions{}, buffer)) first(*chha);
  }
  // ঙ্খ written for the ঙ্ক্ষ it sounds like (আকাঙ্খা, উচ্চাকাঙ্খী): the word
  // with ঙ্ক্ষ comes first.
  if (static constexpr std::string_view kNgkh = "ঙ্খ";
      w.find(kNgkh) != std::string::npos && !is_correct(w, SpellOptions{})) {
    std::string x = w;
    for (size_t at = x.find(kNgkh); at != std::string::npos; at = x.find(kNgkh, at)) {
      x.replace(at, kNgkh.size(), "ঙ্ক্ষ");
      at += std::string_view("ঙ্ক্ষ").size();
    }
    if (is_correct(x, SpellOptions{})) first(x);
  }
  // A polite imperative written as it is said (করোন, বসোন) of a root that
  // ends in a consonant: its form in -ুন comes first. A root ending in a
  // vowel writes -োন itself (এগোন, পৌঁছোন).
  if (static constexpr std::string_view kOn = "োন"; w.ends_with(kOn) && !is_correct(w, SpellOptions{})) {
    const Data d = data();
    const std::string_view stem = std::string_view(w).substr(0, w.size() - kOn.size());
    auto holds = [&](std::string_view s, std::string_view ending) { return holds_form(d, s, ending); };
    if (!stem.empty() && is_consonant(last_scalar(stem)) && verb_forms_shown(holds, stem, 2)) {
      const std::string polite = std::string(stem) + "ুন";
      if (is_correct(polite, SpellOptions{})) first(polite);
    }
  }
  // Two words of a phrase written together: the two apart come first.
  // So do the negative না and the particle তো written onto the word before
  // them (খাইনা, আমিতো), which are too short to be a compound's part.
  if (const Data d = data(); !is_correct(w, SpellOptions{})) {
    size_t at = phrase_join(d, w);
    for (std::string_view particle : {std::string_view("না"), std::string_view("তো")}) {
      if (at != 0 || !w.ends_with(particle)) continue;
      const std::string head = w.substr(0, w.size() - particle.size());
      std::string buffer;
      if (letter_count(head) >= 2 && known(d, head, buffer) && correct(d, head, SpellOptions{}, buffer))
        at = head.size();
    }
    if (at != 0) { first(w.substr(0, at) + " " + w.substr(at)); }
  }

  // A visarga where the joined spelling has another letter, or a consonant
  // doubled after a reph as older books write it (ধর্ম্ম, কীর্ত্তি): the
  // standard spelling first.
  auto reformed = visarga_for_sandhi(data(), w);
  if (!reformed) {
    reformed = single_after_reph(w);
    if (reformed && !is_correct(*reformed, SpellOptions{})) reformed.reset();
  }
  if (reformed && !is_correct(w, SpellOptions{})) first(*reformed);
  // An abstract noun in ্য given a second abstract ending (সৌজন্যতা,
  // দারিদ্র্যতা): the noun alone first.
  if (static constexpr std::string_view kTa = "তা"; w.ends_with("্যতা") && !is_correct(w, SpellOptions{})) {
    const std::string noun = w.substr(0, w.size() - kTa.size());
    if (is_correct(noun, SpellOptions{})) first(noun);
  }
  // A genitive written as it sounds after a vowel (ছবিএর, ভাইএর): the
  // standard ending first, য়ের after a word of one syllable or one that
  // ends in a vowel's letter (মায়ের, ভাইয়ের, বইয়ের), র after the others
  // (ছবির, বাবার).
  if (static constexpr std::string_view kEr = "এর"; w.ends_with(kEr) && !is_correct(w, SpellOptions{})) {
    const std::string_view stem = std::string_view(w).substr(0, w.size() - kEr.size());
    const char32_t last = last_scalar(stem);
    const size_t n = unicode::scalar_count(stem);
    if (is_vowel(last) && n >= 2) {
      const bool one_syllable = !is_sign_or_mark(last) || n == 2;
      const std::string genitive = std::string(stem) + (one_syllable ? "\u09DF\u09C7\u09B0" : "\u09B0");
      if (is_correct(genitive, SpellOptions{})) first(genitive);
    }
  }
  if (engine_.standard_spelling) {
    if (auto f = engine_.standard_spelling(w)) {
      // A fix can name a spelling that the checker rejects in turn (a
      // listed misspelling of an older spelling); a few steps reach the
      // standard form.
      for (int step = 0; step < 3 && !is_correct(*f, SpellOptions{}); ++step) {
        auto further = engine_.standard_spelling(*f);
        if (!further || *further == *f || *further == w) break;
        f = std::move(further);
      }
      for (auto* list : {&out.suggestions, &out.all}) {
        std::erase_if(*list, [&](const std::string& x) { return x == *f || x == w; });
        list->insert(list->begin(), *f);
      }
    }
  }
  // A word taken out of the dictionary is no correction, even where a
  // spelling fix or a split names it.
  if (const auto& excluded = data().dict->excluded; !excluded.empty()) {
    for (auto* list : {&out.suggestions, &out.all}) {
      std::erase_if(*list, [&](const std::string& x) {
        if (excluded.count(x)) return true;
        const size_t gap = x.find_first_of(" -");
        return gap != std::string::npos && (excluded.count(x.substr(0, gap)) || excluded.count(x.substr(gap + 1)));
      });
    }
  }
  return out;
}

EngineAccess engine_access(std::shared_ptr<suggest::Engine> engine) {
  return {[engine] { return suggest::search_data(*engine); },
          [engine](std::string_view word) { return suggest::standard_spelling(*engine, word); },
          [engine] { suggest::apply_pending_sync(*engine); },
          [engine] { return engine->data_revision.load(std::memory_order_acquire); },
          [engine] { return suggest::fix_index(*engine); },
          [engine] { return suggest::model_handle(*engine); }};
}

// ---- The process-wide checker -------------------------------------------------

namespace {
std::atomic<SpellCheckerCore*> checker{nullptr};
}  // namespace

SpellCheckerCore* built_checker() { return checker.load(std::memory_order_acquire); }

SpellCheckerCore* shared_checker(const std::function<std::optional<EngineAccess>()>& make) {
  static std::mutex building;
  if (auto* c = checker.load(std::memory_order_acquire)) return c;
  std::lock_guard lock(building);
  if (auto* c = checker.load(std::memory_order_acquire)) return c;
  auto access = make();
  if (!access) return nullptr;
  auto* c = new SpellCheckerCore(std::move(*access));  // lives to the end of the process
  checker.store(c, std::memory_order_release);
  // Words added just before the process ends still reach the file.
  std::atexit([] {
    if (auto* c = checker.load(std::memory_order_acquire)) c->flush_user_words();
  });
  return c;
}

}  // namespace zarvik::spell
