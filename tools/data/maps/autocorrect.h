// The autocorrect map: roman texts as people type them (English loanwords,
// ordinals, domain endings, common misspellings of Bangla words) mapped to
// the spelling in the phonetic rules' notation that converts to the Bangla
// meant.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "english.h"
#include "parser.h"

namespace zarvik::maps {

struct Correction {
  std::string typed;   // as the user types it
  std::string bangla;  // what is meant
};

// Our hand-written lists: one "typed<TAB>Bangla" pair a line. On a row
// without exactly two fields returns nothing, with an error naming the row.
std::optional<std::vector<Correction>> read_corrections(std::string_view text, std::string* error);

// The English word list: each word with its first Bangla spelling. Left
// out: removed words, words without a spelling, and words marked to come
// after the Bangla word that their letters spell (car → চার): there the
// letters mean the Bangla word, and a correction would push it down.
std::vector<Correction> english_corrections(const std::vector<english::EnglishWord>& words);

struct AutocorrectInput {
  std::vector<Correction> listed;   // ours: ordinals, domain endings, misspellings
  std::vector<Correction> english;  // loanwords
};

struct AutocorrectMap {
  std::map<std::string, std::string> entries;  // key → roman value
  std::vector<std::string> rejected;           // "typed<TAB>Bangla<TAB>why", for the log
};

// The key is the typed text (a loanword in lower case) normalised as the
// suggestion builder normalises what it looks up (parser::fix_string), so
// only printable ASCII without spaces can be a key. The value is the
// romanizer's spelling of the Bangla and is kept only when it converts back
// to exactly that Bangla. A key whose plain conversion already gives the
// Bangla needs no correction and is left out. Listed pairs come before
// loanwords; the first of two equal keys wins.
AutocorrectMap build_autocorrect_map(const parser::RuleSet& phonetic, const AutocorrectInput& input);

// A JSON object with CR LF line ends, one member a line, two spaces of
// indentation, keys in byte order; the last line ends with CR LF too.
std::string write_autocorrect_map(const std::map<std::string, std::string>& entries);

}  // namespace zarvik::maps
