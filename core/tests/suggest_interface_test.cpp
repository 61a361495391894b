// The suggestion engine through its C interface, on the compiled-in data:
// the answers' shapes, null handles, the engine's files, and any bytes at
// all as input.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "test_files.h"
#include "zarvik/core.h"

namespace {

using json = nlohmann::ordered_json;  // member order is part of the answer

// Copies the returned text and releases it with core_string_free. A null reply fails the
// expectation and gives an empty string.
std::string take(char* text) {
  EXPECT_NE(text, nullptr);
  std::string out = text ? text : "";
  core_string_free(text);
  return out;
}

// One engine for the whole program: building it parses all the data.
CoreEngine* shared_engine() {
  // Built on first call and never freed. Tests that change an engine's state or files make their
  // own engine instead.
  static CoreEngine* engine = core_engine_new(nullptr);
  return engine;
}

// The three int32 arguments are always passed as 1 here. json::parse throws if the reply is not
// JSON.
json suggest(CoreEngine* e, const char* roman, uint32_t mode = 0, uint32_t max = 9, const char* context = "[]") {
  return json::parse(take(core_engine_suggest(e, roman, mode, max, 1, 1, 1, context)));
}

// Keys come back in the order the answer wrote them, since ordered_json keeps insertion order.
std::vector<std::string> keys(const json& j) {
  std::vector<std::string> out;
  for (const auto& [k, v] : j.items()) out.push_back(k);
  return out;
}

// Every entry point accepts a null engine: calls that return text give null, is_seeded reports
// true, the count is 0, and the void calls simply return.
TEST(EngineInterface, NullHandles) {
  EXPECT_EQ(core_engine_suggest(nullptr, "ami", 0, 9, 1, 1, 1, "[]"), nullptr);
  EXPECT_EQ(core_engine_parse(nullptr, "ami", 0), nullptr);
  EXPECT_FALSE(core_engine_load_model(nullptr, nullptr));
  EXPECT_TRUE(core_engine_is_seeded(nullptr));
  EXPECT_EQ(core_engine_learned_stats(nullptr), nullptr);
  EXPECT_EQ(core_selections_count(nullptr), 0u);
  EXPECT_EQ(core_engine_english_rows(nullptr), nullptr);
  EXPECT_EQ(core_engine_english_word(nullptr, "data"), nullptr);
  EXPECT_EQ(core_engine_save_english_edit(nullptr, "[]", "{}"), nullptr);
  EXPECT_EQ(core_engine_learning_report(nullptr, "id", "linux", "1"), nullptr);
  EXPECT_EQ(core_engine_spelling_hint(nullptr, "ami", "[]"), nullptr);
  core_engine_set_user_dictionary(nullptr, "{}");
  core_engine_seed(nullptr, "[]");
  core_engine_save_learned(nullptr);
  core_engine_clear_learned(nullptr);
  core_engine_record_selection(nullptr, "আমি", "ami");
  core_selections_clear(nullptr);
  core_engine_set_english_edits(nullptr, "[]");
  core_engine_learning_sent(nullptr, "{}");
  core_engine_free(nullptr);
}

// The record has four keys in this order. "notStandard" is appended last only when a candidate is
// flagged, and it holds indexes into candidates: for "beshI" বেশি leads and বেশী is marked. Empty
// input gives the empty record.
TEST(EngineInterface, SuggestionsRecord) {
  CoreEngine* e = shared_engine();
  json ami = suggest(e, "ami", 0, 9, R"(["<s>"])");
  EXPECT_EQ(keys(ami), (std::vector<std::string>{"roman", "candidates", "selectedIndex", "phonetic"}));
  EXPECT_EQ(ami["roman"], "ami");
  EXPECT_EQ(ami["phonetic"], "আমি");
  EXPECT_EQ(ami["candidates"][0], "আমি");
  EXPECT_EQ(ami["selectedIndex"], 0);

  json flagged = suggest(e, "beshI");
  EXPECT_EQ(keys(flagged).back(), "notStandard");
  EXPECT_EQ(flagged["candidates"][0], "বেশি");
  size_t marked = flagged["notStandard"][0];
  EXPECT_EQ(flagged["candidates"][marked], "বেশী");

  EXPECT_EQ(suggest(e, ""), json::parse(R"({"roman":"","candidates":[],"selectedIndex":0,"phonetic":""})"));
}

// Mode 7 answers as mode 0, and mode 2 gives only কথা. A max of 0 still yields one candidate, and
// a max of 50 is capped at 9. Unparseable or null context counts as an empty list.
TEST(EngineInterface, ModesCountsAndContext) {
  CoreEngine* e = shared_engine();
  EXPECT_EQ(suggest(e, "kotha", 7), suggest(e, "kotha", 0));
  EXPECT_EQ(suggest(e, "kotha", 2)["candidates"], json::array({"কথা"}));
  EXPECT_EQ(suggest(e, "kotha", 1)["candidates"][0], "কথা");
  EXPECT_EQ(suggest(e, "kotha", 0, 0)["candidates"].size(), 1u);
  EXPECT_LE(suggest(e, "kotha", 0, 50)["candidates"].size(), 9u);
  EXPECT_EQ(suggest(e, "kotha", 0, 9, "not json"), suggest(e, "kotha", 0, 9, "[]"));
  EXPECT_EQ(suggest(e, "kotha", 0, 9, nullptr), suggest(e, "kotha", 0, 9, "[]"));
}

// Mode 1 returns lowercase roman ("AmAr" gives "amar"). A lone invalid UTF-8 byte gives an empty
// string rather than null.
TEST(EngineInterface, Parse) {
  CoreEngine* e = shared_engine();
  EXPECT_EQ(take(core_engine_parse(e, "ami", 0)), "আমি");
  EXPECT_EQ(take(core_engine_parse(e, "AmAr", 1)), "amar");
  EXPECT_EQ(take(core_engine_parse(e, "\xff", 0)), "");
}

// A rejected load, whether from a noise file or a missing one, leaves suggestions as they were. A
// null or empty path is accepted and also changes nothing.
TEST(EngineInterface, LoadModel) {
  TempFolder dir;
  CoreEngine* e = core_engine_new(nullptr);
  json before = suggest(e, "kotha");
  spit(dir / "noise.zvklm", std::string(4096, '\x5a'));
  EXPECT_FALSE(core_engine_load_model(e, (dir / "noise.zvklm").c_str()));
  EXPECT_FALSE(core_engine_load_model(e, (dir / "missing.zvklm").c_str()));
  EXPECT_EQ(suggest(e, "kotha"), before);
  EXPECT_TRUE(core_engine_load_model(e, nullptr));
  EXPECT_TRUE(core_engine_load_model(e, ""));
  EXPECT_EQ(suggest(e, "kotha"), before);
  core_engine_free(e);
}

// The selections path also places learned.json in the same folder. The seed text holds three
// distinct words, hence words 3. A selection typed with brackets is stored stripped, as
// {"ami":"আমি"}, once flushed. After clear_learned the engine stays seeded with zero words, and a
// new engine on the folder reads that state.
TEST(EngineInterface, LearnedWordsAndPicksLiveInTheDataFolder) {
  TempFolder dir;
  CoreEngine* e = core_engine_new((dir / "data" / "selections.json").c_str());
  EXPECT_FALSE(core_engine_is_seeded(e));
  // A seed text that does not read teaches nothing, so seeding stays to do.
  for (const char* unreadable : {"", "[\"আমি\"", "{}", "[1]"}) core_engine_seed(e, unreadable);
  EXPECT_FALSE(core_engine_is_seeded(e));
  core_engine_seed(e, R"(["আমি ভাত খাই। আমি ভাত খাই।"])");
  EXPECT_TRUE(core_engine_is_seeded(e));
  EXPECT_EQ(json::parse(take(core_engine_learned_stats(e))), json::parse(R"({"newWords":0,"words":3})"));
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "learned.json"));

  core_engine_record_selection(e, "(আমি)", "(ami)");
  EXPECT_EQ(core_selections_count(e), 1u);
  core_engine_flush(e);
  core_engine_flush(nullptr);
  EXPECT_EQ(slurp(dir / "data" / "selections.json"), R"({"ami":"আমি"})");
  core_engine_record_selection(e, "আমি", "");  // nothing typed, nothing remembered
  EXPECT_EQ(core_selections_count(e), 1u);
  core_selections_clear(e);
  EXPECT_EQ(core_selections_count(e), 0u);
  core_engine_flush(e);
  EXPECT_EQ(slurp(dir / "data" / "selections.json"), "{}");

  core_engine_clear_learned(e);
  EXPECT_TRUE(core_engine_is_seeded(e));
  EXPECT_EQ(json::parse(take(core_engine_learned_stats(e))), json::parse(R"({"newWords":0,"words":0})"));
  core_engine_free(e);

  // A second engine on the same folder reads what the first one wrote.
  CoreEngine* again = core_engine_new((dir / "data" / "selections.json").c_str());
  EXPECT_TRUE(core_engine_is_seeded(again));
  core_engine_free(again);
}

