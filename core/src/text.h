// Finding Bangla words in committed or surrounding text. Only Bangla words
// count; Latin text, digits and punctuation separate words and sentences.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarvik::text {

inline constexpr std::string_view kSentenceStart = "<s>";

// Drops zero-width joiners and composes the nukta letters and the two-part
// vowel signs (not Unicode NFC, which leaves the nukta letters decomposed).
std::string normalize(std::string_view text);

// Without leading and trailing zero-width non-joiners.
std::string_view trim_zwnj(std::string_view text);

// Without the trailing run of word letters.
std::string_view strip_trailing_word(std::string_view text);

using Sentence = std::vector<std::string>;
std::vector<Sentence> split_sentences(std::string_view text);

// At most the last two words before the caret, ["<s>"] at a sentence start,
// or nothing.
std::vector<std::string> context_words(std::string_view text);

// Classes of scalars used by the splitting and by the composer.
bool is_word_letter(char32_t c);
bool is_joiner(char32_t c);

}  // namespace zarvik::text
