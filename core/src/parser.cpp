/*
 * Reads rule files from JSON into plain records, writes them back, compiles them into a RuleSet
 * and applies that set to text. compile turns each find into UTF-16, indexes it by its first unit
 * and turns scope words into Match conditions; convert normalises case with fix_string, then walks
 * the text with step_at, which picks the first matching pattern in file order and the replacement
 * of its first rule whose conditions all hold. Units no pattern matches are copied through in
 * runs. compile hands its result out as const, so nothing changes it afterwards.
 */
#include "parser.h"

#include "embedded.h"
#include "json.h"
#include "unicode.h"

namespace zarvik::parser {

// Returned by candidates for a unit no find starts with, so it can hand back a reference without
// allocating.
const std::vector<uint32_t> RuleSet::empty_;

// Units below 128 go straight into the fixed array by value; any other unit goes to the hash map.
// indexed_ counts every call, which is what index_empty reports on.
void RuleSet::add_to_index(char16_t u, uint32_t position) {
  if (u < ascii_index_.size()) ascii_index_[u].push_back(position);
  else other_index_[u].push_back(position);
  ++indexed_;
}

namespace {

FileMatch read_match(json::Decoder& d, const json::Value& v) {
  // type and scope are required; value and negative may be left out.
  auto r = d.record(v, "FileMatch", {{"type"}, {"scope"}, {"value", false}, {"negative", false}});
  FileMatch m;
  m.type = d.field(r, 0, [&](const json::Value* x) { return d.string(*x); });
  m.scope = d.field(r, 1, [&](const json::Value* x) { return d.string(*x); });
  m.value = d.field(r, 2, [&](const json::Value* x) { return d.optional_string(x).value_or(""); });
  // has_negative remembers whether the file gave a negative at all, so write_rule_file writes that
  // key back only then.
  auto negative = d.field(r, 3, [&](const json::Value* x) { return d.optional_string(x); });
  m.has_negative = negative.has_value();
  m.negative = negative.value_or("");
  return m;
}

FileRule read_rule(json::Decoder& d, const json::Value& v) {
  auto r = d.record(v, "FileRule", {{"matches"}, {"replace"}});
  FileRule rule;
  d.field(r, 0, [&](const json::Value* x) {
    d.array(*x, [&](const json::Value& m, size_t) { rule.matches.push_back(read_match(d, m)); });
  });
  rule.replace = d.field(r, 1, [&](const json::Value* x) { return d.string(*x); });
  return rule;
}

FilePattern read_pattern(json::Decoder& d, const json::Value& v) {
  auto r = d.record(v, "FilePattern", {{"find"}, {"replace"}, {"rules", false}});
  FilePattern p;
  p.find = d.field(r, 0, [&](const json::Value* x) { return d.string(*x); });
  p.replace = d.field(r, 1, [&](const json::Value* x) { return d.string(*x); });
  // Absent or null rules leave has_rules false, which write_rule_file uses to omit the key; an
  // empty array still sets it.
  d.field(r, 2, [&](const json::Value* x) {
    if (x == nullptr || x->is_null()) return;
    p.has_rules = true;
    d.array(*x, [&](const json::Value& rule, size_t) { p.rules.push_back(read_rule(d, rule)); });
  });
  return p;
}

RuleFile read_file(json::Decoder& d, const json::Value& v) {
  auto r = d.record(v, "RuleFile", {{"patterns"}, {"vowel"}, {"consonant"}, {"casesensitive"}});
  RuleFile f;
  d.field(r, 0, [&](const json::Value* x) {
    d.array(*x, [&](const json::Value& p, size_t) { f.patterns.push_back(read_pattern(d, p)); });
  });
  f.vowel = d.field(r, 1, [&](const json::Value* x) { return d.string(*x); });
  f.consonant = d.field(r, 2, [&](const json::Value* x) { return d.string(*x); });
  f.casesensitive = d.field(r, 3, [&](const json::Value* x) { return d.string(*x); });
  return f;
}

// ASCII-only upper-casing, then a match on YES or TRUE: "yes" and "True" count, "1" or "y" do not.
bool upper_is_yes(std::string_view s) {
  std::string up(s);
  for (char& c : up) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return up == "YES" || up == "TRUE";
}

// Any scope word not listed, including an empty one, is read as Punctuation.
Scope scope_of(std::string_view word) {
  if (word == "vowel") return Scope::Vowel;
  if (word == "consonant") return Scope::Consonant;
  if (word == "exact") return Scope::Exact;
  return Scope::Punctuation;
}

inline char16_t fold_ascii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// Tests one context condition for a find of length f found at i. A suffix condition looks at the
// text right after the find, from i + f; a prefix one looks right before i. Exact compares the k
// units of value there; the other scopes look at one unit, lower-cased as fix_string does. Outside
// the text a Vowel or Consonant test fails and a Punctuation test holds, so the edges count as
// punctuation: find "a" at i = 2 in "kar" gives q = 3 = n for a suffix, so Vowel fails. negative
// flips the outcome.
bool condition_holds(const RuleSet& rs, const Match& m, std::u16string_view t, size_t i, size_t f) {
  const auto n = static_cast<std::ptrdiff_t>(t.size());
  bool raw;
  if (m.scope == Scope::Exact) {
    const auto k = static_cast<std::ptrdiff_t>(m.value.size());
    // For a prefix the value must end where the find starts, so it begins k units earlier; s below
    // 0 means it cannot fit.
    const std::ptrdiff_t s = m.suffix ? static_cast<std::ptrdiff_t>(i + f) : static_cast<std::ptrdiff_t>(i) - k;
    const std::ptrdiff_t e = s + k;
    raw = s >= 0 && e < n && t.compare(static_cast<size_t>(s), static_cast<size_t>(k), m.value) == 0;
  } else {
    const std::ptrdiff_t q = m.suffix ? static_cast<std::ptrdiff_t>(i + f) : static_cast<std::ptrdiff_t>(i) - 1;
    const bool inside = q >= 0 && q < n;
    const char16_t c = inside ? fold_ascii(t[static_cast<size_t>(q)]) : 0;
    switch (m.scope) {
      case Scope::Vowel: raw = inside && rs.vowels.contains(c); break;
      case Scope::Consonant: raw = inside && rs.consonants.contains(c); break;
      default: raw = !inside || (!rs.vowels.contains(c) && !rs.consonants.contains(c)); break;
    }
  }
  return raw != m.negative;
}

// Appended after every replacement of search-pattern rules: an optional
// ya/ba/ma phala, an optional hasant and an optional ri sign or chandrabindu.
constexpr std::string_view kSearchTail = "(\u09CD[\u09AF\u09AC\u09AE])?(\u09CD?)([\u09C3\u0981]?)";

}  // namespace

bool read_rule_file(std::string_view text, RuleFile& out, std::string& error) {
  // The decoder fills error on failure, and out is left as it was.
  auto f = json::decode<RuleFile>(text, read_file, &error);
  if (!f) return false;
  out = std::move(*f);
  return true;
}

// Optional parts go out only when they were read: rules when has_rules, negative when
// has_negative, so reading and writing keeps the same keys.
std::string write_rule_file(const RuleFile& file) {
  json::Ordered patterns = json::Ordered::array();
  for (const auto& p : file.patterns) {
    json::Ordered jp = {{"find", p.find}, {"replace", p.replace}};
    if (p.has_rules) {
      json::Ordered rules = json::Ordered::array();
      for (const auto& r : p.rules) {
        json::Ordered matches = json::Ordered::array();
        for (const auto& m : r.matches) {
          json::Ordered jm = {{"type", m.type}, {"scope", m.scope}, {"value", m.value}};
          if (m.has_negative) jm["negative"] = m.negative;
          matches.push_back(std::move(jm));
        }
        rules.push_back({{"matches", std::move(matches)}, {"replace", r.replace}});
      }
      jp["rules"] = std::move(rules);
    }
    patterns.push_back(std::move(jp));
  }
  json::Ordered doc = {{"patterns", std::move(patterns)},
                       {"vowel", file.vowel},
                       {"consonant", file.consonant},
                       {"casesensitive", file.casesensitive}};
  return json::write(doc);
}

std::shared_ptr<const RuleSet> compile(const RuleFile& file, RuleKind kind) {
  auto rs = std::make_shared<RuleSet>();
  rs->patterns.reserve(file.patterns.size());
  for (const auto& fp : file.patterns) {
    Pattern p;
    for (const auto& fr : fp.rules) {
      Rule rule;
      rule.replace = fr.replace;
      for (const auto& fm : fr.matches) {
        Match m;
        // Any type other than "suffix" is a prefix condition.
        m.suffix = fm.type == "suffix";
        std::string_view word = fm.scope;
        // A leading '!' negates as well; it and a yes-valued negative field do not cancel, either
        // one is enough.
        bool bang = !word.empty() && word.front() == '!';
        if (bang) word.remove_prefix(1);
        m.negative = bang || (fm.has_negative && upper_is_yes(fm.negative));
        m.scope = scope_of(word);
        m.value = unicode::to_utf16(fm.value);
        rule.matches.push_back(std::move(m));
      }
      p.rules.push_back(std::move(rule));
    }
    p.find = unicode::to_utf16(fp.find);
    // A pattern with an empty find is dropped after its rules are built; its index position comes
    // from patterns.size(), so positions stay dense despite skipped patterns.
    if (p.find.empty()) continue;
    p.replace = fp.replace;
    rs->add_to_index(p.find.front(), static_cast<uint32_t>(rs->patterns.size()));
    rs->patterns.push_back(std::move(p));
  }
  // Each UTF-16 unit of these strings becomes a member on its own; the strings are not split into
  // words.
  for (char16_t u : unicode::to_utf16(file.vowel)) rs->vowels.insert(u);
  for (char16_t u : unicode::to_utf16(file.consonant)) rs->consonants.insert(u);
  for (char16_t u : unicode::to_utf16(file.casesensitive)) rs->case_sensitive.insert(u);
  rs->kind = kind;
  return rs;
}

std::shared_ptr<const RuleSet> load_rules(std::string_view text, RuleKind kind, std::string* error) {
  RuleFile file;
  std::string err;
  if (!read_rule_file(text, file, err)) {
    if (error) *error = std::move(err);
    return nullptr;
  }
  return compile(file, kind);
}

// Compacts in place: out never passes the read position, so writing units[out] never overwrites an
// unread unit. The set is checked with the lower-cased letter. With "o" case-sensitive, phonetic
// rules keep "O" as "O" and "o" as "o", while search-pattern rules drop both.
std::u16string fix_string(const RuleSet& rules, std::string_view text) {
  std::u16string units = unicode::to_utf16(text);
  const bool remove = rules.kind == RuleKind::SearchPattern;
  size_t out = 0;
  for (char16_t c : units) {
    const char16_t l = fold_ascii(c);
    if (rules.case_sensitive.contains(l)) {
      if (remove) continue;
      units[out++] = c;
    } else {
      units[out++] = l;
    }
  }
  units.resize(out);
  return units;
}

Step step_at(const RuleSet& rules, std::u16string_view t, size_t i) {
  Step step;
  const size_t n = t.size();
  // Candidates come in file order, so an earlier pattern wins over a later one even when the later
  // find is longer.
  for (uint32_t pos : rules.candidates(t[i])) {
    const Pattern& p = rules.patterns[pos];
    const size_t f = p.find.size();
    if (i + f > n || t.compare(i, f, p.find) != 0) continue;
    step.pattern = &p;
    break;
  }
  if (step.pattern == nullptr) return step;
  const size_t f = step.pattern->find.size();
  // The pattern's own replace is the default; the first rule whose matches all hold overrides it,
  // and a rule with no matches always holds.
  step.replace = &step.pattern->replace;
  for (const Rule& rule : step.pattern->rules) {
    bool holds = true;
    for (const Match& m : rule.matches) {
      if (!condition_holds(rules, m, t, i, f)) {
        holds = false;
        break;
      }
    }
    if (holds) {
      step.replace = &rule.replace;
      break;
    }
  }
  return step;
}

// Unmatched units are not copied one by one: pending_from marks their run, which goes out as UTF-8
// just before the next replacement and once at the end. Three bytes per unit is only a size
// estimate.
std::string convert(const RuleSet& rules, std::string_view text) {
  const std::u16string t = fix_string(rules, text);
  const size_t n = t.size();
  std::string result;
  if (n == 0) return result;
  result.reserve(n * 3);
  const bool search = rules.kind == RuleKind::SearchPattern;

  size_t pending_from = 0;  // start of the run of units no pattern matched
  size_t i = 0;
  while (i < n) {
    const Step step = step_at(rules, t, i);
    if (step.pattern == nullptr) {
      ++i;
      continue;
    }
    const size_t f = step.pattern->find.size();
    unicode::append_utf16(result, t.data() + pending_from, i - pending_from);
    result += *step.replace;
    // In search-pattern mode every replacement is followed by the tail of optional signs.
    if (search) result += kSearchTail;
    // Matching resumes after the whole find, so matches never overlap.
    i += f;
    pending_from = i;
  }
  unicode::append_utf16(result, t.data() + pending_from, n - pending_from);
  return result;
}

std::string_view phonetic_rules_text() { return embedded::text(embedded::Blob::ZidiPhonetic); }
std::string_view search_pattern_rules_text() { return embedded::text(embedded::Blob::RegexPatterns); }

}  // namespace zarvik::parser
