/*
 * Converts English-to-Bangla word entries to and from JSON and normalizes keys and Bangla
 * spellings. It builds the shipped lookup table and overlays user edits on it. The store holds the
 * shipped table as an immutable shared_ptr. set_user_words rebuilds the overrides map from the
 * edits, and indexed consults that map before the table. rows merges the two for display, and
 * upsert_user_word and save_edit keep the edit list to entries that differ from the shipped ones.
 * inflections proposes candidate stems with a Bangla ending for each.
 */
#include "english.h"

#include "unicode.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <unordered_set>
#include <cstdio>
#include <cstdlib>

namespace zarvik::english {
namespace {

constexpr size_t kFields = 5;

// The field order is en, bn, banglaFirst, checked, removed. It is the same for array positions and
// record fields, and any index of 4 or more sets removed.
void read_field(json::Decoder& d, EnglishWord& w, size_t i, const json::Value& x) {
  switch (i) {
    case 0: w.en = d.string(x); break;
    case 1:
      w.bn.clear();
      d.array(x, [&](const json::Value& s, size_t) { w.bn.push_back(d.string(s)); });
      break;
    case 2: w.banglaFirst = d.boolean(x); break;
    case 3: w.checked = d.boolean(x); break;
    default: w.removed = d.boolean(x); break;
  }
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is never scanned again. When to
  // is empty it resumes at the same offset, where the following text has now moved.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

// A word offers nothing when it is marked removed or has no spellings.
bool offers_nothing(const EnglishWord& w) { return w.removed || w.bn.empty(); }

bool is_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// "runn" gives true. "see" and "add"-like endings in a vowel give false, and a pair of equal
// non-ASCII bytes also gives false.
bool ends_in_doubled_consonant(std::string_view s) {
  if (s.size() < 2) return false;
  char a = s[s.size() - 2], b = s.back();
  // Only ASCII letters count, so that a stem never ends inside a UTF-8 sequence.
  return a == b && static_cast<unsigned char>(b) < 0x80 && !is_vowel(b);
}

}  // namespace

// Accepts either a positional array of up to five elements or an object whose keys are all
// optional. Missing fields keep the values of a default-constructed EnglishWord.
EnglishWord word_from_value(json::Decoder& d, const json::Value& v) {
  EnglishWord w;
  if (v.is_array()) {
    if (v.size() > kFields) {
      d.fail("invalid length " + std::to_string(v.size()) + ", expected fewer elements in array", true);
    }
    d.array(v, [&](const json::Value& x, size_t i) { read_field(d, w, i, x); });
    return w;
  }
  auto r = d.record(v, "EnglishWord",
                    {{"en", false}, {"bn", false}, {"banglaFirst", false}, {"checked", false}, {"removed", false}});
  for (size_t i = 0; i < kFields; ++i) {
    d.field(r, i, [&](const json::Value* x) {
      if (x) read_field(d, w, i, *x);
    });
  }
  return w;
}

std::optional<EnglishWord> read_word(std::string_view text, std::string* error) {
  return json::decode<EnglishWord>(text, word_from_value, error);
}

std::optional<std::vector<EnglishWord>> parse_word_list(std::string_view text, std::string* error) {
  return json::decode<std::vector<EnglishWord>>(
      text,
      [](json::Decoder& d, const json::Value& v) {
        std::vector<EnglishWord> list;
        d.array(v, [&](const json::Value& x, size_t) { list.push_back(word_from_value(d, x)); });
        return list;
      },
      error);
}

json::Ordered word_value(const EnglishWord& w) {
  json::Ordered o = json::Ordered::object();
  o["en"] = w.en;
  o["bn"] = w.bn;
  o["banglaFirst"] = w.banglaFirst;
  o["checked"] = w.checked;
  if (w.removed) o["removed"] = true;
  return o;
}

std::string write_word(const EnglishWord& w) { return json::write(word_value(w)); }

std::string write_word_list(const std::vector<EnglishWord>& words) {
  json::Ordered list = json::Ordered::array();
  for (const auto& w : words) list.push_back(word_value(w));
  return json::write(list);
}

std::string write_rows(const std::vector<EnglishRow>& rows) {
  json::Ordered list = json::Ordered::array();
  for (const auto& row : rows) {
    json::Ordered o = word_value(row.word);
    o["status"] = row.status;
    list.push_back(std::move(o));
  }
  return json::write(list);
}

// Trims, lower-cases and keeps only the letters a to z. " Don't-Stop " becomes "dontstop", and
// "Café" becomes "caf", since é is dropped after lower-casing.
std::string normalize_key(std::string_view text) {
  text = unicode::trim_white_space(text);
  std::string out;
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    for (char c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c >= 'a' && c <= 'z') out.push_back(c);
    }
    return out;
  }
  // Full Unicode lower-casing: a few non-ASCII letters (the Kelvin sign,
  // dotted capital I) lower-case to Latin letters.
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.toLower(icu::Locale::getRoot());
  for (int32_t i = 0; i < u.length(); ++i) {
    char16_t c = u.charAt(i);
    if (c >= u'a' && c <= u'z') out.push_back(static_cast<char>(c));
  }
  return out;
}

