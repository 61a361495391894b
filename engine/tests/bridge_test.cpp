/*
 * Checks the bridge helpers that take core text, decode it from JSON and encode values back, plus
 * the static phonetic conversions.
 */
#include "EngineBridge.h"

#include <gtest/gtest.h>

#include "PhoneticParser.h"

namespace {

struct Sample {
  std::string word;
  bool picked = false;
};
// word is required and picked is optional, so the decoding cases can tell a missing required
// member from a missing optional one.
void from_json(const nlohmann::json& j, Sample& s) {
  j.at("word").get_to(s.word);
  if (j.contains("picked")) j.at("picked").get_to(s.picked);
}
void to_json(nlohmann::json& j, const Sample& s) { j = {{"word", s.word}, {"picked", s.picked}}; }

char* core_text(const char* s) {
  // The same kind of text the core hands out, released with core_string_free.
  char* raw = core_parse_regex(s);
  return raw;
}

TEST(EngineBridge, TextIsCopiedAndReleased) {
  EXPECT_EQ(zarvik::takeEngineText([] { return core_text("abc"); }), "abc");
  EXPECT_EQ(zarvik::takeEngineText([]() -> char* { return nullptr; }), std::nullopt);
}

TEST(EngineBridge, DecodingFailuresGiveNoValue) {
  auto ok = zarvik::decodeEngineJSON<Sample>(core_text(R"({"word":"x","extra":1})"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->word, "x");
  // A missing word, a JSON null, cut-off text and a null pointer each give no value rather than an
  // exception; the unknown extra member above is ignored.
  EXPECT_FALSE(zarvik::decodeEngineJSON<Sample>(core_text(R"({"picked":true})")));
  EXPECT_FALSE(zarvik::decodeEngineJSON<Sample>(core_text("null")));
  EXPECT_FALSE(zarvik::decodeEngineJSON<Sample>(core_text("{")));
  EXPECT_FALSE(zarvik::decodeEngineJSON<Sample>(nullptr));
  auto list = zarvik::decodeEngineJSON<std::vector<std::string>>(core_text(R"(["a","b"])"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 2u);
}

TEST(EngineBridge, EncodingFailureSendsNull) {
  // nlohmann::json objects keep their keys sorted, so picked is written before word.
  EXPECT_EQ(zarvik::encodeEngineJSON(Sample{"আমি", true}), R"({"picked":true,"word":"আমি"})");
  EXPECT_EQ(zarvik::encodeEngineJSON(Sample{"\xFF", false}), "null");
}

TEST(PhoneticParser, ConvertsThroughTheInterface) {
  EXPECT_EQ(zarvik::PhoneticParser::phonetic("ami"), "আমি");
  EXPECT_EQ(zarvik::PhoneticParser::normalized("AmAr"), "amar");
}

}  // namespace
