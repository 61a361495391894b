// The user's own words and English word edits: their files and what the
// engine receives.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Files.h"
#include "TempFolder.h"
#include "TestEngine.h"
#include "UserDefaults.h"
#include "WordLists.h"
#include "ZarvikSettings.h"

namespace zarvik::app {
namespace {

using nlohmann::json;
using zarvik::testing::readFile;
using zarvik::testing::TempFolder;
using zarvik::testing::writeFile;

// One well-formed identifier in upper case, reused for every user word these tests build; entries
// that share it are still told apart by their roman.
const std::string uuid = "0B9D1D5C-3F1E-4F5A-9C1B-2D3E4F5A6B7C";

TEST(UserWords, ReadingSkipsOnlyTheBadElements) {
  // Of the five elements, the first is kept with its unknown member ignored. The bad id, the
  // missing "text" and the bare number are skipped. The last is kept although its roman and text
  // are empty.
  const std::string bytes = R"([
    {"id": ")" + uuid + R"(", "roman": "zvk", "text": "জেডভিকে", "extra": 1},
    {"id": "not-a-uuid", "roman": "a", "text": "b"},
    {"id": ")" + uuid + R"(", "roman": "only"},
    7,
    {"id": "0b9d1d5c-3f1e-4f5a-9c1b-2d3e4f5a6b7d", "roman": "", "text": ""}
  ])";
  auto d = decodeUserWords(bytes);
  ASSERT_TRUE(d.list);
  EXPECT_EQ(d.skipped, 3);
  ASSERT_EQ(d.list->size(), 2u);
  EXPECT_EQ((*d.list)[0], (UserWord{uuid, "zvk", "জেডভিকে"}));
  // An identifier read in lower case comes back upper-cased.
  EXPECT_EQ((*d.list)[1].id, "0B9D1D5C-3F1E-4F5A-9C1B-2D3E4F5A6B7D");
  // A top-level object, or a file cut short, gives no list at all rather than an empty one.
  EXPECT_FALSE(decodeUserWords("{}").list);
  EXPECT_FALSE(decodeUserWords("[").list);
  EXPECT_EQ(encodeUserWords({}), "[]");
  // Written compact, with the slash left unescaped.
  EXPECT_EQ(encodeUserWords({UserWord{uuid, "a/b", "ক"}}), R"([{"id":")" + uuid + R"(","roman":"a/b","text":"ক"}])");
}

TEST(UserWords, NewWordsGetRandomUpperCaseIdentifiers) {
  auto a = UserWord::make("a", "b"), b = UserWord::make("a", "b");
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(normalizedUUID(a.id), a.id);
  // Position 14 of a hyphenated UUID is its version digit, so '4' shows the identifier is a random
  // one.
  EXPECT_EQ(a.id[14], '4');
}

TEST(UserWords, TheEngineMapLeavesOutEmptyWordsAndKeepsTheLaterRoman) {
  auto map = userDictionary({UserWord{uuid, "", "ক"}, UserWord{uuid, "x", ""}, UserWord{uuid, " Ami ", "আমি"},
                             UserWord{uuid, "dup", "এক"}, UserWord{uuid, "dup", "দুই"}});
  // An empty roman or an empty text drops the entry. The roman is kept as written, spaces
  // included. When two entries share a roman, the later text wins.
  EXPECT_EQ(map, (std::map<std::string, std::string>{{" Ami ", "আমি"}, {"dup", "দুই"}}));
}

TEST(EnglishWords, ReadingSkipsBadElementsIncludingRepeatedMembers) {
  auto d = decodeEnglishWords(R"([
    {"en": "phone", "bn": ["ফোন"], "checked": true, "unknown": [1]},
    {"en": "x", "en": "y"},
    {"en": "bad", "banglaFirst": "yes"},
    "text",
    {"bn": ["বাস", "বাস্‌"], "en": "bus", "removed": true},
    {}
  ])");
  ASSERT_TRUE(d.list);
  // The repeated "en", the string "banglaFirst" and the bare string are skipped. Members may come
  // in any order, and {} reads as a default EnglishWord.
  EXPECT_EQ(d.skipped, 3);
  ASSERT_EQ(d.list->size(), 3u);
  // Field order is en, bn, banglaFirst, checked, removed, so only "checked" is set here.
  EXPECT_EQ((*d.list)[0], (EnglishWord{"phone", {"ফোন"}, false, true, false}));
  EXPECT_EQ((*d.list)[1].en, "bus");
  EXPECT_TRUE((*d.list)[1].removed);
  EXPECT_EQ((*d.list)[2], EnglishWord{});
  EXPECT_FALSE(decodeEnglishWords(R"({"en": "x"})").list);
}

