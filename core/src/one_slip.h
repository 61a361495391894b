// The spellings one slip of the hand from a word typed in Latin letters.
#pragma once

#include <string>
#include <string_view>

namespace zarvik {

// Calls `visit(key, i)` for each spelling one slip from `word` (lower-case
// ASCII letters), where i is the place of the slip and the first i letters
// are kept: a letter added at i, the letter at i changed to another that
// `may_change(to, from)` allows, the letter at i left out (of a double,
// once) and the letters at i and i + 1 swapped. The walk stops at the first
// place i for which `go_on(i)` is false.
template <class GoOn, class MayChange, class Visit>
void for_each_one_slip(std::string_view word, GoOn&& go_on, MayChange&& may_change, Visit&& visit) {
  const size_t n = word.size();
  std::string key;
  for (size_t i = 0; i <= n && go_on(i); ++i) {
    const std::string_view head = word.substr(0, i), tail = word.substr(i);
    for (char c = 'a'; c <= 'z'; ++c) {
      key.assign(head).push_back(c);
      key.append(tail);
      visit(key, i);  // a letter added
      if (i < n && c != word[i] && may_change(c, word[i])) {
        key.assign(head).push_back(c);
        key.append(tail.substr(1));
        visit(key, i);  // a letter changed
      }
    }
    if (i < n && (i == 0 || word[i] != word[i - 1])) {
      key.assign(head).append(tail.substr(1));
      visit(key, i);  // a letter left out (of a double, once)
    }
    if (i + 1 < n && word[i] != word[i + 1]) {
      key.assign(head).push_back(word[i + 1]);
      key.push_back(word[i]);
      key.append(tail.substr(2));
      visit(key, i);  // two letters swapped
    }
  }
}

}  // namespace zarvik
