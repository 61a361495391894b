// The source generators on small inputs: catalogue reading, text cleaning,
// the dictionary's filters, grouping and order, the loanword test and the
// exact output formats.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <algorithm>
#include <cstring>

#include "catalog.h"
#include "dictionary.h"
#include "english.h"
#include "files.h"
#include "mo.h"
#include "words.h"

using namespace zarvik;
using namespace zarvik::sources;

namespace {

std::string fixture(const char* name) {
  auto r = files::read(std::string(SOURCES_FIXTURES) + "/" + name);
  EXPECT_EQ(r.status, files::ReadStatus::Ok) << name;
  return r.bytes;
}

void put_u32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Decomposed nukta letters, as tesseract and CLDR write them.
const std::string kDecomposedYa = "\u09AF\u09BC";
const std::string kYa = "\u09DF";

// A form a step should find (or not) and the word it names.
struct Found {
  const char* form;
  const char* word;  // "" when the step must not name the form
};

// Each case's form names its word among the pairs found, or none.
void expect_found(const std::vector<std::pair<std::string, std::string>>& found, std::initializer_list<Found> cases) {
  const std::map<std::string, std::string> pairs(found.begin(), found.end());
  for (const auto& c : cases) {
    auto it = pairs.find(c.form);
    EXPECT_EQ(it == pairs.end() ? std::string() : it->second, c.word) << c.form;
  }
}

}  // namespace

TEST(MoReader, ReadsMessagesContextsAndFirstPluralForms) {
  std::vector<mo::Message> m;
  std::string error;
  ASSERT_TRUE(mo::read(fixture("tiny.mo"), m, error)) << error;
  std::vector<std::tuple<std::string, std::string, std::string>> got;
  for (const auto& x : m) got.emplace_back(x.context, x.id, x.text);
  std::sort(got.begin(), got.end());
  std::vector<std::tuple<std::string, std::string, std::string>> want{
      {"", "%d file", "%dটি ফাইল"},
      {"", "Two\nlines", "প্রথম লাইন\nদ্বিতী" + kDecomposedYa + " লাইন"},  // as stored, not normalised
      {"", "Video:", "ভিডিও:"},
      {"", "_File", "ফাইল (_F)"},
      {"menu", "Open", "খুলুন"},
  };
  EXPECT_EQ(got, want);
}

TEST(MoReader, RejectsDamagedCatalogues) {
  const std::string good = fixture("tiny.mo");
  auto with = [&](auto change) {
    std::string b = good;
    change(b);
    return b;
  };
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"three bytes", good.substr(0, 3)},
      {"bad magic", with([](std::string& b) { b[0] = 'x'; })},
      {"header cut", good.substr(0, 12)},
      {"tables cut", good.substr(0, 40)},
      {"string beyond the end", with([](std::string& b) { put_u32(b, 28 + 4, 0xFFFFFF00u); })},
      {"table beyond the end", with([](std::string& b) { put_u32(b, 12, 0x7FFFFFF0u); })},
      {"huge count", with([](std::string& b) { put_u32(b, 8, 0xFFFFFFFFu); })},
      {"revision 2", with([](std::string& b) { put_u32(b, 4, 2u << 16); })},
  };
  for (const auto& [name, bytes] : cases) {
    std::vector<mo::Message> m{{"keep", "keep", "keep"}};
    std::string error;
    EXPECT_FALSE(mo::read(bytes, m, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_EQ(m.size(), 1u) << name << ": output changed on failure";
  }
}

TEST(CatalogText, StripsAcceleratorsAndKeepsBanglaLines) {
  EXPECT_EQ(strip_accelerators("ফাইল (_F)"), "ফাইল");
  EXPECT_EQ(strip_accelerators("~Open"), "Open");
  EXPECT_EQ(strip_accelerators("_File & Edit"), "File & Edit");
  EXPECT_EQ(strip_accelerators("&ফাইল"), "ফাইল");

  auto lines = text_lines(
      "  নতুন\t\tফাইল  \nEnglish only\n\n"
      "জা" +
      kDecomposedYa + "গা অাম\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "নতুন ফাইল");
  EXPECT_EQ(lines[1], "জা" + kYa + "গা আম");
  EXPECT_TRUE(text_lines("\xff\xfe broken").empty());

  LineSet set;
  for (const char* l : {"খ", "ক", "খ"}) set.add(l);
  EXPECT_EQ(set.lines(), (std::vector<std::string>{"খ", "ক"}));
}

TEST(CatalogText, LocalizationValues) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"new-tab = নতুন ট্যাব", "নতুন ট্যাব"},
      {"    .label = বন্ধ করুন", "বন্ধ করুন"},
      {"        [one] একটি ট্যাব", "একটি ট্যাব"},
      {"       *[other] { $count } টি ট্যাব", "{ $count } টি ট্যাব"},
      {"    পরের লাইন", "পরের লাইন"},
      {"# মন্তব্য", std::nullopt},
      {"   ", std::nullopt},
      {"key = {", std::nullopt},
  };
  for (const auto& [line, want] : cases) EXPECT_EQ(localization_value(line), want) << line;
}

TEST(CatalogText, SingleWordPairs) {
  const std::tuple<const char*, const char*, std::optional<std::pair<std::string, std::string>>> cases[] = {
      {"_Video:", "ভিডিও:", std::make_pair("video", "ভিডিও")},
      {"Browse...", "ব্রাউজ…", std::make_pair("browse", "ব্রাউজ")},
      {"Open file", "ফাইল খুলুন", std::nullopt},
      {"File", "ফাইল খুলুন", std::nullopt},
      {"A", "এ", std::nullopt},
      {"3D", "থ্রিডি", std::nullopt},
      {"Chat", "chat", std::nullopt},
  };
  for (const auto& [en, bn, want] : cases) EXPECT_EQ(word_pair(en, bn), want) << en;
}

TEST(CatalogText, CldrNames) {
  auto names = cldr_tts_names(
      "<annotations>\n"
      "  <annotation cp=\"🐶\">dog | pet</annotation>\n"
      "  <annotation cp=\"🐶\" type=\"tts\">dog face</annotation>\n"
      "  <annotation cp=\"&amp;\" type=\"tts\">ampersand &amp; co</annotation>\n"
      "</annotations>\n");
  EXPECT_EQ(names, (std::map<std::string, std::string>{{"🐶", "dog face"}, {"&", "ampersand & co"}}));
}

// A record line holds each field whole, whatever bytes a catalogue string
// carries, and gives it back as it was.
TEST(CatalogText, RecordFieldsRoundTrip) {
  const std::vector<std::string> fields{"", "plain", "tab\there", "two\nlines\r\n", "back\\slash\\n", "\\", "\\t"};
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + escape_field(fields[i]);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(record_fields(line), fields);
  EXPECT_EQ(escape_field("a\tb\\"), "a\\tb\\\\");
  // A lone backslash at the end is kept, as the bytes are not an escape.
  EXPECT_EQ(unescape_field("end\\"), "end\\");
}

TEST(Words, NormalisationAndStandardLetters) {
  const std::pair<std::string, std::string> normalised[] = {
      {"অক্টোপাস্\u200C", "অক্টোপাস"},
      {"লট্\u200Cকেছিল", "লটকেছিল"},
      {"উত্\u200Cপাদন", "উৎপাদন"},  // the খণ্ড-ত as it was written before it had a letter
      {"জা" + kDecomposedYa + "গা", "জা" + kYa + "গা"},
      {"\u09A1\u09BC\u09BC", "\u09DC\u09BC"},
      {"র\u200D্যাব", "র্যাব"},
  };
  for (const auto& [in, want] : normalised) EXPECT_EQ(normalize_word(in), want) << in;

  const std::pair<const char*, bool> standard[] = {
      {"বাংলা", true},
      {"অ্যাকাউন্ট", true},
      {"হঠাৎ", true},
      {"ড়", true},
      {"ড়া", false},    // ড় never begins a word
      {"াকাশ", false},  // a sign without its letter
      {"কাা", false},
      {"্ক", false},
      {"ংক", false},
      {"ৰাজ্য", false},  // Assamese
      {"১০টি", false},
      {"chat", false},
      {"কখগঘঙচছজঝটঠডঢণতথদধনপফবভম", false},  // 24 letters
      {"কখগঘঙচছজঝটঠডঢণতথদধনপফবভ", true},
  };
  for (const auto& [w, want] : standard) EXPECT_EQ(is_standard_word(w), want) << w;
}

TEST(Words, PatternsAndCounts) {
  auto p = WordPatterns::parse("# comment\nচোদ\nচোদ-\n!চোদ্দ\n~বাজি\n-মুখী\n");
  const std::pair<const char*, bool> cases[] = {
      {"চোদ", true},     {"চোদন", true}, {"চোদ্দ", false}, {"ধোঁকাবাজি", true},
      {"অন্তর্মুখী", true}, {"মুখী", false}, {"মুখ", false},
  };
  for (const auto& [w, want] : cases) EXPECT_EQ(p.matches(w), want) << w;

  auto counts = count_words("আমি ভাত খাই। আমি জল খাই\nphp আমি");
  EXPECT_EQ(counts["আমি"], 3u);
  EXPECT_EQ(counts["খাই"], 2u);
  EXPECT_EQ(counts.count("php"), 0u);
}

// Our everyday list holds West Bengal's forms tagged after a tab; any other
// tag, or none, leaves a word an everyday one.
TEST(Words, EverydayWordsSplitByTheWestBengalTag) {
  const auto w = read_everyday_words(
      "# comment\nআমি\nচোদ্দো\twest-bengal\n  ঘুমোচ্ছে\twest-bengal  \nকাল\tdhaka\nবসো\t\n\nপুজো\twest-bengali\n");
  EXPECT_EQ(w.everyday, (std::vector<std::string>{"আমি", "কাল", "বসো", "পুজো"}));
  EXPECT_EQ(w.west_bengal, (std::vector<std::string>{"চোদ্দো", "ঘুমোচ্ছে"}));
}

TEST(Dictionary, FiltersGroupsAndOrders) {
  DictionaryBuilder b(WordPatterns::parse("চোদন\n"), WordPatterns::parse("নারী\n~খণ্ড\n"));
  auto h = b.add_list("3\nবেশী/12\nবেশি\nঠাণ্ডা\nনারী\nকরিয়াছিলেন\nঅক্টোপাস্\u200C\nচোদন\nchat\nখণ্ড\nআম\n", kHunspell);
  EXPECT_EQ(h.read, 11u);
  EXPECT_EQ(h.rejected, 2u);  // the count line and the Latin word
  EXPECT_EQ(h.blocked, 1u);
  EXPECT_EQ(h.accepted, 8u);
  b.add_list("ঠান্ডা\nনারি\nকরেছিলেন\nখন্ড\nআম\nআমি\n", kTesseract);
  b.add_list("অক্টোপাস\nইঁদুর\n", kScript);
  // The old spellings are the more frequent here and must still follow the
  // modern ones; the sadhu form is frequent and still last.
  b.set_counts({{"বেশী", 9}, {"বেশি", 1}, {"ঠাণ্ডা", 5}, {"নারী", 1}, {"নারি", 3}, {"করিয়াছিলেন", 50}, {"আম", 2}});

  EXPECT_EQ(b.modern_spelling("বেশী"), "বেশি");
  EXPECT_EQ(b.modern_spelling("ঠাণ্ডা"), "ঠান্ডা");
  EXPECT_EQ(b.modern_spelling("নারী"), std::nullopt);
  EXPECT_EQ(b.modern_spelling("খণ্ড"), std::nullopt);
  EXPECT_EQ(b.modern_spelling("খন্ড"), "খণ্ড");
  {
    // ন্ড for the ণ্ড of a learned word, in a compound too; not in a name,
    // nor in the words in -ন্ডার made from a learned one.
    DictionaryBuilder k({}, WordPatterns::parse("~দণ্ড\n~ভাণ্ড\n~মণ্ডল\n"));
    k.add_list("মৃত্যুদণ্ড\nমৃত্যুদন্ড\nভাণ্ডার\nভান্ডার\nমণ্ডল\nমণ্ডলের\nমন্ডলের\n", kTesseract);
    k.add_list("মন্ডল\n", kName);
    EXPECT_EQ(k.modern_spelling("মৃত্যুদন্ড"), "মৃত্যুদণ্ড");
    EXPECT_EQ(k.modern_spelling("ভান্ডার"), std::nullopt);
    EXPECT_EQ(k.modern_spelling("মন্ডলের"), std::nullopt);
  }
  {
    DictionaryBuilder k({}, {});
    k.add_list("কিভাবে\nকীভাবে\nকিসের\nকীসের\n", kTesseract);
    k.add_list("কীভাবে\n", kHunspell);
    EXPECT_EQ(k.modern_spelling("কিভাবে"), "কীভাবে");     // the interrogative কী keeps its ী
    EXPECT_EQ(k.modern_spelling("কিসের"), std::nullopt);  // where an edited list or the text has it
  }
  EXPECT_TRUE(b.is_sadhu_verb("করিয়াছিলেন"));
  EXPECT_FALSE(b.is_sadhu_verb("করেছিলেন"));

  auto groups = b.groups();
  ASSERT_EQ(groups.size(), 47u);
  EXPECT_EQ(groups.front().first, "a");
  EXPECT_EQ(groups.back().first, "khandatta");
  std::map<std::string, std::vector<std::string>> g(groups.begin(), groups.end());
  EXPECT_EQ(g["a"], (std::vector<std::string>{"অক্টোপাস"}));
  // আম: counted and in both lists; আমি: tesseract only; then the sign.
  EXPECT_EQ(g["aa"], (std::vector<std::string>{"আম", "আমি", "\u09BE"}));
  EXPECT_EQ(g["i"], (std::vector<std::string>{"ইঁদুর", "\u09BF"}));
  EXPECT_EQ(g["b"], (std::vector<std::string>{"বেশি", "বেশী"}));
  EXPECT_EQ(g["tth"], (std::vector<std::string>{"ঠান্ডা", "ঠাণ্ডা"}));
  EXPECT_EQ(g["n"], (std::vector<std::string>{"নারি", "নারী"}));  // by count: নারী is exempt from the rule
  EXPECT_EQ(g["k"], (std::vector<std::string>{"করেছিলেন", "করিয়াছিলেন"}));
  EXPECT_EQ(g["kh"], (std::vector<std::string>{"খণ্ড", "খন্ড"}));  // a learned word: ন্ড misspells its ণ্ড
  EXPECT_TRUE(g["c"].empty());
  {
    // ঙ্চ is read as the ঞ্চ it stands for.
    DictionaryBuilder k({}, {});
    k.add_list("অঙ্চল\nঅঞ্চলে\n", kHunspell);
    auto kg = k.groups();
    std::map<std::string, std::vector<std::string>> m(kg.begin(), kg.end());
    EXPECT_EQ(m["a"], (std::vector<std::string>{"অঞ্চল", "অঞ্চলে"}));
  }
}

