#include "loan_spelling.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>

#include "words.h"

namespace zarvik::loans {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

const char* const kVowelPhones[] = {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER",
                                    "EY", "IH", "IY", "OW", "OY", "UH", "UW"};
const char* const kConsonantPhones[] = {"B",  "CH", "D", "DH", "F",  "G", "HH", "JH", "K", "L", "M", "N",
                                        "NG", "P",  "R", "S",  "SH", "T", "TH", "V",  "W", "Y", "Z", "ZH"};

bool is_vowel_phone(std::string_view p) {
  return std::any_of(std::begin(kVowelPhones), std::end(kVowelPhones), [&](const char* v) { return p == v; });
}
bool is_phone(std::string_view p) {
  return is_vowel_phone(p) ||
         std::any_of(std::begin(kConsonantPhones), std::end(kConsonantPhones), [&](const char* c) { return p == c; });
}
bool vowel_letter(char c) { return c != 0 && std::strchr("aeiouy", c) != nullptr; }

// The letters a consonant phone's spelling may begin with.
std::string_view first_letters(std::string_view p) {
  static const std::pair<const char*, const char*> table[] = {
      {"B", "b"},    {"CH", "ct"},  {"D", "dt"}, {"DH", "t"},   {"F", "fpg"}, {"G", "gx"},  {"JH", "jgd"},
      {"K", "ckqx"}, {"L", "l"},    {"M", "m"},  {"N", "nkgp"}, {"NG", "n"},  {"P", "p"},   {"R", "rw"},
      {"S", "scxz"}, {"SH", "sct"}, {"T", "td"}, {"TH", "t"},   {"V", "vf"},  {"Z", "zsx"}, {"ZH", "sgzt"}};
  for (auto [phone, letters] : table) {
    if (p == phone) return letters;
  }
  return {};
}

// What writing `phone` with the letters `s` (at `at` in `word`) costs in the
// alignment: 0 for a usual spelling, more for an unusual one, kNever when
// the letters cannot spell it.
// `vowel` and `first` are is_vowel_phone(phone) and first_letters(phone).
double spelling_cost(std::string_view phone, bool vowel, std::string_view first, std::string_view s,
                     std::string_view word, size_t at) {
  if (vowel) {
    // A schwa or a syllabic r may be unwritten (table, tackle: the vowel
    // after the l).
    if (s.empty()) return phone == "AH" || phone == "ER" || phone == "IH" ? 1.2 : kNever;
    if (!vowel_letter(s[0]) && !(phone == "ER" && s[0] == 'r')) return kNever;
    for (char c : s) {
      if (!vowel_letter(c) && c != 'w' && !(phone == "ER" && c == 'r') && !(c == 'h' && &c != &s[0])) return kNever;
    }
    // Fewer letters first: the i of -tion belongs to its sh.
    return 0.02 * static_cast<double>(s.size() - 1);
  }
  if (phone == "Y") return s.empty() ? 0.3 : (s == "y" || s == "i" || s == "e" || s == "j") ? 0 : kNever;
  if (phone == "W") return s.empty() ? 0.3 : (s == "w" || s == "u" || s == "o" || s == "wh") ? 0 : kNever;
  if (phone == "HH") return s.empty() ? 1 : (s == "h" || s == "wh") ? 0 : kNever;
  if (s.empty()) return (phone == "S" || phone == "Z") && at > 0 && word[at - 1] == 'x' ? 0.1 : kNever;
  if (first.find(s[0]) == std::string_view::npos) return kNever;
  const bool palatal = phone == "SH" || phone == "ZH" || phone == "CH" || phone == "JH";
  double cost = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == s[i - 1] || c == 'h') continue;
    if (palatal && (c == 'i' || c == 'e')) continue;
    if (vowel_letter(c) && !(palatal && c == 'u') && !(phone == "G" && c == 'u')) return kNever;
    cost += 0.05;
  }
  return cost;
}

// A letter written for no phone: a silent e costs less than a silent consonant.
double silent_cost(char c) { return vowel_letter(c) ? 0.6 : 1.0; }

// A piece of the Bangla spelling: a consonant letter (with its joining), or
// a vowel as an independent letter and as a sign.
struct Unit {
  bool vowel = false;
  std::string letter;       // a consonant: its letter; a vowel: the independent form
  std::string sign;         // a vowel's sign ("" for the inherent vowel)
  bool nasal_mark = false;  // ং: never joins
  bool glide = false;       // the য় between two vowels
  bool standalone = false;  // a vowel written as its letter after a consonant too
  bool post_vocalic_r = false;
  bool joins_next = false;  // ঙ before গ, ঞ before চ or জ
  std::string spelled;      // the English letters of its phone
};

