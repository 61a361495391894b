/*
 * Converts Bangla text in UTF-8 into the Bijoy legacy encoding by decoding it into a list of
 * scalars and running a fixed series of rewriting stages over that list. The early stages
 * normalise nukta letters and two-part vowel signs, then reorder pre-base signs and reph into
 * drawing order. The middle stages pick context-dependent glyphs for vowel signs, phalas,
 * conjuncts and half forms. The last stages map the remaining letters to ASCII, drop leftover
 * viramas and joiners, and re-encode as UTF-8. Several stages test for glyph values that earlier
 * stages wrote (the k-named Bijoy positions), so reordering stages changes which patterns match.
 */
#include "bijoy.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "unicode.h"

namespace zarvik::bijoy {
namespace {

// Bangla letters and signs the stages refer to.
constexpr char32_t kKa = 0x0995, kKha = 0x0996, kGa = 0x0997, kGha = 0x0998, kNga = 0x0999, kCa = 0x099A, kCha = 0x099B,
                   kJa = 0x099C, kJha = 0x099D, kNya = 0x099E, kTta = 0x099F, kTtha = 0x09A0, kDda = 0x09A1,
                   kDdha = 0x09A2, kNna = 0x09A3, kTa = 0x09A4, kTha = 0x09A5, kDa = 0x09A6, kDha = 0x09A7,
                   kNa = 0x09A8, kPa = 0x09AA, kPha = 0x09AB, kBa = 0x09AC, kBha = 0x09AD, kMa = 0x09AE, kYa = 0x09AF,
                   kRa = 0x09B0, kLa = 0x09B2, kSha = 0x09B6, kSsa = 0x09B7, kSa = 0x09B8, kHa = 0x09B9, kRra = 0x09DC,
                   kRha = 0x09DD, kYya = 0x09DF;
constexpr char32_t kIKar = 0x09BF, kUKar = 0x09C1, kUuKar = 0x09C2, kRiKar = 0x09C3, kEKar = 0x09C7, kAiKar = 0x09C8,
                   kVirama = 0x09CD;
constexpr char32_t kZwnj = 0x200C, kZwj = 0x200D;
// Sentinel above every valid code point; `at` answers it outside the list, and move_pre_base_signs
// uses it to mean "no sign held".
constexpr char32_t kNone = 0xFFFFFFFF;

// Bijoy glyph positions that later stages look at again.
constexpr char32_t kReph = 0x00A9, kHalfMa = 0x00A4, kHalfSsa = 0x00AE, kHalfSa = 0x00AF, kHalfCa = 0x201D,
                   kHalfNga = 0x2022, kTaUKar = 0x2018, kTaRaBelow = 0x00BF, kNaBeforeTa = 0x0161, kDaBefore = 0x2122,
                   kNaBefore = 0x203A;

// The ranges skip 0x09A9 and 0x09B1, which are not letters.
bool is_consonant(char32_t c) {
  return (c >= 0x0995 && c <= 0x09A8) || (c >= 0x09AA && c <= 0x09B0) || c == kLa || (c >= 0x09B6 && c <= 0x09B9) ||
         c == 0x09CE || c == kRra || c == kRha || c == kYya || c == 0x09F0 || c == 0x09F1;
}

// The three vowel signs that must move in front of their cluster.
bool is_pre_base(char32_t c) { return c == kIKar || c == kEKar || c == kAiKar; }

// Virama and the two joiners keep a cluster open; move_pre_base_signs and move_reph use them to
// find cluster edges.
bool is_link(char32_t c) { return c == kVirama || c == kZwnj || c == kZwj; }

bool is_tall(char32_t c) {
  switch (c) {
    case kKha:
    case kGa:
    case kGha:
    case kNna:
    case kTha:
    case kDa:
    case kDha:
    case kNa:
    case kPa:
    case kBa:
    case kMa:
    case kYa:
    case kRa:
    case kLa:
    case kSha:
    case kSsa:
    case kSa:
    case kHa:
    case kYya: return true;
    default: return false;
  }
}

// Ra and la are left out because their u/uu-kar glyph is chosen by ru_form.
bool takes_low_u(char32_t c) { return is_tall(c) && c != kRa && c != kLa; }

bool one_of(char32_t c, std::initializer_list<char32_t> set) {
  return std::find(set.begin(), set.end(), c) != set.end();
}

// The scalar at a signed index; anything before the start or past the end is
// no scalar at all, so look-behinds there never match.
char32_t at(const Scalars& s, std::ptrdiff_t i) {
  return i >= 0 && static_cast<size_t>(i) < s.size() ? s[static_cast<size_t>(i)] : kNone;
}

// Whether the scalars just before `index` are exactly `seq`.
bool preceded_by(const Scalars& s, size_t index, std::u32string_view seq) {
  // False when fewer than seq.size() scalars precede index.
  return index >= seq.size() && std::u32string_view(s).substr(index - seq.size(), seq.size()) == seq;
}

// Rewrites single scalars through a table; everything else stays.
template <size_t N>
void map_scalars(Scalars& s, const std::array<std::pair<char32_t, char32_t>, N>& table) {
  // The first matching row wins, and each scalar is visited once, so a `to` value that equals
  // another row's `from` is not mapped again.
  for (char32_t& c : s) {
    for (const auto& [from, to] : table) {
      if (c == from) {
        c = to;
        break;
      }
    }
  }
}

// Pre-base vowel signs are stored after their consonant cluster in Unicode
// but drawn before it, and Bijoy keeps glyphs in drawing order. Walking
// backwards, a sign is held until the start of its cluster.
void move_pre_base_signs(Scalars& s) {
  Scalars out;
  out.reserve(s.size());
  char32_t held = kNone;
  // Trace for ক্তি [ka, virama, ta, i-kar]: i-kar is held; ta is kept because a virama precedes
  // it; the virama is copied; ka has nothing linking before it, so the sign is emitted after it.
  // Reversed, this gives [i-kar, ka, virama, ta].
  for (size_t i = s.size(); i-- > 0;) {
    const char32_t c = s[i];
    if (is_pre_base(c)) {
      // A sign already held found no consonant: it stays where it stands.
      if (held != kNone) out.push_back(held);
      held = c;
    } else if (held == kNone || is_link(c)) {
      out.push_back(c);
    } else if (is_consonant(c)) {
      out.push_back(c);
      if (!is_link(at(s, static_cast<std::ptrdiff_t>(i) - 1))) {
        out.push_back(held);
        held = kNone;
      }
    } else {
      // Nothing to carry the sign (a space, a vowel, a digit): it stays after it.
      out.push_back(held);
      out.push_back(c);
      held = kNone;
    }
  }
  // A held sign that reached the start of the text is left first.
  if (held != kNone) out.push_back(held);
  std::reverse(out.begin(), out.end());
  s = std::move(out);
}

// র + virama before a letter is drawn as a reph mark after the cluster it
// sits on.
void move_reph(Scalars& s) {
  // A reph needs at least ra, virama and one more scalar.
  if (s.size() < 3) return;
  Scalars out;
  out.reserve(s.size());
  bool pending = false;
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = s[i];
    if (!pending) {
      // Ra + virama followed by a joiner is left as it stands. Skipping the virama here drops both
      // scalars; the reph is added when the cluster ends.
      if (c == kRa && i + 2 < n && s[i + 1] == kVirama && s[i + 2] != kZwnj && s[i + 2] != kZwj) {
        pending = true;
        ++i;
      } else {
        out.push_back(c);
      }
    } else if (is_consonant(c)) {
      out.push_back(c);
      if (i + 1 == n || !is_link(s[i + 1])) {
        out.push_back(kReph);
        pending = false;
      }
    } else if (is_link(c)) {
      out.push_back(c);
      if (i + 1 == n) {
        out.push_back(kReph);
        pending = false;
      }
    } else {
      // Any other scalar, such as a vowel sign, ends the cluster, so the reph goes before it: র্কা
      // gives [ka, reph, aa-kar].
      out.push_back(kReph);
      out.push_back(c);
      pending = false;
    }
  }
  if (pending) out.push_back(kReph);
  s = std::move(out);
}

// ে and ৈ have a wide form at the start of a word and a narrow one inside it.
void e_ai_kar(Scalars& s, char32_t sign, char32_t word_start, char32_t inside) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != sign) continue;
    const char32_t p = at(s, static_cast<std::ptrdiff_t>(i) - 1);
    // This runs after the pre-base move, so the scalar before the sign is the one before its whole
    // cluster. Only the start of the text, a tab, a line feed, a carriage return or a space counts
    // as a word start; other punctuation gives the inside form.
    s[i] = (i == 0 || p == 0x09 || p == 0x0A || p == 0x0D || p == 0x20) ? word_start : inside;
  }
}