// Replaces each base letter followed by U+09BC (nukta) with its single precomposed code point, and
// removes the zero-width non-joiner and joiner, so that spellings typed either way compare equal.
std::string normalize_bangla(std::string_view text) {
  std::string s(text);
  replace_all(s, "\u09AF\u09BC", "\u09DF");
  replace_all(s, "\u09A1\u09BC", "\u09DC");
  replace_all(s, "\u09A2\u09BC", "\u09DD");
  replace_all(s, "\u200C", "");
  replace_all(s, "\u200D", "");
  return s;
}

// The key is normalized. Each spelling is trimmed and normalized, empty results and duplicates
// found after normalization are dropped, and the first occurrence's order is kept.
EnglishWord normalize_word(const EnglishWord& w) {
  EnglishWord out;
  out.en = normalize_key(w.en);
  // A set, not a search of the list: a list may be long, and each search
  // would read all of it again. The views point into `out.bn`, which is
  // never reallocated.
  std::unordered_set<std::string_view> seen;
  seen.reserve(w.bn.size());
  out.bn.reserve(w.bn.size());
  for (const auto& spelling : w.bn) {
    std::string s = normalize_bangla(unicode::trim_white_space(spelling));
    if (s.empty() || seen.count(std::string_view(s)) != 0) continue;
    out.bn.push_back(std::move(s));
    seen.insert(out.bn.back());
  }
  out.banglaFirst = w.banglaFirst;
  out.checked = w.checked;
  out.removed = w.removed;
  return out;
}

// Entries with an empty key or no spellings are skipped. A later entry whose normalized key
// matches an earlier one replaces it.
WordTable build_table(const std::vector<EnglishWord>& words) {
  WordTable table;
  table.reserve(words.size());
  for (const auto& word : words) {
    EnglishWord w = normalize_word(word);
    if (w.en.empty() || w.bn.empty()) continue;
    std::string key = w.en;
    table.insert_or_assign(std::move(key), std::move(w));
  }
  return table;
}

EnglishWordStore load(std::string_view list_text) {
  std::string error;
  auto list = parse_word_list(list_text, &error);
  if (!list) {
    std::fprintf(stderr, "english-words.json: %s\n", error.c_str());
    // A list that fails to parse stops the process after the error is printed.
    std::abort();
  }
  EnglishWordStore store;
  store.table = std::make_shared<const WordTable>(build_table(*list));
  return store;
}

// The old table is released when the argument goes out of scope; anyone else holding that
// shared_ptr keeps a valid table.
void replace_table(EnglishWordStore& store, std::shared_ptr<const WordTable> table) { store.table.swap(table); }

// The key is used as given, without normalize_key. An override always wins: one that offers
// nothing returns nullptr instead of falling back to the table, so a removal edit hides the
// shipped word.
const EnglishWord* indexed(const EnglishWordStore& store, std::string_view key) {
  const std::string k(key);
  if (auto it = store.overrides.find(k); it != store.overrides.end())
    return offers_nothing(it->second) ? nullptr : &it->second;
  if (!store.table) return nullptr;
  auto it = store.table->find(k);
  return it == store.table->end() ? nullptr : &it->second;
}

// Edits whose key normalizes to empty are dropped. When several edits share a key, the last one is
// the one kept in overrides.
void set_user_words(EnglishWordStore& store, std::vector<EnglishWord> edits) {
  std::vector<EnglishWord> normalized;
  normalized.reserve(edits.size());
  for (const auto& e : edits) {
    EnglishWord w = normalize_word(e);
    if (!w.en.empty()) normalized.push_back(std::move(w));
  }
  store.edits = std::move(normalized);
  store.overrides.clear();
  for (const auto& e : store.edits) store.overrides.insert_or_assign(e.en, e);
}

