// The engine object (construction, model swaps, hand-over of synced data),
// the suggestion builder, remembered picks, learning and next words.
#include "suggest.h"

#include <algorithm>
#include <array>
#include <future>
#include <mutex>
#include <unordered_set>

#include "dictionary_sync.h"
#include "embedded.h"
#include "parser.h"
#include "spell.h"
#include "text.h"
#include "unicode.h"

namespace zarvik::suggest {

// --- records ------------------------------------------------------------------

TypingMode typing_mode(uint32_t code) {
  return code == 1 ? TypingMode::phoneticFirst : code == 2 ? TypingMode::phoneticOnly : TypingMode::dictionary;
}

json::Ordered suggestions_value(const Suggestions& s) {
  json::Ordered o = json::Ordered::object();
  o["roman"] = s.roman;
  o["candidates"] = s.candidates;
  o["selectedIndex"] = s.selectedIndex;
  o["phonetic"] = s.phonetic;
  if (!s.notStandard.empty()) o["notStandard"] = s.notStandard;
  return o;
}

std::optional<Suggestions> read_suggestions(std::string_view text, std::string* error) {
  return json::decode<Suggestions>(
      text,
      [](json::Decoder& d, const json::Value& v) {
        auto r = d.record(v, "Suggestions",
                          {{"roman"}, {"candidates"}, {"selectedIndex"}, {"phonetic"}, {"notStandard", false}});
        Suggestions s;
        s.roman = d.field(r, 0, [&](const json::Value* x) { return d.string(*x); });
        d.field(r, 1, [&](const json::Value* x) {
          d.array(*x, [&](const json::Value& c, size_t) { s.candidates.push_back(d.string(c)); });
        });
        s.selectedIndex = d.field(r, 2, [&](const json::Value* x) { return d.unsigned_integer(*x); });
        s.phonetic = d.field(r, 3, [&](const json::Value* x) { return d.string(*x); });
        d.field(r, 4, [&](const json::Value* x) {
          if (x && !x->is_null())
            d.array(*x, [&](const json::Value& i, size_t) { s.notStandard.push_back(d.unsigned_integer(i)); });
        });
        return s;
      },
      error);
}

json::Ordered commit_info_value(const CommitInfo& c) {
  json::Ordered o = json::Ordered::object();
  o["word"] = c.word;
  o["phonetic"] = c.phonetic;
  o["pickedByUser"] = c.pickedByUser;
  return o;
}

// --- the engine ---------------------------------------------------------------

namespace {

// The folder of the engine's files: the parent of the memory path; none
// without a path or for a bare root.
std::optional<std::filesystem::path> data_folder(const std::optional<std::filesystem::path>& memory_path) {
  if (!memory_path || !memory_path->has_relative_path()) return std::nullopt;
  return memory_path->parent_path();
}

std::optional<std::filesystem::path> learned_path(const std::optional<std::filesystem::path>& memory_path) {
  auto folder = data_folder(memory_path);
  if (!folder) return std::nullopt;
  return *folder / "learned.json";
}

// FNV-1a, extended a character at a time along a word.
constexpr uint64_t kStartHashSeed = 0xcbf29ce484222325ull;
uint64_t extend_start_hash(uint64_t h, std::string_view bytes) {
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return h;
}
size_t start_bit(uint64_t h) { return static_cast<size_t>((h ^ (h >> 29)) % kFixStartBits); }
bool bit_set(const std::vector<uint64_t>& bits, uint64_t h) {
  const size_t b = start_bit(h);
  return (bits[b / 64] >> (b % 64)) & 1u;
}
void set_bit(std::vector<uint64_t>& bits, uint64_t h) {
  const size_t b = start_bit(h);
  bits[b / 64] |= uint64_t{1} << (b % 64);
}

void empty_model_caches(Engine& e) {
  std::lock_guard lock(e.cache_lock);
  e.caches.scored_matches.clear();
  e.caches.completions.clear();
  e.caches.near_words.clear();
}

// Swaps the model; the old one is released after the lock.
// The spell checker reads the data, the fixes and the model as one set,
// renewed when `data_revision` moves; it is odd while one of them is replaced.
void swap_model(Engine& e, std::shared_ptr<const model::LanguageModel> m) {
  e.data_revision.fetch_add(1);
  {
    std::unique_lock lock(e.model_lock);
    e.model.swap(m);
  }
  e.data_revision.fetch_add(1);
}

}  // namespace

std::shared_ptr<const FixIndex> build_fix_index(std::vector<std::pair<std::string, std::string>> pairs) {
  auto f = std::make_shared<FixIndex>();
  // Tens of thousands of pairs at every start: the table is sized once and
  // the texts moved in, not copied.
  f->fixes.reserve(pairs.size());
  for (auto& [wrong, right] : pairs) {
    f->longest = std::max(f->longest, unicode::scalar_count(wrong));
    uint64_t h = kStartHashSeed;
    for (size_t pos = 0, k = 0; pos < wrong.size(); ++k) {
      const size_t from = pos;
      unicode::next_scalar(wrong, pos);
      h = extend_start_hash(h, std::string_view(wrong).substr(from, pos - from));
      if (k >= 1) set_bit(f->starts, h);
    }
    set_bit(f->keys, h);
    f->fixes.insert_or_assign(std::move(wrong), std::move(right));
  }
  return f;
}

namespace {

// The compiled-in data is one for the whole process, and so is its index:
// the groups one engine (or the warm-up) has sorted are sorted for every
// engine after it.
std::shared_ptr<const GroupIndex> index_of(std::shared_ptr<const DictionaryData> data) {
  static const auto builtin = std::make_shared<const GroupIndex>(builtin_data());
  if (data == builtin->data()) return builtin;
  return std::make_shared<const GroupIndex>(std::move(data));
}

}  // namespace

Engine::Engine(EngineParts parts)
    : data(index_of(std::move(parts.data))),
      model(std::move(parts.model)),
      english(english::load(parts.english_words)),
      learned(personal::open(learned_path(parts.memory_path))),
      selections(load_selections(parts.memory_path)),
      fixes(build_fix_index(std::move(parts.spelling_fixes))),
      sync(std::move(parts.sync)),
      memory_path(std::move(parts.memory_path)) {}

std::shared_ptr<Engine> make_engine(EngineParts parts) { return std::make_shared<Engine>(std::move(parts)); }

// The compiled-in model never changes: every engine of the process shares
// one, opened once.
std::shared_ptr<const model::LanguageModel> builtin_model() {
  static std::once_flag once;
  static std::shared_ptr<const model::LanguageModel> model;
  std::call_once(once, [] { model = model::open_builtin(); });
  return model;
}

namespace {

// So do the compiled-in spelling fixes, tens of thousands of pairs: one index
// for every engine, built by the first.
std::shared_ptr<const FixIndex> builtin_fixes() {
  static const std::shared_ptr<const FixIndex> fixes = build_fix_index(load_spelling_fixes(spelling_fixes_text()));
  return fixes;
}

// And the table of the compiled-in English words, which each engine's own
// edits only lie over.
std::shared_ptr<const english::WordTable> builtin_english_table() {
  static const std::shared_ptr<const english::WordTable> table =
      english::load(embedded::text(embedded::Blob::EnglishWords)).table;
  return table;
}

}  // namespace

std::shared_ptr<Engine> new_engine(std::optional<std::filesystem::path> memory_path) {
  if (memory_path && memory_path->empty()) memory_path.reset();
  // The model opens while the dictionary data is read: both are needed
  // before the first suggestion, and neither waits for the other.
  auto model = std::async(std::launch::async, builtin_model);
  // So do the spelling fixes and the English words.
  auto fixes = std::async(std::launch::async, builtin_fixes);
  auto english_table = std::async(std::launch::async, builtin_english_table);
  auto data = builtin_data();
  // An engine with a folder of its own takes over the corrections synced
  // into it; one kept in memory never does.
  std::shared_ptr<dictionary_sync::SyncHandle> sync;
  if (auto folder = data_folder(memory_path); folder && !folder->empty()) sync = dictionary_sync::start(*folder);
  auto engine = make_engine(EngineParts{
      std::move(data),
      model.get(),
      "[]",
      {},
      std::move(memory_path),
      std::move(sync),
  });
  // No other thread has the engine yet.
  engine->fixes = fixes.get();
  english::replace_table(engine->english, english_table.get());
  return engine;
}

std::shared_ptr<const GroupIndex> search_data(const Engine& e) {
  std::shared_lock lock(e.data_lock);
  return e.data;
}

std::shared_ptr<const DictionaryData> phonetic_rules(const Engine& e) { return search_data(e)->data(); }

std::shared_ptr<const model::LanguageModel> model_handle(const Engine& e) {
  std::shared_lock lock(e.model_lock);
  return e.model;
}

// Installs and restores hold `revision_lock`, so a hand-over that checks
// `custom_model` and then swaps the model can never run between an install's
// flag and its swap: the user's model is never replaced by synced data.
void install_model(Engine& e, std::shared_ptr<const model::LanguageModel> m) {
  std::lock_guard order(e.revision_lock);
  e.custom_model = true;
  swap_model(e, std::move(m));
  empty_model_caches(e);
}

void restore_builtin_model(Engine& e) {
  std::shared_ptr<const model::LanguageModel> m = builtin_model();
  std::lock_guard order(e.revision_lock);
  if (e.sync) {
    std::shared_lock state(e.sync->applied_lock);
    if (e.sync->applied) m = e.sync->applied->model;
  }
  // Already in place (as at every start): nothing to replace, no cache to empty.
  if (!e.custom_model && model_handle(e) == m) return;
  swap_model(e, std::move(m));
  e.custom_model = false;
  // Emptied after the final swap, so no result of the replaced model stays.
  empty_model_caches(e);
}

void apply_pending_sync(Engine& e) {
  if (!e.sync) return;
  // Nothing published since the last look (nearly every call): no lock.
  const uint64_t published = e.sync->publications.load(std::memory_order_acquire);
  if (published == e.publications_seen.load(std::memory_order_relaxed)) return;
  std::shared_ptr<const dictionary_sync::SyncData> applied = e.sync->current();
  if (applied) take_over(e, *applied);
  // Data published meanwhile raised the count past this: the next call looks again.
  e.publications_seen.store(published, std::memory_order_relaxed);
}

// Everything synced data needs was built on the sync worker: the key that
// takes it over only swaps shared pointers (and the user's English edits
// are laid over the new table without copying it).
void take_over(Engine& e, const dictionary_sync::SyncData& synced) {
  std::lock_guard order(e.revision_lock);
  if (synced.digest == e.applied_revision) return;
  std::shared_ptr<const GroupIndex> index = synced.index;
  std::shared_ptr<const FixIndex> fixes = synced.fixes;
  std::shared_ptr<const english::WordTable> table = synced.english_table;
  std::shared_ptr<const model::LanguageModel> model = synced.model;
  // Odd while the data, the fixes and the model are replaced, so that a
  // reader of all three can tell a set read in between from one whole set.
  e.data_revision.fetch_add(1);
  {
    std::unique_lock lock(e.data_lock);
    e.data.swap(index);
  }
  {
    std::unique_lock lock(e.fixes_lock);
    e.fixes.swap(fixes);
  }
  if (!e.custom_model) {
    std::unique_lock lock(e.model_lock);
    e.model.swap(model);
  }
  e.data_revision.fetch_add(1);
  {
    std::unique_lock lock(e.english_lock);
    e.english.table.swap(table);
  }
  {
    std::lock_guard lock(e.cache_lock);
    e.caches.exact_matches.clear();
    e.caches.scored_matches.clear();
    e.caches.completions.clear();
    e.caches.near_words.clear();
    e.caches.search_aliases.clear();
  }
  e.applied_revision = synced.digest;
  // What was replaced is freed by the sync worker.
  if (e.sync) e.sync->retire({std::move(index), std::move(fixes), std::move(table), std::move(model)});
}

std::vector<english::EnglishRow> english_rows(Engine& e) {
  apply_pending_sync(e);
  std::shared_lock lock(e.english_lock);
  return english::rows(e.english);
}

std::optional<english::EnglishWord> english_lookup(const Engine& e, std::string_view word) {
  std::shared_lock lock(e.english_lock);
  const auto* entry = english::find_entry(*e.english.table, word);
  return entry ? std::optional<english::EnglishWord>(*entry) : std::nullopt;
}

void set_english_words(Engine& e, std::vector<english::EnglishWord> edits) {
  std::unique_lock lock(e.english_lock);
  english::set_user_words(e.english, std::move(edits));
}

// --- the suggestion builder ------------------------------------------------------

namespace {

std::string convert(const Engine& e, std::string_view text) {
  return text.empty() ? std::string() : parser::convert(*phonetic_rules(e)->phonetic, text);
}

std::string fixed_key(const Engine& e, std::string_view text) {
  return unicode::from_utf16(parser::fix_string(*phonetic_rules(e)->phonetic, text));
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Adds `text` unless it is empty, malformed Bangla or already accepted.
void push_candidate(std::unordered_set<std::string>& accepted, std::string text, std::vector<std::string>& list) {
  if (text.empty() || !well_formed(text) || !accepted.insert(text).second) return;
  list.push_back(std::move(text));
}

size_t position_of(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) - list.begin();
}

}  // namespace

Affixes split_affixes(std::string_view roman) {
  size_t first = roman.size(), last = 0;
  for (size_t i = 0; i < roman.size(); ++i) {
    if (!is_ascii_letter(roman[i])) continue;
    if (first == roman.size()) first = i;
    last = i;
  }
  if (first == roman.size()) return {roman, {}, {}};
  return {roman.substr(0, first), roman.substr(first, last + 1 - first), roman.substr(last + 1)};
}

void set_user_dictionary(Engine& e, const std::unordered_map<std::string, std::string>& entries) {
  std::unordered_map<std::string, std::string> lowered;
  lowered.reserve(entries.size());
  for (const auto& [roman, bangla] : entries) lowered.insert_or_assign(unicode::lower_case(roman), bangla);
  std::lock_guard lock(e.cache_lock);
  e.caches.user_dictionary.swap(lowered);
}

std::shared_ptr<const FixIndex> fix_index(const Engine& e) {
  std::shared_lock lock(e.fixes_lock);
  return e.fixes;
}

namespace {

// The starts of a word that may be keys, shortest first; a start whose bit
// is clear is no key nor the start of one, which ends the walk. The whole
// word is the last start: when the walk gets there it may be a key.
struct StartWalk {
  struct Split {
    size_t chars, bytes;
    const std::string* value;
  };
  std::array<Split, 24> found;
  size_t count = 0;
  bool whole = true;  // the walk reached the end: the word may be a key
  uint64_t h = kStartHashSeed;

