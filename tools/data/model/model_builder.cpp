#include "model_builder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "json.h"
#include "suggest.h"
#include "text.h"
#include "unicode.h"

namespace zarvik::modelgen {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_vowel(char c) { return std::string_view("aeiouAEIOU").find(c) != std::string_view::npos; }
bool is_ascii_consonant(char c) { return is_ascii_letter(c) && !is_ascii_vowel(c); }

bool is_bangla_consonant(char32_t c) {
  return (c >= 0x0995 && c <= 0x09B9) || c == 0x09DC || c == 0x09DD || c == 0x09DF;
}

bool is_bangla_vowel_or_sign(char32_t c) {
  return (c >= 0x0985 && c <= 0x0994) || c == 0x09E0 || c == 0x09E1 || (c >= 0x09BE && c <= 0x09CC);
}

// The word ends in a conjunct (বন্ধ, তথ্য), whose closing vowel is always
// sounded and often typed.
bool ends_in_conjunct(std::string_view word) {
  size_t end = word.size();
  if (end == 0 || !is_bangla_consonant(unicode::prev_scalar(word, end))) return false;
  return end > 0 && unicode::prev_scalar(word, end) == 0x09CD;
}

// The places in the romanizer's spelling where the unwritten vowel "o",
// typed alone, still gives the same word: between two consonants, or after a
// final conjunct.
std::vector<size_t> sounded_o_places(const parser::RuleSet& phonetic, const std::string& spelling,
                                     std::string_view word) {
  std::vector<size_t> places;
  for (size_t i = 1; i <= spelling.size(); ++i) {
    if (!is_ascii_consonant(spelling[i - 1])) continue;
    bool place = i == spelling.size() ? ends_in_conjunct(word) : is_ascii_consonant(spelling[i]);
    if (place && parser::convert(phonetic, spelling.substr(0, i) + "o" + spelling.substr(i)) == word) {
      places.push_back(i);
    }
  }
  return places;
}

// The romanizer's spelling with the unwritten vowel "o" typed wherever the
// rules still give the same word; nothing when there is no such place or the
// places do not combine.
std::optional<std::string> with_sounded_o(const parser::RuleSet& phonetic, const std::string& spelling,
                                          std::string_view word) {
  const std::vector<size_t> places = sounded_o_places(phonetic, spelling, word);
  if (places.empty()) return std::nullopt;
  std::string out;
  size_t from = 0;
  for (size_t at : places) {
    out.append(spelling, from, at - from).push_back('o');
    from = at;
  }
  out.append(spelling, from);
  if (places.size() > 1 && parser::convert(phonetic, out) != word) return std::nullopt;
  return out;
}

using romanizer::key_letters;

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s.substr(i, from.size()) == from) {
      out += to;
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

std::string loose(std::string_view key) { return replace_all(replace_all(key, "rr", "r"), "ee", "i"); }

// Every "s" that does not start "sh" typed as "sh"; the "ssh" of a doubled
// "sh" stays (nisshash for নিঃশ্বাস). With `before_vowel`, only an "s"
// before a vowel: স is said শ, but "s" in a cluster (shosta for সস্তা,
// shustho for সুস্থ).
std::string s_as_sh(std::string_view key, bool before_vowel = false) {
  std::string out;
  for (size_t i = 0; i < key.size(); ++i) {
    out += key[i];
    const std::string_view rest = key.substr(i + 1);
    if (key[i] == 's' && !rest.starts_with("h") && !rest.starts_with("sh") &&
        !(before_vowel && !rest.empty() && is_ascii_consonant(rest[0])))
      out += 'h';
  }
  return out;
}

bool is_roman_consonant(char c) { return is_ascii_consonant(c) && c != 'w' && c != 'y' && c != 'W' && c != 'Y'; }

// How a typist doubles the consonant after a visarga: its first letter
// (dukkho, nisshesh), the h of a digraph (dukhho) or the whole digraph
// (nishshash). A স after it, said "sh", doubles as "ssh" in the second way
// (nissho for নিঃস্ব).
enum class VisargaStyle { FirstLetter, DoubledH, WholeTwice };

// The romanizer's spelling with each visarga before a consonant typed in
// `style`; the closing vowel is typed where that consonant (with a ফলা)
// closes the word (dukkho, nisso), not elsewhere (nisshas for নিঃশ্বাস).
std::string visarga_doubled(const std::string& x, VisargaStyle style) {
  std::string o;
  bool closes = false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i] != ':' || i + 1 == x.size() || !is_roman_consonant(x[i + 1])) {
      o += x[i];
      continue;
    }
    const char c = x[i + 1];
    const bool digraph = i + 2 < x.size() && x[i + 2] == 'h' && c != 'h';
    const size_t after = i + (digraph ? 3 : 2);
    switch (style) {
      case VisargaStyle::FirstLetter: o += c; break;
      case VisargaStyle::DoubledH:
        o += digraph ? std::string{c, 'h', 'h'} : c == 's' ? "ssh" : std::string{c, c};
        break;
      case VisargaStyle::WholeTwice: o += digraph ? std::string{c, 'h', c, 'h'} : std::string{c, c}; break;
    }
    if (style != VisargaStyle::FirstLetter) i = after - 1;
    size_t rest = after;
    while (rest < x.size() && (x[rest] == 'w' || x[rest] == 'y')) ++rest;
    closes = rest == x.size();
  }
  if (closes) o += 'o';
  return o;
}

// A ব-ফলা or য-ফলা inside the word typed as the doubled consonant it is
// said as (bissho for বিশ্ব, nitto for নিত্য, onno for অন্য, sotti for
// সত্যি), with the closing vowel such a word sounds; with `keep_ya` the
// য-ফলা is typed as well (onnyo, sottyo).
std::string phala_doubled(const std::string& x, bool keep_ya) {
  std::string o;
  for (size_t i = 0; i < x.size(); ++i) {
    const bool phala = (x[i] == 'w' || x[i] == 'y') && i >= 2 && is_roman_consonant(x[i - 1]) &&
                       (i + 1 == x.size() || !is_ascii_consonant(x[i + 1]));
    if (!phala) {
      o += x[i];
      continue;
    }
    // sh, ch: the first letter doubles (bissho); an already doubled
    // consonant stays as it is (ujjol).
    const bool digraph = x[i - 1] == 'h' && i >= 3 && (x[i - 2] == 's' || x[i - 2] == 'c');
    const size_t first = digraph ? i - 2 : i - 1;
    if (first == 0 || !(is_ascii_vowel(x[first - 1]) || x[first - 1] == ':')) {
      if (!(first > 0 && x[first - 1] == x[first])) {
        o += x[i];
        continue;
      }
    }
    if (first > 0 && x[first - 1] == x[first]) continue;
    o.insert(o.size() - (i - first), 1, x[first]);
    if (keep_ya && x[i] == 'y') o += 'y';
  }
  if (o != x && !o.empty() && (is_roman_consonant(o.back()) || (keep_ya && o.back() == 'y'))) o += 'o';
  return o;
}

// A verb root's ো or ে typed as the উ or ই of its other forms (bujho for
// বোঝো as in বুঝি, chino for চেনো as in চিনি): the first vowel only.
std::string raised_root_vowel(const std::string& x) {
  for (size_t i = 0; i < x.size() && i < 4; ++i) {
    if (x[i] == 'O') return x.substr(0, i) + "u" + x.substr(i + 1);
    if (x[i] == 'e') return x.substr(0, i) + "i" + x.substr(i + 1);
    if (is_ascii_vowel(x[i])) break;
  }
  return x;
}

// ৌ typed the "o" it is often said as (choddo, gorob, noka).
std::string ou_as_o(const std::string& x) { return replace_all(x, "OU", "o"); }

// চ typed "ch", as English writes the sound (cha, chai); "c" alone is rare.
std::string ch_for_c(const std::string& x) {
  std::string o;
  for (size_t i = 0; i < x.size(); ++i) {
    o += x[i];
    if (x[i] == 'c' && (i + 1 == x.size() || (x[i + 1] != 'h' && x[i + 1] != 'c'))) o += 'h';
  }
  return o;
}

// ৈ and ৌ typed "ai" and "au", as English spells them (chaitanya, baishakh,
// gaurab).
std::string diphthongs_as_english(const std::string& x) { return replace_all(replace_all(x, "OI", "ai"), "OU", "au"); }

