// Phonetic conversion: rule files of find/replace patterns with context rules,
// compiled once into an immutable RuleSet and applied to roman text.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace zarvik::parser {

enum class RuleKind : uint8_t { Phonetic = 0, SearchPattern = 1 };
enum class Scope : uint8_t { Punctuation = 0, Vowel = 1, Consonant = 2, Exact = 3 };

struct Match {
  std::u16string value;
  bool suffix = false;
  bool negative = false;
  Scope scope = Scope::Punctuation;
};

struct Rule {
  std::vector<Match> matches;
  std::string replace;
};

struct Pattern {
  std::u16string find;  // never empty
  std::string replace;
  std::vector<Rule> rules;
};

// A set of UTF-16 code units with one lookup per unit.
class UnitSet {
 public:
  void insert(char16_t u) { bits_.set(u); }
  bool contains(char16_t u) const { return bits_.test(u); }

 private:
  std::bitset<65536> bits_;
};

class RuleSet {
 public:
  std::vector<Pattern> patterns;
  UnitSet vowels;
  UnitSet consonants;
  UnitSet case_sensitive;
  RuleKind kind = RuleKind::Phonetic;

  // Positions in `patterns` of the patterns whose find starts with `u`, in
  // file order; empty when there are none.
  const std::vector<uint32_t>& candidates(char16_t u) const {
    if (u < ascii_index_.size()) return ascii_index_[u];
    auto it = other_index_.find(u);
    return it == other_index_.end() ? empty_ : it->second;
  }
  void add_to_index(char16_t u, uint32_t position);
  bool index_empty() const { return indexed_ == 0; }

 private:
  std::array<std::vector<uint32_t>, 128> ascii_index_;
  std::unordered_map<char16_t, std::vector<uint32_t>> other_index_;
  size_t indexed_ = 0;
  static const std::vector<uint32_t> empty_;
};

// The records of a rule file as read from JSON, before compiling.
struct FileMatch {
  std::string type;
  std::string scope;
  std::string value;     // absent or null: empty
  std::string negative;  // absent or null: empty
  bool has_negative = false;
};
struct FileRule {
  std::vector<FileMatch> matches;
  std::string replace;
};
struct FilePattern {
  std::string find;
  std::string replace;
  std::vector<FileRule> rules;
  bool has_rules = false;
};
struct RuleFile {
  std::vector<FilePattern> patterns;
  std::string vowel;
  std::string consonant;
  std::string casesensitive;
};

// Reads a rule file; on error returns false with the reader's error text.
bool read_rule_file(std::string_view text, RuleFile& out, std::string& error);
// Writes a rule file back as compact JSON in declaration order.
std::string write_rule_file(const RuleFile& file);

// Compiles a rule file. Returns nullptr and fills `error` when the text is
// not a valid rule file.
std::shared_ptr<const RuleSet> load_rules(std::string_view text, RuleKind kind, std::string* error = nullptr);
std::shared_ptr<const RuleSet> compile(const RuleFile& file, RuleKind kind);

// Case normalisation of roman input: A-Z are lowered unless the lowered
// letter is case-sensitive; in search-pattern rules case-sensitive characters
// are removed instead.
std::u16string fix_string(const RuleSet& rules, std::string_view text);

// Applies the rules to `text` (valid UTF-8).
std::string convert(const RuleSet& rules, std::string_view text);

// One step of `convert` at position `i` (< t.size()) of normalised text `t`:
// the first pattern in file order whose find matches there and the
// replacement its rules choose; no pattern when none matches (the unit is
// copied through). Used on its own to simulate conversions.
struct Step {
  const Pattern* pattern = nullptr;
  const std::string* replace = nullptr;
};
Step step_at(const RuleSet& rules, std::u16string_view t, size_t i);

// The compiled-in rule files.
std::string_view phonetic_rules_text();
std::string_view search_pattern_rules_text();

}  // namespace zarvik::parser