// Hand-broken or hostile files: read in one pass, with what is over a limit
// left out and counted; a file over the size limit is not read at all.
TEST(EnglishWords, ReadingIsBoundedWhateverTheFileHolds) {
  std::string manySpellings = R"([{"en": "flood", "bn": [)";
  for (int i = 0; i < 300'000; ++i) manySpellings += (i ? ",\"" : "\"") + std::to_string(i % 1000) + "\"";
  manySpellings += "]}, {\"en\": \"after\"}]";
  auto d = decodeEnglishWords(manySpellings);
  ASSERT_TRUE(d.list);
  ASSERT_EQ(d.list->size(), 2u);
  EXPECT_EQ(d.list->front().bn.size(), maxEnglishSpellings);
  EXPECT_EQ(d.cut, 1);
  EXPECT_TRUE(d.partial());

  std::string manyWords = "[";
  for (size_t i = 0; i < maxEnglishEntries + 500; ++i)
    manyWords += (i ? "," : "") + std::string(i % 7 ? R"({"en":"w","en":"x"})" : R"({"en":"w"})");
  manyWords += "]";
  d = decodeEnglishWords(manyWords);
  ASSERT_TRUE(d.list);
  EXPECT_EQ(d.dropped, 500);
  EXPECT_EQ(static_cast<size_t>(d.skipped) + d.list->size(), maxEnglishEntries);
  // With a cap of 20000, the valid elements are i = 0, 7, …, 19999, which is (20000 + 6) / 7 =
  // 2858. This shows skipping keeps working throughout the list.
  EXPECT_EQ(d.list->size(), (maxEnglishEntries + 6) / 7) << "repeated members still found past the first elements";

  // The brackets push the text one byte over maxEnglishListBytes.
  d = decodeEnglishWords("[" + std::string(maxEnglishListBytes, ' ') + "]");
  EXPECT_FALSE(d.list);
  EXPECT_TRUE(d.tooLarge);
}

TEST(EnglishWords, WrittenPrettySortedAndWithPlainSlashes) {
  const auto text = encodeEnglishWords({EnglishWord{"and/or", {"এবং/অথবা"}, true, false, false}});
  EXPECT_NE(text.find("\"and/or\""), std::string::npos);
  // Keys come out sorted alphabetically.
  EXPECT_LT(text.find("\"banglaFirst\""), text.find("\"bn\""));
  EXPECT_LT(text.find("\"bn\""), text.find("\"checked\""));
  // Pretty-printed with two-space steps, so an element's members sit four spaces in.
  EXPECT_NE(text.find("\n    \"en\": \"and/or\""), std::string::npos);
  EXPECT_EQ(decodeEnglishWords(text).list->front().bn, std::vector<std::string>{"এবং/অথবা"});
}

class WordFiles : public ::testing::Test {
 protected:
  // Static, so the lambda handed to each settings object reaches the same shared test engine.
  static std::shared_ptr<SuggestionEngine> engine() { return zarvik::testing::testEngine(); }
  std::unique_ptr<ZarvikSettings> make() {
    auto s = std::make_unique<ZarvikSettings>(
        ZarvikSettings::Context{tmp.path(), &defaults, &writer, [] { return engine(); }, {}, {}});
    // Flushed so that whatever the start wrote, the rewritten list or the aside copy, is on disk
    // before the test reads it.
    writer.flush();
    return s;
  }
  TempFolder tmp;
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
};

TEST_F(WordFiles, UserWordsReachTheEngineAndTheFile) {
  // The second element has a numeric id, so it is skipped on reading.
  writeFile(tmp / "user-dictionary.json", R"([{"id":")" + uuid + R"(","roman":"zvkq","text":"জেডভিকে"}, {"id": 1}])");
  auto s = make();
  ASSERT_EQ(s->userWords().size(), 1u);
  // The start kept a copy of what it skipped and wrote the list back in its
  // normal form, so the next start has nothing to keep aside again.
  EXPECT_EQ(zarvik::testing::asideCount(tmp / "user-dictionary.json"), 1);
  EXPECT_EQ(decodeUserWords(readFile(tmp / "user-dictionary.json")).skipped, 0);
  // A second start over the rewritten file finds nothing to skip, so no second aside copy appears.
  make();
  EXPECT_EQ(zarvik::testing::asideCount(tmp / "user-dictionary.json"), 1);
  EXPECT_EQ(engine()->suggestions("zvkq", SuggestionOptions()).candidates.front(), "জেডভিকে");
  auto words = s->userWords();
  words.push_back(UserWord::make("qxz", "কিউ"));
  // setUserWords both queues the file write (seen after the flush) and updates the engine.
  s->setUserWords(words);
  writer.flush();
  auto back = decodeUserWords(readFile(tmp / "user-dictionary.json"));
  EXPECT_EQ(back.list, words);
  EXPECT_EQ(engine()->suggestions("qxz", SuggestionOptions()).candidates.front(), "কিউ");
  s->setUserWords({});
  writer.flush();
  // An empty list is written as "[]" rather than the file being removed.
  EXPECT_EQ(readFile(tmp / "user-dictionary.json"), "[]");
}

TEST_F(WordFiles, AnUnreadableListStartsEmptyAndIsKeptAside) {
  writeFile(tmp / "user-dictionary.json", "not json");
  writeFile(tmp / "english-words.json", "{\"en\":1}");
  auto s = make();
  EXPECT_TRUE(s->userWords().empty());
  EXPECT_TRUE(s->englishEdits().empty());
  // Each unreadable file's bytes are kept aside unchanged while the settings start with empty
  // lists.
  EXPECT_EQ(readFile(zarvik::testing::asideFile(tmp / "user-dictionary.json")), "not json");
  EXPECT_EQ(readFile(zarvik::testing::asideFile(tmp / "english-words.json")), "{\"en\":1}");
}

TEST_F(WordFiles, AHostileEnglishListIsCutWithOneLineAndKeptWhole) {
  std::string list = "[";
  for (size_t i = 0; i < maxEnglishEntries + 10; ++i)
    list += (i ? "," : "") + std::string(R"({"en":"zvk)") + std::to_string(i) + R"(","bn":["জেড"]})";
  list += "]";
  writeFile(tmp / "english-words.json", list);
  ::testing::internal::CaptureStderr();
  auto s = make();
  EXPECT_EQ(s->englishEdits().size(), maxEnglishEntries);
  writer.flush();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("english-words.json: only the first 20000 words were read; 10 more were left out"),
            std::string::npos)
      << said;
  // The aside copy holds the whole original list, including the 10 entries left out.
  EXPECT_EQ(readFile(zarvik::testing::asideFile(tmp / "english-words.json")), list);
  EXPECT_EQ(decodeEnglishWords(readFile(tmp / "english-words.json")).list->size(), maxEnglishEntries);
  s.reset();
  // The second start reads the trimmed file whole, so the aside count stays at one.
  make();
  EXPECT_EQ(zarvik::testing::asideCount(tmp / "english-words.json"), 1) << "read whole the second time";
}

TEST_F(WordFiles, SavingAnEnglishEditMergesWritesAndHandsItOver) {
  auto s = make();
  // No file exists until an edit is saved.
  EXPECT_FALSE(std::filesystem::exists(tmp / "english-words.json"));
  int changes = 0;
  // Counts only notifications for the "englishEdits" property; exactly one is expected per save.
  s->observe([&](std::string_view p) { changes += p == "englishEdits"; });
  s->saveEnglishWord(EnglishWord{"zarvikword", {"জারভিক/শব্দ"}, true, true, false});
  writer.flush();
  EXPECT_EQ(changes, 1);
  const auto text = readFile(tmp / "english-words.json");
  EXPECT_NE(text.find("জারভিক/শব্দ"), std::string::npos);
  auto saved = decodeEnglishWords(text);
  ASSERT_TRUE(saved.list);
  EXPECT_EQ(saved.list->size(), 1u);
  EXPECT_EQ(s->englishEdits(), *saved.list);
  bool added = false;
  // The engine lists a saved edit of a word it did not know with the status "added".
  for (const auto& row : engine()->englishRows())
    added = added || (row.word.en == "zarvikword" && row.status == "added");
  EXPECT_TRUE(added);
}

}  // namespace
}  // namespace zarvik::app