// The reformed spelling (ি, ু, ন, a final ো) where our everyday text uses it
// and never the older one; not for learned words, words of their own, verb
// stems or names.
TEST(Dictionary, OlderSpellingsByTheReform) {
  DictionaryBuilder b({}, WordPatterns::parse("-কারী\n~পরীক্ষ\n"));
  b.add_list(
      "গরীব\nগরিব\nঝর্ণা\nঝরনা\nভাল\nভালো\nপূজো\nপুজো\nকোণ\nকোন\nঅধিকারী\nঅধিকারি\n"
      "বোঝ\nবোঝো\nবাড়ান\nবাড়ানো\nরহীম\nরহিম\nদীনের\nদিনের\nতীর\nতির\n"
      "ধর্ম্ম\nধর্ম\nকার্য্য\nকার্য\nকর্ত্তব্য\nপরী\nপরি\nপরীক্ষিত\nপরিক্ষিত\nপাখী\nপাখি\nপাখীদের\nপাখিদের\n",
      kHunspell);
  b.add_list("রহিম\n", static_cast<Source>(kOurs | kStandard | kName));
  b.set_counts({{"তীর", 40}, {"তির", 3}});
  b.set_our_counts({{"গরিব", 5},
                    {"ঝরনা", 2},
                    {"ভালো", 30},
                    {"পুজো", 2},
                    {"কোন", 9},
                    {"অধিকারি", 2},
                    {"বোঝো", 2},
                    {"বোঝে", 4},
                    {"বাড়ানো", 3},
                    {"রহিম", 2},
                    {"দিনের", 9},
                    {"তির", 2}});
  b.find_variant_misspellings(WordPatterns::parse("কোণ\nদীন\n"));
  const struct {
    const char* word;
    std::optional<std::string> modern;
  } cases[] = {
      {"গরীব", "গরিব"},          {"ঝর্ণা", "ঝরনা"},                          // a reph over ণ: র and ন
      {"ভাল", "ভালো"},           {"পূজো", "পুজো"},    {"কোণ", std::nullopt},  // a word of its own
      {"দীনের", std::nullopt},                                              // the form of a word of its own
      {"অধিকারী", std::nullopt},                                            // a learned word
      {"বোঝ", std::nullopt},                                                // a verb's intimate imperative
      {"বাড়ান", std::nullopt},                                              // a polite present
      {"রহীম", std::nullopt},                                               // someone else's name
      {"তীর", std::nullopt},                                                // the running text uses it more
      {"ধর্ম্ম", "ধর্ম"},           {"কার্য্য", "কার্য"},                         // a consonant doubled after a reph
      {"কর্ত্তব্য", std::nullopt},                                             // ... whose single spelling no list holds
      {"পাখীদের", "পাখিদের"},     // the ী of a first part with both spellings
      {"পরীক্ষিত", std::nullopt},  // ... but for a word the tatsama list names
  };
  for (const auto& c : cases) EXPECT_EQ(b.modern_spelling(c.word), c.modern) << c.word;
}

