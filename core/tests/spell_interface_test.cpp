// The spell checker through the C interface, on the compiled-in data. ctest
// runs every test in a process of its own, so each starts without the
// process's checker.
#include <gtest/gtest.h>

#include <random>

#include "test_files.h"
#include "unicode.h"
#include "zarvik/core.h"

#include <nlohmann/json.hpp>

using namespace zarvik;

namespace {

std::optional<std::string> take(char* text) {
  if (text == nullptr) return std::nullopt;
  std::string copy(text);
  core_string_free(text);
  return copy;
}

struct Engine {
  CoreEngine* handle = core_engine_new(nullptr);
  ~Engine() { core_engine_free(handle); }
};

nlohmann::json check(CoreEngine* e, const std::string& text, const char* options = "{}") {
  return nlohmann::json::parse(*take(core_spell_check(e, text.c_str(), options)));
}

std::vector<std::string> words_of(const nlohmann::json& misspellings) {
  std::vector<std::string> out;
  for (const auto& m : misspellings) out.push_back(m["word"]);
  return out;
}

TEST(SpellInterface, NothingBeforeAnEngineThenEverythingWithout) {
  TempFolder tmp;
  const auto file = (tmp / "spelling-words.json").string();
  core_spell_load_words(nullptr, file.c_str());
  core_spell_add(nullptr, "কলম");
  core_spell_remove(nullptr, "কলম");
  EXPECT_EQ(take(core_spell_check(nullptr, "কলম", "{}")), std::nullopt);
  EXPECT_EQ(take(core_spell_suggestions(nullptr, "কলম")), std::nullopt);
  EXPECT_EQ(take(core_spell_words(nullptr)), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(file));

  {
    Engine e;
    EXPECT_EQ(take(core_spell_words(e.handle)), "[]");
  }
  // The checker keeps the first engine alive after its handle is gone.
  core_spell_add(nullptr, "ক\"খ");
  EXPECT_EQ(take(core_spell_words(nullptr)), R"(["ক\"খ"])");
  EXPECT_EQ(take(core_spell_check(nullptr, "", nullptr)), "[]");
  EXPECT_NE(take(core_spell_suggestions(nullptr, "কলন")), std::nullopt);
}

TEST(SpellInterface, ChecksWithPositionsAndOptions) {
  Engine e;
  EXPECT_EQ(take(core_spell_check(e.handle, "", "{}")), "[]");
  EXPECT_EQ(take(core_spell_check(e.handle, "\xFF\xFE কখগঘ", "{}")), "[]");  // not UTF-8: the empty text

  const std::string everyday =
      "আমি বাংলায় গান গাই। তুমি কোথায় যাচ্ছ? আমরা সবাই মিলে কাজ করেছিলাম, আর বাংলাদেশের মানুষ খুশি।";
  EXPECT_EQ(check(e.handle, everyday), nlohmann::json::array());

  // An emoji before a misspelt word counts two units.
  EXPECT_EQ(take(core_spell_check(e.handle, "আমি 😀 কখগঘ", "{}")), R"([{"start":7,"end":11,"word":"কখগঘ"}])");

  // NULL and "{}" both turn every option on; a digit word is reported only
  // with ignoreNumbers off.
  for (const char* options : {static_cast<const char*>(nullptr), "{}", "not json"}) {
    EXPECT_EQ(take(core_spell_check(e.handle, "১২৩ কলম২ ক", options)), "[]");
  }
  EXPECT_EQ(words_of(check(e.handle, "১২৩ কলম২ ক", R"({"ignoreNumbers":false})")),
            (std::vector<std::string>{"১২৩", "কলম২"}));

  // A spelling the dictionary knows but the standard rejects is reported.
  EXPECT_EQ(words_of(check(e.handle, "সরকারী অফিস")), std::vector<std::string>{"সরকারী"});
}