// Lookup trims and lowercases " Data ". Saving onto unreadable edits starts from an empty list;
// "Qwxzv!" becomes qwxzv, and the Bangla list is trimmed, deduplicated and emptied of blanks. An
// edit with a non-string "en" returns the edits unchanged, and setting unreadable edits drops the
// added word.
TEST(EngineInterface, EnglishWords) {
  CoreEngine* e = core_engine_new(nullptr);
  json data = json::parse(take(core_engine_english_word(e, " Data ")));
  EXPECT_EQ(data["en"], "data");
  EXPECT_EQ(data["banglaFirst"], true);
  EXPECT_EQ(take(core_engine_english_word(e, "qwxzv")), "null");

  std::string edits = take(core_engine_save_english_edit(e, "not json", R"({"en":"Qwxzv!","bn":[" কিউ ","কিউ",""]})"));
  EXPECT_EQ(edits, R"([{"en":"qwxzv","bn":["কিউ"],"banglaFirst":false,"checked":false}])");
  EXPECT_EQ(take(core_engine_save_english_edit(e, edits.c_str(), "{\"en\":1}")), edits);
  core_engine_set_english_edits(e, edits.c_str());
  EXPECT_EQ(suggest(e, "qwxzv")["candidates"][0], "কিউ");

  json rows = json::parse(take(core_engine_english_rows(e)));
  ASSERT_GT(rows.size(), 1000u);
  auto added = std::find_if(rows.begin(), rows.end(), [](const json& r) { return r["en"] == "qwxzv"; });
  ASSERT_NE(added, rows.end());
  EXPECT_EQ((*added)["status"], "added");

  core_engine_set_english_edits(e, "garbage");
  EXPECT_NE(suggest(e, "qwxzv")["candidates"][0], "কিউ");
  core_engine_free(e);
}

