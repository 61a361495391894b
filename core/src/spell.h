// The spell checker's letter operations and its compiled-in data record.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json.h"

namespace zarvik::spell {

// The spell data: regular-expression pieces that spell patterns are built from.
struct RulesFile {
  std::string inject;
  std::map<std::string, std::string> digits;
  std::string oFirst;
  std::string rFirst;
  // letter → (roman chunk, pattern) pairs, longest chunk first, the letter alone last
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> letters;
  // (group key, the ASCII letters a roman key may begin with) for every group
  std::vector<std::pair<std::string, std::string>> gates;
};

RulesFile read_rules_file(json::Decoder& d, const json::Value& v);

// The dictionary group of a word whose first letter is `c`, or none.
std::optional<std::string_view> group_key(char32_t c);

// The 47 group keys in letter order.
const std::vector<std::string_view>& group_keys();

// Folds consonant + nukta into the single letters (ব + nukta into র).
std::string normalize_nukta(std::string_view text);

// A word's spelling without its joiners, as the word lists write it.
// Joiners choose how a conjunct is drawn, not the letters: ZWJ goes (র‍্য
// is র্য drawn with a য-ফলা). A ZWNJ after a hasanta shows the hasanta
// instead of a conjunct, which the lists write as the letters apart
// (উদ্‌যাপন: উদযাপন); after ত it is the খণ্ড-ত as written before it had a
// letter of its own (জগত্‌: জগৎ). Any other ZWNJ goes.
std::string fold_joiners(std::string_view text);

// The word with each consonant doubled after a reph written once, as the
// reform writes it (ধর্ম্ম: ধর্ম, কার্য্য: কার্য); none when it has no such
// double.
std::optional<std::string> single_after_reph(std::string_view word);

// A progressive form of a root that ends in a consonant written with the
// চ্ছ of a stem that ends in a vowel (যাচ্ছি, খাচ্ছে), as people slip:
// করচ্ছে for করছে, লিখচ্ছিলাম for লিখছিলাম. The form with ছ; none when the
// word is no such form (a consonant of a cluster, স্বচ্ছ, is no root's;
// more after the ছ is a word's own, একচ্ছত্র).
std::optional<std::string> progressive_with_chha(std::string_view word);

// A word as the spell checker looks it up: fold_joiners(), and a hasanta
// at its end dropped, which older text writes to show a consonant said
// without its vowel and the word lists leave unwritten (কোন্: কোন); after ত
// it is the খণ্ড-ত (বিদ্যুত্: বিদ্যুৎ), as after a ZWNJ.
std::string checked_spelling(std::string_view word);

// Whether `w` is one of the words that stand apart in a phrase and are
// never part of a compound: the personal and demonstrative pronouns, the
// present and imperative of the commonest verbs, postpositions,
// conjunctions and adverbs of degree, time and place.
bool phrase_word(std::string_view w);

}  // namespace zarvik::spell
