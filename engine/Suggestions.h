// The suggestion list of one spelling, the typing modes and the options of
// a suggestion query, as the application holds them.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EngineBridge.h"

namespace zarvik {

struct Suggestions {
  std::string roman;
  std::vector<std::string> candidates;
  int64_t selectedIndex = 0;
  std::string phonetic;
  std::vector<int64_t> notStandard;

  // No spelling, no candidates.
  static const Suggestions& empty();

  // Whether the word is a candidate flagged as non-standard; indexes beyond
  // the list never match.
  bool isNotStandard(std::string_view word) const;

  bool operator==(const Suggestions&) const = default;
};

// Reading needs "roman", "candidates", "selectedIndex" and "phonetic"; a
// missing "notStandard" is an empty list. Writing gives all five members in
// field order.
void from_json(const nlohmann::json& j, Suggestions& s);
template <>
std::string encodeEngineJSON<Suggestions>(const Suggestions& s);

// How suggestions are built and ordered. The engine takes the position.
enum class TypingMode : uint8_t { dictionary, phoneticFirst, phoneticOnly };
inline constexpr std::array<TypingMode, 3> allTypingModes = {TypingMode::dictionary, TypingMode::phoneticFirst,
                                                             TypingMode::phoneticOnly};
// "dictionary", "phoneticFirst", "phoneticOnly".
std::string_view rawValue(TypingMode m);
std::optional<TypingMode> typingMode(std::string_view text);
inline uint32_t modeByte(TypingMode m) { return static_cast<uint32_t>(m); }

struct SuggestionOptions {
  TypingMode mode = TypingMode::dictionary;
  int64_t maxCandidates = 9;
  bool rememberPicks = true;
  bool englishWords = true;
  bool smart = true;

  // The options of a new composer.
  SuggestionOptions() = default;
  // Limits maxCandidates to 1...9; assigning the field later does not.
  SuggestionOptions(TypingMode mode, int64_t maxCandidates, bool rememberPicks, bool englishWords, bool smart);

  bool operator==(const SuggestionOptions&) const = default;
};

}  // namespace zarvik