// A loanword's এ or ে for the অ্যা or ্যা of our loanword list, where only
// the web list or the spellings made from pronunciations have it; not a
// spelling our list gives too, a word hunspell-bn holds but for one with
// the এ that begins it, nor the usual spelling of another English word.
TEST(Dictionary, LoanwordsWithEForTheVowelOfCat) {
  DictionaryBuilder b({}, {});
  b.add_list("একশন\nকেম্পে\nএকাডেমি\nমেক\nক্যাম্প\n", kTesseract);
  b.add_list("বেগ\nএসিড\n", kHunspell);
  b.set_loanwords({"অ্যাকশন", "ক্যাম্প", "অ্যাকাডেমি", "একাডেমি", "ব্যাগ", "ম্যাক", "অ্যাসিড"},
                  {"অ্যাকশন", "একশন", "কেম্প", "মেক", "এসিড"}, {"অ্যাকশন", "মেক"});
  const struct {
    const char* word;
    std::optional<std::string> modern;
  } cases[] = {
      {"একশন", "অ্যাকশন"},    {"কেম্প", "ক্যাম্প"},  // first letter, first sign
      {"এসিড", "অ্যাসিড"},    {"একাডেমি", std::nullopt}, {"বেগ", std::nullopt},
      {"মেক", std::nullopt}, {"কেম্পে", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(b.modern_spelling(c.word), c.modern) << c.word;
  // A made spelling so marked is not accepted as it stands.
  const auto s = b.add_unoffered_spellings({"কেম্প", "মেক"}, {}, 0, 0);
  EXPECT_EQ(s.fixed, 1u);
}

// The made spellings of an English word whose usual one a list holds: one
// with its vowels written otherwise is that spelling misspelt; not one that
// writes a cluster otherwise, nor the ই of "ay", one another English word
// spells first or makes beside another usual spelling, one a list holds, a
// short one, or any where no list holds the usual spelling.
TEST(Dictionary, MadeLoanwordSpellingsBesideAListedOne) {
  DictionaryBuilder b({}, {});
  b.add_list("কম্পিউটার\nব্যাংকিং\nট্রেইনিং\nকম্যান্ড\nকমার্স\nজগ\n", kHunspell);
  b.add_list("কামার্স\n", kTesseract);
  const std::vector<std::vector<std::string>> made = {
      {"কম্পিউটার", "কোম্পিউটার", "কমপিউটার"},  // computer
      {"ব্যাংকিং", "ব্যাঙ্কিং"},                 // banking
      {"ট্রেইনিং", "ট্রেনিং"},                  // training
      {"কম্যান্ড", "কমেন্ড"},                    // command
      {"কমেন্ড", "কোমেন্ড"},                    // commend
      {"কমার্স", "কামার্স", "কোমার্স"},          // commerce
      {"জগ", "জোগ"},                          // jog
      {"মোবাইল", "মবাইল"},                    // no list holds the usual one
  };
  std::vector<std::string> usual;
  for (const auto& m : made) usual.push_back(m.front());
  const auto found = b.mark_made_loanword_variants(made, usual);
  const std::vector<std::pair<std::string, std::string>> expected = {{"কোম্পিউটার", "কম্পিউটার"}, {"কোমার্স", "কমার্স"}};
  EXPECT_EQ(found, expected);
  // Marked, it is no longer accepted as a made spelling.
  const auto s = b.add_unoffered_spellings({"কোম্পিউটার", "কোমার্স"}, {}, 0, 0);
  EXPECT_EQ(s.fixed, 2u);
}

// Our loanword list writes ি, ু and ন only: the same word with ী, ূ or ণ,
// alone or with a noun ending, is its older spelling; not a learned word
// hunspell-bn holds, nor a form of one.
TEST(Dictionary, LoanwordsWithALongVowelOrCerebralN) {
  DictionaryBuilder b({}, {});
  b.add_list("কর্ণার\nকর্ণারে\nকর্নার\nকর্নারে\nস্পীড\nস্পিড\nকীট\nকিট\nসীমার\nসিমার\n", kTesseract);
  b.add_list("কীট\nসীমা\n", kHunspell);
  b.set_loanwords({"কর্নার", "স্পিড", "কিট", "সিমার"});
  const struct {
    const char* word;
    std::optional<std::string> modern;
  } cases[] = {
      {"কর্ণার", "কর্নার"}, {"কর্ণারে", "কর্নারে"}, {"স্পীড", "স্পিড"}, {"কীট", std::nullopt}, {"সীমার", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(b.modern_spelling(c.word), c.modern) << c.word;
}

TEST(Misspellings, ReadsPairsAndReportsBadLines) {
  std::vector<std::string> errors;
  auto m = Misspellings::parse(
      "# comment\n"
      "কারন\tকারণ\n"
      "তমায়\tতোমা" +
          kDecomposedYa +
          "\n"              // normalised
          "কারন\tকারণে\n"   // the wrong form twice
          "একা\n"           // no right form
          "ভুল\tভুল\n"        // the same word
          "kaaron\tকারণ\n"  // not Bangla
          "পুজা\tপূজা\n"      // the right form is listed as wrong below
          "পূজা\tপুজো\n",
      &errors);
  EXPECT_EQ(m.pairs(),
            (std::unordered_map<std::string, std::string>{{"কারন", "কারণ"}, {"তমায়", "তোমা" + kYa}, {"পূজা", "পুজো"}}));
  EXPECT_EQ(errors.size(), 5u);
  ASSERT_TRUE(m.right_of("কারন"));
  EXPECT_EQ(*m.right_of("কারন"), "কারণ");
  EXPECT_EQ(m.right_of("কারণ"), nullptr);
}

TEST(Dictionary, MisspellingsGiveWayToTheirRightFormsAndEverydayWordsRankHigh) {
  DictionaryBuilder b({}, {});
  b.set_misspellings(Misspellings::parse("কারন\tকারণ\nপুজা\tপূজা\nতারাতারি\tতাড়াতাড়ি\n"));
  auto h = b.add_list("কারন\nকারণ\nপুজা\nকলম\nঘর\nরাজবাড়ি\n", kHunspell);
  EXPECT_EQ(h.misspelt, 2u);
  EXPECT_EQ(h.accepted, 4u);
  b.add_list("কারন\n", kTesseract);
  b.add_list("ঘাস\n", kScript);
  b.add_list("ঘুমাচ্ছি\nরাজবাড়ী\n", kEveryday);
  // The wrong form is the more frequent in the text; its count goes to the
  // right form, which then comes before কলম.
  b.set_counts({{"কারন", 5}, {"কারণ", 1}, {"কলম", 3}});

  const std::pair<const char*, unsigned> held[] = {
      {"কারন", 0},
      {"পুজা", 0},
      {"কারণ", kHunspell | kTesseract | kOurs},
      {"পূজা", kHunspell | kOurs},  // the lists of its wrong form
      {"তাড়াতাড়ি", kOurs},         // in no list: added
      {"ঘুমাচ্ছি", kEveryday},
  };
  for (const auto& [w, want] : held) EXPECT_EQ(b.sources(w), want) << w;

  auto groups = b.groups();
  std::map<std::string, std::vector<std::string>> g(groups.begin(), groups.end());
  EXPECT_EQ(g["k"], (std::vector<std::string>{"কারণ", "কলম"}));
  EXPECT_EQ(g["p"], (std::vector<std::string>{"পূজা"}));
  EXPECT_EQ(g["t"], (std::vector<std::string>{"তাড়াতাড়ি"}));
  // An everyday word in no list ranks as a word hunspell and tesseract hold.
  EXPECT_EQ(g["gh"], (std::vector<std::string>{"ঘুমাচ্ছি", "ঘাস", "ঘর"}));
  // ... and is standard as it stands: no older spelling of its ি form.
  EXPECT_EQ(b.modern_spelling("রাজবাড়ী"), std::nullopt);
  EXPECT_EQ(g["r"], (std::vector<std::string>{"রাজবাড়ী", "রাজবাড়ি"}));
}

// Slips the web lists hold beside the standard word of an edited list, one
// letter apart, judged by where each is listed and how often the text uses it.
TEST(Dictionary, FindsMisspeltFormsBesideTheirStandardWords) {
  DictionaryBuilder b({}, WordPatterns::parse("-কারী\nসাক্ষী\n"));
  b.add_list(
      "কারণ\nখুঁজে\nকাঁদা\nঅধিকারী\nব্যাপার\nজগৎ\nবেশি\nবেশী\nপড়া\nপরা\nশহর\nদিন\nসাক্ষী\nসাক্ষি\nবেকারি\nবেকারী\nলীগ\n"
      "কিসের\nসের\nব্য\u09DF\nসম্মত\n",
      kHunspell);
  b.add_list("কারণ\nখুঁজে\nকাঁদা\nব্যাপার\nশহর\nব্য\u09DF\n", kTesseract);
  b.add_list(
      "কারন\nখুজে\nকাদা\nঅধিকারি\nবেপার\nজগত\nবেশী\nপরা\nসহর\nদীন\nকিছুমিছু\nপাখী\nপাখি\nলিগ\nকীসের\nব্যা\u09DF\nসন্মত\n",
      kScript);
  b.set_counts({{"খুঁজে", 40}, {"খুজে", 2}, {"কাঁদা", 3}, {"কাদা", 1}, {"শহর", 5}, {"ব্য\u09DF", 20}});
  b.set_loanwords({"লিগ"});
  auto found = b.find_variant_misspellings(WordPatterns::parse("দীন\n"));
  std::map<std::string, std::string> pairs(found.begin(), found.end());
  const std::map<std::string, std::string> expected = {
      {"কারন", "কারণ"},           // ন for ণ: the eye's slip, no count needed
      {"খুজে", "খুঁজে"},             // a left-out chandrabindu, used a twentieth as often
      {"অধিকারি", "অধিকারী"},     // a learned word keeps its final ী
      {"জগত", "জগৎ"},             // the খণ্ড-ত
      {"সহর", "শহর"},             // a sibilant, with the text's evidence
      {"সাক্ষি", "সাক্ষী"},         // hunspell-bn holds both; the tatsama list names the word
      {"ব্যা\u09DF", "ব্য\u09DF"},  // the first syllable's য-ফলা with an আ-কার added
      {"সন্মত", "সম্মত"},           // ন্ম for ম্ম
  };
  EXPECT_EQ(pairs, expected);
  // কাদা is used (a word of its own: mud); বেপার's standard word the text never
  // shows; বেশী is hunspell's older spelling, not a slip; দীন is listed as a
  // word of its own; বেকারি, though hunspell-bn holds বেকারী and the
  // list's ending matches it, is no learned word the list names; our loanword
  // spelling লিগ is no slip of hunspell-bn's লীগ, its older spelling; কীসের
  // is the interrogative কী's spelling of কিসের, no slip of it.
  EXPECT_EQ(b.sources("কারন"), 0u);
  EXPECT_NE(b.sources("কারণ") & kScript, 0u);  // what was known of the slip goes to the word
  EXPECT_NE(b.sources("কাদা"), 0u);
  EXPECT_EQ(b.misspellings().size(), 8u);
  // Web-only words the text never shows are weak, unless they are the modern
  // form of an older spelling (বেশি is hunspell's, so not at stake here).
  const auto weak = b.weak_words({});
  EXPECT_NE(std::find(weak.begin(), weak.end(), "কিছুমিছু"), weak.end());
  EXPECT_EQ(std::find(weak.begin(), weak.end(), "খুঁজে"), weak.end());
  // ... but not the modern form of an older spelling only the web lists hold.
  EXPECT_NE(std::find(weak.begin(), weak.end(), "পাখি"), weak.end());
  // hunspell-bn's words that no other list and no text shows are unattested;
  // not one a web list or the text shows, nor the modern form of an older
  // spelling it holds.
  const auto unattested = b.unattested_words({});
  auto has = [&](const char* w) { return std::find(unattested.begin(), unattested.end(), w) != unattested.end(); };
  EXPECT_TRUE(has("দিন"));
  for (const char* w : {"ব্যাপার", "খুঁজে", "বেশি", "কিছুমিছু"}) EXPECT_FALSE(has(w)) << w;
}

// The words of our written text are dictionary words, but one that only
// that text shows stays out of the word model, even an inflected form of a
// word in constant use; beside a list it is judged as the list's word.
TEST(Dictionary, WordsOnlyOurWrittenTextShowsStayOutOfTheModel) {
  DictionaryBuilder b({}, {});
  b.add_list("কলম\n", kHunspell);
  b.add_list("কলম\nকলমদানি\n", kTesseract);
  b.add_list("কলমটা\nকলমদানি\n", static_cast<Source>(kWritten | kStandard));
  b.set_our_counts({{"কলম", 30}, {"কলমটা", 2}, {"কলমদানি", 1}});
  EXPECT_NE(b.sources("কলমটা"), 0u);
  const auto weak = b.weak_words({});
  auto is_weak = [&](const char* w) { return std::find(weak.begin(), weak.end(), w) != weak.end(); };
  EXPECT_TRUE(is_weak("কলমটা"));
  EXPECT_FALSE(is_weak("কলম"));
  // A web list's word is judged as the list's word: one the running text
  // never shows stays weak, however often the written text uses it.
  EXPECT_TRUE(is_weak("কলমদানি"));
}

// An everyday word of ours that the edited list holds only in its older
// spelling (বেশী) has its slips found as a word of that list has; a long
// vowel for its short one (নীচে) is the older spelling, no slip.
TEST(Dictionary, FindsSlipsOfEverydayWordsTheEditedListSpellsTheOldWay) {
  DictionaryBuilder b({}, {});
  b.add_list("বেশী\nনীচে\n", kHunspell);
  b.add_list("বেশি\nনিচে\n", kTesseract);
  b.add_list("বেশি\nনিচে\n", kEveryday);
  b.add_list("বেসি\nনীচে\n", kScript);
  b.set_counts({{"বেশি", 40}, {"নিচে", 30}});
  auto found = b.find_variant_misspellings({});
  std::map<std::string, std::string> pairs(found.begin(), found.end());
  EXPECT_EQ(pairs, (std::map<std::string, std::string>{{"বেসি", "বেশি"}}));
}

// A borrowed word the modern rules write with ি (খ্রিস্টান) is a slip of
// the edited list's older ী-spelling only until a part pattern of the
// distinct words names it.
TEST(Dictionary, DistinctPartsAreNoSlips) {
  for (const bool named : {false, true}) {
    DictionaryBuilder b({}, {});
    b.add_list("খ্রীস্টান\n", kHunspell);
    b.add_list("খ্রিস্টান\n", kTesseract);
    expect_found(b.find_variant_misspellings(WordPatterns::parse(named ? "~খ্রিস্ট\n" : "")),
                 {{"খ্রিস্টান", named ? "" : "খ্রীস্টান"}});
  }
}

// The খণ্ড-ত typed as ত with a hasanta before a consonant (উত্সব), and a
// root's progressive with a vowel stem's চ্ছ (উঠচ্ছে), are the word beside
// them misspelt, whichever lists hold them; a conjunct the standard writes
// (উত্তর, একচ্ছত্র), a word with no right form beside it and a verb in
// -আনো, whose ছ-form no text writes (দৌড়চ্ছে), stay.
TEST(Dictionary, SlipsNoStandardWordShows) {
  DictionaryBuilder b({}, {});
  b.add_list("উৎসব\nতৎকালীন\nউত্তর\nউত্কট\nউঠছে\nউঠচ্ছে\nউঠছিলাম\nউঠচ্ছিলাম\nএকছত্র\nএকচ্ছত্র\nদৌড়ছে\nদৌড়চ্ছে\n", kHunspell);
  b.add_list("উত্সব\nতত্কালীন\nতত্কালীন\n", kTesseract);
  b.set_counts({{"উঠছে", 3}});
  auto found = b.find_variant_misspellings({});
  std::map<std::string, std::string> pairs(found.begin(), found.end());
  EXPECT_EQ(pairs, (std::map<std::string, std::string>{
                       {"উত্সব", "উৎসব"}, {"তত্কালীন", "তৎকালীন"}, {"উঠচ্ছে", "উঠছে"}, {"উঠচ্ছিলাম", "উঠছিলাম"}}));
}

// A word our text uses, with a case ending (আশার), is that word's form, not
// a slip for a look-alike form of another (আসার); without that use the
// pair is found as before.
TEST(Dictionary, ACaseFormOfAWordOurTextUsesIsNoSlip) {
  for (const bool ours : {true, false}) {
    DictionaryBuilder b({}, {});
    b.add_list("আশা\nআসা\nআসার\n", kHunspell);
    b.add_list("আশা\nআশার\nআসার\n", kTesseract);
    b.set_counts({{"আশা", 40}, {"আসার", 3}});
    if (ours) b.set_our_counts({{"আশা", 5}});
    const auto found = b.find_variant_misspellings({});
    const bool paired =
        std::find(found.begin(), found.end(), std::pair<std::string, std::string>{"আশার", "আসার"}) != found.end();
    EXPECT_EQ(paired, !ours);
  }
}

// A vowel sign left out of a common word, in a word only the OCR lists hold
// and no text uses.
TEST(Dictionary, FindsCommonWordsWithAVowelSignLeftOut) {
  DictionaryBuilder b({}, {});
  b.add_list("কিন্তু\nবাংলাদেশ\nজন\nজানের\nকেমন\nমানা\nদেখা\nআপন\nআপনার\n", kHunspell);
  b.add_list("কিন্তু\nবাংলাদেশ\nজানের\nকেমন\nমানা\nদেখা\nআপনার\n", kTesseract);
  b.add_list("কিন্ত\nবাংলদেশ\nজনের\nকমন\nমন\nদখা\nআপনর\nমেন\n", kTesseract);
  b.add_list("মেনে\n", kHunspell);
  b.add_list("মেনে\n", kTesseract);
  b.set_counts({{"কিন্তু", 50},
                {"বাংলাদেশ", 40},
                {"জানের", 30},
                {"কেমন", 30},
                {"মানা", 2},
                {"দেখা", 60},
                {"আপনার", 40},
                {"মেনে", 30}});
  b.set_our_counts({{"দখা", 1}});
  b.set_loanwords({"কমন"}, {"মেন"}, {"মেন"});
  auto found = b.find_variant_misspellings({});
  std::map<std::string, std::string> pairs(found.begin(), found.end());
  // জনের is জন's form, কমন a loanword, মানা too rare to judge মন by, দখা used;
  // আপনর is no form of আপন, as র follows a vowel only; মেন is the usual
  // spelling of an English word (men), no মেনে without its ে.
  const std::map<std::string, std::string> expected = {{"কিন্ত", "কিন্তু"}, {"বাংলদেশ", "বাংলাদেশ"}, {"আপনর", "আপনার"}};
  EXPECT_EQ(pairs, expected);
}

// ে for a য-ফলা, a left-out visarga and গ্য for জ্ঞ, in words no text uses,
// a left-out chandrabindu our text never writes, and a word ending in a
// misspelt word beside the same word with the right ending.
TEST(Dictionary, FindsSoundSlipsAndCompoundsWithAMisspeltEnd) {
  DictionaryBuilder b({}, {});
  const char* both = "যদি\nপ্রযুক্তি\nজাত\nযাতে\nযেন\nজা\u09DFগা\nনিজে\nনি\u09DFে\n";
  b.add_list(std::string("ব্যবহার\nদুঃখিত\nবেগ\nব্যাগে\nপূর্ণ\nগুরুত্বপূর্ণ\nজ্ঞান\nপৌঁছে\n") + both, kHunspell);
  b.add_list(std::string("ব্যবহার\nদুঃখিত\nব্যাগে\nপূর্ণ\nগুরুত্বপূর্ণ\nম্যাক\nজ্ঞান\nপৌঁছে\nজেন\n") + both, kTesseract);
  b.add_list("বেবহার\nদুখিত\nবেগে\nপুর্ণ\nগুরুত্বপুর্ণ\nমেক\nগ্যান\nপৌছে\nজদি\nপ্রজুক্তি\nজাতে\nজেন\nযা\u09DFগা\nনিযে\n", kScript);
  b.set_counts({{"ব্যবহার", 20},
                {"দুঃখিত", 5},
                {"ব্যাগে", 9},
                {"পূর্ণ", 9},
                {"গুরুত্বপূর্ণ", 4},
                {"ম্যাক", 4},
                {"জ্ঞান", 2},
                {"পৌছে", 6},
                {"পৌঁছে", 2},
                {"যদি", 30},
                {"প্রযুক্তি", 5},
                {"যাতে", 10},
                {"যেন", 10},
                {"জা\u09DFগা", 20},
                {"নিজে", 20}});
  // The running text uses পৌছে more, but our text, in the standard spelling, never.
  b.set_our_counts({{"পৌঁছে", 30}});
  b.set_loanwords({"মেক"});
  auto found = b.find_variant_misspellings({});
  std::map<std::string, std::string> pairs(found.begin(), found.end());
  // বেগে is বেগ's form, মেক our loanword; জাতে is জাত's form, and the short
  // জেন a word of the web list too; নিযে is নিয়ে without the dot, not নিজে.
  const std::map<std::string, std::string> expected = {
      {"বেবহার", "ব্যবহার"}, {"দুখিত", "দুঃখিত"}, {"পুর্ণ", "পূর্ণ"},       {"গুরুত্বপুর্ণ", "গুরুত্বপূর্ণ"},      {"গ্যান", "জ্ঞান"},
      {"পৌছে", "পৌঁছে"},     {"জদি", "যদি"},    {"প্রজুক্তি", "প্রযুক্তি"}, {"যা\u09DFগা", "জা\u09DFগা"}};
  EXPECT_EQ(pairs, expected);
}

// Slips inside a word: a conjunct written apart, a double letter written
// once, a plain letter for the aspirate of a cluster (past the first letter),
// a ফলা swapped or left out after a conjunct.
// Taken only for a form the text never uses beside a word that it does use.
TEST(Dictionary, FindsSlipsInsideWords) {
  DictionaryBuilder b({}, {});
  b.add_list("অবস্থা\nইচ্ছা\nস্মরণ\nসন্ধ্যা\nকনিষ্ঠ\n", kHunspell);
  b.add_list("আহ্বান\nউত্তর\nঅবস্থা\nইচ্ছা\nক্লিক\nকম্পিউটার\nসম্মান\nসন্ধ্যা\nমোবাইল\nকালাম\nকলাম\nকনিষ্ঠ\n", kTesseract);
  b.add_list("আহবান\nউতর\nঅবস্তা\nইচ্চা\nকলিক\nকমপিউটার\nসমমান\nস্বরণ\nসন্ধা\nমবাইল\nকলাম\nকনিষ্ট\n", kScript);
  b.set_counts({{"আহ্বান", 3},
                {"উত্তর", 36},
                {"অবস্থা", 12},
                {"ইচ্ছা", 4},
                {"ক্লিক", 90},
                {"কম্পিউটার", 2},
                {"সম্মান", 9},
                {"সমমান", 1},
                {"সন্ধ্যা", 1},
                {"মোবাইল", 9},
                {"কালাম", 40}});
  auto found = b.find_variant_misspellings({});
  std::map<std::string, std::string> pairs(found.begin(), found.end());
  const std::map<std::string, std::string> expected = {
      {"আহবান", "আহ্বান"},                     // a conjunct written apart
      {"উতর", "উত্তর"},                        // a double letter written once
      {"অবস্তা", "অবস্থা"},                     // the plain letter for the aspirate
      {"ইচ্চা", "ইচ্ছা"},    {"স্বরণ", "স্মরণ"},  // a ব-ফলা for the ম-ফলা: both only double the letter
      {"সন্ধা", "সন্ধ্যা"},                      // a য-ফলা left out after a conjunct
      {"মবাইল", "মোবাইল"},                    // a vowel sign left out, in a word only the script list holds
      {"কনিষ্ট", "কনিষ্ঠ"},                     // only the script list holds it: the text need not use the word
  };
  // কলাম, which tesseract's Bangla list holds too, is no slip for কালাম;
  // কলিক (colic) is a word beside ক্লিক: the first letter is never taken
  // apart; কম্পিউটার is too rare in the text to speak for it; the text uses
  // সমমান.
  EXPECT_EQ(pairs, expected);
}

// An inflected misspelt form and the standard word that names it through a
// short fixed start (দুর্ঘটনার read as দুর + ্ঘটনার, দুর a fixed form of দূর):
// the one with the longer fixed stem is the misspelt one and is folded.
TEST(Dictionary, FoldsInflectedMisspeltFormsThatRejectTheirStandardWords) {
  DictionaryBuilder b({}, {});
  b.set_misspellings(Misspellings::parse("দূর্ঘটনা\tদুর্ঘটনা\nদুর\tদূর\nআকা\tআঁকা\nসহযোগি\tসহযোগী\n"));
  b.add_list("দুর্ঘটনা\nদুর্ঘটনার\nদুর্ঘটনায়\nদূর\nদূরের\nআকার\nআঁকার\nসহযোগিতা\n", kHunspell);
  b.add_list("দূর্ঘটনার\nদূর্ঘটনায়\nদুরের\nসহযোগীতা\n", kTesseract);
  auto found = b.fold_crossed_inflections();
  std::map<std::string, std::string> pairs(found.begin(), found.end());
  const std::map<std::string, std::string> expected = {
      {"দূর্ঘটনার", "দুর্ঘটনার"},
      {"দূর্ঘটনায়", "দুর্ঘটনায়"},
  };
  EXPECT_EQ(pairs, expected);
  const struct {
    const char* word;
    bool kept;
  } cases[] = {
      {"দূর্ঘটনার", false}, {"দুর্ঘটনার", true}, {"দুরের", true},  // a slip too, but its standard word does not name it back
      {"আকার", true},      // shape: no word names it, though আকা is a fixed form
      {"সহযোগীতা", true},  // not an inflection of a fixed form
      {"সহযোগিতা", true},
  };
  for (const auto& c : cases) EXPECT_EQ(b.sources(c.word) != 0, c.kept) << c.word;
}

// Conjuncts and signs written as heard, from the attested words only, never over a word.
TEST(Dictionary, SpellsConjunctsAndSignsAsHeard) {
  DictionaryBuilder b({}, {});
  b.add_list("শিক্ষা\nমধ্যে\nচিহ্ন\nমধ্যাহ্ন\nবধ্য\nবদ্ধ\nগৃহ\nগৌরব\nনৈতিক\nকৌশল\nকোশল\nমৃত্যু\nবন্যা\nসত্য\nসত্ত\nঋণ\nউৎসব\n",
             kHunspell);
  b.add_list("রক্ষী\n", kScript);
  b.set_counts({{"মধ্যে", 90}});
  auto found = b.add_heard_spellings();
  std::map<std::string, std::string> pairs(found.begin(), found.end());
  // বদ্ধ, কোশল and সত্ত are words of their own; রক্ষী only the OCR lists hold.
  const std::map<std::string, std::string> expected = {
      {"শিখ্খা", "শিক্ষা"},    {"মদ্ধে", "মধ্যে"},     {"মদ্ধ্যে", "মধ্যে"},    {"চিন্হ", "চিহ্ন"}, {"মদ্ধাহ্ন", "মধ্যাহ্ন"},
      {"মদ্ধ্যাহ্ন", "মধ্যাহ্ন"}, {"মধ্যান্হ", "মধ্যাহ্ন"}, {"মদ্ধান্হ", "মধ্যাহ্ন"}, {"বদ্ধ্য", "বধ্য"},  {"গ্রিহ", "গৃহ"},
      {"গোরব", "গৌরব"},      {"নেতিক", "নৈতিক"},   {"মৃত্তু", "মৃত্যু"},       {"ম্রিত্যু", "মৃত্যু"}, {"ম্রিত্তু", "মৃত্যু"},
      {"বন্না", "বন্যা"},      {"রিণ", "ঋণ"},        {"উতসব", "উৎসব"},
  };
  EXPECT_EQ(pairs, expected);
}

// More heard spellings: ঋ-কার as a র-ফলা alone, জ্ঞ as গ্গ/ঘ্গ/গ্য, শ্ব as
// a doubled sibilant, ঙ as ংগ, the first letter's য-ফলা as a vowel sign, and
// heard forms with a vowel's length or ণ/ন slipped too; only for
// well-attested words, never over a word.
TEST(Dictionary, SpellsMoreConjunctsAsHeardForWellAttestedWords) {
  DictionaryBuilder b({}, {});
  const char* words = "কৃষক\nহৃদ\nহ্রদ\nবিজ্ঞপ্তি\nঈশ্বর\nআঙুল\nসমীক্ষা\nতৃণ\nব্যবস্থা\nগ্যাস\nকরছি\nগেছে\nআছে\nআসে\nকরাচ্ছে\n";
  b.add_list(words, kHunspell);
  b.add_list(words, kTesseract);
  b.add_list("জ্ঞাপক\n", kHunspell);
  b.set_counts({{"কৃষক", 9},
                {"হৃদ", 2},
                {"হ্রদ", 3},
                {"বিজ্ঞপ্তি", 9},
                {"ঈশ্বর", 9},
                {"আঙুল", 9},
                {"সমীক্ষা", 9},
                {"তৃণ", 2},
                {"ব্যবস্থা", 9},
                {"গ্যাস", 9},
                {"করছি", 9},
                {"গেছে", 9},
                {"আছে", 9},
                {"আসে", 9},
                {"করাচ্ছে", 9}});
  b.find_variant_misspellings({});
  b.add_heard_spellings();
  // "" for a form that must stay no misspelling.
  expect_found(b.add_more_heard_spellings(), {
                                                 {"ক্রষক", "কৃষক"},
                                                 {"বিগ্গপ্তি", "বিজ্ঞপ্তি"},
                                                 {"বিঘ্গপ্তি", "বিজ্ঞপ্তি"},
                                                 {"বিগ্যপ্তি", "বিজ্ঞপ্তি"},
                                                 {"ঈশশর", "ঈশ্বর"},
                                                 {"ঈসসর", "ঈশ্বর"},
                                                 {"আংগুল", "আঙুল"},
                                                 {"সমিখ্খা", "সমীক্ষা"},
                                                 {"ত্রিন", "তৃণ"},
                                                 {"বেবস্থা", "ব্যবস্থা"},
                                                 {"বাবস্থা", "ব্যবস্থা"},
                                                 {"বিজ্ঞপ্তী", ""},  // a swap alone is no heard form
                                                 {"হ্রদ", ""},      // a word of its own
                                                 {"গেস", ""},      // too short a word for its য-ফলা
                                                 {"গ্গাপক", ""},  // জ্ঞাপক: no list but hunspell-bn, no use
                                                 {"করসি", "করছি"},  // the ছ of a verb's ending said স
                                                 {"গেসে", "গেছে"},
                                                 {"আসে", ""},     // a word of its own
                                                 {"করাচ্সে", ""},  // the ছ of চ্ছ
                                             });
  EXPECT_NE(b.sources("হ্রদ"), 0u);
}

// Forms only one list or the OCR lists hold, one typical slip from a word
// both kinds of list hold and the texts use many times as often; words of
// their own stay.
TEST(Dictionary, FindsSlipsAmongWeaklyAttestedForms) {
  DictionaryBuilder b({}, {});
  b.add_list("মৌসুম\nমোসুম\nসামাজিক\nসপ্তাহ\nজাহাজ\nআবার\nআবারও\nখোঁজ\nখোঁজা\nচলো\nচুলো\nলম্বা\nলম্ব\n", kHunspell);
  b.add_list("মৌসুম\nসামাজিক\nসামজিক\nসপ্তাহ\nসপ্তা\nজাহাজ\nজাহাজো\nআবার\nআবারো\nখোঁজ\nখোঁজো\nচলো\nলম্বা\n", kTesseract);
  b.add_list("নি\u09DFে\nনিযে\nযাচাই\n\u09DFাচাই\nসম\u09DF\nসময\nহ\u09DFেছে\nহযেছে\n", kTesseract);
  b.add_list("নি\u09DFে\nযাচাই\nসম\u09DF\nহ\u09DFেছে\n", kHunspell);
  // Every list holds ভ্রাতৃত্ব and প্রিয়া, though no text uses them.
  b.add_list("ভ্রাতৃত্ব\nপ্রিয়া\n", kHunspell);
  b.add_list("ভ্রাতৃত্ব\nপ্রিয়া\nভাতৃত্ব\nপিয়া\n", kTesseract);
  b.add_list("ভ্রাতৃত্ব\nপ্রিয়া\nভাতৃত্ব\nপিয়া\n", kScript);
  b.set_counts({{"মৌসুম", 30},
                {"সামাজিক", 5},
                {"সপ্তাহ", 5},
                {"জাহাজ", 10},
                {"আবার", 40},
                {"খোঁজ", 20},
                {"চলো", 30},
                {"লম্বা", 9},
                {"নি\u09DFে", 50},
                {"যাচাই", 5},
                {"সম\u09DF", 60},
                {"হ\u09DFেছে", 90},
                {"হযেছে", 3}});
  b.find_variant_misspellings({});
  auto found = b.find_weakly_attested_misspellings();
  const std::map<std::string, std::string> pairs(found.begin(), found.end());
  const std::map<std::string, std::string> expected = {
      {"মোসুম", "মৌসুম"},         // ো for ৌ, though hunspell-bn holds it
      {"সামজিক", "সামাজিক"},    // a vowel sign left out
      {"সপ্তা", "সপ্তাহ"},        // a final হ left out
      {"জাহাজো", "জাহাজ"},      // a final ো added
      {"ভাতৃত্ব", "ভ্রাতৃত্ব"},      // a ফলা left out
      {"নিযে", "নি\u09DFে"},    // the nukta left out
      {"সময", "সম\u09DF"},      // in a short word too, at its end
      {"হযেছে", "হ\u09DFেছে"},  // and where the running text slips now and then
  };
  // আবারো is আবারও's ো, খোঁজো the imperative of খোঁজা, and চুলো and লম্ব,
  // which hunspell-bn holds, and the short পিয়া words of their own.
  EXPECT_EQ(pairs, expected);
  for (const char* kept : {"আবারো", "খোঁজো", "চুলো", "লম্ব", "পিয়া"}) EXPECT_NE(b.sources(kept), 0u) << kept;
}

// Slips of the old fixed layouts and fonts and of typing conjuncts letter by
// letter, in forms only the OCR lists hold.
TEST(Dictionary, FindsLayoutAndConjunctSlipsAmongWeaklyAttestedForms) {
  const std::map<std::string, std::string> expected = {
      {"পযর্ন্ত", "পর্যন্ত"},          // the reph on the cluster after its own
      {"সর্ম্পক", "সম্পর্ক"},          // and on the cluster before
      {"আন্তজার্তিক", "আন্তর্জাতিক"},  // past a vowel sign
      {"কতৃপক্ষ", "কর্তৃপক্ষ"},         // left out
      {"অবস্হা", "অবস্থা"},          // স্হ for স্থ
      {"ইন্জিন", "ইঞ্জিন"},          // ন্জ for ঞ্জ
      {"ষ্টোর", "স্টোর"},            // ষ্ট in a loanword
      {"অত্যান্ত", "অত্যন্ত"},         // a য-ফলা's া added
      {"ব্যপার", "ব্যাপার"},         // and left out
      {"চমতকার", "চমৎকার"},        // ত for ৎ before a consonant
      {"নিন্ম", "নিম্ন"},            // a cluster's letters swapped
      {"প্রসংশা", "প্রশংসা"},        // two sibilants swapped
      {"আহবান", "আহ্বান"},          // a ফলা written as a letter
      {"শৃংখলা", "শৃঙ্খলা"},          // ং for ঙ
      {"চলচিত্র", "চলচ্চিত্র"},       // a doubled letter written once
      {"সান্তনা", "সান্ত্বনা"},       // a ফলা left off a cluster
      {"উম্মুক্ত", "উন্মুক্ত"},          // ম্ম for ন্ম
      {"পৌছাবে", "পৌঁছাবে"},        // a chandrabindu left out
      {"ইশ্বর", "ঈশ্বর"},            // the first vowel's letter short
      {"বিষন্ন", "বিষণ্ণ"},          // ন for ণ, in a double too
      {"নিস্কৃতি", "নিষ্কৃতি"},        // স for the ষ of ষ্ক
  };
  DictionaryBuilder b({}, {});
  std::string right, wrong;
  std::unordered_map<std::string, uint64_t> counts;
  auto expected_with_common = expected;
  for (const auto& [w, r] : expected) {
    wrong += w + "\n";
    if (r != "স্টোর") right += r + "\n";
    counts[r] = 20;
  }
  // সদস্যা, a feminine, is a word of its own, and ওয়াকিং (walking) no
  // ওয়ার্কিং with its reph left out; উলটো is written apart.
  right += "সদস্য\nওয়ার্কিং\nউল্টো\n";
  wrong += "সদস্যা\nওয়াকিং\nউলটো\n";
  counts["সদস্য"] = counts["ওয়ার্কিং"] = counts["উল্টো"] = 20;
  // A plain letter for an aspirate, a chandrabindu left out and a slip in an
  // inflected form, only of a word in constant use (কিছু, not কথা here);
  // and not where the stem explains the form (সাতে, সাত + ে) or the verb
  // its negative (করনি). An ending the stem cannot take explains nothing:
  // a consonant takes ের, not র (দেশর is দেশের with its sign left out).
  // A word in constant use written as heard, with two slips (ভিষন), where
  // no other such word sounds the same (সিসু sounds like both শিশু and শীষু,
  // so it is neither's).
  right += "কিছু\nকথা\nসাথে\nসাত\nকরিনি\nকরতে\nদেশ\nদেশের\nভীষণ\nশিশু\nশীষু\n";
  wrong += "কিচু\nকতা\nসাতে\nকরনি\nদেশর\nভিষন\nসিসু\n";
  for (const char* w : {"কিছু", "সাথে", "করিনি", "পৌঁছাবে", "দেশের", "ভীষণ", "শিশু", "শীষু"}) counts[w] = 100;
  expected_with_common["দেশর"] = "দেশের";
  expected_with_common["ভিষন"] = "ভীষণ";
  counts["কথা"] = 20;
  expected_with_common["কিচু"] = "কিছু";
  b.add_list(right, kHunspell);
  b.add_list(right, kTesseract);
  b.add_list(wrong, kTesseract);
  b.add_list("স্টোর\n", kTesseract);
  b.set_loanwords({"স্টোর"}, {"ওয়াকিং"});
  b.set_counts(counts);
  const auto found = b.find_weakly_attested_misspellings();
  const std::map<std::string, std::string> pairs(found.begin(), found.end());
  EXPECT_EQ(pairs, expected_with_common);
}

// Typing slips of the commonest words become fixes of their words: a key
// typed twice (in a conjunct too), a vowel sign left out inside the word,
// neighbouring letters swapped, a letter for its aspirate past the first.
// Never a form a source knows, one that begins a word its fix would mark,
// one two common words give, nor a slip of a word past the bound.
TEST(Dictionary, TypingSlipsOfTheCommonestWords) {
  DictionaryBuilder b({}, {});
  b.add_list("আমি\nস্কুলে\nডাক্তার\nডাক্তারি\nঅন্য\nকলম\nকমল\nদিনে\nদুনে\nতিস্তা\nবাতাস\n", kHunspell);
  b.add_list("ডাক্তরি\n", kScript);
  b.set_counts({{"আমি", 90},
                {"স্কুলে", 80},
                {"ডাক্তার", 70},
                {"অন্য", 60},
                {"কলম", 50},
                {"দিনে", 40},
                {"দুনে", 30},
                {"তিস্তা", 20},
                {"বাতাস", 1},
                {"অন্যয", 2}});
  const auto found = b.add_typing_slips(8);
  const std::map<std::string, std::string> slips(found.begin(), found.end());
  const struct {
    const char* form;
    const char* word;  // "" when the form is no fix
  } cases[] = {
      {"আমমি", "আমি"}, {"আমিি", "আমি"}, {"স্কলে", "স্কুলে"},   {"ডক্তার", "ডাক্তার"},
      {"অন্ন্য", "অন্য"}, {"কলমম", "কলম"}, {"তিস্থা", "তিস্তা"}, {"থিস্তা", ""},  // not at the first letter
      {"কমল", ""},                                                          // a word of the lists
      {"অন্যয", ""},                                                         // the running text uses it
      {"ডাক্তর", ""},  // begins ডাক্তরি, which the fix would read as ডাক্তারি
      {"দনে", ""},    // দিনে and দুনে both give it
      {"বাতসা", ""},   {"বাতাসস", ""},  // বাতাস is past the bound
  };
  for (const auto& c : cases) {
    auto it = slips.find(c.form);
    EXPECT_EQ(it == slips.end() ? "" : it->second, c.word) << c.form;
  }
  const auto fixes = b.spelling_fixes({});
  EXPECT_NE(std::find(fixes.begin(), fixes.end(), std::pair<std::string, std::string>{"আমমি", "আমি"}), fixes.end());
}

// The slips of writing of the commonest words, for the table of whole
// misspelt words: the kinds of slip the typing slips leave, an aspirate at
// the first letter too. Never a form a source knows or an unoffered word,
// one two common words give, one the typing slips fix, nor a slip of a word
// past the bound (25 words: the rare কায, আপন and নীতি are past it).
TEST(Dictionary, WritingSlipsOfTheCommonestWords) {
  DictionaryBuilder b({}, {});
  b.add_list(
      "ভালো\nতৈরি\nএখন\nখেলা\nপরিশ্রম\nবর্তমান\nচাঁদ\nঐতিহ্য\nশাপ\nসাপ\nমনে\nগেছে\nআসিলেন\nহঠাৎ\nরিসোর্টে\nরিসর্ট\nনীতি\n"
      "বাস্তব\nপ্রশ্ন\nসত্য\nক্ষতি\nক্ষমা\nকমা\nবিজ্ঞান\nআপনাকে\nআপন\nমণ\n",
      kHunspell);
  b.add_list("পরিশম\n", kScript);
  // যাবে and কাজে in constant use; জাব a rare word no text uses, কায one it does.
  b.add_list("যাবে\nকাজে\nজাব\nকায\n", kHunspell);
  b.add_list("যাবে\nকাজে\n", kTesseract);
  b.set_counts({{"আপনাকে", 96}, {"আপন", 2},     {"যাবে", 95}, {"কাজে", 92},   {"কায", 2},     {"ভালো", 90},
                {"তৈরি", 80},   {"এখন", 70},    {"খেলা", 60}, {"পরিশ্রম", 50}, {"বর্তমান", 40}, {"চাঁদ", 30},
                {"ঐতিহ্য", 20},  {"শাপ", 13},    {"সাপ", 12},  {"মনে", 11},    {"গেছে", 10},   {"আসিলেন", 9},
                {"হঠাৎ", 8},    {"রিসোর্টে", 7}, {"বাস্তব", 6}, {"প্রশ্ন", 5},    {"সত্য", 4},     {"নীতি", 1},
                {"ক্ষতি", 3},    {"ক্ষমা", 3},    {"কমা", 3},   {"বিজ্ঞান", 3}});
  b.add_typing_slips(15);
  // "" for a form that is no slip of the table.
  expect_found(b.find_writing_slips(25), {
                                             {"বালো", "ভালো"},
                                             {"তইরি", "তৈরি"},
                                             {"তেরি", "তৈরি"},
                                             {"তৈরী", "তৈরি"},
                                             {"অ্যাখন", "এখন"},
                                             {"খ্যালা", "খেলা"},
                                             {"পরিস্রম", "পরিশ্রম"},
                                             {"বতমান", "বর্তমান"},
                                             {"বতর্মান", "বর্তমান"},
                                             {"চাদ", "চাঁদ"},
                                             {"ওইতিহ্য", "ঐতিহ্য"},
                                             {"অইতিহ্য", "ঐতিহ্য"},
                                             {"এতিহ্য", "ঐতিহ্য"},
                                             {"মোনে", "মনে"},
                                             {"গেসে", "গেছে"},
                                             {"হঠাত্", "হঠাৎ"},
                                             {"বাসতব", "বাস্তব"},
                                             {"প্রশন", "প্রশ্ন"},  // a conjunct written as its two letters
                                             {"খতি", "ক্ষতি"},   // ক্ষ written খ as it is said
                                             {"খমা", ""},       // ... and কমা with its first letter aspirate
                                             {"বিগ্গান", "বিজ্ঞান"},
                                             {"বিগ্যান", "বিজ্ঞান"},  // জ্ঞ written as it is said
                                             {"সতয", ""},           // not a য-ফলা, no letter of its own there
                                             {"পরিশম", ""},         // a word of the lists
                                             {"ষাপ", ""},           // শাপ and সাপ both give it
                                             {"আছিলেন", ""},  // স for ছ is a slip, ছ for স a word of East Bengal speech
                                             {"ভালোো", ""},     // a typing slip: the fixes hold it
                                             {"নিতী", ""},      // নীতি is past the bound
                                             {"জাবে", "যাবে"},  // a rare stem with an ending reads it worse than a slip
                                             // ... and so does any stem's for a slip of one of the commonest
                                             // words that no text uses and no list of ours holds
                                             {"কাযে", "কাজে"},
                                             {"রিসর্টে", "রিসোর্টে"},
                                             {"আপনকে", "আপনাকে"},
                                             {"মণে", ""},  // but for a form shorter than four characters
                                         });
}

// The hand's slips around a vowel sign: the sign typed a letter late or
// early, or the letters on either side of it swapped. A form the other
// kinds give another word stays that word's (কুব: খুব with its aspirate
// typed plain, not বুক's letters swapped); ো moves no place, being written
// where a letter's vowel is said "o" (এখোন is এখন as heard, not এখনো).
TEST(Dictionary, WritingSlipsAroundAVowelSign) {
  DictionaryBuilder b({}, {});
  b.add_list("মানুষ\nঅফিস\nআজকে\nপরিচালক\nখুব\nবুক\nএখন\nএখনো\nউল্লেখ\n", kHunspell);
  b.set_counts({{"মানুষ", 90},
                {"অফিস", 80},
                {"আজকে", 70},
                {"পরিচালক", 60},
                {"খুব", 50},
                {"বুক", 40},
                {"এখন", 30},
                {"এখনো", 20},
                {"উল্লেখ", 10}});
  expect_found(b.find_writing_slips(9), {
                                            {"মানষু", "মানুষ"},
                                            {"অফসি", "অফিস"},
                                            {"উল্লখে", "উল্লেখ"},  // past a conjunct's last letter
                                            {"উল্খেল", ""},       // no conjunct's letter swapped
                                            {"আজেক", "আজকে"},
                                            {"পচিরালক", "পরিচালক"},
                                            {"কুব", "খুব"},
                                            {"এখোন", ""},
                                        });
}

// A য-ফলা or ম-ফলা written as the letter doubled, as it is said, and ত্ত্ব
// as ত্ত; not after a reph or inside a longer conjunct.
TEST(Dictionary, WritingSlipsOfAPholaAsSaid) {
  DictionaryBuilder b({}, {});
  b.add_list("বিদ্যা\nআত্মা\nমহত্ত্ব\nকার্য\nস্বাস্থ্য\n", kHunspell);
  b.set_counts({{"বিদ্যা", 9}, {"আত্মা", 8}, {"মহত্ত্ব", 7}, {"কার্য", 6}, {"স্বাস্থ্য", 5}});
  expect_found(b.find_writing_slips(5),
               {{"বিদ্দা", "বিদ্যা"}, {"আত্তা", "আত্মা"}, {"মহত্ত", "মহত্ত্ব"}, {"কার্র", ""}, {"স্বাস্থ্থ", ""}});
}

// With the bound past a first tier, a form that a word of the tier and a
// rarer word both give is the commoner word's slip; two words of one tier
// leave it no word. A root's progressive with a vowel stem's চ্ছ is left to
// the checker (করচ্ছে: করছে, not করাচ্ছে with its া left out).
TEST(Dictionary, WritingSlipsOfRarerWordsYield) {
  DictionaryBuilder b({}, {});
  b.add_list("বাতাস\nবাতাশ\nকরাচ্ছে\nকরছে\n", kHunspell);
  b.set_counts({{"বাতাস", 9}, {"করছে", 8}, {"করাচ্ছে", 7}, {"বাতাশ", 1}});
  expect_found(b.find_writing_slips(4, 1), {{"বাতাষ", "বাতাস"}, {"করচ্ছে", ""}, {"করাচছে", "করাচ্ছে"}});
  expect_found(b.find_writing_slips(4), {{"বাতাষ", ""}});
}

// Slips of writing of the commonest words that only the OCR lists hold and
// no text uses become spelling fixes, and so do those of the very commonest
// words that any list holds (দুপর, which hunspell-bn holds too). Not an
// inflected or negated form of a known word, a form of swapped letters or a
// ফলা left out at the end, a slip at the first letter or of a name, one
// shorter than four characters but for an aspirate written plain (কতা),
// nor a form the text uses.
TEST(Dictionary, MarksSlipsOnlyTheOcrListsHold) {
  DictionaryBuilder b({}, {});
  b.add_list(
      "কথা\nহাতে\nউচিত\nআগের\nখালু\nক্ষেত্র\nআম\nআমাকে\nকরেন\nকরেনি\nময়লা\nঅবস্থায়\nদুপুর\nদুপর\nদেখতে\nদেক\n"
      "করিতেছে\nকরছি\nকরলাম\nকরতে\n",
      kHunspell);
  // করতেছে: the colloquial progressive, no slip of the sadhu করিতেছে.
  b.add_list("করতেছে\n", kTesseract);
  b.fill_regular_forms();
  b.add_list("উদ্দিন\n", static_cast<Source>(kName | kStandard));
  // দেকতে reads as no দেক with the locative, which follows a vowel only.
  b.add_list("কতা\nহাথে\nউছিত\nআগর\nকালু\nক্ষেত\nআমকে\nকরেননি\nমলয়া\nঅবস্তায়\nউদ্দীন\nদেকতে\n", kTesseract);
  b.add_list("হাথে\nউছিত\nদুপর\n", kScript);
  b.set_counts({{"কথা", 95},
                {"হাতে", 90},
                {"উচিত", 80},
                {"আগের", 70},
                {"খালু", 60},
                {"ক্ষেত্র", 50},
                {"আমাকে", 40},
                {"করেনি", 30},
                {"ময়লা", 20},
                {"অবস্থায়", 15},
                {"অবস্তায়", 1},
                {"দুপুর", 12},
                {"উদ্দিন", 11},
                {"আম", 10},
                {"দেখতে", 9},
                {"করিতেছে", 8}});
  const auto found = b.mark_weakly_known_slips(20);
  EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                       {"উছিত", "উচিত"}, {"কতা", "কথা"}, {"দুপর", "দুপুর"}, {"দেকতে", "দেখতে"}, {"হাথে", "হাতে"}}));
  const auto fixes = b.spelling_fixes({});
  EXPECT_NE(std::find(fixes.begin(), fixes.end(), std::pair<std::string, std::string>{"হাথে", "হাতে"}), fixes.end());
}

// A fixed form that merely begins a standard word must not make the engine's
// lookup mark that word: a found slip gives way (withdrawn, or the weaker
// look-alike it names becomes the misspelling), a filled form of a misspelt
// stem goes, and a pair we chose marks what it marks.
TEST(Dictionary, FixedFormsDoNotMarkTheWordsTheyBegin) {
  // কাণ্ড keeps its ণ্ড (a learned word): no older spelling of কান্ড.
  DictionaryBuilder b({}, WordPatterns::parse("~কাণ্ড\n"));
  b.set_misspellings(Misspellings::parse("দাড়া\tদাঁড়া\nরুপ\tরূপ\n"));
  b.add_list("বীজ\nবীজে\nবীজিত\nবিজিত\nকান\nকাণ্ড\nদাঁড়া\nদাঁড়াবে\nরূপ\nরূপালি\nরুপালি\n", kHunspell);
  b.add_list("বিজিত\nকাণ্ড\nকান্ড\nরুপালি\n", kTesseract);
  b.add_list("বিজ\nবিজে\nবিজিত\nকাণ\nকাণ্ড\nকান্ড\nদাড়ালাম\nদাড়াচ্ছে\nদাড়াতেন\nরুপালি\n", kScript);
  ASSERT_GT(b.fill_regular_forms(), 0u);
  ASSERT_TRUE(b.sources("দাড়াবে") & kFilled);
  auto found = b.find_variant_misspellings({});
  const std::map<std::string, std::string> slips(found.begin(), found.end());
  ASSERT_EQ(slips, (std::map<std::string, std::string>{{"বিজ", "বীজ"}, {"বিজে", "বীজে"}, {"কাণ", "কান"}}));
  const auto guard = b.guard_standard_words({{"যাদু", "জাদু"}});
  // কাণ্ড (কাণ + ্ড) would name কান্ড, which only the web lists hold: the
  // slip goes and কান্ড becomes its misspelling. বিজিত (বিজ + িত) would name
  // বীজিত, which hunspell holds: the slip goes, and with it the longer slip
  // made the same way (বিজে for বীজে).
  EXPECT_EQ(guard.withdrawn, (std::vector<std::string>{"কাণ", "বিজ", "বিজে"}));
  EXPECT_EQ(guard.folded, (std::vector<std::pair<std::string, std::string>>{{"কান্ড", "কাণ্ড"}}));
  EXPECT_EQ(guard.filled_dropped, 1u);
  const auto fixes = b.spelling_fixes({{"যাদু", "জাদু"}});
  const std::map<std::string, std::string> fix_map(fixes.begin(), fixes.end());
  EXPECT_EQ(fixes.front(), (std::pair<std::string, std::string>{"যাদু", "জাদু"}));  // ours come first
  EXPECT_EQ(fix_map.count("বিজ") + fix_map.count("বিজে"), 0u);
  EXPECT_EQ(fix_map.count("কাণ"), 0u);
  EXPECT_EQ(fix_map.at("কান্ড"), "কাণ্ড");
  EXPECT_EQ(fix_map.at("রুপ"), "রূপ");
  const struct {
    const char* word;
    bool kept;
  } cases[] = {
      {"বিজিত", true},   {"বিজ", false},    {"কাণ্ড", true},
      {"কান্ড", false},   {"দাড়াবে", false},  // filled from দাড়া, and দাঁড়াবে is listed
      {"দাড়াতেন", true},                     // listed, not filled
      {"রুপালি", true},                       // our pair রুপ marks it; the word stays
  };
  for (const auto& c : cases) EXPECT_EQ(b.sources(c.word) != 0, c.kept) << c.word;
}

// A name of our lists with a case ending keeps its spelling against the
// older-spelling fix of its start (টাঙ্গা → টাঙা would mark টাঙ্গাইলে as
// টাঙাইলে): the start is withdrawn, and the other spelling, as well
// attested, is no misspelling.
TEST(Dictionary, ANameWithItsCaseEndingIsNotMarked) {
  DictionaryBuilder b({}, {});
  b.add_list("টাঙ্গা\nটাঙা\nটাঙাইলে\n", kHunspell);
  b.add_list("টাঙ্গাইল\n", static_cast<Source>(kOurs | kStandard | kName));
  b.add_list("টাঙ্গাইলে\n", kScript);
  ASSERT_EQ(b.modern_spelling("টাঙ্গা"), "টাঙা");
  const auto guard = b.guard_standard_words({});
  EXPECT_EQ(guard.withdrawn, std::vector<std::string>{"টাঙ্গা"});
  EXPECT_TRUE(guard.folded.empty());
  EXPECT_TRUE(b.sources("টাঙাইলে") != 0 && b.sources("টাঙ্গাইলে") != 0);
}

// The words the checker accepts and nothing offers: blocked words the word
// lists hold (not those only our lists name), and the reformed final ি of
// an adjective of a place or one of our loanwords, with its listed inflected
// forms; not of a learned word, a name, the -ীয় suffix, a short stem or a
// word no edited list or text attests.
TEST(Dictionary, WordsAcceptedButNeverOffered) {
  DictionaryBuilder b(WordPatterns::parse("ধোন\nগালি\n"), WordPatterns::parse("মন্ত্রী\n"));
  b.add_list(
      "ধোন\nইরান\nইরানী\nইরানীদের\nভারত\nভারতী\nভারতীয়\nমন্ত্র\nমন্ত্রী\nকেক\nকেকী\n"
      "থিয়েটার\nথিয়েটারী\n",
      kHunspell);
  b.add_list("গালি\n", kOurs);
  b.add_list("ইরান\nভারত\nমন্ত্র\n", kPlaces);
  b.add_list("ভারতী\n", static_cast<Source>(kOurs | kStandard | kName));
  b.add_list("জাপান\nজাপানী\n", kScript);
  b.add_list("জাপান\n", kPlaces);
  b.set_loanwords({"থিয়েটার", "কেক"});
  b.find_variant_misspellings({});
  EXPECT_EQ(b.unoffered_words(), (std::vector<std::string>{"ইরানি", "ইরানিদের", normalize_word("থিয়েটারি"), "ধোন"}));
  EXPECT_EQ(b.sources("ধোন"), 0u);  // still out of the dictionary
}

// Loanword spellings made from pronunciations are accepted unless the data
// says otherwise: a dictionary word already, a form the fixes mark (a listed
// misspelling, an older spelling), a badly formed one, or a short form one
// slip of the kinds people make from a common word.
TEST(Dictionary, MadeLoanwordsNeverOverrideTheData) {
  DictionaryBuilder b({}, {});
  b.add_list("লাগ\nবেশি\nবেশী\nকারণ\nবনে\nবল\nমাস্ক\nবিল্ব\nরিষ্ট\nকিছু\n", kHunspell);
  b.set_misspellings(Misspellings::parse("কারন\tকারণ\n"));
  b.set_counts(
      {{"লাগ", 40}, {"বেশি", 30}, {"বনে", 20}, {"বল", 20}, {"মাস্ক", 10}, {"বিল্ব", 10}, {"রিষ্ট", 10}, {"কিছু", 10}});
  b.guard_standard_words({});
  const auto s = b.add_unoffered_spellings(
      {"স্প্রিন্টার", "লাগ", "কারন", "বেশী", "লেগ", "ােল", "ট্রেডমিল", "বনেট", "বিল", "বাল", "মাক্স", "বিল্ড", "রিস্ট", "কিচু"},
      {}, 100, 3);
  EXPECT_EQ(b.unoffered_words(), (std::vector<std::string>{"ট্রেডমিল", "বনেট", "বিল্ড", "লেগ", "স্প্রিন্টার"}));
  EXPECT_EQ(s.kept, 5u);  // বনেট: a letter more than বনে is no slip, লেগ: a sign for another, বিল্ড: ড for ব
  EXPECT_EQ(s.known, 1u);    // লাগ
  EXPECT_EQ(s.fixed, 2u);    // কারন, বেশী
  EXPECT_EQ(s.refused, 1u);  // ােল
  // বিল and বাল beside বল (a sign more), মাক্স beside মাস্ক (a cluster's
  // letters swapped), রিস্ট beside রিষ্ট and কিচু beside কিছু (a confused letter)
  EXPECT_EQ(s.near_common, 5u);
}

// The colloquial verb forms of East Bengal speech, made for every verb the
// lists conjugate: a consonant root takes the ই carried into its syllable
// after অ, আ, এ and উ (not after ি: লিখ's is লেইখা, made from লেখ), a vowel
// root of one syllable its verbal noun in -ওন (not a consonant root: করন is
// a slip of কারণ); the verbs whose colloquial stems are irregular take them
// from the table (গেছি, আইছে, কমু, জিগায়). West Bengal's -লুম and -তুম
// past is made on each -লাম and -তাম form beside its polite form (not
// সালাম's), but the sadhu ones (ঘুমাইলাম beside ঘুমালাম). A misspelt stem
// makes none; the vetting leaves out what the dictionary holds and a short
// form one slip from a common word, unless that word is the form's stem
// with another ending.
// না written onto a finite verb form becomes the two words; a noun in না
// (a bare stem and না, a form in -ও, one hunspell-bn holds) and a name stay.
TEST(Dictionary, SplitsTheNegativeWrittenOntoAVerb) {
  DictionaryBuilder b({}, {});
  b.add_list(
      "করছে\nকরে\nঘটছে\nঘট\nখাচ্ছে\nখাব\nপাচ্ছে\nপাও\nহচ্ছে\nহবে\nহ\u09DF\nহাসছে\nহাসি\nযাচ্ছে\nযাত\nযাতনা\nমি\n"
      "বই\n",
      kHunspell);
  // হয়: a consonant stem of one letter with a vowel stem's ending; বই no verb's.
  b.add_list("করেনা\nঘটনা\nখাবনা\nপাওনা\nহবেনা\nহ\u09DFনা\nপালনা\nমিনা\nপাল\nবইনা\n", kTesseract);
  b.add_list("হাসিনা\n", static_cast<Source>(kOurs | kStandard | kName));
  b.fill_regular_forms();
  b.set_counts({});
  const auto found = b.split_joined_negatives();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"করেনা", "করে না"}, {"খাবনা", "খাব না"}, {"হবেনা", "হবে না"}, {"হ\u09DFনা", "হ\u09DF না"}};
  EXPECT_EQ(found, expected);
  const auto fixes = b.spelling_fixes({});
  for (const auto& pair : expected) EXPECT_NE(std::find(fixes.begin(), fixes.end(), pair), fixes.end()) << pair.first;
}

