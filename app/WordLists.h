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
  // None when the bytes are not JSON or not one array.
  std::optional<std::vector<T>> list;
  // Elements that broke the rules and were left out.
  int skipped = 0;
};

ListDecoding<UserWord> decodeUserWords(std::string_view bytes);
std::string encodeUserWords(const std::vector<UserWord>& words);

// Every member of an element is optional; an element with a member of the
// wrong type, or with a member given twice, is left out.
ListDecoding<EnglishWord> decodeEnglishWords(std::string_view bytes);
// Pretty-printed, keys sorted, "/" not escaped.
std::string encodeEnglishWords(const std::vector<EnglishWord>& words);

// The map the engine takes: words with an empty roman or text are left out;
// a later roman replaces an earlier one. Nothing is trimmed or folded.
std::map<std::string, std::string> userDictionary(const std::vector<UserWord>& words);

}  // namespace zarvik::app
