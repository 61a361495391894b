#include "dictionary.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <tuple>
#include <unordered_set>

#include "json.h"
#include "spell.h"
#include "unicode.h"

namespace zarvik::sources {
namespace {

constexpr std::string_view kLongI = "\u09C0";              // ী
constexpr std::string_view kShortI = "\u09BF";             // ি
constexpr std::string_view kNnDda = "\u09A3\u09CD\u09A1";  // ণ্ড
constexpr std::string_view kNDda = "\u09A8\u09CD\u09A1";   // ন্ড
constexpr std::string_view kNgaC = "\u0999\u09CD\u099A";   // ঙ্চ
constexpr std::string_view kNyaC = "\u099E\u09CD\u099A";   // ঞ্চ
// A slip of the hand is taken for one only when the text never uses it and
// uses its word this often: two forms a letter apart are often two words.
constexpr uint64_t kSlipEvidence = 3;
// A vowel sign left out needs a common word: a sign less is often a word.
constexpr uint64_t kOmittedEvidence = 10;
// The forms of a progressive that text uses most.
constexpr std::string_view kUsedProgressive[] = {"ছে", "ছি", "ছেন", "ছিল", "ছিলাম"};
// A form one list or only the OCR lists hold, used this often at most in the
// running text, is a slip beside a well-attested word used this much, and
// this many times as often.
constexpr uint64_t kWeakFormUses = 1;
constexpr uint64_t kWeakSlipEvidence = 3;
constexpr uint64_t kWeakSlipRatio = 20;
// The uses that make a word one in constant use, whose slip a weak form is
// even where the form could be a word of its own.
constexpr uint64_t kCommonSlipUses = 50;
// Uses in our everyday text that make a form it never writes a slip.
constexpr uint64_t kWrittenSoEvidence = 10;
// Uses in our everyday text that make a reformed spelling the standard one.
constexpr uint64_t kReformEvidence = 2;
constexpr std::pair<char32_t, char32_t> kAspirates[] = {{U'ক', U'খ'}, {U'গ', U'ঘ'}, {U'চ', U'ছ'}, {U'জ', U'ঝ'},
                                                        {U'ট', U'ঠ'}, {U'ড', U'ঢ'}, {U'ত', U'থ'}, {U'দ', U'ধ'},
                                                        {U'প', U'ফ'}, {U'ব', U'ভ'}};

// The sign of each vowel group but "a".
const std::map<std::string_view, std::string_view>& vowel_signs() {
  static const std::map<std::string_view, std::string_view> signs{
      {"aa", "\u09BE"},  {"i", "\u09BF"}, {"ii", "\u09C0"}, {"u", "\u09C1"}, {"uu", "\u09C2"},
      {"rri", "\u09C3"}, {"e", "\u09C7"}, {"oi", "\u09C8"}, {"o", "\u09CB"}, {"ou", "\u09CC"}};
  return signs;
}

// The commonest endings of a noun: a word that is one of these after a word
// of its own is an inflected form of that word.
constexpr std::string_view kNounEndings[] = {"ের", "র",   "কে",  "ে",  "তে", "য়", "টা",
                                             "টি", "গুলো", "দের", "রা", "ও",  "ই", "ি"};

// Verb endings. A consonant root's stem as the progressive and the past show
// it (কর, তুল, লিখ: the raised stem of তোলা, লেখা) takes these.
constexpr std::string_view kRootEndings[] = {"ি",   "িস",    "িনি",  "ে",   "ছি",   "ছ",     "ছো",   "ছে",  "ছেন",
                                             "ছিস", "ছিলাম", "ছিলে", "ছিল", "ছিলো", "ছিলেন", "ছিলি", "লাম", "লে",
                                             "ল",   "লো",    "লেন",  "লি",  "ব",    "বো",    "বে",   "বেন", "বি",
                                             "তাম", "তে",    "ত",    "তো",  "তেন",  "তিস",   "িসনি", "বার"};
// The present on the stem itself, taken only where no other stem of the
// verb shows it raised (ধরো, ধরেন; but তোলো, not তুলো).
constexpr std::string_view kPlainRootEndings[] = {"েন", "ো", "েনি", "োনি", "েননি"};
// A stem in া or ো (ঘুমা, এগো) takes these.
constexpr std::string_view kVowelStemEndings[] = {
    "ই",    "ইনি",  "\u09DF", "\u09DFনি", "ন",    "ননি",   "স",      "ও",     "ওনি", "নো",  "চ্ছি", "চ্ছ",  "চ্ছো", "চ্ছে",
    "চ্ছেন", "চ্ছিস", "চ্ছিলাম", "চ্ছিলে",    "চ্ছিল", "চ্ছিলো", "চ্ছিলেন", "চ্ছিলি", "লাম", "লে",  "ল",   "লো",  "লেন", "লি",
    "ব",    "বো",   "বে",     "বেন",      "বি",   "তাম",   "তে",     "ত",     "তো",  "তেন", "তিস", "সনি", "বার"};
// The perfect, after a conjunctive (করে, ঘুমিয়ে).
constexpr std::string_view kPerfectEndings[] = {"ছি",    "ছ",    "ছো",  "ছে",   "ছেন",   "ছিস",
                                                "ছিলাম", "ছিলে", "ছিল", "ছিলো", "ছিলেন", "ছিলি"};
// Endings that show a stem is a verb's, as no noun ending looks like them
// (not the perfect: its stem is often the root changed, জেনেছি from জান);
// the lists hold many verbs only in the sadhu forms (দৌড়াইলাম, তুলিতেছি),
// which show the stem as well.
constexpr std::string_view kRootEvidence[] = {"ছি",  "ছে",  "ছেন", "ছিলাম", "ছিল", "ছিলেন",
                                              "লাম", "লেন", "বেন", "তাম",   "তেন"};
constexpr std::string_view kSadhuRootEvidence[] = {"িলাম", "িলেন", "িবেন", "িতাম", "িতেন", "িতেছি", "িতেছে", "িতেছেন"};
constexpr std::string_view kVowelStemEvidence[] = {"চ্ছি", "চ্ছে", "চ্ছেন", "চ্ছিলাম", "চ্ছিল", "চ্ছিলেন",
                                                   "লাম", "লেন", "বেন",  "তাম",    "তেন",  "নো"};
constexpr std::string_view kSadhuVowelStemEvidence[] = {"ইলাম", "ইলেন",  "ইবেন",  "ইতাম",
                                                        "ইতেন", "ইতেছি", "ইতেছে", "ইতেছেন"};
// Endings a noun takes too: they speak for a stem only beside one of the above.
constexpr std::string_view kWeakRootEvidence[] = {"তে", "বে", "লে", "ল", "ত"};
constexpr std::string_view kWeakVowelStemEvidence[] = {"তে", "ন", "\u09DF", "ও", "বে", "ল", "লে"};
// A stem is taken for a verb's only when the lists show it with two of
// those endings, one of them a verb's own: one could be a noun's by chance.
constexpr size_t kStemEvidence = 2;

// The colloquial verb forms of East Bengal speech, which quoted speech and
// chats write (আসমু, দেখতাছি, কইরা, ঘুমায়া, খাইছে), made on three stems of
// a verb: the plain stem (কর, ঘুমা, খা, দি of দে); the joining stem, the
// plain one for a consonant root and with ই for a vowel's (ঘুমাই, খাই, হই;
// দি); and the carried stem, a one-syllable consonant root with the ই
// carried forward into it (কইর, দেইখ, ডুইব, আইস), or a vowel's joining stem.
// The forms a colloquial stem takes:
enum ColloquialForms : unsigned {
  // on the plain stem, the future of the first person (করমু, খামু; a
  // consonant root's also in -উম: করুম);
  kColloquialFuture = 1,
  // on the joining stem, the progressive in -তাছ- and -তেছ- with the
  // persons below and the past habitual of the second person (দেখতাছি,
  // বলতেছিল, খাইতা);
  kColloquialProgressive = 2,
  // on the joining stem, the perfect in -ছ- with the persons below (খাইছে; a
  // consonant root's is the standard form but for -ছস);
  kColloquialPerfect = 4,
  // on the carried stem, the conjunctive, the imperative of the future and
  // the polite imperative (কইরা, কইরো, কইরেন; খাইয়া, খাইও, খাইয়েন);
  kColloquialConjunctive = 8,
  // for a verb whose standard forms are another stem's or literary only, the
  // present on its plain stem (কই, কয়, কন, কস, কও) and the past, the future
  // and the past habitual on its joining stem, with the second person's -লা
  // and -বা (কইলাম, কইলা, কইবা, কইতাম).
  kColloquialPresent = 16,
  kColloquialTenses = 32,
  // on the plain stem, the future of the familiar second person (করবা,
  // খাবা, ঘুমাবা), and on the joining stem its past (করলা, খাইলা,
  // ঘুমাইলা), which the lists give only some verbs;
  kColloquialSecondFuture = 64,
  kColloquialSecondPast = 128,
  // on a consonant root, the speech of the south-west (Khulna, Jessore and
  // the Bengal across from them): the infinitive in -তি, the progressive in
  // -তিছ- and the perfect in -িছ- with the persons below (দেখতি, করতিছে,
  // পড়িছে); and the future in -বেক of the west of West Bengal (হবেক,
  // আসবেক).
  kColloquialSouthWest = 256,
  kColloquialWestFuture = 512,
};
constexpr std::string_view kColloquialPlainEndings[] = {"মু"};
constexpr std::pair<std::string_view, unsigned> kColloquialTenseSigns[] = {{"তাছ", kColloquialProgressive},
                                                                           {"তেছ", kColloquialProgressive},
                                                                           {"ছ", kColloquialPerfect},
                                                                           {"তিছ", kColloquialSouthWest},
                                                                           {"িছ", kColloquialSouthWest}};
// The persons, with the intimate second's -িস (খাইছিস) and the polite
// third's -ইন of Sylhet (রাখছইন).
constexpr std::string_view kColloquialPersons[] = {"ি",   "",     "ো",    "ে",   "েন", "স", "িল",
                                                   "িলো", "িলাম", "িলেন", "িলি", "িস", "ইন"};
constexpr std::string_view kColloquialJoiningEndings[] = {"তা"};
constexpr std::string_view kColloquialCarriedEndings[] = {"া", "ো", "েন"};
constexpr std::string_view kColloquialPresentEndings[] = {"ই", "\u09DF", "ন", "স", "ও"};
constexpr std::string_view kColloquialTenseEndings[] = {"লাম", "লা",  "ল",  "লো",  "লি", "লেন", "বা",  "বো", "ব",
                                                        "বে",  "বেন", "বি", "তাম", "ত",  "তো",  "তেন", "তে"};
// The verbs of East Bengal speech whose colloquial stems are not made from
// the standard forms by rule, each colloquial stem with the forms it takes;
// the regular rule makes their other forms where the lists conjugate them
// (আসমু, আইসা).
struct IrregularColloquialStem {
  std::string_view stem;
  unsigned forms;
};
constexpr IrregularColloquialStem kIrregularColloquialStems[] = {
    // যাওয়া: the future and the progressive on its own stem (যামু,
    // যাইতাছি), the perfect on গে (গেছি, গেছস, গেছিলাম, গেছিলি).
    {"যা", kColloquialFuture},
    {"যাই", kColloquialProgressive},
    {"গে", kColloquialPerfect},
    // আসা: on আই (আইতাছি, আইছে, আইলাম, আইবা).
    {"আই", kColloquialProgressive | kColloquialPerfect | kColloquialTenses},
    // আছ: the past on the root (আছিল, আছিলাম) and আছস.
    {"আ", kColloquialPerfect},
    // কহা (কমু, কস, কয়; কইতাছি, কইছে, কইয়া, কইলাম) and লওয়া, to take
    // (লমু, লস; লইতাছি, লইছে, লইয়া, লইলাম).
    {"ক", kColloquialFuture | kColloquialPresent},
    {"কই", kColloquialProgressive | kColloquialPerfect | kColloquialConjunctive | kColloquialTenses},
    {"ল", kColloquialFuture | kColloquialPresent},
    {"লই", kColloquialProgressive | kColloquialPerfect | kColloquialConjunctive | kColloquialTenses},
    // জিগা, to ask (জিগামু, জিগায়; জিগাইতাছে, জিগাইছে, জিগাইয়া, জিগাইলাম).
    {"জিগা", kColloquialFuture | kColloquialPresent},
    {"জিগাই", kColloquialProgressive | kColloquialPerfect | kColloquialConjunctive | kColloquialTenses},
};
// West Bengal speech and older Kolkata writing end the first person of the
// past and of the past habitual in -উম (করলুম, দেখতুম, যাচ্ছিলুম, গেলুম,
// বলেছিলুম): the standard ending, its polite form that shows a verb's, and
// the -উম ending.
constexpr std::string_view kWestBengalPast[][3] = {{"লাম", "লেন", "লুম"}, {"তাম", "তেন", "তুম"}};
constexpr std::string_view kSadhuJoints[] = {"ি", "ই"};

// Hundreds are written joined to their number word (আড়াইশো, বারোশো,
// উনিশশো); the lists hold only some. দুই, ছয় and নয় join in a short form.
constexpr std::string_view kHundreds[] = {"একশো",    "দুশো",     "তিনশো",   "চারশো",  "পাঁচশো",   "ছয়শো",
                                          "ছশো",     "সাতশো",   "আটশো",    "নয়শো",   "নশো",     "এগারোশো",
                                          "বারোশো",  "তেরোশো",  "চোদ্দোশো", "চৌদ্দশো", "পনেরোশো", "ষোলোশো",
                                          "সতেরোশো", "আঠারোশো", "উনিশশো",  "দেড়শো",  "আড়াইশো"};

bool is_consonant_letter(char32_t c) {
  return (c >= 0x0995 && c <= 0x09B9) || c == 0x09DC || c == 0x09DD || c == 0x09DF;
}

// A consonant letter at u[k] that is no part of a conjunct.
bool single_letter(const std::u32string& u, size_t k) {
  return k < u.size() && is_consonant_letter(u[k]) && (k == 0 || u[k - 1] != 0x09CD) &&
         (k + 1 == u.size() || u[k + 1] != 0x09CD);
}

// A consonant letter or an independent vowel: a letter, not a sign or mark.
bool is_letter(char32_t c) { return is_consonant_letter(c) || (c >= 0x0985 && c <= 0x0994); }

// An independent vowel or a vowel sign (not ৃ).
bool is_vowel(char32_t c) {
  return (c >= 0x0985 && c <= 0x0994) || c == 0x09BE || c == 0x09BF || c == 0x09C0 || c == 0x09C1 || c == 0x09C2 ||
         c == 0x09C7 || c == 0x09C8 || c == 0x09CB || c == 0x09CC;
}

bool ends_in_vowel(const std::string& w) { return !w.empty() && is_vowel(unicode::to_utf32(w).back()); }

// Whether a noun's ending joins the stem so: র, য় and তে follow a vowel
// only, a consonant takes ের and ে (বাংলাদেশের, never বাংলাদেশর; রাতে, never
// রাততে).
bool ending_fits(const std::string& stem, std::string_view e) {
  return !(e == "র" || e == "য়" || e == "তে") || ends_in_vowel(stem);
}

// Consonants and independent vowels that carry a syllable (not the first
// letter of a conjunct).
size_t syllables(const std::u32string& u) {
  size_t n = 0;
  for (size_t i = 0; i < u.size(); ++i) {
    if (is_letter(u[i]) && !(i + 1 < u.size() && u[i + 1] == 0x09CD)) ++n;
  }
  return n;
}

// The stem with its first vowel raised, এ/ে to ই/ি and ও/ো to উ/ু (শোন →
// শুন), or nothing when that vowel is another.
std::optional<std::u32string> raised(std::u32string u) {
  for (size_t i = 0; i < u.size(); ++i) {
    char32_t& c = u[i];
    if (c == U'এ' || c == U'ও' || c == U'ে' || c == U'ো') {
      c = c == U'এ' ? U'ই' : c == U'ও' ? U'উ' : c == U'ে' ? U'ি' : U'ু';
      return u;
    }
    if (c == U'ি' || c == U'ী' || c == U'ু' || c == U'ূ' || c == U'া' || c == U'ৌ' || c == U'ৈ' || c == U'ৃ')
      return std::nullopt;
    if (c >= 0x0985 && c <= 0x0994) return std::nullopt;  // another independent vowel
    if (i > 0 && is_consonant_letter(c) && u[i - 1] != 0x09CD && is_consonant_letter(u[i - 1]))
      return std::nullopt;  // past the first syllable
  }
  return std::nullopt;
}

// Letters and signs that sound alike and are written one for the other.
constexpr std::pair<char32_t, char32_t> kConfusedInWriting[] = {
    {U'ি', U'ী'}, {U'ু', U'ূ'},        {U'ন', U'ণ'},      {U'শ', U'ষ'},           {U'শ', U'স'}, {U'ষ', U'স'},
    {U'জ', U'য'}, {U'য', U'\u09DF'}, {U'র', U'\u09DC'}, {U'\u09DC', U'\u09DD'}, {U'ৈ', U'ে'}, {U'ৌ', U'ো'}};

// The second letter of a ফলা: ব, ম, য, র, ল, ন after a hasanta.
bool is_phola(char32_t c) { return c == U'ব' || c == U'ম' || c == U'য' || c == U'র' || c == U'ল' || c == U'ন'; }

std::string utf8(const std::u32string& u) {
  std::string out;
  for (char32_t c : u) unicode::append_utf8(out, c);
  return out;
}

// The long vowel signs (ী, ূ) in `w`.
size_t long_vowel_signs(const std::string& w) {
  size_t n = 0;
  for (std::string_view v : {"ী", "ূ"}) {
    for (size_t at = w.find(v); at != std::string::npos; at = w.find(v, at + v.size())) ++n;
  }
  return n;
}

// The spelling reform's short vowel or dental ন for a long vowel or ণ (ী ি,
// ূ ু, ণ ন); any other character as it is.
char32_t reformed_sign(char32_t c) { return c == U'ী' ? U'ি' : c == U'ূ' ? U'ু' : c == U'ণ' ? U'ন' : c; }

bool is_sibilant(char32_t c) { return c == U'স' || c == U'শ' || c == U'ষ'; }

// `u` with the character at `i` replaced by `c`.
std::u32string with_char(std::u32string u, size_t i, char32_t c) {
  u[i] = c;
  return u;
}

uint64_t count_in(const std::unordered_map<std::string, uint64_t>& counts, const std::string& w) {
  auto it = counts.find(w);
  return it == counts.end() ? 0 : it->second;
}

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Conjuncts and signs as they are heard (see add_heard_spellings).
constexpr std::pair<std::string_view, std::string_view> kHeard[] = {
    {"ক্ষ", "খ্খ"},         {"ধ্য", "দ্ধ"},         {"ধ্য", "দ্ধ্য"}, {"হ্ন", "ন্হ"},
    {"ত্য", "ত্ত"},         {"ত্ব", "ত্ত"},         {"ন্য", "ন্ন"},  {"\u09C3", "\u09CD\u09B0\u09BF"},
    {"\u09CC", "\u09CB"}, {"\u09C8", "\u09C7"}, {"ঋ", "রি"},   {"ৎ", "ত"}};
// More of them (see add_more_heard_spellings).
constexpr std::pair<std::string_view, std::string_view> kHeardMore[] = {{"\u09C3", "\u09CD\u09B0"},
                                                                        {"জ্ঞ", "গ্গ"},
                                                                        {"জ্ঞ", "ঘ্গ"},
                                                                        {"জ্ঞ", "গ্য"},
                                                                        {"শ্ব", "শশ"},
                                                                        {"শ্ব", "সস"},
                                                                        {"শ্ব", "সশ"},
                                                                        {"স্ব", "সস"},
                                                                        {"স্ব", "শশ"},
                                                                        {"ঙ্গ", "ংগ"},
                                                                        {"ঙ", "ংগ"}};

}  // namespace

struct DictionaryBuilder::Key {
  int64_t negative_count = 0;
  int tier = 0;
  size_t length = 0;
  std::string word;
  // Set for an older spelling moved after its modern form: the number of
  // steps from the modern form and the word itself.
  int after = 0;
  std::string own;