// Two words of a phrase written as one, the second a finite verb, which
// our text writes apart: not without that evidence, not with a noun's form
// second (ভাবে, which has its genitive), nor a word an edited list holds.
TEST(Dictionary, SplitsAPhraseWrittenAsOneWord) {
  DictionaryBuilder b({}, {});
  b.add_list(
      "মনে\nহ\u09DF\nহচ্ছে\nভালো\nলাগে\nলাগছে\nলাগছি\nভাব\nভাবে\nভাবের\nভাবছে\nবিশেষ\nখেলা\nঘুরে\nফিরে\nফিরছে\n"
      "হ\u09DFে\nগেছে\nগেছি\n",
      kHunspell);
  // গেছে: a perfect, the conjunctive গে with the progressive's endings.
  b.add_list("মনেহ\u09DF\nভালোলাগে\nবিশেষভাবে\nখেলালাগে\nঘুরেফিরে\nহ\u09DFেগেছে\n", kTesseract);
  b.add_list("ঘুরেফিরে\n", kHunspell);
  b.fill_regular_forms();
  b.set_counts({});
  b.set_our_pairs({{"মনে হ\u09DF", 9},
                   {"ভালো লাগে", 3},
                   {"বিশেষ ভাবে", 2},
                   {"খেলা লাগে", 1},
                   {"ঘুরে ফিরে", 4},
                   {"হ\u09DFে গেছে", 5}});
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ভালোলাগে", "ভালো লাগে"}, {"মনেহ\u09DF", "মনে হ\u09DF"}, {"হ\u09DFেগেছে", "হ\u09DFে গেছে"}};
  EXPECT_EQ(b.split_joined_phrases(), expected);
}

