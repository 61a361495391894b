/*
 * Appends JSON string and number literals to an output string. appendString escapes quotes,
 * backslashes and control characters and copies well-formed UTF-8 unchanged. On the first
 * malformed sequence it returns false and leaves out partly written. appendNumber writes
 * non-finite values as null.
 */
#include "EngineJSON.h"

#include <charconv>
#include <cmath>

namespace zarvik::engine_json {

bool appendString(std::string& out, std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  out.push_back('"');
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    unsigned char c = *p;
    if (c >= 0x80) {
      // One whole, well-formed sequence, copied as it is.
      size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
      if (n == 0 || c > 0xF4 || static_cast<size_t>(end - p) < n) return false;
      for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return false;
      }
      // Allowed second bytes: at least 0xA0 after E0, below 0xA0 after ED, at least 0x90 after F0,
      // and below 0x90 after F4.
      if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0) || (c == 0xF0 && p[1] < 0x90) ||
          (c == 0xF4 && p[1] >= 0x90)) {
        return false;  // overlong, a surrogate, or above U+10FFFF
      }
      out.append(reinterpret_cast<const char*>(p), n);
      p += n;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++p;
  }
  out.push_back('"');
  return true;
}

void appendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buf[32];
  // to_chars writes the shortest form that reads back as the same double, which fits in 32 bytes.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

}  // namespace zarvik::engine_json