  bool operator<(const Key& o) const {
    return std::tie(negative_count, tier, length, word, after, own) <
           std::tie(o.negative_count, o.tier, o.length, o.word, o.after, o.own);
  }
};

DictionaryBuilder::DictionaryBuilder(WordPatterns blocked, WordPatterns tatsama)
    : blocked_(std::move(blocked)), tatsama_(std::move(tatsama)) {}

DictionaryBuilder::Stats DictionaryBuilder::add_list(std::string_view text, Source source) {
  Stats stats;
  std::unordered_map<std::string, bool> seen;
  for_each_line(text, [&](std::string_view line) {
    line = line.substr(0, line.find_first_of("/\t\r"));
    if (line.empty() || line.front() == '#') return;
    ++stats.read;
    std::string w = normalize_word(line);
    // The edited list writes ঞ্চ as ঙ্চ in a few hundred words (অঙ্চল,
    // চঙ্চল), a slip of its encoding: ঙ never joins চ in Bangla.
    for (size_t at; (at = w.find(kNgaC)) != std::string::npos;) w.replace(at, kNgaC.size(), kNyaC);
    if (!is_standard_word(w) || !group_of(w)) {
      ++stats.rejected;
    } else if (blocked_.matches(w)) {
      ++stats.blocked;
      if (source & (kHunspell | kTesseract | kScript)) blocked_listed_.insert(w);
    } else if (const std::string* right = misspellings_.right_of(w)) {
      words_[*right] |= source;
      if (seen.emplace(w, true).second) ++stats.misspelt;
    } else {
      words_[w] |= source;
      if (seen.emplace(w, true).second) ++stats.accepted;
    }
  });
  return stats;
}

void DictionaryBuilder::set_misspellings(Misspellings misspellings) {
  misspellings_ = std::move(misspellings);
  for (const auto& [wrong, right] : misspellings_.pairs()) given_misspellings_.push_back(wrong);
  fold_misspellings();
  for (const auto& [wrong, right] : misspellings_.pairs()) {
    if (!blocked_.matches(right)) words_[right] |= kOurs;
  }
}

void DictionaryBuilder::set_counts(std::unordered_map<std::string, uint64_t> counts) {
  counts_ = std::move(counts);
  fold_misspellings();
}

// Moves what is known of each listed wrong form to its right form.
void DictionaryBuilder::fold_misspellings() {
  for (const auto& [wrong, right] : misspellings_.pairs()) {
    if (auto w = words_.find(wrong); w != words_.end()) {
      const unsigned held = w->second;
      words_.erase(w);
      words_[right] |= held;
    }
    if (auto c = counts_.find(wrong); c != counts_.end()) {
      const uint64_t count = c->second;
      counts_.erase(c);
      counts_[right] += count;
    }
  }
}

// A misspelt form differs from its standard word in one place, in one of the
// ways people commonly slip: a letter the ear cannot tell apart (ন for ণ, ি
// for ী, ু for ূ, and the reverse), or one that is heard but often left out
// (a chandrabindu, a ব-ফলা or য-ফলা, র for ড়, a sibilant). Evidence decides which of the
// two is standard: the standard word is in hunspell-bn (an edited
// dictionary), the other only in the OCR lists from web text, and the text
// never uses the other more. A missing sound needs more: the standard word
// is in tesseract's modern list too and the running text uses it, and the
// other at most a tenth as often, since such pairs are often two words
// (কাদা, কাঁদা).
// The modern ি of a final ী (বেশি) and ন্ড (ঠান্ডা) are never taken for slips.
std::vector<std::pair<std::string, std::string>> DictionaryBuilder::find_variant_misspellings(
    const WordPatterns& distinct) {
  distinct_ = distinct;
  auto is_consonant = [](char32_t c) {
    return (c >= 0x0995 && c <= 0x09B9) || c == 0x09DC || c == 0x09DD || c == 0x09DF;
  };
  auto count = [&](const std::string& w) { return uses(w); };
  // Our everyday text, written in the standard spelling, uses `b` often
  // and never `a`, no place name: then the running text's uses of `a` are
  // its slips (পৌছে beside পৌঁছে).
  auto written_so = [&](const std::string& a, const std::string& b) {
    auto ours = [&](const std::string& w) {
      auto it = our_counts_.find(w);
      return it == our_counts_.end() ? uint64_t{0} : it->second;
    };
    return ours(a) == 0 && ours(b) >= kWrittenSoEvidence && !(sources(a) & kPlaces);
  };
  std::vector<std::pair<std::string, std::string>> found;
  // The final ী of a word the tatsama list names written ি: hunspell-bn
  // holds many such pairs (সাক্ষি beside সাক্ষী), and our list says which is
  // standard; such a word is tested for that one difference only. Not by
  // the list's endings, which also match words of Bangla stock whose modern
  // spelling is ি (বেকারি, শিকারি).
  const std::string kFinalI = "\u09BF";
  auto learned_with_short_i = [&](const std::string& w) {
    if (w.size() <= kFinalI.size() || w.compare(w.size() - kFinalI.size(), kFinalI.size(), kFinalI) != 0) return false;
    const std::string b = w.substr(0, w.size() - kFinalI.size()) + "\u09C0";
    return words_.count(b) && tatsama_.lists(b);
  };
  std::vector<std::string> candidates;
  std::unordered_set<std::string> short_i_only;
  for (const auto& [w, held] : words_) {
    if (distinct.matches(w) || tatsama_.matches(w) || (held & (kOurs | kEveryday))) continue;
    // The interrogative কী with a word after it (কীসের beside কিসের) is a
    // spelling of that word, which modern_spelling weighs, not a slip.
    if (w.starts_with("কী") && has(w.substr(std::string_view("কী").size()))) continue;
    if (held & kHunspell) {
      if (!learned_with_short_i(w)) continue;
      short_i_only.insert(w);
    }
    candidates.push_back(w);
  }
  std::sort(candidates.begin(), candidates.end());
  // A well-attested word with a noun ending (আশার, নীলে, গুণে) is that
  // word's form, not a slip for a look-alike of another stem (আসার, নিলে).
  // Our text, in the standard spelling, shows the word; the case endings
  // only, not the -ি that makes adjectives (সুখি is সুখী misspelt).
  static constexpr std::string_view kCaseEndings[] = {"ের", "র", "কে", "ে", "তে", "দের", "রা", "গুলো", "টা", "টি"};
  auto form_of_attested_word = [&](const std::string& w) {
    for (std::string_view e : kCaseEndings) {
      if (w.size() <= e.size() + 3 || !w.ends_with(e)) continue;
      const std::string stem = w.substr(0, w.size() - e.size());
      if (!ending_fits(stem, e)) continue;
      if (unicode::scalar_count(stem) >= 3 && our_counts_.count(stem) && well_attested(stem)) return true;
    }
    return false;
  };
  for (const auto& a : candidates) {
    const std::u32string u = unicode::to_utf32(a);
    if (u.size() < 3 || form_of_attested_word(a)) continue;
    const bool script_only = words_.at(a) == kScript;
    std::optional<std::string> right;
    // kSpelling: a difference only the eye sees; kSound: one the ear hears;
    // kNasal: a left-out chandrabindu, whose standard word both edited and
    // web lists hold; kSlip: a conjunct written apart or a double letter
    // written once, judged by use alone, as loanwords (কম্পিউটার) are in no
    // edited list.
    // kOmitted: a vowel sign left out of a common word, judged by use.
    // kAspirate: a plain letter for an aspirate in a cluster, or the
    // reverse, a heard difference; in a word only the noisiest list holds,
    // the edited and web lists' word needs no use in the text.
    enum Evidence { kSpelling, kSound, kNasal, kSlip, kOmitted, kAspirate };
    // Our loanword spellings follow the rules for loanwords (ি, ু and ন
    // only): the same word with ী, ূ or ণ is its older spelling, not the
    // word it is a slip of (লিগ beside লীগ, চার্জশিট beside চার্জশীট).
    const bool our_loanword = loanwords_.count(a) > 0;
    // The usual Bangla spelling of an English word has none of the vowel
    // signs a Bangla word would show, and is no slip of the word it makes
    // with one (মেন, men, beside মেনে; লেগ, leg, beside লেগে).
    const bool usual_loanword = usual_made_loanwords_.count(a) > 0;
    auto consider = [&](std::u32string b32, Evidence e) {
      if (right || (e == kSpelling && our_loanword) || (e == kOmitted && usual_loanword)) return;
      std::string b;
      for (char32_t x : b32) unicode::append_utf8(b, x);
      auto it = words_.find(b);
      if (it == words_.end() || distinct.matches(b) || !evidence_for(a, b)) return;
      // Our everyday words are as sure as the edited list, which holds many
      // of them only in their older spelling (বেশী, not বেশি); but a long
      // vowel for their short one is an older spelling the reform left
      // (নীচে), not a slip of them.
      const bool edited = (it->second & kHunspell) != 0 ||
                          ((it->second & kEveryday) && !(e == kSpelling && long_vowel_signs(a) > long_vowel_signs(b)));
      const bool modern = (it->second & kTesseract) != 0;
      if (!edited && e != kSlip) return;
      const bool ok = e == kSpelling ? count(a) <= count(b)
                      : e == kSound  ? modern && count(b) > 0 && 10 * count(a) <= count(b)
                      : e == kAspirate
                          ? modern && (count(b) > 0 || (script_only && count(a) == 0)) && 10 * count(a) <= count(b)
                      : e == kNasal ? modern && (count(a) == 0 || 10 * count(a) <= count(b) || written_so(a, b))
                      : e == kSlip  ? modern && count(a) == 0 && count(b) >= kSlipEvidence
                                    : modern && count(a) == 0 && count(b) >= kOmittedEvidence;
      if (ok) right = std::move(b);
    };
    if (short_i_only.count(a)) {
      std::u32string b = u;
      b.back() = U'ী';
      consider(std::move(b), kSpelling);
      if (right && misspellings_.add(a, *right)) found.emplace_back(a, *right);
      continue;
    }
    for (size_t i = 0; i < u.size(); ++i) {
      const char32_t c = u[i], next = i + 1 < u.size() ? u[i + 1] : 0;
      auto swapped = [&](char32_t to, Evidence e) {
        std::u32string b = u;
        b[i] = to;
        consider(std::move(b), e);
      };
      auto inserted = [&](std::u32string_view part, Evidence e) {
        std::u32string b = u;
        b.insert(i + 1, part);
        consider(std::move(b), e);
      };
      if (c == U'ন' && !(next == 0x09CD && i + 2 < u.size() && u[i + 2] == U'ড')) swapped(U'ণ', kSpelling);
      if (c == U'ণ') swapped(U'ন', kSpelling);
      // A final ি is the modern spelling unless the word is a learned one
      // that keeps ী (শিল্পী, কর্মচারী).
      if (c == U'ি' && i + 1 < u.size()) swapped(U'ী', kSpelling);
      if (c == U'ি' && i + 1 == u.size()) {
        std::u32string b = u;
        b[i] = U'ী';
        std::string b8;
        for (char32_t x : b) unicode::append_utf8(b8, x);
        if (tatsama_.matches(b8)) consider(std::move(b), kSpelling);
      }
      if (c == U'ী') swapped(U'ি', kSpelling);
      if (c == U'ু') swapped(U'ূ', kSpelling);
      if (c == U'ূ') swapped(U'ু', kSpelling);
      // A final ত for the খণ্ড-ত (জগত, ভবিষ্যত), and ত্ব for ত্ত্ব (তত্ব).
      if (c == U'ত' && i + 1 == u.size()) swapped(U'ৎ', kSpelling);
      if (c == U'ত' && next == 0x09CD && i + 2 < u.size() && u[i + 2] == U'ব' && (i == 0 || u[i - 1] != 0x09CD))
        inserted(U"\u09CD\u09A4", kSpelling);
      if (c == U'র' && (i == 0 || u[i - 1] != 0x09CD) && next != 0x09CD) swapped(U'\u09DC', kSound);
      // ক্ষ written খ as it is said (খতি), and ংগ for ঙ্গ (সংগে).
      if (c == U'খ') {
        std::u32string b = u;
        b.replace(i, 1, U"ক্ষ");
        consider(std::move(b), kSound);
      }
      // গ্য for জ্ঞ, as it is said (গ্যান).
      if (c == U'গ' && next == 0x09CD && i + 2 < u.size() && u[i + 2] == U'য') {
        std::u32string b = u;
        b.replace(i, 3, U"জ্ঞ");
        consider(std::move(b), kSound);
      }
      // The first syllable's য-ফলা with its আ-কার left out or added
      // (ব্যপার, ব্যাবহার): the two sound alike there.
      if (c == U'য' && i == 2 && u[1] == 0x09CD && is_consonant(u[0])) {
        std::u32string b = u;
        if (next == U'া') b.erase(i + 1, 1);
        else if (is_consonant(next)) b.insert(i + 1, 1, U'া');
        if (b != u) consider(std::move(b), kSound);
      }
      if (c == U'ং' && next == U'গ') {
        std::u32string b = u;
        b.replace(i, 1, U"ঙ\u09CD");
        consider(std::move(b), kSpelling);
      }
      // জ for য, which sounds the same (জদি, প্রজুক্তি): not in an inflected
      // form (জাতে, জাকে are words), and in a short word only where the
      // noisiest list alone holds it (জেন is a loanword).
      if (c == U'জ' && (i == 0 || u[i - 1] != 0x09CD) && (u.size() >= 4 || script_only) && !inflected_form(a))
        swapped(U'য', kSound);
      // And য for জ (যায়গা), where it is no য-ফলা, nor a য় without its dot
      // (নিযে: নিয়ে).
      if (c == U'য' && (i == 0 || u[i - 1] != 0x09CD) && (u.size() >= 4 || script_only) && !inflected_form(a)) {
        std::u32string dotted = u;
        dotted[i] = 0x09DF;
        if (!words_.count(utf8(dotted))) swapped(U'জ', kSound);
      }
      // A sibilant swapped (শস্তা, পোষাক): a heard difference. Aspirates
      // typed plain are too often two words (থাকাই, তাকাই) to be judged so.
      if (is_sibilant(c)) {
        for (char32_t other : {U'স', U'শ', U'ষ'}) {
          if (other != c) swapped(other, kSound);
        }
      }
      if (is_vowel(c) && next != U'ঁ') inserted(U"ঁ", kNasal);
      if (is_consonant(c) && next != 0x09CD) {
        // A ব-ফলা after a conjunct is never left out; a য-ফলা is (সন্ধা).
        if (i == 0 || u[i - 1] != 0x09CD) inserted(U"\u09CD\u09AC", kSound);  // ব-ফলা
        inserted(U"\u09CD\u09AF", kSound);                                    // য-ফলা
      }
      // A ব-ফলা for a ম-ফলা or the reverse: both only double the letter
      // before them, so the ear cannot tell them apart (স্বরণ, স্মরণ).
      if (i > 0 && u[i - 1] == 0x09CD && (c == U'ব' || c == U'ম')) swapped(c == U'ব' ? U'ম' : U'ব', kSpelling);
      // ন্ম for ম্ম or the reverse, which sound alike (সন্মান, উম্মাদ).
      if ((c == U'ন' || c == U'ম') && next == 0x09CD && i + 2 < u.size() && u[i + 2] == U'ম')
        swapped(c == U'ন' ? U'ম' : U'ন', kSpelling);
      // Slips inside the word only (past its first letter, where two
      // words a letter apart are rarest): a conjunct written apart (আহবান,
      // কমপিউটার) or a double letter written once (উতর), and a plain letter
      // for its aspirate or the reverse (অবস্তা, ইচ্চা), which the ear barely
      // tells apart in a cluster.
      if (i > 0 && is_consonant(c) && is_consonant(next)) {
        inserted(U"\u09CD", kSlip);
        if (next != c) inserted(std::u32string{0x09CD, c}, kSlip);
      }
      // ে for a য-ফলা, which sounds the same (বেবহার, বেপার), inside a
      // word that is no inflected form (বেগে, জনেই) nor our loanword (মেক);
      // and a visarga left out before a consonant (দুখিত).
      if (c == U'ে' && i > 0 && is_consonant(u[i - 1]) && is_consonant(next) && u.size() >= 4 && !inflected_form(a) &&
          !loanwords_.count(a)) {
        for (std::u32string_view phola : {U"\u09CD\u09AF", U"\u09CD\u09AF\u09BE"}) {
          std::u32string b = u;
          b.replace(i, 1, phola);
          consider(std::move(b), kSlip);
        }
      }
      if (i > 0 && (is_vowel(c) || is_consonant(c)) && is_consonant(next)) inserted(U"ঃ", kSlip);
      if (i > 0 && u[i - 1] == 0x09CD) {
        for (const auto& [plain, aspirate] : kAspirates) {
          if (c == plain) swapped(aspirate, kAspirate);
          if (c == aspirate) swapped(plain, kAspirate);
        }
      }
    }
    // Last, a vowel sign left out inside a word that only the script list,
    // the noisiest, holds (মবাইল): there a sign less is rarely a word of its
    // own.
    for (size_t i = 0; !right && script_only && i + 1 < u.size(); ++i) {
      if (!is_consonant(u[i]) || !is_consonant(u[i + 1])) continue;
      for (char32_t sign : {U'া', U'ি', U'ী', U'ু', U'ূ', U'ে', U'ো'}) {
        std::u32string b = u;
        b.insert(i + 1, 1, sign);
        consider(std::move(b), kSlip);
      }
    }
    // A vowel sign left out of a common word (কিন্ত, বাংলদেশ) that both
    // edited and web lists hold, in a word only the OCR lists give and no
    // text uses. Not an inflected form of a word of its own (জনের, কথাও),
    // which the ending explains better than a slip does.
    if (!right && count(a) == 0 && !inflected_form(a) && !loanwords_.count(a)) {
      for (size_t i = 0; !right && i < u.size(); ++i) {
        if (!is_consonant(u[i]) || (i + 1 < u.size() && !is_consonant(u[i + 1]))) continue;
        for (char32_t sign : {U'া', U'ি', U'ী', U'ু', U'ূ', U'ে', U'ো'}) {
          std::u32string b = u;
          b.insert(i + 1, 1, sign);
          consider(std::move(b), kOmitted);
        }
      }
    }
    if (right && misspellings_.add(a, *right)) found.emplace_back(a, *right);
  }
  // Two slips no standard word shows, found in every list's words, whose
  // right form a list holds beside them:
  // - the খণ্ড-ত written as ত with a hasanta (উত্সব, তত্কালীন), as text
  //   typed before the letter had a code of its own shows it: before ক, খ,
  //   প, ফ, শ and স the standard writes ৎ, and the ত with a hasanta there
  //   makes a conjunct no standard word has (a hasanta at the end is only
  //   how the word is drawn: the checker reads it so);
  // - the চ্ছ of a verb whose stem ends in a vowel (যাচ্ছি, খাচ্ছে) written
  //   after a root that ends in a consonant, which takes ছ (লিখচ্ছি for
  //   লিখছি, করচ্ছে for করছে), in the progressive's forms; a consonant of
  //   a cluster (স্বচ্ছ) is no root's.
  // The text uses the root's progressive with ছ (করছে): a verb in -আনো
  // (দৌড়ানো, ঘুমানো) is said with চ্ছ in West Bengal (দৌড়চ্ছে), and no
  // text writes it with ছ.
  auto root_takes_chha = [&](const std::string& b) {
    const std::string root = b.substr(0, b.rfind("ছ"));
    return std::any_of(std::begin(kUsedProgressive), std::end(kUsedProgressive),
                       [&](std::string_view e) { return uses(root + std::string(e)) > 0; });
  };
  std::vector<std::pair<std::string, std::string>> slips;
  for (const auto& [a, held] : words_) {
    if (distinct.matches(a)) continue;
    if (auto b = spell::progressive_with_chha(a); b && words_.count(*b) && root_takes_chha(*b))
      slips.emplace_back(a, std::move(*b));
    if (a.find("ত\u09CD") == std::string::npos) continue;
    std::u32string u = unicode::to_utf32(a);
    bool changed = false;
    for (size_t i = 0; i + 2 < u.size(); ++i) {
      if (u[i] == U'ত' && u[i + 1] == 0x09CD &&
          std::u32string_view(U"কখপফশস").find(u[i + 2]) != std::u32string_view::npos) {
        u.replace(i, 2, 1, U'ৎ');
        changed = true;
      }
    }
    const std::string b = utf8(u);
    if (changed && words_.count(b)) slips.emplace_back(a, b);
  }
  std::sort(slips.begin(), slips.end());
  for (const auto& [a, b] : slips) {
    if (misspellings_.add(a, b)) found.emplace_back(a, b);
  }
  // A word ending in a misspelt word (গুরুত্বপুর্ণ, ending in পুর্ণ) beside
  // the same word with the end's right form, which the text uses more.
  for (const auto& a : candidates) {
    if (misspellings_.right_of(a) || count(a) != 0 || short_i_only.count(a)) continue;
    const std::u32string u = unicode::to_utf32(a);
    for (size_t i = 2; i + 2 <= u.size(); ++i) {
      std::string head, tail;
      for (size_t k = 0; k < u.size(); ++k) unicode::append_utf8(k < i ? head : tail, u[k]);
      const std::string* fixed = misspellings_.right_of(tail);
      if (!fixed) continue;
      const std::string b = head + *fixed;
      if (evidence_for(a, b) && count(b) > 0 && misspellings_.add(a, b)) {
        found.emplace_back(a, b);
        break;
      }
    }
  }
  fold_misspellings();
  return found;
}

namespace {
// য, ড or ঢ at `i` written for its dotted letter, as the nukta is often left
// out (সময, নিযে); not at the start or in a ফলা, where the plain letter is
// written. The dotted letter, or 0.
char32_t undotted_at(const std::u32string& u, size_t i) {
  if (i == 0 || u[i - 1] == 0x09CD) return 0;
  return u[i] == U'য' ? 0x09DF : u[i] == U'ড' ? 0x09DC : u[i] == U'ঢ' ? 0x09DD : 0;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::find_weakly_attested_misspellings() {
  constexpr unsigned kOwn = kOurs | kEveryday | kStandard | kPlaces | kName | kFilled;
  constexpr unsigned kLists = kHunspell | kTesseract | kScript;
  auto our = [this](const std::string& w) { return count_in(our_counts_, w); };
  auto corpus = [this](const std::string& w) { return count_in(counts_, w); };
  // Short forms are too often words of their own or loanwords (ফেম, মেন),
  // and a form the running text uses more than rarely is judged only by the
  // ratio: of both, only the nukta left out is taken.
  auto only_nukta = [&](const std::string& w) { return corpus(w) > kWeakFormUses || unicode::scalar_count(w) < 4; };
  auto widely_held = [&](const std::string& w) {
    const unsigned held = sources(w);
    const int lists = !!(held & kHunspell) + !!(held & kTesseract) + !!(held & kScript);
    return !(held & kFilled) && ((lists >= 2 && ((held & kHunspell) || uses(w) > 0)) ||
                                 (lists == 1 && (held & (kOurs | kEveryday | kStandard))));
  };
  auto is_consonant = [](char32_t c) {
    return (c >= 0x0995 && c <= 0x09B9) || c == 0x09DC || c == 0x09DD || c == 0x09DF || c == 0x09CE;
  };
  auto is_sign = [](char32_t c) {
    return c == U'া' || c == U'ি' || c == U'ী' || c == U'ু' || c == U'ূ' || c == U'ে' || c == U'ৈ' || c == U'ো' ||
           c == U'ৌ';
  };
  std::vector<std::string> candidates;
  for (const auto& [w, held] : words_) {
    // Weak: one list, or the OCR lists only; never used by our text and
    // rarely by the running text.
    const bool weak = !((held & kHunspell) && (held & (kTesseract | kScript)));
    // The look-alike patterns, tested one by one, are tested on a pair found.
    if (!weak || (held & kOwn) || our(w) != 0 || loanwords_.count(w) || misspellings_.right_of(w)) continue;
    // The nukta left out is a slip in a short form too, and where the
    // running text slips now and then: only the ratio of uses judges it.
    if (only_nukta(w)) {
      const std::u32string u = unicode::to_utf32(w);
      bool undotted = false;
      for (size_t i = 0; i < u.size() && !undotted; ++i) undotted = undotted_at(u, i) != 0;
      if (!undotted) continue;
    }
    candidates.push_back(w);
  }
  // The hundreds written as one word, with or without their ো (সাতশ).
  for (std::string_view h : kHundreds) {
    std::erase(candidates, normalize_word(h));
    std::erase(candidates, normalize_word(h.substr(0, h.size() - std::string_view("ো").size())));
  }
  std::sort(candidates.begin(), candidates.end());
  // The words in constant use by how they sound: the long and the short
  // vowel signs, ন and ণ, and the three sibilants are said alike. A weak
  // form that sounds like one of them alone is that word written as heard,
  // with two slips as often as with one (ভিষন for ভীষণ).
  auto heard = [](std::u32string w) {
    for (char32_t& c : w) {
      if (c == U'ী') c = U'ি';
      if (c == U'ূ') c = U'ু';
      if (c == U'ণ') c = U'ন';
      if (c == U'ষ' || c == U'স') c = U'শ';
    }
    return w;
  };
  std::map<std::u32string, std::optional<std::u32string>> sounds_like;
  for (const auto& [w, held] : words_) {
    if (uses(w) < kCommonSlipUses) continue;
    const std::u32string u = unicode::to_utf32(w);
    auto [it, fresh] = sounds_like.emplace(heard(u), u);
    if (!fresh) it->second.reset();  // two such words: neither is the one meant
  }
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& a : candidates) {
    const bool nukta_only = only_nukta(a);
    const std::u32string u = unicode::to_utf32(a);
    std::optional<std::string> right;
    // A ফলা left out needs no use of its word where every list holds that
    // word and no text the form, which is no short one (পিয়া beside প্রিয়া):
    // জলন্ত beside জ্বলন্ত.
    // Hunspell-bn is edited: a form it holds alone is most often a rare
    // word (চালন, হলকা, লম্ব, খুলত), so of it only ো for ৌ is taken.
    // An inflected form of a word of its own (জনের) is explained by its
    // ending better than by a slip, but for a slip of a word in constant use
    // (আমদের, আমকে).
    const bool edited = sources(a) & kHunspell, inflected = !edited && inflected_form(a);
    // A stem of its own that an edited list, our text or both web lists
    // hold explains a form with a noun ending (করণে, ক্ষেতে, সাতে) better
    // than any slip.
    bool stem_attested = false;
    for (std::string_view e : kNounEndings) {
      if (a.size() <= e.size() || !a.ends_with(e) || !ending_fits(a.substr(0, a.size() - e.size()), e)) continue;
      const unsigned held = sources(a.substr(0, a.size() - e.size()));
      if ((held & (kHunspell | kEveryday | kStandard)) || ((held & kTesseract) && (held & kScript)))
        stem_attested = true;
    }
    // A verb's negative in -নি (করনি, পারনি) is no slip of -িনি.
    const bool negative = a.ends_with("নি") && has(a.substr(0, a.size() - std::string_view("নি").size()) + "তে");
    // Of these only ো for ৌ and the nukta left out are taken.
    const bool explained = stem_attested || negative;
    // What else than well-attested use makes `b` the word meant: every list
    // holding it; our loanword list; or, for a slip no word makes by chance
    // (a reph moved, স্হ), two lists or ours and a list. A slip that also
    // makes words of their own (an aspirate typed plain), and any slip in an
    // inflected form, needs a word the texts use all the time.
    enum class Attested { kWell, kEveryList, kLoanword, kWidely, kCommon };
    auto consider = [&](const std::u32string& b32, Attested also = Attested::kWell) {
      if (right) return;
      const std::string b = utf8(b32);
      if (!has(b)) return;  // most edits make no word: the cheap test first
      const bool every_list = also == Attested::kEveryList && u.size() >= 5 && (sources(b) & kLists) == kLists &&
                              !(sources(b) & kFilled) && uses(a) == 0;
      const bool loanword = also == Attested::kLoanword && loanwords_.count(b) && uses(a) == 0;
      const bool widely = also == Attested::kWidely && uses(a) == 0 && widely_held(b);
      const bool common = uses(a) == 0 && uses(b) >= kCommonSlipUses && well_attested(b);
      if (b == a || distinct_.matches(b) || ((inflected || also == Attested::kCommon) && !common) ||
          !(well_attested(b) || every_list || loanword || widely) || uses(b) < kWeakSlipRatio * uses(a))
        return;
      right = b;
    };
    const bool root = !edited && (has(a + "তে") || has(a + "ছে") || has(a + "বে"));
    for (size_t i = 0; i < u.size() && !right; ++i) {
      const char32_t c = u[i];
      // ো for ৌ (পোঁছে).
      if (c == U'ো' && !nukta_only) {
        std::u32string b = u;
        b[i] = U'ৌ';
        consider(b);
      }
      const char32_t next = i + 1 < u.size() ? u[i + 1] : 0;
      if (edited) continue;
      if (const char32_t dotted = undotted_at(u, i); dotted && !inflected) {
        std::u32string b = u;
        b[i] = dotted;
        consider(b);
      }
      if (nukta_only || explained) continue;
      // A vowel sign left out after a consonant (মনযোগ), at the end only
      // as া (এলাক) and not of a verb's root, whose forms the lists hold
      // (খুঁজ, খুঁজতে): a form in ে or তে is a word's inflection or a verb's.
      if (is_consonant(c) && next != 0x09CD && !is_sign(next) && next != U'ঁ' && next != U'ং' && (next != 0 || !root)) {
        for (char32_t sign : {U'া', U'ি', U'ী', U'ু', U'ূ', U'ে', U'ো'}) {
          if (next == 0 && sign != U'া') continue;
          std::u32string b = u;
          b.insert(i + 1, 1, sign);
          consider(b);
        }
      }
      // A ফলা left out inside the word (জলন্ত).
      if (is_consonant(c) && next != 0 && next != 0x09CD && (i == 0 || u[i - 1] != 0x09CD)) {
        for (char32_t phola : {U'ব', U'য', U'র'}) {
          std::u32string b = u;
          b.insert(i + 1, {0x09CD, phola});
          consider(b, Attested::kEveryList);
        }
      }
      // A final ো added (যেনো): not the particle ও written as a sign
      // (আবারো, আবারও), a verb's ending in -লো, -তো, -বো, -ছো, or the
      // imperative of a verb whose verbal noun the lists hold (কেনো, কেনা).
      // A sign added elsewhere, or a final ী, makes too many words of their
      // own (আকাশী, একেক) and loanwords.
      if (c == U'ো' && next == 0 && u.size() >= 5 && u[i - 1] != U'ল' && u[i - 1] != U'ত' && u[i - 1] != U'ব' &&
          u[i - 1] != U'ছ') {
        const std::string b = utf8(u.substr(0, i));
        if (!has(b + "া") && !has(b + "ও")) consider(u.substr(0, i));
      }
      // ংগ for ঙ্গ or ঙ.
      if (c == U'ং' && next == U'গ') {
        for (std::u32string_view to : {U"ঙ", U"ঙ্গ"}) {
          std::u32string b = u;
          b.replace(i, 2, to);
          consider(b);
        }
      }
      const char32_t after = i + 2 < u.size() ? u[i + 2] : 0;
      // ং for the ঙ of ঙ্ক, ঙ্খ, ঙ্ঘ (শৃংখলা); not in names, which keep
      // their own spelling.
      if (c == U'ং' && (next == U'ক' || next == U'খ' || next == U'ঘ')) {
        std::u32string b = u;
        b.replace(i, 1, U"ঙ\u09CD");
        if (!(sources(utf8(b)) & (kName | kPlaces))) consider(b);
      }
      // A plain letter for its aspirate outside a cluster (কতা, কিচু), and
      // the two letters of a cluster swapped (নিন্ম).
      if (i > 0 && is_consonant(c) && u[i - 1] != 0x09CD && next != 0x09CD) {
        for (const auto& [plain, aspirate] : kAspirates) {
          if (c == plain) consider(with_char(u, i, aspirate), Attested::kCommon);
        }
      }
      // A doubled letter written once (চলচিত্র).
      if (i > 0 && is_consonant(c) && c != U'র' && u[i - 1] != 0x09CD && next != 0x09CD) {
        std::u32string b = u;
        b.insert(i, {c, 0x09CD});
        consider(b, Attested::kWidely);
      }
      // A ফলা left off a cluster (সান্তনা).
      if (i > 1 && is_consonant(c) && u[i - 1] == 0x09CD && next != 0x09CD) {
        for (char32_t phola : {U'ব', U'য'}) {
          std::u32string b = u;
          b.insert(i + 1, {0x09CD, phola});
          consider(b, Attested::kEveryList);
        }
      }
      if (next == 0x09CD && is_consonant(c) && is_consonant(after) && after != c && c != U'র' && c != U'ত') {
        std::u32string b = u;
        std::swap(b[i], b[i + 2]);
        consider(b, Attested::kWidely);
      }
      // Two sibilants swapped (প্রসংশা).
      if (is_sibilant(c)) {
        for (size_t j = i + 1; j < u.size() && j <= i + 3; ++j) {
          if (is_sibilant(u[j]) && u[j] != c) {
            std::u32string b = u;
            std::swap(b[i], b[j]);
            consider(b);
          }
        }
      }
      // A ফলা (ন, ম, ব, য) or a doubled letter written as a letter of its own
      // (আহবান, আতমা, তিববতী); other conjuncts are written apart in many
      // standard words (উলটো) and loanwords (মাদরাসা).
      if (i > 0 && is_consonant(c) && c != U'র' && c != U'ত' && u[i - 1] != 0x09CD &&
          (next == c || next == U'ন' || next == U'ম' || next == U'ব' || next == U'য')) {
        std::u32string b = u;
        b.insert(i + 1, 1, 0x09CD);
        consider(b, Attested::kWidely);
      }
      // A chandrabindu left out after a vowel (পৌছাবে).
      if ((is_sign(c) || (c >= U'অ' && c <= U'ঔ')) && next != U'ঁ') {
        std::u32string b = u;
        b.insert(i + 1, 1, U'ঁ');
        consider(b, Attested::kCommon);
      }
      // The first vowel's letter short for long or long for short (ইশ্বর).
      if (i == 0 && (c == U'ই' || c == U'ঈ')) consider(with_char(u, i, c == U'ই' ? U'ঈ' : U'ই'), Attested::kWidely);
      if (i == 0 && (c == U'উ' || c == U'ঊ')) consider(with_char(u, i, c == U'উ' ? U'ঊ' : U'উ'), Attested::kWidely);
      // ন for ণ or ণ for ন, said alike, the double of a cluster with it
      // (বিষন্ন); not ন for the ণ of ণ্ড or ণ্ট, which words of Bangla
      // stock and loanwords write with ন (গুন্ডা, ইভেন্ট).
      if ((c == U'ন' && !(next == 0x09CD && (after == U'ড' || after == U'ট'))) || c == U'ণ') {
        const char32_t other = c == U'ন' ? U'ণ' : U'ন';
        std::u32string b = with_char(u, i, other);
        if (next == 0x09CD && after == c) b[i + 2] = other;
        consider(b, Attested::kWidely);
      }
      // স for the ষ of ষ্ক (নিস্কৃতি).
      if (c == U'স' && next == 0x09CD && after == U'ক') consider(with_char(u, i, U'ষ'), Attested::kWidely);
      // ম্ম for ন্ম, said alike (জম্ম, উম্মুক্ত).
      if (c == U'ম' && next == 0x09CD && after == U'ম') consider(with_char(u, i, U'ন'), Attested::kWidely);
      // ই written for a final য় after a vowel (কোথাই).
      if (c == U'ই' && next == 0 && i > 0 && (is_sign(u[i - 1]) || u[i - 1] == U'আ'))
        consider(with_char(u, i, 0x09DF), Attested::kCommon);
      if (c == 0x09CD) {
        // স্হ for স্থ, as old fonts drew it (অবস্হা); ন্জ and ন্চ for ঞ্জ
        // and ঞ্চ, as typed letter by letter (ইন্জিনিয়ার).
        if (i > 0 && u[i - 1] == U'স' && next == U'হ') consider(with_char(u, i + 1, U'থ'), Attested::kWidely);
        if (i > 0 && u[i - 1] == U'ন' && (next == U'জ' || next == U'চ'))
          consider(with_char(u, i - 1, U'ঞ'), Attested::kWidely);
        // ষ্ট for the স্ট of a loanword, the older spelling (ষ্টোর).
        if (i > 0 && u[i - 1] == U'ষ' && next == U'ট') consider(with_char(u, i - 1, U'স'), Attested::kLoanword);
        // The া of a য-ফলা added or left out (অত্যান্ত, ব্যপার); not a
        // final one, which makes a feminine or a noun (সদস্যা, সংখ্যা).
        if (next == U'য' && i > 0 && is_consonant(u[i - 1])) {
          std::u32string b = u;
          if (after == U'া' && i + 3 < u.size()) {
            b.erase(i + 2, 1);
          } else if (after != 0 && after != U'া' && !is_sign(after)) {
            b.insert(i + 2, 1, U'া');
          }
          if (b != u) consider(b);
        }
      }
      // ত for the খণ্ড-ত before a consonant (চমতকার).
      if (c == U'ত' && i > 0 && u[i - 1] != 0x09CD && is_consonant(next))
        consider(with_char(u, i, U'ৎ'), Attested::kWidely);
      // A reph left out (কতৃপক্ষ) or put on the cluster before or after its
      // own (পযর্ন্ত, সর্ম্পক), as the old fixed layouts typed it after the
      // letter.
      if (i > 0 && u.size() >= 4 && is_consonant(c) && u[i - 1] != 0x09CD && !(c == U'র' && next == 0x09CD) &&
          !made_loanwords_.count(a)) {
        std::u32string b = u;
        b.insert(i, U"র\u09CD");
        consider(b, Attested::kWidely);
      }
      if (c == U'র' && next == 0x09CD && is_consonant(after)) {
        std::u32string without = u;
        without.erase(i, 2);
        // The cluster before: back over vowel signs to its consonant, then
        // over each consonant joined to it.
        size_t before = i;
        while (before > 0 && is_sign(u[before - 1])) --before;
        if (before > 0 && is_consonant(u[before - 1])) {
          --before;
          while (before >= 2 && u[before - 1] == 0x09CD && is_consonant(u[before - 2])) before -= 2;
          std::u32string b = without;
          b.insert(before, U"র\u09CD");
          consider(b, Attested::kWidely);
        }
        // The cluster after its own: past the consonants joined to the
        // reph's one and their signs.
        size_t own = i + 2;
        while (own + 2 < u.size() && u[own + 1] == 0x09CD && is_consonant(u[own + 2])) own += 2;
        size_t later = own + 1;
        while (later < u.size() && !is_consonant(u[later])) ++later;
        if (later < u.size()) {
          std::u32string b = without;
          b.insert(later - 2, U"র\u09CD");
          consider(b, Attested::kWidely);
        }
      }
    }
    // A final হ left out (ময়মনসিং).
    if (!right && !edited && !inflected && !nukta_only) consider(u + U"হ");
    if (!right && !edited && !nukta_only && !explained) {
      if (auto it = sounds_like.find(heard(u)); it != sounds_like.end() && it->second)
        consider(*it->second, Attested::kCommon);
    }
    if (right && !distinct_.matches(a) && !tatsama_.matches(a) && misspellings_.add(a, *right))
      found.emplace_back(a, *right);
  }
  fold_misspellings();
  return found;
}

// The lists conjugate many verbs only in part (তুলছে but not তুলছিলেন,
// দৌড়াবে but not দৌড়াচ্ছে). A stem is a verb's where the lists show it with
// kStemEvidence of the endings only verbs take; each such stem gets the
// regular colloquial forms. The perfect on -ে (করেছি, পৌঁছেছে) is filled in
// only where the lists show one already: a form in -ে is as often a noun's
// (ঘুমে). A stem in া or ো takes the conjunctive in -িয়ে and its perfects.
size_t DictionaryBuilder::fill_regular_forms() {
  constexpr unsigned kLists = kHunspell | kTesseract | kScript;
  struct Stem {
    std::set<std::string_view> endings;
    bool strong = false;
    unsigned lists = 0;
    bool signature = false;  // shown with its verbal noun, conjunctive and infinitive
  };
  std::map<std::string, Stem> roots, vowel_stems;
  for (const auto& [w, held] : words_) {
    const bool sadhu = is_sadhu_verb(w);
    auto note = [&](std::string_view e, bool vowel, bool strong) {
      if (w.size() <= e.size() || !w.ends_with(e)) return;
      const std::string stem = w.substr(0, w.size() - e.size());
      const std::u32string u = unicode::to_utf32(stem);
      if (u.size() < 2) return;
      if (vowel ? !((u.back() == U'া' || u.back() == U'ো') && u.size() >= 3 && syllables(u) >= 2)
                : !is_consonant_letter(u.back()) || u.back() == U'\u09DF' || u[u.size() - 2] == 0x09CD) {
        return;
      }
      // A stem in ছ after a consonant, া or ে is a progressive or perfect
      // (উঠছিলাম, খুইয়েছিলেন, করিয়াছিলাম) read as a root: মুছ is a root.
      if (u.back() == U'ছ' && u[u.size() - 2] != U'ু' && u[u.size() - 2] != U'ি' && u[u.size() - 2] != U'ঁ') return;
      Stem& s = (vowel ? vowel_stems : roots)[stem];
      s.endings.insert(e);
      s.strong = s.strong || strong;
      s.lists |= held & kLists;
    };
    if (sadhu) {
      for (auto e : kSadhuRootEvidence) note(e, false, true);
      for (auto e : kSadhuVowelStemEvidence) note(e, true, true);
      continue;
    }
    for (auto e : kRootEvidence) note(e, false, true);
    for (auto e : kVowelStemEvidence) note(e, true, true);
    for (auto e : kWeakRootEvidence) note(e, false, false);
    for (auto e : kWeakVowelStemEvidence) note(e, true, false);
  }
  auto listed = [&](const std::string& w) {
    auto it = words_.find(w);
    return it != words_.end() && !(it->second & kFilled) ? it->second & kLists : 0u;
  };
  // A verb the lists hardly conjugate still shows its verbal noun, its
  // conjunctive, its infinitive and its causative (চড়া, চড়ে, চড়তে,
  // চড়ানো): a noun takes the locative in ে or in তে, never both, and no
  // -ানো, so these mark a verb's root, and the form in ে is its
  // conjunctive.
  for (const auto& [w, held] : words_) {
    // The noisy script list alone is no evidence here (মনতে, হাততে).
    if ((held & kFilled) || !(held & (kHunspell | kTesseract)) || !w.ends_with("তে") || is_sadhu_verb(w)) continue;
    const std::string stem = w.substr(0, w.size() - std::string_view("তে").size());
    const std::u32string u = unicode::to_utf32(stem);
    if (u.size() < 2 || !is_consonant_letter(u.back()) || u.back() == U'\u09DF' || u[u.size() - 2] == 0x09CD) continue;
    const unsigned noun = listed(stem + "ানো"), conjunctive = listed(stem + "ে");
    if (!noun || !conjunctive || !listed(stem + "া")) continue;
    // Only a root in অ (চড়, ধর, গল): a root with another vowel is as often
    // the stem of a verb in া (ঘুম of ঘুমা: ঘুমিয়ে, not ঘুমে).
    if (std::any_of(u.begin(), u.end(), [](char32_t c) { return !is_consonant_letter(c) && c != 0x09CD; })) continue;
    Stem& r = roots[stem];
    r.endings.insert({"ানো", "ে", "তে"});
    r.strong = r.signature = true;
    r.lists |= (held & kLists) | noun | conjunctive;
  }
  auto weak = [](const auto& r) { return !r.second.strong || r.second.endings.size() < kStemEvidence; };
  std::erase_if(roots, weak);
  std::erase_if(vowel_stems, weak);
  // The unraised stem of a raised root (লেখ of লিখ, শোন of শুন, ওঠ of উঠ)
  // is the verb's too where the lists hold its verbal noun (লেখা): it takes
  // the forms on its own stem (লেখো, লেখেন, লেখোনি).
  std::vector<std::pair<std::string, unsigned>> lowered;
  for (const auto& [stem, s] : roots) {
    std::u32string u = unicode::to_utf32(stem);
    for (size_t i = 0; i < u.size(); ++i) {
      char32_t& c = u[i];
      if (c == U'ি' || c == U'ু' || c == U'ই' || c == U'উ') {
        c = c == U'ি' ? U'ে' : c == U'ু' ? U'ো' : c == U'ই' ? U'এ' : U'ও';
        if (raised(u) && utf8(*raised(u)) == stem && listed(utf8(u) + "া")) lowered.emplace_back(utf8(u), s.lists);
        break;
      }
      if (is_consonant_letter(c) || c == 0x09CD) continue;
      break;  // another vowel first
    }
  }
  for (const auto& [stem, lists] : lowered) {
    Stem& r = roots[stem];
    r.strong = true;
    r.lists |= lists;
  }
  // West Bengal writes the stem of many verbs in া with ো after a syllable
  // in ি, ু or ৌ (ঘুমোনো, ঘুমোচ্ছে, বিকোবে beside ঘুমানো), and the lists
  // show only a form or two of it. Where the া stem is a verb's and the ো
  // stem shows itself twice (as the imperative or with a verb's ending),
  // the ো stem takes every form too. Not after another vowel (আলো, আলোয়
  // is a noun's; হারানো keeps its া), nor where the stem before া is a
  // consonant root the lists show in its progressive: ঘুরা is the
  // causative of ঘুর (ঘুরছে), and West Bengal writes it ঘোরানো.
  auto shown = [&](const std::string& w) {
    auto it = words_.find(w);
    return it != words_.end() && !(it->second & kFilled) && !is_sadhu_verb(w);
  };
  std::vector<std::pair<std::string, unsigned>> o_stems;
  for (const auto& [stem, s] : vowel_stems) {
    if (!stem.ends_with("া")) continue;
    const std::string base = stem.substr(0, stem.size() - std::string_view("া").size());
    const std::string o = base + "ো";
    if (vowel_stems.count(o) || shown(base + "ছে") || shown(base + "ছি")) continue;
    const std::u32string u = unicode::to_utf32(base);
    auto last = std::find_if(u.rbegin(), u.rend(),
                             [](char32_t c) { return !is_consonant_letter(c) && c != 0x09CD && c != U'ঁ'; });
    if (last == u.rend() || (*last != U'ি' && *last != U'ু' && *last != U'ৌ')) continue;
    size_t evidence = shown(o);
    for (auto e : kVowelStemEvidence) evidence += shown(o + std::string(e));
    for (auto e : kWeakVowelStemEvidence) evidence += e != "ও" && shown(o + std::string(e));
    if (evidence >= 2) o_stems.emplace_back(o, s.lists);
  }
  for (const auto& [o, lists] : o_stems) {
    Stem& v = vowel_stems[o];
    v.strong = true;
    v.lists |= lists;
  }
  verb_roots_.clear();
  a_stems_.clear();
  for (const auto& [stem, s] : roots) verb_roots_.push_back(stem);
  for (const auto& [stem, s] : vowel_stems) {
    if (stem.ends_with("া")) a_stems_.push_back(stem);
  }

  size_t added = 0;
  auto add = [&](const std::string& w, unsigned lists) {
    if (has(w) || !is_standard_word(w) || !group_of(w) || blocked_.matches(w) || misspellings_.right_of(w)) return;
    words_[w] = kFilled | lists;
    ++added;
  };
  // The perfects on a conjunctive the lists show in one (or on any, for the
  // unmistakable -িয়ে).
  auto perfects = [&](const std::string& conjunctive, unsigned lists, bool always) {
    bool shown = always;
    for (auto p : kPerfectEndings) {
      auto it = words_.find(conjunctive + std::string(p));
      shown = shown || (it != words_.end() && !(it->second & kFilled));
    }
    if (!shown) return;
    add(conjunctive, lists);
    for (auto p : kPerfectEndings) add(conjunctive + std::string(p), lists);
  };
  for (const auto& [stem, s] : roots) {
    const std::u32string u = unicode::to_utf32(stem);
    // The unraised stem of a verb whose raised stem the lists conjugate
    // (লেখ beside লিখ) takes only the forms on its own stem.
    const auto up = raised(u);
    const bool low = up && roots.count(utf8(*up));
    const bool may_be_raised = u.find(U'ি') != std::u32string::npos || u.find(U'ু') != std::u32string::npos;
    if (!low) {
      for (auto e : kRootEndings) add(stem + std::string(e), s.lists);
      // The conjunctive of a root in আ turns it to এ (জেনে, রেখে).
      perfects(stem + "ে", s.lists, s.signature);
      if (const size_t a = u.find(U'া'); a != std::u32string::npos) {
        std::u32string e = u;
        e[a] = U'ে';
        perfects(utf8(e) + "ে", s.lists, false);
      }
    }
    if (!may_be_raised) {
      for (auto e : kPlainRootEndings) add(stem + std::string(e), s.lists);
    }
  }
  for (const auto& [stem, s] : vowel_stems) {
    for (auto e : kVowelStemEndings) add(stem + std::string(e), s.lists);
    std::u32string base = unicode::to_utf32(stem);
    base.pop_back();
    // খাওয়া: a conjunctive of its own (খাইয়ে).
    if (base.back() == U'\u09DF' || base.back() == U'য') continue;
    // The -িয়ে conjunctive raises a first এ/ও where the lists conjugate the
    // raised stem (ফেরা → ফিরিয়ে, শোনা → শুনিয়ে; but দেখা → দেখিয়ে).
    if (auto up = raised(base); up && roots.count(utf8(*up))) base = *up;
    perfects(utf8(base) + "ি\u09DFে", s.lists, true);  // টানিয়ে, এগিয়েছে
    perfects(utf8(base) + "ে", s.lists, false);
  }
  // The past in -ল is written -লো as well (গাইল, গাইলো; চড়েছিল,
  // চড়েছিলো): each spelling of a verb's past (its first person in -লাম
  // and its polite form in -লেন listed: সাল and সালাম are no verb's) gets
  // the other.
  std::vector<std::pair<std::string, unsigned>> pasts;
  for (const auto& [w, held] : words_) {
    // Not the sadhu past (ঘুমাইল), which hunspell-bn alone lists.
    if ((held & kFilled) || !(held & (kTesseract | kScript | kOurs | kEveryday))) continue;
    for (std::string_view e : {"ল", "লো"}) {
      if (!w.ends_with(e)) continue;
      const std::string stem = w.substr(0, w.size() - e.size());
      if (unicode::scalar_count(stem) < 2 || !listed(stem + "লাম") || !listed(stem + "লেন")) continue;
      // The sadhu past the web lists hold too: -িল (বলিল) and -াইল on a
      // stem of two syllables (লুকাইল; গাইল, চাইল are colloquial).
      const std::u32string u = unicode::to_utf32(stem);
      if (u.back() == U'ি') continue;
      if (stem.ends_with("াই") && syllables(u.substr(0, u.size() - 2)) >= 2) continue;
      pasts.emplace_back(stem + (e == "ল" ? "লো" : "ল"), held & kLists);
    }
  }
  for (const auto& [w, lists] : pasts) add(w, lists);
  // Each also without its closing ো, as much of the press writes them (আটশ, আড়াইশ).
  for (std::string_view h : kHundreds) {
    add(normalize_word(h), 0);
    add(normalize_word(h.substr(0, h.size() - std::string_view("ো").size())), 0);
  }
  // An English -ing joins a case ending with য় after its ং (কোচিংয়ে,
  // মিটিংয়ের), which the suffix list, joining after a vowel only, cannot.
  std::vector<std::pair<std::string, unsigned>> ing;
  for (const auto& [w, held] : words_) {
    if (!(held & kFilled) && w.ends_with("িং") && unicode::scalar_count(w) >= 4) ing.emplace_back(w, held & kLists);
  }
  for (const auto& [w, lists] : ing) {
    add(w + "\u09DFে", lists);
    add(w + "\u09DFের", lists);
  }
  return added;
}

std::unordered_set<std::string> DictionaryBuilder::colloquial_forms() const {
  std::unordered_set<std::string> out;
  for (auto& [form, stem] : colloquial_verb_forms()) out.insert(std::move(form));
  return out;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::colloquial_verb_forms() const {
  std::vector<std::pair<std::string, std::string>> out;
  // A vowel sign after a vowel is written as য় and the sign, or as the vowel
  // ও (খাইয়া, খাইও).
  auto joined = [](const std::string& stem, std::string_view e) {
    if (!ends_in_vowel(stem)) return stem + std::string(e);
    if (e.starts_with("ো")) return stem + "ও" + std::string(e.substr(std::string_view("ো").size()));
    return stem + "\u09DF" + std::string(e);
  };
  auto make = [&](const std::string& stem, unsigned forms) {
    auto add = [&](const auto& endings) {
      for (std::string_view e : endings) out.emplace_back(stem + std::string(e), stem);
    };
    if (forms & kColloquialFuture) {
      add(kColloquialPlainEndings);
      // A consonant root's future also in -উম (করুম, থাকুম).
      if (!ends_in_vowel(stem)) out.emplace_back(stem + "ুম", stem);
    }
    if (forms & kColloquialPresent) add(kColloquialPresentEndings);
    for (const auto& [t, kind] : kColloquialTenseSigns) {
      if (!(forms & kind)) continue;
      for (auto p : kColloquialPersons) out.emplace_back(stem + std::string(t) + std::string(p), stem);
    }
    if (forms & kColloquialProgressive) add(kColloquialJoiningEndings);
    if (forms & kColloquialSecondFuture) out.emplace_back(stem + "বা", stem);
    if (forms & kColloquialSecondPast) out.emplace_back(stem + "লা", stem);
    if (forms & kColloquialTenses) add(kColloquialTenseEndings);
    if (forms & kColloquialConjunctive) {
      for (auto e : kColloquialCarriedEndings) out.emplace_back(joined(stem, e), stem);
    }
    if (forms & kColloquialSouthWest) out.emplace_back(stem + "তি", stem);
    if (forms & kColloquialWestFuture) out.emplace_back(stem + "বেক", stem);
  };
  // The plain, joining and carried stems of a regular verb (no carried one
  // when empty).
  auto make_regular = [&](const std::string& plain, const std::string& joining, const std::string& carried) {
    make(plain, kColloquialFuture | kColloquialSecondFuture);
    make(joining, kColloquialProgressive | kColloquialPerfect | kColloquialSecondPast);
    if (!carried.empty()) make(carried, kColloquialConjunctive);
  };
  // A stem whose infinitive is gone was misspelt: guard_standard_words
  // dropped its filled forms (দাড়াতে).
  for (const auto& root : verb_roots_) {
    if (!has(root + "তে")) continue;
    // One syllable: a consonant, with those joined to it, or an independent
    // vowel; a vowel sign or none, a chandrabindu or none; the last consonant.
    // Its ই goes before the last consonant after অ, আ, এ and উ; a root in
    // ি or ো is the raised or lowered stem of another (লিখ, শোন), whose
    // conjunctive keeps to one of the two (লেইখা, শুইনা).
    const std::u32string u = unicode::to_utf32(root);
    const bool vowel_first = !is_consonant_letter(u[0]);
    size_t i = 1;
    while (!vowel_first && i + 1 < u.size() && u[i] == 0x09CD) i += 2;
    const char32_t vowel = vowel_first ? u[0] : i < u.size() && is_vowel(u[i]) ? u[i++] : U'অ';
    if (i < u.size() && u[i] == U'ঁ') ++i;
    if (i + 1 != u.size()) continue;
    std::string carried;
    if (vowel == U'অ' || vowel == U'আ' || vowel == U'এ' || vowel == U'উ' || vowel == U'া' || vowel == U'ে' ||
        vowel == U'ু') {
      carried = utf8(u.substr(0, i)) + "ই" + utf8(u.substr(i));
    }
    make_regular(root, root, carried);
    make(root, kColloquialSouthWest | kColloquialWestFuture);
  }
  // The vowel roots of one syllable (খা, দে, হ): the lists show the
  // progressive on the raised stem and the future on the other (দিচ্ছে,
  // দেবে). Their verbal noun in -ওন (খাওন, দেওন), which a consonant root
  // would take too but for the slips it makes (করন beside কারণ).
  std::set<std::pair<std::string, std::string>> vowel_roots;  // raised, lowered
  for (const auto& [w, held] : words_) {
    if ((held & kFilled) || !w.ends_with("চ্ছে")) continue;
    std::u32string u = unicode::to_utf32(w.substr(0, w.size() - std::string_view("চ্ছে").size()));
    if (u.empty() || !is_consonant_letter(u[0])) continue;
    size_t i = 1;
    while (i + 1 < u.size() && u[i] == 0x09CD) i += 2;
    if (i < u.size() && (u[i] == U'া' || u[i] == U'ি' || u[i] == U'ু')) ++i;
    if (i != u.size() || u.back() == 0x09CD) continue;
    const std::string raised_stem = utf8(u);
    if (u.back() == U'ি' || u.back() == U'ু') u.back() = u.back() == U'ি' ? U'ে' : U'ো';
    const std::string lowered = utf8(u);
    if (auto it = words_.find(lowered + "বে"); it != words_.end() && !(it->second & kFilled))
      vowel_roots.emplace(raised_stem, lowered);
  }
  for (const auto& [raised_stem, lowered] : vowel_roots) {
    const std::string joining = raised_stem.ends_with("ি") ? raised_stem : raised_stem + "ই";
    make_regular(raised_stem, joining, joining);
    out.emplace_back(raised_stem + "তি", raised_stem);  // খাতি, দিতি
    out.emplace_back(lowered + "ওন", lowered);
    if (raised_stem.ends_with("া")) out.emplace_back(raised_stem + "\u09DFা", raised_stem);  // খায়া
  }
  // The stems in া (ঘুমা, বসা): ঘুমাই- joins, and the conjunctive is
  // ঘুমায়া as well.
  for (const auto& stem : a_stems_) {
    if (!has(stem + "তে")) continue;
    make_regular(stem, stem + "ই", stem + "ই");
    out.emplace_back(stem + "\u09DFা", stem);
  }
  for (const auto& [stem, forms] : kIrregularColloquialStems) make(std::string(stem), forms);
  // The -উম past of West Bengal on each -লাম and -তাম form the data holds
  // beside its polite form (not a noun's: সালাম, গোলাম), but the sadhu
  // forms, whose root is joined by ি or ই (করিলাম beside করলাম, ঘুমাইলাম
  // beside ঘুমালাম; not দিলাম, খেয়েছিলাম).
  auto sadhu = [&](const std::string& stem, std::string_view ending) {
    return std::any_of(std::begin(kSadhuJoints), std::end(kSadhuJoints), [&](std::string_view joint) {
      return stem.size() > joint.size() && stem.ends_with(joint) &&
             has(stem.substr(0, stem.size() - joint.size()) + std::string(ending));
    });
  };
  for (const auto& [w, held] : words_) {
    if (is_sadhu_verb(w)) continue;
    for (const auto& [standard, polite, west] : kWestBengalPast) {
      if (w.size() <= standard.size() || !w.ends_with(standard)) continue;
      const std::string stem = w.substr(0, w.size() - standard.size());
      if (has(stem + std::string(polite)) && !sadhu(stem, standard)) out.emplace_back(stem + std::string(west), stem);
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::optional<DictionaryBuilder::Mark> DictionaryBuilder::marked_by_start(
    const std::string& word, const std::unordered_map<std::string, std::string>& fixes,
    const std::function<bool(const std::string&)>& is_word) const {
  std::vector<size_t> cuts;  // the end of each scalar
  for (size_t at = 0; at < word.size();) {
    unicode::next_scalar(word, at);
    cuts.push_back(at);
  }
  if (cuts.size() < 3) return std::nullopt;
  for (size_t k = cuts.size() - 1; k >= 2; --k) {
    const size_t cut = cuts[k - 1];
    auto fix = fixes.find(word.substr(0, cut));
    if (fix == fixes.end()) continue;
    const std::string rest = word.substr(cut);
    if (rest.starts_with("\u09DF") || rest.starts_with("\u09AF\u09BC") || cuts.size() - k < 2) continue;
    if (std::string joined = fix->second + rest; is_word(joined)) return Mark{joined, fix->first, k};
  }
  return std::nullopt;
}

std::unordered_map<std::string, std::string> DictionaryBuilder::fix_map(
    const std::vector<std::pair<std::string, std::string>>& kept) const {
  std::unordered_map<std::string, std::string> fixes;
  for (const auto& [wrong, right] : spelling_fixes(kept)) fixes.emplace(wrong, right);
  return fixes;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::spelling_fixes(
    const std::vector<std::pair<std::string, std::string>>& kept) const {
  std::vector<std::pair<std::string, std::string>> out;
  std::unordered_map<std::string, bool> seen;
  auto take = [&](const std::string& wrong, const std::string& right) {
    if (withdrawn_.count(wrong) || !seen.emplace(wrong, true).second) return;
    out.emplace_back(wrong, right);
  };
  for (const auto& [wrong, right] : kept) take(wrong, right);
  const std::set<std::pair<std::string, std::string>> misspelt(misspellings_.pairs().begin(),
                                                               misspellings_.pairs().end());
  for (const auto& [wrong, right] : misspelt) take(wrong, right);
  for (const auto& [wrong, right] : slips_) take(wrong, right);
  for (const auto& [older, modern] : older_spellings()) take(older, modern);
  return out;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::fold_crossed_inflections() {
  // The engine's spelling fixes: ours and the found misspellings, then the
  // older spellings; the first pair for a form counts, as in the engine.
  const auto fixes = fix_map({});
  auto is_word = [&](const std::string& about) {
    return [this, &about](const std::string& w) { return evidence_for(about, w); };
  };
  std::vector<std::string> words;
  for (const auto& [w, held] : words_) {
    if (!fixes.count(w)) words.push_back(w);
  }
  std::sort(words.begin(), words.end());
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& w : words) {
    for (std::string_view e : kNounEndings) {
      if (w.size() <= e.size() || !w.ends_with(e)) continue;
      const std::string stem = w.substr(0, w.size() - e.size());
      auto fix = fixes.find(stem);
      if (fix == fixes.end()) continue;
      const std::string right = fix->second + std::string(e);
      auto crossed = evidence_for(w, right) ? marked_by_start(right, fixes, is_word(right)) : std::nullopt;
      if (crossed && crossed->joined == w && crossed->chars < unicode::scalar_count(stem) &&
          misspellings_.add(w, right))
        found.emplace_back(w, right);
      break;
    }
  }
  fold_misspellings();
  return found;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::add_heard_spellings() {
  // ক্ষ is heard as a doubled খ, ধ্য as a doubled দ and ধ (with the য-ফলা
  // kept or not), হ্ন as ন then হ, ত্য and ত্ব as ত্ত and ন্য as ন্ন (the
  // ফলা's doubling heard, not its letter: মৃত্তু, বন্না), the ঋ-কার as র-ফলা and ি (গ্রিহ), and
  // the ঔ-কার and ঐ-কার as the plain ো and ে (গোরব, নেতিক), ঋ as রি (রিণ) and
  // the খণ্ড-ত as ত (উতসব). Each alone and
  // all of them at once (মধ্যান্হ, মদ্ধান্হ). Only words hunspell-bn, our
  // lists or the text attest: a form only the OCR lists hold is no safe
  // target.
  std::vector<std::pair<std::string, std::string>> found;
  auto add = [&](const std::string& heard, const std::string& w) { add_heard(heard, w, found); };
  for (const auto& [w, held] : words_) {
    if (!(held & (kHunspell | kOurs | kEveryday)) && !counts_.count(w)) continue;
    std::string all = w;
    for (const auto& [written, sound] : kHeard) {
      add(replace_all(w, written, sound), w);
      all = replace_all(all, written, sound);
    }
    add(all, w);
  }
  return found;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::add_chat_verb_spellings() {
  // The persons the chat spelling takes here: not the bare stem's ছ nor ছস,
  // which are short forms of other words too often (করস).
  static constexpr std::string_view kPersons[] = {"ি", "ো", "ে", "েন", "িল", "িলো", "িলাম", "িলেন", "িলি"};
  static constexpr std::string_view kChatSa = "স";
  // The conjunctive of a colloquial stem, on which the standard perfect is
  // made: a consonant root's in ে, with its আ turned to এ (রেখে, এসে) or its
  // vowel raised (শুনে, লিখে); a vowel root's joining stem (খাই, দি, হই,
  // ঘুমাই) gives -য়ে on its root, with a one-syllable root's আ turned to এ
  // (খেয়ে, পেয়ে) and a longer one's to ই (ঘুমিয়ে). The lists decide which
  // is the verb's: the one whose perfect they hold.
  auto conjunctives = [](const std::string& stem) {
    std::vector<std::string> out;
    // আসা's East Bengal stem is আই; যাওয়া's perfect on গে is standard
    // (গেছে), its স the heard spellings' (গেসে).
    if (stem == "গে") return std::vector<std::string>{};
    if (stem == "আই") return std::vector<std::string>{"এসে"};
    std::u32string u = unicode::to_utf32(stem);
    if (u.size() >= 2 && u.back() == U'ই') {
      u.pop_back();  // the root of a joining stem: খা, হ, ঘুমা
      const std::string root = utf8(u);
      if (u.back() == U'া') {
        std::u32string x = u;
        x.pop_back();
        const std::string head = utf8(x);
        if (syllables(u) == 1) out.push_back(head + "ে\u09DFে");
        else out.push_back(head + "ি\u09DFে");
      }
      out.push_back(root + "\u09DFে");
      return out;
    }
    if (u.back() == U'ি' || u.back() == U'ু') return std::vector<std::string>{stem + "\u09DFে"};
    out.push_back(stem + "ে");
    for (size_t i = 0; i < u.size(); ++i) {
      if (u[i] != U'া' && u[i] != U'আ') continue;
      std::u32string e = u;
      e[i] = u[i] == U'া' ? U'ে' : U'এ';
      out.push_back(utf8(e) + "ে");
      break;
    }
    if (auto up = raised(u)) out.push_back(utf8(*up) + "ে");
    return out;
  };
  // A joining stem's progressive is on its root (খাচ্ছি, দিচ্ছি, হচ্ছে), a
  // consonant root's on the root itself (করছি).
  auto progressive = [](const std::string& stem, std::string_view person) {
    const std::u32string u = unicode::to_utf32(stem);
    if (u.size() >= 2 && u.back() == U'ই') return utf8(u.substr(0, u.size() - 1)) + "চ্ছ" + std::string(person);
    if (u.back() == U'ি' || u.back() == U'ু') return stem + "চ্ছ" + std::string(person);
    return stem + "ছ" + std::string(person);
  };
  std::vector<std::pair<std::string, std::string>> found;
  // Only for verbs the text uses: each pair costs the engine's fix table
  // memory, and a chat spells the everyday verbs.
  // A chat form that only the OCR lists hold and no text uses (হইসে, দিসি)
  // is the chat's as much as one no list holds.
  auto add = [&](const std::string& chat, const std::string& standard, const std::string& used) {
    if (!has(standard) || uses(used) == 0 || (known_form(chat) && !ocr_only_unused(chat)) || our_counts_.count(chat) ||
        blocked_.matches(chat))
      return;
    if (misspellings_.add(chat, standard)) found.emplace_back(chat, standard);
  };
  std::set<std::string> stems;
  for (const auto& [form, stem] : colloquial_verb_forms()) {
    if (form.starts_with(stem) && form.compare(stem.size(), std::string_view("ছ").size(), "ছ") == 0) stems.insert(stem);
    if (form.starts_with(stem + "তেছ")) stems.insert(stem);
  }
  for (const auto& stem : stems) {
    std::optional<std::string> conjunctive;
    for (const auto& c : conjunctives(stem)) {
      if (has(c + "ছে") && has(c + "ছি")) {
        conjunctive = c;
        break;
      }
    }
    for (std::string_view person : kPersons) {
      const std::string p(person);
      // The past in -লো is written -ল by the standard rules (হয়েছিল).
      const std::string_view standard_person = person == "িলো" ? "িল" : person;
      if (conjunctive)
        add(stem + std::string(kChatSa) + p, *conjunctive + "ছ" + std::string(standard_person), *conjunctive);
      for (std::string_view t : {"তেস", "তাস"}) {
        const std::string standard = progressive(stem, standard_person);
        add(stem + std::string(t) + p, standard, standard);
      }
    }
  }
  return found;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::add_more_heard_spellings() {
  // ঋ-কার heard as a র-ফলা alone (হ্রদয়), জ্ঞ as গ্গ, ঘ্গ or গ্য (বিগ্গান),
  // শ্ব and স্ব as a doubled sibilant (বিশশাস: the ব-ফলা only doubles the
  // letter before it), ঙ (or ঙ্গ) as ং then গ (বাংগালি) and the য-ফলা of
  // the first letter as a vowel sign; and these and the conjuncts and signs
  // of add_heard_spellings written with a short vowel for a long one or the
  // reverse, or ন for ণ (পরিখ্খা for পরীক্ষা, গ্রিহিনী for গৃহিণী). Only for
  // the well-attested words, to keep the list small: our everyday words and
  // the words both the edited and the modern web list hold and a text uses.
  std::vector<std::pair<std::string, std::string>> found;
  auto add = [&](const std::string& heard, const std::string& w) { add_heard(heard, w, found); };
  // The word with one ি/ী, ু/ূ or ণ/ন swapped, and with all of ী, ূ and ণ
  // written ি, ু and ন.
  auto swapped = [](const std::string& h) {
    std::vector<std::string> out;
    std::u32string u = unicode::to_utf32(h), all = u;
    auto other = [](char32_t c) -> char32_t {
      switch (c) {
        case U'ি': return U'ী';
        case U'ী': return U'ি';
        case U'ু': return U'ূ';
        case U'ূ': return U'ু';
        case U'ণ': return U'ন';
        default: return 0;
      }
    };
    for (size_t i = 0; i < u.size(); ++i) {
      if (!other(u[i])) continue;
      std::u32string one = u;
      one[i] = other(u[i]);
      out.push_back(utf8(one));
      if (u[i] == U'ী' || u[i] == U'ূ' || u[i] == U'ণ') all[i] = other(u[i]);
    }
    out.push_back(utf8(all));
    return out;
  };
  std::vector<std::string> words;
  for (const auto& [w, held] : words_) {
    if ((held & (kHunspell | kOurs | kEveryday)) || counts_.count(w)) words.push_back(w);
  }
  std::sort(words.begin(), words.end());
  for (const auto& w : words) {
    const unsigned held = sources(w);
    const bool well_attested = (held & kEveryday) || ((held & kHunspell) && (held & kTesseract) && uses(w) > 0);
    if (!well_attested) continue;
    std::vector<std::string> heard;
    for (const auto& [written, sound] : kHeardMore) {
      if (w.find(written) == std::string::npos) continue;
      // ঙ before a ফলা or গ is the ঙ্গ rule's.
      if (written == "ঙ" && w.find("ঙ\u09CD") != std::string::npos) continue;
      heard.push_back(replace_all(w, written, sound));
      add(heard.back(), w);
    }
    // The য-ফলা of the first letter heard as the vowel it sounds: ে for
    // ্যা and ে or া for ্য before a consonant (বেবসা, বেক্তি, বাক্তি); not
    // in short words, where the heard form is too often another's (গেস).
    const std::u32string u = unicode::to_utf32(w);
    if (u.size() >= 6 && u[1] == 0x09CD && u[2] == U'য' && u[0] >= 0x0995 && u[0] <= 0x09B9) {
      const std::string first = utf8(u.substr(0, 1));
      if (u[3] == U'া') {
        heard.push_back(first + "ে" + utf8(u.substr(4)));
        add(heard.back(), w);
      } else if (u[3] >= 0x0995 && u[3] <= 0x09B9) {
        for (std::string_view sign : {"ে", "া"}) {
          heard.push_back(first + std::string(sign) + utf8(u.substr(3)));
          add(heard.back(), w);
        }
      }
    }
    for (const auto& [written, sound] : kHeard) {
      if (w.find(written) != std::string::npos) heard.push_back(replace_all(w, written, sound));
    }
    for (const auto& h : heard) {
      for (const auto& s : swapped(h)) add(s, w);
    }
    // The ছ of a verb's progressive and perfect endings written স, as Dhaka
    // says it (গেসে); a chat's perfect of a verb the text uses (করসি for
    // করেছি) is add_chat_verb_spellings' pair, made first.
    constexpr std::string_view kChha = "ছ";
    for (std::string_view e : kRootEndings) {
      if (!e.starts_with(kChha) || w.size() <= e.size() || !w.ends_with(e)) continue;
      // Not the ছ of চ্ছ (করাচ্ছে), which is no sound of its own.
      if (std::string_view(w).substr(0, w.size() - e.size()).ends_with("\u09CD")) break;
      add(w.substr(0, w.size() - e.size()) + "স" + std::string(e.substr(kChha.size())), w);
      break;
    }
  }
  return found;
}

bool DictionaryBuilder::known_form(const std::string& w) const {
  return has(w) || counts_.count(w) || distinct_.matches(w);
}

bool DictionaryBuilder::ocr_only_unused(const std::string& w) const {
  const unsigned held = sources(w);
  return held != 0 && (held & ~(kTesseract | kScript)) == 0 && uses(w) == 0 && !distinct_.matches(w);
}

void DictionaryBuilder::add_heard(const std::string& heard, const std::string& w,
                                  std::vector<std::pair<std::string, std::string>>& found) {
  if (heard == w || known_form(heard)) return;
  if (misspellings_.add(heard, w)) found.emplace_back(heard, w);
}

// Slips of the hand that the checker's ranking by sound cannot undo, as the
// slip often sounds like another word (আমমি like আম্মি, স্কলে like সকলে): a
// key pressed twice, a vowel sign left out inside the word (at its end that
// leaves the stem, often a word of its own), two neighbouring letters typed
// in the wrong order, and a letter typed as its aspirate or the reverse (the
// two share a key on the fixed layouts and differ by an "h" in roman
// typing), past the first letter, where two words a letter apart are rarest.
// For the commonest words such a form is far more likely the slip than
// anything else, but only when nothing knows it: no list, gazetteer or text,
// no (well-formed) inflection of a word, no listed misspelling; and it begins
// no word whose rest joined to the slip's word is a word too, as the engine's
// lookup would read that word as the fixed form and a rest and so mark it. A
// form that two common words give is left to the checker.
namespace {

// The finite endings after a consonant stem (কর-, জান-) and after a vowel
// stem (খা-, হ-, দি-): present, future, progressive, past and habitual past;
// the infinitive in -তে takes না apart too (যেতে না).
constexpr std::string_view kFiniteAfterConsonant[] = {"ি",  "ো",   "ে",  "েন",  "িস",  "ব",   "বো",  "বি", "বে", "বেন",
                                                      "ছি", "ছিস", "ছ",  "ছো",  "ছে",  "ছেন", "লাম", "লি", "লে", "লেন",
                                                      "ল",  "লো",  "লুম", "তাম", "তিস", "তে",  "তেন", "ত",  "তো", "তুম"};
constexpr std::string_view kFiniteAfterVowel[] = {"ই",   "\u09DF", "ন",  "স",   "ব",   "বো",   "বি",  "বে", "বেন",
                                                  "চ্ছি", "চ্ছিস",   "চ্ছ", "চ্ছো", "চ্ছে", "চ্ছেন", "লাম", "লি", "লে",
                                                  "লেন", "ল",      "লো", "তাম", "তিস", "তে",   "তেন", "ত",  "তো"};
}  // namespace

bool DictionaryBuilder::shows_progressive(const std::string& stem, bool vowel_stem) const {
  return vowel_stem ? has(stem + "চ্ছে") || has(stem + "চ্ছি") : has(stem + "ছে") || has(stem + "ছি");
}

bool DictionaryBuilder::finite_form(const std::string& form) const {
  // Whether `stem` is a verb's: the lists hold its progressive (the
  // lowered vowel stem দে- by দিচ্ছে).
  auto verb_stem = [&](const std::string& stem, bool vowel) {
    if (!vowel) return shows_progressive(stem, false);
    std::string raised = stem;
    if (raised.ends_with("ে")) raised = raised.substr(0, raised.size() - std::string_view("ে").size()) + "ি";
    if (raised.ends_with("ো")) raised = raised.substr(0, raised.size() - std::string_view("ো").size()) + "ু";
    return shows_progressive(raised, true);
  };
  for (bool vowel : {false, true}) {
    for (std::string_view e : vowel ? std::span<const std::string_view>(kFiniteAfterVowel)
                                    : std::span<const std::string_view>(kFiniteAfterConsonant)) {
      if (form.size() <= e.size() || !form.ends_with(e)) continue;
      const std::string stem = form.substr(0, form.size() - e.size());
      const std::u32string u = unicode::to_utf32(stem);
      const bool ends_in_vowel = !u.empty() && !is_consonant_letter(u.back());
      // A consonant stem of one letter takes the vowel stems' endings too (হয়, হই).
      const bool one_consonant = u.size() == 1 && is_consonant_letter(u[0]);
      if (u.empty() || (ends_in_vowel != vowel && !(vowel && one_consonant)) || u.back() == 0x09CD ||
          u.back() == U'\u09DF')
        continue;
      // A consonant stem of one letter goes as a vowel stem (হচ্ছে; not
      // মি of মিনা); a vowel stem in া, ে or ো makes its past and habitual
      // past on another vowel (পেল, পেত: পালনা is no পা + ল).
      if (vowel && (u.back() == U'া' || u.back() == U'ে' || u.back() == U'ো') &&
          (e.starts_with("ল") || e.starts_with("ত")))
        continue;
      if (verb_stem(stem, vowel || u.size() < 2)) return true;
    }
  }
  // The perfect: a conjunctive in ে with the progressive's endings (করেছে,
  // গেছে), where the lists hold two of the conjunctive's forms so.
  for (std::string_view e : kPerfectEndings) {
    if (form.size() <= e.size() || !form.ends_with(e)) continue;
    const std::string stem = form.substr(0, form.size() - e.size());
    if (stem.ends_with("ে") && unicode::scalar_count(stem) >= 2 && has(stem + "ছে") && has(stem + "ছি")) return true;
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::split_joined_negatives() {
  static constexpr std::string_view kNa = "না";
  // The colloquial conjunctive ends in না too (শুইনা): it stays for the
  // colloquial forms.
  const auto colloquial = colloquial_forms();
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [w, held] : words_) {
    // hunspell-bn, an edited list, holds the nouns (যাতনা, ভাগিনা).
    if ((held & (kHunspell | kStandard | kName | kEveryday | kPlaces)) || w.size() <= kNa.size() || !w.ends_with(kNa))
      continue;
    const std::string form = w.substr(0, w.size() - kNa.size());
    if (!has(form) || loanwords_.count(w) || colloquial.count(w) || !finite_form(form)) continue;
    found.emplace_back(w, form + " " + std::string(kNa));
  }
  std::sort(found.begin(), found.end());
  slips_.insert(slips_.end(), found.begin(), found.end());
  return found;
}

// Uses of two words apart in our everyday text that make their joined
// form the phrase written as one word.
constexpr uint64_t kPhraseEvidence = 2;

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::split_joined_phrases() {
  constexpr unsigned kLists = kHunspell | kTesseract | kScript;
  const auto colloquial = colloquial_forms();
  auto declined = [&](const std::string& x) {
    const std::u32string u = unicode::to_utf32(x);
    return has(x + (is_consonant_letter(u.back()) ? "ের" : "র")) || has(x + "কে");
  };
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [w, held] : words_) {
    const unsigned listed = (held & kFilled) ? 0u : held;
    if ((listed & (kHunspell | kStandard | kName | kEveryday | kPlaces | kOurs)) || loanwords_.count(w) ||
        colloquial.count(w))
      continue;
    const std::u32string u = unicode::to_utf32(w);
    for (size_t i = 2; i + 2 <= u.size(); ++i) {
      if (!is_letter(u[i]) || u[i - 1] == 0x09CD) continue;
      const std::string head = utf8(u.substr(0, i)), tail = utf8(u.substr(i));
      auto h = words_.find(head), t = words_.find(tail);
      if (h == words_.end() || t == words_.end() || (h->second & kFilled) || !(h->second & kLists)) continue;
      if (!finite_form(tail) || declined(tail)) continue;
      // Our text writes them apart.
      const auto pair = our_pairs_.find(head + " " + tail);
      if (pair == our_pairs_.end() || pair->second < kPhraseEvidence) continue;
      found.emplace_back(w, head + " " + tail);
      break;
    }
  }
  std::sort(found.begin(), found.end());
  slips_.insert(slips_.end(), found.begin(), found.end());
  return found;
}

// Uses of two words apart in our everyday text that make their joined form,
// which only the OCR lists hold and no text writes, the phrase written as
// one word.
constexpr uint64_t kApartEvidence = 3;

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::split_phrases_written_apart() {
  constexpr unsigned kEdited = kHunspell | kStandard | kName | kEveryday | kPlaces | kOurs;
  const auto colloquial = colloquial_forms();
  std::unordered_set<std::string> taken;
  for (const auto& [wrong, right] : slips_) taken.insert(wrong);
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [pair, n] : our_pairs_) {
    if (n < kApartEvidence) continue;
    const size_t space = pair.find(' ');
    const std::string head = pair.substr(0, space), tail = pair.substr(space + 1);
    if (!has(head) || !has(tail) || unicode::scalar_count(head) < 2 || unicode::scalar_count(tail) < 2) continue;
    // As the spell checker reads a compound: no part of one letter (না,
    // তো, যে) and no word that stands apart in a phrase (আমি, করে).
    // Other pairs make compounds as often (প্রধানশিক্ষক, প্রতিমাসে).
    auto stands_apart = [](const std::string& x) {
      const std::u32string u = unicode::to_utf32(x);
      return spell::phrase_word(x) || std::count_if(u.begin(), u.end(), is_letter) < 2;
    };
    if (!stands_apart(head) && !stands_apart(tail)) continue;
    const std::string joined = head + tail;
    const auto j = words_.find(joined);
    if (j == words_.end() || (j->second & kFilled) || (j->second & kEdited)) continue;
    if (uses(joined) > 0 || loanwords_.count(joined) || colloquial.count(joined) || misspellings_.right_of(joined) ||
        taken.count(joined))
      continue;
    // A known word with an ending reads it as well (আমিরাতে, আহারে).
    if (inflected_form(joined)) continue;
    // A verb's past habitual with its ো (বলতো beside বলত) is no বল তো.
    if (tail == "তো" && has(head + "ত")) continue;
    found.emplace_back(joined, pair);
  }
  std::sort(found.begin(), found.end());
  slips_.insert(slips_.end(), found.begin(), found.end());
  return found;
}

std::optional<std::pair<std::string, std::string>> DictionaryBuilder::visarga_adverb(const std::string& w) const {
  if (!w.ends_with("তঃ") && !w.ends_with("শঃ")) return std::nullopt;
  std::string adverb = w.substr(0, w.size() - std::string_view("ঃ").size());
  std::string root = adverb.substr(0, adverb.size() - std::string_view("ত").size());
  // A word and -বশত (ভুলবশত) is an adverb of বশত.
  if (!has(root) && !adverb.ends_with("বশত")) return std::nullopt;
  return std::pair{std::move(adverb), std::move(root)};
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::drop_adverb_visarga() {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [w, held] : words_) {
    if (held & (kStandard | kName | kEveryday | kPlaces)) continue;
    const auto a = visarga_adverb(w);
    if (!a || !has(a->first) || syllables(unicode::to_utf32(a->second)) < 2) continue;
    if (shows_progressive(a->second, false) || shows_progressive(a->second, true)) continue;
    found.emplace_back(w, a->first);
  }
  std::sort(found.begin(), found.end());
  slips_.insert(slips_.end(), found.begin(), found.end());
  return found;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::add_slips(size_t common, Slips kind) {
  auto found = find_slips(common, kind);
  slips_.insert(slips_.end(), found.begin(), found.end());
  return found;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::mark_weakly_known_slips(size_t common) {
  return add_slips(common, Slips::kWeaklyKnown);
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::add_typing_slips(size_t common) {
  return add_slips(common, Slips::kTyping);
}

// The slips of writing as well as of the hand, for the engine's table of
// whole words (see dictionary.h): the letters and signs people confuse, a
// ফলা, a reph, a chandrabindu or a visarga left out, the diphthongs written
// as two vowels, and an aspirate at the first letter too. The table is read
// for a whole word only, never as the start of a longer one, so no word
// needs sparing; a form that the fixes take already stays theirs.
std::vector<std::pair<std::string, std::string>> DictionaryBuilder::find_writing_slips(size_t common, size_t tier) {
  std::set<std::string> taken;  // the typing slips and the words accepted but never offered
  for (const auto& [wrong, right] : slips_) taken.insert(wrong);
  for (auto& w : unoffered_words()) taken.insert(std::move(w));
  auto found = find_slips(common, Slips::kWriting, tier);
  std::erase_if(found, [&](const auto& p) { return taken.count(p.first) > 0; });
  return found;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::find_slips(size_t common, Slips kind, size_t tier) {
  const bool writing = kind != Slips::kTyping, weakly_known = kind == Slips::kWeaklyKnown;
  auto is_sign = [](char32_t c) {
    return (c >= 0x09BE && c <= 0x09C4) || c == 0x09C7 || c == 0x09C8 || c == 0x09CB || c == 0x09CC;
  };
  std::vector<std::pair<uint64_t, const std::string*>> ranked;
  for (const auto& [w, held] : words_) {
    if (const uint64_t n = uses(w); n > 0 && unicode::scalar_count(w) >= 3) ranked.emplace_back(n, &w);
  }
  std::sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) {
    return x.first != y.first ? x.first > y.first : *x.second < *y.second;
  });
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Each form and its word; no word when two common words give it. A form
  // goes to the likelier reading: the kinds of slip above the slips around
  // a sign, and a word of the first `tier` above a rarer one; two words at
  // one level leave it no word.
  struct Reading {
    int level;
    std::string word;
  };
  std::unordered_map<std::string, Reading, Hash, std::equal_to<>> readings;
  auto read_as = [&](std::string form, const std::string& word, int level) {
    auto [it, fresh] = readings.try_emplace(std::move(form), Reading{level, word});
    if (fresh || it->second.level < level) return;
    if (it->second.level > level) it->second = Reading{level, word};
    else if (it->second.word != word) it->second.word.clear();
  };
  size_t taken = 0;
  for (const auto& [n, word] : ranked) {
    if (taken == common) break;
    // An older spelling is no word to lead a slip to: it is itself fixed.
    if (modern_spelling(*word)) continue;
    const int rarer = taken >= tier ? 2 : 0;
    ++taken;
    const std::u32string u = unicode::to_utf32(*word);
    std::set<std::u32string> forms, moved;
    for (size_t i = 0; i < u.size(); ++i) {
      const char32_t c = u[i], next = i + 1 < u.size() ? u[i + 1] : 0;
      if (is_letter(c) || is_sign(c)) forms.insert(std::u32string(u).insert(i + 1, 1, c));
      // The first letter of a conjunct typed twice doubles it in the conjunct (অন্ন্য).
      if (is_consonant_letter(c) && next == 0x09CD) forms.insert(std::u32string(u).insert(i + 1, {0x09CD, c}));
      if (is_sign(c) && i + 1 < u.size()) forms.insert(std::u32string(u).erase(i, 1));
      // Letters apart, not inside a conjunct, whose order would change it.
      if (!weakly_known && is_consonant_letter(c) && is_consonant_letter(next) && c != next &&
          (i == 0 || u[i - 1] != 0x09CD) && (i + 2 == u.size() || u[i + 2] != 0x09CD)) {
        std::u32string b = u;
        std::swap(b[i], b[i + 1]);
        forms.insert(std::move(b));
      }
      for (const auto& [plain, aspirate] : kAspirates) {
        if ((i > 0 || writing) && (c == plain || c == aspirate)) {
          std::u32string b = u;
          b[i] = c == plain ? aspirate : plain;
          forms.insert(std::move(b));
        }
      }
      if (!writing) continue;
      for (const auto& [x, y] : kConfusedInWriting) {
        if (c == x || c == y) {
          std::u32string b = u;
          b[i] = c == x ? y : x;
          forms.insert(std::move(b));
        }
      }
      // A ফলা or a reph left out, and the chandrabindu or the visarga.
      if (c == 0x09CD && i > 0 && is_consonant_letter(u[i - 1]) && is_phola(next) &&
          !(weakly_known && i + 2 == u.size()))
        forms.insert(std::u32string(u).erase(i, 2));
      if (c == U'র' && next == 0x09CD && i + 2 < u.size() && is_consonant_letter(u[i + 2]))
        forms.insert(std::u32string(u).erase(i, 2));
      if (c == U'ঁ' || c == U'ঃ') forms.insert(std::u32string(u).erase(i, 1));
      // A conjunct written as its two letters (বাসতব, মনদির, প্রশন); not
      // with a য-ফলা or র-ফলা, which have no letter's shape there.
      if (c == 0x09CD && i > 0 && is_consonant_letter(u[i - 1]) && is_consonant_letter(next) && next != U'য' &&
          next != U'র')
        forms.insert(std::u32string(u).erase(i, 1));
      // A য-ফলা or ম-ফলা written as the letter it doubles in speech
      // (বিদ্দা, আত্তা), and ত্ত্ব as ত্ত (মহত্ত).
      if (c == 0x09CD && i > 0 && is_consonant_letter(u[i - 1]) && (next == U'য' || next == U'ম') && u[i - 1] != next &&
          u[i - 1] != U'র' && (i < 2 || u[i - 2] != 0x09CD))
        forms.insert(std::u32string(u).replace(i + 1, 1, 1, u[i - 1]));
      if (c == U'ত' && u.compare(i, 5, U"ত্ত্ব") == 0) forms.insert(std::u32string(u).erase(i + 3, 2));
      // The diphthongs written as their two vowels (তইরি, মউলিক, ওইতিহ্য),
      // and এ as it is often heard, অ্যা (অ্যাখন, খ্যালা).
      if (c == U'ৈ' && i > 0) forms.insert(std::u32string(u).replace(i, 1, U"ই"));
      if (c == U'ৌ' && i > 0) forms.insert(std::u32string(u).replace(i, 1, U"উ"));
      if (c == U'ঐ' && i == 0) {
        forms.insert(std::u32string(u).replace(i, 1, U"ওই"));
        forms.insert(std::u32string(u).replace(i, 1, U"অই"));
        forms.insert(std::u32string(u).replace(i, 1, U"এ"));
      }
      if (c == U'ঔ' && i == 0) forms.insert(std::u32string(u).replace(i, 1, U"ও"));
      if (c == U'ঔ' && i == 0) forms.insert(std::u32string(u).replace(i, 1, U"অউ"));
      if (c == U'এ' && i == 0) forms.insert(std::u32string(u).replace(i, 1, U"অ্যা"));
      // And the reverse in a loanword (এম্বুলেন্স), or the older এ্যা.
      if (c == U'অ' && i == 0 && u.compare(0, 4, U"অ্যা") == 0) {
        forms.insert(std::u32string(u).replace(0, 4, U"এ"));
        forms.insert(std::u32string(u).replace(0, 1, U"এ"));
      }
      if (c == U'ে' && i == 1 && is_consonant_letter(u[0])) forms.insert(std::u32string(u).replace(i, 1, U"্যা"));
      // ছ written স as Dhaka says it (গেসে); the reverse is a word of
      // East Bengal speech as often as a slip (আছিলেন).
      if (c == U'ছ') forms.insert(std::u32string(u).replace(i, 1, U"স"));
      // The first syllable's vowel written ো as it is said (মোনে, দোরকার),
      // and the খণ্ড-ত typed as ত and a hasanta (হঠাত্).
      if (i == 0 && is_consonant_letter(c) && is_consonant_letter(next))
        forms.insert(std::u32string(u).insert(1, U"ো"));
      if (c == U'ৎ') forms.insert(std::u32string(u).replace(i, 1, U"ত্"));
      // A reph typed after the letter it stands on (বতর্মান, পরির্বতন).
      if (c == U'র' && next == 0x09CD && i + 3 < u.size() && is_consonant_letter(u[i + 2]) &&
          is_consonant_letter(u[i + 3])) {
        std::u32string b = u;
        b.erase(i, 2);
        b.insert(i + 1, U"র্");
        forms.insert(std::move(b));
      }
      // ক্ষ written খ as it is said (খমা, খতি), and জ্ঞ গ্গ or গ্য
      // (জিগ্গেস, বিগ্যান).
      if (c == U'ক' && next == 0x09CD && i + 2 < u.size() && u[i + 2] == U'ষ')
        forms.insert(std::u32string(u).replace(i, 3, U"খ"));
      if (c == U'জ' && next == 0x09CD && i + 2 < u.size() && u[i + 2] == U'ঞ') {
        forms.insert(std::u32string(u).replace(i, 3, U"গ্গ"));
        forms.insert(std::u32string(u).replace(i, 3, U"গ্য"));
      }
      // ৃ and ঋ written as heard (প্রকিতি, রিতু), and a visarga before a
      // letter written as that letter doubled (দুখ্খ).
      if (c == U'ৃ' && i > 0) forms.insert(std::u32string(u).replace(i, 1, U"ি"));
      if (c == U'ঋ' && i == 0) forms.insert(std::u32string(u).replace(i, 1, U"রি"));
      if (c == U'ঃ' && i > 0 && is_consonant_letter(next)) {
        const char32_t doubled[] = {next, 0x09CD, 0};
        forms.insert(std::u32string(u).replace(i, 1, doubled));
      }
      // The hand's slips around a vowel sign, for the whole-word table
      // only: the sign typed after the next letter (মানষু, উল্লখে) or
      // before its own (আজেক), or the letters on either side of it
      // swapped (পচিরালক, তাকিলা). The letters a sign moves past or that
      // swap are lone ones, no conjunct's. A form the kinds above give
      // another word stays that word's, and those a source knows or two
      // words give are dropped below. Not ো, which is written where a
      // letter's own vowel is said "o": এখোন is এখন as heard, not এখনো's
      // sign moved.
      if (!weakly_known && is_sign(c) && i > 0 && is_consonant_letter(u[i - 1])) {
        const bool moves = c != U'ো', lone = single_letter(u, i - 1);
        if (i + 1 < u.size() && single_letter(u, i + 1)) {
          if (moves && (i + 2 == u.size() || !is_sign(u[i + 2]))) {
            std::u32string late = u;
            std::swap(late[i], late[i + 1]);
            moved.insert(std::move(late));
          }
          if (lone) {
            std::u32string swapped = u;
            std::swap(swapped[i - 1], swapped[i + 1]);
            moved.insert(std::move(swapped));
          }
        }
        if (moves && lone && i >= 2 && single_letter(u, i - 2)) {
          std::u32string early = u;
          std::swap(early[i - 1], early[i]);
          moved.insert(std::move(early));
        }
      }
    }
    for (const auto& f : forms) {
      if (f.size() >= 3) read_as(utf8(f), *word, rarer);
    }
    for (const auto& f : moved) {
      if (f.size() >= 3 && !forms.count(f)) read_as(utf8(f), *word, rarer + 1);
    }
  }
  auto spare = [&](const std::string& w) {
    for (size_t at = 0; at < w.size();) {
      unicode::next_scalar(w, at);
      if (at == w.size()) break;
      auto it = readings.find(std::string_view(w).substr(0, at));
      if (it == readings.end() || it->second.word.empty()) continue;
      const std::string joined = it->second.word + w.substr(at);
      if (has(joined) || counts_.count(joined)) it->second.word.clear();
    }
  };
  if (!writing) {
    for (const auto& [w, held] : words_) spare(w);
    for (const auto& [w, n] : counts_) spare(w);
    for (const auto& [w, n] : our_counts_) spare(w);
  }
  std::vector<std::pair<std::string, std::string>> found;
  // A noun ending (or সহ) after a word some source knows, a loanword's
  // spelling among them, reads such a form as well as a slip does
  // (অ্যাকাডেমিতে, রিসর্টে, করসহ): the checker takes the form, and the
  // table must not mark it.
  // Whether some stem of the form before a noun ending or সহ passes `test`.
  auto some_stem = [](const std::string& form, auto&& test) {
    auto stem_passes = [&](std::string_view e) {
      return form.size() > e.size() && form.ends_with(e) && test(form.substr(0, form.size() - e.size()));
    };
    return stem_passes("সহ") || std::any_of(std::begin(kNounEndings), std::end(kNounEndings), stem_passes);
  };
  auto ending_after_word = [&](const std::string& form) {
    return some_stem(form,
                     [&](const std::string& stem) { return known_form(stem) || unoffered_spellings_.count(stem) > 0; });
  };
  // But a stem that only lists hold and no text uses is weaker evidence
  // than a slip of a word in constant use (জাবে beside যাবে, মোনে beside
  // মনে, of the rare জাব and মোন): there the table marks the form.
  auto slip_of_constant_word = [&](const std::string& form, const std::string& word) {
    if (uses(word) < kCommonSlipUses || !well_attested(word)) return false;
    return !some_stem(form, [&](const std::string& stem) {
      return uses(stem) > 0 || (sources(stem) & (kOurs | kEveryday | kStandard | kName | kPlaces)) ||
             loanwords_.count(stem) > 0 || unoffered_spellings_.count(stem) > 0 || distinct_.matches(stem);
    });
  };
  // A form only the OCR lists hold, which no text uses, no edited list
  // knows and which reads as no inflected or negated word (কাজের, করেননি),
  // is weaker evidence than a common word's slip. Not a slip of a name's
  // (names are spelt many ways: উদ্দীন, কালিগঞ্জ), none at the first letter
  // (কালু beside খালু), and none shorter than four characters, where a sign
  // left out makes another word (আগর beside আগের), but for an aspirate
  // written plain or the reverse (কতা, দুদ).
  auto aspirate_for_plain = [](const std::string& form, const std::string& word) {
    const std::u32string a = unicode::to_utf32(form), b = unicode::to_utf32(word);
    if (a.size() != b.size()) return false;
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      ++differ;
      if (!std::any_of(std::begin(kAspirates), std::end(kAspirates), [&](const auto& p) {
            return (a[i] == p.first && b[i] == p.second) || (a[i] == p.second && b[i] == p.first);
          }))
        return false;
    }
    return differ == 1;
  };
  // So is a slip of one of the very commonest words that any list holds
  // but no text uses and no list of ours knows (কাযের, নোতুন, শুকবার).
  // Beyond the first thousand such forms are as often a rarer word (কাঠা
  // beside কাটা, নোটিস beside নোটিশ).
  constexpr size_t kListedSlipWords = 1000;
  std::unordered_set<std::string_view> top;
  if (writing) {
    for (const auto& [n, w] : ranked) {
      if (top.size() >= kListedSlipWords) break;
      if (!modern_spelling(*w)) top.insert(*w);
    }
  }
  auto listed_unused = [&](const std::string& form, const std::string& word) {
    const unsigned held = sources(form);
    return held != 0 && !(held & (kOurs | kEveryday | kStandard | kName | kPlaces | kFilled)) && top.count(word) &&
           uses(form) == 0 && !distinct_.matches(form);
  };
  auto weakly_known_slip = [&](const std::string& form, const std::string& word) {
    static constexpr std::string_view kNegative = "নি";
    return (ocr_only_unused(form) || listed_unused(form, word)) && !loanwords_.count(form) &&
           !misspellings_.right_of(form) && !blocked_.matches(form) && !inflected_form(form) &&
           !(form.ends_with(kNegative) && has(form.substr(0, form.size() - kNegative.size()))) &&
           !(sources(word) & (kName | kPlaces)) && unicode::first_scalar(form) == unicode::first_scalar(word) &&
           (unicode::scalar_count(form) >= 4 || aspirate_for_plain(form, word));
  };
  // Nor does a stem the text uses, or a stem's inflection, shield a form
  // that no text uses and no list of ours holds from being a slip of one of
  // the very commonest words (আপনকে, সোময়, বোলতে beside আপনাকে, সময়,
  // বলতে); none shorter than four characters, where a sign left out makes
  // another word (মণে beside মনে).
  auto slip_of_top_word = [&](const std::string& form, const std::string& word) {
    return top.count(word) > 0 && uses(form) == 0 && unicode::scalar_count(form) >= 4 &&
           !(sources(form) & (kOurs | kEveryday | kStandard | kName | kPlaces)) && !loanwords_.count(form) &&
           !distinct_.matches(form);
  };
  // A colloquial verb form (করতেছে) is no slip of the sadhu one a sign
  // away (করিতেছে).
  const auto colloquial = weakly_known ? colloquial_forms() : std::unordered_set<std::string>{};
  for (const auto& [form, reading] : readings) {
    const std::string& word = reading.word;
    if (weakly_known) {
      if (!word.empty() && weakly_known_slip(form, word) && !colloquial.count(form)) found.emplace_back(form, word);
      continue;
    }
    if (word.empty() || known_form(form) || our_counts_.count(form) || blocked_.matches(form) ||
        misspellings_.right_of(form))
      continue;
    // A root's progressive with a vowel stem's চ্ছ (করচ্ছে) is the checker's
    // to read (করছে), not a slip of a causative's (করাচ্ছে).
    if (writing) {
      if (auto chha = spell::progressive_with_chha(form); chha && words_.count(*chha)) continue;
    }
    if (((is_standard_word(form) && inflected_form(form)) || (writing && ending_after_word(form))) &&
        !(writing && (slip_of_constant_word(form, word) || slip_of_top_word(form, word))))
      continue;
    found.emplace_back(form, word);
  }
  std::sort(found.begin(), found.end());
  return found;
}

DictionaryBuilder::GuardStats DictionaryBuilder::guard_standard_words(
    const std::vector<std::pair<std::string, std::string>>& kept) {
  constexpr unsigned kLists = kHunspell | kTesseract | kScript;
  std::unordered_map<std::string, bool> chosen;  // wrong forms of the pairs a person chose
  for (const auto& [wrong, right] : kept) chosen[wrong] = true;
  for (const auto& wrong : given_misspellings_) chosen[wrong] = true;
  // Better attested: an everyday word, one that more lists hold and the
  // text uses at least as often, or one the modern web list holds and the
  // other not (ফাদার beside hunspell's ফাঁদার).
  auto better = [&](const std::string& x, const std::string& y) {
    const unsigned a = sources(x) & kLists, b = sources(y) & kLists;
    return (sources(x) & kEveryday) || ((a & b) == b && a != b && uses(x) >= uses(y)) ||
           ((a & kTesseract) && !(b & kTesseract) && uses(x) >= uses(y));
  };
  GuardStats stats;
  for (bool changed = true; changed;) {
    changed = false;
    const auto fixes = fix_map(kept);
    std::unordered_map<std::string, bool> older;
    for (const auto& [w, modern] : older_spellings()) older[w] = true;
    std::vector<std::string> words;
    for (const auto& [w, held] : words_) {
      if (!fixes.count(w)) words.push_back(w);
    }
    std::sort(words.begin(), words.end());
    for (const auto& x : words) {
      if (!has(x)) continue;  // dropped in this pass
      auto marked = marked_by_start(x, fixes, [this](const std::string& w) { return has(w); });
      if (!marked) continue;
      const std::string& y = marked->joined;
      if (sources(x) & kFilled) {
        words_.erase(x);
        ++stats.filled_dropped;
        changed = true;
        continue;
      }
      // A pair we chose marks what it marks; an older spelling, which
      // stands for a rule, gives way only to a word of our everyday list
      // (টাঙ্গাইল, the district's own spelling, read as টাঙ্গা + ইল).
      // A word written standard by our lists (written_standard: টাঙ্গাইলে,
      // মুন্সীগঞ্জে, a name with its case ending) is so too, but no evidence
      // that the other is misspelt.
      const std::string& start = marked->start;
      const bool better_attested = better(x, y);
      const bool standard = (sources(x) & kEveryday) || written_standard(x);
      if (chosen.count(start) || !(better_attested || standard) || (older.count(start) && !standard)) continue;
      if (better_attested && !(sources(y) & (kHunspell | kOurs | kEveryday)) && !distinct_.matches(y) &&
          misspellings_.add(y, x)) {
        fold_misspellings();
        stats.folded.emplace_back(y, x);
        changed = true;
      }
      // A start that marked one such word is no safe stem for the others,
      // nor is a longer found slip of the same making (সংগী → সঙ্গী after
      // সংগ → সঙ্গ, which marked সংগীত's forms).
      if (withdrawn_.emplace(start).second) {
        stats.withdrawn.push_back(start);
        changed = true;
        const std::string& fixed = fixes.at(start);
        for (const auto& [wrong, right] : misspellings_.pairs()) {
          if (wrong.size() > start.size() && wrong.starts_with(start) && !chosen.count(wrong) &&
              right.starts_with(fixed) && wrong.substr(start.size()) == right.substr(fixed.size()) &&
              withdrawn_.emplace(wrong).second) {
            stats.withdrawn.push_back(wrong);
          }
        }
      }
    }
  }
  return stats;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::older_spellings() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [w, held] : words_) {
    auto m = modern_spelling(w);
    if (!m) continue;
    // বাঙ্গালী → বাঙালী → বাঙালি: the fix names the last form. Each step
    // removes a sign or a letter, so the chain ends.
    while (auto further = modern_spelling(*m)) m = further;
    out.emplace_back(w, *m);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> DictionaryBuilder::unshown_words(const std::vector<std::string>& loanwords,
                                                          bool hunspell_only) const {
  // Modern spellings of the older forms hunspell-bn keeps (দরকারি beside
  // দরকারী), our loanword spellings, and the inflected forms of words the
  // text or our lists show (তুমিও, বাংলাদেশি) are words in their own right.
  // The modern spelling of a form only the OCR lists hold is no better
  // attested than that form (কারিম from কারীম).
  auto strong = [&](const std::string& w) {
    auto it = words_.find(w);
    return (it != words_.end() && (it->second & (kHunspell | kOurs | kEveryday))) || counts_.count(w);
  };
  std::unordered_map<std::string, bool> keep;
  for (const auto& [w, held] : words_) {
    if (auto m = modern_spelling(w); m && strong(w)) keep[*m] = true;
  }
  for (const auto& w : loanwords) keep[normalize_word(w)] = true;
  std::vector<std::string> out;
  for (const auto& [w, held] : words_) {
    if (held & kFilled) {
      if (!hunspell_only && !counts_.count(w)) out.push_back(w);
      continue;
    }
    // A word that only our written text shows is evidence for the checker;
    // the word model counts what people type, our everyday text, and leaves
    // it out. Beside a list, it is judged as the list's word.
    if (!hunspell_only && (held & kWritten) && (held & ~(kWritten | kStandard)) == 0 && !counts_.count(w)) {
      out.push_back(w);
      continue;
    }
    const unsigned other = hunspell_only ? kTesseract | kScript | kName | kStandard : kHunspell;
    if ((hunspell_only && !(held & kHunspell)) || (held & (other | kOurs | kEveryday | kPlaces)) || counts_.count(w) ||
        keep.count(w))
      continue;
    if (!inflected_form(w)) out.push_back(w);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::pair<size_t, std::string>> loanword_ae_forms(const std::string& loanword) {
  std::vector<std::pair<size_t, std::string>> out;
  const std::u32string u = unicode::to_utf32(loanword);
  for (size_t i = 0; i < u.size(); ++i) {
    if (i == 0 && u.compare(0, 4, U"অ্যা") == 0) out.emplace_back(i, utf8(U"এ" + u.substr(4)));
    else if (i > 0 && u.compare(i, 3, U"\u09CD\u09AF\u09BE") == 0 && is_consonant_letter(u[i - 1]))
      out.emplace_back(i, utf8(u.substr(0, i) + U"ে" + u.substr(i + 3)));
  }
  return out;
}

void DictionaryBuilder::set_loanwords(const std::vector<std::string>& ours, const std::vector<std::string>& made,
                                      const std::vector<std::string>& usual) {
  loanwords_.clear();
  for (const auto& w : ours) loanwords_.insert(normalize_word(w));
  ae_forms_.clear();
  for (const auto& l : loanwords_) {
    for (auto& [i, m] : loanword_ae_forms(l)) {
      // Read from its start, a word is the loanword whose letter comes first.
      auto [it, fresh] = ae_forms_.emplace(std::move(m), std::pair{i, l});
      if (!fresh && i < it->second.first) it->second = {i, l};
    }
  }
  made_loanwords_.clear();
  for (const auto& w : made) made_loanwords_.insert(normalize_word(w));
  usual_made_loanwords_.clear();
  for (const auto& w : usual) usual_made_loanwords_.insert(normalize_word(w));
}

bool DictionaryBuilder::written_standard(const std::string& w) const {
  return (sources(w) & (kEveryday | kStandard)) || ending_after(w, kEveryday | kName);
}

bool DictionaryBuilder::ending_after(const std::string& w, unsigned held) const {
  return std::any_of(std::begin(kNounEndings), std::end(kNounEndings), [&](std::string_view e) {
    return w.size() > e.size() && w.ends_with(e) && (sources(w.substr(0, w.size() - e.size())) & held);
  });
}

bool DictionaryBuilder::inflected_form(const std::string& w) const {
  for (std::string_view e : kNounEndings) {
    if (w.size() <= e.size() + 3 || !w.ends_with(e)) continue;
    const std::string stem = w.substr(0, w.size() - e.size());
    if (!ending_fits(stem, e)) continue;
    if ((sources(stem) & (kHunspell | kOurs | kEveryday)) || uses(stem) > 0) return true;
  }
  return false;
}

uint64_t DictionaryBuilder::uses(const std::string& w) const {
  auto it = counts_.find(w);
  auto ours = our_counts_.find(w);
  return (it == counts_.end() ? 0 : it->second) + (ours == our_counts_.end() ? 0 : ours->second);
}

bool DictionaryBuilder::well_attested(const std::string& w) const {
  const unsigned held = sources(w);
  return !(held & kFilled) &&
         ((held & kEveryday) || ((held & kHunspell) && (held & (kTesseract | kScript))) ||
          ((held & kStandard) && !(held & kName) && (held & (kTesseract | kScript)))) &&
         uses(w) >= kWeakSlipEvidence;
}

bool DictionaryBuilder::evidence_for(const std::string& about, const std::string& w) const {
  auto it = words_.find(w);
  return it != words_.end() && (!(it->second & kFilled) || (sources(about) & kFilled));
}

unsigned DictionaryBuilder::sources(const std::string& word) const {
  auto it = words_.find(word);
  return it == words_.end() ? 0 : it->second;
}

std::optional<std::string> DictionaryBuilder::modern_spelling(const std::string& word) const {
  // Our everyday words are standard as they stand (রাজবাড়ী, the district's
  // own spelling).
  // Names of our gazetteer and words of our everyday text are too (চৌধুরী, মধুমতী),
  // and so are the forms of some with a noun ending (written_standard:
  // টাঙ্গাইলে), looked up only for a word a rule rewrites.
  if (sources(word) & (kEveryday | kStandard)) return std::nullopt;
  auto m = modern_spelling_by_rule(word);
  if (m && written_standard(word)) return std::nullopt;
  return m;
}

std::optional<std::string> DictionaryBuilder::modern_spelling_by_rule(const std::string& word) const {
  // A consonant doubled after a reph (কার্য্য, ধর্ম্ম, বর্ত্তমান) is the
  // older spelling: the reform writes it once.
  if (auto m = spell::single_after_reph(word); m && evidence_for(word, *m)) return m;
  // ঙ্গ inside a word where ঙ alone is listed (ভাঙ্গা → ভাঙা, আঙ্গুল →
  // আঙুল) is the older spelling of a word of Bangla stock.
  for (size_t at = word.find("ঙ্গ"); at != std::string::npos; at = word.find("ঙ্গ", at + 1)) {
    const size_t after = at + std::string_view("ঙ্গ").size();
    if (after >= word.size() || tatsama_.matches(word)) continue;
    std::string m = word.substr(0, at) + "ঙ" + word.substr(after);
    if ((sources(m) & kHunspell) && evidence_for(word, m)) return m;
  }
  if (word.find(kNnDda) != std::string::npos && !tatsama_.matches(word)) {
    std::string m = replace_all(word, kNnDda, kNDda);
    if (evidence_for(word, m)) return m;
  }
  // And the other way: ন্ড in a learned word the list names with ণ্ড, as
  // the first or the last part of a compound too (মৃত্যুদন্ড, হত্যাকান্ডে:
  // মৃত্যুদণ্ড, হত্যাকাণ্ডে). A name keeps the spelling its bearer uses,
  // with its endings (মন্ডলের), and the words in -ন্ডার made from the
  // learned ones (ভান্ডার, কান্ডারি) are of Bangla stock.
  if (word.find(kNDda) != std::string::npos && word.find("ন্ডার") == std::string::npos) {
    auto named = [&](const std::string& w) {
      return (sources(w) & (kName | kPlaces)) || ending_after(w, kName | kPlaces);
    };
    std::string m = replace_all(word, kNDda, kNnDda);
    if (tatsama_.matches(m) && !named(word) && !named(m) && evidence_for(word, m)) return m;
  }
  // The interrogative কী keeps its ী in the words made with it (কীভাবে,
  // কীরকম); the same word begun with কি is its older spelling, where an
  // edited list, a list of ours or the text has the কী-form: one only the
  // OCR lists hold (কীসের) leaves both spellings standard.
  if (word.starts_with("কি") && unicode::scalar_count(word) > 3) {
    std::string m = "কী" + word.substr(std::string_view("কি").size());
    if (evidence_for(word, m) &&
        ((sources(m) & (kHunspell | kOurs | kEveryday | kStandard | kName | kPlaces)) || uses(m) > 0))
      return m;
  }
  if (auto m = loanword_ae_spelling(word)) return m;
  if (auto m = loanword_long_spelling(word)) return m;
  // ী written ি: at the end of the word, or at the end of a first part that
  // is itself a word with both spellings. In a word the tatsama list names,
  // only such a first part before a word or an ending (ডিগ্রীধারী; but
  // পরীক্ষিত is no পরী + ক্ষিত). Two-letter words (কী, কি) are distinct
  // words, not spellings of one.
  const bool learned = tatsama_.matches(word);
  auto word_or_ending = [&](const std::string& rest) {
    return std::any_of(std::begin(kNounEndings), std::end(kNounEndings),
                       [&](std::string_view e) { return rest.starts_with(e); }) ||
           (unicode::scalar_count(rest) >= 2 && ((sources(rest) & (kHunspell | kOurs | kEveryday)) || uses(rest) > 0));
  };
  for (size_t at = word.find(kLongI); at != std::string::npos; at = word.find(kLongI, at + 1)) {
    std::string stem = word.substr(0, at + kLongI.size());
    if (unicode::scalar_count(stem) < 3 || tatsama_.matches(stem)) continue;
    std::string modern_stem = stem.substr(0, at) + std::string(kShortI);
    if (stem.size() < word.size() && !(evidence_for(word, stem) && evidence_for(word, modern_stem) &&
                                       (!learned || word_or_ending(word.substr(stem.size())))))
      continue;
    std::string m = modern_stem + word.substr(stem.size());
    if (evidence_for(word, m)) return m;
  }
  // A first part whose reformed spelling adds ো (ভালবাসা: ভালোবাসা).
  if (const std::string* head = reformed_head_of(word)) {
    std::string m = *head + "ো" + word.substr(head->size());
    if (evidence_for(word, m)) return m;
  }
  return reformed_spelling(word);
}

std::optional<std::string> DictionaryBuilder::loanword_ae_spelling(const std::string& word) const {
  // English a of "cat" is written অ্যা, ্যা (অ্যাকাউন্ট, ক্যাম্প); the web
  // and the spellings made from pronunciations also have এ, ে (একাউন্ট,
  // কেম্প). Where our loanword list gives only the অ্যা form, the এ form is
  // its non-standard spelling; one our list gives too (একাডেমি), a word
  // hunspell-bn or a list of ours holds (বেগ beside ব্যাগ), or the usual
  // spelling of another English word (মেক: make, not mac) stays a word.
  // An এ for the অ্যা that begins the word (এসিড) makes no word of Bangla
  // stock beside a loanword: hunspell-bn holds such forms as the older
  // loan spellings they are.
  constexpr unsigned kOwn = kHunspell | kOurs | kEveryday | kStandard | kName | kPlaces;
  const auto it = ae_forms_.find(word);
  if (it == ae_forms_.end() || loanwords_.count(word) || usual_made_loanwords_.count(word)) return std::nullopt;
  const bool initial = word.starts_with("এ") && it->second.second.starts_with("অ্যা");
  if (sources(word) & (initial ? kOwn & ~kHunspell : kOwn)) return std::nullopt;
  return it->second.second;
}

std::optional<std::string> DictionaryBuilder::loanword_long_spelling(const std::string& word) const {
  // hunspell-bn holds the learned words that read so (কীট, কোণের, বাণ).
  constexpr unsigned kOwn = kHunspell | kOurs | kEveryday | kStandard | kName | kPlaces;
  if (loanwords_.count(word) || (sources(word) & kOwn) || tatsama_.matches(word) || distinct_.matches(word))
    return std::nullopt;
  std::u32string u = unicode::to_utf32(word);
  bool changed = false;
  for (char32_t& c : u) {
    changed = changed || reformed_sign(c) != c;
    c = reformed_sign(c);
  }
  if (!changed || u.size() < 3) return std::nullopt;
  const std::string m = utf8(u);
  if (!evidence_for(word, m)) return std::nullopt;
  // Nor a learned word's form with a noun ending (সীমার, বীমার).
  bool loanword = loanwords_.count(m) > 0;
  for (std::string_view e : kNounEndings) {
    if (m.size() <= e.size() || !m.ends_with(e) || !word.ends_with(e)) continue;
    if (sources(word.substr(0, word.size() - e.size())) & kOwn) return std::nullopt;
    loanword = loanword || loanwords_.count(m.substr(0, m.size() - e.size())) > 0;
  }
  return loanword ? std::optional(m) : std::nullopt;
}

std::optional<std::string> DictionaryBuilder::reformed_spelling(const std::string& word) const {
  // The spelling reform writes words of Bangla stock and loanwords with ি,
  // ু and ন where the older spelling has ী, ূ and ণ (গরীব → গরিব, a reph
  // over ণ as র and ন: ঝর্ণা → ঝরনা), and the numbers and adjectives with
  // their final ো (এগার → এগারো, ভাল → ভালো). The lists do not say which
  // words are of that stock; our everyday text, written in the reformed
  // spelling, does: it uses the reformed form and never the older one, and
  // the running text does not use the older one more. Learned words that
  // keep ী or ণ and look-alikes that are words of their own are exempt.
  auto our = [this](const std::string& w) {
    auto it = our_counts_.find(w);
    return it == our_counts_.end() ? uint64_t{0} : it->second;
  };
  auto corpus = [this](const std::string& w) {
    auto it = counts_.find(w);
    return it == counts_.end() ? uint64_t{0} : it->second;
  };
  if (our(word) != 0 || tatsama_.matches(word) || distinct_.matches(word)) return std::nullopt;
  for (std::string_view e : kNounEndings) {
    if (word.size() > e.size() && word.ends_with(e) && distinct_.matches(word.substr(0, word.size() - e.size())))
      return std::nullopt;
  }
  const std::u32string u = unicode::to_utf32(word);
  if (u.size() < 3) return std::nullopt;
  auto utf8 = [](const std::u32string& x) {
    std::string out;
    for (char32_t c : x) unicode::append_utf8(out, c);
    return out;
  };
  std::vector<std::u32string> forms;
  // Every sign reformed, then each alone.
  std::u32string all = u;
  for (char32_t& c : all) c = reformed_sign(c);
  forms.push_back(all);
  for (size_t i = 0; i < u.size(); ++i) {
    if (reformed_sign(u[i]) == u[i]) continue;
    std::u32string one = u;
    one[i] = reformed_sign(u[i]);
    forms.push_back(one);
  }
  for (size_t i = 2; i < all.size(); ++i) {
    if (all[i] == U'ন' && u[i] == U'ণ' && all[i - 1] == 0x09CD && all[i - 2] == U'র') {
      std::u32string apart = all;
      apart.erase(i - 1, 1);
      forms.push_back(apart);
    }
  }
  // Not a verb's stem (বোঝ, whose -ে form our text uses, লেখ, whose
  // polite present লেখেন a list or our text has): its bare form is the
  // intimate imperative, a word of its own, and one in -ান the polite
  // present.
  const char32_t last = u.back();
  const bool verb = our(word + "\u09C7") != 0 || has(word + "\u09C7\u09A8") || our(word + "\u09C7\u09A8") != 0;
  if (((last >= 0x0995 && last <= 0x09B9) || last == 0x09DC || last == 0x09DD || last == 0x09DF) &&
      !word.ends_with("\u09BE\u09A8") && !verb) {
    forms.push_back(u + U"\u09CB");
  }
  for (const auto& f : forms) {
    if (f == u) continue;
    const std::string m = utf8(f);
    // A name's other spelling is someone else's name (রহীম, রহিম).
    if (sources(m) & (kName | kPlaces)) continue;
    if (evidence_for(word, m) && our(m) >= kReformEvidence && corpus(word) <= uses(m)) return m;
  }
  return std::nullopt;
}

// Sanskrit's own derivatives of a noun (-ইত, -ইক, -ইকা, -ইতা, -ইত্ব, the
// feminine -ইনী of an -ইন্ word, -ইষ্ঠ, -ইমা): a stem the lists show with one
// is a learned word (গর্ব: গর্বিত; সাহস: সাহসিক, সাহসিনী).
constexpr std::string_view kLearnedDerivatives[] = {"িত", "িক", "িকা", "িতা", "িত্ব", "িনী", "িণী", "িষ্ঠ", "িমা"};

bool DictionaryBuilder::learned_stem(const std::string& stem) const {
  for (std::string_view d : kLearnedDerivatives) {
    if (evidence_for(stem, stem + std::string(d))) return true;
  }
  const std::u32string u = unicode::to_utf32(stem);
  if (u.size() < 2) return true;
  for (size_t i = 0; i < u.size(); ++i) {
    const char32_t c = u[i], next = i + 1 < u.size() ? u[i + 1] : 0;
    // Letters and signs that the standard spelling keeps for learned words
    // only: ষ, ণ, ঋ and its sign, the visarga, the খণ্ড-ত, a long vowel.
    if (c == U'ষ' || c == U'ণ' || c == U'ঋ' || c == U'\u09C3' || c == U'ঃ' || c == U'ৎ' || c == U'ী' || c == U'ূ' ||
        c == U'ঈ' || c == U'ঊ')
      return true;
    // ক্ষ, জ্ঞ and the ফলা of র, ব and ম (not ম্ব, a plain cluster: নম্বর,
    // কম্বল, nor ম্ম), and a য-ফলা but the loanwords' ্যা.
    if (c == 0x09CD && i > 0 && next) {
      const char32_t before = u[i - 1], after_next = i + 2 < u.size() ? u[i + 2] : 0;
      if ((before == U'ক' && next == U'ষ') || (before == U'জ' && next == U'ঞ') || next == U'র' ||
          (next == U'ব' && before != U'ম') || (next == U'ম' && before != U'ম') || (next == U'য' && after_next != U'া'))
        return true;
    }
  }
  // An action noun in -অন (বন্ধন: বন্ধনী) or an ordinal in -অম (নবম: নবমী):
  // the -ী after them is the learned feminine.
  const char32_t last = u.back(), before = u[u.size() - 2];
  return (last == U'ন' || last == U'ম') && is_consonant_letter(before);
}

const std::string* DictionaryBuilder::reformed_head_of(const std::string& word) const {
  for (const auto& head : reformed_heads_) {
    if (word.size() <= head.size() || !word.starts_with(head)) continue;
    const std::string_view tail = std::string_view(word).substr(head.size());
    if (unicode::scalar_count(tail) >= 2 && is_letter(unicode::first_scalar(tail))) return &head;
  }
  return nullptr;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::add_reformed_first_parts() {
  constexpr unsigned kLists = kHunspell | kTesseract | kScript;
  // The words whose reformed spelling adds ো (ভাল: ভালো).
  reformed_heads_.clear();
  for (const auto& [w, held] : words_) {
    const std::u32string u = unicode::to_utf32(w);
    if (u.size() < 2 || !is_consonant_letter(u.back()) || !has(w + "ো")) continue;
    if (const auto m = modern_spelling(w); m && *m == w + "ো") reformed_heads_.push_back(w);
  }
  std::sort(reformed_heads_.begin(), reformed_heads_.end());
  // The second part of such a word, when our text writes it after the
  // reformed first part and hunspell-bn after the older one (ভালোবাসা,
  // ভালবাসা): a head and the letter its second part begins with. Not the
  // head's own verb (কিলোচ্ছে) or a word that merely begins so (তেরপল).
  std::set<std::pair<std::string, char32_t>> shown;
  static constexpr std::string_view kO = "ো";
  for (const auto& [w, n] : our_counts_) {
    for (const auto& head : reformed_heads_) {
      const std::string modern = head + std::string(kO);
      if (!w.starts_with(modern)) continue;
      const std::string older = head + w.substr(modern.size());
      if (reformed_head_of(older) == &head && (sources(older) & kHunspell))
        shown.emplace(head, unicode::first_scalar(std::string_view(w).substr(modern.size())));
    }
  }
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [w, held] : words_) {
    if (!(held & kHunspell) || (held & (kFilled | kOurs | kEveryday | kStandard))) continue;
    const std::string* head = reformed_head_of(w);
    if (head == nullptr) continue;
    const std::string tail = w.substr(head->size());
    if (!shown.count({*head, unicode::first_scalar(tail)})) continue;
    std::string reformed = *head + std::string(kO) + tail;
    if (!has(reformed)) found.emplace_back(w, std::move(reformed));
  }
  std::sort(found.begin(), found.end());
  for (const auto& [older, reformed] : found) words_[reformed] = (sources(older) & kLists) | kReformed;
  return found;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::add_reformed_final_visarga() {
  // The spelling rules write no visarga at the end of a word: the adverbs
  // made with -তঃ and -শঃ are written কার্যত, চতুর্থত, ক্রমশ. The lists hold
  // some only with it (চতুর্থতঃ, সংক্ষেপতঃ, খণ্ডশঃ); the reformed form is
  // added beside them where the adverb's stem is a word (চতুর্থ, খণ্ড) or it
  // is made with বশতঃ (ভ্রমবশতঃ). Abbreviations (ডঃ, বিঃদ্রঃ) and learned
  // nouns in -ঃ (মনঃ, যশঃ) are no such adverbs.
  constexpr unsigned kLists = kHunspell | kTesseract | kScript;
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [w, held] : words_) {
    if (!(held & (kLists | kOurs)) || (held & kFilled)) continue;
    auto a = visarga_adverb(w);
    if (!a || unicode::scalar_count(a->second) < 2) continue;
    std::string& reformed = a->first;
    if (has(reformed) || blocked_.matches(reformed) || misspellings_.right_of(reformed) || distinct_.matches(reformed))
      continue;
    found.emplace_back(w, std::move(reformed));
  }
  std::sort(found.begin(), found.end());
  for (const auto& [older, reformed] : found) words_[reformed] = (sources(older) & (kLists | kOurs)) | kReformed;
  return found;
}

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::add_reformed_final_i() {
  // The spelling rules write ি for the final ী of words of Bangla stock and
  // loanwords and for the suffix they take (সরকারি, দরকারি, আদালতি); the
  // lists keep many only in the older spelling, beside their stem. Learned
  // words keep their ী, and the same suffix after a learned stem is the
  // learned -ইন্ (সাহসী, অপরাধী) or feminine -ঈ (ছাত্রী), whose ি is a
  // misspelling. What the evidence says:
  // - the modern web list (tesseract) is today's usage: a word it holds with
  //   ী and never with ি is written so today (দোষী, বিজয়ী; names: সাঈদী).
  //   Of the words it so holds whose stem passes the tests below, all but
  //   one of a dozen are learned;
  // - a stem that is a current word: held by the edited and a web list, or
  //   our everyday word, and used by a text (beside a stem no text uses, the
  //   edited list's -ী words are mostly learned ones: বিবেকী, হংসী); and the
  //   derived word attested (the edited list, ours or the running text),
  //   never a filled form;
  // - no learned stem (learned_stem), no word of the tatsama list, no name,
  //   place or look-alike of its own, nothing a list of ours holds as it
  //   stands.
  constexpr unsigned kLists = kHunspell | kTesseract | kScript;
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [w, held] : words_) {
    if (!w.ends_with(kLongI) || (held & (kFilled | kTesseract | kName | kPlaces | kStandard | kEveryday)) ||
        !((held & (kHunspell | kOurs)) || counts_.count(w)) || is_sadhu_verb(w) || unicode::scalar_count(w) < 3)
      continue;
    const std::string stem = w.substr(0, w.size() - kLongI.size());
    const unsigned s = sources(stem);
    const bool current =
        !(s & kFilled) && (((s & kHunspell) && (s & (kTesseract | kScript))) || (s & kEveryday)) && uses(stem) > 0;
    if (!current || tatsama_.matches(w) || distinct_.matches(w) || modern_spelling(w) || learned_stem(stem)) continue;
    std::string reformed = stem + std::string(kShortI);
    if (has(reformed) || blocked_.matches(reformed) || misspellings_.right_of(reformed) || distinct_.matches(reformed))
      continue;
    found.emplace_back(w, std::move(reformed));
  }
  std::sort(found.begin(), found.end());
  for (const auto& [older, reformed] : found) words_[reformed] = (sources(older) & kLists) | kReformed;
  return found;
}

// The fewest consonants of a made loanword spelling that
// mark_made_loanword_variants reads as the usual one misspelt.
constexpr size_t kShortestMisspeltLoanword = 3;

std::vector<std::pair<std::string, std::string>> DictionaryBuilder::mark_made_loanword_variants(
    const std::vector<std::vector<std::string>>& made, const std::vector<std::string>& usual) {
  constexpr unsigned kEdited = kHunspell | kOurs | kEveryday | kStandard;
  std::unordered_set<std::string> first;
  for (const auto& w : usual) first.insert(normalize_word(w));
  // The usual spellings of the English words that make each spelling: one
  // that another word spells otherwise may be that word's (কমেন্ড, commend
  // beside command; স্নেকস, snakes beside snacks).
  std::vector<std::vector<std::string>> words;
  std::unordered_map<std::string, std::unordered_set<std::string>> usual_of;
  for (const auto& spellings : made) {
    auto& forms = words.emplace_back();
    for (const auto& s : spellings) forms.push_back(normalize_word(s));
    for (const auto& f : forms) usual_of[f].insert(forms.front());
  }
  // A spelling's consonants in order (ং as ঙ, without the hasanta), then
  // its vowels: two spellings with the same consonants and other vowels are
  // one word's vowels misspelt; with the same vowels too they differ only in
  // how a cluster is written (ব্যাংকিং, ব্যাঙ্কিং; ক্যান্টিন, ক্যানটিন),
  // and both are written. The য of a য-ফলা before া is the vowel of ক্যা,
  // not a consonant; the ই of English's "ay" is written or not (ট্রেইনিং,
  // ট্রেনিং).
  auto letters = [](const std::string& w) {
    const std::u32string u = unicode::to_utf32(w);
    std::u32string consonants, vowels;
    for (size_t i = 0; i < u.size(); ++i) {
      const char32_t c = u[i];
      if (c == U'য' && i > 0 && u[i - 1] == 0x09CD && i + 1 < u.size() && u[i + 1] == U'া') {
        vowels += c;
        continue;
      }
      if (is_consonant_letter(c) || c == U'ৎ') consonants += c;
      else if (c == U'ং') consonants += U'ঙ';
      else if (c != 0x09CD && !(c == U'ই' && !vowels.empty() && vowels.back() == U'ে')) vowels += c;
    }
    return std::pair{consonants, vowels};
  };
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& forms : words) {
    if (forms.empty()) continue;
    const std::string& usual_form = forms.front();
    if (!has(usual_form) || !(sources(usual_form) & kEdited) || misspellings_.right_of(usual_form)) continue;
    const auto [usual_consonants, usual_vowels] = letters(usual_form);
    for (const auto& f : forms) {
      if (f == usual_form || has(f) || first.count(f) || usual_of[f].size() > 1 || !is_standard_word(f)) continue;
      const auto [consonants, vowels] = letters(f);
      // A short form may be a Bangla stem's (জোগ, beside জগ: jog).
      if (consonants.size() < kShortestMisspeltLoanword || consonants != usual_consonants || vowels == usual_vowels)
        continue;
      if (misspellings_.add(f, usual_form)) found.emplace_back(f, usual_form);
    }
  }
  return found;
}

DictionaryBuilder::UnofferedStats DictionaryBuilder::add_unoffered_spellings(
    const std::vector<std::string>& made, const std::vector<std::pair<std::string, std::string>>& kept, size_t common,
    size_t short_letters, const std::vector<std::string>& stems) {
  UnofferedStats stats;
  const auto fixes = fix_map(kept);
  // One slip from a common word, of the kinds people make: a letter for one
  // it is confused with (ী for ি, ষ for স, ড় for র, an aspirate for its plain
  // letter, ত or ড for ট), a sign or mark more or less (a vowel sign, the
  // hasanta, a chandrabindu, ং, ঃ), a reph or a ফলা left out, or the letters
  // of a cluster swapped (মাক্স beside মাস্ক).
  // A letter more or less, or a sign for another, is no such slip (বনেট
  // beside বনে, লেগ beside লাগ): short loanwords that differ so are words of
  // their own (বিল্ড beside বিল্ব, leg, build).
  std::vector<std::pair<uint64_t, const std::string*>> ranked;
  for (const auto& [w, held] : words_) {
    if (const uint64_t n = uses(w); n > 0) ranked.emplace_back(n, &w);
  }
  std::sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) {
    return x.first != y.first ? x.first > y.first : *x.second < *y.second;
  });
  auto one_of = [](std::u32string u) {
    static constexpr std::pair<char32_t, char32_t> kAlike[] = {
        {U'ী', U'ি'},      {U'ূ', U'ু'},   {U'ণ', U'ন'}, {U'ষ', U'স'}, {U'শ', U'স'}, {U'য', U'জ'},
        {U'\u09DC', U'র'}, {U'ৎ', U'ত'}, {U'ং', U'ঙ'}, {U'ট', U'ত'}, {U'ড', U'ত'}};
    for (auto& c : u) {
      // The aspirate first, so that ঠ becomes ট and then ত.
      for (const auto& [plain, aspirate] : kAspirates) {
        if (c == aspirate) c = plain;
      }
      for (const auto& [from, to] : kAlike) {
        if (c == from) c = to;
      }
    }
    return u;
  };
  // The forms with one sign or mark taken out, or with the letters of a
  // cluster swapped; for a common word, also with a reph or a ফলা taken out
  // (which people leave out, and rarely add).
  auto reduced = [&](const std::u32string& u, bool word, std::vector<std::u32string>& out) {
    for (size_t i = 0; i < u.size(); ++i) {
      if (!is_letter(u[i])) out.push_back(std::u32string(u).erase(i, 1));
      if (word && i + 1 < u.size() &&
          ((u[i] == U'র' && u[i + 1] == 0x09CD) ||
           (u[i] == 0x09CD && (u[i + 1] == U'র' || u[i + 1] == U'য' || u[i + 1] == U'ব'))))
        out.push_back(std::u32string(u).erase(i, 2));
      if (i + 2 < u.size() && u[i + 1] == 0x09CD && is_letter(u[i]) && is_letter(u[i + 2])) {
        std::u32string swapped = u;
        std::swap(swapped[i], swapped[i + 2]);
        out.push_back(std::move(swapped));
      }
    }
  };
  // The common words as they are, with their confused letters made one, and
  // reduced: each key with the words that make it.
  using Keys = std::unordered_map<std::u32string, std::vector<const std::string*>>;
  Keys words, alike, near;
  std::vector<std::u32string> forms;
  for (size_t i = 0; i < ranked.size() && i < common; ++i) {
    const std::string* w = ranked[i].second;
    const std::u32string u = unicode::to_utf32(*w);
    words[u].push_back(w);
    alike[one_of(u)].push_back(w);
    forms.clear();
    reduced(u, true, forms);
    for (auto& f : forms) near[std::move(f)].push_back(w);
  }
  // Whether a key is made by a common word the form could stand for.
  auto other = [](const Keys& keys, const std::u32string& key, const auto& own_stem) {
    auto it = keys.find(key);
    return it != keys.end() &&
           std::any_of(it->second.begin(), it->second.end(), [&](auto* c) { return !own_stem(*c); });
  };
  auto near_common = [&](const std::u32string& u, const auto& own_stem) {
    if (other(alike, one_of(u), own_stem) || other(near, u, own_stem)) return true;
    forms.clear();
    reduced(u, false, forms);
    return std::any_of(forms.begin(), forms.end(), [&](const auto& f) { return other(words, f, own_stem); });
  };
  auto letters = [](const std::u32string& u) { return std::count_if(u.begin(), u.end(), is_letter); };
  for (size_t at = 0; at < made.size(); ++at) {
    const std::string w = normalize_word(made[at]);
    // A common word on the form's own stem with another ending (কইরা beside
    // কইরো) is no slip it could stand for; one whose stem's last consonant
    // joins the ending's (কর্তা beside করতা) is.
    const std::string stem = at < stems.size() ? normalize_word(stems[at]) : std::string();
    auto own_stem = [&](const std::string& c) {
      return !stem.empty() && c.starts_with(stem) && !std::string_view(c).substr(stem.size()).starts_with("\u09CD");
    };
    if (fixes.count(w) || withdrawn_.count(w) || misspellings_.right_of(w) || loanword_ae_spelling(w)) {
      ++stats.fixed;
      continue;
    }
    if (has(w)) {
      ++stats.known;
      continue;
    }
    if (!is_standard_word(w) || blocked_.matches(w)) {
      ++stats.refused;
      continue;
    }
    const std::u32string u = unicode::to_utf32(w);
    if (static_cast<size_t>(letters(u)) <= short_letters && near_common(u, own_stem)) {
      ++stats.near_common;
      continue;
    }
    stats.kept += unoffered_spellings_.insert(w).second;
  }
  return stats;
}

std::vector<std::string> DictionaryBuilder::unoffered_words() const {
  std::set<std::string> out(blocked_listed_.begin(), blocked_listed_.end());
  out.insert(unoffered_spellings_.begin(), unoffered_spellings_.end());
  for (const auto& [w, held] : words_) {
    if (auto r = reformed_final_i(w)) out.insert(std::move(*r));
  }
  return {out.begin(), out.end()};
}

std::optional<std::string> DictionaryBuilder::reformed_final_i(const std::string& word) const {
  // The spelling rules write ি for the final ী of words of Bangla stock and
  // loanwords and for their suffix (জাপানি, সরকারি); the lists keep many in
  // the older spelling only. Learned (tatsama) words keep their ী, and the
  // lists do not say which words are learned: the same suffix after a
  // learned stem is the learned -ী (অনুরাগী, অপরাধী), whose ি is a
  // misspelling. So only where the stem tells its stock: a place name (the
  // adjective of a country, a language, a place: ইরানী → ইরানি) or one of
  // our loanwords (থিয়েটারী → থিয়েটারি). Words of the tatsama list and
  // look-alike words of their own are exempt; only words an edited list, our
  // lists or the running text attest, never sadhu verb forms or filled forms.
  const unsigned held = sources(word);
  const bool attested = (held & (kHunspell | kOurs | kEveryday)) || counts_.count(word);
  if (!attested || (held & kFilled) || is_sadhu_verb(word)) return std::nullopt;
  std::string base = word, ending;
  if (!word.ends_with(kLongI)) {
    for (std::string_view e : kNounEndings) {
      // ীয় is the learned suffix -ীয় (ভারতীয়), not ী and an ending.
      if (e == "\u09DF" || e == kShortI) continue;
      if (word.size() > e.size() && word.ends_with(e) &&
          std::string_view(word).substr(0, word.size() - e.size()).ends_with(kLongI)) {
        base = word.substr(0, word.size() - e.size());
        ending = e;
        break;
      }
    }
  }
  if (!base.ends_with(kLongI) || unicode::scalar_count(base) < 3) return std::nullopt;
  // A stem of two letters with ী is as often a word of its own (কেক, কেকী).
  const std::string stem = base.substr(0, base.size() - kLongI.size());
  size_t letters = 0;
  for (size_t at = 0; at < stem.size();) {
    const char32_t c = unicode::next_scalar(stem, at);
    letters += (c >= 0x0985 && c <= 0x09B9) || (c >= 0x09DC && c <= 0x09DF);
  }
  if (letters < 3 || (!(sources(stem) & kPlaces) && !loanwords_.count(stem))) return std::nullopt;
  // A name keeps its own spelling (ভারতী).
  if (!has(base) || (sources(base) & (kName | kPlaces)) || tatsama_.matches(base) || distinct_.matches(base))
    return std::nullopt;
  std::string reformed = stem + std::string(kShortI) + ending;
  if (has(reformed) || blocked_.matches(reformed) || misspellings_.right_of(reformed) || distinct_.matches(reformed))
    return std::nullopt;
  return reformed;
}

bool DictionaryBuilder::is_sadhu_verb(const std::string& word) const {
  auto it = words_.find(word);
  if (it == words_.end() || it->second != kHunspell) return false;
  // Compound tenses and the old personal endings; both need the ি or ই that
  // sadhu verbs put after the root.
  static const std::string_view kInside[] = {"িয়াছ", "িতেছ", "ইয়াছ", "ইতেছ"};
  static const std::string_view kEndings[] = {"িলাম", "িলেন", "িবেন", "িতাম", "িতেন",
                                              "ইলাম", "ইলেন", "ইবেন", "ইতাম", "ইতেন"};
  for (auto part : kInside) {
    if (word.find(part) != std::string::npos) return true;
  }
  for (auto e : kEndings) {
    if (word.size() > e.size() && word.ends_with(e)) return true;
  }
  return false;
}

DictionaryBuilder::Key DictionaryBuilder::base_key(const std::string& word) const {
  unsigned s = words_.at(word);
  Key k;
  k.length = unicode::scalar_count(word);
  k.word = word;
  if (is_sadhu_verb(word)) {
    k.tier = 5;
    return k;
  }
  auto c = counts_.find(word);
  k.negative_count = c == counts_.end() ? 0 : -static_cast<int64_t>(c->second);
  bool tess = (s & (kTesseract | kScript)) != 0;
  if (s & kFilled) {
    k.tier = 4;  // after every listed word of no count
    return k;
  }
  // Our everyday words rank as the best-attested words of the lists: a word
  // no list has still comes before the rare words of its group.
  k.tier = ((s & kHunspell) && tess) || (s & kEveryday) ? 0
           : (s & kTesseract)                           ? 1
           : (s & kScript)                              ? 2
           : (s & kHunspell)                            ? 3
                                                        : 4;
  return k;
}

const DictionaryBuilder::Key& DictionaryBuilder::final_key(const std::string& word,
                                                           std::map<std::string, Key>& memo) const {
  if (auto it = memo.find(word); it != memo.end()) return it->second;
  Key k = base_key(word);
  // Each rewrite removes a ী or a ণ্ড, so the chain of modern forms ends.
  if (auto modern = modern_spelling(word)) {
    Key m = final_key(*modern, memo);
    if (k < m) {
      m.after += 1;
      m.own = word;
      k = m;
    }
  }
  return memo.emplace(word, std::move(k)).first->second;
}

std::vector<std::pair<std::string, std::vector<std::string>>> DictionaryBuilder::groups() const {
  std::map<std::string, Key> memo;
  std::map<std::string_view, std::vector<std::pair<Key, std::string>>> by_group;
  for (const auto& [w, sources] : words_) by_group[*group_of(w)].emplace_back(final_key(w, memo), w);
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (auto key : spell::group_keys()) {
    auto& entries = by_group[key];
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> words;
    words.reserve(entries.size() + 1);
    for (auto& e : entries) words.push_back(std::move(e.second));
    if (auto sign = vowel_signs().find(key); sign != vowel_signs().end()) words.emplace_back(sign->second);
    out.emplace_back(std::string(key), std::move(words));
  }
  return out;
}

std::string write_dictionary(const std::vector<std::pair<std::string, std::vector<std::string>>>& groups) {
  json::Ordered root = json::Ordered::object();
  for (const auto& [key, words] : groups) root[key] = words;
  return json::write(root);
}

}  // namespace zarvik::sources
