// Bangla text back to roman letters: finds a spelling that the phonetic rules
// turn into exactly the given Bangla, choosing what a typist would naturally
// type (lower case first, then the fewest capitals and marks, then the
// shortest). The data generators use it to write roman keys and values that
// are known to convert back.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "parser.h"

namespace zarvik::romanizer {

// A roman spelling R with parser::convert(phonetic, R) == bangla, or nothing
// when the rules cannot produce `bangla` from Latin letters and ASCII marks.
// Text that is not valid UTF-8 gives nothing; the empty text gives the
// empty spelling.
std::optional<std::string> romanize(const parser::RuleSet& phonetic, std::string_view bangla);

// A constrained search, for checking keys that are typed after other text.
struct Search {
  // Roman text typed before the spelling (a word stem), or empty: printable
  // ASCII without capitals that the rules lower (else nothing is found).
  std::string before;
  // When given, the spelling must consist of these letters once capitals are
  // lowered and backticks removed: "gulo" admits "gulO", which converts to
  // গুলো although "gulo" itself gives গুল.
  std::optional<std::string> plain;
};

// The best spelling R with parser::convert(phonetic, search.before + R) ==
// `whole`, where `whole` is the Bangla of the stem and the spelling together
// (so that the caller decides how the two join).
std::optional<std::string> romanize(const parser::RuleSet& phonetic, std::string_view whole, const Search& search);

// The same searches over a table built once from the rules; use it when
// romanizing many words. It refers to `phonetic`, which must outlive it.
// The free functions above keep one such table per thread, for the last
// rule set seen.
class Romanizer {
 public:
  explicit Romanizer(const parser::RuleSet& phonetic);
  ~Romanizer();
  Romanizer(Romanizer&&) noexcept;
  Romanizer& operator=(Romanizer&&) noexcept;

  std::optional<std::string> romanize(std::string_view bangla) const;
  std::optional<std::string> romanize(std::string_view whole, const Search& search) const;

  struct Table;  // built from the rules; opaque

 private:
  const parser::RuleSet* rules_;
  std::unique_ptr<const Table> table_;
};

// The spelling with capitals lowered and backticks removed: what a typist
// who ignores case and marks would enter.
std::string plain_letters(std::string_view roman);
// Lower-case a-z only: the keys such a typist presses for the spelling.
std::string key_letters(std::string_view roman);

}  // namespace zarvik::romanizer