// Ga, sha and ha with u-kar, and virama + ta + u-kar, are already replaced at step 618, so those
// pairs never reach this function.
void u_kar(Scalars& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != kUKar) continue;
    const char32_t p = at(s, static_cast<std::ptrdiff_t>(i) - 1);
    if (i == 0) s[i] = U'z';
    else if (takes_low_u(p)) s[i] = preceded_by(s, i, U"\u09B7\u09CD\u09A3") ? U'z' : U'y';
    else if (p == kRa || p == kLa) s[i] = ru_form(s, i, 0x201C, U'y');
    else if (p == kRra || p == kRha) s[i] = 0x2013;
    else s[i] = U'z';
  }
}

// Unlike u_kar, there is no separate form after rra or rha; they get the default.
void uu_kar(Scalars& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != kUuKar) continue;
    const char32_t p = at(s, static_cast<std::ptrdiff_t>(i) - 1);
    if (i == 0) s[i] = 0x201A;
    else if (takes_low_u(p)) s[i] = U'~';
    else if (p == kRa || p == kLa) s[i] = ru_form(s, i, 0x0192, U'~');
    else s[i] = 0x201A;
  }
}

void ri_kar(Scalars& s) {
  // Ha + ri-kar is merged into one glyph first; any other ri-kar takes one of two glyphs depending
  // on whether the letter before it is tall.
  replace_sequence(s, U"\u09B9\u09C3", U"\u00FC");
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != kRiKar) continue;
    s[i] = (i > 0 && is_tall(s[i - 1])) ? 0x201E : 0x2026;
  }
}

