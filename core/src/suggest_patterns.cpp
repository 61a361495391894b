/*
 * Matches spelling patterns against the words of one dictionary group. A pattern body compiles
 * lazily into two RE2 expressions: one for the whole word, and one for the body followed by at
 * least one more character. When the body uses only plain syntax (literals, lists of plain
 * characters, groups, `|` and `?`), it also gets a Glushkov position automaton. GroupIndex sorts
 * each group's words by bytes on first use. whole_matches and completion_matches walk that order
 * as a trie, stepping the automaton one character per level, pruning branches with no live
 * positions and confirming hits with RE2. Without an automaton they fall back to testing every
 * word with RE2. PatternCache lets callers share compiled patterns.
 */
#include "suggest_patterns.h"

#include <re2/re2.h>

#include <algorithm>

#include "unicode.h"

namespace zarvik::suggest {

namespace {

// Long spellings give long patterns; the default program limit of the
// expression engine is too small for them.
constexpr int64_t kMaxProgramMemory = 64LL << 20;

// Returns null when the expression does not compile (bad syntax or over the memory limit);
// matches_whole and scan then treat the pattern as matching nothing.
std::unique_ptr<const re2::RE2> compile(const std::string& pattern) {
  re2::RE2::Options options;
  options.set_max_mem(kMaxProgramMemory);
  options.set_log_errors(false);
  options.set_never_capture(true);  // only whether it matches is ever asked
  auto re = std::make_unique<const re2::RE2>(pattern, options);
  if (!re->ok()) return nullptr;
  return re;
}

// Builds the automaton while parsing the plain form by recursive descent;
// any other syntax makes the parse fail.
class AutomatonBuilder {
 public:
  explicit AutomatonBuilder(std::string_view body) : s_(body) {}

  // The parse must consume the whole body, so a stray `)` fails it. `last` becomes one flag per
  // position for accepting(), and each follow list is sorted and freed of repeats.
  std::optional<PositionAutomaton> run() {
    auto whole = alternation();
    if (!whole || pos_ != s_.size()) return std::nullopt;
    a_.first = std::move(whole->first);
    a_.nullable = whole->nullable;
    a_.last.assign(a_.accepts.size(), false);
    for (uint32_t p : whole->last) a_.last[p] = true;
    for (auto& f : a_.follow) {
      std::sort(f.begin(), f.end());
      f.erase(std::unique(f.begin(), f.end()), f.end());
    }
    return std::move(a_);
  }

 private:
  // The Glushkov sets of a piece of the pattern.
  struct Piece {
    // True by default because the empty sequence matches the empty text.
    bool nullable = true;
    std::vector<uint32_t> first, last;
  };

  // Anything with RE2 meaning, and NUL, is refused as a literal. So a body with `*`, `+`, braces,
  // anchors, escapes or `.` gets no automaton and is matched by RE2 alone.
  static bool special(char32_t c) {
    switch (c) {
      case '(':
      case ')':
      case '|':
      case '?':
      case '[':
      case ']':
      case '\\':
      case '.':
      case '+':
      case '*':
      case '{':
      case '}':
      case '^':
      case '$':
      case 0: return true;
      default: return false;
    }
  }

  bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
  char32_t take() { return unicode::next_scalar(s_, pos_); }

  uint32_t position(std::vector<char32_t> accepts) {
    std::sort(accepts.begin(), accepts.end());
    accepts.erase(std::unique(accepts.begin(), accepts.end()), accepts.end());
    a_.accepts.push_back(std::move(accepts));
    a_.follow.emplace_back();
    return static_cast<uint32_t>(a_.accepts.size() - 1);
  }

