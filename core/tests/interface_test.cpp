// The C interface's text rules, seen from a caller.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ffi_objects.h"
#include "unicode.h"
#include "zarvik/core.h"

namespace {

// Checks that the C call returned text, copies it and frees the buffer at once, so no test leaks a
// result; a null result fails the check and reads as an empty string.
std::string take(char* text) {
  EXPECT_NE(text, nullptr);
  std::string out = text ? text : "";
  core_string_free(text);
  return out;
}

TEST(Interface, PhoneticAndNormalisedSpelling) {
  EXPECT_EQ(take(core_parse_phonetic("ami banglay gan gai")), "আমি বাংলায় গান গাই");
  EXPECT_EQ(take(core_parse_regex("AmAr")), "amar");
  EXPECT_EQ(take(core_parse_regex("TOmAr k(h)a")), "TOmar k(h)a");  // case only; nothing removed
}

TEST(Interface, NullAndInvalidTextReadAsEmpty) {
  EXPECT_EQ(take(core_parse_phonetic(nullptr)), "");
  EXPECT_EQ(take(core_parse_regex(nullptr)), "");
  // Each of these byte strings is not valid UTF-8, and both parsers must answer with an allocated
  // empty string rather than null or partial output.
  for (const char* bad : {"ami\xFF", "\xC0\xAF", "\xED\xA0\x80", "a\xE0\xA6", "\xF4\x90\x80\x80"}) {
    EXPECT_EQ(take(core_parse_phonetic(bad)), "") << bad;
    EXPECT_EQ(take(core_parse_regex(bad)), "") << bad;
  }
  // Freeing a null pointer must be a harmless no-op, since callers may pass back whatever they
  // got.
  core_string_free(nullptr);
}

TEST(Interface, TextResultsNeverHoldNul) {
  const std::string with_nul("a\0b", 3);
  // Embedded NUL bytes are dropped rather than cutting the C string short, so a string made only
  // of NULs comes out empty.
  EXPECT_EQ(take(zarvik::ffi_objects::to_c_text(with_nul)), "ab");
  EXPECT_EQ(take(zarvik::ffi_objects::to_c_text(std::string(2, '\0'))), "");
  EXPECT_EQ(take(zarvik::ffi_objects::json_text(zarvik::json::Ordered("\xFF"))), "");
}

TEST(Interface, AnyBytesGiveAWellFormedAnswer) {
  // A fixed seed makes any failing input reproducible; bytes start at 1 so `c_str()` never ends
  // early at an inner NUL.
  std::mt19937 rng(20261213);
  std::uniform_int_distribution<int> byte(1, 255), len(0, 64);
  for (int round = 0; round < 20000; ++round) {
    std::string input(static_cast<size_t>(len(rng)), ' ');
    for (char& c : input) c = static_cast<char>(byte(rng));
    // bias some rounds towards roman letters and Bangla to reach the rules
    if (round % 2) {
      // The twelve pieces mix roman letters, Bangla characters and lone bytes that are not whole
      // characters, so joined pieces often form cut or stray UTF-8 sequences.
      static const char* pieces[] = {"a", "O", "rr", "`", "k", ",,", "\u0995", "\u09CD", "\xE0", "\x80", " ", "Z"};
      input.clear();
      for (int i = len(rng); i > 0; --i) input += pieces[byte(rng) % 12];
    }
    // Both results are requested before either is checked, and each must be non-null and valid
    // UTF-8 whatever the input was.
    for (char* out : {core_parse_phonetic(input.c_str()), core_parse_regex(input.c_str())}) {
      ASSERT_NE(out, nullptr);
      EXPECT_TRUE(zarvik::unicode::valid_utf8(out)) << input;
      core_string_free(out);
    }
  }
}

// What a function of the interface runs goes through `guarded`: a throw
// inside ends the process with a line naming the function, never unwinding
// into the C caller.
TEST(Interface, AFailureInsideEndsTheProcessNamingTheFunction) {
  // The threadsafe style runs the death test in a fresh process instead of forking this one, which
  // matters because other tests here start threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using zarvik::ffi_objects::guarded;
  EXPECT_DEATH(guarded("core_engine_suggest", []() -> char* { throw std::runtime_error("broken invariant"); }),
               "unexpected failure in core_engine_suggest: broken invariant");
  EXPECT_DEATH(guarded("core_history_add", []() -> int64_t { throw std::bad_alloc(); }),
               "core_history_add: std::bad_alloc");
  EXPECT_DEATH(guarded("core_spell_add", [] { throw 7; }), "core_spell_add: unknown exception");
  // A call that returns normally passes its value through `guarded` unchanged.
  EXPECT_EQ(guarded("core_selections_count", [] { return 5u; }), 5u);
}

TEST(Interface, FirstCallsFromManyThreadsAgree) {
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  for (size_t i = 0; i < results.size(); ++i) {
    // `i` is captured by value and each thread writes only its own slot, so no lock is needed;
    // even slots use the phonetic parser, odd slots the regex one, so both first calls race.
    threads.emplace_back([&, i] { results[i] = take(i % 2 ? core_parse_regex("Ami") : core_parse_phonetic("ami")); });
  }
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], i % 2 ? "ami" : "আমি");
}

