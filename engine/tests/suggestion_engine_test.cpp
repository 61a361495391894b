// The application side of the suggestion engine: value types, their JSON,
// and the engine, parser and memory objects over the C interface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SuggestionEngine.h"
#include "TypingHistory.h"

using namespace zarvik;
namespace fs = std::filesystem;

namespace {

TEST(SuggestionsValue, ReadsWithoutNotStandardAndWritesAllFiveInOrder) {
  // notStandard may be left out when reading, but encodeEngineJSON always writes it, after
  // phonetic.
  auto s = decodeJSON<Suggestions>(R"({"phonetic":"আমি","roman":"ami","candidates":["আমি","আমার"],"selectedIndex":1})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->candidates, (std::vector<std::string>{"আমি", "আমার"}));
  EXPECT_EQ(s->selectedIndex, 1);
  EXPECT_TRUE(s->notStandard.empty());
  EXPECT_EQ(encodeEngineJSON(*s),
            R"({"roman":"ami","candidates":["আমি","আমার"],"selectedIndex":1,"phonetic":"আমি","notStandard":[]})");

  // Reading fails without phonetic, with a non-string candidate, or on a JSON null.
  EXPECT_FALSE(decodeJSON<Suggestions>(R"({"roman":"ami","candidates":[],"selectedIndex":0})"));
  EXPECT_FALSE(decodeJSON<Suggestions>(R"({"roman":"ami","candidates":[1],"selectedIndex":0,"phonetic":""})"));
  EXPECT_FALSE(decodeJSON<Suggestions>("null"));
  // A roman that is not valid UTF-8 cannot be written, so the encoder returns "null" instead of a
  // document.
  EXPECT_EQ(encodeEngineJSON(Suggestions{"\xff", {}, 0, "", {}}), "null");
}

TEST(SuggestionsValue, IsNotStandardIgnoresIndexesOutsideTheList) {
  // Of the indexes 1, 5 and -1, only 1 falls inside the two candidates. That means only বেশী
  // counts as not standard, and the other two indexes are skipped.
  Suggestions s{"beshI", {"বেশি", "বেশী"}, 0, "বেশী", {1, 5, -1}};
  EXPECT_TRUE(s.isNotStandard("বেশী"));
  EXPECT_FALSE(s.isNotStandard("বেশি"));
  EXPECT_FALSE(Suggestions::empty().isNotStandard(""));
  EXPECT_EQ(Suggestions::empty(), Suggestions{});
}

TEST(SuggestionsValue, TypingModesAndOptions) {
  // Every mode round-trips through its raw name. Names are case-sensitive, so "Dictionary" is
  // rejected.
  for (TypingMode m : allTypingModes) EXPECT_EQ(typingMode(rawValue(m)), m);
  EXPECT_EQ(rawValue(TypingMode::phoneticFirst), "phoneticFirst");
  EXPECT_EQ(modeByte(TypingMode::phoneticOnly), 2u);
  EXPECT_EQ(typingMode("Dictionary"), std::nullopt);

  // The constructor clamps maxCandidates into 1 to 9: 0 and -3 become 1, 12 becomes 9, and 5 stays
  // 5.
  for (auto [given, stored] : {std::pair{0, 1}, {-3, 1}, {12, 9}, {5, 5}}) {
    EXPECT_EQ(SuggestionOptions(TypingMode::dictionary, given, true, true, true).maxCandidates, stored) << given;
  }
  SuggestionOptions o;
  EXPECT_EQ(o, SuggestionOptions(TypingMode::dictionary, 9, true, true, true));
  // Assigning the field directly bypasses the constructor's clamp, so 12 is kept.
  o.maxCandidates = 12;
  EXPECT_EQ(o.maxCandidates, 12);
}

TEST(EnglishWordValue, MembersAreOptionalWhenRead) {
  // Only en is required, and the other members default to empty or false.
  auto w = decodeJSON<EnglishWord>(R"({"en":"tea"})");
  ASSERT_TRUE(w);
  EXPECT_EQ(*w, (EnglishWord{"tea", {}, false, false, false}));
  EXPECT_FALSE(decodeJSON<EnglishWord>(R"({"en":1})"));
  // A row needs more than the word, so the next check shows that en alone fails.
  auto row = decodeJSON<EnglishRow>(R"({"en":"tea","bn":["চা"],"banglaFirst":true,"status":"added"})");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->word, (EnglishWord{"tea", {"চা"}, true, false, false}));
  EXPECT_EQ(row->status, "added");
  EXPECT_FALSE(decodeJSON<EnglishRow>(R"({"en":"tea"})"));
}

// Each test gets a per-process temp folder, cleared both before and after it runs.
class SuggestionEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("zarvik-engine-suggest-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(SuggestionEngineTest, QueriesThroughTheEngine) {
  auto memory = std::make_shared<SelectionMemory>(folder_ / "selections.json");
  auto engine = SuggestionEngine::create(memory);
  // Empty input gives the empty value without consulting anything.
  EXPECT_EQ(engine->suggestions("", SuggestionOptions()), Suggestions::empty());

  // The third argument passes one context token ahead of the typed text.
  Suggestions ami = engine->suggestions("ami", SuggestionOptions(), {"<s>"});
  EXPECT_EQ(ami.roman, "ami");
  EXPECT_EQ(ami.phonetic, "আমি");
  EXPECT_EQ(ami.candidates.front(), "আমি");
  // The two-argument form with false yields only the single phonetic candidate.
  EXPECT_EQ(engine->suggestions("ami", false).candidates, std::vector<std::string>{"আমি"});
  EXPECT_TRUE(engine->suggestions("beshI", true).isNotStandard("বেশী"));

  EXPECT_EQ(engine->phonetic().parse("ami"), "আমি");
  EXPECT_EQ(engine->phonetic().pattern("AmAr"), "amar");

  // The user dictionary key is lower case, yet the query ZVK still finds it, so the lookup ignores
  // case.
  engine->setUserDictionary({{"zvk", "জেডভিকে"}});
  EXPECT_EQ(engine->suggestions("ZVK", SuggestionOptions()).candidates.front(), "জেডভিকে");

  // The selection goes into the shared memory object. Even after it is cleared, the flush still
  // creates the file.
  engine->recordSelection("আমি", "ami");
  EXPECT_EQ(memory->count(), 1);
  memory->clear();
  EXPECT_EQ(memory->count(), 0);
  engine->flush();
  EXPECT_TRUE(fs::exists(folder_ / "selections.json"));

  EXPECT_FALSE(engine->isSeeded());
  // Seeding with one three-word sentence reports Learned{3, 0}, and clearLearned brings both
  // counts back to zero.
  engine->seed({"আমি ভাত খাই"});
  EXPECT_TRUE(engine->isSeeded());
  EXPECT_EQ(engine->learned(), (SuggestionEngine::Learned{3, 0}));
  engine->clearLearned();
  EXPECT_EQ(engine->learned(), (SuggestionEngine::Learned{0, 0}));

  std::ofstream(folder_ / "noise") << "not a model";
  // A file that is not a model fails to load, while std::nullopt loads successfully.
  EXPECT_FALSE(engine->loadModel(folder_ / "noise"));
  EXPECT_TRUE(engine->loadModel(std::nullopt));

  // Empty input gives no hint, and so does a word whose spelling is already in the given list.
  EXPECT_EQ(engine->spellingHint("", {}), std::nullopt);
  EXPECT_EQ(engine->spellingHint("bangladesh", {}), "বাংলাদেশ");
  EXPECT_EQ(engine->spellingHint("bangladesh", {"বাংলাদেশ"}), std::nullopt);
  EXPECT_EQ(engine->learningReport("id", "linux", "1.0"), std::nullopt);
}

TEST_F(SuggestionEngineTest, EnglishEdits) {
  auto engine = SuggestionEngine::create(std::make_shared<SelectionMemory>(std::nullopt));
  ASSERT_TRUE(engine->englishWord("data"));
  EXPECT_TRUE(engine->englishWord("data")->banglaFirst);
  EXPECT_EQ(engine->englishWord("qwxzv"), std::nullopt);

  // The saved edit's English word is lowered from Qwxzv to qwxzv, and the call returns the new
  // edit list.
  auto edits = engine->saveEnglishEdit(EnglishWord{"Qwxzv", {"কিউ"}, false, false, false}, {});
  EXPECT_EQ(edits, (std::vector<EnglishWord>{{"qwxzv", {"কিউ"}, false, false, false}}));
  // Edits take effect only once they are set on the engine; the user's word then shows up as an
  // added row.
  engine->setEnglishEdits(edits);
  EXPECT_EQ(engine->suggestions("qwxzv", SuggestionOptions()).candidates.front(), "কিউ");
  auto rows = engine->englishRows();
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                          [](const EnglishRow& r) { return r.word.en == "qwxzv" && r.status == "added"; }));
  // Removing the user's own word leaves no edit for it.
  EXPECT_TRUE(engine->saveEnglishEdit(EnglishWord{"qwxzv", {"কিউ"}, false, false, true}, edits).empty());
}

