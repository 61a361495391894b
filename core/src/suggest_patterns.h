// Matching dictionary words against the search pattern of a spelling.
//
// A spelling's search pattern R is compiled once (whole word "^(?:R)$",
// completion "^(?:R).+$") and kept in a small cache, since every key press
// asks again for the spellings typed so far.
//
// Testing every word of a dictionary group with the expression costs about
// a millisecond per group. Instead the words of a group are kept in byte
// order and walked like a trie, and a branch is entered only while its
// prefix can still begin a match of R. That is decided by a position
// automaton of R, stepped one character per trie level; the expression
// engine still decides every match. The walk finds exactly the words a full
// scan finds. A pattern outside the plain form that the search rules write
// (characters, classes of characters, groups, alternation and "?") gets no
// automaton and is matched by the full scan.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dictionary_data.h"
#include "suggest_cache.h"

namespace re2 {
class RE2;
}

namespace zarvik::suggest {

// The Glushkov automaton of a pattern in the plain form: one state per
// character position of the pattern, no empty moves.
struct PositionAutomaton {
  std::vector<std::vector<char32_t>> accepts;  // per position, sorted
  std::vector<std::vector<uint32_t>> follow;   // per position
  std::vector<uint32_t> first;
  std::vector<bool> last;
  bool nullable = false;

  // None for a pattern outside the plain form.
  static std::optional<PositionAutomaton> build(std::string_view body);

  // The states after reading `c` from `from`; `from == nullptr` is the start.
  void step(const std::vector<uint32_t>* from, char32_t c, std::vector<uint32_t>& to, std::vector<uint32_t>& seen_stamp,
            uint32_t stamp) const;
  bool accepting(const std::vector<uint32_t>* states) const;
};

class CompiledPattern {
 public:
  explicit CompiledPattern(std::string body);
  ~CompiledPattern();

  // Null when R does not compile; built on first use.
  const re2::RE2* whole() const;
  const re2::RE2* completion() const;
  // Null: match by scanning.
  const PositionAutomaton* automaton() const { return automaton_ ? &*automaton_ : nullptr; }

 private:
  std::string body_;
  std::optional<PositionAutomaton> automaton_;
  mutable std::once_flag whole_once_, completion_once_;
  mutable std::unique_ptr<const re2::RE2> whole_, completion_;
};

// Compiled patterns by pattern body, shared by the searches of one engine.
class PatternCache {
 public:
  explicit PatternCache(size_t capacity) : cache_(capacity) {}
  std::shared_ptr<const CompiledPattern> get(std::string_view body);

 private:
  std::mutex mutex_;
  LruCache<std::shared_ptr<const CompiledPattern>> cache_;
};

bool matches_whole(const CompiledPattern& p, std::string_view word);

// The words of every dictionary group in byte order, sorted for each group
// on its first search. Lives exactly as long as its data.
class GroupIndex {
 public:
  explicit GroupIndex(std::shared_ptr<const DictionaryData> data);
  const std::shared_ptr<const DictionaryData>& data() const { return data_; }
  // Sorts every group now, for an index built off the typing thread.
  void sort_all() const;

  // Positions in `groups[key]` of the words the whole-word pattern matches,
  // ascending; empty for a key that is no group.
  std::vector<uint32_t> whole_matches(std::string_view key, const CompiledPattern& p) const;
  // The same for the completion pattern, over the words that `admit` lets
  // through (a cheaper test, asked first).
  std::vector<uint32_t> completion_matches(std::string_view key, const CompiledPattern& p,
                                           const std::function<bool(uint32_t)>& admit) const;
  // The same by testing every word, whatever the pattern.
  std::vector<uint32_t> scan_whole(std::string_view key, const CompiledPattern& p) const;
  std::vector<uint32_t> scan_completions(std::string_view key, const CompiledPattern& p) const;

 private:
  struct Group {
    const GroupWords* words = nullptr;
    mutable std::once_flag sorted_once;
    mutable std::vector<uint32_t> sorted;
  };
  const Group* group(std::string_view key) const;
  std::vector<uint32_t> scan(std::string_view key, const re2::RE2* pattern) const;

  std::shared_ptr<const DictionaryData> data_;
  std::unordered_map<std::string_view, std::unique_ptr<Group>> groups_;
};

}  // namespace zarvik::suggest
