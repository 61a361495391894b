/*
 * Implements the suggestion list's helpers, its JSON reading and writing for the engine, the text
 * names of the typing modes, and the options constructor that clamps the candidate count.
 */
#include "Suggestions.h"

#include <algorithm>

#include "EngineJSON.h"

namespace zarvik {

const Suggestions& Suggestions::empty() {
  static const Suggestions none;
  return none;
}

bool Suggestions::isNotStandard(std::string_view word) const {
  // Flags are candidate indexes. With candidates {a, b, c} and notStandard {1, 5, -1}, only b
  // matches; 5 and -1 fall outside the list and are skipped instead of indexing out of range.
  return std::any_of(notStandard.begin(), notStandard.end(), [&](int64_t i) {
    return i >= 0 && static_cast<size_t>(i) < candidates.size() && candidates[i] == word;
  });
}

void from_json(const nlohmann::json& j, Suggestions& s) {
  using namespace engine_json;
  s.roman = string(member(j, "roman"));
  s.candidates = list(member(j, "candidates"), string);
  s.selectedIndex = integer(member(j, "selectedIndex"));
  s.phonetic = string(member(j, "phonetic"));
  const auto* marks = optionalMember(j, "notStandard");
  s.notStandard = marks ? list(*marks, integer) : std::vector<int64_t>{};
}

template <>
std::string encodeEngineJSON<Suggestions>(const Suggestions& s) {
  try {
    // ordered_json keeps members in insertion order. dump throws on strings that are not valid
    // UTF-8, and that case is answered with the text null.
    nlohmann::ordered_json j = {{"roman", s.roman},
                                {"candidates", s.candidates},
                                {"selectedIndex", s.selectedIndex},
                                {"phonetic", s.phonetic},
                                {"notStandard", s.notStandard}};
    return j.dump();
  } catch (const nlohmann::json::exception&) { return "null"; }
}

std::string_view rawValue(TypingMode m) {
  switch (m) {
    case TypingMode::phoneticFirst: return "phoneticFirst";
    case TypingMode::phoneticOnly: return "phoneticOnly";
    // dictionary falls out of the switch to the shared return, so any value outside the three
    // enumerators also reads as dictionary.
    case TypingMode::dictionary: break;
  }
  return "dictionary";
}

// The match is exact and case-sensitive against the three raw values; anything else is nullopt.
std::optional<TypingMode> typingMode(std::string_view text) {
  for (TypingMode m : allTypingModes) {
    if (rawValue(m) == text) return m;
  }
  return std::nullopt;
}

// For example, 0 becomes 1 and 20 becomes 9.
SuggestionOptions::SuggestionOptions(TypingMode mode, int64_t maxCandidates, bool rememberPicks, bool englishWords,
                                     bool smart)
    : mode(mode),
      maxCandidates(std::clamp<int64_t>(maxCandidates, 1, 9)),
      rememberPicks(rememberPicks),
      englishWords(englishWords),
      smart(smart) {}

}  // namespace zarvik
