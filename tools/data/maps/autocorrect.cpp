/*
 * Builds the autocorrect map from typed-text-to-Bangla pairs and writes it as JSON.
 * read_corrections turns our tab-separated lists into pairs, and english_corrections takes the
 * first spelling of each English word it keeps. build_autocorrect_map runs the listed pairs, then
 * the loanwords, through one filter. It keys each pair by the phonetic rules' normalisation of the
 * typed text, values it by the romanizer's spelling of the Bangla, and logs each dropped pair with
 * its reason. write_autocorrect_map serialises the kept entries in the map's key order.
 */
#include "autocorrect.h"

#include <algorithm>

#include "json.h"
#include "lists.h"
#include "romanize.h"
#include "unicode.h"
#include "words.h"

namespace zarvik::maps {

namespace {

// True only for a non-empty text of bytes from '!' to '~'; a space, a control byte or any byte of
// a multi-byte UTF-8 character fails it.
bool typable(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

}  // namespace

std::optional<std::vector<Correction>> read_corrections(std::string_view text, std::string* error) {
  std::vector<Correction> out;
  for (auto& row : tab_rows(text)) {
    // One bad row stops the whole read, so no part of the list is returned with the error.
    if (row.size() != 2 || row[0].empty() || row[1].empty()) {
      if (error) *error = "expected typed text, a tab and Bangla in row: " + row_text(row);
      return std::nullopt;
    }
    // Only the Bangla is normalised, because it is later compared byte for byte with converter
    // output; the typed side stays as written.
    out.push_back({std::move(row[0]), sources::normalize_text(row[1])});
  }
  return out;
}

std::vector<Correction> english_corrections(const std::vector<english::EnglishWord>& words) {
  std::vector<Correction> out;
  for (const auto& w : words) {
    if (w.removed || w.bn.empty() || w.banglaFirst) continue;
    out.push_back({w.en, sources::normalize_text(w.bn.front())});
  }
  return out;
}

AutocorrectMap build_autocorrect_map(const parser::RuleSet& phonetic, const AutocorrectInput& input) {
  AutocorrectMap map;
  const romanizer::Romanizer romanizer(phonetic);
  // Loanwords are keyed in lower case, the way they are typed in a
  // composition; our lists are keyed exactly as written.
  auto add = [&](Correction c, bool loanword) {
    if (loanword) {
      // Only A-Z change, by adding 32, so 'A' (65) becomes 'a' (97); other bytes are left alone.
      for (char& ch : c.typed) ch = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
    }
    auto reject = [&](std::string_view why) {
      map.rejected.push_back(c.typed + "\t" + c.bangla + "\t" + std::string(why));
    };
    if (!typable(c.typed)) return reject("not printable ASCII without spaces");
    // Two typed texts that fix_string normalises alike land on the same key, and the second is
    // rejected.
    const std::string key = unicode::from_utf16(parser::fix_string(phonetic, c.typed));
    // Listed pairs run first, so a listed pair keeps its key against any loanword that normalises
    // to it.
    if (map.entries.contains(key)) return reject("key already taken");
    const std::string plain = parser::convert(phonetic, key);
    if (plain == c.bangla) return reject("the rules already give it");
    auto value = romanizer.romanize(c.bangla);
    // The round trip drops a romanizer spelling that the rules read as something else; a failed
    // romanisation gets the same reason.
    if (!value || parser::convert(phonetic, *value) != c.bangla) return reject("no roman spelling converts to it");
    map.entries.emplace(key, std::move(*value));
  };
  for (const auto& c : input.listed) add(c, false);
  for (const auto& c : input.english) add(c, true);
  return map;
}

std::string write_autocorrect_map(const std::map<std::string, std::string>& entries) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : entries) {
    // The separator comes before each member, so there is no trailing comma: one entry gives {CRLF
    // "k": "v"CRLF}CRLF, and no entries give {CRLF}CRLF.
    out += first ? "\r\n  " : ",\r\n  ";
    first = false;
    json::append_string(out, key);
    out += ": ";
    json::append_string(out, value);
  }
  out += "\r\n}\r\n";
  return out;
}

}  // namespace zarvik::maps