// The choices where Bangla writes a loanword two ways.
struct Style {
  bool ae_as_e = false;  // এ/ে for the vowel of "cat" and a first a said "uh" (একাডেমি beside অ্যাকাডেমি, মেশিন)
  bool o_as_o = false;   // ো for an o said short (স্পোর্ট beside স্পর্ট)
  bool s_as_s = false;  // স for an s said z inside a word or last after a vowel (প্রেসিডেন্ট, গাইস)
  bool initial_e = false;  // এ for a first e said i (এনজয় beside ইনজয়), গজ for ex- said egz (এগজস্ট)
  // Inside a word র, ন before স and জ, ম before প and ব written apart
  // (পারসন, ক্যানসেল, ইনজেকশন, কমপ্লেক্স).
  bool apart = false;
  bool ey_plain = false;  // ে for ai, ay, ei before a consonant (ট্রেন beside ট্রেইন)
  bool le_as_el = false;  // -le and -al written েল (হ্যান্ডেল beside হ্যান্ডল, মেডেল beside মেডাল)
  bool ae_as_a = false;  // া for the vowel of "cat" and a first o said "uh", as British English says them (লাস্ট, মানি)
  bool ia_glide = false;  // িয়া for the -ia- of -cial, -tian (অফিশিয়াল beside অফিশাল)
  bool yu = false;        // িউ for a u said oo after n, t, d, s, as British English says it (টিউটর)
  bool e_as_e = false;  // ে for an unstressed e before the last syllable (কমেডি beside কমিডি)
  bool ra_ya = false;  // ্যা for the vowel of "cat" after a র-ফলা (ট্র্যাক beside ট্রাক)
  bool o_once = false;  // ো for the first o said short after the first syllable only (টেকনোলজি, ফটোগ্রাফি)
  bool or_as_ar = false;  // ার for an -or said as -er (ডোনার beside ডোনর)
  bool ied = false;  // ায়ে for the ie of -ied (সার্টিফায়েড beside সার্টিফাইড)
  bool ends_apart = false;  // the s of a last -ks written apart (গ্রাফিকস beside গ্রাফিক্স)
  bool sk_joined = false;  // স joined to ক and প inside a word as at its ends (মাইক্রোস্কোপ, বাস্কেটবল)
  bool first_a = false;  // ্যা for an a said "uh" in the first syllable (ভ্যানিলা, ক্যাসিনো)
  bool ng_joined = false;  // ঙ্ক for ng before k (অ্যাঙ্কর beside অ্যাংকর)
  bool ow_short = false;   // অ for an o said "oh" in the first syllable (ফটো beside ফোটো)
  bool ing_glide = false;  // য়ি for the i of -ing after a vowel sign (প্লেয়িং beside প্লেইং, গোয়িং)
};

Unit consonant(std::string letter, std::string spelled = {}) {
  Unit u;
  u.letter = std::move(letter);
  u.spelled = std::move(spelled);
  return u;
}
Unit vowel(std::string independent, std::string sign) {
  Unit u;
  u.vowel = true;
  u.letter = std::move(independent);
  u.sign = std::move(sign);
  return u;
}
Unit inherent() { return vowel("অ", ""); }

// The first vowel letter of an English spelling: what guides an unstressed vowel.
char guide(std::string_view spelled) {
  for (char c : spelled) {
    if (vowel_letter(c)) return c;
  }
  return 0;
}

class Speller {
 public:
  Speller(std::string_view english, const std::vector<std::string>& phones, const std::vector<std::string>& letters,
          Style style)
      : word_(english), phones_(phones), letters_(letters), style_(style) {}

  std::string spell() {
    for (i_ = 0; i_ < phones_.size(); ++i_) step();
    return render();
  }

 private:
  const std::string& phone(size_t i) const {
    static const std::string none;
    return i < phones_.size() ? phones_[i] : none;
  }
  bool last_is_vowel() const { return !units_.empty() && units_.back().vowel; }
  // Whether no vowel phone follows phone i (the vowel of the last syllable).
  bool last_vowel(size_t i) const {
    for (size_t j = i + 1; j < phones_.size(); ++j) {
      if (is_vowel_phone(phones_[j])) return false;
    }
    return true;
  }
  // The English letters after those of phone i.
  std::string_view letters_after(size_t i) const {
    size_t at = 0;
    for (size_t j = 0; j <= i && j < letters_.size(); ++j) {
      if (letters_[j].empty()) continue;
      const size_t found = word_.find(letters_[j], at);
      if (found == std::string_view::npos) return {};
      at = found + letters_[j].size();
    }
    return at <= word_.size() ? word_.substr(at) : std::string_view{};
  }
  // An e or i said as a short unstressed vowel: ে in the last syllable
  // (মার্কেট, টিকেট, প্রবলেম), ি before it (বেনিফিট, টেলিফোন).
  Unit short_e(size_t i) const { return last_vowel(i) || style_.e_as_e ? vowel("এ", "ে") : vowel("ই", "ি"); }
  bool at_start() const { return units_.empty(); }
  bool first_syllable(size_t i) const { return std::none_of(phones_.begin(), phones_.begin() + i, is_vowel_phone); }
  // An o said short (AA, AO, AH) that is the first such after the first
  // syllable: the one o_once writes ো.
  bool first_late_o(size_t i) const {
    auto short_o = [&](size_t j) {
      const std::string& q = phones_[j];
      return (q == "AA" || q == "AO" || q == "AH") && guide(letters_[j]) == 'o' && !first_syllable(j);
    };
    if (!short_o(i)) return false;
    for (size_t j = 0; j < i; ++j) {
      if (short_o(j)) return false;
    }
    return true;
  }
  // Whether the style writes ো for the o at the current phone.
  bool o_written_o() const { return style_.o_as_o || (style_.o_once && first_late_o(i_)); }
  // The য় that glides from one vowel into the next.
  void push_glide() {
    Unit y = consonant("য়");
    y.glide = true;
    units_.push_back(std::move(y));
  }

