// Unicode Bangla to the Bijoy legacy encoding: text for the old ANSI Bangla
// fonts, where every glyph sits at an ASCII or Latin-1 / Windows-1252 position
// and glyphs are stored in visual order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvik::bijoy {

using Scalars = std::u32string;

// The whole conversion. Characters without a Bijoy form pass through.
std::string to_bijoy(std::string_view text);

// Replaces every non-overlapping occurrence of `pattern`, left to right; the
// replacement is not scanned again. An empty pattern changes nothing.
void replace_sequence(Scalars& list, std::u32string_view pattern, std::u32string_view replacement);

// Replaces the `length` scalars from the 1-based position `start` (cut at
// the end of the list) by the single scalar `value`.
void replace_range(Scalars& list, size_t start, size_t length, char32_t value);

// The glyph of the u-kar or uu-kar at `index` after র or ল: `joined` where
// the sign joins the letter, `plain` where it does not.
char32_t ru_form(const Scalars& list, size_t index, char32_t joined, char32_t plain);

}  // namespace zarvik::bijoy