  StartWalk(const FixIndex& f, std::string_view word) {
    size_t chars = 0, pos = 0;
    while (pos < word.size()) {
      const size_t from = pos;
      unicode::next_scalar(word, pos);
      ++chars;
      h = extend_start_hash(h, word.substr(from, pos - from));
      if (chars < 2) continue;
      if (!bit_set(f.starts, h)) {
        whole = false;
        break;
      }
      if (pos >= word.size()) break;
      if (chars <= f.longest && count < found.size() && bit_set(f.keys, h)) {
        if (auto it = f.fixes.find(word.substr(0, pos)); it != f.fixes.end())
          found[count++] = {chars, pos, &it->second};
      }
    }
  }
};

// `data()` gives the DictionaryData, asked for only when a split needs it;
// `attested(w)` whether running text uses the dictionary word w (the
// model holds it).
template <class GetData, class Attested>
std::optional<std::string> standard_spelling_in(const FixIndex& f, std::string_view word, GetData&& data,
                                                Attested&& attested, bool slips) {
  const StartWalk walk(f, word);
  const auto& found = walk.found;
  size_t count = walk.count;
  const uint64_t h = walk.h;
  const bool whole = walk.whole;
  if (whole && bit_set(f.keys, h)) {
    if (auto it = f.fixes.find(word); it != f.fixes.end()) return it->second;
  }
  auto in_dictionary = [](const DictionaryData& d, const std::string& w) {
    size_t at = 0;
    auto group_key = spell::group_key(unicode::next_scalar(w, at));
    if (!group_key) return false;
    auto group = d.group_sets.find(std::string(*group_key));
    return group != d.group_sets.end() && group->second.contains(w);
  };
  // A whole word of the table of the commonest words' slips (its filter
  // turns away nearly every other word at once), unless the dictionary
  // holds it (a word a sync brought in).
  if (slips && may_be_spelling_slip(word) && !in_dictionary(data(), std::string(word))) {
    if (auto slip = spelling_slip(word)) return std::string(*slip);
  }
  if (count == 0) return std::nullopt;
  const size_t n = unicode::scalar_count(word);
  if (n < 3) return std::nullopt;
  std::optional<bool> word_listed;
  // The longest split first.
  while (count > 0) {
    const auto& split = found[--count];
    std::string_view rest = word.substr(split.bytes);
    if (rest.starts_with("\u09DF") || rest.starts_with("\u09AF\u09BC")) continue;
    std::string joined = *split.value + std::string(rest);
    const DictionaryData& d = data();
    if (d.suffix_words.contains(joined)) return joined;
    if (n - split.chars >= 2 && !joined.empty() && in_dictionary(d, joined)) {
      // A word the dictionary holds and running text uses (not a form found
      // only in the OCR lists, সন্মুখীন) is read as a fixed start and the
      // rest only where the rest stands on its own, as a suffix or a word
      // (বাড়ীতে, শ্রেণীবিভাগ): otherwise the fix cuts the word where it
      // does not divide, and the word itself wins (সেখান is no সেখ + ান for
      // শেখান).
      const std::string r(rest);
      if (!word_listed) {
        const std::string whole(word);
        word_listed = in_dictionary(d, whole) && attested(whole);
      }
      if (*word_listed && !d.suffix_words.contains(r) && !in_dictionary(d, r)) continue;
      return joined;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> standard_spelling(const Engine& e, std::string_view word, bool slips) {
  const std::shared_ptr<const FixIndex> index = fix_index(e);
  std::shared_ptr<const DictionaryData> d;
  return standard_spelling_in(
      *index, word,
      [&]() -> const DictionaryData& {
        if (!d) d = phonetic_rules(e);
        return *d;
      },
      [&](const std::string& w) {
        const auto m = model_handle(e);
        return m && m->ids.contains(w);
      },
      slips);
}

std::optional<std::string> standard_spelling(const FixIndex& f, const DictionaryData& d, const model::LanguageModel* m,
                                             std::string_view word) {
  return standard_spelling_in(
      f, word, [&]() -> const DictionaryData& { return d; },
      [&](const std::string& w) { return m && m->ids.contains(w); }, false);
}

bool standard_past(const FixIndex& f, std::string_view start) {
  // The walk of a longer word takes the same steps as far as the start
  // goes: it ends at the same clear bit, with no key found before it.
  const StartWalk walk(f, start);
  return !walk.whole && walk.count == 0;
}

void remember_selection(Engine& e, std::string_view word, std::string_view roman) {
  Affixes a = split_affixes(roman);
  if (a.core.empty()) return;
  const std::string lead = convert(e, a.prefix), trail = convert(e, a.suffix);
  if (word.size() < lead.size() + trail.size() || !word.starts_with(lead) || !word.ends_with(trail)) return;
  std::string_view core_word = word.substr(lead.size(), word.size() - lead.size() - trail.size());
  record_selection(e.selections, a.core, core_word);
  std::optional<StemPick> stem;
  {
    std::lock_guard lock(e.cache_lock);
    if (const auto* hit = e.caches.search_aliases.find(core_word)) stem = *hit;
  }
  if (stem) record_selection(e.selections, stem->roman, stem->word);
}

namespace {

// `spelling` with each run of three or more of one letter cut to `keep`
// letters; none when it has no such run.
std::optional<std::string> held_letters(std::string_view spelling, size_t keep) {
  std::string out;
  bool held = false;
  for (size_t i = 0; i < spelling.size();) {
    size_t j = i + 1;
    while (j < spelling.size() && spelling[j] == spelling[i]) ++j;
    const bool letter = (spelling[i] >= 'a' && spelling[i] <= 'z') || (spelling[i] >= 'A' && spelling[i] <= 'Z');
    if (letter && j - i >= 3) {
      out.append(keep, spelling[i]);
      held = true;
    } else {
      out.append(spelling.substr(i, j - i));
    }
    i = j;
  }
  if (!held) return std::nullopt;
  return out;
}

}  // namespace

Suggestions build_suggestions(Engine& e, std::string_view roman, const SuggestionOptions& options,
                              const std::vector<std::string>& context) {
  const std::shared_ptr<const DictionaryData> d = phonetic_rules(e);
  Suggestions out;
  if (roman.empty()) return out;
  out.roman = std::string(roman);
  out.phonetic = convert(e, roman);
  const std::string& phonetic = out.phonetic;
  const Affixes parts = split_affixes(roman);
  const std::string lead = convert(e, parts.prefix), trail = convert(e, parts.suffix);
  auto framed = [&](std::string_view w) { return lead + std::string(w) + trail; };

  std::optional<std::string> user_word;
  {
    std::string whole = unicode::lower_case(roman);
    std::string core = parts.core.empty() ? std::string() : unicode::lower_case(parts.core);
    std::lock_guard lock(e.cache_lock);
    const auto& dict = e.caches.user_dictionary;
    if (auto it = dict.find(whole); it != dict.end()) user_word = it->second;
    else if (!core.empty()) {
      if (auto jt = dict.find(core); jt != dict.end()) user_word = framed(jt->second);
    }
  }

  if (options.mode == TypingMode::phoneticOnly) {
    out.candidates = {user_word.value_or(phonetic)};
    if (standard_spelling(e, out.candidates[0], false)) out.notStandard = {0};
    return out;
  }

  const size_t limit = static_cast<size_t>(std::clamp<uint64_t>(options.maxCandidates, 1, 9));
  std::vector<std::string> list;
  std::unordered_set<std::string> accepted;
  if (user_word) push_candidate(accepted, *user_word, list);

  size_t reserved = 0;
  std::vector<std::string> postponed;
  bool english_gave_words = false;
  if (options.englishWords) {
    if (auto english = english_candidates(e, parts.core); english && !english->words.empty()) {
      english_gave_words = true;
      std::vector<std::string> words;
      for (const auto& w : english->words) words.push_back(framed(w));
      if (!english->after_first) {
        for (auto& w : words) push_candidate(accepted, std::move(w), list);
      } else {
        reserved = words.size();
        postponed = std::move(words);
      }
    }
  }

  if (!english_gave_words) {
    if (auto it = d->autocorrect.find(fixed_key(e, roman)); it != d->autocorrect.end()) {
      push_candidate(accepted, convert(e, it->second), list);
    }
    if (!parts.core.empty() && parts.core != roman) {
      if (auto it = d->autocorrect.find(fixed_key(e, parts.core)); it != d->autocorrect.end()) {
        push_candidate(accepted, framed(convert(e, it->second)), list);
      }
    }
  }

  if (!parts.core.empty()) {
    auto ranked = [&](std::string_view spelling) {
      return options.smart ? rank_candidates(e, spelling, context, options.englishWords)
                           : dictionary_candidates(e, spelling);
    };
    const size_t cap = std::max<size_t>(limit - 1, 1);
    auto push_ranked = [&](std::string_view spelling) {
      for (const auto& w : ranked(spelling)) {
        if (list.size() + reserved >= cap) break;
        push_candidate(accepted, framed(w), list);
      }
    };
    // A letter typed three times or more is held for feeling (bhaiii,
    // naaa, ufff): first the words of the spelling with it once, then
    // twice, then those of the letters as they stand. Not in a spelling too
    // long to search, which gets only its conversion.
    if (unicode::scalar_count(parts.core) <= kMaxSearchLength) {
      for (size_t keep : {1, 2}) {
        if (auto held = held_letters(parts.core, keep)) push_ranked(*held);
      }
    }
    push_ranked(parts.core);
  }

  if (!postponed.empty()) {
    size_t at = std::min(list.size(), user_word ? size_t{2} : size_t{1});
    for (auto& w : postponed) {
      if (std::find(list.begin(), list.end(), w) != list.end() || !well_formed(w)) continue;
      accepted.insert(w);
      list.insert(list.begin() + at++, std::move(w));
    }
  }

  // A word taken out of the dictionary is offered by no list (autocorrect,
  // English words, the model): only as the plain conversion of what was typed.
  if (!d->excluded.empty())
    std::erase_if(list, [&](const std::string& w) { return w != phonetic && d->excluded.count(w); });
  if (options.mode == TypingMode::phoneticFirst) std::erase(list, phonetic);
  if (std::find(list.begin(), list.end(), phonetic) == list.end()) {
    if (list.size() >= limit) list.resize(limit - 1);
    size_t at = options.mode == TypingMode::phoneticFirst ? std::min(list.size(), user_word ? size_t{1} : size_t{0})
                                                          : list.size();
    list.insert(list.begin() + at, phonetic);
  }
  // Nothing but the letters converted: an English word typed with a slip
  // (pasword, imigration) comes after them.
  if (options.englishWords && !english_gave_words && list.size() == 1 && list[0] == phonetic && parts.core == roman) {
    for (const auto& w : near_english_words(e, roman)) {
      if (list.size() < limit && d->excluded.count(w) == 0) push_candidate(accepted, w, list);
    }
  }

  size_t preselected = 0;
  if (!parts.core.empty() && !user_word && options.rememberPicks) {
    if (auto picked = lookup_selection(e.selections, parts.core)) {
      size_t at = position_of(list, framed(*picked));
      if (at < list.size()) preselected = at;
    }
  }
  const std::string selected = standard_spelling(e, list[preselected], false).value_or(list[preselected]);

  // Non-standard spellings give way to their standard ones; the phonetic
  // conversion stays (behind its standard spelling) so that what was typed
  // can always be committed.
  std::vector<std::string> standard;
  standard.reserve(list.size() + 1);
  auto add_once = [&](const std::string& c) {
    if (std::find(standard.begin(), standard.end(), c) == standard.end()) standard.push_back(c);
  };
  for (const auto& c : list) {
    if (auto s = standard_spelling(e, c, false)) {
      add_once(*s);
      if (c == phonetic) add_once(c);
    } else {
      add_once(c);
    }
  }
  while (standard.size() > limit) {
    for (size_t i = standard.size(); i-- > 0;) {
      if (standard[i] != phonetic) {
        standard.erase(standard.begin() + i);
        break;
      }
    }
  }
  out.candidates = std::move(standard);
  size_t at = position_of(out.candidates, selected);
  out.selectedIndex = at < out.candidates.size() ? at : 0;
  for (size_t i = 0; i < out.candidates.size(); ++i) {
    if (standard_spelling(e, out.candidates[i], false)) out.notStandard.push_back(i);
  }
  return out;
}

// --- learning and predictions ----------------------------------------------------

void learn_from_text(Engine& e, const std::vector<std::string>& context, std::string_view text) {
  auto m = model_handle(e);
  personal::learn_from_text(e.learned, m.get(), context, text);
}

void seed_from_texts(Engine& e, const std::vector<std::string>& texts) {
  auto m = model_handle(e);
  personal::seed_from_texts(e.learned, m.get(), texts);
}

std::vector<std::string> next_words(Engine& e, const std::vector<std::string>& context, size_t count) {
  std::vector<std::string> out;
  auto held = [&](std::string_view w) { return std::find(out.begin(), out.end(), w) != out.end(); };
  if (!context.empty() && context.back() != text::kSentenceStart) {
    for (auto& [word, n] : personal::followers(e.learned, context.back(), count)) {
      if (n >= 2 && !held(word)) out.push_back(std::move(word));
    }
  }
  if (auto m = model_handle(e)) {
    auto ids = context_ids(*m, context);
    if (!ids.empty()) {
      for (const auto& p : model::predict(*m, ids, 2 * count)) {
        std::string_view w = model::word(*m, p.id);
        if (!held(w)) out.emplace_back(w);
        if (out.size() >= count) break;
      }
    }
  }
  if (out.size() > count) out.resize(count);
  return out;
}

}  // namespace zarvik::suggest