// One consonant of a double typed (acha for আচ্ছা).
std::string one_of_double(const std::string& x) {
  std::string o;
  for (size_t i = 0; i < x.size(); ++i) {
    if (i > 0 && x[i] == x[i - 1] && is_roman_consonant(x[i]) && x[i] != 'g') continue;
    o += x[i];
  }
  return o;
}

// চ্ছ typed "ss" as chats write it, each of its letters said as s (hosse for
// হচ্ছে, jassi for যাচ্ছি).
std::string cch_as_ss(const std::string& x) { return replace_all(x, "cch", "ss"); }

// The spellings people in Bangladesh commonly type for a word where the
// rules would want another: each a rewrite of the romanizer's spelling
// (marks and capitals still in it), applied alone and all together.
// With `chh_as_s` false the ছ is not typed "s": the spellings whose
// sibilants a typist may swap (ashe is no spelling of আছে).
// With `verb_root` false the word is no verb whose root vowel is raised in
// its other forms, and its ো or ে is not typed উ or ই (pishi is no spelling
// of পেশি, nor luk of লোক).
// With `one_of_doubles` false no double is typed as one consonant.

std::vector<std::string> typist_spellings(const std::string& s, bool chh_as_s = true, bool verb_root = true,
                                          bool one_of_doubles = true) {
  using Rewrite = std::string (*)(const std::string&);
  static const Rewrite rewrites[] = {
      // ছ typed "s", as much of Bangladesh says it (ase, kisu, silo). First:
      // once চ is typed "ch" as well, the two are one in the spelling, and the
      // combination of every rewrite would type চ "s" too (solo for চলো).
      [](const std::string& x) {
        std::string o;
        for (size_t i = 0; i < x.size(); ++i) {
          if (x[i] == 'c' && i + 1 < x.size() && x[i + 1] == 'h') {
            o += 's';
            ++i;
            continue;
          }
          if (x[i] == 'c' && i + 2 < x.size() && x[i + 1] == 'c' && x[i + 2] == 'h') {
            o += 's';
            i += 2;
            continue;
          }
          o += x[i];
        }
        return o;
      },
      ch_for_c,
      // য typed "j": the two sound alike.
      [](const std::string& x) { return replace_all(x, "z", "j"); },
      // চন্দ্রবিন্দু typed as the "n" it sounds like before a consonant (kandi).
      [](const std::string& x) {
        std::string o;
        for (size_t i = 0; i < x.size(); ++i) {
          if (x[i] == '^' && i + 1 < x.size() && is_roman_consonant(x[i + 1])) o += 'n';
          else o += x[i];
        }
        return o;
      },
      // A silent ব-ফলা or য-ফলা left out (sami, jor, sondha).
      [](const std::string& x) {
        std::string o;
        for (size_t i = 0; i < x.size(); ++i) {
          if ((x[i] == 'w' || x[i] == 'y') && i > 0 && is_roman_consonant(x[i - 1]) && i + 1 < x.size() &&
              !is_ascii_consonant(x[i + 1]))
            continue;
          o += x[i];
        }
        return o;
      },
      // A first-syllable য-ফলা typed as the "e" it sounds like (bepar, besto).
      [](const std::string& x) {
        for (size_t i = 1; i + 1 < x.size() && i <= 3; ++i) {
          if (x[i] == 'y' && is_roman_consonant(x[i - 1]) && (x[i + 1] == 'a' || x[i + 1] == 'o'))
            return x.substr(0, i) + "e" + x.substr(i + 2);
        }
        return x;
      },
      // A visarga typed as the doubled consonant it sounds like (dukkho).
      [](const std::string& x) { return visarga_doubled(x, VisargaStyle::FirstLetter); },
      // ং before ক or গ typed the "n" that ঙ is typed there (bhoyonkor,
      // shonkor for ভয়ংকর, শংকর; songit for সংগীত).
      [](const std::string& x) {
        std::string o;
        for (size_t i = 0; i < x.size(); ++i) {
          const bool velar = i + 2 < x.size() && x[i] == 'n' && x[i + 1] == 'g' &&
                             (x[i + 2] == 'k' || x[i + 2] == 'g') && (i + 3 == x.size() || x[i + 3] != 'h');
          o += x[i];
          if (velar) ++i;
        }
        return o;
      },
      // ক্ষ typed "kh" and জ্ঞ "gy", as they are said, or ক্ষ "ksh" as it is
      // transliterated; ভ typed "v" (valo, vai).
      [](const std::string& x) { return replace_all(x, "kkh", "kh"); },
      [](const std::string& x) { return replace_all(x, "kkh", "ksh"); },
      [](const std::string& x) { return replace_all(x, "bh", "v"); },
      [](const std::string& x) { return replace_all(x, "gg", "gy"); },
      // The doubled ছ typed "chh" (hochhe), or one consonant of a double (acha).
      [](const std::string& x) { return replace_all(x, "cch", "chh"); },
      one_of_double,
      // A য় after a vowel that closes its syllable, at the end or before a
      // consonant, typed "i" (kothai, hoi, hoito, koita), and ূ typed "oo".
      [](const std::string& x) {
        std::string o = x;
        for (size_t i = 1; i < o.size(); ++i) {
          if (o[i] == 'y' && is_ascii_vowel(o[i - 1]) && (i + 1 == o.size() || is_roman_consonant(o[i + 1])))
            o[i] = 'i';
        }
        return o;
      },
      [](const std::string& x) {
        std::string o;
        for (size_t i = 0; i < x.size(); ++i) {
          if (x[i] == 'U' && (i == 0 || x[i - 1] != 'O')) o += "oo";  // not the U of ৌ's "OU"
          else o += x[i];
        }
        return o;
      },
      raised_root_vowel,
      // The closing vowel typed after a final consonant, as many words are
      // said (boro for বড়, porbo for পড়ব), and after the য় that closes ি or
      // ী (priyo for প্রিয়, jatiyo for জাতীয়).
      [](const std::string& x) {
        const bool said_yo = x.ends_with("iy") || x.ends_with("eey");
        return !x.empty() && (is_roman_consonant(x.back()) || said_yo) ? x + "o" : x;
      },
      // A ব-ফলা or য-ফলা inside the word typed as the doubled consonant it
      // is said as, or the য-ফলা both doubled and typed.
      [](const std::string& x) { return phala_doubled(x, false); },
      // The য় after ও or ো typed as the w it sounds like (dowa for দোয়া,
      // khaowa for খাওয়া).
      [](const std::string& x) {
        std::string o = x;
        for (size_t i = 1; i + 1 < o.size(); ++i) {
          if (o[i] == 'y' && (o[i - 1] == 'o' || o[i - 1] == 'O') && is_ascii_vowel(o[i + 1])) o[i] = 'w';
        }
        return o;
      },
      // জ্ঞ typed "ggy" before its vowel, the two ways at once (biggyan,
      // protiggya).
      [](const std::string& x) {
        std::string o;
        for (size_t i = 0; i < x.size(); ++i) {
          o += x[i];
          if (x[i] == 'g' && i > 0 && x[i - 1] == 'g' && i + 1 < x.size() && is_ascii_vowel(x[i + 1])) o += 'y';
        }
        return o;
      },
      [](const std::string& x) { return phala_doubled(x, true); },
      ou_as_o,
      diphthongs_as_english,
      // ঝ typed "j", its "h" dropped as chats do (buji for বুঝি, majhe as maje).
      [](const std::string& x) { return replace_all(x, "jh", "j"); },
      // ৌ typed "ow", as English writes it (chowdhury, nowka), and so the উ
      // after an unwritten vowel or an এ before a consonant or at the end
      // (bow for বউ, bowdi; kew for কেউ, dhew for ঢেউ).
      [](const std::string& x) {
        std::string o = replace_all(x, "OU", "ow");
        for (size_t i = 0; i + 1 < o.size(); ++i) {
          if ((o[i] == 'o' || o[i] == 'e') && o[i + 1] == 'u' && (i + 2 == o.size() || is_roman_consonant(o[i + 2])))
            o[i + 1] = 'w';
        }
        return o;
      },
      cch_as_ss,
      // ড় typed "d", as the letter it is written with (pahad, kapod).
      [](const std::string& x) { return replace_all(x, "R", "d"); },
      // ক্ষ typed "x", as names are spelt in English (laxmi, porixa).
      [](const std::string& x) { return replace_all(x, "kkh", "x"); },
  };
  // The habits of a whole way of typing, which a typist keeps in every word
  // (ch, j, v, chh, kh, gy, a silent ফলা left out, a visarga typed as the
  // doubled consonant: shuvechha for শুভেচ্ছা, sovab for স্বভাব), also
  // together; the other rewrites are choices made word by word.
  static const size_t habits[] = {1, 2, 4, 6, 7, 9, 10, 11};
  auto is_habit = [](size_t i) { return std::find(std::begin(habits), std::end(habits), i) != std::end(habits); };
  // Only the habits the word itself calls for: a choice may bring letters
  // that a habit would read as another sign (the doubled g of joggo for
  // যোগ্য is no জ্ঞ to be typed "gy").
  std::vector<size_t> used;
  auto with_habits = [&](std::string x) {
    for (size_t h : used) x = rewrites[h](x);
    return x;
  };
  std::vector<std::string> out, chosen;
  std::string all = s, habitual = s;
  for (size_t i = chh_as_s ? 0 : 1; i < std::size(rewrites); ++i) {
    if (!verb_root && rewrites[i] == raised_root_vowel) continue;
    if (!one_of_doubles && rewrites[i] == one_of_double) continue;
    if (!chh_as_s && rewrites[i] == cch_as_ss) continue;
    std::string one = rewrites[i](s);
    if (one != s) {
      if (is_habit(i)) {
        habitual = rewrites[i](habitual);
        used.push_back(i);
      } else {
        chosen.push_back(one);
      }
      out.push_back(std::move(one));
    }
    // ৌ typed "o" is a word's choice, never part of the whole way of typing,
    // which spells it "au".
    if (rewrites[i] != ou_as_o) all = rewrites[i](all);
  }
  // A choice made for one word on top of the habits kept in every word (chand
  // for চাঁদ: its ঁ typed "n", and চ "ch" as always).
  if (!used.empty()) {
    for (auto& one : chosen) {
      if (std::string both = with_habits(one); both != one && both != habitual && both != all) {
        out.push_back(std::move(both));
      }
    }
  }
  // Second to last even when it is one rewrite alone, so that a caller may
  // take the last two as the whole way of typing and every rewrite at once.
  if (!used.empty()) out.push_back(std::move(habitual));
  if (all != s) out.push_back(std::move(all));
  return out;
}

