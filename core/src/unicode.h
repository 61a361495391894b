// UTF-8 / UTF-16 helpers shared by the engine. Every text inside the engine
// is valid UTF-8; text from outside is checked once at the interface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvik::unicode {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view bytes);

// The length of the strict UTF-8 sequence that starts at `p` and ends by
// `end` (p < end), or 0 where none does: the test behind valid_utf8, inline
// for loops that check text while they decode it.
inline size_t utf8_sequence_length(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  const size_t left = static_cast<size_t>(end - p);
  // Three bytes first: all of Bangla.
  if ((c & 0xF0) == 0xE0) {
    if (left < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
    if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0)) return 0;  // overlong, surrogate
    return 3;
  }
  if ((c & 0xE0) == 0xC0) return left >= 2 && c >= 0xC2 && (p[1] & 0xC0) == 0x80 ? 2 : 0;  // C0, C1: overlong
  if ((c & 0xF8) == 0xF0) {
    if (left < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80) return 0;
    if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90) || c > 0xF4) return 0;  // overlong, above U+10FFFF
    return 4;
  }
  return 0;
}

// Decodes the scalar at `pos` of valid UTF-8 and advances `pos` past it.
// Inline, as the word loops of the spell checker step with it.
inline char32_t next_scalar(std::string_view s, size_t& pos) {
  auto c = static_cast<unsigned char>(s[pos++]);
  if (c < 0x80) return c;
  int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  char32_t cp = c & (0x3F >> n);
  while (n-- > 0) cp = (cp << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3F);
  return cp;
}

// Decodes the scalar that ends at `end` of valid UTF-8; moves `end` to its start.
inline char32_t prev_scalar(std::string_view s, size_t& end) {
  size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  size_t p = start;
  char32_t c = next_scalar(s, p);
  end = start;
  return c;
}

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
