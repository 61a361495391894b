#include "loan_spelling.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "words.h"

namespace zarvik::loans {
namespace {

std::string nfc(const char* w) { return sources::normalize_word(w); }

TEST(LoanSpelling, WritesThePronunciationAsBanglaWritesLoanwords) {
  struct Case {
    const char* english;
    const char* phones;
    const char* first;  // the most usual spelling
    const char* also;   // another one made, or ""
  };
  const Case cases[] = {
      {"station", "S T EY SH AH N", "স্টেশন", ""},        // -tion শন, a cluster with স
      {"account", "AH K AW N T", "অ্যাকাউন্ট", "একাউন্ট"},  // a first a অ্যা, or এ
      {"bank", "B AE NG K", "ব্যাংক", ""},                // the vowel of cat ্যা, ng before k ং
      {"doctor", "D AA K T ER", "ডক্টর", ""},             // -or অর, an o said short অ
      {"market", "M AA R K AH T", "মার্কেট", "মারকেট"},   // the reph, or র apart
      {"certification", "S ER T AH F AH K EY SH AH N", "সার্টিফিকেশন", ""},
      {"television", "T EH L AH V IH ZH AH N", "টেলিভিশন", ""},  // -sion শন, a short e before the end ি
      {"clear", "K L IH R", "ক্লিয়ার", ""},                       // a vowel before a final r takes the glide
      {"fair", "F EH R", "ফেয়ার", ""},
      {"science", "S AY AH N S", "সায়েন্স", ""},  // two vowels: the glide য়
      {"power", "P AW ER", "পাওয়ার", ""},
      {"computer", "K AH M P Y UW T ER", "কম্পিউটার", ""},  // y before u: িউ
      {"regular", "R EH G Y AH L ER", "রেগুলার", ""},       // -ular: ু, no y
      {"single", "S IH NG G AH L", "সিঙ্গল", "সিঙ্গেল"},     // ng before a vowel ঙ্গ; -le েল
      {"english", "IH NG G L IH SH", "ইংলিশ", ""},         // ng g before a consonant ং
      {"window", "W IH N D OW", "উইন্ডো", ""},              // w before i উই
      {"quality", "K W AA L AH T IY", "কোয়ালিটি", ""},     // qu কোয়া
      {"coin", "K OY N", "কয়েন", ""},                      // oy before a consonant অয়ে
      {"music", "M Y UW Z IH K", "মিউজিক", ""},            // z জ
      {"jeans", "JH IY N Z", "জিন্স", ""},                  // a final s said z after a consonant স
      {"extra", "EH K S T R AH", "এক্সট্রা", ""},            // x ক্স; a conjunct of two, then র-ফলা
      {"uranium", "Y ER EY N IY AH M", "ইউরেনিয়াম", ""},   // a first u said "yer" before a vowel ইউর
  };
  for (const auto& c : cases) {
    const auto made = bangla_spellings(c.english, c.phones);
    ASSERT_FALSE(made.empty()) << c.english;
    EXPECT_EQ(made.front(), nfc(c.first)) << c.english;
    if (*c.also) { EXPECT_NE(std::find(made.begin(), made.end(), nfc(c.also)), made.end()) << c.english; }
    EXPECT_LE(made.size(), 4u) << c.english;
  }
  EXPECT_TRUE(bangla_spellings("station", "S T EY SH AH XX").empty());
  EXPECT_TRUE(bangla_spellings("station", "").empty());
  // An abbreviation is said as what it stands for.
  EXPECT_TRUE(bangla_spellings("dr", "D AA K T ER").empty());
  EXPECT_FALSE(bangla_spellings("x", "EH K S").empty());
}

TEST(LoanSpelling, MakesTheSpellingsWritersUseBesideTheUsualOne) {
  struct Case {
    const char* english;
    const char* phones;
    const char* made;  // among the spellings
  };
  const Case cases[] = {
      {"rack", "R AE K", "র্যাক"},                          // a first র takes ্যা
      {"track", "T R AE K", "ট্র্যাক"},                      // or the র-ফলা does
      {"assistant", "AH S IH S T AH N T", "অ্যাসিস্ট্যান্ট"},  // -tant, -man ্যা
      {"journal", "JH ER N AH L", "জার্নাল"},               // our is not -or
      {"donor", "D OW N ER", "ডোনার"},                     // -or as said
      {"fixed", "F IH K S T", "ফিক্সড"},                    // -ed keeps its d
      {"guys", "G AY Z", "গাইস"},                          // a last s said z
      {"society", "S AH S AY AH T IY", "সোসাইটি"},         // -iety
      {"dyeing", "D AY IH NG", "ডায়িং"},                   // vowels meeting after ai: the glide
      {"triage", "T R AY IH JH", "ট্রায়াজ"},
      {"seeing", "S IY IH NG", "সিইং"},
      {"playing", "P L EY IH NG", "প্লেয়িং"},  // -ing after a vowel sign: the glide too
      {"outgoing", "AW T G OW IH NG", "আউটগোয়িং"},
      {"drawing", "D R AO IH NG", "ড্রয়িং"},                  // after অ the glide
      {"serious", "S IH R IY AH S", "সিরিয়াস"},              // -ious                      // after others ই
      {"verified", "V EH R AH F AY D", "ভেরিফায়েড"},         // -ied
      {"graphics", "G R AE F IH K S", "গ্রাফিকস"},            // -ks apart
      {"technology", "T EH K N AA L AH JH IY", "টেকনোলজি"},  // one o ো after the first syllable
      {"photo", "F OW T OW", "ফটো"},
      {"dictionary", "D IH K SH AH N EH R IY", "ডিকশনারি"},  // -ary
      {"library", "L AY B R EH R IY", "লাইব্রেরি"},
      {"parents", "P EH R AH N T S", "প্যারেন্টস"},
      {"parade", "P ER EY D", "প্যারেড"},               // a first ar said er
      {"harass", "HH ER AE S", "হ্যারাস"},              // an a said e before r and a vowel
      {"steering", "S T IH R IH NG", "স্টিয়ারিং"},      // ee before the r of a suffix
      {"signature", "S IH G N AH CH ER", "সিগনেচার"},  // -ature
      {"exam", "IH G Z AE M", "এক্সাম"},                // ex- said egz
      {"exhaust", "IH G Z AO S T", "এগজস্ট"},
      {"champion", "CH AE M P IY AH N", "চ্যাম্পিয়ন"},     // -ion after i
      {"manual", "M AE N Y UW AH L", "ম্যানুয়াল"},         // no y before u and a vowel
      {"anchor", "AE NG K ER", "অ্যাঙ্কর"},                // ঙ্ক
      {"injection", "IH N JH EH K SH AH N", "ইনজেকশন"},  // nj apart
      {"white", "HH W AY T", "হোয়াইট"},                  // wh
      {"year", "Y IH R", "ইয়ার"},
      {"toilet", "T OY L AH T", "টয়লেট"},  // oy before a consonant and a vowel
      {"joining", "JH OY N IH NG", "জয়েনিং"},
      {"machine", "M AH SH IY N", "মেশিন"},        // a first a said uh ে
      {"medal", "M EH D AH L", "মেডেল"},           // -al েল
      {"casino", "K AH S IY N OW", "ক্যাসিনো"},     // a first a said uh ্যা
      {"passport", "P AE S P AO R T", "পাসপোর্ট"},  // two choices together
      {"mechanic", "M AH K AE N IH K", "মেকানিক"},
      {"microscope", "M AY K R AH S K OW P", "মাইক্রোস্কোপ"},
      {"neuron", "N UH R AA N", "নিউরন"},  // eu িউ however it is said
      {"rheumatism", "R UW M AH T IH Z AH M", "রিউমাটিজম"},
  };
  for (const auto& c : cases) {
    const auto made = bangla_spellings(c.english, c.phones);
    EXPECT_NE(std::find(made.begin(), made.end(), nfc(c.made)), made.end()) << c.english;
  }
  // The first spelling stays the usual one where writers differ.
  EXPECT_EQ(bangla_spellings("track", "T R AE K").front(), nfc("ট্রাক"));
  EXPECT_EQ(bangla_spellings("doctor", "D AA K T ER").front(), nfc("ডক্টর"));
  EXPECT_EQ(bangla_spellings("very", "V EH R IY"), std::vector<std::string>{nfc("ভেরি")});  // no -ary
  EXPECT_EQ(bangla_spellings("regular", "R EH G Y AH L ER").size(), 1u);
  // Not after a cluster, nor the eu of -eur said er.
  EXPECT_EQ(bangla_spellings("pleurisy", "P L UH R AH S IY"), std::vector<std::string>{nfc("প্লুরিসি")});
  for (const auto& w : bangla_spellings("amateur", "AE M AH T ER"))
    EXPECT_EQ(w.find(nfc("িউ")), std::string::npos) << w;
}

TEST(LoanSpelling, WritesACompoundAsItsPartsOnlyWhereItIsSaidSo) {
  std::map<std::string, std::vector<std::string>> spellings, said;
  for (const auto& [w, phones] : std::vector<std::pair<std::string, std::string>>{{"back", "B AE K"},
                                                                                  {"up", "AH P"},
                                                                                  {"backup", "B AE K AH P"},
                                                                                  {"stat", "S T AE T"},
                                                                                  {"ion", "AY AA N"},
                                                                                  {"station", "S T EY SH AH N"}}) {
    spellings[w] = bangla_spellings(w, phones);
    said[w].push_back(phones);
  }
  add_compound_spellings(spellings, said);
  const auto& backup = spellings["backup"];
  EXPECT_NE(std::find(backup.begin(), backup.end(), nfc("ব্যাকআপ")), backup.end());
  EXPECT_EQ(spellings["station"], bangla_spellings("station", "S T EY SH AH N"));
}

}  // namespace
}  // namespace zarvik::loans