// র-phala: its glyph depends on the letter it hangs from.
void ra_phala(Scalars& s) {
  // Runs after the reph stage has consumed ra + virama + letter, so a virama + ra pair met here is
  // a ra-phala. For ক্র, out holds [ka] and nothing precedes it, so ka itself is replaced by the
  // combined glyph.
  Scalars out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (!(s[i] == kVirama && i + 1 < s.size() && s[i + 1] == kRa)) {
      out.push_back(s[i]);
      continue;
    }
    // Everything before the virama is already rewritten, as in the list.
    const auto k = static_cast<std::ptrdiff_t>(out.size());
    const char32_t p = at(out, k - 1);
    const bool after_virama = at(out, k - 2) == kVirama;
    switch (p) {
      case kKa: out.back() = after_virama ? 0x0152 : 0x00B5; break;
      case kBha: out.back() = after_virama ? 0x00A3 : 0x00E5; break;
      // A lone ত্র becomes one glyph. After ক্ত or ত্ত a separate mark is appended. After any
      // other cluster the ta becomes kTaRaBelow, which the na stage at 673 checks for.
      case kTa:
        if (!after_virama) out.back() = 0x00CE;
        else if (one_of(at(out, k - 3), {kKa, kTa})) out.push_back(0x00AB);
        else out.back() = kTaRaBelow;
        break;
      case kGa:
      case kPa: out.push_back(0x00D6); break;
      case kPha: out.push_back(0x00AB); break;
      default: out.push_back(0x00AA); break;
    }
    // Skips the ra that the glyph now stands for.
    ++i;
  }
  s = std::move(out);
}

