/*
 * Shared Bangla word helpers for the data tools: normalization, a letter-order check, word and
 * word-pair counts, and line-list reading and splitting. WordPatterns matches a word against exact
 * words, endings, starts and inner parts, with an exemption list. Misspellings maps wrong forms to
 * right forms and refuses chains in which a right form is itself listed as wrong. Most readers go
 * through list_lines and normalize_word, so '#' lines and blanks are skipped and list entries
 * compare equal to normalized input.
 */
#include "words.h"

#include <algorithm>
#include <vector>

#include "spell.h"
#include "text.h"
#include "unicode.h"

namespace zarvik::sources {
namespace {

// Letter classes for is_standard_word's order check; any scalar not listed in kind is Other, which
// is never accepted.
enum class Kind { Vowel, Consonant, Sign, Hasant, Modifier, Khandatta, Other };

Kind kind(char32_t c) {
  if ((c >= 0x0985 && c <= 0x098B) || c == 0x098F || c == 0x0990 || c == 0x0993 || c == 0x0994) return Kind::Vowel;
  if ((c >= 0x0995 && c <= 0x09A8) || (c >= 0x09AA && c <= 0x09B0) || c == 0x09B2 || (c >= 0x09B6 && c <= 0x09B9) ||
      c == 0x09DC || c == 0x09DD || c == 0x09DF)
    return Kind::Consonant;
  if ((c >= 0x09BE && c <= 0x09C3) || c == 0x09C7 || c == 0x09C8 || c == 0x09CB || c == 0x09CC) return Kind::Sign;
  if (c == 0x09CD) return Kind::Hasant;
  if (c >= 0x0981 && c <= 0x0983) return Kind::Modifier;
  if (c == 0x09CE) return Kind::Khandatta;
  return Kind::Other;
}

}  // namespace

std::string normalize_text(std::string_view text) {
  // Invalid UTF-8 gives an empty string, which the counting functions then skip.
  if (!unicode::valid_utf8(text)) return {};
  std::string s = spell::normalize_nukta(text::normalize(text));
  // অ + া: a typing slip for আ that some catalogues carry.
  static constexpr std::string_view kBroken = "\u0985\u09BE";
  // The search resumes at the replaced letter, which is not অ, so it cannot start a new match
  // there.
  for (size_t at = s.find(kBroken); at != std::string::npos; at = s.find(kBroken, at))
    s.replace(at, kBroken.size(), "\u0986");
  return s;
}

std::string normalize_word(std::string_view word) {
  // The spell checker folds the joiners of the words it checks the same way.
  return spell::fold_joiners(normalize_text(word));
}

// A word must begin with a vowel or a consonant, and each sign, hasant or modifier must follow a
// letter it may attach to: কা passes, while া alone fails because a Sign needs a Consonant before
// it.
bool is_standard_word(std::string_view word) {
  if (word.empty() || !unicode::valid_utf8(word)) return false;
  std::vector<char32_t> s;
  for (size_t pos = 0; pos < word.size();) s.push_back(unicode::next_scalar(word, pos));
  // The length counts scalars, not bytes.
  if (s.size() > kMaxWordLength) return false;
  // ড় ঢ় য় ঞ never begin a word; alone they are the letter's name.
  if (s.size() > 1 && (s[0] == 0x09DC || s[0] == 0x09DD || s[0] == 0x09DF || s[0] == 0x099E)) return false;
  Kind prev = Kind::Other;
  char32_t prev_c = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    Kind k = kind(s[i]);
    bool ok = false;
    switch (k) {
      case Kind::Vowel:
      case Kind::Consonant: ok = true; break;
      case Kind::Sign: ok = prev == Kind::Consonant; break;
      case Kind::Hasant:
        // অ্যা, the loanword spelling of the vowel in "cat" (এ্যা in older text).
        ok = prev == Kind::Consonant ||
             ((prev_c == 0x0985 || prev_c == 0x098F) && i + 1 < s.size() && s[i + 1] == 0x09AF);
        break;
      case Kind::Modifier:
      case Kind::Khandatta:
        // Modifiers may repeat, but a khandatta may follow neither a modifier nor another
        // khandatta. Neither may begin a word, since prev starts as Other.
        ok = prev == Kind::Vowel || prev == Kind::Consonant || prev == Kind::Sign ||
             (k == Kind::Modifier && prev == Kind::Modifier);
        break;
      case Kind::Other: break;
    }
    if (!ok) return false;
    prev = k;
    prev_c = s[i];
  }
  return true;
}