  void add_vowel(Unit v, bool after_glide_phone = false) {
    // Two vowels in a row: ই and ও stand as letters (রেডিও, ফলোইং); any
    // other takes the glide য় and its sign (মিডিয়া, প্লেয়ার, পাওয়ার).
    if (last_is_vowel() && !after_glide_phone) {
      const std::string& p = phone(i_);
      // An o after another vowel is written ো whatever it is said as
      // (রেডিওলজি, জিওগ্রাফি; after i the letter ও, after others য়ো: বায়োলজি);
      // -ous as said (সিরিয়াস).
      const std::string& before = phone(i_ - 1);
      const bool o =
          (p == "AA" || p == "AO" || p == "AH") && guide(letters_[i_]) == 'o' && !letters_[i_].starts_with("ou");
      // In the last syllable after i the glide and the inherent vowel
      // (চ্যাম্পিয়ন, নিয়ন, পিরিয়ড).
      if (o && (before == "IY" || before == "IH") && last_vowel(i_) && i_ + 1 < phones_.size()) {
        v = inherent();
      } else if (o) {
        v = vowel("ও", "ো");
        if (before == "IY" || before == "IH") {
          units_.push_back(std::move(v));
          return;
        }
      }
      if (p != "IH" && p != "IY" && p != "OW" && p != "UW" && p != "UH") { push_glide(); }
    }
    units_.push_back(std::move(v));
  }

