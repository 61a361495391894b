#include "InputSources.h"

#include <algorithm>
#include <cctype>

namespace zarvik::platform {

std::optional<std::string> IBusInputSources::currentEngine() {
  auto result = tools_.runQuietly({"ibus", "engine"});
  if (result.exitCode != 0) return std::nullopt;
  std::string name = result.output;
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  if (name.empty()) return std::nullopt;
  return name;
}

bool IBusInputSources::selectEngine(const std::string& name) {
  // An engine name is one argument; it can never become an option of the tool.
  if (name.empty() || name[0] == '-') return false;
  return tools_.runQuietly({"ibus", "engine", name}).exitCode == 0;
}

std::vector<std::string> IBusInputSources::enabledEngines() {
  // IBus keeps the user's list in its settings as a GVariant array of
  // strings: ['xkb:us::eng', 'zarvik'] (or "@as []" when empty).
  auto result = tools_.runQuietly({"gsettings", "get", "org.freedesktop.ibus.general", "preload-engines"});
  std::vector<std::string> engines;
  if (result.exitCode != 0) return engines;
  const std::string& text = result.output;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\'') continue;
    const size_t end = text.find('\'', i + 1);
    if (end == std::string::npos) break;
    if (end > i + 1) engines.push_back(text.substr(i + 1, end - i - 1));
    i = end;
  }
  return engines;
}

namespace {

// Engine names as IBus makes them; anything else could change the meaning
// of the list we hand to gsettings.
bool plainEngineName(const std::string& name) {
  return !name.empty() && name[0] != '-' && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == ':' || c == '_' || c == '.' || c == '-' || c == '@';
  });
}

}  // namespace

bool IBusInputSources::enableEngine(const std::string& name) {
  if (!plainEngineName(name)) return false;
  auto engines = enabledEngines();
  if (std::find(engines.begin(), engines.end(), name) != engines.end()) return true;
  engines.push_back(name);
  std::string list = "[";
  for (const auto& engine : engines) {
    if (!plainEngineName(engine)) continue;
    if (list.size() > 1) list += ", ";
    list += "'" + engine + "'";
  }
  list += "]";
  return tools_.run({"gsettings", "set", "org.freedesktop.ibus.general", "preload-engines", list}).exitCode == 0;
}

}  // namespace zarvik::platform