// Groups by the first scalar only; spell::group_key may itself give none, which
// Misspellings::parse treats as a non-standard word.
std::optional<std::string_view> group_of(std::string_view word) {
  if (word.empty()) return std::nullopt;
  size_t pos = 0;
  return spell::group_key(unicode::next_scalar(word, pos));
}

// Empty text gives false.
bool has_bangla_letter(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (text::is_word_letter(unicode::next_scalar(text, pos))) return true;
  }
  return false;
}

std::unordered_map<std::string, uint64_t> count_words(std::string_view text) {
  std::unordered_map<std::string, uint64_t> counts;
  for (const auto& sentence : text::split_sentences(text)) {
    for (const auto& w : sentence) {
      std::string n = normalize_word(w);
      if (!n.empty()) ++counts[n];
    }
  }
  return counts;
}

// Pairs are adjacent words within one sentence, keyed "a b". A word that normalizes to empty
// becomes previous, so the words on either side of it are not paired.
std::unordered_map<std::string, uint64_t> count_word_pairs(std::string_view text) {
  std::unordered_map<std::string, uint64_t> counts;
  for (const auto& sentence : text::split_sentences(text)) {
    std::string previous;
    for (const auto& w : sentence) {
      std::string n = normalize_word(w);
      if (!n.empty() && !previous.empty()) ++counts[previous + " " + n];
      previous = std::move(n);
    }
  }
  return counts;
}

std::vector<std::string> list_lines(std::string_view text) {
  std::vector<std::string> out;
  for_each_line(text, [&](std::string_view line) {
    // Only valid UTF-8 is trimmed; an invalid line is kept as it is. '#' is tested after trimming,
    // so indented comment lines are skipped too.
    if (unicode::valid_utf8(line)) line = unicode::trim_white_space(line);
    if (!line.empty() && line.front() != '#') out.emplace_back(line);
  });
  return out;
}

// The word is the line up to the first tab. A line goes to west_bengal only when the field after
// the tab trims to kWestBengalTag; any other tag, or none, leaves it in everyday.
EverydayWords read_everyday_words(std::string_view text) {
  EverydayWords out;
  for (const auto& line : list_lines(text)) {
    const size_t tab = line.find('\t');
    const std::string word = line.substr(0, tab);
    const bool west_bengal =
        tab != std::string::npos && unicode::trim_white_space(line.substr(tab + 1)) == kWestBengalTag;
    (west_bengal ? out.west_bengal : out.everyday).push_back(word);
  }
  return out;
}

