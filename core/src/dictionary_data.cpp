#include "dictionary_data.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <optional>

#include "embedded.h"
#include "json.h"
#include "unicode.h"

namespace zarvik::suggest {
namespace {

// Lines split at LF with a CR before the LF removed; no line after a final LF.
template <class F>
void each_line(std::string_view text, F&& f) {
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, (nl == std::string_view::npos ? text.size() : nl) - start);
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

// Some word lists write ড ঢ য with a separate nukta; everything else in the
// engine compares with the single letters, so store those.
std::string fold_nukta_letters(std::string_view word) {
  std::string out;
  out.reserve(word.size());
  for (size_t i = 0; i < word.size();) {
    if (i + 6 <= word.size() && word.compare(i + 3, 3, "\u09BC") == 0) {
      std::string_view c(word.data() + i, 3);
      const char* single = c == "\u09A1" ? "\u09DC" : c == "\u09A2" ? "\u09DD" : c == "\u09AF" ? "\u09DF" : nullptr;
      if (single) {
        out += single;
        i += 6;
        continue;
      }
    }
    out += word[i++];
  }
  return out;
}

// The word as the groups keep it: in place where reading did not change it,
// else in `respelled`.
std::string_view keep_word(std::string_view word, std::deque<std::string>& respelled) {
  if (word.find("\u09BC") == std::string_view::npos) return word;
  return respelled.emplace_back(fold_nukta_letters(word));
}

template <class T, class F>
bool read_text(std::string_view text, T& out, std::string& error, F&& f) {
  auto r = json::decode<T>(text, f, &error);
  if (!r) return false;
  out = std::move(*r);
  return true;
}

using StringMap = std::unordered_map<std::string, std::string>;
using Groups = std::unordered_map<std::string, GroupWords>;

// The word groups as the generator writes them, read straight from the text
// without a document in between: one object of lists of plain strings (no
// escapes, valid UTF-8), white space anywhere JSON allows it. Anything else
// gives none, and the full reader reads the text (or names its fault).
class PlainGroupsReader {
 public:
  PlainGroupsReader(std::string_view text, std::deque<std::string>& respelled) : t_(text), respelled_(respelled) {}

  std::optional<Groups> read() {
    Groups g;
    if (!take('{')) return std::nullopt;
    if (!take('}')) {
      do {
        std::string_view key;
        if (!string(key) || !take(':') || !take('[')) return std::nullopt;
        auto& words = g[std::string(key)];
        words.clear();  // a repeated key: the later list wins
        if (!take(']')) {
          do {
            std::string_view word;
            if (!string(word)) return std::nullopt;
            words.push_back(keep_word(word, respelled_));
          } while (take(','));
          if (!take(']')) return std::nullopt;
        }
      } while (take(','));
      if (!take('}')) return std::nullopt;
    }
    skip_space();
    if (at_ != t_.size()) return std::nullopt;
    return g;
  }

 private:
  void skip_space() {
    while (at_ < t_.size() && (t_[at_] == ' ' || t_[at_] == '\n' || t_[at_] == '\r' || t_[at_] == '\t')) ++at_;
  }
  bool take(char c) {
    skip_space();
    if (at_ == t_.size() || t_[at_] != c) return false;
    ++at_;
    return true;
  }
  // A string without escapes or control characters, in valid UTF-8.
  bool string(std::string_view& out) {
    if (!take('"')) return false;
    const size_t from = at_;
    for (; at_ < t_.size(); ++at_) {
      const auto c = static_cast<unsigned char>(t_[at_]);
      if (c == '"') break;
      if (c < 0x20 || c == '\\') return false;
    }
    if (at_ == t_.size()) return false;
    out = t_.substr(from, at_ - from);
    ++at_;
    return unicode::valid_utf8(out);
  }

