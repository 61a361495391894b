#include "romanize.h"

#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <unordered_map>

#include "unicode.h"

namespace zarvik::romanizer {

namespace {

using parser::Match;
using parser::Pattern;
using parser::RuleSet;
using parser::Scope;

// Costs of what a typist enters, in tenths of a lower-case letter. Capitals
// and marks cost as much as ten letters, so a spelling with fewer of them
// always wins; among equals the shorter one does.
constexpr int kLetter = 10;
constexpr int kCapitalOrMark = 100;
// A bare consonant (one with its inherent vowel) is typed with an o where
// the vowel is heard: in the word's first cluster (kolom, protiShThan),
// before a closing consonant at the end (zogganol), and before ং (ebong);
// elsewhere in the middle it falls silent and is left out (korchi, asbar).
// Leaving the o out where it is heard costs more than typing it.
constexpr int kSilentVowelHeard = 15;

// Letters that Bangla typists use less for the sound they share with another
// spelling: v for ভ (bh), q for ক (k), x for ক্ষ and ক্স (kkh, ks), w for the
// ব after র (rrb), and w standing alone for ও (O).
int typing_cost(std::string_view roman, std::string_view piece) {
  int cost = 0;
  for (char c : roman) {
    const bool capital = c >= 'A' && c <= 'Z';
    cost += (capital || c == '`' || c == '^') ? kCapitalOrMark : kLetter;
    if (c == 'v' || c == 'q') cost += 20;
    if (c == 'x' || c == 'w') cost += 15;
  }
  if (roman == "w" && piece == "\u0993") cost += kCapitalOrMark;
  // য় taken from the vowel before it (mia) rather than typed (miya).
  if (roman == "a" && piece == "\u09DF\u09BE") cost += 15;
  return cost;
}

// A Bangla consonant letter, which carries the inherent vowel unless a sign
// or hasant follows.
bool is_consonant_letter(char32_t c) {
  return (c >= 0x0995 && c <= 0x09B9) || c == 0x09DC || c == 0x09DD || c == 0x09DF;
}

bool is_bangla(char32_t c) { return c >= 0x0980 && c <= 0x09FF; }

bool ends_in_bangla(std::string_view text) {
  if (text.empty()) return false;
  size_t end = text.size();
  return is_bangla(unicode::prev_scalar(text, end));
}

// What a piece begins with, for deciding whether the inherent vowel before
// it is heard.
enum class Onset : uint8_t { Other, Consonant, Anusvara, Hasant };

Onset onset_of(char32_t c) {
  if (is_consonant_letter(c) || c == 0x09CE) return Onset::Consonant;
  if (c == 0x0982) return Onset::Anusvara;
  if (c == 0x09CD) return Onset::Hasant;
  return Onset::Other;
}

char16_t fold_ascii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// The roman text as the converter sees it, when `fix_string` leaves it as
// it is (only such text is ever generated).
bool kept_by_fix_string(const RuleSet& rules, std::u16string_view units) {
  for (char16_t c : units) {
    if (c >= u'A' && c <= u'Z' && !rules.case_sensitive.contains(fold_ascii(c))) return false;
  }
  return true;
}

}  // namespace

std::string plain_letters(std::string_view roman) {
  std::string out;
  out.reserve(roman.size());
  for (char c : roman) {
    if (c == '`') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  return out;
}

std::string key_letters(std::string_view roman) {
  std::string out;
  for (char c : plain_letters(roman)) {
    if (c >= 'a' && c <= 'z') out += c;
  }
  return out;
}

// One step of a spelling: a roman stretch and a Bangla piece it can give.
struct Token {
  std::u16string roman;
  std::string piece;
  std::string plain;
  int cost = 0;
  Onset onset = Onset::Other;
  bool ends_consonant = false;
  bool ends_in_bangla = false;
};

struct Romanizer::Table {
  std::vector<Token> tokens;
  // Tokens with a non-empty piece, by the first byte of the piece.
  std::array<std::vector<uint32_t>, 256> by_first_byte;
  // Tokens that give nothing (the inherent vowel o, the backtick).
  std::vector<uint32_t> silent;
  // How many units before a match its prefix conditions can look at.
  size_t lookback = 1;
  // For every pattern: how many units after its find its suffix conditions
  // need before their answer is final.
  std::vector<size_t> suffix_reach;
};

namespace {

// Whether the find of `p` begins with the units of `t` from `i` to the end:
// a longer text could still match it there.
bool find_starts_with(const Pattern& p, std::u16string_view t, size_t i) {
  return p.find.size() > t.size() - i && std::u16string_view(p.find).substr(0, t.size() - i) == t.substr(i);
}

}  // namespace

Romanizer::Romanizer(const parser::RuleSet& phonetic) : rules_(&phonetic) {
  auto table = std::make_unique<Table>();
  std::vector<std::u16string> seen_finds;
  table->suffix_reach.resize(phonetic.patterns.size(), 0);
  auto add = [&](const std::u16string& roman, const std::string& piece) {
    for (const Token& t : table->tokens) {
      if (t.roman == roman && t.piece == piece) return;
    }
    const std::string ascii = unicode::from_utf16(roman);
    Token token{roman, piece, plain_letters(ascii), typing_cost(ascii, piece)};
    if (!piece.empty()) {
      size_t front = 0;
      size_t back = piece.size();
      token.onset = onset_of(unicode::next_scalar(piece, front));
      const char32_t last = unicode::prev_scalar(piece, back);
      token.ends_consonant = is_consonant_letter(last);
      token.ends_in_bangla = is_bangla(last);
    }
    const auto id = static_cast<uint32_t>(table->tokens.size());
    if (piece.empty()) table->silent.push_back(id);
    else table->by_first_byte[static_cast<unsigned char>(piece[0])].push_back(id);
    table->tokens.push_back(std::move(token));
  };
  for (size_t pos = 0; pos < phonetic.patterns.size(); ++pos) {
    const Pattern& p = phonetic.patterns[pos];
    size_t reach = 0;
    for (const auto& rule : p.rules) {
      for (const Match& m : rule.matches) {
        if (m.suffix) reach = std::max(reach, m.scope == Scope::Exact ? m.value.size() + 1 : size_t{1});
        else table->lookback = std::max(table->lookback, m.scope == Scope::Exact ? m.value.size() : size_t{1});
      }
    }
    table->suffix_reach[pos] = reach;
    // Only ASCII finds that the converter can see, and only the first of
    // two equal finds (the second never applies).
    bool ascii = std::all_of(p.find.begin(), p.find.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; });
    if (!ascii || !kept_by_fix_string(phonetic, p.find)) continue;
    if (std::find(seen_finds.begin(), seen_finds.end(), p.find) != seen_finds.end()) continue;
    seen_finds.push_back(p.find);
    add(p.find, p.replace);
    for (const auto& rule : p.rules) add(p.find, rule.replace);
  }
  // Printable ASCII that begins no find passes through the converter as it is.
  for (char c = 0x20; c < 0x7F; ++c) {
    const std::u16string unit(1, static_cast<char16_t>(c));
    if (!kept_by_fix_string(phonetic, unit) || !phonetic.candidates(unit[0]).empty()) continue;
    add(unit, std::string(1, c));
  }
  table_ = std::move(table);
}

Romanizer::~Romanizer() = default;
Romanizer::Romanizer(Romanizer&&) noexcept = default;
Romanizer& Romanizer::operator=(Romanizer&&) noexcept = default;

namespace {

// A partial spelling. Everything the converter does before `settled_at` is
// final whatever is typed next, and gave `done` bytes of the target.
struct Node {
  std::u16string roman;
  size_t settled_at = 0;
  size_t done = 0;
  size_t claimed = 0;  // target bytes that the chosen tokens stand for
  size_t plain = 0;    // letters of the required plain spelling used
  bool after_silent = false;
  bool after_consonant = false;  // the last token ended in a bare consonant
  bool after_first = false;      // ... and it was the word's first cluster
  bool at_word_start = true;     // nothing or no Bangla letter comes before
  int cost = 0;
};

class Finder {
 public:
  Finder(const RuleSet& rules, const Romanizer::Table& table, std::string_view target)
      : rules_(rules), table_(table), target_(target) {}