TEST(SpellInterface, Suggestions) {
  Engine e;
  auto s = nlohmann::json::parse(*take(core_spell_suggestions(e.handle, "সরকারী")));
  ASSERT_TRUE(s["suggestions"].is_array() && s["all"].is_array());
  EXPECT_EQ(s["suggestions"][0], "সরকারি");
  EXPECT_EQ(s["all"][0], "সরকারি");
  EXPECT_EQ(std::string(*take(core_spell_suggestions(e.handle, ""))), R"({"suggestions":[],"all":[]})");

  // Common slips find the word that was meant among the first three.
  const std::vector<std::pair<std::string, std::string>> slips = {
      {"দির্ঘ", "দীর্ঘ"},
      {"শরকার", "সরকার"},
      {"বিসেষ", "বিশেষ"},
      {"জদি", "যদি"},
      {"সাধারন", "সাধারণ"},
      {"পেযেছি", "পে\u09DFেছি"},
      {"এতিহ্য", "ঐতিহ্য"},
      {"প্রকিতি", "প্রকৃতি"},
      {"দুখ্খ", "দুঃখ"},
      {"এ্যালার্ম", "অ্যালার্ম"},
      {"দুঃচিন্তা", "দুশ্চিন্তা"},
      {"দুঃপ্রাপ্য", "দুষ্প্রাপ্য"},
      {"বহিঃআগত", "বহিরাগত"},
      {"মনঃযোগ", "মনোযোগ"},
      {"পুনঃনির্মাণ", "পুনর্নির্মাণ"},
      // Further than one edit of a character, and nothing near by sound.
      {"গামীণ", "গ্রামীণ"},
      // A first vowel's letter confused: found by sound (a হ in the word),
      // or by the letter that sounds the same or nearly.
      {"ঈতিহাস", "ইতিহাস"},
      {"ওপন্যাসিক", "ঔপন্যাসিক"},
      {"ঔষুধ", "ওষুধ"},
      {"ওইক্যবদ্ধ", "ঐক্যবদ্ধ"},
      // ৈ written as the two vowels it is said as, or ৌ as the ো it is
      // said nearly as.
      {"নইতিক", "নৈতিক"},
      {"জোলুস", "জৌলুস"},
      {"সোজন্যে", "সৌজন্যে"},
      // English "u" said "yu" written a plain উ.
      {"কম্পুটার", "কম্পিউটার"},
      {"উনিভার্সিটি", "ইউনিভার্সিটি"},
      // The vowel of "cat" written as it is said, or the reverse.
      {"ড্যান্টাল", "ডেন্টাল"},
      {"অ্যাক", "এক"},
      // An aspirate written as its plain stop.
      {"বিত্তি", "ভিত্তি"},
      {"আগাত", "আঘাত"},
      {"পেসবুক", "ফেসবুক"},
      // A ফলা that is not said left out.
      {"শশান", "শ্মশান"},
      // হ and its ফলা written in the order they are said.
      {"জিব্হা", "জিহ্বা"},
      {"গব্হর", "গহ্বর"},
      // A common word a letter away, nearer than the rare words that sound
      // alike, though not by a change of sound.
      {"ব্যকরণ", "ব্যাকরণ"},
      {"পুরহিত", "পুরোহিত"},
      {"পবিরার", "পরিবার"},
      {"দুক্খ", "দুঃখ"},
      {"বিঙ্গাপন", "বিজ্ঞাপন"},
      // A common word a letter away, not as near as the best of the rare
      // words that sound alike, before the next of them.
      {"ব্যধি", "ব্যাধি"},
      {"সম্রাজ্য", "সাম্রাজ্য"},
      {"আপনরা", "আপনারা"},
      // A compound no list holds, one part misspelt.
      {"বন্যাদুর্গতো", "বন্যাদুর্গত"},
      {"উন্ন\u09DFনমুলক", "উন্ন\u09DFনমূলক"},
      // A compound with one sound's spelling mended wherever it stands.
      {"ব্রিদ্ধভাতা", "বৃদ্ধভাতা"},
      {"রিণখেলাপি", "ঋণখেলাপি"},
      {"অংগদান", "অঙ্গদান"},
      // A learned prefix's visarga written র্ before a voiceless letter.
      {"পুনর্প্রচার", "পুনঃপ্রচার"},
      // A hasanta at the end: the plain word, and ৎ for ত্.
      {"ভগবান্", "ভগবান"},
      {"বিদ্যুত্", "বিদ্যুৎ"},
      {"ধিক্\u200C", "ধিক"},
  };
  for (const auto& [typed, meant] : slips) {
    auto r = nlohmann::json::parse(*take(core_spell_suggestions(e.handle, typed.c_str())));
    std::vector<std::string> top(r["suggestions"].begin(), r["suggestions"].end());
    top.resize(std::min<size_t>(top.size(), 3));
    EXPECT_NE(std::find(top.begin(), top.end(), meant), top.end()) << typed << " " << r.dump();
  }

  // Of words as near, the one running text uses most comes first, and a
  // common word a letter away before rare ones that sound alike; the noun
  // itself for an abstract noun given a second abstract ending; and the
  // standard genitive for one written as it sounds after a vowel.
  for (const auto& [typed, meant] : std::vector<std::pair<std::string, std::string>>{{"মুবাইল", "মোবাইল"},
                                                                                     {"পরিবর", "পরিবার"},
                                                                                     {"ম্যানেজর", "ম্যানেজার"},
                                                                                     {"মহদ\u09DF", "মহোদ\u09DF"},
                                                                                     {"সৌজন্যতা", "সৌজন্য"},
                                                                                     {"দারিদ্র্যতা", "দারিদ্র্য"},
                                                                                     {"ছবিএর", "ছবির"},
                                                                                     {"ভাইএর", "ভাই\u09DFের"}}) {
    auto r = nlohmann::json::parse(*take(core_spell_suggestions(e.handle, typed.c_str())));
    ASSERT_FALSE(r["suggestions"].empty()) << typed;
    EXPECT_EQ(r["suggestions"][0], meant) << typed << " " << r.dump();
  }

  // Chats write the ছ of a verb's perfect and progressive স, as Dhaka says
  // it: the perfect is meant (করসি for করেছি) and the progressive comes
  // next; a স for any other ছ finds its word too. A particle written onto
  // its word is offered apart.
  for (const auto& [typed, meant] :
       std::vector<std::pair<std::string, std::vector<std::string>>>{{"করসি", {"করেছি", "করছি"}},
                                                                     {"খাইসি", {"খে\u09DFেছি"}},
                                                                     {"করতেসি", {"করছি"}},
                                                                     {"বসর", {"বছর"}},
                                                                     // The negative written onto its verb.
                                                                     {"খাইনা", {"খাই না"}},
                                                                     // A vowel stem's চ্ছ on a root's progressive.
                                                                     {"করচ্ছে", {"করছে"}},
                                                                     {"বলচ্ছিলেন", {"বলছিলেন"}},
                                                                     // A polite imperative written as said.
                                                                     {"করোন", {"করুন"}},
                                                                     {"শুনোন", {"শুনুন"}},
                                                                     // ঙ্খ for ঙ্ক্ষ.
                                                                     {"আকাঙ্খা\u09DF", {"আকাঙ্ক্ষা\u09DF"}}}) {
    auto r = nlohmann::json::parse(*take(core_spell_suggestions(e.handle, typed.c_str())));
    std::vector<std::string> top(r["suggestions"].begin(), r["suggestions"].end());
    top.resize(std::min(top.size(), meant.size()));
    EXPECT_EQ(top, meant) << typed << " " << r.dump();
    EXPECT_FALSE(check(e.handle, typed).empty()) << typed;
  }

  // Nothing offered is a form the checker itself rejects (a stem and an
  // ending no word has, an older spelling): an older spelling gives way to
  // the standard one.
  for (const char* typed : {"আত্তীয়", "রাণী", "কর্ত্তা", "ভালবাসাা", "জালানি"}) {
    auto r = nlohmann::json::parse(*take(core_spell_suggestions(e.handle, typed)));
    for (const std::string w : r["all"]) {
      if (w.find_first_of(" -") != std::string::npos) continue;
      EXPECT_EQ(check(e.handle, w), nlohmann::json::array()) << typed << " " << w;
    }
  }
  auto older = nlohmann::json::parse(*take(core_spell_suggestions(e.handle, "ভালবাসাা")));
  ASSERT_FALSE(older["suggestions"].empty());
  EXPECT_EQ(older["suggestions"][0], "ভালোবাসা");
}