// The spelling without the unsounded "o" that the rules need to keep two
// consonants apart after a syllable (kOnoTa for কোনটা, cinote for চিনতে):
// people type the word as they say it (konta, chinte).
std::string without_unsounded_o(const std::string& x) {
  std::string o;
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i] == 'o' && i >= 2 && i + 1 < x.size() && is_roman_consonant(x[i - 1]) && is_roman_consonant(x[i + 1])) {
      size_t j = i - 1;
      while (j > 0 && is_roman_consonant(x[j])) --j;
      if (is_ascii_vowel(x[j])) continue;
    }
    o += x[i];
  }
  return o;
}

// Each "o" that is the inherent vowel of a consonant or a cluster (not অ or
// ও, which make a syllable of their own) typed "a"; with `keep_closing`, one
// that closes the word stays "o".
std::string inherent_as_a(const std::string& x, bool keep_closing) {
  std::string o = x;
  const size_t end = keep_closing && !o.empty() ? o.size() - 1 : o.size();
  for (size_t i = 1; i < end; ++i) {
    if (o[i] == 'o' && is_ascii_consonant(o[i - 1])) o[i] = 'a';
  }
  return o;
}

// Each ছ (the romanizer's "ch", where চ is "c" and চ্ছ "cch") typed "chh".
std::string chh_for_ch(const std::string& x) {
  std::string o;
  for (size_t i = 0; i < x.size(); ++i) {
    o += x[i];
    if (x[i] == 'c' && i + 1 < x.size() && x[i + 1] == 'h' && (i == 0 || x[i - 1] != 'c')) o += 'h';
  }
  return o;
}

// A spelling written as Sanskrit is transliterated, which keeps every ফলা:
// চ "ch", য "y", ৈ and ৌ "ai" and "au" (chaitanya for চৈতন্য, yog for যোগ).
// Not ব "v", which typists' ভ "v" would meet (vasa: ভাষা, not বাসা).
std::string transliterated(const std::string& x) {
  std::string o = ch_for_c(x);
  std::replace(o.begin(), o.end(), 'z', 'y');
  return diphthongs_as_english(o);
}

// The spellings of a word whose inherent vowels are typed "a", as English
// and the transliteration of Sanskrit write them (jal for জল, nagar for নগর,
// swapna for স্বপ্ন), or all but a closing one (swapno); each with ক্ষ typed
// "ksh" (pariksha) and ছ typed "chh" (karchhi) where the word has them, and
// with the habits of a whole way of typing and all the rewrites at once on
// top (the last two of typist_spellings), but no closing "o" added. The
// sounded spelling counts only for one vowel in the last syllable, the one
// that closes a final conjunct (swapno) or comes before the final consonant
// (jagat for জগৎ): an "a" typist who sounds a vowel inside the word types it
// as the rules' spelling does.
std::vector<std::string> inherent_as_a_spellings(const std::string& spelling, const std::optional<std::string>& sounded,
                                                 bool verb_root) {
  auto last_syllable_sounded = [&] {
    if (!sounded || sounded->size() != spelling.size() + 1) return false;
    const auto at = std::mismatch(spelling.begin(), spelling.end(), sounded->begin()).first - spelling.begin();
    return static_cast<size_t>(at) + 4 >= spelling.size() && sounded->substr(at + 1) == spelling.substr(at);
  };
  std::vector<std::string> out;
  for (const std::string* base : {&spelling, last_syllable_sounded() ? &*sounded : nullptr}) {
    if (base == nullptr) continue;
    if (std::string t = transliterated(*base); t != *base) out.push_back(std::move(t));
    for (int style = 0; style < 8; ++style) {
      // Bit 0: the closing vowel kept "o"; bit 1: ক্ষ "ksh" (or "x"); bit 2:
      // ছ "chh".
      std::string a = inherent_as_a(*base, style & 1);
      if (a == *base) continue;
      auto rewrite = [&a](bool on, std::string (*f)(const std::string&)) {
        if (!on) return true;
        std::string b = f(a);
        if (b == a) return false;
        a = std::move(b);
        return true;
      };
      if (!rewrite(style & 2, [](const std::string& x) { return replace_all(x, "kkh", "ksh"); }) ||
          !rewrite(style & 4, chh_for_ch)) {
        continue;
      }
      // A ছ typed "chh" is not typed "s" too.
      const auto typed = typist_spellings(a, !(style & 4), verb_root);
      for (size_t i = typed.size() > 2 ? typed.size() - 2 : 0; i < typed.size(); ++i) {
        if (!(typed[i].ends_with('o') && !a.ends_with('o'))) out.push_back(typed[i]);
      }
      if (std::string t = transliterated(a); t != a) out.push_back(std::move(t));
      // ক্ষ typed "x" as English spells names (laxmi).
      if (style & 2) out.push_back(replace_all(a, "ksh", "x"));
      out.push_back(std::move(a));
    }
  }
  return out;
}

// A name's words as English writes the names of Bengal's places and people:
// each inherent vowel the name sounds typed "a", a leading অ too (ajoy for
// অজয়) and a closing one typed "a" or "o" (arka, arko for অর্ক), শ and ষ
// typed "s" as well as "sh" (srimangal for শ্রীমঙ্গল,
// sarankhola for শরণখোলা, biswabharati for বিশ্বভারতী, sanchaypatra for
// সঞ্চয়পত্র). Where the name sounds its inherent vowels is not written, so
// the vowel is typed at each place the rules keep the word, at one place and
// at all of them.
std::vector<std::string> english_name_spellings(const parser::RuleSet& phonetic, const std::string& spelling,
                                                std::string_view word) {
  std::vector<std::string> bases{spelling};
  for (size_t i : sounded_o_places(phonetic, spelling, word))
    bases.push_back(spelling.substr(0, i) + "o" + spelling.substr(i));
  if (auto all = with_sounded_o(phonetic, spelling, word)) bases.push_back(std::move(*all));
  std::vector<std::string> out;
  auto add = [&out](std::string k) {
    if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(std::move(k));
  };
  for (const auto& base : bases) {
    for (bool keep_closing : {false, true}) {
      std::string a = inherent_as_a(base, keep_closing);
      if (a.starts_with('o')) a[0] = 'a';
      for (const std::string& x : {a, transliterated(a)}) {
        std::string k = loose(key_letters(x));
        add(replace_all(k, "sh", "s"));
        add(std::move(k));
      }
    }
  }
  return out;
}

}  // namespace