  // Runs the converter from `node.settled_at` over `node.roman`. Matches that
  // nothing typed later can change are checked against the target and moved
  // into the settled part; returns false when one disagrees. With `final`
  // the text is complete and every match counts, and the whole output must
  // be the target.
  bool advance(Node& node, bool final) const {
    std::u16string_view t = node.roman;
    const size_t n = t.size();
    size_t i = node.settled_at;
    while (i < n) {
      const parser::Step step = parser::step_at(rules_, t, i);
      // Unsettled when a find tried before the one that matched could still
      // match once more is typed, or when the match's suffix conditions
      // look past the end.
      bool open = false;
      if (!final) {
        for (uint32_t pos : rules_.candidates(t[i])) {
          const Pattern& p = rules_.patterns[pos];
          if (&p == step.pattern) {
            open = i + p.find.size() + table_.suffix_reach[pos] > n;
            break;
          }
          if (find_starts_with(p, t, i)) {
            open = true;
            break;
          }
        }
      }
      if (open) break;
      std::string passed;
      std::string_view out;
      size_t f = 1;
      if (step.pattern == nullptr) {
        passed = static_cast<char>(t[i]);  // only ASCII is ever generated
        out = passed;
      } else {
        f = step.pattern->find.size();
        out = *step.replace;
      }
      if (node.done + out.size() > target_.size() || target_.compare(node.done, out.size(), out) != 0) return false;
      node.done += out.size();
      i += f;
      node.settled_at = i;
    }
    return !final || node.done == target_.size();
  }