TEST_F(SuggestionEngineTest, ParserAndMemoryWithoutTheirEngine) {
  auto memory = std::make_shared<SelectionMemory>(std::nullopt);
  {
    auto engine = SuggestionEngine::create(memory);
    engine->recordSelection("আমি", "ami");
    EXPECT_EQ(memory->count(), 1);
  }
  // The memory outlives the engine: it no longer reaches one.
  EXPECT_EQ(memory->count(), 0);
  // Clearing still works when the memory has no engine.
  memory->clear();
  // A default-constructed parser works on its own, without any engine.
  PatternParser unlinked;
  EXPECT_EQ(unlinked.parse("ami"), "আমি");
  EXPECT_EQ(unlinked.pattern("AmAr"), "amar");
}

// An absolute XDG_DATA_HOME gets Zarvik/selections.json appended. The previous value is put back,
// or unset if there was none.
TEST(SelectionMemoryPath, FollowsTheDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  std::string old = saved ? saved : "";
  setenv("XDG_DATA_HOME", "/tmp/zarvik-data-home", 1);
  EXPECT_EQ(SelectionMemory::defaultURL(), fs::path("/tmp/zarvik-data-home/Zarvik/selections.json"));
  if (saved) setenv("XDG_DATA_HOME", old.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

// Without an absolute home the data would land in whatever folder the
// process runs in; the process stops instead.
TEST(SelectionMemoryPath, NoUsableHomeStopsTheProcess) {
  // Threadsafe style re-runs the test binary for each death check, so the changed environment
  // variables apply in the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Put back as they were, for the tests that follow.
  struct Saved {
    std::optional<std::string> xdg, home;
    static std::optional<std::string> get(const char* n) {
      const char* v = std::getenv(n);
      return v ? std::optional<std::string>(v) : std::nullopt;
    }
    // Both variables are captured before any case runs, and the destructor restores or unsets them
    // when the test ends.
    Saved() : xdg(get("XDG_DATA_HOME")), home(get("HOME")) {}
    ~Saved() {
      for (auto [n, v] : {std::pair{"XDG_DATA_HOME", &xdg}, std::pair{"HOME", &home}}) {
        if (*v) setenv(n, (*v)->c_str(), 1);
        else unsetenv(n);
      }
    }
  } saved;
  // A relative or empty XDG_DATA_HOME falls back to HOME/.local/share. An unset, empty or relative
  // HOME ends the process.
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;  // nullptr: the process stops
  } cases[] = {
      {nullptr, "/home/u", "/home/u/.local/share/Zarvik/selections.json"},
      {"relative", "/home/u", "/home/u/.local/share/Zarvik/selections.json"},
      {"", "/home/u", "/home/u/.local/share/Zarvik/selections.json"},
      {nullptr, nullptr, nullptr},
      {nullptr, "", nullptr},
      {"data", "home", nullptr},
      {"", "./home", nullptr},
  };
  for (const auto& c : cases) {
    auto set = [](const char* name, const char* value) {
      if (value) setenv(name, value, 1);
      else unsetenv(name);
    };
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    if (c.expected) {
      EXPECT_EQ(SelectionMemory::defaultURL(), fs::path(c.expected));
      // The typing history shares the same folder, under history.sqlite.
      EXPECT_EQ(TypingHistory::defaultURL(), fs::path(c.expected).parent_path() / "history.sqlite");
    } else {
      EXPECT_DEATH(SelectionMemory::defaultURL(), "no folder for the user's data") << (c.home ? c.home : "(unset)");
      EXPECT_DEATH(TypingHistory::defaultURL(), "no folder for the user's data");
    }
  }
}

}  // namespace
