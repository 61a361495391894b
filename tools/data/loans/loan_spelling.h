// The Bangla spellings of an English word, made from its pronunciation as
// Bangla writes loanwords (স্টেশন, অ্যাকাউন্ট, ডক্টর), for the spell checker
// to accept the long tail of loanwords no list of ours holds.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zarvik::loans {

// The spellings of `english` (lower-case a-z) said as `phones` (ARPAbet
// without stress, separated by spaces: "S T EY SH AH N"), the most usual
// first, each once; empty when a phone is not ARPAbet. The spelling guides
// what the phones leave open: the letter of an unstressed vowel (-or ডক্টর
// beside -er ার), a final plural s (জিন্স), x (ক্স). None for an
// abbreviation (a word of no vowel letter, said as what it stands for).
std::vector<std::string> bangla_spellings(std::string_view english, std::string_view phones);

// Adds to each word of `spellings` (English word: its spellings) that is
// two words of it (the first of three letters or more, the second of two or
// more) and is said as the two are (`pronunciations`: English word: its
// pronunciations), the two words' first spellings written together.
void add_compound_spellings(std::map<std::string, std::vector<std::string>>& spellings,
                            const std::map<std::string, std::vector<std::string>>& pronunciations);

// The letters of `english` each phone was written with, in order (one entry
// per phone, empty for a phone no letter writes), by the cheapest alignment
// of plausible letter groups; exposed for the spellings' tests.
std::vector<std::string> align_letters(std::string_view english, const std::vector<std::string>& phones);

}  // namespace zarvik::loans