double key_discount(KeyKind kind) {
  switch (kind) {
    case KeyKind::Exact:
    case KeyKind::Listed: return 1.0;
    case KeyKind::Loose:
    case KeyKind::Named:
    case KeyKind::Typist: return 0.5;
    case KeyKind::Sibilant:
    case KeyKind::Misspelt: return 0.25;
  }
  return 0;
}

std::vector<RomanKey> roman_keys(const romanizer::Romanizer& romanizer, const parser::RuleSet& phonetic,
                                 std::string_view word, bool verb_root, bool particle, bool inherent_as_a) {
  std::vector<RomanKey> out;
  auto add = [&out](std::string key, KeyKind kind) {
    if (key.empty()) return;
    auto it = std::find_if(out.begin(), out.end(), [&](const RomanKey& k) { return k.key == key; });
    if (it == out.end()) {
      out.push_back({std::move(key), kind});
    } else {
      it->kind = std::min(it->kind, kind);
    }
  };
  auto spelling = romanizer.romanize(word);
  if (!spelling) return out;
  std::vector<std::string> exact{key_letters(*spelling)};
  const auto sounded = with_sounded_o(phonetic, *spelling, word);
  if (sounded) exact.push_back(key_letters(*sounded));
  for (const auto& k : exact) add(k, KeyKind::Exact);
  for (const auto& k : exact) add(loose(k), KeyKind::Loose);
  std::string l = loose(exact.front());
  add(replace_all(l, "sh", "s"), KeyKind::Sibilant);
  add(s_as_sh(l), KeyKind::Sibilant);
  add(s_as_sh(l, true), KeyKind::Sibilant);
  auto typed = typist_spellings(*spelling, true, verb_root);
  if (std::string said = without_unsounded_o(*spelling); said != *spelling) {
    // Two consonants the dropped "o" brought together are two syllables'
    // (চলল: choll), never typed as one (chol is চল's).
    auto doubles = [](const std::string& x) { return x.size() - one_of_double(x).size(); };
    auto more = typist_spellings(said, true, verb_root, doubles(said) == doubles(*spelling));
    typed.insert(typed.begin(), std::move(said));
    // The combination of every rewrite stays last.
    typed.insert(typed.end() - (typed.size() > 1 ? 1 : 0), more.begin(), more.end());
  }
  // The habits on the spelling with its sounded vowel too (kritogyo for
  // কৃতজ্ঞ, whose closing o the typist sounds).
  if (sounded) {
    auto more = typist_spellings(*sounded, true, verb_root);
    typed.insert(typed.end() - (typed.size() > 1 ? 1 : 0), more.begin(), more.end());
  }
  // A typist's spelling as typed and with the long vowels typed short.
  auto add_typed = [&](const std::string& t) {
    add(key_letters(t), KeyKind::Typist);
    add(loose(key_letters(t)), KeyKind::Typist);
  };
  // স said শ before a vowel, typed "sh" in any of those spellings (bebsha,
  // babsha for ব্যবসা), where no ছ typed "s" could be taken for it; not
  // before a closing "o" the word does not write (esho is এসো, not এস).
  const bool no_chha = word.find("\u099B") == std::string_view::npos;
  const bool closes_on_o = spelling->ends_with('o') || spelling->ends_with('O');
  auto add_spelling = [&](const std::string& t) {
    add_typed(t);
    if (no_chha && (closes_on_o || !t.ends_with('o'))) add(s_as_sh(loose(key_letters(t)), true), KeyKind::Typist);
  };
  for (const auto& t : typed) add_spelling(t);
  if (inherent_as_a) {
    for (const auto& t : inherent_as_a_spellings(*spelling, sounded, verb_root)) add_spelling(t);
  }
  auto sibilants = [&](const std::string& t) {
    std::string k = loose(key_letters(t));
    add(replace_all(k, "sh", "s"), KeyKind::Typist);
    add(s_as_sh(k), KeyKind::Typist);
    add(s_as_sh(k, true), KeyKind::Typist);
  };
  // On the combination of every rewrite but ছ typed "s": that "s" is a ছ,
  // never typed "sh".
  if (auto plain = typist_spellings(*spelling, false, verb_root); !plain.empty()) sibilants(plain.back());
  // The visarga's doubled consonant written the other ways, with the habits
  // and the sibilants of each (dukhho, nissho, nishshash, nisshash): the
  // doubled sound is the one thing such a spelling must show.
  for (auto style : {VisargaStyle::FirstLetter, VisargaStyle::DoubledH, VisargaStyle::WholeTwice}) {
    std::string v = visarga_doubled(*spelling, style);
    if (v == *spelling) break;
    for (const auto& t : typist_spellings(v, true, verb_root)) add(loose(key_letters(t)), KeyKind::Typist);
    auto plain = typist_spellings(v, false, verb_root);
    plain.push_back(std::move(v));
    for (const auto& t : plain) {
      add(loose(key_letters(t)), KeyKind::Typist);
      sibilants(t);
    }
  }
  // The particle's vowel typed straight after the consonant, without the
  // "o" that keeps it a vowel of its own.
  if (particle) {
    std::vector<std::string> joined;
    for (const auto& k : out) {
      const std::string& x = k.key;
      if (x.size() > 3 && x[x.size() - 2] == 'o' && (x.back() == 'i' || x.back() == 'o') &&
          is_ascii_consonant(x[x.size() - 3]))
        joined.push_back(x.substr(0, x.size() - 2) + x.back());
    }
    for (auto& j : joined) add(std::move(j), KeyKind::Typist);
  }
  return out;
}

bool particle_form(std::string_view word, const std::function<bool(const std::string&)>& has_word) {
  for (std::string_view particle : {"\u0987", "\u0993"}) {  // ই, ও
    if (word.size() <= particle.size() || !word.ends_with(particle)) continue;
    const std::string stem(word.substr(0, word.size() - particle.size()));
    size_t end = stem.size();
    return is_bangla_consonant(unicode::prev_scalar(stem, end)) && has_word(stem);
  }
  return false;
}

bool raised_root_form(std::string_view word, const std::function<bool(const std::string&)>& has_word) {
  std::u32string raised = unicode::to_utf32(word);
  size_t at = 0;
  while (at < raised.size() && !is_bangla_vowel_or_sign(raised[at])) ++at;
  if (at == raised.size()) return false;
  switch (raised[at]) {
    case U'\u09CB': raised[at] = U'\u09C1'; break;  // ো → ু
    case U'\u09C7': raised[at] = U'\u09BF'; break;  // ে → ি
    case U'\u0993': raised[at] = U'\u0989'; break;  // ও → উ
    case U'\u098F': raised[at] = U'\u0987'; break;  // এ → ই
    default: return false;
  }
  // The stem: without a closing vowel sign, after the raised one.
  if (raised.size() > at + 1 && raised.back() >= U'\u09BE' && raised.back() <= U'\u09CC') raised.pop_back();
  std::string stem;
  for (char32_t c : raised) unicode::append_utf8(stem, c);
  for (const char* ending : {"\u09BF", "\u09C7", "\u09A4\u09C7"}) {  // ি, ে, তে
    if (has_word(stem + ending)) return true;
  }
  return false;
}

uint8_t score_byte(double p) {
  if (!(p > 0)) return 255;
  double s = std::round(-std::log10(p) / 0.05);
  return static_cast<uint8_t>(std::clamp(s, 0.0, 255.0));
}

namespace {

// Ney's estimate of the absolute discount from the counts of counts, kept
// inside (0, 1) for tiny inputs.
template <class Counts>
double discount(const Counts& counts) {
  double n1 = 0, n2 = 0;
  for (const auto& [key, c] : counts) {
    n1 += c == 1;
    n2 += c == 2;
  }
  double d = n1 + 2 * n2 > 0 ? n1 / (n1 + 2 * n2) : 0.5;
  return std::clamp(d, 0.1, 0.9);
}

// Every word of the vocabulary under a provisional number (0 is "<s>");
// the final ids come once the probabilities are known.
struct Vocabulary {
  std::vector<std::string> words;
  std::unordered_map<std::string, uint32_t> number;
  // The dictionary's order as an estimated global rank: equal estimates
  // keep it. Words only in the text come after.
  std::vector<double> prior_rank;