  void step() {
    // What the glide of the phone before says of this one.
    const bool after_w = after_w_, after_y = after_y_;
    after_w_ = after_y_ = false;
    const std::string& p = phone(i_);
    if (std::exchange(unwritten_y_, false) && (p == "AH" || p == "UH" || p == "UW")) return add_vowel(vowel("উ", "ু"));
    const std::string& spelled = letters_[i_];
    const std::string& next = phone(i_ + 1);
    const char g = guide(spelled);
    if (p == "AA") {
      if (spelled.starts_with("au") || spelled.starts_with("aw")) return add_vowel(inherent());
      const bool o = o_written_o();
      return add_vowel(g == 'o' && !o ? inherent() : g == 'o' ? vowel("ও", "ো") : vowel("আ", "া"));
    }
    if (p == "AE") {
      // After a র-ফলা the sign alone (ট্রাফিক) or ্যা (ট্র্যাক); after a র
      // that begins the word ্যা (র্যাক).
      const bool after_r = !units_.empty() && units_.back().letter == "র" && !units_.back().post_vocalic_r;
      // After the র of an er (হ্যারাস, প্যারালিসিস) the sign alone.
      const bool after_er = !units_.empty() && units_.back().letter == "র" && units_.back().post_vocalic_r;
      if (style_.ae_as_a || after_er || (after_r && units_.size() > 1 && !style_.ra_ya)) {
        return add_vowel(vowel("আ", "া"));
      }
      if (after_r) return add_vowel(vowel("অ্যা", "্যা"));
      // After the ক্স of ex- the sign alone (এক্সাম).
      if (units_.size() == 3 && units_[0].vowel && units_[2].spelled == "x") return add_vowel(vowel("আ", "া"));
      return add_vowel(style_.ae_as_e ? vowel("এ", "ে") : vowel("অ্যা", "্যা"));
    }
    if (p == "AH") {
      if (after_w) return add_vowel(vowel("আ", "া"), true);
      if (spelled.empty() && style_.le_as_el && letters_after(i_).starts_with("le")) {
        return add_vowel(vowel("এ", "ে"));
      }
      if (g == 'a' && at_start()) return add_vowel(style_.ae_as_e ? vowel("এ", "ে") : vowel("অ্যা", "্যা"));
      // -ature: েচার (সিগনেচার, টেম্পারেচার).
      if (spelled == "a" && next == "CH" && phone(i_ + 2) == "ER" && i_ + 3 == phones_.size()) {
        return add_vowel(vowel("এ", "ে"));
      }
      if (g == 'a' && last_vowel(i_)) {
        // -man, -tant, -tance take ্যা (চেয়ারম্যান, অ্যাসিস্ট্যান্ট, রেমিট্যান্স).
        const std::string_view rest = letters_after(i_);
        if (spelled == "a" && rest.starts_with("n") && !units_.empty() &&
            (units_.back().letter == "ম" || units_.back().letter == "ট")) {
          return add_vowel(style_.ae_as_a ? vowel("আ", "া") : style_.ae_as_e ? vowel("এ", "ে") : vowel("অ্যা", "্যা"));
        }
        if (spelled == "a" && style_.le_as_el && rest == "l") return add_vowel(vowel("এ", "ে"));
        // A last syllable closed by a silent e (-ate, -age, -ance: প্রাইভেট,
        // ভোল্টেজ, ব্যালেন্স) is written ে; -cal ক্যাল (টেকনিক্যাল).
        if (rest.size() >= 2 && rest.ends_with("e") && !vowel_letter(rest[0])) return add_vowel(vowel("এ", "ে"));
        if (rest == "l" && !units_.empty() && units_.back().letter == "ক") return add_vowel(vowel("অ্যা", "্যা"));
      }
      if (spelled.starts_with("ou")) return add_vowel(vowel("আ", "া"));
      if (g == 'o' && style_.ae_as_a && !std::any_of(phones_.begin(), phones_.begin() + i_, is_vowel_phone)) {
        return add_vowel(vowel("আ", "া"));
      }
      if (g == 'o' && o_written_o() && !last_vowel(i_)) { return add_vowel(vowel("ও", "ো")); }
      if (g == 'a' && spelled == "a" && (style_.first_a || style_.ae_as_e) && first_syllable(i_) && !units_.empty() &&
          units_.back().letter != "র") {
        return add_vowel(style_.first_a ? vowel("অ্যা", "্যা") : vowel("এ", "ে"));
      }
      if (g == 'a' && style_.ia_glide && !units_.empty() && !units_.back().vowel && i_ > 0 &&
          letters_[i_ - 1].size() > 1 && letters_[i_ - 1].back() == 'i') {
        units_.push_back(vowel("ই", "ি"));
        push_glide();
        return add_vowel(vowel("আ", "া"));
      }
      switch (g) {
        case 'a':
        case 'u': return add_vowel(vowel("আ", "া"));
        case 'e': return add_vowel(short_e(i_));
        case 'i':
        case 'y': return add_vowel(vowel("ই", "ি"));
        default: return add_vowel(inherent());
      }
    }
    if (p == "AO") {
      if (after_w) return add_vowel(vowel("আ", "া"), true);
      const bool long_o = spelled.starts_with("oa") || spelled.starts_with("ou") || spelled.starts_with("oo");
      if (g == 'o' && (long_o || o_written_o())) return add_vowel(vowel("ও", "ো"));
      return add_vowel(inherent());
    }
    if (p == "AW") return add_vowel(is_vowel_phone(next) ? vowel("আও", "াও") : vowel("আউ", "াউ"));
    if (p == "AY") {
      if ((next == "AH" || next == "IH") && letters_[i_ + 1] == "e" && phone(i_ + 2) == "T" && phone(i_ + 3) == "IY" &&
          i_ + 4 == phones_.size()) {
        // -iety: the e is not written (সোসাইটি, ভ্যারাইটি).
        ++i_;
        return add_vowel(vowel("আই", "াই"), after_w);
      }
      if (style_.ied && spelled == "ie" && next == "D" && i_ + 2 == phones_.size()) {
        add_vowel(vowel("আ", "া"), after_w);
        push_glide();
        units_.push_back(vowel("এ", "ে"));
        return;
      }
      return add_vowel(is_vowel_phone(next) ? vowel("আ", "া") : vowel("আই", "াই"), after_w);
    }
    if (p == "EH" && next == "R" && phone(i_ + 2) == "IY" &&
        (i_ + 3 == phones_.size() || (phone(i_ + 3) == "Z" && i_ + 4 == phones_.size())) && !first_syllable(i_) &&
        (g == 'a' || g == 'e')) {
      // -ary, -ery, -aries: ারি (ডিকশনারি, স্টেশনারি), or েরি (লাইব্রেরি).
      return add_vowel(style_.e_as_e ? vowel("এ", "ে") : vowel("আ", "া"), after_w);
    }
    if (p == "EH" && after_w && next == "R" && !is_vowel_phone(phone(i_ + 2))) {
      // -ware, -wear: ওয়্যার (সফটওয়্যার).
      return add_vowel(vowel("অ্যা", "্যা"), true);
    }
    if (p == "EH" && spelled == "a" && next == "R" && is_vowel_phone(phone(i_ + 2)) && first_syllable(i_) &&
        !style_.ae_as_e) {
      // A first a said e before r and a vowel is written as the a of cat
      // (প্যারেন্ট, ক্যারেক্টার), or এ (এরিয়া).
      if (units_.size() > 1 && units_.back().letter == "র" && !units_.back().post_vocalic_r) {
        return add_vowel(vowel("আ", "া"));
      }
      return add_vowel(vowel("অ্যা", "্যা"), after_w);
    }
    const bool long_i = spelled == "ee" || spelled == "ea" || spelled == "ie";
    const bool suffix = (phone(i_ + 2) == "IH" && phone(i_ + 3) == "NG") || phone(i_ + 2) == "ER";
    if ((p == "EH" || p == "IH" || p == "IY") && next == "R" &&
        (!is_vowel_phone(phone(i_ + 2)) || (p != "EH" && long_i && suffix))) {
      // A vowel before a final r takes the glide (ক্লিয়ার, ফেয়ার, এয়ারলাইন),
      // and ee, ea before an r of a suffix (স্টিয়ারিং, ইঞ্জিনিয়ারিং).
      add_vowel(p == "EH" ? vowel("এ", "ে") : vowel("ই", "ি"), after_w);
      push_glide();
      units_.push_back(vowel("আ", "া"));
      return;
    }
    if (p == "EY" && !style_.ey_plain && !next.empty() && !is_vowel_phone(next) &&
        (spelled.find('i') != std::string::npos || spelled.find('y') != std::string::npos)) {
      // ai, ay, ei before a closing consonant: ডোমেইন, মেইল.
      return add_vowel(vowel("এই", "েই"), after_w);
    }
    if (p == "EH" || p == "EY") return add_vowel(vowel("এ", "ে"), after_w);
    if (p == "IH") {
      if (style_.ing_glide && phone(i_ + 1) == "NG" && last_is_vowel() && !units_.back().sign.empty() &&
          phone(i_ - 1) != "AY" && phone(i_ - 1) != "IY") {
        push_glide();
        units_.push_back(vowel("ই", "ি"));
        return;
      }
      if (last_is_vowel() && (g == 'a' || g == 'e' || units_.back().sign.empty())) {
        // After another vowel it is not reduced: after the আ of ai or an
        // inherent vowel the glide and the vowel of its letter (ডায়িং,
        // ট্রায়াজ, ড্রয়িং), elsewhere ই (সিইং).
        if (phone(i_ - 1) != "AY" && !units_.back().sign.empty()) return add_vowel(vowel("ই", "ি"));
        push_glide();
        units_.push_back(g == 'a' ? vowel("আ", "া") : vowel("ই", "ি"));
        return;
      }
      // A first e before x is written এ whatever it is said as (এক্সপেক্ট, এক্সাম).
      if (at_start() && g == 'e') {
        const bool before_x = i_ + 1 < letters_.size() && letters_[i_ + 1] == "x";
        return add_vowel(style_.initial_e || before_x ? vowel("এ", "ে") : vowel("ই", "ি"));
      }
      if (!at_start() && (g == 'a' || g == 'e')) return add_vowel(short_e(i_));
      return add_vowel(vowel("ই", "ি"));
    }
    if (p == "IY") return add_vowel(vowel("ই", "ি"));
    if (p == "OW" && style_.ow_short && g == 'o' && first_syllable(i_) && !last_vowel(i_) && !at_start() &&
        !is_vowel_phone(next)) {
      return add_vowel(inherent());
    }
    if (p == "OW") return add_vowel(vowel("ও", "ো"));
    if (p == "OY") {
      add_vowel(inherent());
      push_glide();
      // Before a consonant with ে (পয়েন্ট, কয়েল, ভয়েস, জয়েনিং), but not
      // before one that a vowel other than that of -ing, -ed follows
      // (টয়লেট, বয়লার, পয়জন).
      const bool ing = (phone(i_ + 2) == "IH" || phone(i_ + 2) == "AH") &&
                       (phone(i_ + 3) == "NG" || (phone(i_ + 3) == "D" && i_ + 4 == phones_.size()));
      if (!next.empty() && !is_vowel_phone(next) && (!is_vowel_phone(phone(i_ + 2)) || ing)) {
        units_.push_back(vowel("এ", "ে"));
      }
      return;
    }
    // The British style's িউ also for the eu of a learned word after a
    // single consonant, however it is said (নিউরন, রিউমাটিক, লিউকেমিয়া;
    // not after a cluster: প্লুরিসি).
    const bool single_eu = (p == "UW" || p == "UH") && spelled.starts_with("eu") && !units_.empty() &&
                           !units_.back().vowel && (units_.size() < 2 || units_[units_.size() - 2].vowel);
    if ((p == "UW" || single_eu) && style_.yu && !after_y && (g == 'u' || g == 'e') && !units_.empty() &&
        !units_.back().vowel) {
      const std::string& c = units_.back().letter;
      if (c == "ন" || c == "ট" || c == "ড" || c == "স" || single_eu) {
        units_.push_back(vowel("ই", "ি"));
        return add_vowel(vowel("উ", "ু"), true);
      }
    }
    if (p == "UH" || p == "UW") return add_vowel(vowel("উ", "ু"), after_y);
    if (p == "ER") {
      // -or is said as -ার but written অর (ডক্টর, মোটর) or ার (ডোনার); other
      // spellings, our among them, ার (জার্নাল).
      const bool written_or = spelled.find('o') != std::string::npos && spelled.find('r') != std::string::npos &&
                              !spelled.starts_with("ou") && !style_.or_as_ar;
      // A first ar said er before a vowel is written as British English
      // says it (প্যারেড, ক্যারিয়ার).
      const bool british_ar = spelled == "ar" && first_syllable(i_) && is_vowel_phone(next) && !at_start();
      add_vowel(british_ar ? vowel("অ্যা", "্যা") : after_w || !written_or ? vowel("আ", "া") : inherent(), after_w);
      Unit r = consonant("র", spelled);
      r.post_vocalic_r = true;
      units_.push_back(std::move(r));
      return;
    }
    if (p == "Y") {
      if (at_start() && (next == "IH" || next == "IY") && phone(i_ + 2) == "R" && !is_vowel_phone(phone(i_ + 3))) {
        // year, yeer: ইয়ার, the vowel heard in the glide.
        ++i_;
        units_.push_back(vowel("ই", "ি"));
        push_glide();
        units_.push_back(vowel("আ", "া"));
        return;
      }
      if (at_start() && next == "ER" && letters_[i_ + 1].starts_with("u") && is_vowel_phone(phone(i_ + 2))) {
        // A first u said "yer" before a vowel is written as British English
        // says it, ইউর (ইউরিন, ইউরেনিয়াম, ইউরোলজি), not ইয়ার.
        ++i_;
        add_vowel(vowel("ই", "ি"), true);
        add_vowel(vowel("উ", "ু"), true);
        units_.push_back(consonant("র", "r"));
        return;
      }
      // The y before an unstressed u is not written (রেগুলার, ফিগার).
      // (The British style writes it before the u of -ure: সিকিউরিটি.)
      // Nor before a u followed by another vowel but that of -ing
      // (ম্যানুয়াল, জানুয়ারি; রেসকিউইং).
      if (!last_is_vowel() && !at_start() && letters_[i_] != "i" &&
          (next == "AH" || next == "ER" || (next == "UH" && !style_.yu) ||
           (next == "UW" && is_vowel_phone(phone(i_ + 2)) && phone(i_ + 2) != "IH" && !style_.yu)) &&
          guide(letters_[i_ + 1]) == 'u') {
        unwritten_y_ = true;
        return;
      }
      if (next == "UW" || next == "UH") {
        add_vowel(vowel("ই", "ি"), true);
        after_y_ = true;
        return;
      }
      if (!last_is_vowel()) units_.push_back(vowel("ই", "ি"));
      if (is_vowel_phone(next)) { push_glide(); }
      return;
    }
    if (p == "W") {
      if (next == "IH" || next == "IY") {
        add_vowel(vowel("উ", "ু"), true);
        after_y_ = true;  // ই follows as a letter
        return;
      }
      if (next == "UH" || next == "UW" || next == "OW") return;
      if (!is_vowel_phone(next)) return add_vowel(vowel("উ", "ু"), true);
      // After the consonant of a cluster (qu, gu, sw, tw, wh) the sign (কোয়ালিটি, হোয়াইট);
      // after another, as the start of a word's second part, the letter
      // (রেলওয়ে, সফটওয়্যার).
      const bool cluster = !units_.empty() && !units_.back().vowel &&
                           (units_.back().letter == "ক" || units_.back().letter == "গ" || units_.back().letter == "স" ||
                            units_.back().letter == "ট" || units_.back().letter == "ড" || units_.back().letter == "হ");
      if (!cluster && !units_.empty() && !units_.back().vowel) {
        units_.push_back(vowel("ও", "ো"));
        units_.back().standalone = true;
      } else {
        add_vowel(vowel("ও", "ো"), true);
      }
      push_glide();
      after_w_ = true;
      return;
    }
    step_consonant(p, spelled, next);
  }

