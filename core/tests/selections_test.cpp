/*
 * Tests for the store of picked words: `load_selections` reads a JSON object of core-to-word
 * strings from an optional path, `record_selection` and `clear_selections` change it in memory,
 * and `flush_selections` or `save_selections` write it back. A file that can't be read loads as an
 * empty store and is set aside before the first write replaces it. Each test works in its own
 * temporary folder, and several check that no temporary file is left beside the store once a save
 * ends.
 */
#include "selections.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace zarvik;

namespace {

// Files other than the lock file that the writers share.
size_t count_in(const std::filesystem::path& folder) {
  size_t n = 0;
  // The comparison yields a bool, so each entry whose extension is not ".lock" adds one to the
  // count.
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() != ".lock";
  return n;
}

class Selections : public ::testing::Test {
 protected:
  TempFolder dir;
  std::filesystem::path file = dir / "selections.json";
};

TEST_F(Selections, WritesCompactJsonAndReadsItBack) {
  auto s = suggest::load_selections(file);
  suggest::record_selection(s, "ami", "আমি");
  ASSERT_TRUE(suggest::flush_selections(s));
  EXPECT_EQ(slurp(file), R"({"ami":"আমি"})");

  suggest::SelectionMap odd = {{"q\"\\\x01\t\x7f", "x\n"}};
  EXPECT_EQ(suggest::serialize_selections(odd), "{\"q\\\"\\\\\\u0001\\t\x7f\":\"x\\n\"}");
  EXPECT_EQ(suggest::serialize_selections({}), "{}");

  suggest::record_selection(s, "q\"\\\x01\t\x7f", "x\n");
  suggest::flush_selections(s);
  auto again = suggest::load_selections(file);
  EXPECT_EQ(suggest::selection_count(again), 2u);
  EXPECT_EQ(suggest::lookup_selection(again, "q\"\\\x01\t\x7f"), "x\n");
  EXPECT_EQ(count_in(dir.path), 1u) << "no temporary file stays";
}

TEST_F(Selections, ReadsLenientlyAndStartsEmptyOnAnyFault) {
  // Each case pairs a file's text with the count it should load: a repeated key counts once and
  // surrounding whitespace is allowed, while a non-string value, an array, text after the object,
  // invalid UTF-8 or an empty file all load as zero.
  const std::pair<const char*, size_t> cases[] = {
      {R"({"a":"x","a":"y"})", 1},
      {" {\"a\":\"x\", \"b\":\"y\"}\n ", 2},
      {R"({"a":1})", 0},
      {R"(["a"])", 0},
      {R"({"a":"x"} {})", 0},
      {"{\"a\":\"\xff\"}", 0},
      {"", 0},
  };
  for (const auto& [text, count] : cases) {
    spit(file, text);
    auto s = suggest::load_selections(file);
    EXPECT_EQ(suggest::selection_count(s), count) << text;
  }
  spit(file, R"({"a":"x","a":"y"})");
  auto s = suggest::load_selections(file);
  // Of two entries with the same key, the later one wins.
  EXPECT_EQ(suggest::lookup_selection(s, "a"), "y");
  EXPECT_EQ(suggest::selection_count(suggest::load_selections(dir / "missing.json")), 0u);
}

TEST_F(Selections, CoresAreCaseSensitiveAndReplaced) {
  auto s = suggest::load_selections(file);
  suggest::record_selection(s, "ami", "আমি");
  suggest::record_selection(s, "Ami", "আমী");
  suggest::record_selection(s, "ami", "আমির");
  // An empty core and an empty word are both dropped, and the second "ami" replaces the first, so
  // two entries remain: "ami" and "Ami".
  suggest::record_selection(s, "", "আ");
  suggest::record_selection(s, "a", "");
  EXPECT_EQ(suggest::selection_count(s), 2u);
  EXPECT_EQ(suggest::lookup_selection(s, "ami"), "আমির");
  EXPECT_EQ(suggest::lookup_selection(s, "Ami"), "আমী");
  EXPECT_EQ(suggest::lookup_selection(s, "AMI"), std::nullopt);
  suggest::flush_selections(s);
  EXPECT_EQ(suggest::selection_count(suggest::load_selections(file)), 2u);

  suggest::clear_selections(s);
  suggest::flush_selections(s);
  EXPECT_EQ(suggest::selection_count(s), 0u);
  EXPECT_EQ(slurp(file), "{}");
}

TEST_F(Selections, WithoutAPathNothingIsWritten) {
  auto s = suggest::load_selections(std::nullopt);
  suggest::record_selection(s, "ami", "আমি");
  EXPECT_EQ(suggest::lookup_selection(s, "ami"), "আমি");
  suggest::clear_selections(s);
  EXPECT_TRUE(suggest::flush_selections(s));
  EXPECT_EQ(count_in(dir.path), 0u);
}

TEST_F(Selections, UnreadableFileIsKeptAsideBeforeItIsReplaced) {
  spit(file, R"({"ami":"আমি",)");
  auto s = suggest::load_selections(file);
  EXPECT_EQ(suggest::selection_count(s), 0u);
  suggest::record_selection(s, "bhat", "ভাত");
  suggest::flush_selections(s);
  EXPECT_EQ(slurp(file), R"({"bhat":"ভাত"})");
  // The broken text survives as the one set-aside copy, so nothing the user had is lost.
  EXPECT_EQ(kept_aside(dir.path, "selections.json"), std::vector<std::string>{R"({"ami":"আমি",)"});

  // An empty file holds nothing to keep.
  TempFolder other;
  spit(other / "selections.json", "");
  auto t = suggest::load_selections(other / "selections.json");
  suggest::record_selection(t, "bhat", "ভাত");
  suggest::flush_selections(t);
  // An empty file is not set aside, so only the rewritten store remains in the folder.
  EXPECT_EQ(count_in(other.path), 1u);
}

TEST_F(Selections, LateSaveNeverUndoesAClear) {
  // A large memory makes every save slow, so that saves from two threads overlap.
  suggest::SelectionMap many;
  for (int i = 0; i < 20000; ++i) many["old" + std::to_string(i)] = "পুরনো";
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(suggest::save_selections(file, many));
    auto s = suggest::load_selections(file);
    std::thread picker([&] { suggest::record_selection(s, "new", "নতুন"); });
    // Clear as soon as the pick is in memory, while its save is still on the way.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // Spins until the picker's entry shows in the count, or gives up after one second so the test
    // can't hang.
    while (suggest::selection_count(s) == many.size() && std::chrono::steady_clock::now() < give_up) {}
    suggest::clear_selections(s);
    picker.join();
    suggest::flush_selections(s);
    // The pick's late save must neither bring the old picks back nor mix
    // its bytes into the cleared file.
    EXPECT_EQ(suggest::selection_count(s), 0u);
    EXPECT_EQ(slurp(file), "{}") << round;
  }
  // After five overlapping rounds, only the store file remains: no save left a temporary file
  // behind.
  EXPECT_EQ(count_in(dir.path), 1u);
}

}  // namespace

