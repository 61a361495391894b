// The user's own words (user-dictionary.json) and English word edits
// (english-words.json): their records and how the files are read and written.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EnglishWord.h"

namespace zarvik::app {

struct UserWord {
  std::string id;  // UUID, 36 characters, upper-case hexadecimal
  std::string roman;
  std::string text;

  // A new word with a fresh random identifier.
  static UserWord make(std::string roman, std::string text);
  bool operator==(const UserWord&) const = default;
};

// Whether the text is a hyphenated UUID (either case); upper-cases it.
std::optional<std::string> normalizedUUID(std::string_view text);

template <class T>
struct ListDecoding {
  // None when the bytes are not JSON or not one array, or too many.
  std::optional<std::vector<T>> list;
  // Elements that broke the rules and were left out.
  int skipped = 0;
  // Elements past the limit, left out; elements whose lists were cut.
  int dropped = 0;
  int cut = 0;
  bool tooLarge = false;
  // Whether the list is not all of what the file holds.
  bool partial() const { return skipped > 0 || dropped > 0 || cut > 0; }
};

ListDecoding<UserWord> decodeUserWords(std::string_view bytes);
std::string encodeUserWords(const std::vector<UserWord>& words);

// What one English-words file may hold: far more than anyone edits by hand,
// and little enough to read at every start in a few dozen milliseconds.
inline constexpr size_t maxEnglishListBytes = 8u << 20;
inline constexpr size_t maxEnglishEntries = 20'000;
inline constexpr size_t maxEnglishSpellings = 32;

// Every member of an element is optional; an element with a member of the
// wrong type, or with a member given twice, is left out. Read in one pass;
// a file over the size limit is not read, elements past the entry limit
// are dropped and spellings past their limit cut.
ListDecoding<EnglishWord> decodeEnglishWords(std::string_view bytes);
// Pretty-printed, keys sorted, "/" not escaped.
std::string encodeEnglishWords(const std::vector<EnglishWord>& words);

// The map the engine takes: words with an empty roman or text are left out;
// a later roman replaces an earlier one. Nothing is trimmed or folded.
std::map<std::string, std::string> userDictionary(const std::vector<UserWord>& words);

}  // namespace zarvik::app
