// The settings record, its reading and writing, the import of older user
// defaults, and the settings store over real files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Files.h"
#include "SettingsRecord.h"
#include "TempFolder.h"
#include "TestEngine.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"

namespace zarvik::app {
namespace {

using nlohmann::json;
using zarvik::testing::readFile;
using zarvik::testing::TempFolder;
using zarvik::testing::writeFile;

TEST(SettingsRecord, DecodesMemberByMember) {
  // Each case gives the bytes for decodeSettings and whether a record comes out. It also lists the
  // member names reported as rejected, compared as an ordered list, and an optional check run on
  // the record.
  struct Case {
    std::string bytes;
    bool decodes;
    std::vector<std::string> rejected;
    std::function<void(const StoredSettings&)> check;
  };
  // "{}" decodes to the all-default record. A member set to null is treated like an absent one, so
  // typingMode keeps "dictionary" while fontSize 20 is taken.
  const std::vector<Case> cases = {
      {"{}", true, {}, [](auto& r) { EXPECT_EQ(r, StoredSettings{}); }},
      {R"({"typingMode": null, "fontSize": 20})",
       true,
       {},
       [](auto& r) {
         EXPECT_EQ(r.typingMode, "dictionary");
         EXPECT_EQ(r.fontSize, 20.0);
       }},
      // One bad member takes its default alone; the others stay.
      {R"({"saveHistory": "yes", "maxSuggestions": "7", "fontSize": 16, "crownColor": "ink"})",
       true,
       {"maxSuggestions", "saveHistory"},
       [](auto& r) {
         // The string "yes" and the string "7" cost only their own members. Those fall back to
         // their defaults, true and 7, while fontSize and crownColor come through from the file.
         EXPECT_TRUE(r.saveHistory);
         EXPECT_EQ(r.maxSuggestions, 7);
         EXPECT_EQ(r.fontSize, 16.0);
         EXPECT_EQ(r.crownColor, "ink");
       }},
      {R"({"saveHistory": 1, "excludedApps": ["a", 2]})",
       true,
       {"saveHistory", "excludedApps"},
       [](auto& r) { EXPECT_EQ(r.excludedApps, defaultExcludedApps()); }},
      {R"({"excludedApps": [], "maxSuggestions": 0, "historyRetentionDays": 7.0, "appTheme": "Dark", "x": 1})",
       true,
       {},
       [](auto& r) {
         // An empty app list and a zero count are kept as given. The whole-valued 7.0 reads as an
         // integer. Theme text is kept verbatim ("Dark"), and the unknown "x" is skipped without
         // being reported as rejected.
         EXPECT_TRUE(r.excludedApps.empty());
         EXPECT_EQ(r.maxSuggestions, 0);
         EXPECT_EQ(r.historyRetentionDays, 7);
         EXPECT_EQ(r.appTheme, "Dark");
       }},
      {R"({"maxSuggestions": 2.5, "historyRetentionDays": 99999999999999999999})",
       true,
       {"maxSuggestions", "historyRetentionDays"},
       nullptr},
      {"[]", false, {}, nullptr},
      {"", false, {}, nullptr},
      // One token that does not read costs its member alone, as a wrong type does.
      {R"({"fontSize": NaN, "crownColor": "ink", "nested": {"a": [1, "}"]}, "maxSuggestions": 3})",
       true,
       {"fontSize"},
       [](auto& r) {
         // NaN is not JSON, yet only fontSize is lost. The decoder skips that token, and also a
         // nested value whose string holds a brace, then reads the members after them.
         EXPECT_EQ(r.fontSize, StoredSettings{}.fontSize);
         EXPECT_EQ(r.crownColor, "ink");
         EXPECT_EQ(r.maxSuggestions, 3);
       }},
      {"{\"typingMode\": \"\xff\", \"crownColor\": \"ink\"}",
       true,
       {"typingMode"},
       [](auto& r) { EXPECT_EQ(r.crownColor, "ink"); }},
      {"{\"fontSize\": 18", false, {}, nullptr},
      {"{\"fontSize\": NaN, \"crow", false, {}, nullptr},
      {"{\"fontSize\": NaN} x", false, {}, nullptr},
      {"\xff\xfe", false, {}, nullptr},
  };
  // A record is required whenever a check runs. Some inputs give no record at all: a non-object
  // root, empty input, an unterminated object, text after the object and invalid UTF-8 outside a
  // string. A non-integer or out-of-range count, or invalid UTF-8 inside a string, rejects only
  // its member.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    auto d = decodeSettings(c.bytes);
    ASSERT_EQ(d.record.has_value(), c.decodes);
    EXPECT_EQ(d.rejected, c.rejected);
    if (c.check) c.check(*d.record);
  }
}

