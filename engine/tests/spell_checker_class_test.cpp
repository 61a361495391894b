/*
 * Tests the spell checker's JSON value types and its checking, suggestion and user-word behaviour
 * over a real suggestion engine. The JSON test shows that decoding fails as a whole, giving
 * std::nullopt, when any member is missing or has the wrong type. The second test runs check,
 * suggestions, add and remove against a per-process word file and flushes the engine before
 * looking at the disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "EngineBridge.h"
#include "SelectionMemory.h"
#include "SpellChecker.h"
#include "SuggestionEngine.h"

namespace fs = std::filesystem;
using namespace zarvik;

namespace {

TEST(SpellCheckerClass, RecordsNeedEveryMember) {
  // Every option defaults to true, and the dump lists the keys alphabetically rather than in
  // declaration order.
  EXPECT_EQ(nlohmann::json(SpellChecker::Options{}).dump(),
            R"({"ignoreAncient":true,"ignoreAssamese":true,"ignoreNumbers":true,"ignoreSingle":true})");
  // Member order in the input does not matter; the aggregate's first field takes ignoreSingle,
  // which is false here.
  EXPECT_EQ(decodeJSON<SpellChecker::Options>(
                R"({"ignoreSingle":false,"ignoreNumbers":true,"ignoreAssamese":true,"ignoreAncient":true})"),
            (SpellChecker::Options{false, true, true, true}));
  // One member alone is not enough: any missing option makes the whole decode fail.
  EXPECT_EQ(decodeJSON<SpellChecker::Options>(R"({"ignoreSingle":false})"), std::nullopt);

  EXPECT_EQ(decodeJSON<std::vector<SpellChecker::Misspelling>>(R"([{"start":2,"end":4,"word":"কখ"}])"),
            (std::vector<SpellChecker::Misspelling>{{2, 4, "কখ"}}));
  // A Misspelling needs start, end and word; leaving out end fails, and so does a start given as a
  // string on the next line.
  EXPECT_EQ(decodeJSON<std::vector<SpellChecker::Misspelling>>(R"([{"start":2,"word":"কখ"}])"), std::nullopt);
  EXPECT_EQ(decodeJSON<std::vector<SpellChecker::Misspelling>>(R"([{"start":"2","end":4,"word":"কখ"}])"), std::nullopt);
  EXPECT_EQ(decodeJSON<SpellChecker::Suggestions>(R"({"suggestions":["ক"],"all":["ক","খ"]})"),
            (SpellChecker::Suggestions{{"ক"}, {"ক", "খ"}}));
  // Both lists are required, and the next line shows that a non-string entry fails the decode too.
  EXPECT_EQ(decodeJSON<SpellChecker::Suggestions>(R"({"suggestions":["ক"]})"), std::nullopt);
  EXPECT_EQ(decodeJSON<SpellChecker::Suggestions>(R"({"suggestions":[1],"all":[]})"), std::nullopt);
}

TEST(SpellCheckerClass, ChecksAndKeepsTheUsersWords) {
  // The process id keeps parallel runs apart, and remove_all clears leftovers so the checker
  // starts with no saved words.
  const fs::path folder = fs::temp_directory_path() / ("zarvik-spell-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  const fs::path file = folder / "spelling-words.json";
  // The memory gets no file, so only the words file touches the disk.
  auto engine = SuggestionEngine::create(std::make_shared<SelectionMemory>(std::nullopt));
  SpellChecker checker(engine, file);

  EXPECT_TRUE(checker.words().empty());
  // The span 7 to 11 counts UTF-16 units: three for আমি, one space, two for the emoji's surrogate
  // pair and one more space, and then four for the word. The emoji and the known word are not
  // reported.
  EXPECT_EQ(checker.check("আমি 😀 কখগঘ"), (std::vector<SpellChecker::Misspelling>{{7, 11, "কখগঘ"}}));
  SpellChecker::Options numbersCount;
  numbersCount.ignoreNumbers = false;
  // Digits pass by default; once ignoreNumbers is off, the same digits come back as one
  // misspelling.
  EXPECT_TRUE(checker.check("১২৩").empty());
  EXPECT_EQ(checker.check("১২৩", numbersCount).size(), 1u);

  const auto s = checker.suggestions("সরকারী");
  ASSERT_FALSE(s.suggestions.empty());
  // The standard spelling ranks first, and the full list is kept separately in all.
  EXPECT_EQ(s.suggestions.front(), "সরকারি");
  EXPECT_FALSE(s.all.empty());

  checker.add("কখগঘ");
  EXPECT_TRUE(checker.check("কখগঘ").empty());
  EXPECT_EQ(checker.words(), std::vector<std::string>{"কখগঘ"});
  // The test flushes the engine before it checks for the file, so it does not assume the write
  // happened inside add.
  engine->flush();
  EXPECT_TRUE(fs::exists(file));
  checker.remove("কখগঘ");
  EXPECT_EQ(checker.check("কখগঘ").size(), 1u);
  EXPECT_TRUE(checker.words().empty());
  // Flushing again before cleanup keeps a write still waiting after remove from reaching the
  // folder once it is gone.
  engine->flush();
  fs::remove_all(folder);
}

TEST(SpellCheckerClass, DefaultFileIsInTheDataFolder) {
  // The user's words sit in the same data folder as the selection memory file.
  EXPECT_EQ(SpellChecker::defaultWordsURL(), SelectionMemory::defaultURL().parent_path() / "spelling-words.json");
}

}  // namespace