  uint32_t add(const std::string& w, double rank) {
    auto [it, fresh] = number.emplace(w, static_cast<uint32_t>(words.size()));
    if (fresh) {
      words.push_back(w);
      prior_rank.push_back(rank);
    }
    return it->second;
  }
};

bool fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

constexpr uint32_t kNone = UINT32_MAX;  // a word outside the vocabulary
using Sentence = std::vector<uint32_t>;

// Keeps an entry only when the reader scores it better than its back-off
// would score the word unlisted; best first, ties by id (the more probable
// word), at most `cap`.
template <class Fallback>
std::vector<model::ScoredId> follower_list(const std::map<uint32_t, uint64_t>& counts, uint64_t history, double d,
                                           size_t cap, Fallback&& fallback) {
  std::vector<model::ScoredId> list;
  for (const auto& [id, c] : counts) {
    uint8_t b = score_byte((static_cast<double>(c) - d) / static_cast<double>(history));
    if (model::score_of(b) > fallback(id)) list.push_back({id, b});
  }
  std::stable_sort(list.begin(), list.end(), [](auto x, auto y) { return x.score < y.score; });
  if (list.size() > cap) list.resize(cap);
  return list;
}

}  // namespace

std::vector<uint64_t> own_text_counts(const std::vector<uint64_t>& counts, int weight) {
  std::map<uint64_t, double> n;  // counts of counts
  for (uint64_t c : counts) {
    if (c) ++n[c];
  }
  std::vector<uint64_t> out(counts.size(), 0);
  for (size_t w = 0; w < counts.size(); ++w) {
    const uint64_t c = counts[w];
    if (!c) continue;
    double star = static_cast<double>(c);
    // Only the low counts, where the estimate is sound, and never above the
    // count itself.
    if (c < kOwnTextSmoothedBelow && n.count(c + 1)) {
      star = std::min(star, static_cast<double>(c + 1) * n[c + 1] / n[c]);
    }
    out[w] = static_cast<uint64_t>(std::max(1.0, std::round(star * weight)));
  }
  return out;
}

namespace {

class Builder {
 public:
  Builder(const Inputs& in, Stats& stats) : in_(in), stats_(stats) {}

  // The text's sentences (the everyday text repeated) and the words they
  // show, with the plain forms of their inflected words.
  void split_text();
  bool read_dictionary(std::string& error);
  void read_text();
  void estimate_unigrams();
  bool assign_ids(std::string& error);
  void count_followers();
  void add_roman_lists(const parser::RuleSet& phonetic, unsigned threads);
  // The model without the ids `masked` (by id): the others keep their
  // order, each table names the same words.
  void drop_ids(const std::vector<bool>& masked);

  model::UnpackedModel take() { return std::move(t_); }

 private:
  bool shown(const std::string& w) const { return shown_.count(w) > 0; }

  bool acceptable(const std::string& w) const {
    return sources::is_standard_word(w) && !in_.excluded.count(w) && !in_.blocked.matches(w) &&
           !in_.misspellings.right_of(w);
  }
  float unigram_fallback(uint32_t id) const { return model::score_of(t_.unigrams[id]) + model::kUnigramBackoff; }