// Replaces each virama + `below` pair by the glyph `choose` picks from the
// scalar before the virama (none at the start).
template <class Choose>
void below_form(Scalars& s, char32_t below, Choose&& choose) {
  Scalars out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == kVirama && i + 1 < s.size() && s[i + 1] == below) {
      // choose sees the output already rewritten, so half forms from step 661 and the da and na
      // rewrites from 666–676 are visible to it; it gets kNone at the start.
      out.push_back(choose(out.empty() ? kNone : out.back()));
      ++i;
    } else {
      out.push_back(s[i]);
    }
  }
  s = std::move(out);
}

// Views onto string literals, so the constexpr tables need no storage of their own.
struct Sequence {
  std::u32string_view from;
  std::u32string_view to;
};

// Order matters: ক্ষ্ম comes before ক্ষ so that it wins.
constexpr Sequence kConjuncts[] = {
    {U"ক্ক", U"\u00B0"}, {U"ক্ট", U"\u00B1"}, {U"ক্ষ্ম", U"\u00B2"},     {U"ক্ত", U"\u00B3"}, {U"ক্ম", U"\u00B4"},
    {U"ক্ষ", U"\u00B6"}, {U"ক্স", U"\u00B7"}, {U"গ্গ", U"\u00B9"},      {U"গ্দ", U"\u00BA"}, {U"গ্ধ", U"\u00BB"},
    {U"ঙ্ক", U"\u00BC"}, {U"ঙ্গ", U"\u00BD"}, {U"জ্জ", U"\u00BE"},      {U"জ্ঝ", U"\u00C0"}, {U"জ্ঞ", U"\u00C1"},
    {U"ঞ্চ", U"\u00C2"}, {U"ঞ্ছ", U"\u00C3"}, {U"ঞ্জ", U"\u00C4"},      {U"ঞ্ঝ", U"\u00C5"}, {U"ট্ট", U"\u00C6"},
    {U"ড্ড", U"\u00C7"}, {U"ণ্ট", U"\u00C8"}, {U"ণ্ঠ", U"\u00C9"},      {U"ণ্ড", U"\u00CA"}, {U"ত্ত", U"\u00CB"},
    {U"ত্থ", U"\u00CC"}, {U"ত্ম", U"\u00CD"}, {U"দ্দ", U"\u00CF"},      {U"দ্ধ", U"\u00D7"}, {U"দ্ব", U"\u00D8"},
    {U"দ্ম", U"\u00D9"}, {U"ন্ঠ", U"\u00DA"}, {U"ন্ড", U"\u00DB"},      {U"ন্ধ", U"\u00DC"}, {U"ন্স", U"\u00DD"},
    {U"প্ট", U"\u00DE"}, {U"প্ত", U"\u00DF"}, {U"প্প", U"\u00E0"},      {U"প্স", U"\u00E1"}, {U"ব্জ", U"\u00E2"},
    {U"ব্দ", U"\u00E3"}, {U"ব্ধ", U"\u00E4"}, {U"ম্ন", U"\u00E6"},      {U"ম্ফ", U"\u00E7"}, {U"ল্ক", U"\u00E9"},
    {U"ল্গ", U"\u00EA"}, {U"ল্ট", U"\u00EB"}, {U"ল্ড", U"\u00EC"},      {U"ল্প", U"\u00ED"}, {U"ল্ফ", U"\u00EE"},
    {U"শ্চ", U"\u00F0"}, {U"শ্ছ", U"\u00F1"}, {U"ষ্ণ", U"\u00F2"},      {U"ষ্ট", U"\u00F3"}, {U"ষ্ঠ", U"\u00F4"},
    {U"ষ্ফ", U"\u00F5"}, {U"স্খ", U"\u00F6"}, {U"স্ট", U"\u00F7"},      {U"স্ন", U"\u00F8"}, {U"স্ফ", U"\u00F9"},
    {U"হ্ন", U"\u00FD"}, {U"হ্ম", U"\u00FE"}, {U"\u09DC্গ", U"\u00FF"},
};
// Guards the table length when rows are added or removed.
static_assert(std::size(kConjuncts) == 63);

