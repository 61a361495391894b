// English words typed in Latin letters and their Bangla spellings: the
// compiled-in table, the user's edits over it, the index that suggestions
// read, the rows of the English words page and the English variants
// (inflected forms) whose stems can take a Bangla ending.
//
// Nothing here locks: the engine guards its store with its own
// reader-writer lock.
#pragma once

#include "json.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zarvik::english {

struct EnglishWord {
  std::string en;
  std::vector<std::string> bn;  // preferred spelling first
  bool banglaFirst = false;
  bool checked = false;
  bool removed = false;
  bool operator==(const EnglishWord&) const = default;
};

struct EnglishRow {
  EnglishWord word;
  std::string status;  // "shipped", "changed", "removed" or "added"
  bool operator==(const EnglishRow&) const = default;
};

// Normalised English word to its normalised entry. Nothing depends on the
// iteration order: everything handed out in order is sorted.
using WordTable = std::unordered_map<std::string, EnglishWord>;

// The base table is shared and never changed (synced tables are built on
// the sync worker); the user's edits lie over it, so that swapping in a new
// base never copies it.
struct EnglishWordStore {
  std::vector<EnglishWord> edits;                          // normalised, none with an empty `en`
  std::shared_ptr<const WordTable> table;                  // the base table; user edits never touch it
  std::unordered_map<std::string, EnglishWord> overrides;  // the last edit of each word
};

// The entry suggestions use: the word's edit, else its base entry; none for
// a word the user removed. `key` is normalised.
const EnglishWord* indexed(const EnglishWordStore& store, std::string_view key);

// Reading: an object with any subset of the five keys, or an array of up to
// five values in field order; absent values take their defaults.
std::optional<EnglishWord> read_word(std::string_view text, std::string* error = nullptr);
std::optional<std::vector<EnglishWord>> parse_word_list(std::string_view text, std::string* error = nullptr);
// For words inside a document already being decoded (throws the decoder's error).
EnglishWord word_from_value(json::Decoder& d, const json::Value& v);

// Compact object: "en", "bn", "banglaFirst", "checked", and "removed" only when set.
std::string write_word(const EnglishWord& w);
json::Ordered word_value(const EnglishWord& w);
std::string write_word_list(const std::vector<EnglishWord>& words);
// Each row is the flat object of its word followed by "status".
std::string write_rows(const std::vector<EnglishRow>& rows);

// Lower-cased, with only 'a' to 'z' kept.
std::string normalize_key(std::string_view text);
// Nukta pairs composed into their letters, zero-width (non-)joiners dropped.
std::string normalize_bangla(std::string_view text);
EnglishWord normalize_word(const EnglishWord& w);

// Normalises the words into a base table (later words win); words left
// without an English key or a spelling are left out.
WordTable build_table(const std::vector<EnglishWord>& words);

// Builds the store from the compiled-in list; a list that does not read ends
// the process with a message naming it.
EnglishWordStore load(std::string_view list_text);

// A new base table (from synced data); the user's edits stay over it.
void replace_table(EnglishWordStore& store, std::shared_ptr<const WordTable> table);

void set_user_words(EnglishWordStore& store, std::vector<EnglishWord> edits);
std::vector<EnglishRow> rows(const EnglishWordStore& store);

// Merges one edit from the English words page into the edit list, given the
// word's built-in entry (if any).
void upsert_user_word(std::vector<EnglishWord>& edits, const std::optional<EnglishWord>& builtin,
                      const EnglishWord& edited);

// The whole edit step behind the engine interface, on JSON texts: an edit
// list that does not read counts as empty; a word that does not read leaves
// the list as it was. Returns the new list as JSON.
std::string save_edit(const WordTable& table, std::string_view list_json, std::string_view word_json);

// The English variants of a lower-cased roman word: (stem, Bangla ending).
std::vector<std::pair<std::string, std::string>> inflections(std::string_view word);

const EnglishWord* find_entry(const WordTable& table, std::string_view text);

}  // namespace zarvik::english
