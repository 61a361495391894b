// UTF-8 / UTF-16 helpers shared by the engine. Every text inside the engine
// is valid UTF-8; text from outside is checked once at the interface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvik::unicode {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view bytes);

// Decodes the scalar at `pos` of valid UTF-8 and advances `pos` past it.
char32_t next_scalar(std::string_view text, size_t& pos);

// Decodes the scalar that ends at `end` of valid UTF-8; moves `end` to its start.
char32_t prev_scalar(std::string_view text, size_t& end);

// The first and the last scalar of valid UTF-8; 0 for the empty text.
char32_t first_scalar(std::string_view text);
char32_t last_scalar(std::string_view text);

void append_utf8(std::string& out, char32_t c);

// Valid UTF-8 in, UTF-16 code units out (scalars above the BMP as surrogate pairs).
std::u16string to_utf16(std::string_view text);

// UTF-16 units out to UTF-8; an unpaired surrogate becomes U+FFFD.
void append_utf16(std::string& out, const char16_t* units, size_t count);
inline std::string from_utf16(std::u16string_view units) {
  std::string out;
  append_utf16(out, units.data(), units.size());
  return out;
}

// Valid UTF-8 in, one scalar per element out.
std::u32string to_utf32(std::string_view text);

// The full Unicode lower case of valid UTF-8 (ASCII text without ICU).
std::string lower_case(std::string_view text);

// Number of scalars in valid UTF-8.
size_t scalar_count(std::string_view text);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// Valid UTF-8 without the White_Space characters at both ends.
std::string_view trim_white_space(std::string_view text);

}  // namespace zarvik::unicode
