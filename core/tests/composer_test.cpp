// The composer through the C interface, on one engine built from the
// compiled-in data (kept in memory: no files).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composer.h"
#include "ffi_objects.h"
#include "personal.h"
#include "unicode.h"
#include "zarvik/core.h"

using namespace zarvik;

namespace {

CoreEngine* shared_engine() {
  static CoreEngine* engine = core_engine_new(nullptr);
  return engine;
}

std::string take(char* text) {
  std::string out = text ? text : "<null>";
  core_string_free(text);
  return out;
}

enum Code : uint32_t { Char = 0, Space = 1, Enter = 2, Backspace = 3, Escape = 4, Tab = 5, Up = 6, Down = 7 };
constexpr uint32_t kShift = 1, kControl = 2, kCommand = 8;

class Composer : public ::testing::Test {
 protected:
  void SetUp() override { c = core_composer_new(shared_engine()); }
  void TearDown() override { core_composer_free(c); }

  bool key(uint32_t code, uint32_t scalar = 0, uint32_t modifiers = 0) {
    return core_composer_handle_key(c, code, scalar, modifiers);
  }
  bool type(char ch, uint32_t modifiers = 0) { return key(Char, static_cast<unsigned char>(ch), modifiers); }
  void type_all(const std::string& s) {
    for (char ch : s) type(ch);
  }
  std::string commit() { return take(core_composer_take_commit(c)); }
  std::string roman() { return take(core_composer_roman(c)); }
  std::string words() { return take(core_composer_context_words(c)); }
  std::string suggestions() { return take(core_composer_suggestions(c)); }
  composer::ComposerState& state() { return c->state; }
  // A list of our own for the current spelling.
  void hand_in(const std::vector<std::string>& candidates, size_t selected = 0) {
    json::Ordered list = {{"roman", roman()},
                          {"candidates", candidates},
                          {"selectedIndex", selected},
                          {"phonetic", take(core_composer_preedit(c))}};
    core_composer_set_suggestions(c, json::write(list).c_str());
  }