namespace {

TEST_F(Selections, StaysBoundedKeepingTheRecentAndTheOftenPicked) {
  suggest::SelectionMap old;
  for (int i = 0; i < 20000; ++i) old["old" + std::to_string(i)] = "পুরনো";
  ASSERT_TRUE(suggest::save_selections(file, old));
  auto s = suggest::load_selections(file);
  // "old7" is picked five times, so it should outlast the other 19999 old entries when the store
  // is trimmed.
  for (int i = 0; i < 5; ++i) suggest::record_selection(s, "old7", "সাত");
  for (int i = 0; i < 1500; ++i) suggest::record_selection(s, "new" + std::to_string(i), "নতুন");
  // Memory may run past kMaxSelections by up to kSelectionSlack before it is trimmed, but the
  // saved file holds exactly kMaxSelections.
  EXPECT_LE(suggest::selection_count(s), suggest::kMaxSelections + suggest::kSelectionSlack);
  ASSERT_TRUE(suggest::flush_selections(s));

  auto saved = suggest::parse_selections(slurp(file));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->size(), suggest::kMaxSelections);
  EXPECT_EQ(saved->at("old7"), "সাত");
  for (int i = 0; i < 1500; ++i) EXPECT_TRUE(saved->contains("new" + std::to_string(i))) << i;
  for (const char* core : {"new0", "new1499", "old7"}) EXPECT_TRUE(suggest::lookup_selection(s, core)) << core;
}

}  // namespace