  // The state that decides everything the converter can still do: the
  // unsettled text with the context its first match looks back at.
  std::string key(const Node& node) const {
    const size_t from = node.settled_at > table_.lookback ? node.settled_at - table_.lookback : 0;
    std::string k = unicode::from_utf16(std::u16string_view(node.roman).substr(from));
    k += '\0';
    k += static_cast<char>(node.settled_at - from);
    k += static_cast<char>(node.after_silent);
    k += static_cast<char>(node.after_consonant);
    k += static_cast<char>(node.after_first);
    k += static_cast<char>(node.at_word_start);
    k.append(reinterpret_cast<const char*>(&node.done), sizeof node.done);
    k.append(reinterpret_cast<const char*>(&node.claimed), sizeof node.claimed);
    k.append(reinterpret_cast<const char*>(&node.plain), sizeof node.plain);
    return k;
  }

  std::optional<std::string> run(const std::u16string& before, const std::optional<std::string>& plain) {
    Node start;
    start.roman = before;
    if (!advance(start, false)) return std::nullopt;
    // The stem's own text must come out as a prefix of the target; the
    // spelling is searched for the rest.
    const std::string stem = parser::convert(rules_, unicode::from_utf16(before));
    if (target_.substr(0, stem.size()) != stem) return std::nullopt;
    start.claimed = stem.size();
    start.at_word_start = !ends_in_bangla(stem);

    using Entry = std::pair<int, uint32_t>;  // cost, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::vector<Node> nodes;
    std::unordered_map<std::string, int> best;
    auto push = [&](Node&& node) {
      auto [it, inserted] = best.try_emplace(key(node), node.cost);
      if (!inserted) {
        if (it->second <= node.cost) return;
        it->second = node.cost;
      }
      open.emplace(node.cost, static_cast<uint32_t>(nodes.size()));
      nodes.push_back(std::move(node));
    };
    push(std::move(start));

    constexpr size_t kMaxExpansions = 200000;
    size_t expansions = 0;
    while (!open.empty()) {
      const auto [cost, id] = open.top();
      open.pop();
      if (best[key(nodes[id])] < cost) continue;
      if (++expansions > kMaxExpansions) return std::nullopt;
      const Node node = nodes[id];  // copy: `nodes` grows below
      if (node.claimed == target_.size() && (!plain || node.plain == plain->size())) {
        Node last = node;
        if (advance(last, true)) {
          std::string whole = unicode::from_utf16(node.roman);
          if (parser::convert(rules_, whole) == target_) return whole.substr(before.size());
        }
      }
      auto extend = [&](const Token& token, bool silent) {
        if (plain && plain->compare(node.plain, token.plain.size(), token.plain) != 0) return;
        Node next = node;
        next.roman += token.roman;
        next.claimed += token.piece.size();
        next.plain += token.plain.size();
        next.after_silent = silent;
        next.after_consonant = token.ends_consonant;
        // A phala (্র, ্য) still belongs to the cluster it joins.
        next.after_first = node.at_word_start || (node.after_first && token.onset == Onset::Hasant);
        if (!token.piece.empty()) next.at_word_start = !token.ends_in_bangla;
        next.cost += token.cost;
        if (node.after_consonant) {
          const bool closing =
              token.onset == Onset::Consonant && token.ends_consonant && next.claimed == target_.size();
          if (token.onset == Onset::Anusvara || (token.onset == Onset::Consonant && node.after_first) || closing) {
            next.cost += kSilentVowelHeard;
          }
        }
        if (!advance(next, false)) return;
        push(std::move(next));
      };
      if (node.claimed < target_.size()) {
        for (uint32_t t : table_.by_first_byte[static_cast<unsigned char>(target_[node.claimed])]) {
          const Token& token = table_.tokens[t];
          if (target_.compare(node.claimed, token.piece.size(), token.piece) == 0) extend(token, false);
        }
      }
      if (!node.after_silent) {
        for (uint32_t t : table_.silent) extend(table_.tokens[t], true);
      }
    }
    return std::nullopt;
  }

