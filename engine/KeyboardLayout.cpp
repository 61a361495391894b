/*
 * Decodes the engine's built-in layouts once into a static list. Each layout's five text members
 * are required, and its "keys" object maps key names to text that is optional in each shift state.
 */
#include "KeyboardLayout.h"

#include "EngineBridge.h"
#include "EngineJSON.h"

namespace zarvik {

namespace {

// Missing or null gives none; a non-string value fails the whole layout.
std::optional<std::string> optionalText(const nlohmann::json& j, const char* name) {
  const auto* v = engine_json::optionalMember(j, name);
  return v ? std::optional<std::string>(engine_json::string(*v)) : std::nullopt;
}

}  // namespace

void from_json(const nlohmann::json& j, KeyboardLayout::KeyStates& states) {
  states.normal = optionalText(j, "normal");
  states.shift = optionalText(j, "shift");
  states.altGr = optionalText(j, "altGr");
  states.shiftAltGr = optionalText(j, "shiftAltGr");
}

void from_json(const nlohmann::json& j, KeyboardLayout& layout) {
  using namespace engine_json;
  layout.id = string(member(j, "id"));
  layout.name = string(member(j, "name"));
  layout.version = string(member(j, "version"));
  layout.developer = string(member(j, "developer"));
  layout.comment = string(member(j, "comment"));
  const auto& keys = member(j, "keys");
  // member checks only that "keys" is present. On an array, items() would yield indices as key
  // names, so any non-object is rejected.
  if (!keys.is_object()) wrongKind(keys, "an object");
  // Clearing first keeps a reused layout from retaining keys from an earlier decode.
  layout.keys.clear();
  for (const auto& [name, states] : keys.items()) layout.keys[name] = states.get<KeyboardLayout::KeyStates>();
}

const std::vector<KeyboardLayout>& KeyboardLayout::all() {
  // A static local is initialised once, safely across threads. A failed decode leaves the list
  // empty for the rest of the process.
  static const std::vector<KeyboardLayout> layouts =
      decodeEngineJSON<std::vector<KeyboardLayout>>(core_layouts()).value_or(std::vector<KeyboardLayout>{});
  return layouts;
}

}  // namespace zarvik
