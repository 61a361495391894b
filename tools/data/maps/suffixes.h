// The suffix map: roman endings that can follow a word stem, each with the
// Bangla ending that the dictionary search attaches to the stem's words.
// Built by joining the pieces of a small hand-written list.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parser.h"

namespace zarvik::maps {

// What the text before a piece must end in.
enum class After { Any, Vowel, Consonant };

struct SuffixPart {
  int slot = 0;
  std::string roman;
  std::string bangla;
  After after = After::Any;
  bool any_slot_follows = true;  // else only the slots in `then`
  std::vector<int> then;
};

// Reads the pieces list (slot, roman, Bangla, after, optional then). On a
// malformed row returns nothing, with an error naming the row.
std::optional<std::vector<SuffixPart>> read_suffix_parts(std::string_view text, std::string* error);

struct Ending {
  std::string roman;
  std::string bangla;
};

// Every ending made of at most one piece of each slot, in slot order, where
// each piece may follow the one before it. Ordered by the pieces' order in
// the list, shorter combinations first.
std::vector<Ending> combine_suffix_parts(const std::vector<SuffixPart>& parts);

// A spelling in the rules' notation, typed right after a word stem, that
// proves the roman key means its Bangla ending: its letters are the key's
// letters (capitals and backticks added) and, after a stem ending in a
// consonant or after one ending in a vowel, it converts to the stem joined
// with the ending the way the dictionary search joins them. Nothing when
// the key cannot be read as the ending in either place.
std::optional<std::string> suffix_reading(const parser::RuleSet& phonetic, const Ending& ending);

struct SuffixMap {
  std::map<std::string, std::string> entries;  // roman ending → Bangla ending
  std::vector<std::string> rejected;           // "roman<TAB>bangla<TAB>why", for the log
};

// Keeps the endings whose keys are 1 to 13 lower-case letters and read as
// their Bangla (suffix_reading); the first of two equal keys wins.
SuffixMap build_suffix_map(const parser::RuleSet& phonetic, const std::vector<Ending>& endings);

// One JSON object without white space, keys in byte order.
std::string write_suffix_map(const std::map<std::string, std::string>& entries);

}  // namespace zarvik::maps
