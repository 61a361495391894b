// The shipped suffix and autocorrect maps (as the build makes them): their exact
// formats, and that every key and value still agrees with the phonetic rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "autocorrect.h"
#include "files.h"
#include "json.h"
#include "parser.h"
#include "suffixes.h"
#include "unicode.h"

using namespace zarvik;

namespace {

// Phonetic rules loaded once on first use and reused by both tests.
const parser::RuleSet& rules() {
  static auto r = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic);
  return *r;
}

// A failed read is recorded as a test failure, but the empty bytes are still returned and the
// later checks run on them.
std::string shipped(const char* name) {
  auto r = files::read(std::string(GENERATED_DIR) + "/" + name);
  EXPECT_EQ(r.status, files::ReadStatus::Ok) << name;
  return r.bytes;
}

// Decodes a JSON object whose values are strings. A decode error fails the test and yields an
// empty map, which the callers' non-empty checks also catch.
std::map<std::string, std::string> read_map(std::string_view text) {
  std::string error;
  auto map = json::decode<std::map<std::string, std::string>>(
      text,
      [](json::Decoder& d, const json::Value& root) {
        std::map<std::string, std::string> out;
        d.object(root, [&](const std::string& key, const json::Value& v) { out[key] = d.string(v); });
        return out;
      },
      &error);
  EXPECT_TRUE(map) << error;
  return map.value_or(std::map<std::string, std::string>{});
}

TEST(ShippedSuffixes, EveryKeyReadsAsItsEnding) {
  const std::string text = shipped("suffixes.json");
  const auto map = read_map(text);
  EXPECT_FALSE(map.empty());
  // Writing the parsed map back out must reproduce the file byte for byte, so its key order and
  // layout are exactly what write_suffix_map produces.
  EXPECT_EQ(maps::write_suffix_map(map), text);
  for (const auto& [key, bangla] : map) {
    // Each key is 1 to 13 lower-case ASCII letters.
    EXPECT_TRUE(key.size() >= 1 && key.size() <= 13 &&
                std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        << key;
    // Every shipped pair must still read as its ending under the current phonetic rules.
    EXPECT_TRUE(maps::suffix_reading(rules(), {key, bangla})) << key << " " << bangla;
  }
}

TEST(ShippedAutocorrect, KeysAreLookedUpAsTypedAndValuesConvertToBangla) {
  const std::string text = shipped("autocorrect.json");
  const auto map = read_map(text);
  EXPECT_FALSE(map.empty());
  EXPECT_EQ(maps::write_autocorrect_map(map), text);
  for (const auto& [key, value] : map) {
    // A key must come back unchanged from fix_string, so it is stored exactly in the form a lookup
    // of typed text uses.
    EXPECT_EQ(unicode::from_utf16(parser::fix_string(rules(), key)), key);
    const std::string bangla = parser::convert(rules(), value);
    // The value must convert entirely to Bangla, with no ASCII letter left over.
    EXPECT_TRUE(std::none_of(bangla.begin(), bangla.end(),
                             [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
        << key << " → " << value << " → " << bangla;
    // The entry must change the result: the value's conversion differs from what the rules give
    // for the key alone.
    EXPECT_NE(bangla, parser::convert(rules(), key)) << key;
  }
}

}  // namespace
