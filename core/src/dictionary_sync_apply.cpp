// Applying a snapshot: the compiled-in data, the snapshot's entries on
// private working copies, then the dictionary data and, when the snapshot
// changes it, the language model built afresh. All or nothing.
//
// Each working copy is made when the first entry needs it; one that no entry
// touches is passed on as the compiled-in text (or record) it would have
// been written back as, which gives the same data for less work.
#include <re2/re2.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

#include "dictionary_sync.h"
#include "embedded.h"
#include "spell.h"
#include "suggest.h"
#include "unicode.h"

namespace zarvik::dictionary_sync {

namespace {

// Turns a sync snapshot's text into one shared SyncData. apply_checked reads the feed and routes
// each entry by its source. Most sources change a lazily built copy (word groups, English list,
// string maps, fixes, excluded words, rule documents); vocabulary and Banglish entries are only
// collected by key. It fails on the first bad entry. After the loop, rule documents lose their
// deleted patterns and are checked, touched texts are written back and parsed into dictionary
// data, and rebuild_model folds vocabulary, Banglish and excluded-word changes into the
// compiled-in model. build_derived then fills the lookup tables, and apply_snapshot turns any
// thrown exception into a failure.
constexpr size_t kMaxWordBytes = 4096;
// Upper bound on an entry key's length in bytes, checked before the key is used for anything else.
constexpr size_t kMaxKeyBytes = 1600;
// Memory cap handed to RE2 for each compiled rule (8 MiB); a pattern needing more fails to compile
// and is reported as invalid.
constexpr int64_t kMaxRuleProgram = 8LL << 20;
// An English word has a handful of Bangla spellings; more would only slow
// every lookup of it.
constexpr size_t kMaxEnglishSpellings = 32;

using Failure = std::string;

// A single static null shared by every caller, so its address may be kept (as in the vocabulary
// map below) after the call returns.
const json::Value& null_value() {
  static const json::Value v;
  return v;
}

// NUL, tab, CR and LF are refused in keys and words; the NUL refusal also keeps the duplicate-key
// check's source/key join unambiguous.
bool bad_key_byte(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r'; }

// True for an empty string too, so callers check emptiness separately where it matters.
bool lower_ascii_only(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// --- the word dictionary --------------------------------------------------------------

// The group lists with what "bangla" entries ask of them: the first place of
// a word, taking it out, putting a word at a place or at the end. A group
// gets its word positions only when an entry first touches it.
class WordGroups {
 public:
  // Reads an object of group name to string array; every slot starts live and no positions are
  // built yet.
  explicit WordGroups(std::string_view text) {
    auto root = json::Value::parse(text);
    for (auto it = root.begin(); it != root.end(); ++it) {
      Group& g = groups_[it.key()];
      for (auto& w : it.value()) g.slots.push_back(std::move(w.get_ref<std::string&>()));
      g.live.assign(g.slots.size(), 1);
    }
  }

  bool has(const std::string& name) const { return groups_.count(name) != 0; }

  // Takes out the first occurrence; its place, or none.
  std::optional<uint32_t> remove_first(const std::string& name, const std::string& word) {
    // Positions are ascending, so front() is the earliest live place; the slot stays in the vector
    // with live cleared, so put_at can fill the same place again.
    Group& g = indexed(name);
    auto it = g.positions.find(word);
    if (it == g.positions.end()) return std::nullopt;
    uint32_t at = it->second.front();
    it->second.erase(it->second.begin());
    if (it->second.empty()) g.positions.erase(it);
    g.live[at] = 0;
    return at;
  }
  // Only live words count, because positions never lists a cleared slot.
  bool contains(const std::string& name, const std::string& word) { return indexed(name).positions.count(word) != 0; }
  // Meant for a place freed by remove_first; the lower_bound insert keeps the position list
  // ascending, e.g. list {2,9} plus 5 gives {2,5,9}.
  void put_at(const std::string& name, uint32_t at, const std::string& word) {
    Group& g = indexed(name);
    g.slots[at] = word;
    g.live[at] = 1;
    auto& list = g.positions[word];
    list.insert(std::lower_bound(list.begin(), list.end(), at), at);
  }
  // The new index is the largest so far, so push_back keeps the list ascending.
  void append(const std::string& name, const std::string& word) {
    Group& g = indexed(name);
    g.slots.push_back(word);
    g.live.push_back(1);
    g.positions[word].push_back(static_cast<uint32_t>(g.slots.size() - 1));
  }

  // Groups come out in name order, and a removed word leaves no trace; e.g. slots a,b,c with b
  // cleared give ["a","c"].
  std::string write() const {
    std::string out = "{";
    for (const auto& [name, g] : groups_) {
      if (out.size() > 1) out += ',';
      json::append_string(out, name);
      out += ":[";
      bool first = true;
      for (size_t i = 0; i < g.slots.size(); ++i) {
        if (!g.live[i]) continue;
        if (!first) out += ',';
        first = false;
        json::append_string(out, g.slots[i]);
      }
      out += ']';
    }
    return out + "}";
  }

 private:
  struct Group {
    std::vector<std::string> slots;
    std::vector<uint8_t> live;
    std::unordered_map<std::string, std::vector<uint32_t>> positions;  // ascending
    // Set once positions have been filled from the live slots; every mutator goes through
    // indexed() first, so positions and live never disagree.
    bool indexed = false;
  };
  Group& indexed(const std::string& name) {
    // at() throws for an unknown group, which is why each entry checks has() before touching a
    // group.
    Group& g = groups_.at(name);
    if (!g.indexed) {
      g.indexed = true;
      for (size_t i = 0; i < g.slots.size(); ++i) {
        if (g.live[i]) g.positions[g.slots[i]].push_back(static_cast<uint32_t>(i));
      }
    }
    return g;
  }
  std::map<std::string, Group> groups_;
};

// --- English words --------------------------------------------------------------------

class EnglishList {
 public:
  // by_en_ maps each English word to all its indexes, since the compiled list may hold several
  // entries for one word.
  explicit EnglishList(std::vector<english::EnglishWord> words) : words_(std::move(words)), live_(words_.size(), 1) {
    for (size_t i = 0; i < words_.size(); ++i) by_en_[words_[i].en].push_back(i);
  }
  // Clears every entry for the word, compiled-in or appended; a later append for the same word
  // starts a fresh index list.
  void remove_all(const std::string& en) {
    auto it = by_en_.find(en);
    if (it == by_en_.end()) return;
    for (size_t i : it->second) live_[i] = 0;
    by_en_.erase(it);
  }
  void append(english::EnglishWord w) {
    by_en_[w.en].push_back(words_.size());
    words_.push_back(std::move(w));
    live_.push_back(1);
  }
  // Moves the live words out, leaving words_ moved-from, so it is called once per apply.
  std::vector<english::EnglishWord> take() {
    std::vector<english::EnglishWord> out;
    out.reserve(words_.size());
    for (size_t i = 0; i < words_.size(); ++i) {
      if (live_[i]) out.push_back(std::move(words_[i]));
    }
    return out;
  }

 private:
  std::vector<english::EnglishWord> words_;
  std::vector<uint8_t> live_;
  std::unordered_map<std::string, std::vector<size_t>> by_en_;
};

using StringMap = std::map<std::string, std::string>;
using FixMap = std::unordered_map<std::string, std::string>;

// Of two compiled-in pairs with one wrong spelling the later one stays.
FixMap compiled_fixes() {
  FixMap m;
  for (auto& [wrong, right] : suggest::load_spelling_fixes(suggest::spelling_fixes_text()))
    m.insert_or_assign(std::move(wrong), std::move(right));
  return m;
}

std::vector<english::EnglishWord> compiled_english() {
  // A fresh copy of the compiled-in English list on each call, used when no entry changes it.
  return *english::parse_word_list(embedded::text(embedded::Blob::EnglishWords));
}

// Expects an object whose values are all strings; keys come back in sorted order, as
// write_string_map then writes them.
StringMap parse_string_map(std::string_view text) {
  auto root = json::Value::parse(text);
  StringMap out;
  for (auto it = root.begin(); it != root.end(); ++it) out[it.key()] = it.value().get<std::string>();
  return out;
}

std::string write_string_map(const StringMap& m) {
  std::string out = "{";
  for (const auto& [k, v] : m) {
    if (out.size() > 1) out += ',';
    json::append_string(out, k);
    out += ':';
    json::append_string(out, v);
  }
  return out + "}";
}

// A null value deletes the key (a missing key is no error); otherwise the value must pass
// valid_word and replaces any old one.
std::optional<Failure> apply_map_entry(StringMap& m, const Entry& e) {
  if (e.value->is_null()) {
    m.erase(e.key);
    return std::nullopt;
  }
  auto w = valid_word(*e.value);
  if (!w) return Failure(kInvalidWord);
  m.insert_or_assign(e.key, std::move(*w));
  return std::nullopt;
}

// --- rule documents ---------------------------------------------------------------------

std::unique_ptr<re2::RE2> compile_rule(const std::string& pattern) {
  // Compiled only to test that a pattern is accepted; callers check ok() and discard the result.
  re2::RE2::Options options;
  options.set_max_mem(kMaxRuleProgram);
  options.set_log_errors(false);
  return std::make_unique<re2::RE2>(pattern, options);
}

// The index after "patterns/": an optional '+', then decimal digits, below 2^64.
std::optional<uint64_t> rule_index(std::string_view rest) {
  // Examples: "+12" gives 12, "007" gives 7, while "", "+", "-1" and "1a" give none.
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  uint64_t n = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Rejects before multiplying: n*10+digit fits only when n <= (UINT64_MAX-digit)/10, so
    // "18446744073709551616" fails here.
    if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

// Entries set patterns/N to null in place so later indexes in the same snapshot still address the
// compiled-in positions; the holes are dropped only after all entries ran.
void remove_deleted_patterns(json::Value& doc) {
  if (!doc.is_object()) return;
  auto it = doc.find("patterns");
  if (it == doc.end()) {
    // An object without "patterns" is given a null member, which check_search_patterns then
    // rejects for the search rules.
    doc["patterns"] = nullptr;
    return;
  }
  if (!it->is_array()) return;
  json::Value kept = json::Value::array();
  for (auto& p : *it) {
    if (!p.is_null()) kept.push_back(std::move(p));
  }
  *it = std::move(kept);
}

std::optional<Failure> check_matching_text(const json::Value* text) {
  if (text == nullptr || !text->is_string()) return Failure("Invalid matching rule");
  if (!compile_rule(text->get_ref<const std::string&>())->ok()) return Failure("Invalid dictionary regular expression");
  return std::nullopt;
}

// Every pattern's "replace" must be a string that compiles, and so must the "replace" of each item
// in its optional "rules" array; a non-array "rules" is skipped.
std::optional<Failure> check_search_patterns(const json::Value& doc) {
  const json::Value* patterns = member(doc, "patterns");
  if (patterns == nullptr || !patterns->is_array()) return Failure("Missing regex patterns");
  for (const auto& p : *patterns) {
    if (auto f = check_matching_text(member(p, "replace"))) return f;
    const json::Value* rules = member(p, "rules");
    if (rules == nullptr || !rules->is_array()) continue;
    for (const auto& r : *rules) {
      if (auto f = check_matching_text(member(r, "replace"))) return f;
    }
  }
  return std::nullopt;
}

// The spell checker joins these fragments into its word patterns, so a
// fragment that does not compile would break every check that reaches it.
std::optional<Failure> check_spell_patterns(const spell::RulesFile& rules) {
  // Pointers into rules avoid copying each fragment; the first one that fails to compile ends the
  // check.
  std::vector<const std::string*> fragments = {&rules.inject, &rules.oFirst, &rules.rFirst};
  for (const auto& [digit, pattern] : rules.digits) fragments.push_back(&pattern);
  for (const auto& [letter, chunks] : rules.letters) {
    for (const auto& [roman, pattern] : chunks) fragments.push_back(&pattern);
  }
  for (const std::string* f : fragments) {
    if (!compile_rule(*f)->ok()) return Failure("Invalid dictionary regular expression");
  }
  return std::nullopt;
}

// --- the language model ------------------------------------------------------------------

using ScoredId = model::ScoredId;

// Accepts an integer 0 to 255: 7 gives 7, while 300, -1, 2.5 and a missing score all fail.
std::variant<uint8_t, Failure> candidate_weight(const json::Value* v) {
  if (v == nullptr || !v->is_number_integer()) return Failure("Invalid candidate weight");
  if (!v->is_number_unsigned() || v->get<uint64_t>() > 255) return Failure("Invalid candidate weight");
  return static_cast<uint8_t>(v->get<uint64_t>());
}

std::optional<std::string> word_member(const json::Value& v) {
  const json::Value* w = member(v, "word");
  if (w == nullptr) return std::nullopt;
  return valid_word(*w);
}

// Drops ids past the old table or mapped to UINT32_MAX (removed words), keeping order and scores
// of the rest.
std::vector<ScoredId> remap_entries(const std::vector<ScoredId>& list, const std::vector<uint32_t>& old_to_new) {
  std::vector<ScoredId> out;
  out.reserve(list.size());
  for (const auto& e : list) {
    if (e.id < old_to_new.size() && old_to_new[e.id] != UINT32_MAX) out.push_back({old_to_new[e.id], e.score});
  }
  return out;
}

std::shared_ptr<const model::LanguageModel> compiled_model() {
  // One opened view for every apply; its word indexes are built once, here
  // on the worker, instead of at an engine's first key after a take-over.
  // Never destroyed: a worker may still use it while the process exits.
  static const auto* m = new std::shared_ptr<const model::LanguageModel>([] {
    auto opened = model::open_builtin();
    // If the built-in model fails to open, the null stays cached and every caller sees it.
    if (opened) model::build_indexes(*opened);
    return opened;
  }());
  return *m;
}

using ValueMap = std::map<std::string, const json::Value*>;

// vocabulary is taken by value because matched keys are erased as old words are walked, leaving
// only new words for the second pass.
std::variant<std::shared_ptr<const model::LanguageModel>, Failure> rebuild_model(ValueMap vocabulary,
                                                                                 const ValueMap& romans) {
  auto base = compiled_model();
  if (!base) return Failure("Invalid bundled model");
  // With nothing to change, the shared compiled model is returned as is, with no unpack or
  // rewrite.
  if (vocabulary.empty() && romans.empty()) return base;

  model::UnpackedModel t = model::unpack(*base);
  const size_t old_count = t.words.size();
  std::vector<uint32_t> old_to_new(old_count, UINT32_MAX);
  std::unordered_map<std::string, std::string> renamed;  // kept old word -> its new spelling
  std::unordered_set<std::string> removed;
  std::vector<std::string> words;
  std::vector<uint8_t> scores;
  words.reserve(old_count + vocabulary.size());
  scores.reserve(old_count + vocabulary.size());

  auto add_word = [&](const json::Value& v, const std::string* old_word) -> std::optional<Failure> {
    auto w = word_member(v);
    if (!w) return Failure(kInvalidWord);
    // Comparing addresses picks out id 0, the sentence boundary, which may change its score but
    // not its spelling.
    if (old_word && old_word == &t.words[0] && *w != *old_word) return Failure("Cannot rename sentence boundary");
    auto score = candidate_weight(member(v, "score"));
    if (score.index() == 1) return std::get<1>(score);
    // Recorded even when the spelling is unchanged, so Banglish candidates naming the old spelling
    // still resolve.
    if (old_word) renamed[*old_word] = *w;
    words.push_back(std::move(*w));
    scores.push_back(std::get<0>(score));
    return std::nullopt;
  };

  // Old words keep their relative order; an untouched one keeps its unigram score, a removed one
  // leaves a gap that later ids close up.
  for (size_t id = 0; id < old_count; ++id) {
    const std::string& old_word = t.words[id];
    auto it = vocabulary.find(old_word);
    if (it == vocabulary.end()) {
      old_to_new[id] = static_cast<uint32_t>(words.size());
      words.push_back(old_word);
      scores.push_back(t.unigrams[id]);
      continue;
    }
    const json::Value* v = it->second;
    vocabulary.erase(it);
    if (v->is_null()) {
      if (id == 0) return Failure("Cannot remove sentence boundary");
      removed.insert(old_word);
      continue;
    }
    // Taken before add_word pushes the word, so it is the index the replacement lands at.
    uint32_t new_id = static_cast<uint32_t>(words.size());
    if (auto f = add_word(*v, &old_word)) return *f;
    old_to_new[id] = new_id;
  }
  // Left-over keys are new words, appended in key order; the word itself comes from the value's
  // "word", and a null here removes nothing.
  for (const auto& [key, v] : vocabulary) {
    if (v->is_null()) continue;
    if (auto f = add_word(*v, nullptr)) return *f;
  }

  std::unordered_map<std::string_view, uint32_t> index;
  index.reserve(words.size());
  for (uint32_t i = 0; i < words.size(); ++i) {
    // Catches a rename or new word spelt like a word already present, e.g. renaming "x" to an
    // existing "y".
    if (!index.emplace(words[i], i).second) return Failure("Duplicate model word");
  }

  // Rows follow their word to its new id; new words get an empty row.
  std::vector<std::vector<ScoredId>> bigrams(words.size());
  for (size_t id = 0; id < old_count; ++id) {
    if (old_to_new[id] != UINT32_MAX) bigrams[old_to_new[id]] = remap_entries(t.bigrams[id], old_to_new);
  }
  std::vector<model::TrigramList> trigrams;
  trigrams.reserve(t.trigrams.size());
  for (auto& tri : t.trigrams) {
    // A trigram survives only when both context words survive; its followers are remapped like
    // bigrams.
    if (tri.first >= old_count || tri.second >= old_count) continue;
    uint32_t a = old_to_new[tri.first], b = old_to_new[tri.second];
    if (a == UINT32_MAX || b == UINT32_MAX) continue;
    trigrams.push_back({a, b, remap_entries(tri.entries, old_to_new)});
  }
  std::map<std::string, std::vector<ScoredId>> roman_lists;
  for (auto& r : t.roman) roman_lists[r.key] = remap_entries(r.entries, old_to_new);

  for (const auto& [key, v] : romans) {
    if (v->is_null()) {
      roman_lists.erase(key);
      continue;
    }
    // A null value drops the key; anything else must be a non-empty array of candidates.
    if (!v->is_array() || v->empty()) return Failure("Empty Banglish candidates");
    std::vector<ScoredId> list;
    for (const auto& candidate : *v) {
      auto w = word_member(candidate);
      if (!w) return Failure(kInvalidWord);
      const std::string& name = *w;
      // Names resolve in the new vocabulary first; an old spelling counts
      // only when no word of the new vocabulary is spelt that way.
      std::optional<uint32_t> id;
      // Example: old "ka" renamed to "kha"; a candidate "ka" misses the index, finds "kha" in
      // renamed and takes its id.
      if (auto n = index.find(name); n != index.end()) {
        id = n->second;
      } else if (auto r = renamed.find(name); r != renamed.end()) {
        if (auto n2 = index.find(r->second); n2 != index.end()) id = n2->second;
      } else if (removed.count(name)) {
        // A candidate naming a removed word is skipped rather than failing the whole key.
        continue;
      }
      if (!id) return Failure("Banglish mapping references a missing word");
      auto score = candidate_weight(member(candidate, "score"));
      if (score.index() == 1) return std::get<1>(score);
      list.push_back({*id, std::get<0>(score)});
    }
    roman_lists[key] = std::move(list);
  }

  t.words = std::move(words);
  t.unigrams = std::move(scores);
  t.bigrams = std::move(bigrams);
  t.trigrams = std::move(trigrams);
  t.roman.clear();
  for (auto& [key, list] : roman_lists) {
    // A list left empty after removals is dropped instead of written.
    if (!list.empty()) t.roman.push_back({key, std::move(list)});
  }
  std::string bytes = model::write_model(t);
  if (bytes.empty()) return Failure("Invalid updated model");
  // Frees the unpacked tables before parsing, so both copies are not held at once.
  t = {};
  auto rebuilt = model::parse(std::move(bytes));
  if (!rebuilt) return Failure("Invalid updated model");
  model::build_indexes(*rebuilt);
  return rebuilt;
}

}  // namespace

// Returns the string untrimmed: "  ক " is accepted as is, while "   ", a string over 4096 bytes or
// one holding a tab fails.
std::optional<std::string> valid_word(const json::Value& v) {
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() > kMaxWordBytes || unicode::trim_white_space(s).empty() || std::any_of(s.begin(), s.end(), bad_key_byte))
    return std::nullopt;
  return s;
}

std::optional<std::string> apply_rule_entry(json::Value& doc, const Entry& e) {
  static constexpr std::string_view kPrefix = "patterns/";
  // "patterns/N" addresses element N of the patterns array; any other key addresses a top-level
  // member of the document.
  const bool indexed = std::string_view(e.key).starts_with(kPrefix);
  uint64_t n = 0;
  const json::Value* current = &null_value();
  if (indexed) {
    auto parsed = rule_index(std::string_view(e.key).substr(kPrefix.size()));
    if (!parsed) return Failure("Invalid rule index");
    n = *parsed;
    const json::Value* patterns = member(doc, "patterns");
    if (patterns && patterns->is_array() && n < patterns->size()) current = &(*patterns)[n];
  } else if (const json::Value* m = member(doc, e.key)) {
    current = m;
  }

  // The current value must equal the entry's base, its new value (so re-applying is harmless) or
  // one of its previous values; anything else means the document differs from what the entry was
  // made against.
  const json::Value& base = e.base ? *e.base : null_value();
  bool matches = same_json(*current, base) || same_json(*current, *e.value);
  if (!matches && e.previous) {
    matches = std::any_of(e.previous->begin(), e.previous->end(),
                          [&](const json::Value& p) { return same_json(*current, p); });
  }
  if (!matches) return Failure("Rule baseline is incompatible with this keyboard version");

  if (indexed) {
    json::Value* patterns = doc.is_object() && doc.contains("patterns") ? &doc["patterns"] : nullptr;
    if (patterns == nullptr || !patterns->is_array()) return Failure("Missing rule patterns");
    const uint64_t length = patterns->size();
    // With 3 patterns, "patterns/3" appends, "patterns/2" replaces and "patterns/4" fails; a null
    // at the end appends nothing.
    if (n > length) return Failure("Rule index is out of range");
    if (n == length) {
      if (!e.value->is_null()) patterns->push_back(*e.value);
    } else {
      (*patterns)[n] = *e.value;
    }
    return std::nullopt;
  }
  // Non-indexed keys need an object document; a null value erases the member.
  if (!doc.is_object()) return Failure("Invalid rule file");
  if (e.value->is_null()) doc.erase(e.key);
  else doc[e.key] = *e.value;
  return std::nullopt;
}

namespace {

ApplyResult apply_checked(std::string_view text) {
  // Size and entry count are limited before any compiled-in data is parsed.
  if (text.size() > kMaxSnapshotBytes) return Failure("Dictionary snapshot too large");
  auto read = read_feed(text);
  if (read.index() == 1) return std::get<1>(read);
  Feed& feed = std::get<0>(read);
  if (feed.format != 1 || feed.entries.size() > kMaxEntries) return Failure("Unsupported dictionary snapshot");

  const suggest::BundledTexts compiled = suggest::builtin_texts();

  // Each copy stays empty until an entry for its source needs it; the checks after the loop use
  // these optionals to tell which data changed.
  std::optional<WordGroups> groups;
  std::optional<EnglishList> english_list;
  std::optional<StringMap> autocorrect, suffixes;
  std::optional<FixMap> fixes;
  std::optional<std::unordered_set<std::string>> excluded;
  std::optional<json::Value> phonetic, search, spell_data;
  ValueMap vocabulary, romans;
  std::unordered_set<std::string> seen;
  seen.reserve(feed.entries.size());

  auto word_groups = [&]() -> WordGroups& {
    if (!groups) groups.emplace(compiled.dictionary);
    return *groups;
  };
  auto excluded_words = [&]() -> std::unordered_set<std::string>& {
    if (!excluded) excluded = suggest::read_excluded_words(suggest::excluded_words_text());
    return *excluded;
  };
  auto spelling_fixes = [&]() -> FixMap& {
    if (!fixes) fixes = compiled_fixes();
    return *fixes;
  };
  auto english_words = [&]() -> EnglishList& {
    if (!english_list) english_list.emplace(compiled_english());
    return *english_list;
  };
  auto document = [&](std::optional<json::Value>& doc, std::string_view source) -> json::Value& {
    if (!doc) doc = json::Value::parse(source);
    return *doc;
  };

  for (const Entry& e : feed.entries) {
    // Source and key are joined with a NUL that keys cannot contain, so one key may appear once
    // under each source.
    if (e.key.empty() || e.key.size() > kMaxKeyBytes || std::any_of(e.key.begin(), e.key.end(), bad_key_byte) ||
        !seen.insert(e.source + '\0' + e.key).second)
      return Failure("Invalid or duplicate dictionary key");
    const std::string& source = e.source;

    if (source == "roman") {
      if (!lower_ascii_only(e.key)) return Failure("Invalid Banglish key");
      // Only the value's address is kept; it points into feed, which outlives rebuild_model.
      romans[e.key] = e.value;
    } else if (source == "vocabulary") {
      vocabulary[e.key] = e.value;
    } else if (source == "phonetic" || source == "regex" || source == "spellRegex") {
      // Rule entries are applied in feed order, so an append at patterns/3 can be followed by one
      // at patterns/4.
      json::Value& doc = source == "phonetic" ? document(phonetic, compiled.phonetic_rules)
                         : source == "regex"  ? document(search, compiled.search_rules)
                                              : document(spell_data, compiled.spell_data);
      if (auto f = apply_rule_entry(doc, e)) return *f;
    } else if (source == "autocorrect" || source == "suffix") {
      auto& m = source == "autocorrect" ? autocorrect : suffixes;
      if (!m) m = parse_string_map(source == "autocorrect" ? compiled.autocorrect : compiled.suffixes);
      if (auto f = apply_map_entry(*m, e)) return *f;
    } else if (source == "standard") {
      // Kept in the form the compiled-in fixes are read in, or a synced pair
      // would never meet the words it is looked up with.
      std::string wrong = spell::normalize_nukta(unicode::trim_white_space(e.key));
      // Removing a pair needs only the normalized wrong spelling; an empty wrong spelling fails
      // only when a pair is being set.
      if (e.value->is_null()) {
        spelling_fixes().erase(wrong);
        continue;
      }
      auto w = valid_word(*e.value);
      if (!w) return Failure(kInvalidWord);
      std::string right = spell::normalize_nukta(unicode::trim_white_space(*w));
      if (wrong.empty()) return Failure(kInvalidWord);
      // A pair whose two sides normalize to the same text is treated as a removal.
      if (wrong == right) spelling_fixes().erase(wrong);
      else spelling_fixes().insert_or_assign(std::move(wrong), std::move(right));
    } else if (source == "removed") {
      // A null value lets the word back in; otherwise the value must repeat the key exactly.
      if (e.value->is_null()) {
        excluded_words().erase(e.key);
        continue;
      }
      auto w = valid_word(*e.value);
      if (!w) return Failure(kInvalidWord);
      if (*w != e.key) return Failure("Invalid excluded word");
      excluded_words().insert(e.key);
    } else if (source == "english") {
      // Runs before the null check, so an entry first removes every mapping for its word and, with
      // a value, adds its one replacement.
      english_words().remove_all(e.key);
      if (e.value->is_null()) continue;
      std::string error;
      auto word = english::read_word(json::write(*e.value), &error);
      if (!word) return error;
      if (word->en != e.key || word->en.empty() || !lower_ascii_only(word->en) || word->bn.empty() || word->removed)
        return Failure("Invalid English mapping");
      if (word->bn.size() > kMaxEnglishSpellings) return Failure("Too many English spellings");
      for (const auto& bn : word->bn) {
        if (!valid_word(json::Value(bn))) return Failure(kInvalidWord);
      }
      english_words().append(std::move(*word));
    } else if (source == "bangla") {
      // The key is "group|old word" split at the first bar, so the old word may itself contain
      // '|'.
      size_t bar = e.key.find('|');
      if (bar == std::string::npos) return Failure("Invalid Bangla entry key");
      std::string group = e.key.substr(0, bar), old_word = e.key.substr(bar + 1);
      WordGroups& g = word_groups();
      if (!g.has(group)) return Failure("Unknown Bangla group");
      auto at = g.remove_first(group, old_word);
      if (e.value->is_null()) continue;
      auto word = word_member(*e.value);
      const json::Value* bucket_value = member(*e.value, "bucket");
      auto bucket = bucket_value ? valid_word(*bucket_value) : std::nullopt;
      if (!word || !bucket) return Failure(kInvalidWord);
      const std::string& b = *bucket;
      const std::string& w = *word;
      if (!g.has(b)) return Failure("Unknown Bangla group");
      // The old word is already gone; if the target group holds the new word, the entry reduces to
      // that removal.
      if (g.contains(b, w)) continue;
      // Example: group g holding a,b,c with key "g|b" and value {word:"d",bucket:"g"} gives a,d,c;
      // a different bucket appends "d" at its end.
      if (b == group && at) g.put_at(b, *at, w);
      else g.append(b, w);
    } else {
      return Failure("Unknown dictionary source");
    }
  }

  // Rule checks, then the dictionary data from the patched texts.
  if (phonetic) remove_deleted_patterns(*phonetic);
  if (search) {
    remove_deleted_patterns(*search);
    if (auto f = check_search_patterns(*search)) return *f;
  }

  std::shared_ptr<const suggest::DictionaryData> data;
  // English words and spelling fixes are not part of the dictionary data, so only these copies
  // decide whether builtin_data can be shared.
  if (!groups && !autocorrect && !suffixes && !excluded && !phonetic && !search && !spell_data) {
    data = suggest::builtin_data();
  } else {
    // Holds each rewritten document in a local that lives until parse_bundled_data has run.
    std::string texts[6];
    suggest::BundledTexts patched = compiled;
    if (phonetic) patched.phonetic_rules = texts[0] = json::write(*phonetic);
    if (search) patched.search_rules = texts[1] = json::write(*search);
    if (groups) patched.dictionary = texts[2] = groups->write();
    if (autocorrect) patched.autocorrect = texts[3] = write_string_map(*autocorrect);
    if (suffixes) patched.suffixes = texts[4] = write_string_map(*suffixes);
    if (spell_data) patched.spell_data = texts[5] = json::write(*spell_data);
    // The word groups are no longer needed once written, so they are freed before parsing.
    groups.reset();
    auto built = suggest::parse_bundled_data(
        patched, excluded ? *excluded : suggest::read_excluded_words(suggest::excluded_words_text()));
    if (auto* error = std::get_if<std::string>(&built)) return *error;
    data = std::get<0>(built);
    if (spell_data) {
      // Spell fragments are checked only after parsing, as compiled by the spell checker's rules
      // type, not as raw JSON.
      if (auto f = check_spell_patterns(data->spell_data)) return *f;
    }
  }

  // A word taken out is gone from the word model too, which would otherwise
  // still offer it as a suggestion and a next word; a snapshot without the
  // removal starts again from the compiled-in model, which has it back.
  if (excluded) {
    if (auto base = compiled_model()) {
      for (const auto& w : *excluded) {
        // Overrides any vocabulary entry for the same word, so an excluded word is removed even if
        // the snapshot also edits it.
        if (base->ids.contains(w)) vocabulary[w] = &null_value();
      }
    }
  }
  auto model = rebuild_model(std::move(vocabulary), romans);
  if (model.index() == 1) return std::get<1>(model);

  auto out = std::make_shared<SyncData>();
  // The digest covers the whole snapshot text as received.
  out->digest = sha256_hex(text);
  out->english = english_list ? english_list->take() : compiled_english();
  out->dictionary_data = std::move(data);
  out->spelling_fixes = fixes ? std::move(*fixes) : compiled_fixes();
  out->model = std::get<0>(std::move(model));
  // Must run after english, dictionary_data and spelling_fixes are set, since each table is built
  // from them.
  build_derived(*out);
  return std::shared_ptr<const SyncData>(std::move(out));
}

}  // namespace

void build_derived(SyncData& d) {
  d.english_table = std::make_shared<const english::WordTable>(english::build_table(d.english));
  auto index = std::make_shared<const suggest::GroupIndex>(d.dictionary_data);
  index->sort_all();
  d.index = std::move(index);
  // The index gets the pairs in the map's iteration order, which is unspecified.
  d.fixes = suggest::build_fix_index(
      std::vector<std::pair<std::string, std::string>>(d.spelling_fixes.begin(), d.spelling_fixes.end()));
}

ApplyResult apply_snapshot(std::string_view text) {
  // Whatever a snapshot holds, a failure here is a failed apply, never the
  // end of the process (memory running out included).
  try {
    // Nothing is shared with callers until apply_checked returns its result, so an exception
    // thrown partway leaves no half-applied state.
    return apply_checked(text);
  } catch (const std::exception& e) {
    return Failure(std::string("Dictionary snapshot could not be applied: ") + e.what());
  }
}

}  // namespace zarvik::dictionary_sync