// ---- Layouts, on-screen key groups and Bijoy, as JSON and text ----------

TEST(StaticInterface, LayoutsJson) {
  const std::string text = take(core_layouts());
  // The output must be one line, i.e. written without indentation.
  EXPECT_EQ(text.find('\n'), std::string::npos);  // compact
  auto list = nlohmann::ordered_json::parse(text);
  ASSERT_EQ(list.size(), 5u);

  std::vector<std::string> ids;
  for (const auto& l : list) {
    ids.push_back(l["id"]);
    std::vector<std::string> members;
    for (const auto& [name, v] : l.items()) members.push_back(name);
    // `ordered_json` keeps members in document order, so this checks the order in which they were
    // written, not just their presence.
    EXPECT_EQ(members, (std::vector<std::string>{"id", "name", "version", "developer", "comment", "keys"}));
    std::string previous;
    for (const auto& [name, states] : l["keys"].items()) {
      // `previous` starts empty, which sorts before any key, so the first key always passes.
      EXPECT_LT(previous, name);  // byte order: "0" < "A" < "COMMA"
      previous = name;
      std::vector<std::string> state_names;
      for (const auto& [s, v] : states.items()) state_names.push_back(s);
      EXPECT_EQ(state_names, (std::vector<std::string>{"normal", "shift", "altGr", "shiftAltGr"}));
    }
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"probhat", "national-jatiya", "velmor-optima", "zidi-easy", "bornona"}));
  // A key with no AltGr character still has the member, set to null rather than left out.
  EXPECT_TRUE(list[0]["keys"]["B"]["altGr"].is_null());
  EXPECT_EQ(list[0]["keys"]["B"]["normal"], "ব");
  EXPECT_EQ(list[0]["keys"].begin().key(), "0");
}

TEST(StaticInterface, OnscreenGroupsJson) {
  const std::string text = take(core_onscreen_groups());
  // A character key has no "key" member; an editing key has one.
  EXPECT_NE(text.find(R"({"label":"◌া","text":"া","width":1.0})"), std::string::npos);
  EXPECT_NE(text.find(R"({"label":"Space","text":"","key":"space","width":5.0})"), std::string::npos);
  auto groups = nlohmann::json::parse(text);
  ASSERT_EQ(groups.size(), 6u);
  // The fourth group, second row, sixth key is expected to be the zero-width non-joiner.
  const auto& zwnj = groups[3]["rows"][1][5];
  EXPECT_EQ(zwnj["label"], "ZWNJ");
  EXPECT_EQ(zwnj["text"], "\u200C");
}

TEST(StaticInterface, BijoyConvert) {
  EXPECT_EQ(take(core_bijoy_convert("কর্ম")), "Kg\u00A9");
  EXPECT_EQ(take(core_bijoy_convert(nullptr)), "");
  // Cut or invalid UTF-8 and null input all convert to an empty string, as the parsers do.
  EXPECT_EQ(take(core_bijoy_convert("\xE0\xA6")), "");  // cut UTF-8 reads as empty
  EXPECT_EQ(take(core_bijoy_convert("ab\xFF")), "");
}

}  // namespace

namespace {

TEST(StaticInterface, CaretGap) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double height, gap;
  } cases[] = {{10, 6.0}, {40, 8.0},  {30, 6.0},   {31, 6.2},           {-5, 6.0},
               {0, 6.0},  {inf, 6.0}, {-inf, 6.0}, {std::nan(""), 6.0}, {1e6, 2e5}};
  // The gap is one fifth of the height with a floor of 6, e.g. 31 gives 6.2 while 30 gives exactly
  // 6; negative, zero, infinite and NaN heights all fall back to 6. `EXPECT_DOUBLE_EQ` allows a
  // few units of rounding.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(core_caret_gap(c.height), c.gap) << c.height;
}

}  // namespace