// Two words our text writes apart, one of them a word of one letter or one
// that stands apart in a phrase, written as one word only the OCR lists
// hold: not two words that make compounds as often, nor without the
// evidence, nor a past habitual in -তো, nor a known word with an ending
// (আমিরাতে, in the Emirates, is no আমি রাতে), nor a word an edited list
// holds or no list does (the spell checker reads those itself).
TEST(Dictionary, SplitsTheWordsOurTextWritesApart) {
  DictionaryBuilder b({}, {});
  b.add_list("আমি\nতো\nকিছু\nনা\nপ্রধান\nশিক্ষক\nবল\nবলত\nএই\nসে\nশুভ\nজন্মদিন\nরাতে\nআমিরাত\n", kHunspell);
  b.add_list("আমিতো\nকিছুনা\nপ্রধানশিক্ষক\nবলতো\nএইতো\nসেতো\nআমিরাতে\n", kTesseract);
  b.add_list("সেতো\n", kHunspell);
  b.set_counts({});
  b.set_our_pairs({{"আমি তো", 5},
                   {"কিছু না", 3},
                   {"প্রধান শিক্ষক", 4},
                   {"বল তো", 3},
                   {"এই তো", 2},
                   {"সে তো", 6},
                   {"শুভ জন্মদিন", 8},
                   {"আমি রাতে", 4}});
  const std::vector<std::pair<std::string, std::string>> expected = {{"আমিতো", "আমি তো"}, {"কিছুনা", "কিছু না"}};
  EXPECT_EQ(b.split_phrases_written_apart(), expected);
  const auto fixes = b.spelling_fixes({});
  for (const auto& pair : expected) EXPECT_NE(std::find(fixes.begin(), fixes.end(), pair), fixes.end()) << pair.first;
}

