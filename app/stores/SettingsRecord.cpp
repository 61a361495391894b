/*
 * Turns the stored settings record into JSON text and back, and maps theme, style and crown-colour
 * enums to and from their stored words. One table of key and member-pointer pairs drives both
 * directions: decoding reads each listed key through take, which checks the JSON type per member,
 * and encoding writes every member through give. Text that does not parse as a whole is salvaged
 * member by member by a hand scanner, so one bad value costs only its own setting.
 * migrateFromDefaults builds a record from older per-key defaults, and the Of functions turn
 * stored words into enums with fixed fallbacks.
 */
#include "SettingsRecord.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <variant>

#include "UserDefaults.h"

namespace zarvik::app {

namespace {

// Index order must match each enum's order: fromText casts a position to the enum and rawValue
// indexes by the enum's value.
constexpr std::array<std::string_view, 3> themeTexts = {"system", "light", "dark"};
constexpr std::array<std::string_view, 5> styleTexts = {"guided", "whisper", "spotlight", "perched", "cards"};
constexpr std::array<std::string_view, 6> crownTexts = {"navy", "sky", "leaf", "grape", "coral", "ink"};

// Exact, case-sensitive search: dark gives the WindowTheme at index 2, Dark gives nothing.
template <class E, size_t N>
std::optional<E> fromText(const std::array<std::string_view, N>& texts, std::string_view text) {
  for (size_t i = 0; i < N; ++i)
    if (texts[i] == text) return static_cast<E>(i);
  return std::nullopt;
}

using Field = std::variant<bool StoredSettings::*, int64_t StoredSettings::*, double StoredSettings::*,
                           std::string StoredSettings::*, std::vector<std::string> StoredSettings::*>;

struct Member {
  const char* key;
  Field field;
};

// Declaration order, which is also the order members are decoded in.
const std::array<Member, 32>& members() {
  using S = StoredSettings;
  // A setting not listed here is never read or written.
  static const std::array<Member, 32> table = {{
      {"typingMode", &S::typingMode},
      {"maxSuggestions", &S::maxSuggestions},
      {"rememberPicks", &S::rememberPicks},
      {"englishWords", &S::englishWords},
      {"banglaDigits", &S::banglaDigits},
      {"dariFullStop", &S::dariFullStop},
      {"enterAddsNewline", &S::enterAddsNewline},
      {"saveHistory", &S::saveHistory},
      {"historyRetentionDays", &S::historyRetentionDays},
      {"excludedApps", &S::excludedApps},
      {"fontSize", &S::fontSize},
      {"candidateTheme", &S::candidateTheme},
      {"candidateStyle", &S::candidateStyle},
      {"crownColor", &S::crownColor},
      {"appTheme", &S::appTheme},
      {"keyboardLayout", &S::keyboardLayout},
      {"fixedVowelForming", &S::fixedVowelForming},
      {"fixedOldReph", &S::fixedOldReph},
      {"fixedChandraFix", &S::fixedChandraFix},
      {"fixedOldKarOrder", &S::fixedOldKarOrder},
      {"fixedTraditionalKar", &S::fixedTraditionalKar},
      {"spellIgnoreSingle", &S::spellIgnoreSingle},
      {"spellIgnoreNumbers", &S::spellIgnoreNumbers},
      {"spellIgnoreAssamese", &S::spellIgnoreAssamese},
      {"spellIgnoreAncient", &S::spellIgnoreAncient},
      {"smartSuggestions", &S::smartSuggestions},
      {"nextWord", &S::nextWord},
      {"learnFromTyping", &S::learnFromTyping},
      {"shareLearning", &S::shareLearning},
      {"checkWriting", &S::checkWriting},
      {"checkEnglish", &S::checkEnglish},
      {"wordModel", &S::wordModel},
  }};
  return table;
}

// A JSON number with no fractional part that fits a signed 64-bit integer.
std::optional<int64_t> integer(const nlohmann::json& v) {
  // Signed values pass as they are, and unsigned ones above INT64_MAX are refused. Floats count
  // only when whole and finite, so 7.0 gives 7 and 7.5 is refused, and the ±9.2e18 bound keeps the
  // cast inside the int64 range.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(u);
    return std::nullopt;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && d >= -9.2e18 && d <= 9.2e18) return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

// Reads one member into the record; false when the value has another type
// (the record then keeps its default for it).
bool take(StoredSettings& record, const Field& field, const nlohmann::json& v) {
  // Dispatches on the member pointer's type; the branch for each alternative is fixed at compile
  // time.
  return std::visit(
      [&](auto member) -> bool {
        using T = std::remove_reference_t<decltype(record.*member)>;
        if constexpr (std::is_same_v<T, bool>) {
          if (!v.is_boolean()) return false;
          record.*member = v.get<bool>();
        } else if constexpr (std::is_same_v<T, int64_t>) {
          auto i = integer(v);
          if (!i) return false;
          record.*member = *i;
        } else if constexpr (std::is_same_v<T, double>) {
          // Any JSON number is accepted, integer or not.
          if (!v.is_number()) return false;
          record.*member = v.get<double>();
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (!v.is_string()) return false;
          record.*member = v.get<std::string>();
        } else {
          if (!v.is_array()) return false;
          std::vector<std::string> list;
          for (const auto& e : v) {
            // One non-string element refuses the whole list, so ["a", 1] leaves the default in
            // place.
            if (!e.is_string()) return false;
            list.push_back(e.get<std::string>());
          }
          record.*member = std::move(list);
        }
        return true;
      },
      field);
}

nlohmann::json give(const StoredSettings& record, const Field& field) {
  // Each member type converts through nlohmann's own conversions, strings and string lists
  // included.
  return std::visit([&](auto member) { return nlohmann::json(record.*member); }, field);
}

}  // namespace

std::string_view rawValue(WindowTheme t) { return themeTexts[static_cast<size_t>(t)]; }
std::optional<WindowTheme> windowTheme(std::string_view text) { return fromText<WindowTheme>(themeTexts, text); }
std::string_view rawValue(CandidateStyle s) { return styleTexts[static_cast<size_t>(s)]; }
std::optional<CandidateStyle> candidateStyle(std::string_view text) {
  return fromText<CandidateStyle>(styleTexts, text);
}
std::string_view rawValue(CrownColor c) { return crownTexts[static_cast<size_t>(c)]; }
std::optional<CrownColor> crownColor(std::string_view text) { return fromText<CrownColor>(crownTexts, text); }

// The password managers of a Linux desktop, by the names the input method
// knows a client by: the program name a GTK client gives, or the window
// class of a Qt or other client.
const std::vector<std::string>& defaultExcludedApps() {
  // Both letter cases are listed where clients differ, because exclusion is matched exactly.
  static const std::vector<std::string> apps = {
      "seahorse",  "Seahorse",  // GNOME Passwords and Keys
      "KeePassXC", "keepassxc", "1Password", "Bitwarden", "bitwarden", "secrets", "kwalletmanager5",
  };
  return apps;
}

namespace {

// The members of a top-level object whose text does not read as a whole
// (a NaN, a byte that is not UTF-8): each member's value is read on its
// own, so one bad token costs only its member. None when the text is not
// one whole object. Members whose key or value does not read are named in
// `unreadable` (by their key when it reads).
std::optional<nlohmann::json> readMembers(std::string_view text, std::vector<std::string>& unreadable) {
  size_t i = 0;
  // The scanner walks a single index i; space skips JSON whitespace only.
  auto space = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  };
  // The end of the string that starts at `i` (its closing quote), or npos.
  auto stringEnd = [&](size_t from) {
    for (size_t k = from + 1; k < text.size(); ++k) {
      // A backslash skips the next character, so an escaped quote does not end the string.
      if (text[k] == '\\') ++k;
      else if (text[k] == '"') return k;
    }
    return std::string_view::npos;
  };
  space();
  // Only text that starts with an object can be salvaged.
  if (i >= text.size() || text[i] != '{') return std::nullopt;
  ++i;
  nlohmann::json object = nlohmann::json::object();
  for (;;) {
    space();
    if (i >= text.size() || text[i] != '"') break;
    const size_t keyEnd = stringEnd(i);
    if (keyEnd == std::string_view::npos) break;
    // The key is parsed as a JSON string so its escapes are decoded; a key that fails still lets
    // the scan move on, and its member is reported without a name.
    auto key = nlohmann::json::parse(text.substr(i, keyEnd + 1 - i), nullptr, false);
    i = keyEnd + 1;
    space();
    if (i >= text.size() || text[i] != ':') break;
    ++i;
    // The value runs to the next ',' or '}' outside strings and brackets.
    const size_t start = i;
    int depth = 0;
    // A closing bracket at depth 0 is the object's own end and a comma at depth 0 ends this
    // member; strings are jumped over whole.
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '"') {
        i = stringEnd(i);
        // An unclosed string jumps to the last byte, so the scan ends and the text cannot read as
        // a whole object.
        if (i == std::string_view::npos) i = text.size() - 1;
      } else if (c == '[' || c == '{') {
        ++depth;
      } else if (c == ']' || c == '}') {
        if (depth == 0) break;
        --depth;
      } else if (c == ',' && depth == 0) {
        break;
      }
    }
    // The slice keeps its surrounding whitespace, which the parser accepts: in {"fontSize": NaN,
    // "saveHistory": true} the NaN fails, fontSize is named unreadable and saveHistory is kept.
    auto value = nlohmann::json::parse(text.substr(start, i - start), nullptr, false);
    if (!key.is_string()) unreadable.emplace_back("(a member whose name does not read)");
    else if (value.is_discarded()) unreadable.push_back(key.get<std::string>());
    else object[key.get<std::string>()] = std::move(value);
    if (i < text.size() && text[i] == '}') {
      // Only a whole object counts: a file cut short did not read.
      ++i;
      space();
      // Anything after the closing brace besides whitespace makes the text unreadable.
      if (i != text.size()) return std::nullopt;
      return object;
    }
    // A missing comma between members ends the scan with nothing.
    if (i >= text.size() || text[i] != ',') break;
    ++i;
  }
  return std::nullopt;
}

}  // namespace