// Correct words the dictionary leaves out or lists otherwise pass; the
// misspellings beside them stay flagged.
TEST(SpellInterface, CorrectTextTheListsSpellOtherwise) {
  Engine e;
  const struct {
    const char* text;
    std::vector<std::string> flagged;
  } cases[] = {
      // A blocked word that is also an everyday word (the polite present of ধোয়া).
      {"তিনি কাপড় ধোন", {}},
      // A place's name with the other final i, but a district's spelt as the
      // state spells it, and an everyday word that is a word of a name (চিনি
      // মসজিদ).
      {"মহাখালি শ্যামলির রাজশাহি চিনী", {"রাজশাহি", "চিনী"}},
      // A hasanta shown by a ZWNJ, the খণ্ড-ত written so; at a word's end
      // only an interjection's or a prefix's before its hyphen is standard.
      {"উদ্\u200Cযাপিত জগত্\u200C বাহ্ প্রাক্-প্রাথমিক কোন্ বিদ্যুত্ মহান্", {"কোন্", "বিদ্যুত্", "মহান্"}},
      // Our loanwords, also with a case ending.
      {"অ্যাকশনে র\u200D্যামের অ্যাকাউন্ট্যান্ট", {}},
      // Names of our text with a case ending, against the older-spelling fixes of their starts.
      {"টাঙ্গাইলে মুন্সীগঞ্জে", {}},
      // A given name in ী beside the word in ি it comes from.
      {"মৌসুমী এল, মৌসুমীর বই", {}},
      // A compound whose first part is a noun and a verb's form too (হল, a hall).
      {"হলঘরে হলভর্তি মানুষ", {}},
      // The reformed -ি of a loanword's adjective.
      {"থিয়েটারি অর্ডারি", {}},
      // Loanwords spelt from their English pronunciation, with a case ending;
      // a listed misspelling of one stays flagged.
      {"স্প্রিন্টারের ট্রেডমিলে ষ্টেশন মাষ্টারের", {"ষ্টেশন", "মাষ্টারের"}},
      // ি for the ী of a learned word stays a misspelling.
      {"ছাত্রি প্রতিযোগি মন্ত্রি", {"ছাত্রি", "প্রতিযোগি", "মন্ত্রি"}},
      // And of a learned ending in a compound; the ending's own ী and ি words stay.
      {"দেশব্যাপি সাহায্যকারি গ্রামবাসী বাসি ভাত", {"দেশব্যাপি", "সাহায্যকারি"}},
      // A slip of a common word that a stem and an ending also read.
      {"লড়াই লরাই দাঁরাও মউলিক", {"লরাই", "দাঁরাও", "মউলিক"}},
      // And one whose stem no spelling fix begins with (জাব + ে, মদ্য + ে).
      {"যাবে জাবে মধ্যে মদ্যে", {"জাবে", "মদ্যে"}},
      // A common word's conjunct written as its two letters.
      {"মন্দির মনদির বাস্তব বাসতব", {"মনদির", "বাসতব"}},
      // A closing ো the standard drops, and the words that keep theirs;
      // না written onto a verb, and the nouns in না; an adverb's visarga.
      {"কতো এতোটা মতো হতো কোনো ততোধিক", {"কতো", "এতোটা"}},
      {"জানিনা করেনা ঘটনা পাওনা", {"জানিনা", "করেনা"}},
      {"প্রধানতঃ প্রধানত ক্রমশঃ", {"প্রধানতঃ", "ক্রমশঃ"}},
      // Learned words keep their ী, an -ইন্ word beside a verb's form in ি too.
      {"প্রণালী ধমনী হস্তী নামী আমি নামি মাঝবয়সী আমলকী", {}},
      // A common word's slip that only the OCR lists hold; a short word they
      // hold stays.
      {"হাতে হাথে উচিত উছিত আগর গাছ", {"হাথে", "উছিত"}},
      // ৎ takes an ending or a word that begins with a consonant; before a
      // vowel it is written ত.
      {"ভবিষ্যতে ভবিষ্যৎতে বিদ্যুতের বিদ্যুৎএর হঠাৎই বিদ্যুৎও জগৎটা বিদ্যুৎকেন্দ্র", {"ভবিষ্যৎতে", "বিদ্যুৎএর"}},
      // A visarga where the joined word has ো, শ্‌, র্ or nothing; kept
      // before a voiceless consonant.
      {"মনঃযোগ পুনঃরা\u09DF দুঃচিন্তা মনঃকষ্ট পুনঃনি\u09DFোগ পুনঃতফসিল",
       {"মনঃযোগ", "পুনঃরা\u09DF", "দুঃচিন্তা", "পুনঃনি\u09DFোগ"}},
      // Never before a vowel's letter, but after আন্তঃ, "inter-".
      {"বহিঃআগত পুনঃউদ্ধার আন্তঃউপজেলা", {"বহিঃআগত", "পুনঃউদ্ধার"}},
  };
  for (const auto& c : cases) EXPECT_EQ(words_of(check(e.handle, c.text)), c.flagged) << c.text;
}

