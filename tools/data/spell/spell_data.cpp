/*
 * Builds, for each roman chunk in kChunks, a regular expression over the Bangla spellings it can
 * stand for, and packs these with fixed patterns into the spell data JSON. chunk_pattern uses a
 * pattern from kGivenPatterns when one exists. Otherwise it puts one optional reph before inner,
 * which alternates the whole-cluster spellings taken from the search rules' fragment for that
 * chunk, every two-way cut into known chunks, and the cut into single letters. unit gives one
 * letter's class, and separator puts an optional hasant between two consonant letters.
 * build_spell_data compiles every pattern with RE2 before writing it, then adds the digits, the
 * gates and the fixed members.
 */
#include "spell_data.h"

#include <map>
#include <set>
#include <stdexcept>

#include <re2/re2.h>

#include "spell_tables.h"
#include "unicode.h"

namespace zarvik::datagen {
namespace {

// Its size is also used in inner to cut the leading reph off a given pattern, so given
// multi-letter patterns must begin with exactly this text.
constexpr std::string_view kReph = "((র্)?)";
constexpr std::string_view kHasant = "(্?)";
// Consonants for separator: a, e, i, o, u, r, w and y are absent, so no hasant is placed next to
// them.
constexpr std::string_view kConsonants = "bcdfghjklmnpqrstvxz";

// Linear search by name; the empty string means "no given pattern", which callers test with
// empty().
std::string given(const std::string& chunk) {
  for (const auto& [name, pattern] : kGivenPatterns) {
    if (name == chunk) return pattern;
  }
  return {};
}

// True when s is listed as a chunk under any letter; inner only cuts a chunk where both parts pass
// this.
bool is_chunk(const std::string& s) {
  for (const auto& [letter, chunks] : kChunks) {
    for (const auto& c : chunks) {
      if (c == s) return true;
    }
  }
  return false;
}

// One letter as a unit inside a cluster: an optional reph and the class of
// Bangla letters it stands for, without the doubling of the letter alone.
std::string unit(char letter) {
  switch (letter) {
    case 'b': return "((র্)?)(ব)";
    case 'c': return "((র্)?)([চছ])";
    case 'd': return "((র্)?)([দডধঢ])";
    case 'f': return "((র্)?)(ফ)";
    case 'g': return "((র্)?)(গ|(জ্ঞ))";
    case 'h': return "((র্)?)(হ|থ|ঃ|(হ্\u200C?))";
    case 'j': return "((র্)?)(([জযঝ])|(জ়))";
    case 'k':
    case 'q': return "((র্)?)(ক)";
    case 'l': return "((র্)?)(ল)";
    case 'm': return "((র্)?)(ম)";
    case 'n': return "((র্)?)([নণঁঙঞং])";
    case 'p': return "((র্)?)(প)";
    case 's': return "((র্)?)([সশষ])";
    case 't': return "((র্)?)([তটৎথঠ])";
    case 'v': return "((র্)?)(ভ)";
    case 'z': return "((র্)?)(জ|য|(জ়)|([\u200C\u200D]?্য))";
    // A letter with no case and no given pattern yields an empty unit.
    default: return given(std::string(1, letter));  // vowels, r, w, x, y are units already
  }
}

std::string separator(char before, char after) {
  // For "mb" both letters are consonants, so "(্?)" goes between them; for "ky" the y is not
  // listed, so nothing is inserted.
  bool both = kConsonants.find(before) != std::string_view::npos && kConsonants.find(after) != std::string_view::npos;
  return both ? std::string(kHasant) : std::string();
}

// The whole-cluster spellings among the top-level alternatives of a search
// fragment: those that are plain Bangla text.
std::vector<std::string> cluster_spellings(const parser::RuleSet& rules, const std::string& chunk) {
  // The first search pattern whose find equals the chunk supplies the fragment; if none matches,
  // the fragment stays empty and no spellings come back.
  const std::u16string find = unicode::to_utf16(chunk);
  std::string fragment;
  for (const auto& p : rules.patterns) {
    if (p.find == find) {
      fragment = p.replace;
      break;
    }
  }
  std::vector<std::string> out;
  // Only a fragment that begins with '(' and ends with ')' is split; those two outer characters
  // are dropped.
  if (fragment.size() < 2 || fragment.front() != '(' || fragment.back() != ')') return out;
  std::string_view body(fragment);
  body = body.substr(1, body.size() - 2);
  int depth = 0;
  size_t start = 0;
  // One pair of enclosing parentheses is stripped, and the rest is kept only if it holds no regex
  // syntax. For example "(ক্ষ)" yields ক্ষ, while "(ক|খ)" becomes "ক|খ" and is dropped.
  auto take = [&](std::string_view alt) {
    if (alt.size() >= 2 && alt.front() == '(' && alt.back() == ')') alt = alt.substr(1, alt.size() - 2);
    if (alt.empty() || alt.find_first_of("()[]|?*+") != std::string_view::npos) return;
    out.emplace_back(alt);
  };
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    // Brackets count toward depth as well, so a '|' inside a group or class never splits; only
    // top-level bars end an alternative.
    if (c == '(' || c == '[') ++depth;
    else if (c == ')' || c == ']') --depth;
    else if (c == '|' && depth == 0) {
      take(body.substr(start, i - start));
      start = i + 1;
    }
  }
  // The text after the last top-level bar is the final alternative.
  take(body.substr(start));
  return out;
}

// A chunk's alternatives grouped, without the leading reph.
std::string inner(const parser::RuleSet& rules, const std::string& chunk);

std::string inner(const parser::RuleSet& rules, const std::string& chunk) {
  if (chunk.size() == 1) return unit(chunk[0]);
  std::string g = given(chunk);
  // The given pattern's leading kReph is cut, because chunk_pattern adds a single reph at the
  // front of the whole chunk.
  if (!g.empty()) return g.substr(kReph.size());
  std::vector<std::string> alts;
  for (const auto& s : cluster_spellings(rules, chunk)) alts.push_back("(" + s + ")");
  // cuts into two chunks of which one is a cluster itself
  for (size_t k = 1; k < chunk.size(); ++k) {
    std::string a = chunk.substr(0, k), b = chunk.substr(k);
    // A cut into two single letters is skipped because the letter-by-letter alternative below
    // already gives it.
    if (a.size() < 2 && b.size() < 2) continue;
    if (!is_chunk(a) || !is_chunk(b)) continue;
    alts.push_back("(" + inner(rules, a) + separator(a.back(), b.front()) + inner(rules, b) + ")");
  }
  // and the cut into single letters
  std::string letters = "(";
  // For "mb" this builds "(" + unit('m') + "(্?)" + unit('b') + ")".
  for (size_t k = 0; k < chunk.size(); ++k) {
    if (k) letters += separator(chunk[k - 1], chunk[k]);
    letters += unit(chunk[k]);
  }
  alts.push_back(letters + ")");
  // Alternatives come in a fixed order: cluster spellings first, then two-chunk cuts by cut
  // position, then the letter-by-letter cut.
  std::string out = "(";
  for (size_t i = 0; i < alts.size(); ++i) out += (i ? "|" : "") + alts[i];
  return out + ")";
}

}  // namespace