// The words hunspell-bn holds with a first part the reform writes with ো
// (ভাল: ভালো) get their reformed spelling, where our text writes such a
// word so; not the first part's own verb (কিলছে) nor a word that merely
// begins so.
TEST(Dictionary, ReformsTheFirstPartOfAWord) {
  DictionaryBuilder b({}, {});
  b.add_list("ভাল\nভালো\nভালবাসা\nভালবেসেছেন\nকিল\nকিলো\nকিলছে\nকিলমিটার\n", kHunspell);
  b.set_counts({});
  b.set_our_counts({{"ভালো", 20}, {"ভালোবাসা", 3}, {"কিলো", 20}});
  const std::vector<std::pair<std::string, std::string>> expected = {{"ভালবাসা", "ভালোবাসা"},
                                                                     {"ভালবেসেছেন", "ভালোবেসেছেন"}};
  EXPECT_EQ(b.add_reformed_first_parts(), expected);
  EXPECT_EQ(b.modern_spelling("ভালবেসেছেন"), "ভালোবেসেছেন");
  EXPECT_EQ(b.modern_spelling("কিলছে"), std::nullopt);
}

// The adverbs in -ত and -শ lose the visarga the lists keep; not a verb
// form's (করতঃ) nor one after one letter (ততঃ, স্বতঃ).
TEST(Dictionary, AdverbsWithoutTheirVisarga) {
  DictionaryBuilder b({}, {});
  b.add_list(
      "প্রধান\nপ্রধানত\nপ্রধানতঃ\nক্রম\nক্রমশ\nক্রমশঃ\nভুল\nভুলবশত\nভুলবশতঃ\nকর\nকরত\nকরতঃ\nকরছে\n"
      "ত\nতত\nততঃ\nস্ব\nস্বত\nস্বতঃ\n",
      kHunspell);
  b.set_counts({});
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ক্রমশঃ", "ক্রমশ"}, {"প্রধানতঃ", "প্রধানত"}, {"ভুলবশতঃ", "ভুলবশত"}};
  EXPECT_EQ(b.drop_adverb_visarga(), expected);
}