// Compounds of stems stay accepted; two words of a phrase written as one
// are flagged, with the two apart as the first suggestion.
TEST(SpellInterface, CompoundsAndRunTogetherPhrases) {
  Engine e;
  const std::string compounds =
      "বইমেলা নদীপথ রেলস্টেশন বাসস্ট্যান্ড শিক্ষাব্যবস্থা হাতঘ\u09DCি জন্মদিন বেলেমাটি উল্টেপাল্টে সুবিধামতো ধুয়েমুছে বুঝেশুনে";
  EXPECT_EQ(check(e.handle, compounds), nlohmann::json::array());
  const std::pair<const char*, const char*> phrases[] = {
      {"আমারকাছে", "আমার কাছে"},            // a pronoun's genitive and a postposition
      {"কাজআছে", "কাজ আছে"},                // a form of আছ-
      {"প\u09DCতেহবে", "প\u09DCতে হবে"},    // an infinitive, and the future of হ-
      {"ভালোথাকি", "ভালো থাকি"},            // an auxiliary's present
      {"করতেচাই", "করতে চাই"},              // an infinitive
      {"খুবসুন্দর", "খুব সুন্দর"},                // an adverb of degree
      {"দেখেফেলবে", "দেখে ফেলবে"},          // a conjunctive, and a future
      {"কাজেরকথা", "কাজের কথা"},            // a genitive
      {"খে\u09DFেফেলে", "খে\u09DFে ফেলে"},  // a conjunctive and a helper verb's
  };
  for (const auto& [typed, meant] : phrases) {
    EXPECT_EQ(words_of(check(e.handle, typed)), std::vector<std::string>{typed}) << typed;
    auto s = nlohmann::json::parse(*take(core_spell_suggestions(e.handle, typed)));
    ASSERT_FALSE(s["suggestions"].empty()) << typed;
    EXPECT_EQ(s["suggestions"][0], meant) << typed;
    EXPECT_EQ(s["all"][0], meant) << typed;
  }
}