// Each pair is applied across the whole list before the next one, so later pairs see the output of
// earlier ones.
void replace_all(Scalars& s, std::initializer_list<Sequence> table) {
  for (const auto& [from, to] : table) replace_sequence(s, from, to);
}

}  // namespace

// Replaces left to right without overlap and does not rescan the replacement; "aa" in "aaa" gives
// the replacement followed by "a". When there is no match the list is left untouched and not
// copied.
void replace_sequence(Scalars& list, std::u32string_view pattern, std::u32string_view replacement) {
  if (pattern.empty() || pattern.size() > list.size()) return;
  auto first = std::search(list.begin(), list.end(), pattern.begin(), pattern.end());
  if (first == list.end()) return;
  Scalars out(list.begin(), first);
  out.reserve(list.size());
  for (auto it = first; it != list.end();) {
    if (static_cast<size_t>(list.end() - it) >= pattern.size() && std::equal(pattern.begin(), pattern.end(), it)) {
      out.append(replacement);
      it += static_cast<std::ptrdiff_t>(pattern.size());
    } else {
      out.push_back(*it++);
    }
  }
  list = std::move(out);
}

void replace_range(Scalars& list, size_t start, size_t length, char32_t value) {
  // start counts from 1, so 0 or a start past the end changes nothing.
  if (start == 0 || start > list.size()) return;
  const size_t from = start - 1;
  // The range, clipped to the end of the list, becomes one scalar; "abcd" with start 2 and length
  // 2 gives "a", value, "d". A length of 0 inserts the value.
  list.replace(from, std::min(length, list.size() - from), 1, value);
}

// index is the position of the u- or uu-kar. The look-behinds run before the phala and conjunct
// stages, so clusters still appear as Unicode letters and viramas.
char32_t ru_form(const Scalars& list, size_t index, char32_t joined, char32_t plain) {
  const auto i = static_cast<std::ptrdiff_t>(index);
  const char32_t p = at(list, i - 1);
  if (p == kRa) {
    if (at(list, i - 2) == kVirama &&
        one_of(at(list, i - 3), {kSha, kDa, kGa, kTa, kJa, kTha, kDha, kPa, kBa, kBha, kMa, kSa})) {
      return joined;
    }
    for (auto cluster : {U"ন্দ্র", U"ম্প্র", U"ষ্প্র", U"স্প্র"}) {
      if (preceded_by(list, index, cluster)) return joined;
    }
    // A plain রু joins; the র-phala of another cluster does not.
    return at(list, i - 2) != kVirama ? joined : plain;
  }
  if (p == kLa) {
    if (at(list, i - 2) == kVirama && one_of(at(list, i - 3), {kGa, kPa, kBa, kSha, kSa})) return joined;
    if (preceded_by(list, index, U"স্প্ল")) return joined;
  }
  return plain;
}

