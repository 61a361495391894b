/*
 * Drives Composer through keys, layouts and options against one shared in-memory engine, and
 * checks that CommitInfo decoding needs every member.
 */
#include "Composer.h"

#include <gtest/gtest.h>

namespace {

using zarvik::Composer;

std::shared_ptr<zarvik::SuggestionEngine> engine() {
  // SelectionMemory with no file gives an engine that keeps its learning in memory. The static
  // keeps one engine for all tests in this file.
  static auto e = zarvik::SuggestionEngine::create(std::make_shared<zarvik::SelectionMemory>(std::nullopt));
  return e;
}

TEST(ComposerClass, TypesAndCommits) {
  Composer c(engine());
  for (const char* ch : {"a", "m", "i"}) EXPECT_TRUE(c.handle(Composer::Key::character(ch), {}).handled);
  EXPECT_EQ(c.roman(), "ami");
  EXPECT_EQ(c.preedit(), "আমি");
  // Space commits the current word yet reports handled as false, and afterwards the composer is no
  // longer composing.
  auto r = c.handle(Composer::Key::space(), {});
  EXPECT_FALSE(r.handled);
  ASSERT_TRUE(r.commit);
  auto last = c.lastCommit();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->word, *r.commit);
  EXPECT_FALSE(c.isComposing());
}

TEST(ComposerClass, CharactersMustBeOneScalar) {
  Composer c(engine());
  EXPECT_TRUE(c.accepts("a"));
  EXPECT_FALSE(c.accepts("ab"));
  EXPECT_FALSE(c.accepts(""));
  // A single Bangla letter is refused as well, not only multi-character or empty text.
  EXPECT_FALSE(c.accepts("ক"));
  EXPECT_FALSE(c.canHandle("ab", {}));
  EXPECT_FALSE(c.select(-1));  // never reaches the engine
}

TEST(ComposerClass, FixedLayoutAndOptions) {
  Composer c(engine());
  c.setLayout("probhat", {});
  EXPECT_EQ(c.layoutID(), "probhat");
  // The fixed layout maps the key straight to a Bangla letter instead of building a phonetic
  // spelling.
  c.handle(Composer::Key::character("k"), {});
  EXPECT_EQ(c.commit(), "ক");
  c.setLayout("phonetic", {});
  c.setDictionarySuggestions(false);
  EXPECT_FALSE(c.dictionarySuggestions());
  c.handle(Composer::Key::character("a"), {});
  auto list = c.suggestions();
  EXPECT_FALSE(list);  // nothing cached until a list is handed in or needed
  EXPECT_EQ(c.commit(), "আ");
}

TEST(ComposerClass, CommitInfoNeedsEveryMember) {
  auto full = nlohmann::json::parse(R"({"word":"a","phonetic":"b","pickedByUser":true})");
  EXPECT_TRUE(full.get<Composer::CommitInfo>().pickedByUser);
  auto partial = nlohmann::json::parse(R"({"word":"a","phonetic":"b"})");
  EXPECT_THROW(partial.get<Composer::CommitInfo>(), nlohmann::json::exception);
}

}  // namespace
