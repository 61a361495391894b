// The record kept in settings.json, how a file is read into it, how it is
// written, and how it is built from the user defaults of older versions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Suggestions.h"

namespace zarvik::platform {
class UserDefaults;
}

namespace zarvik::app {

enum class WindowTheme { system, light, dark };
std::string_view rawValue(WindowTheme t);
// Exactly "system", "light" or "dark".
std::optional<WindowTheme> windowTheme(std::string_view text);

enum class CandidateStyle { guided, whisper, spotlight, perched, cards };
std::string_view rawValue(CandidateStyle s);
std::optional<CandidateStyle> candidateStyle(std::string_view text);

enum class CrownColor { navy, sky, leaf, grape, coral, ink };
std::string_view rawValue(CrownColor c);
std::optional<CrownColor> crownColor(std::string_view text);

const std::vector<std::string>& defaultExcludedApps();

// Texts stand for the enumerations, exactly as read.
struct StoredSettings {
  std::string typingMode = "dictionary";
  int64_t maxSuggestions = 7;
  bool rememberPicks = true;
  bool englishWords = true;
  bool banglaDigits = true;
  bool dariFullStop = true;
  bool enterAddsNewline = false;
  bool saveHistory = true;
  int64_t historyRetentionDays = 0;
  std::vector<std::string> excludedApps = defaultExcludedApps();
  double fontSize = 18.0;
  std::string candidateTheme = "system";
  std::string candidateStyle = "guided";
  std::string crownColor = "navy";
  std::string appTheme = "light";
  std::string keyboardLayout = "phonetic";
  bool fixedVowelForming = true;
  bool fixedOldReph = true;
  bool fixedChandraFix = true;
  bool fixedOldKarOrder = false;
  bool fixedTraditionalKar = false;
  bool spellIgnoreSingle = true;
  bool spellIgnoreNumbers = true;
  bool spellIgnoreAssamese = true;
  bool spellIgnoreAncient = true;
  bool smartSuggestions = true;
  bool nextWord = true;
  bool learnFromTyping = true;
  bool shareLearning = false;
  bool checkWriting = true;
  bool checkEnglish = true;
  std::string wordModel;

  bool operator==(const StoredSettings&) const = default;
};

struct SettingsDecoding {
  // None when the bytes are not JSON or not one JSON object.
  std::optional<StoredSettings> record;
  // Members present with a value of the wrong type: each took its default
  // alone, so one bad value never costs the others.
  std::vector<std::string> rejected;
};

SettingsDecoding decodeSettings(std::string_view bytes);
// All 32 members, pretty-printed with sorted keys.
std::string encodeSettings(const StoredSettings& record);
// The record the older user-defaults keys describe; only reads them.
StoredSettings migrateFromDefaults(const platform::UserDefaults& defaults);

// The conversions of the record's texts into the settings' enumerations;
// unknown texts give the defaults.
TypingMode typingModeOf(std::string_view text);
WindowTheme candidateThemeOf(std::string_view text);
WindowTheme appThemeOf(std::string_view text);
CandidateStyle candidateStyleOf(std::string_view text);
CrownColor crownColorOf(std::string_view text);

}  // namespace zarvik::app