std::string chunk_pattern(const parser::RuleSet& rules, const std::string& chunk) {
  std::string g = given(chunk);
  if (!g.empty()) return g;
  return std::string(kReph) + inner(rules, chunk);
}

json::Ordered build_spell_data(const parser::RuleSet& rules) {
  json::Ordered letters = json::Ordered::object();
  for (const auto& [letter, chunks] : kChunks) {
    json::Ordered list = json::Ordered::array();
    for (const auto& c : chunks) {
      std::string pattern = chunk_pattern(rules, c);
      RE2::Options options;
      // 64 << 20 bytes, that is 64 MiB, is the RE2 memory limit for each pattern.
      options.set_max_mem(64 << 20);
      // Compiled only as a check: a failure throws with the chunk and RE2's message, so no pattern
      // that fails to compile is written out.
      RE2 re(pattern, options);
      if (!re.ok()) throw std::runtime_error("pattern of " + c + " does not compile: " + re.error());
      list.push_back(json::Ordered::array({c, pattern}));
    }
    letters[letter] = std::move(list);
  }
  json::Ordered digits = json::Ordered::object();
  const char* words[] = {"শূন্য", "এক", "দুই", "তিন", "চার", "পাঁচ", "ছয়", "সাত", "আট", "নয়"};
  // Every digit accepts its Bangla digit, its ASCII digit or its Bangla number word; only the
  // order of the alternatives differs for six.
  for (int d = 0; d < 10; ++d) {
    std::string ascii(1, static_cast<char>('0' + d));
    std::string bangla;
    // 0x09E6 is the Bengali digit zero, so adding d gives the Bangla digit d.
    unicode::append_utf8(bangla, static_cast<char32_t>(0x09E6 + d));
    // six lists the ASCII digit first
    digits[ascii] = d == 6 ? "((" + ascii + ")|(" + bangla + ")|(" + words[d] + "))"
                           : "((" + bangla + ")|(" + ascii + ")|(" + words[d] + "))";
  }
  json::Ordered gates = json::Ordered::array();
  for (const auto& [key, gate] : kGates) gates.push_back(json::Ordered::array({key, gate}));
  return json::Ordered{
      {"_source",
       "Built by tools/data/spell: the letter patterns follow the phonetic rules' search fragments, "
       "with an optional reph before every unit and an optional hasant inside clusters. Part of Zarvik."},
      {"inject", "(্?)(্[যবম])?((ো)?)([ঃঁ]?)"},
      {"digits", std::move(digits)},
      {"oFirst", "(([ওোঅ])|(অ্য)|(য়ো?))"},
      {"rFirst", "((([রড়ঢ়])|(হ্র))?)"},
      {"letters", std::move(letters)},
      {"gates", std::move(gates)},
  };
}

}  // namespace zarvik::datagen