  std::string_view t_;
  std::deque<std::string>& respelled_;
  size_t at_ = 0;
};

StringMap read_string_map(json::Decoder& d, const json::Value& v) {
  StringMap m;
  d.object(v, [&](const std::string& k, const json::Value& s) { m[k] = d.string(s); });
  return m;
}

uint32_t word_hash(std::string_view w) { return static_cast<uint32_t>(std::hash<std::string_view>{}(w)); }

}  // namespace

WordSet::WordSet(const GroupWords& words) : words_(&words) {
  if (words.size() >= UINT32_MAX / 2) return;
  // At most two thirds full, and no larger: the slot a hash starts at is
  // found by a multiply, so the table need not be a power of two.
  slots_.assign(std::max<size_t>(16, words.size() * 3 / 2 + 1), Slot{});
  for (size_t p = 0; p < words.size(); ++p) {
    const uint32_t h = word_hash(words[p]);
    size_t i = first_slot(h);
    for (; slots_[i].at != 0; i = next_slot(i)) {
      if (slots_[i].hash == h && words[slots_[i].at - 1] == words[p]) break;
    }
    if (slots_[i].at != 0) continue;  // a repeated word keeps its first place
    slots_[i] = Slot{static_cast<uint32_t>(p + 1), h};
    ++size_;
  }
}

size_t WordSet::position(std::string_view word) const {
  if (slots_.empty()) return kNone;
  const uint32_t h = word_hash(word);
  for (size_t i = first_slot(h);; i = next_slot(i)) {
    const Slot& s = slots_[i];
    if (s.at == 0) return kNone;
    if (s.hash == h && (*words_)[s.at - 1] == word) return s.at - 1;
  }
}

void index_groups(DictionaryData& data) {
  data.group_sets.clear();
  for (const auto& [key, words] : data.groups) data.group_sets.emplace(key, WordSet(words));
}

ParseResult parse_bundled_data(const BundledTexts& texts, const std::unordered_set<std::string>& excluded) {
  auto data = std::make_shared<DictionaryData>();
  std::string error;

  // The word groups are by far the largest text: they are read on a thread
  // of their own while this one reads the rest, which halves a cold start.
  std::string groupsError;
  // The compiled-in text stays where it is for the life of the process and
  // the words are read in place; any other text is kept with the record.
  std::string_view dictionary = texts.dictionary;
  if (dictionary.data() != embedded::text(embedded::Blob::Dictionary).data()) {
    data->text.assign(dictionary);
    dictionary = data->text;
  }
  auto groups = std::async(std::launch::async, [dictionary, &groupsError, &data] {
    if (auto plain = PlainGroupsReader(dictionary, data->respelled).read()) {
      data->groups = std::move(*plain);
      return true;
    }
    data->respelled.clear();
    return read_text<Groups>(dictionary, data->groups, groupsError, [&data](json::Decoder& d, const json::Value& v) {
      Groups g;
      d.object(v, [&](const std::string& key, const json::Value& list) {
        auto& words = g[key];
        words.clear();  // a repeated key: the later list wins
        words.reserve(list.is_array() ? list.size() : 0);
        d.array(list, [&](const json::Value& w, size_t) {
          // A word with an escape has no text of its own to point into.
          words.push_back(data->respelled.emplace_back(fold_nukta_letters(d.string(w))));
        });
      });
      return g;
    });
  });
  // The others, in order; the first that fails decides the error, after the
  // groups are done (their error comes first, as it always did).
  const bool othersRead = [&] {
    if (!read_text<StringMap>(texts.suffixes, data->suffixes, error, read_string_map)) return false;
    data->phonetic = parser::load_rules(texts.phonetic_rules, parser::RuleKind::Phonetic, &error);
    if (!data->phonetic) return false;
    data->patterns = parser::load_rules(texts.search_rules, parser::RuleKind::SearchPattern, &error);
    if (!data->patterns) return false;
    if (!read_text<StringMap>(texts.autocorrect, data->autocorrect, error, read_string_map)) return false;
    return read_text<spell::RulesFile>(texts.spell_data, data->spell_data, error, spell::read_rules_file);
  }();
  if (!groups.get()) return groupsError;
  if (!othersRead) return error;

  const std::unordered_set<std::string_view> out(excluded.begin(), excluded.end());
  for (auto& [key, words] : data->groups) {
    if (!out.empty()) std::erase_if(words, [&](std::string_view w) { return out.count(w) != 0; });
    words.shrink_to_fit();  // the lists grew by doubling: a third of them was slack
  }

  index_groups(*data);
  data->excluded = excluded;

  for (const auto& [roman, bangla] : data->suffixes) data->suffix_words.insert(bangla);
  return std::shared_ptr<const DictionaryData>(std::move(data));
}

BundledTexts builtin_texts() {
  using embedded::Blob;
  return BundledTexts{
      embedded::text(Blob::ZidiPhonetic), embedded::text(Blob::RegexPatterns), embedded::text(Blob::Dictionary),
      embedded::text(Blob::Autocorrect),  embedded::text(Blob::Suffixes),      embedded::text(Blob::SpellData),
  };
}

std::string_view excluded_words_text() { return embedded::text(embedded::Blob::ExcludedWords); }
std::string_view spelling_fixes_text() { return embedded::text(embedded::Blob::SpellingFixes); }

std::unordered_set<std::string> read_excluded_words(std::string_view text) {
  std::unordered_set<std::string> out;
  each_line(text, [&](std::string_view line) {
    if (!line.empty() && line.front() == '#') return;
    out.emplace(line);
  });
  return out;
}

namespace {

// The line of `text` (comment lines "#", then lines sorted by bytes) whose
// key, the line up to its first tab, is `key`.
std::optional<std::string_view> sorted_line(std::string_view text, std::string_view key) {
  // Past the comment lines at the top, the lines are sorted by bytes: a
  // binary search on line starts, in place, with nothing read into memory
  // (tens of thousands of lines, looked up only for a word the checker
  // would flag). A tab sorts before every letter, so the keys are in order
  // too.
  size_t lo = 0;
  while (lo < text.size() && text[lo] == '#') {
    const size_t end = text.find('\n', lo);
    lo = end == std::string_view::npos ? text.size() : end + 1;
  }
  size_t hi = text.size();
  auto line_at = [&](size_t start) {
    const size_t end = text.find('\n', start);
    return text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
  };
  // Invariant: every line starting before lo has a key less than `key`,
  // every line starting at or after hi has not.
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    while (mid > lo && text[mid - 1] != '\n') --mid;
    const std::string_view line = line_at(mid);
    const std::string_view line_key = line.substr(0, line.find('\t'));
    if (line_key < key) {
      lo = mid + line.size() + 1;
    } else if (line_key == key) {
      return line;
    } else {
      hi = mid;
    }
  }
  return std::nullopt;
}

}  // namespace