TEST(Dictionary, MakesTheColloquialVerbFormsOfEveryVerb) {
  DictionaryBuilder b({}, {});
  b.set_misspellings(Misspellings::parse("দাড়া\tদাঁড়া\n"));
  b.add_list(
      "করছি\nকরলাম\nকরবেন\nকরতে\nদেখছি\nদেখলেন\nদেখতে\nডুবছে\nডুবলাম\nডুবতে\nআসছি\nআসলেন\nআসতে\n"
      "লিখছি\nলিখলাম\nলিখতে\nজানছি\nজানলাম\nজানতে\nজনতা\nঘুমাচ্ছি\nঘুমালাম\nঘুমাতে\nখাচ্ছে\nখাবে\n"
      "দিচ্ছে\nদেবে\nহচ্ছে\nহবে\nদাঁড়ালাম\nদাঁড়াবেন\nদাঁড়াতে\nকর্তা\nগেলাম\nগেলেন\nসালাম\nকই\n",
      kHunspell);
  b.add_list("দাড়ালাম\nদাড়াচ্ছে\nঘুমাইলাম\nঘুমাইলেন\nদিলাম\nদিলেন\nবলেছিলাম\nবলেছিলেন\nযাচ্ছিলাম\nযাচ্ছিলেন\n", kScript);
  b.fill_regular_forms();
  b.set_counts({{"জনতা", 50}, {"কর্তা", 50}, {"দেখতে", 50}});
  b.guard_standard_words({});
  std::vector<std::string> forms, stems;
  for (const auto& [form, stem] : b.colloquial_verb_forms()) {
    forms.push_back(form);
    stems.push_back(stem);
  }
  const std::set<std::string> made(forms.begin(), forms.end());
  const struct {
    const char* form;
    bool made;
  } cases[] = {
      {"করমু", true},     {"আসমু", true},     {"লিখমু", true},    {"করুম", true},     {"দেখুম", true},    {"খাুম", false},
      {"দেখতাছি", true}, {"দেখতেছে", true}, {"করতেছিল", true}, {"করছস", true},    {"কইরা", true},    {"কইরো", true},
      {"কইরেন", true},   {"দেইখা", true},   {"ডুইবা", true},    {"আইসা", true},    {"লিইখা", false},  {"লেইখা", false},
      {"করন", false},    {"খামু", true},     {"খাইতাছস", true}, {"খাইছে", true},   {"খাইয়া", true},   {"খাইও", true},
      {"খাইয়েন", true},  {"খাওন", true},    {"খায়া", true},    {"খাতাছি", false}, {"দিমু", true},     {"দিতাছি", true},
      {"দিছস", true},    {"দিয়া", true},    {"দেওন", true},    {"হমু", true},      {"হইতাছে", true},  {"হইয়া", true},
      {"হওন", true},     {"ঘুমামু", true},    {"ঘুমায়া", true},   {"ঘুমাইছে", true},  {"ঘুমাইতা", true},  {"দাঁড়ামু", true},
      {"দাড়ামু", false},  {"যামু", true},     {"যাইতাছি", true}, {"গেছি", true},    {"গেছস", true},    {"গেছিলাম", true},
      {"গেছিলি", true},  {"আইছি", true},    {"আইতাছি", true},  {"আইলাম", true},   {"আছিল", true},    {"আছস", true},
      {"কমু", true},      {"কয়", true},      {"কইছে", true},    {"কইতাছি", true},  {"কইয়া", true},    {"কইলাম", true},
      {"লইছি", true},    {"জিগায়", true},   {"জিগাইছে", true}, {"জিগাইয়া", true}, {"গেতাছি", false}, {"আইমু", false},
      {"কইমু", false},    {"করলুম", true},    {"দেখতুম", true},   {"গেলুম", true},    {"দিলুম", true},    {"বলেছিলুম", true},
      {"যাচ্ছিলুম", true}, {"ঘুমালুম", true},   {"সালুম", false},   {"ঘুমাইলুম", false}, {"দাঁড়ালুম", true},  {"দাড়ালুম", false},
      {"করবা", true},    {"লিখবা", true},   {"খাবা", true},    {"ঘুমাবা", true},   {"করলা", true},    {"দেখলা", true},
      {"খাইলা", true},   {"ঘুমাইলা", true},  {"দিলা", true},    {"খাইবা", false},
  };
  for (const auto& c : cases) EXPECT_EQ(made.count(normalize_word(c.form)) > 0, c.made) << c.form;
  // The south-west's infinitive, progressive and perfect, the future of the
  // west of West Bengal, the intimate second person's -িস and Sylhet's polite
  // -ইন; not the progressive on a vowel root's raised stem.
  for (const char* form : {"দেখতি", "করতিছে", "করিছি", "লিখিছেন", "খাতি", "দিতি", "আসবেক", "করবেক", "খাইছিস", "করছইন"})
    EXPECT_TRUE(made.count(normalize_word(form))) << form;
  EXPECT_FALSE(made.count(normalize_word("খাতিছে")));
  const auto s = b.add_unoffered_spellings(forms, {}, 100, 3, stems);
  const auto unoffered = b.unoffered_words();
  auto accepted = [&](const char* w) {
    return std::binary_search(unoffered.begin(), unoffered.end(), normalize_word(w));
  };
  EXPECT_TRUE(accepted("কইরা") && accepted("খাইতাছি") && accepted("গেছিলি") && accepted("করলুম"));
  EXPECT_TRUE(accepted("দেখতা"));                    // beside দেখতে, its own stem's
  EXPECT_FALSE(accepted("করছি") || accepted("কই"));  // dictionary words
  EXPECT_FALSE(accepted("জানতা"));                   // a sign more than জনতা
  EXPECT_FALSE(accepted("করতা"));                    // a sign less than কর্তা, whose র joins the ত
  EXPECT_GT(s.known, 0u);
  EXPECT_GT(s.near_common, 0u);
}

// The chats of East Bengal write the ছ of the perfect and the progressive
// স (করসি, খাইসি, করতেসি): each such form of a verb the text uses gets its
// standard form, the perfect on the conjunctive the lists show.
TEST(Dictionary, ChatSpellingsOfThePerfectAndTheProgressive) {
  DictionaryBuilder b({}, {});
  b.add_list(
      "করছি\nকরলাম\nকরবেন\nকরতে\nকরে\nকরেছি\nকরেছে\nরাখছি\nরাখলাম\nরাখতে\nরেখে\nরেখেছি\nরেখেছে\n"
      "খাচ্ছি\nখাচ্ছে\nখাবে\nখে\u09DFে\nখে\u09DFেছি\nখে\u09DFেছে\nদিচ্ছি\nদিচ্ছে\nদেবে\nদি\u09DFে\nদি\u09DFেছি\nদি\u09DFেছে\n"
      "ঘুমাচ্ছি\nঘুমালাম\nঘুমাতে\nঘুমি\u09DFে\nঘুমি\u09DFেছি\nঘুমি\u09DFেছে\nলিখছি\nলিখলাম\nলিখতে\nলিখে\nলিখেছি\n"
      "লিখেছে\nকরসে\n",
      kHunspell);
  b.add_list("দিসি\nরাখসি\n", kTesseract);
  b.fill_regular_forms();
  b.set_counts({{"করে", 9},
                {"রেখে", 9},
                {"খে\u09DFে", 9},
                {"দি\u09DFে", 9},
                {"ঘুমি\u09DFে", 9},
                {"করছি", 9},
                {"খাচ্ছি", 9},
                {"রাখসি", 1}});
  // "" for a form that must stay no misspelling.
  expect_found(b.add_chat_verb_spellings(), {
                                                {"করসি", "করেছি"},
                                                {"রাখসি", ""},  // a form the text uses
                                                {"খাইসি", "খে\u09DFেছি"},
                                                {"দিসি", "দি\u09DFেছি"},  // though the OCR lists hold it
                                                {"ঘুমাইসি", "ঘুমি\u09DFেছি"},
                                                {"করতেসি", "করছি"},
                                                {"করতাসি", "করছি"},
                                                {"খাইতেসি", "খাচ্ছি"},
                                                {"করসে", ""},   // a word the list holds
                                                {"লিখসি", ""},  // a verb the text never uses
                                                {"করস", ""},    // the bare stem's person is too short a form
                                            });
}

// An adverb the lists hold only with its final visarga gets its reformed
// spelling beside it; an abbreviation, a noun in -ঃ and an adverb whose
// reformed form is listed get none.
TEST(Dictionary, AdverbsWithoutTheirFinalVisarga) {
  DictionaryBuilder b({}, {});
  b.add_list("চতুর্থ\nচতুর্থতঃ\nখণ্ড\nখণ্ডশঃ\nভ্রমবশতঃ\nমূলতঃ\nমূলত\nডঃ\nমনঃ\n", kHunspell);
  EXPECT_EQ(b.add_reformed_final_visarga(), (std::vector<std::pair<std::string, std::string>>{
                                                {"খণ্ডশঃ", "খণ্ডশ"}, {"চতুর্থতঃ", "চতুর্থত"}, {"ভ্রমবশতঃ", "ভ্রমবশত"}}));
  EXPECT_NE(b.sources("চতুর্থত") & kHunspell, 0u);
}