  const Inputs& in_;
  Stats& stats_;
  std::vector<std::vector<std::string>> groups_;  // each most likely first
  Vocabulary vocab_;
  std::vector<Sentence> sentences_;  // provisional numbers
  std::vector<std::vector<std::string>> text_;
  // The everyday text's copies: sentences [everyday_begin_, everyday_begin_
  // + everyday_size_ x everyday_weight_) of text_ and sentences_.
  size_t everyday_begin_ = 0, everyday_size_ = 0;
  int everyday_weight_ = 1;
  // The names' sentences, which come last: [names_begin_, end).
  size_t names_begin_ = SIZE_MAX;
  std::unordered_set<std::string> shown_;
  std::vector<uint64_t> count_;  // by provisional number
  // The least count our lists give a word (everyday words, names, places);
  // see estimate_unigrams for why it is kept apart from the text's counts.
  std::vector<uint64_t> floor_;
  std::vector<double> prob_;          // by provisional number
  std::vector<bool> unattested_;      // by provisional number: estimated, given no id
  std::vector<uint64_t> text_count_;  // by provisional number: the text's own count, before credits
  std::vector<uint32_t> id_of_;       // provisional number -> id
  std::vector<double> prob_of_id_;
  model::UnpackedModel t_;
};

bool Builder::read_dictionary(std::string& error) {
  std::string why;
  auto doc = json::parse(in_.dictionary, &why);
  if (!doc) return fail(error, "dictionary: " + why);
  if (!doc->root().is_object()) return fail(error, "dictionary: not a JSON object");
  // The bare vowel signs at the end of the vowel groups are search aids, not
  // words; acceptable() leaves them out.
  for (const auto& [key, list] : doc->root().items()) {
    if (!list.is_array()) return fail(error, "dictionary: group " + key + " is not an array");
    auto& g = groups_.emplace_back();
    for (const auto& w : list) {
      if (!w.is_string()) return fail(error, "dictionary: group " + key + " holds a value that is not a text");
      std::string word = sources::normalize_word(w.get<std::string>());
      if (in_.weak.count(word) && !shown(word)) {
        ++stats_.weak_words;
        continue;
      }
      if (acceptable(word)) g.push_back(std::move(word));
    }
  }
  double total = 0;
  for (const auto& g : groups_) total += static_cast<double>(g.size());
  vocab_.add(std::string(text::kSentenceStart), 0);
  for (const auto& g : groups_) {
    for (size_t r = 0; r < g.size(); ++r) vocab_.add(g[r], (static_cast<double>(r) + 0.5) * total / g.size());
  }
  stats_.dictionary_words = vocab_.words.size() - 1;
  unattested_.assign(vocab_.words.size(), false);
  for (uint32_t w = 1; w < vocab_.words.size(); ++w) {
    if (in_.unattested.count(vocab_.words[w]) && !shown(vocab_.words[w])) unattested_[w] = true;
  }
  return true;
}

const std::string_view kEndings[] = {"ের",  "র",   "কে",  "ে",   "তে", "য়", "টা", "টি", "টির",
                                     "টার", "গুলো", "গুলি", "দের", "রা", "ও", "ই",  "েই", "েও"};

// The endings of kEndings that also end a verb's forms (করে, করতে, করেই).
bool is_verb_ending(std::string_view e) { return e == "ে" || e == "তে" || e == "েই" || e == "েও"; }

// The plain forms `word` may be an inflection of: only where the ending
// joins that form (the genitive র follows a vowel, so বছর is no form of বছ,
// nor আমার of আমা).
template <class F>
void each_plain_form(const std::string& word, F&& f) {
  for (std::string_view e : kEndings) {
    if (word.size() <= e.size() + 3 || !word.ends_with(e)) continue;
    std::string plain = word.substr(0, word.size() - e.size());
    if (suggest::suffix_joins(plain, e)) f(std::move(plain));
  }
}

void Builder::split_text() {
  text_ = text::split_sentences(in_.corpus);
  const auto everyday = text::split_sentences(in_.everyday_text);
  size_t everyday_words = 0;
  for (const auto& s : everyday) everyday_words += s.size();
  const int weight =
      std::clamp(static_cast<int>(std::lround(kEverydayTextTokens / std::max<size_t>(everyday_words, 1))), 1,
                 kMaxEverydayTextWeight);
  everyday_begin_ = text_.size();
  everyday_size_ = everyday.size();
  everyday_weight_ = weight;
  for (int i = 0; i < weight; ++i) text_.insert(text_.end(), everyday.begin(), everyday.end());
  names_begin_ = text_.size();
  for (const auto* names : {&in_.names, &in_.places}) {
    for (const auto& name : *names) {
      if (name.words.size() > 1) text_.push_back(name.words);
    }
  }
  for (const auto& s : text_) {
    for (const auto& raw : s) {
      std::string w = sources::normalize_word(raw);
      each_plain_form(w, [&](std::string plain) { shown_.insert(std::move(plain)); });
      shown_.insert(std::move(w));
    }
  }
}

void Builder::read_text() {
  for (const auto& s : text_) {
    Sentence& seq = sentences_.emplace_back();
    for (const auto& raw : s) {
      std::string w = sources::normalize_word(raw);
      if (const std::string* right = in_.misspellings.right_of(w)) {
        w = *right;
        ++stats_.misspelt_tokens;
      }
      auto it = vocab_.number.find(w);
      if (it != vocab_.number.end() && it->second != 0) {
        seq.push_back(it->second);
      } else if (acceptable(w)) {
        seq.push_back(vocab_.add(w, std::numeric_limits<double>::infinity()));
      } else {
        seq.push_back(kNone);
      }
    }
  }
  stats_.corpus_only_words = vocab_.words.size() - 1 - stats_.dictionary_words;
  count_.assign(vocab_.words.size(), 0);
  uint64_t tokens = 0;
  // Our everyday text is counted once and its counts weighted: a word it
  // uses once is a word seen once in a small text, however often the text
  // is repeated. Its low counts are discounted as that text's own (Good and
  // Turing's estimate from its counts of counts) before the weighting; a
  // word the text uses once would otherwise count as if seen `weight`
  // times, on a par with the words the catalogues use that often, and a
  // rare word a sentence happens to use (রদ, পরছি) would come close to the
  // everyday words typed with the same letters.
  std::vector<uint64_t> once(vocab_.words.size(), 0);
  const size_t everyday_end = everyday_begin_ + everyday_size_ * static_cast<size_t>(everyday_weight_);
  // A name's sentence is there for its bigrams only: its words take the
  // names' floor below. Counted here too, every rare word of a name of
  // several words would be one more word seen once, raising the discount and
  // with it the share of the words the text never shows, so that a longer
  // gazetteer would put the bare stem (লিখ) before the everyday imperative
  // (লেখো).
  for (size_t i = 0; i < sentences_.size() && i < names_begin_; ++i) {
    const bool everyday = i >= everyday_begin_ && i < everyday_end;
    if (everyday && i >= everyday_begin_ + everyday_size_) continue;
    for (uint32_t w : sentences_[i]) {
      if (w == kNone) continue;
      ++(everyday ? once[w] : count_[w]);
    }
  }
  const auto adjusted = own_text_counts(once, everyday_weight_);
  for (uint32_t w = 0; w < count_.size(); ++w) count_[w] += adjusted[w];
  for (uint64_t c : count_) tokens += c;
  text_count_ = count_;
  // A word the text shows only inflected (মসজিদে, রবীন্দ্রনাথের) is seen all
  // the same: its plain form gets half the count of each inflected one, so
  // the base word typed alone is not ranked below its own forms.
  // A verb's stem is its bare imperative (কর, বল), not the plain form of
  // its conjunctive and infinitive (করে, করতে), which are the commonest
  // words of all: crediting it from them ranked কর above করো.
  auto is_verb_stem = [&](const std::string& stem) {
    auto known = [&](std::string_view ending) { return vocab_.number.count(stem + std::string(ending)) > 0; };
    return known("েন") && (known("ি") || known("ছি") || known("লাম"));
  };
  // A form read several ways credits only the plain forms the text shows by
  // themselves, when one of them is: ছাদের is ছাদ's, not a plural of ছা, and
  // crediting ছা from every roof of the text put it ahead of চা.
  std::vector<uint64_t> credit(count_.size(), 0);
  std::vector<uint32_t> bases;
  for (uint32_t w = 1; w < count_.size(); ++w) {
    if (count_[w] == 0) continue;
    bases.clear();
    each_plain_form(vocab_.words[w], [&](const std::string& plain) {
      auto base = vocab_.number.find(plain);
      if (base == vocab_.number.end() || base->second == 0) return;
      if (is_verb_ending(std::string_view(vocab_.words[w]).substr(plain.size())) && is_verb_stem(plain)) return;
      bases.push_back(base->second);
    });
    const bool shown = std::any_of(bases.begin(), bases.end(), [&](uint32_t b) { return count_[b] > 0; });
    for (uint32_t b : bases) {
      if (!shown || count_[b] > 0) credit[b] += (count_[w] + 1) / 2;
    }
  }
  for (uint32_t w = 1; w < count_.size(); ++w) {
    count_[w] += credit[w];
    tokens += credit[w];
  }
  // Everyday speech is what people type, and the text barely holds it: an
  // everyday word counts as seen at least once in kEverydayShare words.
  floor_.assign(count_.size(), 0);
  auto raise_to = [&](const std::string& w, uint64_t floor, size_t& raised) {
    auto it = vocab_.number.find(w);
    if (it == vocab_.number.end() || it->second == 0) return;
    const uint32_t n = it->second;
    if (std::max(count_[n], floor_[n]) >= floor) return;
    floor_[n] = floor;
    ++raised;
  };
  const auto floor = static_cast<uint64_t>(std::ceil(static_cast<double>(tokens) / kEverydayShare));
  for (const auto& w : in_.everyday) raise_to(w, floor, stats_.everyday_raised);
  // The names of a list together take at most kNamesTotalShare of the
  // words: the longer the list, the rarer each of its names, so that a long
  // list of given names does not put a rare name above an everyday word.
  // A word that many names of the list hold is that much more common: a
  // family name of many people (রহমান in nineteen names) beside the rarer
  // spelling of a single one (রাহমান), up to the floor of kNameShare.
  // Only a word that is a name of its own counts so: the everyday word of
  // many a name of several words (the দুর্গ of forts' names, the রাজবাড়ি
  // of palaces') is no more a name for it.
  auto raise = [&](const std::vector<sources::GazetteerName>& names, double share, size_t& raised) {
    std::unordered_set<std::string> whole, alone;
    std::unordered_map<std::string, size_t> holding;
    for (const auto& name : names) {
      std::string key;
      for (const auto& w : name.words) key += w + ' ';
      if (!whole.insert(std::move(key)).second) continue;
      if (name.words.size() == 1) alone.insert(name.words.front());
      std::unordered_set<std::string_view> once(name.words.begin(), name.words.end());
      for (std::string_view w : once) ++holding[std::string(w)];
    }
    const double per_word =
        std::min(1.0 / share, kNamesTotalShare / static_cast<double>(std::max<size_t>(1, holding.size())));
    for (const auto& [w, n] : holding) {
      const size_t counted = alone.count(w) ? n : 1;
      const double per_name = std::min(1.0 / share, per_word * static_cast<double>(counted));
      raise_to(w, static_cast<uint64_t>(std::ceil(static_cast<double>(tokens) * per_name)), raised);
    }
  };
  raise(in_.names, kNameShare, stats_.names_raised);
  raise(in_.places, kPlaceShare, stats_.places_raised);
}

void Builder::estimate_unigrams() {
  const size_t n = vocab_.words.size();
  std::map<uint32_t, uint64_t> seen;
  for (uint32_t w = 1; w < n; ++w) {
    if (count_[w]) seen.emplace(w, count_[w]);
    stats_.tokens += count_[w];
  }
  stats_.seen_words = seen.size();
  const double d = stats_.discounts[0] = discount(seen);
  const double tokens = std::max<double>(1, static_cast<double>(stats_.tokens));
  prob_.assign(n, 0);
  for (auto [w, c] : seen) prob_[w] = (static_cast<double>(c) - d) / tokens;

  // The unseen dictionary words share the discounted mass by Zipf over an
  // estimated global rank. A word seen once in so small a text is no more
  // likely than the most common words it happens to miss, so their ranks
  // start where the words seen once start; the groups are interleaved in
  // proportion to their unseen words. A word of our lists that the text
  // never shows takes its floor instead and no rank among them: adding one
  // to a list moves no other word down its group.
  auto unseen_word = [&](uint32_t number) { return count_[number] == 0 && floor_[number] == 0; };
  std::vector<double> unseen_in_group(groups_.size(), 0);
  double unseen_total = 0;
  for (size_t g = 0; g < groups_.size(); ++g) {
    for (const auto& w : groups_[g]) unseen_in_group[g] += unseen_word(vocab_.number[w]);
    unseen_total += unseen_in_group[g];
  }
  const auto first_rank =
      static_cast<double>(std::count_if(seen.begin(), seen.end(), [](auto s) { return s.second > 1; }));
  std::vector<std::pair<uint32_t, double>> unseen;
  std::vector<bool> placed(n, false);
  for (size_t g = 0; g < groups_.size(); ++g) {
    double r = 0;
    for (const auto& w : groups_[g]) {
      uint32_t number = vocab_.number[w];
      if (!unseen_word(number) || placed[number]) continue;
      placed[number] = true;
      unseen.emplace_back(number, 1.0 / (first_rank + 1 + (r++ + 0.5) * unseen_total / unseen_in_group[g]));
    }
  }
  double total = 0;
  for (auto [number, weight] : unseen) total += weight;
  const double mass = seen.empty() ? 1.0 : d * static_cast<double>(seen.size()) / tokens;
  for (auto [number, weight] : unseen) prob_[number] = mass * weight / total;

  // A word of our lists is at least as likely as its floor, as a share of
  // the text. Everything above comes from the text alone and nothing is
  // normalised again after the floors: a word's estimate, and so the order
  // of any two words, does not move when a word is added to a list (had the
  // floors entered the total, every word added to a list would lower every
  // other word a little, and move some a whole score step).
  for (uint32_t w = 1; w < n; ++w) {
    if (floor_[w] > 0) prob_[w] = std::max(prob_[w], (static_cast<double>(floor_[w]) - d) / tokens);
  }
}

bool Builder::assign_ids(std::string& error) {
  const size_t n = vocab_.words.size();
  if (n > model::kMaxEntryId) return fail(error, "too many words for 24-bit ids");
  std::vector<uint32_t> order(n - 1);
  for (uint32_t i = 0; i + 1 < n; ++i) order[i] = i + 1;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    if (prob_[a] != prob_[b]) return prob_[a] > prob_[b];
    if (vocab_.prior_rank[a] != vocab_.prior_rank[b]) return vocab_.prior_rank[a] < vocab_.prior_rank[b];
    return vocab_.words[a] < vocab_.words[b];
  });
  id_of_.assign(n, 0);
  prob_of_id_.assign(1, 0);
  t_.words.assign(1, vocab_.words[0]);
  t_.unigrams.assign(1, 255);  // "<s>" is never a word to offer
  for (uint32_t w : order) {
    // Seen nowhere, the word can be in no sentence: no sequence needs its id.
    if (w < unattested_.size() && unattested_[w] && count_[w] == 0 && floor_[w] == 0) {
      ++stats_.unattested_words;
      continue;
    }
    id_of_[w] = static_cast<uint32_t>(t_.words.size());
    t_.words.push_back(vocab_.words[w]);
    t_.unigrams.push_back(score_byte(prob_[w]));
    prob_of_id_.push_back(prob_[w]);
  }
  return true;
}

