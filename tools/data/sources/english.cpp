/*
 * Judges whether a Bangla spelling sounds like an English word, and collects English words with
 * their Bangla spellings. english_outline and bangla_outline each reduce a word to a string of
 * consonant class letters. sounds_alike compares the two outlines: their first and last classes
 * must match, and only a small edit distance is allowed. EnglishListBuilder uses that test and a
 * cached round-trip check to take in hand-given and found spellings per English word. entries()
 * ranks them, and write_english_list prints the result as JSON.
 */
#include "english.h"

#include <algorithm>

#include "json.h"
#include "unicode.h"

namespace zarvik::sources {
namespace {

// A zero class is skipped, and a class equal to the last one is not repeated, so doubled letters
// give one class: "ll" gives a single L, and the Bangla ক্ক gives a single K.
void push(std::string& out, char c) {
  if (c != 0 && (out.empty() || out.back() != c)) out += c;
}

// Decides the soft c and g of the default cases: "city" gives S, and "gem" gives J.
bool front_vowel(char c) { return c == 'e' || c == 'i' || c == 'y'; }

// Classes that English spelling does not tell apart: s sounds z between
// vowels (news, নিউজ), g is hard or soft (gift, গিফট), ch (X) is চ, ক or শ
// (chat, school, machine), th (Q) is থ or দ (theme, weather).
bool same_class(char a, char b) {
  if (a == b) return true;
  if (a > b) std::swap(a, b);
  // The swap orders each pair, so every pair is listed once with its smaller letter first:
  // same_class('X', 'K') becomes ('K', 'X') and is true.
  return (a == 'J' && b == 'S') || (a == 'G' && b == 'J') || (a == 'C' && b == 'X') || (a == 'K' && b == 'X') ||
         (a == 'S' && b == 'X') || (a == 'D' && b == 'Q') || (a == 'Q' && b == 'T');
}

// Levenshtein distance kept in one row, where diagonal holds the previous row's value at j-1. A
// substitution inside one class costs nothing, so edit_distance("XT", "KT") is 0.
size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same_class(a[i - 1], b[j - 1]) ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace

// Rules are tried in order, longest spellings first, and a match consumes its extra letters
// through emit's skip on top of the loop's ++i. Tracing "nation": n gives N, a is silent, and
// "tion" gives S and N with skip 3, which ends the loop; the result is "NSN".
std::string english_outline(std::string_view w) {
  std::string out;
  // Silent first letters: know, write, psycho, honour, hour.
  if (w.starts_with("kn") || w.starts_with("wr") || w.starts_with("ps")) w.remove_prefix(1);
  if (w.starts_with("honou") || w.starts_with("honest") || w.starts_with("hour")) w.remove_prefix(1);
  auto vowel = [](char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; };
  for (size_t i = 0; i < w.size(); ++i) {
    char c = w[i];
    char next = i + 1 < w.size() ? w[i + 1] : 0;
    char after = i + 2 < w.size() ? w[i + 2] : 0;
    std::string_view rest = w.substr(i);
    auto emit = [&](std::string_view classes, size_t skip) {
      for (char k : classes) push(out, k);
      i += skip;
    };
    // Tested before "tion", so "question" gives K, S, C, N.
    if (rest.starts_with("stion")) {
      emit("SCN", 4);
      continue;
    }
    if (rest.starts_with("tion") || rest.starts_with("sion")) {
      emit("SN", 3);
      continue;
    }
    // Only at the end of the word, since rest must be exactly four letters: "tough" gives T, F.
    if (rest.starts_with("ough") && rest.size() == 4) {
      emit("F", 3);
      continue;
    }
    if (rest.starts_with("tch")) {
      emit("C", 2);
      continue;
    }
    if (rest.starts_with("sch")) {
      emit("SK", 2);
      continue;
    }
    if (i > 0 && c == 't' && next == 'i' && vowel(after)) {
      emit("S", 1);
      continue;
    }  // patient
    if (i > 0 && c == 't' && next == 'u' && (after == 'r' || vowel(after))) {
      emit("C", 1);
      continue;
    }  // nature
    if (c == 'a' && next == 'l' && (after == 'f' || after == 'k' || after == 'm')) {
      emit("", 1);
      continue;
    }  // half
    // The g is skipped at the end or before a consonant other than l or r, so "sing" gives S, N.
    if (c == 'n' && next == 'g' && (after == 0 || !(vowel(after) || after == 'l' || after == 'r'))) {
      emit("N", 1);  // sing, English; but angle, change, mango keep the g
      continue;
    }
    auto pair = [&](char a, char b) { return c == a && next == b; };
    if (pair('c', 'h')) {
      emit(after == 'r' || after == 'l' ? "K" : "X", 1);
      continue;
    }
    if (pair('s', 'h')) {
      emit("S", 1);
      continue;
    }
    if (pair('t', 'h')) {
      emit("Q", 1);
      continue;
    }
    if (pair('p', 'h')) {
      emit("F", 1);
      continue;
    }
    if (pair('c', 'k')) {
      emit("K", 1);
      continue;
    }
    if (pair('d', 'g')) {
      emit("J", 1);
      continue;
    }
    // A whole-rest match only: the g is silent in "sign" and "designer", but "signal" keeps it.
    if (pair('g', 'n') && (after == 0 || rest == "gner" || rest == "gned" || rest == "gning")) {
      emit("N", 1);  // sign, designer; but signal, magnet
      continue;
    }
    if (pair('g', 'h')) {
      // gh gives G at the start of a word (ghost) and nothing elsewhere (night).
      emit(i == 0 ? "G" : "", 1);
      continue;
    }
    if (pair('m', 'b') && after == 0) {
      emit("M", 1);
      continue;
    }
    if (pair('m', 'n') && after == 0) {
      emit("M", 1);
      continue;
    }
    // Indian names written with h for aspiration: dhaka, bhutan, khulna.
    if ((c == 'd' || c == 'b' || c == 'k' || c == 'j') && next == 'h') {
      emit(std::string(1, c == 'd' ? 'D' : c == 'b' ? 'B' : c == 'k' ? 'K' : 'J'), 1);
      continue;
    }
    switch (c) {
      case 'b':
      case 'v': push(out, 'B'); break;
      case 'c': push(out, front_vowel(next) ? 'S' : 'K'); break;
      case 'd': push(out, 'D'); break;
      case 'f': push(out, 'F'); break;
      case 'g': push(out, front_vowel(next) ? 'J' : 'G'); break;
      case 'h': push(out, 'H'); break;
      case 'j':
      case 'z': push(out, 'J'); break;
      case 'k':
      case 'q': push(out, 'K'); break;
      case 'l': push(out, 'L'); break;
      case 'm': push(out, 'M'); break;
      case 'n': push(out, 'N'); break;
      case 'p': push(out, 'P'); break;
      case 'r': push(out, 'R'); break;
      case 's': push(out, 'S'); break;
      case 't': push(out, 'T'); break;
      case 'x':
        push(out, 'K');
        push(out, 'S');
        break;
      default: break;  // vowels, w, y
    }
  }
  return out;
}

// Each Bangla consonant maps to one class, with aspirated and unaspirated pairs shared.
// after_hasant tests the previous scalar, so য after a hasant adds nothing. Example: নিউজ gives
// "NJ", and English "news" gives "NS"; J and S are one class.
std::string bangla_outline(std::string_view word) {
  std::string out;
  size_t pos = 0;
  char32_t prev = 0;
  while (pos < word.size()) {
    char32_t c = unicode::next_scalar(word, pos);
    bool after_hasant = prev == 0x09CD;
    prev = c;
    char k = 0;
    switch (c) {
      case U'ক':
      case U'খ': k = 'K'; break;
      case U'গ':
      case U'ঘ': k = 'G'; break;
      case U'ঙ':
      case U'ং':
      case U'ঞ':
      case U'ণ':
      case U'ন': k = 'N'; break;
      case U'চ':
      case U'ছ': k = 'C'; break;
      case U'জ':
      case U'ঝ': k = 'J'; break;
      case U'য': k = after_hasant ? 0 : 'J'; break;  // ya-phala is a vowel glide
      case U'ট':
      case U'ঠ':
      case U'ত':
      case U'থ':
      case U'ৎ': k = 'T'; break;
      case U'ড':
      case U'ঢ':
      case U'দ':
      case U'ধ': k = 'D'; break;
      case U'ড়':
      case U'ঢ়':
      case U'র': k = 'R'; break;
      case U'প': k = 'P'; break;
      case U'ফ': k = 'F'; break;
      case U'ব': k = 'B'; break;
      case U'ভ': k = 'B'; break;
      case U'ম': k = 'M'; break;
      case U'ল': k = 'L'; break;
      case U'শ':
      case U'ষ':
      case U'স': k = 'S'; break;
      case U'হ': k = 'H'; break;
      default: break;  // vowels, signs, য়, ঁ, ঃ, hasant
    }
    push(out, k);
  }
  return out;
}

bool sounds_alike(std::string_view english, std::string_view bangla) {
  std::string e = english_outline(english);
  std::string b = bangla_outline(bangla);
  if (e.empty() || b.empty() || !same_class(e.front(), b.front()) || !same_class(e.back(), b.back())) return false;
  // The allowed distance grows with the English outline's length: 0 under 4 classes, 1 for 4 to 7,
  // 2 from 8. "NS" against "NJ" passes with distance 0.
  size_t allowed = e.size() >= 8 ? 2 : e.size() >= 4 ? 1 : 0;
  return edit_distance(e, b) <= allowed;
}

bool EnglishListBuilder::check(const std::string& bn) {
  auto it = checked_.find(bn);
  // The round-trip result is cached per spelling, so round_trips_ runs once for each distinct
  // string.
  if (it == checked_.end()) it = checked_.emplace(bn, round_trips_(bn)).first;
  return it->second;
}

std::vector<std::string> EnglishListBuilder::add_own(const std::string& en, const std::vector<std::string>& bn) {
  std::vector<std::string> failed;
  // The entry is created even if every spelling then fails.
  auto& s = words_[en];
  for (const auto& b : bn) {
    if (!check(b)) {
      failed.push_back(en + "\t" + b + "\tdoes not round-trip");
      continue;
    }
    // A spelling that sounds unlike is only reported; it is still added below.
    if (!sounds_alike(en, b)) failed.push_back(en + "\t" + b + "\tsounds unlike (kept)");
    // A repeated spelling is skipped, and the order of first appearance is kept.
    if (std::find(s.own.begin(), s.own.end(), b) == s.own.end()) s.own.push_back(b);
  }
  return failed;
}

void EnglishListBuilder::add_found(const std::string& en, const std::string& bn, uint64_t count) {
  // A found spelling must pass both tests; otherwise it only raises the rejected count.
  if (!sounds_alike(en, bn) || !check(bn)) {
    ++rejected_;
    return;
  }
  // Counts for the same spelling are summed across calls.
  words_[en].found[bn] += count;
}

std::vector<EnglishEntry> EnglishListBuilder::entries() const {
  std::vector<EnglishEntry> out;
  for (const auto& [en, s] : words_) {
    EnglishEntry e;
    e.en = en;
    e.bn = s.own;
    std::vector<std::pair<std::string, uint64_t>> found(s.found.begin(), s.found.end());
    // The stable sort keeps the map's byte order among equal counts.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [b, n] : found) {
      if (std::find(e.bn.begin(), e.bn.end(), b) == e.bn.end()) e.bn.push_back(b);
    }
    // Own spellings come first, so the cap of three can drop every found spelling. For example,
    // three own spellings leave no room for any found one.
    if (e.bn.size() > 3) e.bn.resize(3);
    // A word whose spellings all failed the round trip gets no entry.
    if (!e.bn.empty()) out.push_back(std::move(e));
  }
  return out;
}

std::string write_english_list(const std::vector<EnglishEntry>& entries) {
  auto str = [](const std::string& s) { return json::write(json::Value(s)); };
  std::string out = "[\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    out += "  {\"en\": " + str(e.en) + ", \"bn\": [";
    for (size_t j = 0; j < e.bn.size(); ++j) out += (j ? ", " : "") + str(e.bn[j]);
    out += "]";
    if (e.bangla_first) out += ", \"banglaFirst\": true";
    // The last object takes no trailing comma, which keeps the JSON array valid.
    out += i + 1 < entries.size() ? "},\n" : "}\n";
  }
  out += "]\n";
  return out;
}

}  // namespace zarvik::sources