std::vector<EnglishRow> rows(const EnglishWordStore& store) {
  std::unordered_map<std::string_view, const EnglishWord*> edit_of;
  for (const auto& e : store.edits) edit_of[e.en] = &e;  // the last edit of a word wins

  std::vector<EnglishRow> out;
  // A static empty table lets a store with no table still list its added edits.
  static const WordTable kNone;
  const WordTable& table = store.table ? *store.table : kNone;
  out.reserve(table.size() + store.edits.size());
  for (const auto& [key, base] : table) {
    auto it = edit_of.find(key);
    // With no edit the row is "shipped". A removing edit gives "removed" with the shipped word. An
    // edit equal to the shipped word is still "shipped", and any other edit gives "changed".
    if (it == edit_of.end()) out.push_back({base, "shipped"});
    else if (offers_nothing(*it->second)) out.push_back({base, "removed"});
    else if (*it->second == base) out.push_back({*it->second, "shipped"});
    else out.push_back({*it->second, "changed"});
  }
  for (const auto& e : store.edits) {
    if (table.contains(e.en) || offers_nothing(e)) continue;
    out.push_back({e, "added"});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const EnglishRow& a, const EnglishRow& b) { return a.word.en < b.word.en; });
  return out;
}

// Every existing edit with the same normalized key is removed first. The new edit is kept only
// when it differs from the built-in entry, or, when there is none, only when it offers something.
// Editing a word back to its shipped form therefore deletes the edit.
void upsert_user_word(std::vector<EnglishWord>& edits, const std::optional<EnglishWord>& builtin,
                      const EnglishWord& edited) {
  EnglishWord w = normalize_word(edited);
  // A key with no letter a to z in it names no English word: such an edit
  // could never be looked up, and it would take every other such edit's place.
  if (w.en.empty()) return;
  std::erase_if(edits, [&](const EnglishWord& e) { return normalize_key(e.en) == w.en; });
  const bool add = builtin ? !(w == *builtin) : !offers_nothing(w);
  if (add) edits.push_back(std::move(w));
  std::stable_sort(edits.begin(), edits.end(), [](const EnglishWord& a, const EnglishWord& b) { return a.en < b.en; });
}

// A list that fails to parse counts as empty. An unreadable word leaves the list unchanged and
// returns it re-serialized. The built-in entry is found through find_entry, which normalizes the
// key.
std::string save_edit(const WordTable& table, std::string_view list_json, std::string_view word_json) {
  std::vector<EnglishWord> edits = parse_word_list(list_json).value_or(std::vector<EnglishWord>{});
  auto word = read_word(word_json);
  if (!word) return write_word_list(edits);
  std::optional<EnglishWord> builtin;
  if (const EnglishWord* entry = find_entry(table, word->en)) builtin = *entry;
  upsert_user_word(edits, builtin, *word);
  return write_word_list(edits);
}

// Returns (stem, ending) pairs for each suffix rule that matches, and drops stems shorter than 3.
// "running" yields "runn", "runne" and, through the doubled consonant, "run". For "wanted" the
// stem ends in t, so the longer ending is chosen.
std::vector<std::pair<std::string, std::string>> inflections(std::string_view word) {
  std::vector<std::pair<std::string, std::string>> out;
  if (word.size() < 3) return out;
  auto push = [&](std::string stem, std::string_view ending) {
    if (stem.size() >= 3) out.emplace_back(std::move(stem), std::string(ending));
  };
  auto without = [&](size_t n) { return std::string(word.substr(0, word.size() - n)); };

  if (word.ends_with("ies")) push(without(3) + 'y', "জ");
  if (word.ends_with("ied")) push(without(3) + 'y', "ড");
  if (word.ends_with("es")) {
    std::string_view before = word.substr(0, word.size() - 2);
    if (before.ends_with('s') || before.ends_with('x') || before.ends_with('z') || before.ends_with("ch") ||
        before.ends_with("sh")) {
      push(without(2), "েস");
    }
  }
  // Words ending in "ss" are excluded, so "class" does not yield "clas".
  if (word.ends_with('s') && !word.ends_with("ss")) push(without(1), "স");
  if (word.ends_with("ing")) {
    std::string s = without(3);
    push(s, "িং");
    push(s + 'e', "িং");
    if (ends_in_doubled_consonant(s)) push(s.substr(0, s.size() - 1), "িং");
  }
  if (word.ends_with("ed")) {
    std::string s = without(2);
    std::string_view x = s.ends_with('d') || s.ends_with('t') ? "েড" : "ড";
    push(s, x);
    push(without(1), "ড");
    if (ends_in_doubled_consonant(s)) push(s.substr(0, s.size() - 1), x);
  }
  return out;
}

// Unlike indexed, this normalizes the text before the lookup, so "Apple " finds the key "apple".
const EnglishWord* find_entry(const WordTable& table, std::string_view text) {
  auto it = table.find(normalize_key(text));
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace zarvik::english