std::string to_bijoy(std::string_view text) {
  Scalars s;
  s.reserve(text.size());
  // next_scalar advances i past each decoded scalar.
  for (size_t i = 0; i < text.size();) s.push_back(unicode::next_scalar(text, i));

  // Nukta sequences become single letters so that every later stage sees one consonant.
  replace_all(s, {{U"\u09AF\u09BC", U"\u09DF"}, {U"\u09A1\u09BC", U"\u09DC"}, {U"\u09A2\u09BC", U"\u09DD"}});
  // O-kar and au-kar are split so their e-kar part moves with the pre-base signs and gets its
  // glyph at 616.
  replace_all(s, {{U"\u09CB", U"\u09C7\u09BE"}, {U"\u09CC", U"\u09C7\u09D7"}});
  move_pre_base_signs(s);
  // Typed curly quotes are rewritten before any stage writes 0x201C or 0x201D, so they are not
  // later taken for the u-kar form or kHalfCa.
  replace_all(s, {{U"\u201C", U"\u00D2"}, {U"\u201D", U"\u00D3"}});
  move_reph(s);
  e_ai_kar(s, kEKar, 0x2020, 0x2021);
  e_ai_kar(s, kAiKar, 0x02C6, 0x2030);
  // The virama + ta + u-kar rewrite keeps the virama, so the na stage can still see kTaUKar after
  // na + virama.
  replace_all(s, {{U"\u0997\u09C1", U"\u00B8"},
                  {U"\u09B6\u09C1", U"\u00EF"},
                  {U"\u09B9\u09C1", U"\u00FB"},
                  {U"\u09CD\u09A4\u09C1", U"\u09CD\u2018"}});
  u_kar(s);
  uu_kar(s);
  ri_kar(s);
  // Besides the independent vowels, this turns virama + ya and virama + ZWNJ into single glyphs,
  // so the ra-phala and conjunct stages never see those pairs.
  replace_all(s, {{U"\u09BE", U"v"},
                  {U"\u09BF", U"w"},
                  {U"\u09C0", U"x"},
                  {U"\u09D7", U"\u0160"},
                  {U"\u0985", U"A"},
                  {U"\u0986", U"Av"},
                  {U"\u0987", U"B"},
                  {U"\u0988", U"C"},
                  {U"\u0989", U"D"},
                  {U"\u098A", U"E"},
                  {U"\u098B", U"F"},
                  {U"\u098F", U"G"},
                  {U"\u0990", U"H"},
                  {U"\u0993", U"I"},
                  {U"\u0994", U"J"},
                  {U"\u09CD\u09AF", U"\u00A8"},
                  {U"\u09CD\u200C", U"&"}});
  ra_phala(s);
  // The template count must equal the number of rows given.
  map_scalars<10>(s, {{{0x09E6, U'0'},
                       {0x09E7, U'1'},
                       {0x09E8, U'2'},
                       {0x09E9, U'3'},
                       {0x09EA, U'4'},
                       {0x09EB, U'5'},
                       {0x09EC, U'6'},
                       {0x09ED, U'7'},
                       {0x09EE, U'8'},
                       {0x09EF, U'9'}}});
  map_scalars<7>(s, {{{0x09F3, U'$'},
                      {0x0964, U'|'},
                      {0x0965, U'\\'},
                      {0x09CE, U'r'},
                      {0x0982, U's'},
                      {0x0983, U't'},
                      {0x0981, U'u'}}});
  // Rows run in table order, so longer clusters listed first take precedence.
  for (const auto& [from, to] : kConjuncts) replace_sequence(s, from, to);
  // Half forms keep their virama, so the below-form stages can still find virama + letter pairs
  // after them.
  replace_all(s, {{U"\u09AE\u09CD", U"\u00A4\u09CD"},
                  {U"\u09B7\u09CD", U"\u00AE\u09CD"},
                  {U"\u099A\u09CD", U"\u201D\u09CD"},
                  {U"\u0999\u09CD", U"\u2022\u09CD"},
                  {U"\u09B8\u09CD", U"\u00AF\u09CD"}});
  // Da clusters caught by the conjunct table are gone by now; each remaining da + virama takes one
  // form before ga and another elsewhere.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == kDa && s[i + 1] == kVirama)
      s[i] = at(s, static_cast<std::ptrdiff_t>(i) + 2) == kGa ? 0x02DC : kDaBefore;
  }
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != kNa || s[i + 1] != kVirama) continue;
    const char32_t c = at(s, static_cast<std::ptrdiff_t>(i) + 2);
    // kTaUKar and kTaRaBelow count as ta because earlier stages have already replaced those ta
    // clusters.
    if (one_of(c, {kTa, kTha, kBa, kLa, kTaUKar, kTaRaBelow})) s[i] = kNaBeforeTa;
    else if (c == kNa || c == kMa) s[i] = U'b';
    else s[i] = kNaBefore;
  }
  replace_all(s, {{U"\u09CD\u09AD", U"\u00A2"},
                  {U"\u09CD\u09A4", U"\u2014"},
                  {U"\u09CD\u09A5", U"\u2019"},
                  {U"\u09CD\u0995", U"\u2039"}});
  // The ba-phala glyph depends on the letter or half form before the virama.
  below_form(s, kBa, [](char32_t p) -> char32_t {
    if (one_of(p, {kHalfMa, kHalfSsa, kHalfSa, kNaBeforeTa, kDaBefore, kDa, kNa, kMa, kSsa, kSa})) return U'^';
    if (one_of(p, {kGa, kPa, kSha})) return 0x00A6;
    if (one_of(p, {kDha, kBa, kHa})) return 0x0178;
    return 0x00A1;
  });
  below_form(s, kMa, [](char32_t p) -> char32_t {
    if (one_of(p, {kHalfMa, kHalfSsa, kHalfSa, kNaBeforeTa, kHalfCa, kDaBefore, kNaBefore})) return 0x00A7;
    if (p == kHalfNga) return U'g';
    return 0x00A5;
  });
  below_form(s, kLa, [](char32_t p) -> char32_t { return is_tall(p) ? 0x2212 : 0x00AC; });
  replace_all(s, {{U"\u09CD\u09A3", U"\u00E8"}, {U"\u09CD\u09A8", U"\u0153"}});
  // Every consonant not absorbed into a glyph gets its ASCII position here, so steps that test for
  // Bangla letters must come before this one.
  map_scalars<35>(
      s, {{{kKa, U'K'},  {kKha, U'L'}, {kGa, U'M'},  {kGha, U'N'}, {kNga, U'O'},  {kCa, U'P'},  {kCha, U'Q'},
           {kJa, U'R'},  {kJha, U'S'}, {kNya, U'T'}, {kTta, U'U'}, {kTtha, U'V'}, {kDda, U'W'}, {kDdha, U'X'},
           {kNna, U'Y'}, {kTa, U'Z'},  {kTha, U'_'}, {kDa, U'`'},  {kDha, U'a'},  {kNa, U'b'},  {kPa, U'c'},
           {kPha, U'd'}, {kBa, U'e'},  {kBha, U'f'}, {kMa, U'g'},  {kYa, U'h'},   {kRa, U'i'},  {kLa, U'j'},
           {kSha, U'k'}, {kSsa, U'l'}, {kSa, U'm'},  {kHa, U'n'},  {kRra, U'o'},  {kRha, U'p'}, {kYya, U'q'}}});
  // Viramas and joiners that no stage turned into a glyph are dropped.
  std::erase_if(s, is_link);
  // These pairs are matched on the final ASCII glyphs, so they must run last, after all letters
  // are mapped.
  replace_all(s, {{U"n\u00E8", U"n\u0153"},
                  {U"K\u0153", U"K\u00E8"},
                  {U"\u00B6y", U"\u00B6z"},
                  {U"Rz", U"Ry"},
                  {U"R\u201A", U"R~"},
                  {U"R\u2026", U"R\u201E"}});

  std::string out;
  // Bijoy positions take one or more bytes in UTF-8, so twice the scalar count is only a starting
  // size.
  out.reserve(s.size() * 2);
  for (char32_t c : s) unicode::append_utf8(out, c);
  return out;
}

}  // namespace zarvik::bijoy