SettingsDecoding decodeSettings(std::string_view bytes) {
  SettingsDecoding result;
  // Parsed without exceptions; a failure shows as a discarded value.
  auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_discarded()) {
    // Keep what reads, as for values of the wrong type.
    std::vector<std::string> unreadable;
    auto members = readMembers(bytes, unreadable);
    // If salvage fails, or finds every member readable, the result is returned as first made.
    if (!members || unreadable.empty()) return result;
    json = std::move(*members);
    result.rejected = std::move(unreadable);
  }
  if (!json.is_object()) return result;
  StoredSettings record;
  for (const auto& m : members()) {
    auto it = json.find(m.key);
    // A missing or null key keeps the default and is not counted as rejected.
    if (it == json.end() || it->is_null()) continue;
    // A wrong type is rejected by key, and the record keeps its default for that member.
    if (!take(record, m.field, *it)) result.rejected.emplace_back(m.key);
  }
  result.record = std::move(record);
  return result;
}

std::string encodeSettings(const StoredSettings& record) {
  // nlohmann's default object sorts keys, so the file lists settings alphabetically rather than in
  // table order.
  nlohmann::json json = nlohmann::json::object();  // keys sort themselves
  for (const auto& m : members()) json[m.key] = give(record, m.field);
  // Two-space indent, non-ASCII kept as is, and bytes that are not UTF-8 replaced rather than
  // throwing; a final newline ends the file.
  return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

StoredSettings migrateFromDefaults(const platform::UserDefaults& defaults) {
  StoredSettings record;
  auto boolean = [&](const char* key) -> std::optional<bool> {
    auto v = defaults.object(key);
    if (v && v->is_boolean()) return v->get<bool>();
    return std::nullopt;
  };
  auto whole = [&](const char* key) -> std::optional<int64_t> {
    auto v = defaults.object(key);
    return v ? integer(*v) : std::nullopt;
  };
  // The old useDictionary flag matters only when there is no typingMode string: false gives
  // phoneticOnly, and true or absent gives dictionary, since an empty optional never equals false.
  const auto useDictionary = boolean("useDictionary");
  if (auto mode = defaults.stringForKey("typingMode")) record.typingMode = *mode;
  else record.typingMode = useDictionary == false ? "phoneticOnly" : "dictionary";
  record.maxSuggestions = whole("maxSuggestions").value_or(7);
  record.rememberPicks = boolean("rememberPicks").value_or(true);
  record.banglaDigits = boolean("banglaDigits").value_or(true);
  record.dariFullStop = boolean("dariFullStop").value_or(true);
  record.enterAddsNewline = boolean("enterAddsNewline").value_or(false);
  record.saveHistory = boolean("saveHistory").value_or(true);
  record.historyRetentionDays = whole("historyRetentionDays").value_or(0);
  record.excludedApps = defaults.stringArrayForKey("excludedApps").value_or(defaultExcludedApps());
  // A fontSize that is not a number leaves the record's default.
  if (auto size = defaults.object("fontSize"); size && size->is_number()) record.fontSize = size->get<double>();
  // The candidate theme comes from the older windowTheme key; settings not read here keep the
  // record's defaults.
  record.candidateTheme = defaults.stringForKey("windowTheme").value_or("system");
  record.appTheme = defaults.stringForKey("appTheme").value_or("light");
  return record;
}

TypingMode typingModeOf(std::string_view text) { return typingMode(text).value_or(TypingMode::dictionary); }
WindowTheme candidateThemeOf(std::string_view text) { return windowTheme(text).value_or(WindowTheme::system); }
// Unlike the candidate theme, an unknown word falls back to light, not system: sepia gives light
// here and system in candidateThemeOf.
WindowTheme appThemeOf(std::string_view text) {
  auto t = windowTheme(text);
  return t == WindowTheme::system || t == WindowTheme::dark ? *t : WindowTheme::light;
}
CandidateStyle candidateStyleOf(std::string_view text) { return candidateStyle(text).value_or(CandidateStyle::guided); }
CrownColor crownColorOf(std::string_view text) { return crownColor(text).value_or(CrownColor::navy); }

}  // namespace zarvik::app