bool sorted_lines_hold(std::string_view text, std::string_view word) {
  return word.find('\t') == std::string_view::npos && sorted_line(text, word).has_value();
}

std::optional<std::string_view> sorted_pair_value(std::string_view text, std::string_view key) {
  if (key.empty() || key.find('\t') != std::string_view::npos) return std::nullopt;
  const auto line = sorted_line(text, key);
  if (!line || line->size() <= key.size() + 1) return std::nullopt;
  return line->substr(key.size() + 1);
}

std::array<size_t, 3> word_filter_bits(std::string_view word) {
  // Eight bytes a step (a Bangla word is 10 to 30 bytes), each mixed in by
  // a multiply and a shift; the bits come from the high bits of two more.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ word.size();
  auto mix = [&h](uint64_t k) {
    h = (h ^ k) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  };
  size_t at = 0;
  for (; at + 8 <= word.size(); at += 8) {
    uint64_t k;
    std::memcpy(&k, word.data() + at, 8);
    mix(k);
  }
  if (at < word.size()) {
    uint64_t k = 0;
    std::memcpy(&k, word.data() + at, word.size() - at);
    mix(k);
  }
  // All three bits in one 64-byte block, so that a word costs one read of
  // memory: the filters are read for words met far apart, rarely in cache.
  constexpr size_t kBlockBits = 512;
  constexpr size_t kBlocks = kWordFilterBits / kBlockBits;
  static_assert(kBlocks == size_t{1} << 13);
  const size_t block = static_cast<size_t>((h * 0x94D049BB133111EBull) >> 51) * kBlockBits;
  const uint64_t n = (h ^ (h >> 29)) * 0xC2B2AE3D27D4EB4Full;
  return {block + static_cast<size_t>(n >> 55), block + static_cast<size_t>((n >> 46) & (kBlockBits - 1)),
          block + static_cast<size_t>((n >> 37) & (kBlockBits - 1))};
}