// Keeps empty fields: "a\t\tb" gives three fields, and an empty line gives one empty field.
std::vector<std::string> split(std::string_view line, char sep) {
  std::vector<std::string> out;
  for (size_t start = 0;;) {
    const size_t end = line.find(sep, start);
    out.emplace_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// Marks are tested after normalization, in this order: '!' exempt, '~' part, a leading '-' ending,
// a trailing '-' start, else a whole word. So "-x-" is the ending "x-", and a lone mark character
// is a word.
WordPatterns WordPatterns::parse(std::string_view text) {
  WordPatterns p;
  for (auto& line : list_lines(text)) {
    std::string w = normalize_word(line);
    if (w.size() > 1 && w.front() == '!') {
      p.exempt_.push_back(w.substr(1));
    } else if (w.size() > 1 && w.front() == '~') {
      p.parts_.push_back(w.substr(1));
    } else if (w.size() > 1 && w.front() == '-') {
      p.endings_.push_back(w.substr(1));
    } else if (w.size() > 1 && w.back() == '-') {
      p.starts_.push_back(w.substr(0, w.size() - 1));
    } else if (!w.empty()) {
      p.words_.push_back(w);
    }
  }
  return p;
}

// Exemptions beat every pattern. Endings and starts need the word to be longer than the pattern,
// so a word equal to an ending does not match; parts may match the whole word.
bool WordPatterns::matches(std::string_view word) const {
  auto in = [&](const std::vector<std::string>& v, auto test) { return std::any_of(v.begin(), v.end(), test); };
  if (in(exempt_, [&](const std::string& x) { return x == word; })) return false;
  return in(words_, [&](const std::string& x) { return x == word; }) ||
         in(endings_, [&](const std::string& x) { return word.size() > x.size() && word.ends_with(x); }) ||
         in(starts_, [&](const std::string& x) { return word.size() > x.size() && word.starts_with(x); }) ||
         in(parts_, [&](const std::string& x) { return word.find(x) != std::string_view::npos; });
}

// Only exact listed words count here, not endings, starts or parts.
bool WordPatterns::lists(std::string_view word) const {
  auto is = [&](const std::string& x) { return x == word; };
  return std::any_of(words_.begin(), words_.end(), is) && std::none_of(exempt_.begin(), exempt_.end(), is);
}

// Two passes: the first keeps lines whose two sides are distinct standard words with a new wrong
// form. The second, run once all lines are in, drops each pair whose right form is itself wrong,
// so line order does not matter: with a→b and b→c, a is erased and b→c stays.
Misspellings Misspellings::parse(std::string_view text, std::vector<std::string>* errors) {
  Misspellings m;
  auto complain = [&](const std::string& line, const char* why) {
    if (errors) errors->push_back(line + ": " + why);
  };
  std::vector<std::pair<std::string, std::string>> kept;  // the line and its wrong form
  for (const auto& line : list_lines(text)) {
    size_t tab = line.find('\t');
    std::string wrong = normalize_word(line.substr(0, tab));
    std::string right = tab == std::string::npos ? std::string() : normalize_word(line.substr(tab + 1));
    // A line without a tab leaves right empty, which fails is_standard_word.
    if (!is_standard_word(wrong) || !group_of(wrong) || !is_standard_word(right) || !group_of(right)) {
      complain(line, "not two standard words separated by a tab");
    } else if (wrong == right) {
      complain(line, "the same word twice");
    } else if (!m.right_.emplace(wrong, right).second) {
      complain(line, "the wrong form is listed twice");
    } else {
      kept.emplace_back(line, wrong);
    }
  }
  std::vector<std::string> chained;
  for (const auto& [line, wrong] : kept) {
    if (!m.right_.count(m.right_.at(wrong))) continue;
    complain(line, "the right form is itself listed as wrong");
    chained.push_back(wrong);
  }
  // Erasing waits until the loop ends, so every lookup sees the full map.
  for (const auto& wrong : chained) m.right_.erase(wrong);
  return m;
}

bool Misspellings::add(const std::string& wrong, const std::string& right) {
  // Refuses a pair that would form a chain: right already wrong, or wrong already a key or, by the
  // scan below, already some pair's right form.
  if (wrong == right || right_.count(wrong) || right_.count(right)) return false;
  for (const auto& [w, r] : right_) {
    if (r == wrong) return false;
  }
  right_.emplace(wrong, right);
  return true;
}

// The pointer stays valid while the entry remains in the map.
const std::string* Misspellings::right_of(const std::string& word) const {
  auto it = right_.find(word);
  return it == right_.end() ? nullptr : &it->second;
}

}  // namespace zarvik::sources
