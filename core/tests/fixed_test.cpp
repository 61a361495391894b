// Fixed-layout typing rules, layout reading and the on-screen key groups, on
// small hand-made inputs (the compiled-in layouts are checked elsewhere).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixed.h"

namespace zarvik::fixed {
namespace {

// Types the outputs one after another into a fresh composition.
State type(std::initializer_list<std::string_view> outputs, Options o = {}) {
  State s;
  for (auto out : outputs) apply_output(s, out, o);
  return s;
}

Options with(void (*set)(Options&)) {
  Options o;
  set(o);
  return o;
}

const Options kVowelFormingOff = with([](Options& o) { o.vowelForming = false; });
const Options kChandraFixOff = with([](Options& o) { o.chandraFix = false; });
const Options kOldRephOff = with([](Options& o) { o.oldReph = false; });
const Options kTraditionalKar = with([](Options& o) { o.traditionalKar = true; });
const Options kOldKarOrder = with([](Options& o) { o.oldKarOrder = true; });

struct Typing {
  const char* what;
  std::vector<std::string_view> outputs;
  Options options;
  std::string buffer;
};

TEST(FixedTyping, JoinRules) {
  const std::vector<Typing> cases = {
      // A vowel sign with nothing to sit on becomes the vowel.
      {"aa-kar alone", {"া"}, {}, "আ"},
      {"aa-kar alone, vowel forming off", {"া"}, kVowelFormingOff, "া"},
      {"ka aa-kar", {"ক", "া"}, {}, "কা"},
      {"after a bracket", {"(", "া"}, {}, "(আ"},
      {"after a Bangla digit the sign dangles", {"১", "া"}, {}, "১া"},
      {"after the ampersand the sign dangles", {"&", "া"}, {}, "&া"},
      {"vocalic rr sign has no vowel", {"ৄ"}, {}, ""},
      // Hasanta followed by a vowel sign spells the vowel.
      {"ka hasanta aa-kar", {"ক", "্", "া"}, {}, "কআ"},
      {"ka hasanta i-kar, every option off", {"ক", "্", "ি"}, Options{false, false, false, false, false}, "কই"},
      {"hasanta then vocalic rr keeps the hasanta", {"ক", "্", "ৄ"}, {}, "ক্"},
      {"double hasanta gives ZWNJ", {"ক", "্", "্"}, {}, "ক্\u200C"},
      {"ka hasanta o-kar", {"ক", "্", "ো"}, {}, "কও"},
      {"ka hasanta au length mark", {"ক", "্", "ৗ"}, {}, "কঔ"},
      // Chandrabindu stays after the vowel sign.
      {"chandra fix", {"ক", "ঁ", "া"}, {}, "কাঁ"},
      {"chandra fix off", {"ক", "ঁ", "া"}, kChandraFixOff, "কঁা"},
      // Traditional kar puts ZWNJ before u, uu and ri signs after a consonant.
      {"traditional u-kar", {"র", "ু"}, kTraditionalKar, "র\u200Cু"},
      {"traditional ri-kar", {"ক", "ৃ"}, kTraditionalKar, "ক\u200Cৃ"},
      {"traditional kar leaves aa-kar", {"র", "া"}, kTraditionalKar, "রা"},
      {"plain u-kar", {"র", "ু"}, {}, "রু"},
      // Reph moves in front of the syllable it is typed after.
      {"reph after ka ma", {"ক", "ম", "র্"}, {}, "কর্ম"},
      {"reph after ka aa-kar", {"ক", "া", "র্"}, {}, "র্কা"},
      {"reph after ka aa-kar chandrabindu", {"ক", "া", "ঁ", "র্"}, {}, "র্কাঁ"},
      {"reph after a conjunct", {"ক", "্", "ত", "র্"}, {}, "র্ক্ত"},
      {"reph after a vowel stays", {"আ", "র্"}, {}, "আর্"},
      {"reph after anusvara stays", {"ক", "ং", "র্"}, {}, "কংর্"},
      {"reph on an empty composition", {"র্"}, {}, "র্"},
      {"reph after a lone chandrabindu", {"ঁ", "র্"}, {}, "ঁর্"},
      {"reph with old reph off", {"ক", "ম", "র্"}, kOldRephOff, "কমর্"},
      // Ya-phala after র keeps the ra whole with ZWJ, but not after a র-phala.
      {"ra ya-phala", {"র", "্য"}, {}, "র\u200D্য"},
      {"ka ra-phala ya-phala", {"ক", "্র", "্য"}, {}, "ক্র্য"},
      {"ka ya-phala", {"ক", "্য"}, {}, "ক্য"},
      // Old kar order: pre-base signs typed before their consonant.
      {"old kar: i-kar ka", {"ি", "ক"}, kOldKarOrder, "কি"},
      {"old kar: e-kar ka aa-kar makes o-kar", {"ে", "ক", "া"}, kOldKarOrder, "কো"},
      {"old kar: e-kar ka au length mark", {"ে", "ক", "ৗ"}, kOldKarOrder, "কৌ"},
      {"old kar: e-kar ka au-kar", {"ে", "ক", "ৌ"}, kOldKarOrder, "কৌ"},
      {"old kar: sign waits through a conjunct", {"ি", "ক", "্", "শ"}, kOldKarOrder, "ক্শি"},
      {"old kar: sign follows a phala", {"ি", "ক", "্র"}, kOldKarOrder, "ক্রি"},
      {"old kar: ya-phala goes before the sign", {"ি", "ক", "্য"}, kOldKarOrder, "ক্যি"},
      {"old kar: a later sign replaces a waiting one", {"ি", "ে", "ক"}, kOldKarOrder, "কে"},
      {"old kar: waiting sign becomes a vowel before a vowel sign", {"ি", "া"}, kOldKarOrder, "ইআ"},
  };
  for (const auto& c : cases) {
    State s;
    for (auto out : c.outputs) apply_output(s, out, c.options);
    EXPECT_EQ(s.buffer, c.buffer) << c.what;
  }
}

TEST(FixedTyping, WaitingSignIsShownCommittedAndBackspaced) {
  // ক্ with ি waiting for the rest of the conjunct.
  State s = type({"ি", "ক", "্"}, kOldKarOrder);
  EXPECT_EQ(s.buffer, "ক্");
  EXPECT_EQ(s.pending, U'\u09BF');
  apply_output(s, "শ", kOldKarOrder);
  EXPECT_EQ(s.buffer, "ক্শি");
  EXPECT_FALSE(s.pending);

  // A sign that never gets its consonant is not lost: it shows and commits
  // as its vowel.
  State e = type({"ে"}, kOldKarOrder);
  EXPECT_TRUE(e.composing());
  EXPECT_EQ(e.buffer, "");
  EXPECT_EQ(shown_text(e), "এ");
  EXPECT_EQ(take_text(e), "এ");
  EXPECT_FALSE(e.composing());

  State k = type({"ক", "ৈ"}, kOldKarOrder);
  EXPECT_EQ(take_text(k), "কঐ");

  // Backspace takes the waiting sign first, then the buffer.
  State b = type({"ক", "ি"}, kOldKarOrder);
  backspace(b);
  EXPECT_EQ(b.buffer, "ক");
  EXPECT_FALSE(b.pending);
  backspace(b);
  EXPECT_EQ(b.buffer, "");
  backspace(b);
  EXPECT_FALSE(b.composing());

  // Turning old kar order off leaves the sign waiting until a commit.
  State off = type({"ি"}, kOldKarOrder);
  apply_output(off, "ক", Options{});
  EXPECT_EQ(take_text(off), "কই");
}

// A key works on the end of the composition; a long word typed without a
// space must come out as if each rule had seen the whole of it.
TEST(FixedTyping, LongWordsGiveTheSameTextAsShortOnes) {
  for (Options o : {Options{}, kOldKarOrder}) {
    State s;
    std::string expected;
    for (int i = 0; i < 300; ++i) {
      for (auto out : {"ক", "ি", "ম", "র্", "ে", "া"}) apply_output(s, out, o);
      State one = type({"ক", "ি", "ম", "র্", "ে", "া"}, o);
      expected += one.buffer;
      ASSERT_EQ(s.buffer, expected) << i;
    }
  }
  // A reph typed after a syllable longer than the part a key looks at
  // still goes in front of the whole syllable.
  State conjunct;
  std::string letters;
  for (int i = 0; i < 50; ++i) {
    apply_output(conjunct, "ক", Options{});
    apply_output(conjunct, "্", Options{});
    letters += "ক্";
  }
  apply_output(conjunct, "ত", Options{});
  apply_output(conjunct, "র্", Options{});
  EXPECT_EQ(conjunct.buffer, "র্" + letters + "ত");
}

TEST(FixedTyping, BackspaceRemovesOneScalar) {
  State s = type({"ক্ষ"});
  backspace(s);
  EXPECT_EQ(s.buffer, "ক্");
}

TEST(FixedTyping, NeedsFullVowel) {
  for (std::string_view t : {"", "কা", "আ", "(", "!", "/", "~", "`", "@", "["}) EXPECT_TRUE(needs_full_vowel(t)) << t;
  for (std::string_view t : {"ক", "ক্", "কং", "কঁ", "১", "।", " ", "&", "'", "a", "1", "\u200C", "\u200D"}) {
    EXPECT_FALSE(needs_full_vowel(t)) << t;
  }
}

TEST(FixedKeys, KeyName) {
  struct Case {
    char32_t c;
    const char* name;  // nullptr: no key
    bool shifted;
  };
  const Case cases[] = {
      {U'a', "A", false},     {U'A', "A", true},        {U'z', "Z", false},      {U'7', "7", false},
      {U'&', "7", true},      {U')', "0", true},        {U'_', "MINUS", true},   {U'=', "PLUS", false},
      {U'<', "COMMA", true},  {U'>', "PERIOD", true},   {U':', "OEM1", true},    {U'?', "OEM2", true},
      {U'`', "OEM3", false},  {U'{', "OEM4", true},     {U'\\', "OEM5", false},  {U'|', "OEM5", true},
      {U']', "OEM6", false},  {U'\'', "OEM7", false},   {U'"', "OEM7", true},    {U' ', nullptr, false},
      {0x7F, nullptr, false}, {0x0986, nullptr, false}, {U'\n', nullptr, false},
  };
  for (const auto& c : cases) {
    auto k = key_name(c.c);
    if (c.name == nullptr) {
      EXPECT_FALSE(k) << static_cast<uint32_t>(c.c);
      continue;
    }
    ASSERT_TRUE(k) << static_cast<uint32_t>(c.c);
    EXPECT_EQ(k->name, c.name);
    EXPECT_EQ(k->shifted, c.shifted) << static_cast<uint32_t>(c.c);
  }
}

TEST(FixedKeys, KeyOutputPicksTheStateWithoutFallback) {
  auto l = read_layout(R"({"id":"t","name":"T","keys":{
      "K":{"normal":"ক","shift":"খ","altGr":"ঽ"},
      "B":{"normal":"ব","shift":""},
      "N":{}}})");
  ASSERT_TRUE(l);
  EXPECT_EQ(key_output(*l, U'k', false), "ক");
  EXPECT_EQ(key_output(*l, U'K', false), "খ");
  EXPECT_EQ(key_output(*l, U'k', true), "ঽ");
  EXPECT_FALSE(key_output(*l, U'K', true));   // no shiftAltGr, and no fallback to shift
  EXPECT_FALSE(key_output(*l, U'B', false));  // an empty text is no output
  EXPECT_FALSE(key_output(*l, U'n', false));
  EXPECT_FALSE(key_output(*l, U'q', false));  // key not in the layout
  EXPECT_FALSE(key_output(*l, U' ', false));
}