  // The union of its branches: nullable if any branch is, with the first and last sets joined.
  // "a|" is nullable because its second branch is the empty sequence.
  std::optional<Piece> alternation() {
    Piece out;
    out.nullable = false;
    while (true) {
      auto seq = sequence();
      if (!seq) return std::nullopt;
      out.nullable = out.nullable || seq->nullable;
      out.first.insert(out.first.end(), seq->first.begin(), seq->first.end());
      out.last.insert(out.last.end(), seq->last.begin(), seq->last.end());
      if (!at('|')) return out;
      ++pos_;
    }
  }

  // Glushkov concatenation. Example "ab?c", with positions a=0, b=1, c=2: follow[0]={1,2},
  // follow[1]={2}, first={0}, last={2}. b's `?` lets a be followed straight by c.
  std::optional<Piece> sequence() {
    Piece acc;  // the empty sequence
    while (pos_ < s_.size() && !at('|') && !at(')')) {
      auto item = atom();
      if (!item) return std::nullopt;
      if (at('?')) {
        ++pos_;
        item->nullable = true;
        if (at('?') || at('*') || at('+') || at('{')) return std::nullopt;
      }
      for (uint32_t p : acc.last) {
        auto& f = a_.follow[p];
        f.insert(f.end(), item->first.begin(), item->first.end());
      }
      if (acc.nullable) acc.first.insert(acc.first.end(), item->first.begin(), item->first.end());
      if (item->nullable) item->last.insert(item->last.end(), acc.last.begin(), acc.last.end());
      acc.last = std::move(item->last);
      acc.nullable = acc.nullable && item->nullable;
    }
    return acc;
  }

  // Each literal or list gets a fresh position even when an earlier one accepts the same
  // characters, because positions must stay distinct.
  std::optional<Piece> atom() {
    if (at('(')) {
      ++pos_;
      if (at('?')) return std::nullopt;  // flags and named groups
      auto inner = alternation();
      if (!inner || !at(')')) return std::nullopt;
      ++pos_;
      return inner;
    }
    std::vector<char32_t> accepts;
    if (at('[')) {
      ++pos_;
      while (pos_ < s_.size() && !at(']')) {
        char32_t m = take();
        // `-` and `:` are refused so that ranges and named classes are never read as plain
        // members; `^` is refused through special().
        if (special(m) || m == '-' || m == ':') return std::nullopt;
        accepts.push_back(m);
      }
      // An empty list `[]` or a list with no closing `]` fails.
      if (accepts.empty() || !at(']')) return std::nullopt;
      ++pos_;
    } else {
      if (pos_ >= s_.size()) return std::nullopt;
      char32_t c = take();
      if (special(c)) return std::nullopt;
      accepts.push_back(c);
    }
    uint32_t p = position(std::move(accepts));
    return Piece{false, {p}, {p}};
  }