// No hint for empty input, or when the context already holds the word. Context that does not parse
// counts as empty.
TEST(EngineInterface, SpellingHint) {
  CoreEngine* e = shared_engine();
  EXPECT_EQ(core_engine_spelling_hint(e, "", "[]"), nullptr);
  EXPECT_EQ(take(core_engine_spelling_hint(e, "bangladesh", "[]")), "বাংলাদেশ");
  EXPECT_EQ(core_engine_spelling_hint(e, "bangladesh", R"(["বাংলাদেশ"])"), nullptr);
  EXPECT_EQ(take(core_engine_spelling_hint(e, "bangladesh", "{not a list")), "বাংলাদেশ");
}

// An engine without a data folder never reports. Word i is ঝু, then letters[i / 8] and letters[i %
// 8], then ঙ, so i = 9 gives ঝুখখঙ, and all forty words differ. After learning_sent no second
// report comes, and shared.json is written.
TEST(EngineInterface, LearningReportNeedsADataFolderAndIsSentOncePerWeek) {
  CoreEngine* memory_only = core_engine_new(nullptr);
  core_engine_seed(memory_only, R"(["জাকজাক জাকজাক জাকজাক"])");
  EXPECT_EQ(core_engine_learning_report(memory_only, "id", "linux", "1.0"), nullptr);
  core_engine_free(memory_only);

  TempFolder dir;
  CoreEngine* e = core_engine_new((dir / "selections.json").c_str());
  // Forty made-up words, three times each: the report samples 70 % of them.
  const char* letters[] = {"ক", "খ", "গ", "ঘ", "চ", "ছ", "জ", "ঝ"};
  std::string text;
  for (int i = 0; i < 40; ++i) {
    std::string word = std::string("ঝু") + letters[i / 8] + letters[i % 8] + "ঙ";
    text += word + " " + word + " " + word + "। ";
  }
  core_engine_seed(e, json::array({text}).dump().c_str());
  char* report = core_engine_learning_report(e, "id", "linux", "1.0");
  ASSERT_NE(report, nullptr);
  json r = json::parse(report);
  EXPECT_EQ(keys(r), (std::vector<std::string>{"installId", "platform", "version", "week", "words", "pairs"}));
  EXPECT_FALSE(r["words"].empty());
  core_engine_learning_sent(e, report);
  core_string_free(report);
  EXPECT_EQ(core_engine_learning_report(e, "id", "linux", "1.0"), nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir / "shared.json"));
  core_engine_free(e);
}