// The reformed -ি of a word derived from a current listed word with -ী,
// which the lists keep only in the older spelling (আদালত, আদালতী:
// আদালতি), becomes a word and the older form's fix names it; not where the
// word is a learned one: on the tatsama list, its stem shown learned by a
// Sanskrit derivative, a letter or an action noun's -অন, the modern web list
// writing it with ী, or its stem no current word.
TEST(Dictionary, ReformedFinalIOfDerivedWords) {
  DictionaryBuilder b({}, WordPatterns::parse("রোগী\n"));
  b.add_list(
      "আদালত\nআদালতী\nরোগ\nরোগী\nসাহস\nসাহসী\nসাহসিক\nদোষ\nদোষী\nবন্ধন\nবন্ধনী\nবিজয়\n"
      "বিজয়ী\nকবুতর\nকবুতরী\n",
      kHunspell);
  b.add_list("আদালত\nরোগ\nসাহস\nদোষ\nবন্ধন\nবিজয়\nবিজয়ী\nকবুতর\n", kTesseract);
  b.set_counts({{"আদালত", 4}, {"রোগ", 9}, {"সাহস", 3}, {"দোষ", 2}, {"বন্ধন", 1}, {normalize_word("বিজয়"), 5}});
  b.find_variant_misspellings({});
  EXPECT_EQ(b.add_reformed_final_i(), (std::vector<std::pair<std::string, std::string>>{{"আদালতী", "আদালতি"}}));
  EXPECT_NE(b.sources("আদালতি") & kHunspell, 0u);  // it holds the lists of its older form
  EXPECT_EQ(b.modern_spelling("আদালতী"), "আদালতি");
  const auto fixes = b.spelling_fixes({});
  EXPECT_NE(std::find(fixes.begin(), fixes.end(), std::pair<std::string, std::string>{"আদালতী", "আদালতি"}),
            fixes.end());
  for (const char* learned : {"রোগী", "সাহসী", "দোষী", "বন্ধনী", "বিজয়ী", "কবুতরী"}) {
    const std::string w = normalize_word(learned);
    EXPECT_EQ(b.modern_spelling(w), std::nullopt) << learned;
    EXPECT_FALSE(b.sources(w.substr(0, w.size() - std::string_view("ী").size()) + "ি")) << learned;
  }
}

// The verbs the lists hardly conjugate: a root in অ known by its verbal noun,
// conjunctive, infinitive and causative; the unraised stem of a raised root
// known by its verbal noun; the -লো spelling of a listed past in -ল. Not a
// root in another vowel (the stem of a verb in া), nor the sadhu past, nor a
// noun beside a name in -লাম.
TEST(Dictionary, FillsInTheVerbsTheListsHardlyConjugate) {
  DictionaryBuilder b({}, {});
  b.add_list(
      "চড়া\nচড়ে\nচড়তে\nচড়ানো\nঘুম\nঘুমা\nঘুমে\nঘুমতে\nঘুমানো\nলিখছি\nলিখলাম\nলেখা\n"
      "গাইল\nগাইলাম\nগাইলেন\nবলিল\nবলিলাম\nবলিলেন\nসাল\nসালাম\n",
      kTesseract);
  b.fill_regular_forms();
  const struct {
    const char* word;
    bool made;
  } cases[] = {
      {"চড়ছি", true},   {"চড়েছিলাম", true}, {"চড়ো", true},
      {"চড়লো", true},   {"ঘুমছি", false},    {"ঘুমেছি", false},  // ঘুমা's: ঘুমাচ্ছি, ঘুমিয়েছি
      {"লেখোনি", true}, {"লেখেন", true},    {"লেখছি", false},
      {"গাইলো", true},  {"বলিলো", false},   {"সালো", false},
  };
  for (const auto& c : cases) EXPECT_EQ(b.sources(c.word) != 0, c.made) << c.word;
}

// Verb forms filled in from the stems the lists conjugate, and the forms that
// must not be made: a noun that only looks like a stem, the plain present of
// a raised stem, a perfect in -ে the lists never show, the monosyllabic
// stems whose forms are irregular.
TEST(Dictionary, FillsInVerbFormsOfStemsTheListsConjugate) {
  DictionaryBuilder b({}, {});
  b.add_list(
      "তুলছে\nতুললাম\nতোলে\nলিখছি\nলিখলেন\nলেখে\nধরছি\nধরবেন\nধরেছে\nদৌড়াবেন\nদৌড়ালেন\n"
      "পৌঁছাবেন\nপৌঁছালেন\nপৌঁছেছে\nএগোলাম\nএগোতেন\nএগিয়ে\nঘুমাবেন\nঘুমাতাম\nঘুমে\n"
      "ফেরালাম\nফেরাতেন\nফিরছি\nফিরলেন\nমিটিং\nরং\nখাচ্ছি\nখালাম\nইসলাম\nখাওয়াচ্ছে\nখাওয়ালেন\n",
      kHunspell);
  b.add_list("পৌছাবেন\nপৌছালেন\nপৌঁছাবেন\nপৌঁছালেন\nদাড়ালাম\nদাড়াবেন\nদাঁড়ালাম\nদাঁড়াবেন\nদাঁড়িয়ে\n", kTesseract);
  b.add_list("দাঁড়ালাম\nদাঁড়াবেন\nদাঁড়িয়ে\n", kHunspell);
  EXPECT_GT(b.fill_regular_forms(), 0u);
  const struct {
    const char* word;
    bool made;
  } cases[] = {
      {"তুলছিলেন", true},  {"তুলবো", true},        {"তুলি", true},         {"তুলে", true},
      {"তুলো", false},     {"তুলেন", false},   // the present keeps ও: তোলো, তোলেন
      {"লিখছিলাম", true}, {"লেখছি", false},  // লেখ is the unraised stem of লিখ
      {"ধরোনি", true},    {"ধরেছিলাম", true},    {"ধরলো", true},        {"ধরিসনি", true},
      {"ধরবার", true},    {"দৌড়াসনি", true},     {"দৌড়াবার", true},  // তুই's negative, -বার
      {"তুলেছি", false},                                              // no perfect of তুল in the lists
      {"দৌড়াচ্ছে", true},  {"দৌড়াই", true},       {"দৌড়ায়", true},       {"দৌড়ায়নি", true},
      {"দৌড়িয়ে", true},   {"দৌড়িয়েছিলাম", true},  // -িয়ে is a verb's own
      {"পৌঁছালাম", true},  {"পৌঁছেছিলাম", true},   {"পৌঁছিয়ে", true},      {"এগোল", true},
      {"এগোচ্ছে", true},   {"এগিয়েছিস", true},    {"ঘুমাচ্ছিলাম", true},   {"ঘুমেছি", false},  // ঘুমে is a noun's form
      {"ফিরিয়েছে", true}, {"ফেরিয়ে", false},  // ফেরা raises to the ফির the lists conjugate
      {"ফেরাচ্ছে", true},  {"ফেরেন", false},   // ফের is no stem the lists conjugate
      {"খাচ্ছে", false},   {"খাবো", false},    // a stem of one syllable
      {"ইসছি", false},                        // ইসলাম is no verb
      {"খাওয়াবে", true},  {"খাওয়িয়ে", false},    {"দাঁড়িয়েছিলাম", true}, {"আড়াইশো", true},
      {"বারোশো", true},                     // hundreds are written as one word
      {"আড়াইশ", true},    {"বারোশ", true},  // also without their closing ো
      {"মিটিংয়ে", true},  {"মিটিংয়ের", true},    {"রংয়ে", false},
  };
  for (const auto& c : cases) EXPECT_EQ(b.sources(c.word) != 0, c.made) << c.word;
  // A filled form keeps the lists of its stem's forms and never outranks a listed word.
  EXPECT_EQ(b.sources("দৌড়াচ্ছে"), kFilled | kHunspell);

  // A filled form of a misspelt stem is still found as a slip; a filled form
  // is never the modern spelling of a listed word.
  b.set_counts({{"দাঁড়ালাম", 9}, {"পৌঁছালেন", 5}});
  auto found = b.find_variant_misspellings({});
  std::map<std::string, std::string> pairs(found.begin(), found.end());
  EXPECT_EQ(pairs["দাড়াচ্ছে"], "দাঁড়াচ্ছে");
  EXPECT_EQ(pairs["পৌছাচ্ছিলেন"], "পৌঁছাচ্ছিলেন");
  b.add_list("ধরিনী\n", kHunspell);  // ধরিনি is filled (ধর + িনি)
  for (const auto& [older, modern] : b.older_spellings()) EXPECT_NE(older, "ধরিনী") << modern;
}

// A verb in া whose stem the lists also show twice with ো after ি, ু or ৌ
// (ঘুমো, ঘুমোতে) takes every form on the ো stem, as West Bengal writes it.
// Not a stem in ো shown once, a noun in ো after another vowel (আলোয়), nor
// the causative of a root the lists show in its progressive (ঘুরা of ঘুর,
// whose ঘুরো is the root's imperative).
TEST(Dictionary, FillsTheStemInOOfAVerbInA) {
  DictionaryBuilder b({}, {});
  b.add_list(
      "ঘুমাচ্ছে\nঘুমাবেন\nঘুমাতাম\nঘুমো\nঘুমোতে\nলুকাচ্ছে\nলুকালাম\nলুকাবেন\nলুকো\nআলাচ্ছে\nআলালাম\n"
      "আলাবেন\nআলো\nআলোতে\nআলোয়\nঘুরছে\nঘুরলাম\nঘুরাচ্ছে\nঘুরালাম\nঘুরাবেন\nঘুরো\nঘুরোতে\n"
      "দৌড়াচ্ছে\nদৌড়াবেন\nদৌড়ালাম\nদৌড়োয়\nদৌড়োলে\n",
      kHunspell);
  b.fill_regular_forms();
  const struct {
    const char* word;
    bool made;
  } cases[] = {
      {"ঘুমোচ্ছে", true},  {"ঘুমোলাম", true},  {"ঘুমোত", true},    {"ঘুমোবে", true},
      {"ঘুমোনো", true},   {"ঘুমোবার", true},  {"ঘুমোসনি", true},  {"ঘুমাচ্ছিলাম", true},  // the া stem keeps its forms
      {"দৌড়োচ্ছে", true}, {"দৌড়োনো", true},                                           // shown by two endings
      {"লুকোচ্ছে", false}, {"আলোচ্ছে", false}, {"আলোলাম", false}, {"ঘুরোচ্ছে", false},
  };
  for (const auto& c : cases) EXPECT_EQ(b.sources(normalize_word(c.word)) != 0, c.made) << c.word;
}

TEST(Dictionary, WritesOneCompactObjectInGroupOrder) {
  DictionaryBuilder b({}, {});
  b.add_list("কলম\nঅজানা\n", kTesseract);
  std::string json = write_dictionary(b.groups());
  EXPECT_TRUE(json.starts_with("{\"a\":[\"অজানা\"],\"aa\":[\"া\"],\"i\":[\"ি\"],"));
  EXPECT_NE(json.find(",\"k\":[\"কলম\"],\"kh\":[],"), std::string::npos);
  EXPECT_TRUE(json.ends_with(",\"y\":[],\"khandatta\":[]}"));
  EXPECT_EQ(json.find_first_of(" \n"), std::string::npos);
}

TEST(English, LoanwordsSoundAlikeTranslationsDoNot) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"computer", "কম্পিউটার", true}, {"password", "পাসওয়ার্ড", true}, {"video", "ভিডিও", true},
      {"file", "ফাইল", true},         {"news", "নিউজ", true},         {"school", "স্কুল", true},
      {"change", "চেঞ্জ", true},       {"nature", "নেচার", true},      {"account", "অ্যাকাউন্ট", true},
      {"station", "স্টেশন", true},     {"weather", "ওয়েদার", true},    {"dhaka", "ঢাকা", true},
      {"border", "সীমানা", false},    {"hour", "ঘন্টা", false},        {"dog", "কুকুর", false},
      {"table", "টেবিলগুলো", false},   {"documents", "ডকুমেন্ট", false}, {"key", "চাবি", false},
  };
  for (const auto& [en, bn, want] : cases) {
    EXPECT_EQ(sounds_alike(en, bn), want)
        << en << " " << bn << ": " << english_outline(en) << " / " << bangla_outline(bn);
  }
}

TEST(English, KeepsCheckedSpellingsOursFirstAndWritesTheListFormat) {
  EnglishListBuilder b([](const std::string& bn) { return bn != "ডেটা"; });
  EXPECT_EQ(b.add_own("data", {"ডাটা", "ডেটা"}), (std::vector<std::string>{"data\tডেটা\tdoes not round-trip"}));
  b.add_found("data", "ডাটা", 3);
  b.add_found("academic", "অ্যাকাডেমিক", 1);
  b.add_found("academic", "একাডেমিক", 4);
  b.add_found("academic", "একাডেমীক", 1);
  b.add_found("academic", "অ্যাকাডেমীক", 1);
  b.add_found("academic", "একাডেমিকস", 9);  // sounds unlike: the English has no s
  b.add_found("border", "সীমানা", 9);
  EXPECT_EQ(b.rejected(), 2u);
  auto entries = b.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].en, "academic");
  EXPECT_EQ(entries[0].bn, (std::vector<std::string>{"একাডেমিক", "অ্যাকাডেমিক", "অ্যাকাডেমীক"}));
  EXPECT_EQ(entries[1].bn, (std::vector<std::string>{"ডাটা"}));
  entries[1].bangla_first = true;
  EXPECT_EQ(write_english_list(entries),
            "[\n"
            "  {\"en\": \"academic\", \"bn\": [\"একাডেমিক\", \"অ্যাকাডেমিক\", \"অ্যাকাডেমীক\"]},\n"
            "  {\"en\": \"data\", \"bn\": [\"ডাটা\"], \"banglaFirst\": true}\n"
            "]\n");
}
