// The compiled-in English word list (english-words.json): English words
// with their Bangla loanword spellings.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvik::sources {

// The consonant outline of an English word as it sounds, and of a Bangla
// spelling: one class letter per consonant sound (K G N C J T D P F B M R L
// S H, and for English X for ch and Q for th), vowels and glides left out,
// repeats merged. computer and কম্পিউটার both give "KMPTR".
std::string english_outline(std::string_view word);
std::string bangla_outline(std::string_view word);

// A Bangla spelling is a loanword spelling of the English word (and not a
// translation) when their outlines start and end with the same class and
// differ by at most one edit (two from eight classes on); outlines of fewer
// than four classes must be equal. Classes that English letters leave open
// match each other (s and z sounds, hard and soft g, ch, th).
bool sounds_alike(std::string_view english, std::string_view bangla);

struct EnglishEntry {
  std::string en;
  std::vector<std::string> bn;
  bool bangla_first = false;
};

// Collects candidate spellings and keeps the checked ones.
class EnglishListBuilder {
 public:
  // `round_trips`: whether the phonetic rules can produce the spelling.
  explicit EnglishListBuilder(std::function<bool(const std::string&)> round_trips)
      : round_trips_(std::move(round_trips)) {}

  // Our own list: every spelling that round-trips is kept, in the given
  // order, ahead of any found elsewhere. Returns the spellings that failed
  // a check, as "en<TAB>bn<TAB>reason" lines, so that typing slips show.
  std::vector<std::string> add_own(const std::string& en, const std::vector<std::string>& bn);

  // A pair found in a catalogue or in CLDR, seen `count` times; kept when it
  // sounds alike and round-trips.
  void add_found(const std::string& en, const std::string& bn, uint64_t count);

  // The entries sorted by `en`, each with at most three spellings: ours
  // first, then the more often seen.
  std::vector<EnglishEntry> entries() const;

  size_t rejected() const { return rejected_; }

 private:
  struct Spellings {
    std::vector<std::string> own;
    std::map<std::string, uint64_t> found;
  };
  std::function<bool(const std::string&)> round_trips_;
  std::map<std::string, Spellings> words_;
  std::map<std::string, bool> checked_;
  size_t rejected_ = 0;
  bool check(const std::string& bn);
};

// One object per line, two spaces of indentation, ": " and ", " between
// items, "banglaFirst" only when set.
std::string write_english_list(const std::vector<EnglishEntry>& entries);

}  // namespace zarvik::sources
