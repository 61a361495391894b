/*
 * Maps a Bengali letter to the key of the dictionary group its words start with, rewrites
 * spellings into the form the word lists use, and reads the spell rules record from JSON. The
 * rewrites run in a fixed order: nukta pairs become single letters, joiners are folded, a final
 * hasanta is dropped, a consonant doubled after a reph is written once, and চ্ছ becomes ছ.
 * checked_spelling reuses fold_joiners by appending a ZWNJ. read_rules_file rejects letter lists
 * that the pattern builder could not match one character at a time.
 */
#include "spell.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "unicode.h"

namespace zarvik::spell {
namespace {

struct Letter {
  char32_t letter;
  std::string_view key;
};

// In the order of the letters.
constexpr std::array<Letter, 47> kGroups{{
    {U'\u0985', "a"},   {U'\u0986', "aa"},        {U'\u0987', "i"},   {U'\u0988', "ii"}, {U'\u0989', "u"},
    {U'\u098A', "uu"},  {U'\u098B', "rri"},       {U'\u098F', "e"},   {U'\u0990', "oi"}, {U'\u0993', "o"},
    {U'\u0994', "ou"},  {U'\u0995', "k"},         {U'\u0996', "kh"},  {U'\u0997', "g"},  {U'\u0998', "gh"},
    {U'\u0999', "nga"}, {U'\u099A', "c"},         {U'\u099B', "ch"},  {U'\u099C', "j"},  {U'\u099D', "jh"},
    {U'\u099E', "nya"}, {U'\u099F', "tt"},        {U'\u09A0', "tth"}, {U'\u09A1', "dd"}, {U'\u09A2', "ddh"},
    {U'\u09A3', "nn"},  {U'\u09A4', "t"},         {U'\u09A5', "th"},  {U'\u09A6', "d"},  {U'\u09A7', "dh"},
    {U'\u09A8', "n"},   {U'\u09AA', "p"},         {U'\u09AB', "ph"},  {U'\u09AC', "b"},  {U'\u09AD', "bh"},
    {U'\u09AE', "m"},   {U'\u09AF', "z"},         {U'\u09B0', "r"},   {U'\u09B2', "l"},  {U'\u09B6', "sh"},
    {U'\u09B7', "ss"},  {U'\u09B8', "s"},         {U'\u09B9', "h"},   {U'\u09DC', "rr"}, {U'\u09DD', "rrh"},
    {U'\u09DF', "y"},   {U'\u09CE', "khandatta"},
}};

}  // namespace

// A linear scan of the 47 entries; the key views static storage, so it stays valid after the call.
// A character with no entry, such as a vowel sign, gives none.
std::optional<std::string_view> group_key(char32_t c) {
  for (const auto& g : kGroups) {
    if (g.letter == c) return g.key;
  }
  return std::nullopt;
}

const std::vector<std::string_view>& group_keys() {
  // Built once, on the first call, in the table's letter order; C++ makes this static
  // initialisation thread-safe.
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> out;
    for (const auto& g : kGroups) out.push_back(g.key);
    return out;
  }();
  return keys;
}

std::string fold_joiners(std::string_view text) {
  static constexpr std::string_view kZwnj = "\u200C", kZwj = "\u200D", kHasant = "\u09CD", kTa = "\u09A4";
  std::string out;
  out.reserve(text.size());
  // Walks byte by byte: only the 3-byte joiner sequences are matched, and every other byte is
  // copied as it is, so other multi-byte characters pass through intact.
  for (size_t i = 0; i < text.size();) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with(kZwj)) {
      i += kZwj.size();
      continue;
    }
    if (rest.starts_with(kZwnj)) {
      i += kZwnj.size();
      // Only a hasanta written just before the ZWNJ is dropped. Example: দ + ্ + ZWNJ + য gives
      // দয, while ত + ্ + ZWNJ gives ৎ.
      if (out.ends_with(kHasant)) {
        out.resize(out.size() - kHasant.size());
        if (out.ends_with(kTa)) {
          out.resize(out.size() - kTa.size());
          out += "\u09CE";
        }
      }
      continue;
    }
    out += text[i++];
  }
  return out;
}

std::string checked_spelling(std::string_view word) {
  std::string out = fold_joiners(word);
  static constexpr std::string_view kHasant = "\u09CD";
  // Appending a ZWNJ sends a final hasanta down fold_joiners' ZWNJ path. Example: কোন্ becomes
  // কোন, and বিদ্যুত্ becomes বিদ্যুৎ. A word that is only the hasanta is kept as it is.
  if (out.ends_with(kHasant) && out.size() > kHasant.size()) out = fold_joiners(out + "\u200C");
  return out;
}