// A word accepted that way is offered by nothing: no correction of a word
// near it, no typed spelling.
TEST(SpellInterface, ABlockedWordIsAcceptedButNeverOffered) {
  Engine e;
  // A loanword spelt from its pronunciation is not offered for a slip of it.
  for (const char* near : {"স্প্রিনটার", "স্প্রিন্টর"}) {
    auto r = nlohmann::json::parse(*take(core_spell_suggestions(e.handle, near)));
    for (const auto& w : r["all"]) EXPECT_NE(w, "স্প্রিন্টার") << near;
  }
  const std::string blocked = "ধোন";
  EXPECT_TRUE(check(e.handle, blocked).empty());
  for (const char* near : {"ধোণ", "ঢোন", "ধোনও", "ধোন্\u200C"}) {
    auto r = nlohmann::json::parse(*take(core_spell_suggestions(e.handle, near)));
    for (const char* list : {"suggestions", "all"}) {
      for (const auto& w : r[list]) EXPECT_NE(w, blocked) << near << " " << list;
    }
  }
  // The letters typed, converted as they are, can always be committed; no
  // other candidate is the word.
  for (const char* roman : {"dhon", "dhOn", "dhone", "dhonta"}) {
    auto r = nlohmann::json::parse(*take(core_engine_suggest(e.handle, roman, 0, 9, 1, 1, 1, "[\"কাপড়\"]")));
    for (const auto& w : r["candidates"]) EXPECT_TRUE(w == r["phonetic"] || w != blocked) << roman;
  }
}