void Builder::count_followers() {
  const size_t n = t_.words.size();
  std::vector<std::map<uint32_t, uint64_t>> bigram(n);
  std::map<std::pair<uint32_t, uint32_t>, std::map<uint32_t, uint64_t>> trigram;
  std::map<std::pair<uint32_t, uint32_t>, uint64_t> bigram_pairs;  // for the discounts
  std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint64_t> trigram_triples;
  for (const auto& seq : sentences_) {
    uint32_t h1 = kNone, h2 = 0;  // "<s>" opens the sentence
    for (uint32_t w : seq) {
      if (w == kNone) {
        h1 = h2 = kNone;
        continue;
      }
      uint32_t id = id_of_[w];
      if (h2 != kNone) {
        ++bigram[h2][id];
        ++bigram_pairs[{h2, id}];
        if (h1 != kNone) {
          ++trigram[{h1, h2}][id];
          ++trigram_triples[{h1, h2, id}];
        }
      }
      h1 = h2;
      h2 = id;
    }
  }
  const double d2 = stats_.discounts[1] = discount(bigram_pairs);
  const double d3 = stats_.discounts[2] = discount(trigram_triples);
  auto history = [](const std::map<uint32_t, uint64_t>& followers) {
    uint64_t total = 0;
    for (const auto& [id, c] : followers) total += c;
    return total;
  };
  t_.bigrams.assign(n, {});
  for (uint32_t h = 0; h < n; ++h) {
    if (bigram[h].empty()) continue;
    t_.bigrams[h] = follower_list(bigram[h], history(bigram[h]), d2, kMaxBigrams,
                                  [&](uint32_t id) { return unigram_fallback(id); });
  }
  for (const auto& [pair, followers] : trigram) {
    const auto& below = t_.bigrams[pair.second];
    auto list = follower_list(followers, history(followers), d3, kMaxTrigrams, [&](uint32_t id) {
      for (auto e : below) {
        if (e.id == id) return model::score_of(e.score) + model::kBigramBackoff;
      }
      return unigram_fallback(id);
    });
    if (!list.empty()) t_.trigrams.push_back({pair.first, pair.second, std::move(list)});
  }
}