// Any bytes as spelling, context, user dictionary, options, edits or
// report: a well-formed answer, never a crash.
TEST(EngineInterface, AnyInputGivesAWellFormedAnswer) {
  // The fixed seed makes each run draw the same inputs.
  CoreEngine* e = core_engine_new(nullptr);
  std::mt19937 rng(20240611);
  const std::string alphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?'\"`~^()[]{}|\\*+-_=<>/@#$%&";
  const std::vector<std::string> pieces = {
      "আমি", "\xff", "\xe0\xa6", "\xc0\xaf", std::string(1, '\0'), "\n", "\u200c", "[", "]", "{", "}", "\"",
      ":",   ",",    "null",     "\\u0000"};
  // The length is below max. Each piece is a fixed piece on a quarter of draws, a raw byte on a
  // quarter, and an alphabet character otherwise.
  auto random_text = [&](size_t max) {
    std::string s;
    size_t n = rng() % max;
    for (size_t i = 0; i < n; ++i) {
      switch (rng() % 4) {
        case 0: s += pieces[rng() % pieces.size()]; break;
        case 1: s += static_cast<char>(rng() % 256); break;
        default: s += alphabet[rng() % alphabet.size()];
      }
    }
    return s;
  };
  for (int i = 0; i < 600; ++i) {
    // Every 50th roman input may run to 299 pieces.
    std::string roman = random_text(i % 50 == 0 ? 300 : 14), context = random_text(24), dict = random_text(40);
    // Every 7th context and every 11th dictionary is valid JSON; the replace handler stands in for
    // invalid UTF-8 so dump does not throw.
    if (i % 7 == 0)
      context = json::array({random_text(8), random_text(8)}).dump(-1, ' ', false, json::error_handler_t::replace);
    if (i % 11 == 0)
      dict = json::object({{random_text(6), random_text(6)}}).dump(-1, ' ', false, json::error_handler_t::replace);
    core_engine_set_user_dictionary(e, dict.c_str());
    // Mode, max and the three int32 arguments are all random, negative values included.
    char* out = core_engine_suggest(e, roman.c_str(), rng(), rng(), static_cast<int32_t>(rng()),
                                    static_cast<int32_t>(rng()), static_cast<int32_t>(rng()), context.c_str());
    ASSERT_NE(out, nullptr) << i;
    json s = json::parse(out, nullptr, false);
    core_string_free(out);
    ASSERT_FALSE(s.is_discarded()) << i;
    ASSERT_TRUE(s["candidates"].is_array());
    EXPECT_LE(s["candidates"].size(), 9u);
    // selectedIndex must be below the candidate count, or 0 when there are no candidates.
    EXPECT_LT(s["selectedIndex"].get<size_t>(), std::max<size_t>(s["candidates"].size(), 1));
    take(core_engine_parse(e, roman.c_str(), rng() % 3));
    char* hint = core_engine_spelling_hint(e, roman.c_str(), context.c_str());
    core_string_free(hint);
    take(core_engine_save_english_edit(e, dict.c_str(), roman.c_str()));
    core_engine_set_english_edits(e, dict.c_str());
    core_engine_learning_sent(e, roman.c_str());
    core_engine_record_selection(e, roman.c_str(), roman.c_str());
    // Loading succeeds only on the null path, every 97th iteration, and fails for the missing
    // file.
    EXPECT_TRUE(core_engine_load_model(e, i % 97 == 0 ? nullptr : "/nonexistent/model") == (i % 97 == 0));
  }
  core_engine_free(e);
}

}  // namespace