  CoreComposer* c = nullptr;
};

TEST_F(Composer, WhatStartsAPhoneticComposition) {
  EXPECT_TRUE(type('a'));
  EXPECT_EQ(roman(), "a");
  EXPECT_EQ(commit(), "<null>");
  core_composer_commit(c);

  core_composer_set_options(c, 0, 1, 0, 0, 9, 1, 1);  // Bangla digits off
  EXPECT_FALSE(type('1'));
  EXPECT_EQ(words(), "[\"<s>\"]");
  core_composer_set_options(c, 1, 1, 0, 0, 9, 1, 1);
  EXPECT_TRUE(type('1'));
  EXPECT_TRUE(core_composer_is_composing(c));
  core_composer_commit(c);

  EXPECT_TRUE(type(':'));
  core_composer_commit(c);
  core_composer_clear_context(c);
  EXPECT_FALSE(type('!'));
  EXPECT_EQ(words(), "[\"<s>\"]");

  struct Case {
    uint32_t scalar;
    bool accepted;
  } cases[] = {{'A', true}, {'z', true},  {'5', true},  {'.', true},     {'$', true},     {',', true},      {'^', true},
               {'`', true}, {'!', false}, {'#', false}, {0x0995, false}, {0xD800, false}, {0x110000, false}};
  for (auto k : cases) EXPECT_EQ(core_composer_accepts(c, k.scalar), k.accepted) << k.scalar;
}

TEST_F(Composer, SelectionMovesAndWraps) {
  type_all("ka");
  hand_in({"কা", "কাক", "কাকা"});
  EXPECT_TRUE(key(Up));
  EXPECT_NE(suggestions().find("\"selectedIndex\":2"), std::string::npos);
  key(Tab);  // wraps to 0
  key(Tab, 0, kShift);
  EXPECT_NE(suggestions().find("\"selectedIndex\":2"), std::string::npos);
  key(Tab);
  key(Tab);
  EXPECT_NE(suggestions().find("\"selectedIndex\":1"), std::string::npos);
  key(Space);
  EXPECT_EQ(commit(), "কাক");
  EXPECT_EQ(take(core_composer_last_commit(c)), R"({"word":"কাক","phonetic":"কা","pickedByUser":true})");

  type_all("ka");
  hand_in({"কা"});
  key(Down);
  key(Up);
  EXPECT_NE(suggestions().find("\"selectedIndex\":0"), std::string::npos);
}

TEST_F(Composer, KeysThatEndAComposition) {
  // escape commits the plain conversion, whatever is selected, and is no pick
  type_all("ka");
  hand_in({"কাক", "কা"}, 0);
  key(Down);
  EXPECT_TRUE(key(Escape));
  EXPECT_EQ(commit(), "কা");
  EXPECT_EQ(take(core_composer_last_commit(c)), "<null>");

  // enter, when it also adds a new line, commits and passes the key on
  core_composer_set_options(c, 1, 1, 1, 0, 9, 1, 1);
  type_all("ami");
  EXPECT_FALSE(key(Enter));
  EXPECT_FALSE(commit().empty());
  EXPECT_EQ(words(), "[\"<s>\"]");

  // backspace on one letter ends it without a commit
  type('k');
  EXPECT_TRUE(key(Backspace));
  EXPECT_FALSE(core_composer_is_composing(c));
  EXPECT_EQ(commit(), "<null>");

  // a shortcut commits and forgets the context
  core_composer_set_context(c, "আমি ");
  type_all("ami");
  EXPECT_FALSE(type('c', kControl));
  EXPECT_FALSE(commit().empty());
  EXPECT_EQ(words(), "[]");
  EXPECT_FALSE(state().context_text);

  // space commits and extends the context text
  core_composer_set_context(c, "আমি");
  type_all("ami");
  EXPECT_FALSE(key(Space));
  EXPECT_FALSE(commit().empty());
  EXPECT_EQ(state().context_text->back(), ' ');

  // backspace with nothing composed forgets the context
  key(Backspace);
  EXPECT_EQ(words(), "[]");
  EXPECT_FALSE(state().context_text);
}

TEST_F(Composer, HandedInListsMustFitTheSpelling) {
  type_all("kk");
  json::Ordered older = {{"roman", "k"}, {"candidates", {"ক"}}, {"selectedIndex", 0}, {"phonetic", "ক"}};
  core_composer_set_suggestions(c, json::write(older).c_str());
  EXPECT_EQ(suggestions(), "<null>");
  hand_in({"a", "b", "c"}, 2);
  EXPECT_NE(suggestions().find("\"selectedIndex\":2"), std::string::npos);
  hand_in({"x"}, 0);  // a list for this spelling is held already
  EXPECT_NE(suggestions().find("\"candidates\":[\"a\",\"b\",\"c\"]"), std::string::npos);
  EXPECT_EQ(take(core_composer_select(c, 3)), "<null>");
  EXPECT_EQ(roman(), "kk");
  EXPECT_EQ(take(core_composer_select(c, 1)), "b");
  EXPECT_EQ(roman(), "");

  // a list with no candidate for a spelling is refused; an index past the end is clamped
  type_all("ka");
  hand_in({});
  EXPECT_EQ(suggestions(), "<null>");
  hand_in({"p", "q"}, 7);
  EXPECT_NE(suggestions().find("\"selectedIndex\":1"), std::string::npos);
  core_composer_set_suggestions(c, "null");
  core_composer_set_suggestions(c, "\xFF");
  EXPECT_EQ(take(core_composer_commit(c)), "q");
}

TEST_F(Composer, CommitNeverFailsForWantOfAList) {
  type_all("ami");
  state().cached = suggest::Suggestions{"ami", {}, 5, "আমি", {}};  // as a faulty caller could leave it
  EXPECT_EQ(take(core_composer_commit(c)), "আমি");
}

TEST_F(Composer, Context) {
  core_composer_set_context(c, std::string(250, 'x').c_str());
  EXPECT_EQ(state().context_text->size(), 200u);
  core_composer_set_context(c, "আমি ভাত খাই");
  EXPECT_EQ(words(), R"(["ভাত","খাই"])");
  core_composer_set_context(c, nullptr);
  EXPECT_FALSE(state().context_text);
  EXPECT_EQ(words(), R"(["ভাত","খাই"])");
  type('a');
  core_composer_set_context(c, "অন্য");  // ignored while composing
  EXPECT_EQ(words(), R"(["ভাত","খাই"])");
  core_composer_commit(c);

  core_composer_clear_context(c);
  core_composer_insert_text(c, "আমি।");
  EXPECT_EQ(words(), "[\"<s>\"]");
  core_composer_insert_text(c, "ভাত");
  core_composer_insert_text(c, "খাই");
  EXPECT_EQ(words(), R"(["ভাত","খাই"])");
  core_composer_clear_context(c);
  core_composer_insert_text(c, "আমি ভাত\n");
  EXPECT_EQ(words(), R"(["আমি","ভাত"])");

  core_composer_set_context(c, "আমি");
  core_composer_insert_text(c, " ভাত");
  EXPECT_EQ(state().context_text->back(), ' ');

  // the context text stays short however long the session
  for (int i = 0; i < 300; ++i) core_composer_insert_text(c, "শব্দ");
  EXPECT_LE(unicode::scalar_count(*state().context_text), composer::kContextLimit);
}

TEST_F(Composer, ACommitThatFinishesOurOwnWordLearnsTheWord) {
  auto& learned = shared_engine()->engine->learned;
  const uint32_t before = personal::word_count(learned, "ভালো");
  type_all("bha");
  hand_in({"ভা"});
  EXPECT_EQ(take(core_composer_commit(c)), "ভা");
  core_composer_set_context(c, "আমি ভা");  // the client's text, ending in what we typed
  core_composer_insert_text(c, "লো");
  EXPECT_EQ(personal::word_count(learned, "ভালো"), before + 1);
  EXPECT_EQ(words(), R"(["আমি","ভালো"])");
}

// Words of the client's text before the caret steer predictions, but the
// user's model learns only what was typed through us.
TEST_F(Composer, TheClientsTextIsNeverLearnedFrom) {
  auto& learned = shared_engine()->engine->learned;
  auto pair = [&](const char* a, const char* b) { return personal::pair_count(learned, a, b); };
  auto word = [&](const char* w) { return personal::word_count(learned, w); };

  // a word the client's text began is not learned whole, nor is its fragment
  const uint32_t whole = word("ঝিনুকমালা"), piece = word("মালা");
  core_composer_set_context(c, "ঝিনুক");
  core_composer_insert_text(c, "মালা");
  EXPECT_EQ(word("ঝিনুকমালা"), whole);
  EXPECT_EQ(word("মালা"), piece);

  // the client's last word never pairs with ours, though it guides what comes next
  const uint32_t foreign = pair("ঝিনুক", "বাতাস"), alone = word("বাতাস");
  core_composer_set_context(c, "সাগর ঝিনুক ");
  EXPECT_EQ(words(), R"(["সাগর","ঝিনুক"])");
  core_composer_insert_text(c, "বাতাস");
  EXPECT_EQ(pair("ঝিনুক", "বাতাস"), foreign);
  EXPECT_EQ(word("বাতাস"), alone + 1);

  // our own words pair while the client's text still ends in them ...
  const uint32_t own = pair("বাতাস", "নদী");
  core_composer_set_context(c, "সাগর ঝিনুক বাতাস ");
  core_composer_insert_text(c, "নদী");
  EXPECT_EQ(pair("বাতাস", "নদী"), own + 1);
  // ... and not once the caret stands after other text
  const uint32_t moved = pair("নদী", "আকাশ");
  core_composer_set_context(c, "অন্য নদী ");
  core_composer_insert_text(c, "আকাশ");
  EXPECT_EQ(pair("নদী", "আকাশ"), moved);

  // without any text from the client, our commits pair as before
  core_composer_clear_context(c);
  const uint32_t plain = pair("আকাশ", "মেঘ");
  core_composer_insert_text(c, "আকাশ");
  core_composer_insert_text(c, "মেঘ");
  EXPECT_EQ(pair("আকাশ", "মেঘ"), plain + 1);
}

TEST_F(Composer, PredictionsOnlyWhenIdleAndSmart) {
  core_composer_insert_text(c, "আমি");
  type('a');
  EXPECT_EQ(take(core_composer_next_words(c, 5)), "[]");
  core_composer_commit(c);
  core_composer_set_smart_learn(c, 0, 1);
  EXPECT_EQ(take(core_composer_next_words(c, 5)), "[]");
  EXPECT_TRUE(core_composer_can_handle(c, 'a', 0));
  EXPECT_FALSE(core_composer_can_handle(c, 'a', kCommand));
  type('a');
  EXPECT_TRUE(core_composer_can_handle(c, 'a', kCommand));  // anything while composing
}

TEST_F(Composer, FixedLayoutTyping) {
  core_composer_set_layout(c, "probhat", 1, 1, 1, 0, 0);
  EXPECT_TRUE(type('k'));
  EXPECT_TRUE(type('m'));
  EXPECT_EQ(take(core_composer_preedit(c)), "কম");
  core_composer_set_layout(c, "probhat", 1, 1, 1, 0, 0);  // the same layout: nothing changes
  EXPECT_EQ(take(core_composer_preedit(c)), "কম");
  EXPECT_TRUE(key(Backspace));
  EXPECT_EQ(take(core_composer_commit(c)), "ক");
  EXPECT_EQ(take(core_composer_last_commit(c)), R"({"word":"ক","phonetic":"ক","pickedByUser":false})");
  EXPECT_EQ(take(core_composer_commit(c)), "<null>");
  EXPECT_EQ(take(core_composer_last_commit(c)), R"({"word":"ক","phonetic":"ক","pickedByUser":false})");

  // a waiting pre-base sign: backspace clears only it, and a commit never drops it
  core_composer_set_layout(c, "probhat", 1, 1, 1, 1, 0);  // old kar order
  type('k');
  state().fixed.pending = U'\u09BF';
  key(Backspace);
  EXPECT_EQ(take(core_composer_preedit(c)), "ক");
  state().fixed.pending = U'\u09BF';
  EXPECT_EQ(take(core_composer_commit(c)), "কই");

  core_composer_set_layout(c, "phonetic", 1, 1, 1, 0, 0);
  type('a');
  EXPECT_EQ(take(core_composer_preedit(c)), "আ");
}

// Keys in, commits and marked text out. In `keys`, S is space, E enter,
// B backspace, X escape, D down; every other character is typed as itself.
TEST_F(Composer, KeySequences) {
  struct Case {
    const char* layout;
    const char* keys;
    const char* commits;  // joined with "|"
    const char* preedit;  // after the last key
  } cases[] = {
      {"phonetic", "amiS", "আমি", ""}, {"phonetic", "amiX", "আমি", ""}, {"phonetic", "kOB", "", "ক"},
      {"phonetic", "kOBB", "", ""},    {"phonetic", "ka!", "কা", ""},   {"phonetic", "a.S", "আ।", ""},
      {"phonetic", "S", "", ""},       {"probhat", "km", "", "কম"},     {"probhat", "kmE", "কম", ""},
      {"probhat", "kmSk", "কম", "ক"},  {"probhat", "kBB", "", ""},
  };
  for (const auto& t : cases) {
    core_composer_set_layout(c, t.layout, 1, 1, 1, 0, 0);
    std::string commits;
    for (const char* k = t.keys; *k; ++k) {
      switch (*k) {
        case 'S': key(Space); break;
        case 'E': key(Enter); break;
        case 'B': key(Backspace); break;
        case 'X': key(Escape); break;
        case 'D': key(Down); break;
        default: type(*k);
      }
      std::string out = commit();
      if (out != "<null>") commits += (commits.empty() ? "" : "|") + out;
    }
    EXPECT_EQ(commits, t.commits) << t.layout << " " << t.keys;
    EXPECT_EQ(take(core_composer_preedit(c)), t.preedit) << t.layout << " " << t.keys;
    core_composer_commit(c);
    core_composer_set_layout(c, "phonetic", 1, 1, 1, 0, 0);
  }
}

TEST(ComposerInterface, NullComposerAndEngine) {
  EXPECT_EQ(core_composer_new(nullptr), nullptr);
  EXPECT_FALSE(core_composer_handle_key(nullptr, 0, 'a', 0));
  EXPECT_EQ(core_composer_take_commit(nullptr), nullptr);
  EXPECT_EQ(core_composer_preedit(nullptr), nullptr);
  EXPECT_EQ(core_composer_next_words(nullptr, 3), nullptr);
  core_composer_set_context(nullptr, "x");
  core_composer_free(nullptr);
}

}  // namespace