std::optional<std::string> single_after_reph(std::string_view word) {
  static constexpr char32_t kVirama = 0x09CD;
  // A cheap byte search decides first, so most words are never decoded to UTF-32.
  if (word.find("\u09B0\u09CD") == std::string_view::npos) return std::nullopt;  // no reph
  std::u32string u = unicode::to_utf32(word);
  bool changed = false;
  // Looks at a window of five scalars: র, virama, C, virama, C. After an erase the string is
  // shorter and the scan goes on at i + 1. Example: ধর্ম্ম matches at i = 1, and erasing the
  // scalars at 4 and 5 leaves ধর্ম.
  for (size_t i = 0; i + 4 < u.size(); ++i) {
    const char32_t c = u[i + 2];
    if (u[i] == U'র' && u[i + 1] == kVirama && ((c >= 0x0995 && c <= 0x09B9) || c == 0x09DF) && u[i + 3] == kVirama &&
        u[i + 4] == c) {
      u.erase(i + 3, 2);
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  std::string out;
  for (char32_t x : u) unicode::append_utf8(out, x);
  return out;
}

std::optional<std::string> progressive_with_chha(std::string_view word) {
  static constexpr std::string_view kChchha = "\u099A\u09CD\u099B";
  static constexpr std::string_view kEndings[] = {"",    "ি",    "ে",   "েন",   "ো",   "িস",  "িল",
                                                  "িলো", "িলাম", "িলে", "িলেন", "িলি", "িলুম", "িলেম"};
  const size_t at = word.rfind(kChchha);
  // at == 0 means nothing comes before চ্ছ, so there is no root to test.
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  const std::string_view rest = word.substr(at + kChchha.size());
  if (std::find(std::begin(kEndings), std::end(kEndings), rest) == std::end(kEndings)) return std::nullopt;
  size_t end = at;
  // prev_scalar moves `end` back over the scalar before চ্ছ. The second call reads one scalar
  // further back, where a virama marks a cluster. Example: in করচ্ছে the rest is ে, র is a
  // consonant and ক is no virama, so the result is করছে.
  const char32_t last = unicode::prev_scalar(word, end);
  const bool consonant =
      (last >= 0x0995 && last <= 0x09B9) || last == 0x09CE || last == 0x09DC || last == 0x09DD || last == 0x09DF;
  if (!consonant || (end > 0 && unicode::prev_scalar(word, end) == 0x09CD)) return std::nullopt;
  return std::string(word.substr(0, at)) + "\u099B" + std::string(rest);
}

std::string normalize_nukta(std::string_view text) {
  // ব ড ঢ য followed by the nukta, in that order of replacement. The four
  // sequences cannot overlap, so one pass gives the same result.
  static constexpr std::string_view kNukta = "\u09BC";
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // Every Bengali character is 3 bytes of UTF-8, so the nukta is checked at bytes i+3 to i+6 and
    // the letter at i to i+3. A letter that is not one of the four is copied byte by byte.
    if (i + 6 <= text.size() && text.substr(i + 3, 3) == kNukta) {
      std::string_view c = text.substr(i, 3);
      const char* folded = c == "\u09AC"   ? "\u09B0"
                           : c == "\u09A1" ? "\u09DC"
                           : c == "\u09A2" ? "\u09DD"
                           : c == "\u09AF" ? "\u09DF"
                                           : nullptr;
      if (folded != nullptr) {
        out += folded;
        i += 6;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

RulesFile read_rules_file(json::Decoder& d, const json::Value& v) {
  // The field indices 0 to 5 below follow the order of this list.
  auto r = d.record(v, "RulesFile", {{"inject"}, {"digits"}, {"oFirst"}, {"rFirst"}, {"letters"}, {"gates"}});
  RulesFile f;
  auto str = [&](const json::Value* x) { return d.string(*x); };
  f.inject = d.field(r, 0, str);
  d.field(r, 1, [&](const json::Value* x) {
    d.object(*x, [&](const std::string& k, const json::Value& s) { f.digits[k] = d.string(s); });
  });
  f.oFirst = d.field(r, 2, str);
  f.rFirst = d.field(r, 3, str);
  auto pair = [&](const json::Value& p) {
    std::pair<std::string, std::string> out;
    if (!p.is_array()) d.invalid_type(p, "a tuple of size 2");
    if (p.size() != 2) d.fail("invalid length " + std::to_string(p.size()) + ", expected a tuple of size 2");
    d.array(p, [&](const json::Value& s, size_t i) { (i == 0 ? out.first : out.second) = d.string(s); });
    return out;
  };
  d.field(r, 4, [&](const json::Value* x) {
    d.object(*x, [&](const std::string& k, const json::Value& list) {
      auto& chunks = f.letters[k];
      chunks.clear();  // a repeated key: the later list wins
      d.array(list, [&](const json::Value& p, size_t) { chunks.push_back(pair(p)); });
      // A key's pattern is looked up one typed character at a time, and
      // every chunk of its list is matched from that character on: a list
      // without the character alone leaves some spellings with no rule.
      size_t at = 0;
      // The comma expression moves `at` past the first scalar. The key must then end there, so it
      // holds exactly one scalar.
      if (k.empty() || (unicode::next_scalar(k, at), at != k.size())) d.fail("a letter key must be one character");
      bool alone = false;
      for (const auto& [chunk, pattern] : chunks) {
        // Example: for the key k, the chunks kh and k both pass, and k alone also sets `alone`.
        if (!std::string_view(chunk).starts_with(k)) d.fail("every chunk of a letter must begin with it");
        alone = alone || chunk == k;
      }
      if (!alone) d.fail("a letter's list must hold the letter alone");
    });
  });
  d.field(r, 5, [&](const json::Value* x) {
    d.array(*x, [&](const json::Value& p, size_t) { f.gates.push_back(pair(p)); });
  });
  return f;
}

}  // namespace zarvik::spell