TEST(SettingsRecord, WritesAll32KeysSortedAndReadsBackTheSame) {
  StoredSettings r;
  r.typingMode = "phoneticFirst";
  r.excludedApps = {"a/b"};
  r.wordModel = "x";
  // Every member is written, defaults included, so the text always has 32 keys.
  const auto text = encodeSettings(r);
  auto j = json::parse(text);
  EXPECT_EQ(j.size(), 32u);
  std::string previous;
  // Keys must increase strictly, so the output is sorted with no duplicates. previous starts
  // empty, which sorts before any key.
  for (auto it = j.begin(); it != j.end(); ++it) {
    EXPECT_LT(previous, it.key());
    previous = it.key();
  }
  // Each member sits on its own line indented by two spaces, and a slash inside a string is
  // written as is.
  EXPECT_NE(text.find("\n  \"appTheme\": \"light\""), std::string::npos);
  EXPECT_NE(text.find("\"a/b\""), std::string::npos);
  // Decoding the written text gives back the same record, non-default fields included.
  EXPECT_EQ(decodeSettings(text).record, r);
}

TEST(SettingsRecord, MigratesTheOlderUserDefaults) {
  struct Case {
    json defaults;
    std::function<void(const StoredSettings&)> check;
  };
  // useDictionary false maps to "phoneticOnly" unless a typingMode string is present, and that
  // string wins. Values of the wrong type are ignored. An unknown typingMode string is carried
  // over as text, which typingModeOf later maps to dictionary.
  const std::vector<Case> cases = {
      {json::object(), [](auto& r) { EXPECT_EQ(r, StoredSettings{}); }},
      {{{"useDictionary", false}}, [](auto& r) { EXPECT_EQ(r.typingMode, "phoneticOnly"); }},
      {{{"useDictionary", false}, {"typingMode", "phoneticFirst"}},
       [](auto& r) { EXPECT_EQ(r.typingMode, "phoneticFirst"); }},
      {{{"useDictionary", "no"}, {"typingMode", 3}}, [](auto& r) { EXPECT_EQ(r.typingMode, "dictionary"); }},
      {{{"typingMode", "Fancy"}}, [](auto& r) { EXPECT_EQ(typingModeOf(r.typingMode), TypingMode::dictionary); }},
      {{{"windowTheme", "dark"}},
       [](auto& r) {
         // The older windowTheme becomes the candidate window's theme. The app theme keeps its
         // default, light.
         EXPECT_EQ(r.candidateTheme, "dark");
         EXPECT_EQ(r.appTheme, "light");
       }},
      {{{"excludedApps", json::array()}, {"maxSuggestions", "5"}, {"fontSize", 16}},
       [](auto& r) {
         // Migration takes only the right types. The string "5" is ignored, so maxSuggestions
         // keeps its default 7, while the empty app list and the number 16 are taken.
         EXPECT_TRUE(r.excludedApps.empty());
         EXPECT_EQ(r.maxSuggestions, 7);
         EXPECT_EQ(r.fontSize, 16.0);
       }},
      {{{"saveHistory", false}, {"historyRetentionDays", 30}, {"enterAddsNewline", true}, {"banglaDigits", 0}},
       [](auto& r) {
         // Booleans and the retention count of the right types are migrated as stored.
         EXPECT_FALSE(r.saveHistory);
         EXPECT_EQ(r.historyRetentionDays, 30);
         EXPECT_TRUE(r.enterAddsNewline);
         EXPECT_TRUE(r.banglaDigits);  // a number is not a Boolean here
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.defaults.dump());
    platform::MemoryUserDefaults d;
    d.values = c.defaults;
    c.check(migrateFromDefaults(d));
    // Migration only reads the older defaults. writes stays zero, so the older store is left as it
    // was.
    EXPECT_EQ(d.writes, 0);
  }
}

TEST(SettingsRecord, TextsBecomeEnumerationsWithTheirOwnDefaults) {
  EXPECT_EQ(typingModeOf("phoneticOnly"), TypingMode::phoneticOnly);
  // Each converter matches its raw text exactly and falls back to its own default on anything
  // else. Typing mode falls back to dictionary, the candidate theme to system, the app theme to
  // light, the candidate style to guided and the crown colour to navy.
  EXPECT_EQ(typingModeOf("Dictionary"), TypingMode::dictionary);
  EXPECT_EQ(candidateThemeOf("Dark"), WindowTheme::system);
  EXPECT_EQ(appThemeOf("Dark"), WindowTheme::light);
  EXPECT_EQ(appThemeOf("system"), WindowTheme::system);
  EXPECT_EQ(candidateStyleOf("cards"), CandidateStyle::cards);
  EXPECT_EQ(candidateStyleOf("Cards"), CandidateStyle::guided);
  EXPECT_EQ(crownColorOf("coral"), CrownColor::coral);
  EXPECT_EQ(crownColorOf(""), CrownColor::navy);
}

// The store over a temporary data folder and a real in-memory engine.
class SettingsStore : public ::testing::Test {
 protected:
  // The store gets its engine through a factory lambda that calls this. The test engine is shared
  // rather than built per store.
  static std::shared_ptr<SuggestionEngine> engine() { return zarvik::testing::testEngine(); }

  // Builds the store over the temporary folder, the in-memory defaults and the writer. Prune calls
  // and theme changes are recorded in the fixture. The writer is flushed before returning, so the
  // file written at start-up is on disk before any test reads it.
  std::unique_ptr<ZarvikSettings> make() {
    auto s = std::make_unique<ZarvikSettings>(ZarvikSettings::Context{tmp.path(), &defaults, &writer,
                                                                      [] { return engine(); }, [this] { ++prunes; },
                                                                      [this](WindowTheme t) { themes.push_back(t); }});
    writer.flush();
    return s;
  }
  // Reads what is on disk, not what the store holds, so setters are only seen here after a flush.
  json settingsJSON() { return json::parse(readFile(tmp / "settings.json")); }

  TempFolder tmp;
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  int prunes = 0;
  std::vector<WindowTheme> themes;
};

TEST_F(SettingsStore, FirstStartWritesEveryDefault) {
  auto s = make();
  auto j = settingsJSON();
  EXPECT_EQ(j.size(), 32u);
  EXPECT_EQ(j["excludedApps"], json(defaultExcludedApps()));
  // The stored wordModel stays empty while activeWordModel names the built-in model. An empty
  // choice therefore means the default model.
  EXPECT_EQ(j["wordModel"], "");
  EXPECT_EQ(s->activeWordModel(), "Zarvik Bangla LM2");
  EXPECT_EQ(s->maxSuggestions(), 7);
  // A first start with no file moves nothing aside.
  EXPECT_EQ(zarvik::testing::asideCount(tmp / "settings.json"), 0);
}

TEST_F(SettingsStore, APartialFileIsCompletedAndAForeignMemberDropped) {
  writeFile(tmp / "settings.json", R"({"fontSize": 20, "wordModel": "big", "mystery": true})");
  auto s = make();
  // fontSize is taken from the file, while its wordModel does not survive the start. The rewritten
  // file has all 32 keys and drops the unknown member.
  EXPECT_EQ(s->fontSize(), 20.0);
  EXPECT_EQ(s->wordModel(), "");
  auto j = settingsJSON();
  EXPECT_EQ(j.size(), 32u);
  EXPECT_EQ(j["fontSize"], 20.0);
  EXPECT_EQ(j["wordModel"], "");
  EXPECT_FALSE(j.contains("mystery"));
  // A second start reads exactly what the first wrote.
  const auto first = readFile(tmp / "settings.json");
  // The second store is discarded at once; only its start-up write is checked.
  make();
  EXPECT_EQ(readFile(tmp / "settings.json"), first);
}

TEST_F(SettingsStore, OneBadMemberCostsOnlyItselfAndTheFileIsKept) {
  // The older defaults hold a different fontSize. Their value must not be used when the file
  // itself decodes.
  defaults.values = {{"fontSize", 16}};
  const std::string original = R"({"saveHistory": "yes", "fontSize": 21, "typingMode": "phoneticFirst"})";
  writeFile(tmp / "settings.json", original);
  auto s = make();
  EXPECT_EQ(s->fontSize(), 21.0);
  EXPECT_EQ(s->typingMode(), TypingMode::phoneticFirst);
  EXPECT_TRUE(s->saveHistory());
  // Because a member was rejected, the original bytes are kept aside. The rewritten file carries
  // saveHistory's default, true.
  EXPECT_EQ(readFile(zarvik::testing::asideFile(tmp / "settings.json")), original);
  EXPECT_EQ(settingsJSON()["saveHistory"], true);
}

TEST_F(SettingsStore, AFileThatDoesNotReadIsKeptAsideBeforeTheOlderDefaultsAreUsed) {
  defaults.values = {{"fontSize", 16}, {"useDictionary", false}};
  writeFile(tmp / "settings.json", "{\"fontSize\": 2");
  auto s = make();
  // With no record decoded, values come from the older defaults: fontSize 16, and useDictionary
  // false giving phoneticOnly. The broken bytes are saved aside first.
  EXPECT_EQ(s->fontSize(), 16.0);
  EXPECT_EQ(s->typingMode(), TypingMode::phoneticOnly);
  EXPECT_EQ(readFile(zarvik::testing::asideFile(tmp / "settings.json")), "{\"fontSize\": 2");
  EXPECT_EQ(settingsJSON()["fontSize"], 16.0);
}

TEST_F(SettingsStore, AFileThatCannotBeReadIsMovedAside) {
  // A folder in the file's place cannot be read as a file.
  std::filesystem::create_directories(tmp / "settings.json");
  auto s = make();
  EXPECT_EQ(zarvik::testing::asideCount(tmp / "settings.json"), 1);
  // Even after moving the folder aside, the store writes a full 32-key file.
  EXPECT_EQ(settingsJSON().size(), 32u);
}

TEST_F(SettingsStore, SettersSaveAndRunTheirEffects) {
  auto s = make();
  std::vector<std::string> seen;
  // The observer receives each changed setting's name in call order. setWordModel reports both
  // wordModel and activeWordModel.
  s->observe([&](std::string_view p) { seen.emplace_back(p); });
  s->setMaxSuggestions(25);
  s->setHistoryRetentionDays(7);
  s->setAppTheme(WindowTheme::dark);
  s->setExcludedApps({"org.gnome.Terminal"});
  s->setWordModel("other");
  // Setters save through the writer, so it is flushed before the file is read.
  writer.flush();
  auto j = settingsJSON();
  EXPECT_EQ(j["maxSuggestions"], 25);
  // The file keeps 25, but the suggestion options clamp it, here to 9. Setting 0 below gives 1.
  EXPECT_EQ(s->suggestionOptions().maxCandidates, 9);
  EXPECT_EQ(j["historyRetentionDays"], 7);
  EXPECT_EQ(j["appTheme"], "dark");
  EXPECT_EQ(j["excludedApps"], json({"org.gnome.Terminal"}));
  EXPECT_EQ(j["wordModel"], "other");
  // Storing "other" as the word model leaves the active model at the built-in name.
  EXPECT_EQ(s->activeWordModel(), "Zarvik Bangla LM2");
  // Across all these setters the prune hook runs exactly once. Only the app theme change reaches
  // the theme hook.
  EXPECT_EQ(prunes, 1);
  EXPECT_EQ(themes, std::vector<WindowTheme>{WindowTheme::dark});
  EXPECT_EQ(seen, (std::vector<std::string>{"maxSuggestions", "historyRetentionDays", "appTheme", "excludedApps",
                                            "wordModel", "activeWordModel"}));
  s->setMaxSuggestions(0);
  EXPECT_EQ(s->suggestionOptions().maxCandidates, 1);
}

TEST_F(SettingsStore, NumbersFromTheFileAreHeldToASaneRangeWhereUsed) {
  writeFile(tmp / "settings.json", R"({"fontSize": 1e300, "historyRetentionDays": 9223372036854775807})");
  auto s = make();
  EXPECT_EQ(s->fontSize(), 1e300);  // kept as the user's value
  // effectiveFontSize clamps to the store's bounds while fontSize keeps the stored value.
  EXPECT_EQ(s->effectiveFontSize(), ZarvikSettings::maxFontSize);
  // Retention saturates at INT64_MAX instead of overflowing days times 86,400. Negative days give
  // 0, and 7 days give 7 × 86,400 = 604,800 seconds.
  EXPECT_EQ(s->retentionSeconds(), INT64_MAX);
  s->setFontSize(-3);
  EXPECT_EQ(s->effectiveFontSize(), ZarvikSettings::minFontSize);
  s->setHistoryRetentionDays(-5);
  EXPECT_EQ(s->retentionSeconds(), 0);
  s->setHistoryRetentionDays(7);
  EXPECT_EQ(s->retentionSeconds(), 604'800);
}

TEST_F(SettingsStore, OptionRecordsFollowTheSettings) {
  auto s = make();
  // Each setter's value shows at once in the matching options record, with no restart or reload.
  s->setBanglaDigits(false);
  s->setEnterAddsNewline(true);
  s->setFixedOldKarOrder(true);
  s->setSpellIgnoreNumbers(false);
  s->setSmartSuggestions(false);
  s->setTypingMode(TypingMode::phoneticFirst);
  EXPECT_FALSE(s->composerOptions().banglaDigits);
  EXPECT_TRUE(s->composerOptions().enterAddsNewline);
  EXPECT_TRUE(s->fixedOptions().oldKarOrder);
  EXPECT_FALSE(s->spellOptions().ignoreNumbers);
  EXPECT_FALSE(s->suggestionOptions().smart);
  EXPECT_EQ(s->suggestionOptions().mode, TypingMode::phoneticFirst);
}

}  // namespace
}  // namespace zarvik::app