std::string word_filter(const std::vector<std::string_view>& words) {
  std::string filter(kWordFilterBits / 8, '\0');
  for (std::string_view w : words) {
    for (size_t bit : word_filter_bits(w))
      filter[bit / 8] = static_cast<char>(static_cast<unsigned char>(filter[bit / 8]) | (1u << (bit % 8)));
  }
  return filter;
}

bool word_filter_passes(std::string_view filter, std::string_view word) {
  if (filter.size() != kWordFilterBits / 8) return true;  // no filter: every word is searched
  for (size_t bit : word_filter_bits(word)) {
    if (((static_cast<unsigned char>(filter[bit / 8]) >> (bit % 8)) & 1) == 0) return false;
  }
  return true;
}

bool unoffered_word(std::string_view word) {
  if (word.empty() || !word_filter_passes(embedded::text(embedded::Blob::UnofferedFilter), word)) return false;
  return sorted_lines_hold(embedded::text(embedded::Blob::UnofferedWords), word);
}

void prefetch_spelling_slip(std::string_view word) {
  const std::string_view filter = embedded::text(embedded::Blob::SpellingSlipsFilter);
  if (filter.size() == kWordFilterBits / 8) __builtin_prefetch(filter.data() + word_filter_bits(word)[0] / 8);
}

bool may_be_spelling_slip(std::string_view word) {
  return word_filter_passes(embedded::text(embedded::Blob::SpellingSlipsFilter), word);
}

std::optional<std::string_view> spelling_slip(std::string_view word) {
  if (!may_be_spelling_slip(word)) return std::nullopt;
  return sorted_pair_value(embedded::text(embedded::Blob::SpellingSlips), word);
}

std::vector<std::pair<std::string, std::string>> load_spelling_fixes(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> out;
  each_line(text, [&](std::string_view line) {
    if (!line.empty() && line.front() == '#') return;
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return;
    std::string wrong = spell::normalize_nukta(unicode::trim_white_space(line.substr(0, tab)));
    std::string right = spell::normalize_nukta(unicode::trim_white_space(line.substr(tab + 1)));
    if (wrong.empty() || right.empty() || wrong == right) return;
    out.emplace_back(std::move(wrong), std::move(right));
  });
  return out;
}

std::shared_ptr<const DictionaryData> builtin_data() {
  static std::shared_ptr<const DictionaryData> data;
  static std::once_flag once;
  std::call_once(once, [] {
    auto result = parse_bundled_data(builtin_texts(), read_excluded_words(excluded_words_text()));
    if (auto* error = std::get_if<std::string>(&result)) {
      std::fprintf(stderr, "bundled dictionary data: %s\n", error->c_str());
      std::abort();
    }
    data = std::get<std::shared_ptr<const DictionaryData>>(result);
  });
  return data;
}

std::vector<std::string> group_words(const DictionaryData& data, std::string_view key) {
  auto it = data.groups.find(std::string(key));
  if (it == data.groups.end()) return {};
  return std::vector<std::string>(it->second.begin(), it->second.end());
}

}  // namespace zarvik::suggest