 private:
  const RuleSet& rules_;
  const Romanizer::Table& table_;
  std::string_view target_;
};

}  // namespace

std::optional<std::string> Romanizer::romanize(std::string_view bangla) const {
  return romanize(bangla, romanizer::Search{});
}

std::optional<std::string> Romanizer::romanize(std::string_view whole, const romanizer::Search& search) const {
  if (!unicode::valid_utf8(whole)) return std::nullopt;
  // The search reads the text before as the converter would: printable
  // ASCII that case folding leaves alone.
  const std::u16string before = unicode::to_utf16(search.before);
  if (!std::all_of(before.begin(), before.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; }) ||
      !kept_by_fix_string(*rules_, before)) {
    return std::nullopt;
  }
  return Finder(*rules_, *table_, whole).run(before, search.plain);
}

namespace {

// The table for the rule set seen last, rebuilt when another one comes.
const Romanizer& shared_for(const RuleSet& phonetic) {
  struct Cached {
    const RuleSet* rules = nullptr;
    size_t fingerprint = 0;
    std::optional<Romanizer> romanizer;
  };
  thread_local Cached cached;
  size_t fingerprint = phonetic.patterns.size();
  for (const Pattern& p : phonetic.patterns) {
    fingerprint = fingerprint * 31 + std::hash<std::u16string>{}(p.find);
    fingerprint = fingerprint * 31 + std::hash<std::string>{}(p.replace);
    for (const auto& rule : p.rules) {
      fingerprint = fingerprint * 31 + std::hash<std::string>{}(rule.replace);
      for (const Match& m : rule.matches) {
        fingerprint = fingerprint * 31 + std::hash<std::u16string>{}(m.value);
        fingerprint = fingerprint * 31 + static_cast<size_t>(m.scope) * 2 + m.suffix;
      }
    }
  }
  if (cached.rules != &phonetic || cached.fingerprint != fingerprint || !cached.romanizer) {
    cached.romanizer.emplace(phonetic);
    cached.rules = &phonetic;
    cached.fingerprint = fingerprint;
  }
  return *cached.romanizer;
}

}  // namespace

std::optional<std::string> romanize(const parser::RuleSet& phonetic, std::string_view bangla) {
  return shared_for(phonetic).romanize(bangla);
}

std::optional<std::string> romanize(const parser::RuleSet& phonetic, std::string_view whole, const Search& search) {
  return shared_for(phonetic).romanize(whole, search);
}

}  // namespace zarvik::romanizer