TEST(SpellInterface, UserWordsFile) {
  Engine e;
  TempFolder tmp;
  const auto file = tmp / "Zarvik" / "spelling-words.json";
  core_spell_load_words(e.handle, file.c_str());
  EXPECT_EQ(take(core_spell_words(e.handle)), "[]");
  EXPECT_EQ(words_of(check(e.handle, "কখগঘ")), std::vector<std::string>{"কখগঘ"});

  core_spell_add(e.handle, "কখগঘ");
  EXPECT_EQ(check(e.handle, "কখগঘ"), nlohmann::json::array());
  EXPECT_EQ(take(core_spell_words(e.handle)), R"(["কখগঘ"])");
  core_engine_flush(e.handle);
  EXPECT_EQ(slurp(file), "[\n  \"কখগঘ\"\n]");

  core_spell_remove(e.handle, "কখগঘ");
  EXPECT_EQ(words_of(check(e.handle, "কখগঘ")), std::vector<std::string>{"কখগঘ"});
  core_engine_flush(e.handle);
  EXPECT_EQ(slurp(file), "[]");

  // A file that does not read: no words, and it is kept aside before the next write.
  spit(file, "[\"কখগঘ\", 5]");
  core_spell_load_words(e.handle, file.c_str());
  EXPECT_EQ(take(core_spell_words(e.handle)), "[]");
  core_spell_add(e.handle, "চছ");
  core_engine_flush(e.handle);
  EXPECT_EQ(slurp(file), "[\n  \"চছ\"\n]");
  EXPECT_EQ(kept_aside(file.parent_path(), "spelling-words.json"), std::vector<std::string>{"[\"কখগঘ\", 5]"});
}

// Any bytes as text give a JSON array of misspellings whose ranges lie on
// UTF-16 boundaries inside the text and name exactly the word reported.
TEST(SpellInterface, AnyTextGivesWellFormedMisspellings) {
  Engine e;
  const std::u32string alphabet =
      U"কখগঘঙচজঞটডঢণতথদনবমযরলশষসহ\u09DC\u09DD\u09DFৎ ািীুূৃেৈোৌ্ংঃঁ়অআইঈউএওঌৠৡৢৣ০১২৩৯ৰৱ৲৳৴৺৻ৼ৾\u0980\u0984\u098D\u09FF"
      U"\u200C\u200D\u200C\u200D abcXYZ019 .,-।\n\t😀𝄞\U0010FFFF\u00E9\u0915";
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const size_t length = std::uniform_int_distribution<size_t>(0, 300)(rng);
    for (size_t i = 0; i < length; ++i) {
      unicode::append_utf8(text, alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)]);
    }
    if (round % 10 == 9) text[std::uniform_int_distribution<size_t>(0, text.size())(rng) % (text.size() + 1)] = '\xC3';
    const bool valid = unicode::valid_utf8(text);
    const std::u16string units = valid ? unicode::to_utf16(text) : std::u16string{};
    const auto m = check(e.handle, text, round % 2 ? "{}" : R"({"ignoreSingle":false,"ignoreNumbers":false})");
    ASSERT_TRUE(m.is_array());
    uint64_t after = 0;
    for (const auto& s : m) {
      const uint64_t start = s["start"], end = s["end"];
      ASSERT_TRUE(start < end && after <= start && end <= units.size()) << s.dump();
      EXPECT_EQ(units.substr(start, end - start), unicode::to_utf16(s["word"].get<std::string>()));
      after = end;
      auto sug = nlohmann::json::parse(*take(core_spell_suggestions(e.handle, s["word"].get<std::string>().c_str())));
      EXPECT_TRUE(sug["suggestions"].is_array() && sug["all"].is_array());
    }
  }
  // A pasted run with no spaces is one word; it is checked and gets
  // suggestions without a pattern search.
  std::string run;
  for (int i = 0; i < 20000; ++i) run += "কলম";
  EXPECT_EQ(check(e.handle, run).size(), 1u);
  EXPECT_NE(take(core_spell_suggestions(e.handle, run.c_str())), std::nullopt);
}

}  // namespace