TEST(FixedLayoutReading, DefaultsAndNulls) {
  auto l = read_layout(
      R"(  {"id":"x","name":"X","extra":1,"keys":{"A":{"normal":null,"shift":"অ","more":2},"B":["ব",null,null,null]}}
)");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->version, "");
  EXPECT_EQ(l->developer, "");
  EXPECT_EQ(l->comment, "");
  EXPECT_FALSE(l->keys.at("A").normal);
  EXPECT_EQ(l->keys.at("A").shift, "অ");
  EXPECT_EQ(l->keys.at("B").normal, "ব");

  // A record may be given as an array of its fields in order.
  auto a = read_layout(R"(["y","Y","2","me","",{}])");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->id, "y");
  EXPECT_EQ(a->version, "2");
}

TEST(FixedLayoutReading, Errors) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"id":"x","name":"X"})", "missing field `keys`"},
      {R"({"name":"X","keys":{}})", "missing field `id`"},
      {R"({"id":"x","id":"y","name":"X","keys":{}})", "duplicate field `id`"},
      {R"({"id":"x","name":"X","keys":{"A":{"normal":"a","normal":"b"}}})", "duplicate field `normal`"},
      {R"({"id":"x","name":"X","keys":{}} {})", "trailing"},
      {R"({"id":"x","name":"X","keys":{"A":{"normal":1}}})", "invalid type"},
      {R"({"id":"x","name":"X","version":null,"keys":{}})", "invalid type"},
  };
  for (const auto& [text, expected] : cases) {
    std::string error;
    EXPECT_FALSE(read_layout(text, &error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
  }
}

TEST(Onscreen, Groups) {
  auto groups = onscreen_groups();
  const std::vector<std::pair<std::string, std::vector<size_t>>> shape = {
      {"consonants", {8, 8, 8, 8, 8}},
      {"vowels", {10, 11}},
      {"conjuncts", {7, 6}},
      {"digits", {10, 6}},
      {"extra", {9, 8}},
      {"keys", {4}},
  };
  ASSERT_EQ(groups.size(), shape.size());
  for (size_t i = 0; i < shape.size(); ++i) {
    EXPECT_EQ(groups[i].id, shape[i].first);
    std::vector<size_t> sizes;
    for (const auto& r : groups[i].rows) sizes.push_back(r.size());
    EXPECT_EQ(sizes, shape[i].second) << groups[i].id;
  }

  // Nukta letters on the keys are letter + nukta.
  EXPECT_EQ(groups[0].rows[2][6].text, "\u09A1\u09BC");
  EXPECT_EQ(groups[0].rows[3][5].text, "\u09AF\u09BC");

  float total = 0;
  for (const auto& k : groups[5].rows[0]) {
    EXPECT_TRUE(k.key.has_value());
    EXPECT_EQ(k.text, "");
    total += k.width;
  }
  EXPECT_FLOAT_EQ(total, 10.0f);
  EXPECT_EQ(groups[5].rows[0][1].key, "space");
  for (size_t g = 0; g < 5; ++g) {
    for (const auto& r : groups[g].rows) {
      for (const auto& k : r) {
        EXPECT_FALSE(k.key) << k.text;
        EXPECT_EQ(k.width, 1.0f);
      }
    }
  }
}

TEST(Onscreen, Labels) {
  const std::pair<const char*, const char*> cases[] = {
      {"\u200C", "ZWNJ"},
      {"\u200D", "ZWJ"},
      {"া", "\u25CCা"},
      {"্য", "\u25CC্য"},
      {"ং", "\u25CCং"},
      {"\u09BC", "\u25CC\u09BC"},
      {"\u09D7", "\u25CC\u09D7"},
      {"\u09E3", "\u25CC\u09E3"},
      {"ক্ষ", "ক্ষ"},
      {"ঽ", "ঽ"},
      {"ৠ", "ৠ"},
      {"", ""},
  };
  for (const auto& [text, label] : cases) EXPECT_EQ(key_label(text), label) << text;

  auto row = onscreen_row("  ক  া ");
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[1].label, "\u25CCা");
  EXPECT_EQ(row[1].text, "া");
}

}  // namespace
}  // namespace zarvik::fixed