  void step_consonant(const std::string& p, const std::string& spelled, const std::string& next) {
    static const std::pair<const char*, const char*> letters[] = {
        {"B", "ব"},  {"CH", "চ"}, {"D", "ড"}, {"DH", "দ"}, {"F", "ফ"}, {"G", "গ"}, {"HH", "হ"},
        {"JH", "জ"}, {"K", "ক"},  {"L", "ল"}, {"M", "ম"},  {"N", "ন"}, {"P", "প"}, {"R", "র"},
        {"S", "স"},  {"SH", "শ"}, {"T", "ট"}, {"TH", "থ"}, {"V", "ভ"}, {"Z", "জ"}};
    if (p == "NG") {
      const std::string& after = phone(i_ + 2);
      if (next == "G" && !is_vowel_phone(after)) {
        // English, England: the g is not written.
        ++i_;
        Unit u = consonant("ং");
        u.nasal_mark = true;
        units_.push_back(std::move(u));
        return;
      }
      if (next == "G" || is_vowel_phone(next)) {
        Unit u = consonant("ঙ");
        u.joins_next = true;
        units_.push_back(std::move(u));
        if (next != "G") units_.push_back(consonant("গ"));
        return;
      }
      if (style_.ng_joined && next == "K") {
        Unit u = consonant("ঙ");
        u.joins_next = true;
        units_.push_back(std::move(u));
        return;
      }
      Unit u = consonant("ং");
      u.nasal_mark = true;
      units_.push_back(std::move(u));
      return;
    }
    if (p == "N" && (next == "CH" || next == "JH") && !(style_.apart && next == "JH" && i_ + 2 < phones_.size())) {
      Unit u = consonant("ঞ");
      u.joins_next = true;
      units_.push_back(std::move(u));
      return;
    }
    if (p == "ZH") {
      // -sion (টেলিভিশন); elsewhere জ (মেজার).
      units_.push_back(consonant(next == "AH" && phone(i_ + 2) == "N" ? "শ" : "জ", spelled));
      return;
    }
    if (p == "G" && spelled == "x" && next == "Z" && !style_.initial_e) {
      // x said gz is written as x said ks (এক্সাম, এক্সিস্ট), or as said (এগজস্ট).
      units_.push_back(consonant("ক", spelled));
      return;
    }
    if (spelled.empty() && !units_.empty() && (p == "S" || (p == "Z" && units_.back().letter == "ক"))) {
      // The s of x: written with its k (ক্স).
      units_.push_back(consonant("স", "x"));
      return;
    }
    if (p == "Z" && spelled.starts_with("s")) {
      // A final s said z after a consonant is written স (জিন্স); elsewhere
      // জ (মিউজিক, গাইজ), or স in the other usual spelling (গাইস).
      const bool final_after_consonant = next.empty() && !last_is_vowel();
      units_.push_back(consonant(final_after_consonant || style_.s_as_s ? "স" : "জ", spelled));
      return;
    }
    if (p == "T" && spelled == "d" && next.empty()) {
      // The -ed said t keeps its letter (ফিক্সড, মিসড).
      units_.push_back(consonant("ড", spelled));
      return;
    }
    for (auto [phone_name, letter] : letters) {
      if (p == phone_name) {
        Unit u = consonant(letter, spelled);
        u.post_vocalic_r = p == "R" && last_is_vowel();
        units_.push_back(std::move(u));
        return;
      }
    }
  }

