/*
 * Converts between UTF-8 and UTF-16 or UTF-32 one scalar at a time, and offers scalar-level
 * helpers for validation, counting, lower-casing and white-space trimming. Decoding goes through
 * next_scalar and prev_scalar, which move a byte offset passed by reference, and encoding goes
 * through append_utf8. ICU supplies the white-space property and the lower-casing of non-ASCII
 * text.
 */
#include "unicode.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace zarvik::unicode {

bool valid_utf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const size_t n = utf8_sequence_length(p, end);
    // A length of 0 marks the string invalid and also keeps the loop from stalling.
    if (n == 0) return false;
    p += n;
  }
  return true;
}

// Empty input yields 0 instead of being decoded.
char32_t first_scalar(std::string_view s) {
  size_t pos = 0;
  return s.empty() ? 0 : next_scalar(s, pos);
}

char32_t last_scalar(std::string_view s) {
  size_t end = s.size();
  return s.empty() ? 0 : prev_scalar(s, end);
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::u16string to_utf16(std::string_view s) {
  std::u16string out;
  // Every non-ASCII UTF-16 unit comes from at least two bytes, so the byte count bounds the result
  // length.
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    auto c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) {  // the common case for roman input
      out.push_back(c);
      ++pos;
      continue;
    }
    char32_t cp = next_scalar(s, pos);
    // Example: 0x1F600 becomes 0xF600 after the subtraction and is split into 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void append_utf16(std::string& out, const char16_t* u, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char32_t c = u[i];
    // A high surrogate combines only with an immediately following low one. Any other surrogate,
    // including a high one at the end, becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    append_utf8(out, c);
  }
}

std::u32string to_utf32(std::string_view s) {
  std::u32string out;
  // The byte count bounds the scalar count.
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) out.push_back(next_scalar(s, pos));
  return out;
}

std::string lower_case(std::string_view s) {
  std::string out(s);
  bool ascii = true;
  for (char& c : out) {
    // Lower-cases ASCII in place while scanning. A single byte of 0x80 or above sends the whole
    // string to ICU instead.
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (ascii) return out;
  // ICU starts from the original s, not the partly lowered copy, and maps with the root locale, so
  // the byte length can change.
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  u.toLower(icu::Locale::getRoot());
  out.clear();
  u.toUTF8String(out);
  return out;
}

size_t scalar_count(std::string_view s) {
  size_t n = 0;
  // Counts bytes that are not continuation bytes (10xxxxxx), which gives one per scalar in valid
  // UTF-8.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Uses ICU's White_Space property, which includes line breaks and no-break spaces.
bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

std::string_view trim_white_space(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    size_t next = begin;
    if (!is_white_space(next_scalar(s, next))) break;
    begin = next;
  }
  size_t end = s.size();
  // Stopping at begin returns an empty view for an all-white string without scanning it twice.
  while (end > begin) {
    size_t prev = end;
    if (!is_white_space(prev_scalar(s, prev))) break;
    end = prev;
  }
  return s.substr(begin, end - begin);
}

}  // namespace zarvik::unicode