  std::string_view s_;
  size_t pos_ = 0;
  PositionAutomaton a_;
};

// Gives the byte length of a UTF-8 sequence from its lead byte; a continuation byte counts as 1.
size_t scalar_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Walks the byte-ordered words of one group as a trie, stepping the
// automaton one character per level. `visit(states, depth, lo, hi)` sees each
// node whose prefix (the first `depth` bytes shared by the words at sorted
// positions lo..hi) can still begin a match, and answers whether to go below.
template <class Visit>
void walk(const GroupWords& words, const std::vector<uint32_t>& sorted, const PositionAutomaton& a, Visit&& visit) {
  // `start` marks the root, where no character has been read yet, so step() begins from the
  // `first` set.
  struct Node {
    size_t depth, lo, hi;
    bool start;
    std::vector<uint32_t> states;
  };
  // One stamp per position lets each step skip repeats without clearing the array between steps.
  std::vector<uint32_t> stamps(a.accepts.size(), 0);
  uint32_t stamp = 0;
  std::vector<Node> stack;
  stack.push_back({0, 0, sorted.size(), true, {}});
  std::vector<Node> children;
  while (!stack.empty()) {
    Node n = std::move(stack.back());
    stack.pop_back();
    const std::vector<uint32_t>* states = n.start ? nullptr : &n.states;
    if (n.lo >= n.hi || !visit(states, n.depth, n.lo, n.hi)) continue;
    size_t j = n.lo;
    while (j < n.hi && words[sorted[j]].size() == n.depth) ++j;
    children.clear();
    // Every word in lo..hi shares the first `depth` bytes and is in byte order. So partition_point
    // finds the end of the run that also shares the next character.
    while (j < n.hi) {
      std::string_view w = words[sorted[j]];
      // The length is clamped when a word ends in the middle of a sequence.
      size_t len = std::min(scalar_length(static_cast<unsigned char>(w[n.depth])), w.size() - n.depth);
      std::string_view next(w.data() + n.depth, len);
      auto end = std::partition_point(sorted.begin() + j, sorted.begin() + n.hi, [&](uint32_t pos) {
        return std::string_view(words[pos]).substr(n.depth, len) <= next;
      });
      size_t stop = end - sorted.begin();
      size_t at = 0;
      // Invalid bytes step with 0xFFFFFFFF. The built automaton accepts only scalars decoded from
      // valid UTF-8, so that branch dies.
      char32_t c = unicode::valid_utf8(next) ? unicode::next_scalar(next, at) : 0xFFFFFFFF;
      Node child{n.depth + len, j, stop, false, {}};
      a.step(states, c, child.states, stamps, ++stamp);
      // A child with no live positions is dropped because no word below it can match.
      if (!child.states.empty()) children.push_back(std::move(child));
      j = stop;
    }
    // Pushed in reverse so that the stack visits the children in byte order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(std::move(*it));
  }
}

// The words of a group share long beginnings (every form of a stem, every
// word of a first letter), so a comparison sort reads those beginnings again
// at every comparison. A three-way radix quicksort reads each byte of a word
// about once per partition and never compares what it has already split on.
void sort_in_byte_order(const GroupWords& words, std::vector<uint32_t>& order) {
  // Every word in [lo, hi) shares its first `depth` bytes.
  struct Range {
    size_t lo, hi, depth;
  };
  // Below this a plain insertion sort from the common depth is cheaper.
  constexpr size_t kSmall = 12;
  // A word that has ended gives -1, so it sorts before its longer extensions.
  auto byte_at = [&words](uint32_t w, size_t depth) -> int {
    std::string_view s = words[w];
    return depth < s.size() ? static_cast<unsigned char>(s[depth]) : -1;
  };
  auto tail = [&words](uint32_t w, size_t depth) {
    std::string_view s = words[w];
    return depth < s.size() ? s.substr(depth) : std::string_view();
  };
  // An explicit stack: a crafted word list cannot make the sort recurse deep.
  std::vector<Range> todo{{0, order.size(), 0}};
  while (!todo.empty()) {
    auto [lo, hi, depth] = todo.back();
    todo.pop_back();
    // The tails are compared from `depth` on because the bytes before it are equal.
    if (hi - lo < kSmall) {
      for (size_t i = lo + 1; i < hi; ++i) {
        uint32_t w = order[i];
        std::string_view key = tail(w, depth);
        size_t j = i;
        for (; j > lo && key < tail(order[j - 1], depth); --j) order[j] = order[j - 1];
        order[j] = w;
      }
      continue;
    }
    int a = byte_at(order[lo], depth), b = byte_at(order[lo + (hi - lo) / 2], depth), c = byte_at(order[hi - 1], depth);
    // Takes the median of three bytes. With a=5, b=9, c=7: max(min(5,9), min(max(5,9),7)) =
    // max(5,7) = 7.
    int pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
    size_t lt = lo, i = lo, gt = hi;
    // A three-way partition leaves [lo,lt) below the pivot, [lt,gt) equal to it and [gt,hi) above
    // it.
    while (i < gt) {
      int x = byte_at(order[i], depth);
      if (x < pivot) {
        std::swap(order[lt++], order[i++]);
      } else if (x > pivot) {
        std::swap(order[i], order[--gt]);
      } else {
        ++i;
      }
    }
    if (lo < lt) todo.push_back({lo, lt, depth});
    if (gt < hi) todo.push_back({gt, hi, depth});
    // Words that ended here are equal and already in place.
    if (pivot >= 0) todo.push_back({lt, gt, depth + 1});
  }
}

}  // namespace

std::optional<PositionAutomaton> PositionAutomaton::build(std::string_view body) {
  if (!unicode::valid_utf8(body)) return std::nullopt;
  return AutomatonBuilder(body).run();
}

// A null `from` is the start of the walk. Both `seen` and `accepts` must be sized to the position
// count, and each accepts list is sorted for binary_search.
void PositionAutomaton::step(const std::vector<uint32_t>* from, char32_t c, std::vector<uint32_t>& to,
                             std::vector<uint32_t>& seen, uint32_t stamp) const {
  to.clear();
  auto consider = [&](uint32_t q) {
    if (seen[q] == stamp) return;
    seen[q] = stamp;
    if (std::binary_search(accepts[q].begin(), accepts[q].end(), c)) to.push_back(q);
  };
  if (from == nullptr) {
    for (uint32_t q : first) consider(q);
  } else {
    for (uint32_t p : *from) {
      for (uint32_t q : follow[p]) consider(q);
    }
  }
}

// At the root nothing has been read, so the result is whether the pattern matches the empty text.
bool PositionAutomaton::accepting(const std::vector<uint32_t>* states) const {
  if (states == nullptr) return nullable;
  return std::any_of(states->begin(), states->end(), [&](uint32_t p) { return last[p]; });
}

// The automaton is built here; the RE2 expressions are built only on the first call of whole() or
// completion().
CompiledPattern::CompiledPattern(std::string body)
    : body_(std::move(body)), automaton_(PositionAutomaton::build(body_)) {}
CompiledPattern::~CompiledPattern() = default;

const re2::RE2* CompiledPattern::whole() const {
  // call_once compiles the expression once even under concurrent callers. The group keeps an
  // alternation anchored whole: for body "ab|c", an unwrapped "^ab|c$" would match "abx".
  std::call_once(whole_once_, [this] { whole_ = compile("^(?:" + body_ + ")$"); });
  return whole_.get();
}

const re2::RE2* CompiledPattern::completion() const {
  // The `.+` requires at least one more character, which is how a completion differs from a whole
  // match.
  std::call_once(completion_once_, [this] { completion_ = compile("^(?:" + body_ + ").+$"); });
  return completion_.get();
}

// Compiling happens outside the lock. Two threads may each build the same body; the later store
// replaces the earlier one, and each caller keeps its own copy.
std::shared_ptr<const CompiledPattern> PatternCache::get(std::string_view body) {
  {
    std::lock_guard lock(mutex_);
    if (const auto* hit = cache_.find(body)) return *hit;
  }
  auto p = std::make_shared<const CompiledPattern>(std::string(body));
  std::lock_guard lock(mutex_);
  cache_.store(std::string(body), p);
  return p;
}

bool matches_whole(const CompiledPattern& p, std::string_view word) {
  const re2::RE2* re = p.whole();
  return re != nullptr && re2::RE2::FullMatch(word, *re);
}

// Holds pointers into `data_`'s groups, which the shared reference keeps alive. Sorting waits
// until a group is first asked for.
GroupIndex::GroupIndex(std::shared_ptr<const DictionaryData> data) : data_(std::move(data)) {
  for (const auto& [key, words] : data_->groups) {
    auto g = std::make_unique<Group>();
    g->words = &words;
    groups_.emplace(key, std::move(g));
  }
}

// Sorts each group's positions once, on first use, under call_once, so concurrent readers see
// either no sort or a finished one.
const GroupIndex::Group* GroupIndex::group(std::string_view key) const {
  auto it = groups_.find(key);
  if (it == groups_.end()) return nullptr;
  const Group& g = *it->second;
  std::call_once(g.sorted_once, [&g] {
    g.sorted.resize(g.words->size());
    for (uint32_t i = 0; i < g.sorted.size(); ++i) g.sorted[i] = i;
    sort_in_byte_order(*g.words, g.sorted);
  });
  return &g;
}

void GroupIndex::sort_all() const {
  for (const auto& [key, g] : groups_) group(key);
}

// A linear RE2 test of every word; the positions come out ascending.
std::vector<uint32_t> GroupIndex::scan(std::string_view key, const re2::RE2* pattern) const {
  std::vector<uint32_t> out;
  auto it = groups_.find(key);
  if (it == groups_.end() || pattern == nullptr) return out;
  const auto& words = *it->second->words;
  for (uint32_t i = 0; i < words.size(); ++i) {
    if (re2::RE2::FullMatch(words[i], *pattern)) out.push_back(i);
  }
  return out;
}

std::vector<uint32_t> GroupIndex::scan_whole(std::string_view key, const CompiledPattern& p) const {
  return scan(key, p.whole());
}

std::vector<uint32_t> GroupIndex::scan_completions(std::string_view key, const CompiledPattern& p) const {
  return scan(key, p.completion());
}

// Words of exactly `depth` bytes that share those bytes are equal and come first in their range,
// so only the first needs checking. Returning true keeps the walk going deeper, and the final sort
// returns positions ascending, as scan does.
std::vector<uint32_t> GroupIndex::whole_matches(std::string_view key, const CompiledPattern& p) const {
  if (p.automaton() == nullptr) return scan_whole(key, p);
  std::vector<uint32_t> out;
  const Group* g = group(key);
  if (g == nullptr) return out;
  const auto& words = *g->words;
  walk(words, g->sorted, *p.automaton(), [&](const std::vector<uint32_t>* states, size_t depth, size_t lo, size_t hi) {
    std::string_view first = words[g->sorted[lo]];
    if (first.size() == depth && p.automaton()->accepting(states) && matches_whole(p, first)) {
      for (size_t k = lo; k < hi && words[g->sorted[k]].size() == depth; ++k) out.push_back(g->sorted[k]);
    }
    return true;
  });
  std::sort(out.begin(), out.end());
  return out;
}

// Once a prefix matches the whole pattern, every longer word below it is gathered and the branch
// is not walked further. `admit` filters positions on both paths.
std::vector<uint32_t> GroupIndex::completion_matches(std::string_view key, const CompiledPattern& p,
                                                     const std::function<bool(uint32_t)>& admit) const {
  std::vector<uint32_t> out;
  if (p.automaton() == nullptr) {
    for (uint32_t pos : scan_completions(key, p)) {
      if (admit(pos)) out.push_back(pos);
    }
    return out;
  }
  const Group* g = group(key);
  if (g == nullptr) return out;
  const auto& words = *g->words;
  walk(words, g->sorted, *p.automaton(), [&](const std::vector<uint32_t>* states, size_t depth, size_t lo, size_t hi) {
    std::string_view prefix(words[g->sorted[lo]].data(), depth);
    if (!p.automaton()->accepting(states) || !matches_whole(p, prefix)) return true;
    // R matches this prefix whole, so every longer word below it matches
    // R followed by at least one character, unless the rest holds a line
    // break, which "." does not match; the completion pattern decides those.
    for (size_t k = lo; k < hi; ++k) {
      std::string_view w = words[g->sorted[k]];
      if (w.size() <= depth || !admit(g->sorted[k])) continue;
      bool plain_rest = w.find('\n', depth) == std::string::npos;
      if (plain_rest || (p.completion() && re2::RE2::FullMatch(w, *p.completion()))) out.push_back(g->sorted[k]);
    }
    return false;
  });
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace zarvik::suggest