  // Whether no vowel follows units_[k] (the cluster ends the word).
  bool final_cluster(size_t k) const {
    for (size_t j = k + 1; j < units_.size(); ++j) {
      if (units_[j].vowel) return false;
    }
    return true;
  }

  // Whether consonant units_[k] is written joined to the consonant before it.
  bool joins(size_t k, size_t conjunct) const {
    const Unit& a = units_[k - 1];
    const Unit& b = units_[k];
    if (a.nasal_mark || a.glide || b.glide || b.nasal_mark) return false;
    if (style_.ends_apart && a.letter == "ক" && b.letter == "স" && b.spelled == "s" && final_cluster(k)) return false;
    if (a.joins_next) return true;
    // The reph (পার্ক); inside a word also written apart (পারসন).
    if (a.letter == "র" && a.post_vocalic_r) return !style_.apart || final_cluster(k);
    if (b.letter == "র") return true;  // the র-ফলা: প্রবলেম
    if (conjunct >= 2) return false;
    const std::string& x = a.letter;
    const std::string& y = b.letter;
    auto in = [](const std::string& s, std::initializer_list<const char*> set) {
      return std::any_of(set.begin(), set.end(), [&](const char* c) { return s == c; });
    };
    bool onset = true;  // the pair begins the word
    for (size_t j = 0; j + 1 < k; ++j) onset = onset && !units_[j].vowel;
    const bool final = final_cluster(k);
    // Before -ar the cluster of -ctor, -pter (ডক্টর, চ্যাপ্টার), elsewhere apart
    // inside a word (প্র্যাকটিস, ল্যাপটপ).
    const bool closing = final || (k + 1 < units_.size() && units_[k + 1].vowel && k + 2 < units_.size() &&
                                   units_[k + 2].post_vocalic_r && k + 3 >= units_.size());
    if (y == "ল") return onset || in(x, {"প", "ক"});
    // স joins a stop at the start and the end of a word (স্কুল, ডেস্ক), ট
    // everywhere (রেস্টুরেন্ট); inside a word the others stand apart (ডিসপ্লে).
    if (x == "স")
      return y == "ট" || ((onset || final) && in(y, {"প", "ক", "ম", "ন", "চ", "ফ", "থ"})) ||
             (style_.sk_joined && in(y, {"প", "ক"}));
    if (x == "ন") return in(y, {"ট", "ড", "থ", "দ"}) || (y == "স" && (final || !style_.apart)) || (y == "জ" && final);
    if (x == "ম") return in(y, {"প", "ব"}) && (final || !style_.apart);
    if (x == "ল") return in(y, {"ট", "ড"}) || (final && !in(y, {"স", "জ", "ফ"}));
    if (x == "ক")
      return (y == "ট" && closing) || (y == "স" && (b.spelled == "x" || a.spelled == "c" || a.spelled == "x"));
    if (x == "প") return y == "ট" && closing;
    return false;
  }

