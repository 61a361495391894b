#include "ffi_objects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "parser.h"
#include "unicode.h"
#include "zarvik/core.h"

namespace zarvik::ffi_objects {

std::string_view read_text(const char* text) {
  if (text == nullptr) return {};
  std::string_view s(text);
  return unicode::valid_utf8(s) ? s : std::string_view{};
}

bool read_optional_text(const char* text, std::string_view& out) {
  if (text == nullptr) return false;
  out = read_text(text);
  return true;
}

char* to_c_text(std::string_view value) {
  auto* out = static_cast<char*>(std::malloc(value.size() + 1));
  if (out == nullptr) std::abort();
  size_t n = 0;
  for (char c : value) {
    if (c != '\0') out[n++] = c;
  }
  out[n] = '\0';
  return out;
}

char* json_text(const json::Ordered& value) { return to_c_text(json::write(value)); }
char* json_text(const json::Value& value) { return to_c_text(json::write(value)); }

namespace {

// The engine-free phonetic rule set, built on first use and kept.
const parser::RuleSet& shared_rules() {
  static std::shared_ptr<const parser::RuleSet> rules;
  static std::once_flag once;
  std::call_once(once, [] {
    rules = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic);
    if (!rules) {
      std::fputs("rules\n", stderr);
      std::abort();
    }
  });
  return *rules;
}

}  // namespace
}  // namespace zarvik::ffi_objects

using namespace zarvik;

extern "C" {

void core_string_free(char* text) { std::free(text); }

char* core_parse_phonetic(const char* roman) {
  return ffi_objects::to_c_text(parser::convert(ffi_objects::shared_rules(), ffi_objects::read_text(roman)));
}

char* core_parse_regex(const char* roman) {
  auto units = parser::fix_string(ffi_objects::shared_rules(), ffi_objects::read_text(roman));
  return ffi_objects::to_c_text(unicode::from_utf16(units));
}

}  // extern "C"
