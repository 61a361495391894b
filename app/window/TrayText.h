// Text rules of the rich row and the tray: canonically equivalent texts are
// the same text (an emoji or a Bangla word may reach us decomposed), words
// are lower-cased the way any locale would, and a suggestion keeps its
// words without the punctuation around them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvik::app {

// The text in Unicode normalisation form C; invalid UTF-8 comes back as it is.
std::string nfc(std::string_view text);
// Whether the two texts are canonically equivalent.
bool sameText(std::string_view a, std::string_view b);
// A hash that agrees with sameText.
size_t textHash(std::string_view text);
// Locale-independent full lower-casing.
std::string lowerCased(std::string_view text);
// The text less the punctuation (general category P) at both ends.
std::string_view trimPunctuation(std::string_view text);

}  // namespace zarvik::app