  std::string render() const {
    std::string out;
    size_t conjunct = 0;
    for (size_t k = 0; k < units_.size(); ++k) {
      const Unit& u = units_[k];
      const bool after_consonant = k > 0 && !units_[k - 1].vowel;
      if (u.vowel) {
        out += after_consonant && !units_[k - 1].nasal_mark && !u.standalone ? u.sign : u.letter;
        conjunct = 0;
        continue;
      }
      if (after_consonant && joins(k, conjunct)) {
        out += "্";
        // The reph and the র-ফলা do not count towards a conjunct's size.
        const bool reph = units_[k - 1].letter == "র" && units_[k - 1].post_vocalic_r;
        if (u.letter != "র" && !reph) ++conjunct;
        if (reph) conjunct = 1;
      } else {
        conjunct = 1;
      }
      out += u.letter;
    }
    return out;
  }

  std::string_view word_;
  const std::vector<std::string>& phones_;
  const std::vector<std::string>& letters_;
  Style style_;
  std::vector<Unit> units_;
  size_t i_ = 0;
  bool after_w_ = false;  // the vowel after the glide of W is written া (ওয়াটার, ওয়ান)
  bool after_y_ = false;
  bool unwritten_y_ = false;  // the y of -ular was left out: its u is written ু  // the উ after the ই of Y (or ই after
                              // the উ of W) stands as a letter
};

