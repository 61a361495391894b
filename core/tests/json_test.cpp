/*
 * Tests the JSON reader and writer. `json::decode` parses the text and hands the root `Value` to a
 * callback, which builds the result through a `Decoder` (`record` then `field` by index, or
 * `object` and `array` for maps and lists); any problem makes it return an empty optional and
 * write a message with line and column into the error string. The writer side checks that
 * `json::write` keeps member order, escapes control characters and leaves non-ASCII text raw, and
 * that `append_string` escapes exactly as `write` does.
 */
#include "json.h"

#include <gtest/gtest.h>

using namespace zarvik;

namespace {

struct Pair {
  std::string a;
  std::optional<std::string> b;
};

std::optional<Pair> read_pair(std::string_view text, std::string* error) {
  return json::decode<Pair>(
      text,
      [](json::Decoder& d, const json::Value& v) {
        // Fields are listed as name plus an optional required flag: `a` has no flag and its
        // absence is an error, while `false` lets `b` be left out.
        auto r = d.record(v, "Pair", {{"a"}, {"b", false}});
        Pair p;
        p.a = d.field(r, 0, [&](const json::Value* x) { return d.string(*x); });
        // For an absent `b` the field callback gets a null pointer, which is why `optional_string`
        // takes a pointer and `a` dereferences it.
        p.b = d.field(r, 1, [&](const json::Value* x) { return d.optional_string(x); });
        return p;
      },
      error);
}

TEST(JsonRecord, ReadsObjectsAndArraysAlike) {
  std::string err;
  // Unknown members, even nested ones, are skipped; an array fills fields by position; JSON white
  // space around the document is allowed.
  for (const char* text : {R"({"b":"y","a":"x","other":[1,{"z":2}]})", R"(["x","y"])", " \t\r\n[\"x\",\"y\"]\n "}) {
    auto p = read_pair(text, &err);
    ASSERT_TRUE(p) << text << ": " << err;
    EXPECT_EQ(p->a, "x");
    EXPECT_EQ(p->b, "y");
  }
  // An explicit null for the optional field reads as no value.
  auto p = read_pair(R"({"a":"x","b":null})", &err);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->b);
}

TEST(JsonRecord, ErrorsNameTheProblemAndWhere) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\n  \"b\": \"y\"\n}", "missing field `a` at line 3 column 1"},
      {R"({"a":"x","a":"z"})", "duplicate field `a` at line 1 column 12"},
      {R"(["x"])", "invalid length 1, expected struct Pair with 2 elements at line 1 column 5"},
      {R"(["x","y","z"])", "invalid length 3, expected struct Pair with 2 elements at line 1 column 13"},
      {R"({"a":true})", "invalid type: boolean `true`, expected a string at line 1 column 9"},
      {R"({"a":"x","b":5})", "invalid type: integer `5`, expected a string at line 1 column 14"},
      {R"("text")", "invalid type: string \"text\", expected struct Pair at line 1 column 6"},
      {R"({"a":"x"} x)", "trailing characters at line 1 column 11"},
      {R"({"a":"x",})", "trailing comma at line 1 column 10"},
      {R"({"a":"x")", "EOF while parsing a value at line 1 column 8"},
      {"", "EOF while parsing a value at line 1 column 0"},
  };
  // Columns point at the last character read: in the duplicate case the second `"a"` closes at
  // column 12, and empty input reports column 0.
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(read_pair(c.text, &err)) << c.text;
    EXPECT_EQ(err, c.error) << c.text;
  }
}

TEST(JsonRecord, RejectsWhatIsNotOneCleanDocument) {
  std::string err;
  EXPECT_FALSE(read_pair("\xEF\xBB\xBF[\"x\",\"y\"]", &err));  // byte order mark
  EXPECT_FALSE(read_pair("[\"x\",\"y\"]\f", &err));            // form feed is not JSON white space
  EXPECT_FALSE(read_pair("[\"\xC3\x28\",\"y\"]", &err));       // invalid UTF-8 inside a string
  EXPECT_FALSE(read_pair("[\"x\",\"y\"] // note", &err));
}

TEST(JsonRecord, DuplicatesOfUnknownMembersAndInMapsAreAllowed) {
  std::string err;
  // Only the declared fields are checked for duplicates, so a repeated unknown `z` passes.
  EXPECT_TRUE(read_pair(R"({"a":"x","z":1,"z":2})", &err)) << err;

  auto map = json::decode<std::map<std::string, std::string>>(
      R"({"k":"first","k":"last"})",
      [](json::Decoder& d, const json::Value& v) {
        std::map<std::string, std::string> m;
        // The callback runs once per member in document order, so the later `k` overwrites the
        // earlier one and `last` survives.
        d.object(v, [&](const std::string& k, const json::Value& x) { m[k] = d.string(x); });
        return m;
      },
      &err);
  ASSERT_TRUE(map) << err;
  EXPECT_EQ(map->at("k"), "last");
}

TEST(JsonRecord, NestedErrorsPointIntoTheNesting) {
  std::string err;
  auto list = json::decode<std::vector<Pair>>(
      "[\n {\"a\":\"1\"},\n {\"b\":\"2\"}\n]",
      [](json::Decoder& d, const json::Value& v) {
        std::vector<Pair> out;
        d.array(v, [&](const json::Value& x, size_t) {
          auto r = d.record(x, "Pair", {{"a"}, {"b", false}});
          out.push_back({d.field(r, 0, [&](const json::Value* s) { return d.string(*s); }), std::nullopt});
        });
        return out;
      },
      &err);
  EXPECT_FALSE(list);
  EXPECT_EQ(err, "missing field `a` at line 3 column 10");
}

TEST(JsonWrite, CompactDeclarationOrderRawUtf8) {
  // `Ordered` keeps insertion order, so `zeta` is written before `alpha`; infinity has no JSON
  // form and is written as null.
  json::Ordered v = {{"zeta", "আমি \"q\" \\ \n\x01"}, {"alpha", 1.5}, {"inf", std::numeric_limits<double>::infinity()}};
  EXPECT_EQ(json::write(v), "{\"zeta\":\"আমি \\\"q\\\" \\\\ \\n\\u0001\",\"alpha\":1.5,\"inf\":null}");
  EXPECT_EQ(json::write(json::Ordered(0.1)), "0.1");
  // Text that is not valid UTF-8 cannot be written, and the result is an empty string rather than
  // an error.
  EXPECT_EQ(json::write(json::Ordered("\xFF")), "");  // cannot be written
}

TEST(JsonWrite, AppendedStringsEscapeAsWriteDoes) {
  std::string every_ascii;
  // Every ASCII code, NUL and control characters included, goes through both paths; the empty
  // string is checked too.
  for (int c = 0; c < 0x80; ++c) every_ascii.push_back(static_cast<char>(c));
  for (const std::string& s : {every_ascii, std::string("আমি \"তুমি\"\u200C"), std::string()}) {
    std::string out = "x";
    json::append_string(out, s);
    EXPECT_EQ(out, "x" + json::write(json::Value(s)));
  }
}

}  // namespace