void Builder::add_roman_lists(const parser::RuleSet& phonetic, unsigned threads) {
  // Romanizing is the slow part; each word's keys land in its own slot, so
  // the result does not depend on the threads.
  romanizer::Romanizer romanizer(phonetic);
  std::vector<std::vector<RomanKey>> keys(t_.words.size());
  std::unordered_map<std::string_view, uint32_t> id_of_word;
  for (uint32_t id = 1; id < t_.words.size(); ++id) id_of_word.emplace(t_.words[id], id);
  auto has_word = [&](const std::string& w) { return id_of_word.contains(w); };
  constexpr size_t kChunk = 256;
  std::atomic<size_t> next{1};
  auto work = [&] {
    for (size_t from; (from = next.fetch_add(kChunk)) < keys.size();) {
      for (size_t id = from; id < std::min(from + kChunk, keys.size()); ++id) {
        keys[id] = roman_keys(romanizer, phonetic, t_.words[id], raised_root_form(t_.words[id], has_word),
                              particle_form(t_.words[id], has_word));
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned i = 1; i < (threads ? threads : std::max(1u, std::thread::hardware_concurrency())); ++i) {
    pool.emplace_back(work);
  }
  work();
  for (auto& th : pool) th.join();

  struct Listed {
    double weight;
    uint32_t id;
  };
  // A typed closing "o" writes the ো of a word's own ো-form (koro: করো, not
  // কর; kono: কোনো; esho: এসো, not এস) when that form, spelt so too, is at
  // least as likely: the word keeps its typist's spelling with that "o" only
  // where the ো-form is rarer (boro: বড়, not বড়ো).
  auto owned_by_o_form = [&](uint32_t id, const RomanKey& k) {
    if (k.kind != KeyKind::Typist) return false;
    auto it = id_of_word.find(t_.words[id] + "ো");
    if (it == id_of_word.end() || prob_of_id_[it->second] < prob_of_id_[id]) return false;
    return std::any_of(keys[it->second].begin(), keys[it->second].end(),
                       [&](const RomanKey& o) { return o.key == k.key; });
  };
  // The spellings our gazetteer gives for a name's words are theirs as
  // surely as the romanizer's own, and with a case ending typed after them,
  // its last word's forms with that ending (chattograme: চট্টগ্রামে).
  static constexpr std::pair<std::string_view, std::string_view> kEndings[] = {
      {"ে", "e"}, {"ের", "er"}, {"\u09DF", "y"}, {"র", "r"}, {"তে", "te"}, {"কে", "ke"}};
  auto list = [&](const std::string& word, const std::string& key) {
    auto it = id_of_word.find(word);
    if (it == id_of_word.end()) return;
    auto& own = keys[it->second];
    auto k = std::find_if(own.begin(), own.end(), [&](const RomanKey& r) { return r.key == key; });
    if (k == own.end()) own.push_back({key, KeyKind::Listed});
    else k->kind = KeyKind::Listed;
  };
  auto list_spellings = [&](const sources::GazetteerName& name) {
    for (size_t i = 0; i < name.words.size(); ++i) {
      for (const auto& key : name.romans[i]) {
        list(name.words[i], key);
        if (i + 1 < name.words.size()) continue;
        for (const auto& [ending, typed] : kEndings)
          list(name.words[i] + std::string(ending), key + std::string(typed));
      }
    }
  };
  for (const auto* names : {&in_.names, &in_.places}) {
    for (const auto& name : *names) list_spellings(name);
  }
  std::set<std::string> name_words;
  for (const auto* names : {&in_.names, &in_.places}) {
    for (const auto& name : *names) name_words.insert(name.words.begin(), name.words.end());
  }
  for (const auto& word : name_words) {
    auto it = id_of_word.find(word);
    if (it == id_of_word.end()) continue;
    auto spelling = romanizer.romanize(word);
    if (!spelling) continue;
    auto& own = keys[it->second];
    for (auto& key : english_name_spellings(phonetic, *spelling, word)) {
      if (std::none_of(own.begin(), own.end(), [&](const RomanKey& r) { return r.key == key; }))
        own.push_back({std::move(key), KeyKind::Named});
    }
  }
  // A word typed as its common misspelling is spelt, which the table of
  // misspellings gives it: the chat spelling of a verb as Dhaka says it
  // (korsi, khaise for করসি, খাইসে: করেছি, খেয়েছে), ক্ষ written as said
  // (khomota: ক্ষমতা). They count below the word's own spellings, for the
  // words that take typists' spellings, and without the vowel the
  // misspelling does not write typed "a" (kano is কেন's, not কনো's).
  // A vowel sign left out is a slip of the hand that no spelling in
  // letters makes (hason is হাছন's, not হাসান's).
  auto sign_left_out = [](const std::string& wrong, const std::string& right) {
    const std::u32string w = unicode::to_utf32(wrong), r = unicode::to_utf32(right);
    if (r.size() != w.size() + 1) return false;
    size_t i = 0;
    while (i < w.size() && w[i] == r[i]) ++i;
    return r[i] >= 0x09BE && r[i] <= 0x09CC && r.compare(i + 1, std::u32string::npos, w, i) == 0;
  };
  std::vector<std::pair<std::string, uint32_t>> misspelt;
  for (const auto& [wrong, right] : in_.misspellings.pairs()) {
    auto it = id_of_word.find(right);
    if (it != id_of_word.end() && it->second < kTypistWords && !id_of_word.contains(wrong) &&
        !sign_left_out(wrong, right))
      misspelt.emplace_back(wrong, it->second);
  }
  std::sort(misspelt.begin(), misspelt.end());
  for (const auto& [wrong, id] : misspelt) {
    auto& own = keys[id];
    for (const auto& k : roman_keys(romanizer, phonetic, wrong, false, false, false)) {
      if (k.kind == KeyKind::Sibilant) continue;
      if (std::none_of(own.begin(), own.end(), [&](const RomanKey& r) { return r.key == k.key; }))
        own.push_back({k.key, KeyKind::Misspelt});
    }
  }
  // The commonest words also with their া typed "aa", as English writes a
  // long a (chaa, kaalo, aat): a typist's spelling of each of their own
  // spellings with one "a"; longer words are rarely typed so, and their
  // keys would cost the model's opening time.
  for (uint32_t id = 1; id < keys.size() && id < kLongATypedWords; ++id) {
    auto& own = keys[id];
    const size_t n = own.size();
    for (size_t i = 0; i < n; ++i) {
      if (own[i].kind == KeyKind::Sibilant || own[i].kind == KeyKind::Misspelt || own[i].kind == KeyKind::Named ||
          std::count(own[i].key.begin(), own[i].key.end(), 'a') != 1)
        continue;
      std::string aa = replace_all(own[i].key, "a", "aa");
      if (aa != own[i].key && std::none_of(own.begin(), own.end(), [&](const RomanKey& r) { return r.key == aa; }))
        own.push_back({std::move(aa), KeyKind::Typist});
    }
  }
  std::map<std::string, std::vector<Listed>> lists;
  for (uint32_t id = 1; id < keys.size(); ++id) {
    if (keys[id].empty()) ++stats_.unromanized;
    for (const auto& k : keys[id]) {
      if (k.kind == KeyKind::Typist && id >= kTypistWords) continue;
      if (owned_by_o_form(id, k)) continue;
      lists[k.key].push_back({prob_of_id_[id] * key_discount(k.kind), id});
    }
  }
  for (auto& [key, list] : lists) {
    std::stable_sort(list.begin(), list.end(), [](const Listed& a, const Listed& b) { return a.weight > b.weight; });
  }

  // A dictionary word that nothing of ours shows in use, and that is the
  // plain conversion of letters whose list puts first a word people type
  // far more often, gets no id, as the unattested words get none: as that
  // conversion it would otherwise come first for them (কন for "kono",
  // before কোনো; পরিখা for "porikha", before পরীক্ষা). The dictionary's
  // search still finds it, and the spell checker still knows it.
  // Typed: seen in our running text, or an everyday word of our lists. A
  // name's floor is no such sign, nor does it take a word's place.
  auto typed = [&](uint32_t w) { return text_count_[w] > 0 || in_.everyday.count(vocab_.words[w]) > 0; };
  // In use: any sign at all, a text or a list of ours.
  auto used = [&](uint32_t w) { return text_count_[w] > 0 || floor_[w] > 0 || in_.written.count(vocab_.words[w]) > 0; };
  std::vector<uint32_t> number_of_id(t_.words.size(), 0);
  for (uint32_t w = 1; w < id_of_.size(); ++w) {
    if (id_of_[w]) number_of_id[id_of_[w]] = w;
  }
  std::vector<bool> masked(t_.words.size(), false);
  for (const auto& [key, list] : lists) {
    const uint32_t best = number_of_id[list.front().id];
    if (!typed(best)) continue;
    auto it = vocab_.number.find(parser::convert(phonetic, key));
    if (it == vocab_.number.end() || id_of_[it->second] == 0) continue;
    const uint32_t x = it->second;
    if (x == best || masked[id_of_[x]] || used(x) || prob_[best] < kMaskedRatio * prob_[x]) continue;
    masked[id_of_[x]] = true;
    ++stats_.masked_words;
  }

  for (auto& [key, list] : lists) {
    std::erase_if(list, [&](const Listed& e) { return masked[e.id]; });
    if (list.empty()) continue;
    if (list.size() > kMaxRomanEntries) list.resize(kMaxRomanEntries);
    const double best = list.front().weight;
    auto& out = t_.roman.emplace_back(model::RomanList{key, {}});
    for (const auto& e : list) {
      double w = best > 0 ? std::round(255.0 * e.weight / best) : 255.0;
      // A list holds the words a typist usually means by the key. A word
      // far less likely than the key's best is rarely meant by it; listed,
      // it would still gain the list's whole base bonus, worth four times
      // its likelihood, and a rare word that is the plain conversion of the
      // key (রদ for "rod", under রোদ; ছল for "cholo", under চলো) would keep
      // the first place from the word nearly everyone means. The search
      // still finds it.
      if (e.weight < best * kMinListShare) continue;
      out.entries.push_back({e.id, static_cast<uint8_t>(std::clamp(w, 0.0, 255.0))});
    }
  }
  if (stats_.masked_words > 0) drop_ids(masked);
}

void Builder::drop_ids(const std::vector<bool>& masked) {
  const size_t n = t_.words.size();
  // No text shows a masked word, so no sequence should hold it (were one
  // to, its entries go with it), and the lists were made without it.
  std::vector<uint32_t> new_id(n, 0);
  model::UnpackedModel t;
  std::vector<double> prob_of_id;
  for (uint32_t id = 0; id < n; ++id) {
    if (masked[id]) continue;
    new_id[id] = static_cast<uint32_t>(t.words.size());
    t.words.push_back(std::move(t_.words[id]));
    t.unigrams.push_back(t_.unigrams[id]);
    prob_of_id.push_back(prob_of_id_[id]);
  }
  auto remap = [&](std::vector<model::ScoredId>& entries) {
    std::erase_if(entries, [&](const model::ScoredId& e) { return masked[e.id]; });
    for (auto& e : entries) e.id = new_id[e.id];
  };
  t.bigrams.resize(t.words.size());
  for (uint32_t id = 0; id < n; ++id) {
    if (masked[id]) continue;
    remap(t_.bigrams[id]);
    t.bigrams[new_id[id]] = std::move(t_.bigrams[id]);
  }
  for (auto& tri : t_.trigrams) {
    if (masked[tri.first] || masked[tri.second]) continue;
    remap(tri.entries);
    t.trigrams.push_back({new_id[tri.first], new_id[tri.second], std::move(tri.entries)});
  }
  for (auto& list : t_.roman) {
    for (auto& e : list.entries) e.id = new_id[e.id];
  }
  t.roman = std::move(t_.roman);
  for (auto& id : id_of_) id = new_id[id];
  prob_of_id_ = std::move(prob_of_id);
  t_ = std::move(t);
}

}  // namespace

std::optional<model::UnpackedModel> build_model(const Inputs& in, const parser::RuleSet& phonetic, std::string* error,
                                                Stats* stats_out, unsigned threads) {
  Stats stats;
  Builder b(in, stats);
  b.split_text();
  std::string why;
  if (!b.read_dictionary(why)) {
    if (error) *error = why;
    return std::nullopt;
  }
  b.read_text();
  b.estimate_unigrams();
  if (!b.assign_ids(why)) {
    if (error) *error = why;
    return std::nullopt;
  }
  b.count_followers();
  b.add_roman_lists(phonetic, threads);
  if (stats_out) *stats_out = stats;
  return b.take();
}

}  // namespace zarvik::modelgen