// The spellings a word gets: the usual choices, each other choice alone, and
// the pairs of choices writers often make together (পাসপোর্ট, মেকানিক্যাল,
// মাইক্রোস্কোপ).
const Style kStyles[] = {{},
                         {.ae_as_e = true},
                         {.o_as_o = true},
                         {.s_as_s = true},
                         {.initial_e = true},
                         {.apart = true},
                         {.ia_glide = true},
                         {.yu = true},
                         {.ey_plain = true},
                         {.le_as_el = true},
                         {.ae_as_a = true},
                         {.e_as_e = true},
                         {.ra_ya = true},
                         {.or_as_ar = true},
                         {.ied = true},
                         {.ends_apart = true},
                         {.sk_joined = true},
                         {.o_once = true},
                         {.first_a = true},
                         {.ng_joined = true},
                         {.ow_short = true},
                         {.ing_glide = true},
                         {.ae_as_a = true, .o_once = true},
                         {.ae_as_a = true, .e_as_e = true},
                         {.o_once = true, .sk_joined = true}};

}  // namespace

std::vector<std::string> align_letters(std::string_view english, const std::vector<std::string>& phones) {
  const size_t n = phones.size(), m = english.size();
  std::vector<double> cost((n + 1) * (m + 1), kNever);
  // How the cell was reached: the letters the last phone took, or -1 for a
  // silent letter.
  std::vector<int> taken((n + 1) * (m + 1), -2);
  auto at = [&](size_t i, size_t j) { return i * (m + 1) + j; };
  cost[at(0, 0)] = 0;
  std::vector<bool> vowel(n);
  std::vector<std::string_view> first(n);
  for (size_t i = 0; i < n; ++i) {
    vowel[i] = is_vowel_phone(phones[i]);
    first[i] = first_letters(phones[i]);
  }
  for (size_t i = 0; i <= n; ++i) {
    for (size_t j = 0; j <= m; ++j) {
      const double c = cost[at(i, j)];
      if (c == kNever) continue;
      if (j < m && c + silent_cost(english[j]) < cost[at(i, j + 1)]) {
        cost[at(i, j + 1)] = c + silent_cost(english[j]);
        taken[at(i, j + 1)] = -1;
      }
      if (i == n) continue;
      for (size_t len = 0; len <= 4 && j + len <= m; ++len) {
        const double d = c + spelling_cost(phones[i], vowel[i], first[i], english.substr(j, len), english, j);
        if (d < cost[at(i + 1, j + len)]) {
          cost[at(i + 1, j + len)] = d;
          taken[at(i + 1, j + len)] = static_cast<int>(len);
        }
      }
    }
  }
  std::vector<std::string> out(n);
  if (cost[at(n, m)] == kNever) return out;
  for (size_t i = n, j = m; i > 0 || j > 0;) {
    const int t = taken[at(i, j)];
    if (t == -1) {
      --j;
      continue;
    }
    out[i - 1] = std::string(english.substr(j - t, t));
    --i;
    j -= t;
  }
  return out;
}

std::vector<std::string> bangla_spellings(std::string_view english, std::string_view phones) {
  // A word of two letters or more with no vowel letter is an abbreviation
  // said as the word it stands for (dr "doctor", ltd "limited"): spelt from
  // that pronunciation it would be a misspelling of the word's own loanword
  // (ডাক্টার beside ডাক্তার).
  if (english.size() > 1 && english.find_first_of("aeiouy") == std::string_view::npos) return {};
  std::vector<std::string> ph;
  std::istringstream in{std::string(phones)};
  for (std::string p; in >> p;) {
    if (!is_phone(p)) return {};
    ph.push_back(p);
  }
  if (ph.empty()) return {};
  const auto letters = align_letters(english, ph);
  std::vector<std::string> out;
  for (const Style& s : kStyles) {
    std::string w = sources::normalize_word(Speller(english, ph, letters, s).spell());
    if (!w.empty() && std::find(out.begin(), out.end(), w) == out.end()) out.push_back(std::move(w));
  }
  return out;
}

}  // namespace zarvik::loans

namespace zarvik::loans {

void add_compound_spellings(std::map<std::string, std::vector<std::string>>& spellings,
                            const std::map<std::string, std::vector<std::string>>& pronunciations) {
  // A word said as two words one after the other (back-up, gate-way,
  // air-port) is written as its parts are, the second one's first vowel a
  // letter (ব্যাকআপ, গেটওয়ে).
  constexpr size_t kFirst = 3, kSecond = 2;
  auto said = [&](const std::string& w) -> const std::vector<std::string>& {
    static const std::vector<std::string> none;
    auto it = pronunciations.find(w);
    return it == pronunciations.end() ? none : it->second;
  };
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [english, all] : spellings) {
    for (size_t cut = kFirst; cut + kSecond <= english.size(); ++cut) {
      const std::string first = english.substr(0, cut), second = english.substr(cut);
      auto a = spellings.find(first);
      auto b = spellings.find(second);
      if (a == spellings.end() || b == spellings.end() || a->second.empty() || b->second.empty()) continue;
      bool joined = false;
      for (const auto& x : said(first)) {
        for (const auto& y : said(second)) {
          // -er, -or are endings, not a second word (governor).
          if (y.starts_with("ER")) continue;
          for (const auto& whole : said(english)) joined = joined || whole == x + " " + y;
        }
      }
      if (joined) found.emplace_back(english, sources::normalize_word(a->second.front() + b->second.front()));
    }
  }
  for (auto& [english, w] : found) {
    auto& all = spellings[english];
    if (std::find(all.begin(), all.end(), w) == all.end()) all.push_back(std::move(w));
  }
}

}  // namespace zarvik::loans
