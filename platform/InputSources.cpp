#include "InputSources.h"

#include <gio/gio.h>
#include <ibus.h>

#include <algorithm>
#include <cctype>

namespace zarvik::platform {

namespace {

// The process's connection to the daemon (IBus keeps one bus a process);
// null while no daemon answers.
IBusBus* connectedBus() {
  static IBusBus* bus = [] {
    ibus_init();
    return ibus_bus_new();
  }();
  return ibus_bus_is_connected(bus) ? bus : nullptr;
}

constexpr const char* generalSchema = "org.freedesktop.ibus.general";
constexpr const char* preloadKey = "preload-engines";

// IBus's general settings; null where IBus's schema is not installed (making
// them without it would end the process).
GSettings* ibusSettings() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return nullptr;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, generalSchema, TRUE);
  if (!schema) return nullptr;
  const bool hasKey = g_settings_schema_has_key(schema, preloadKey);
  g_settings_schema_unref(schema);
  return hasKey ? g_settings_new(generalSchema) : nullptr;
}

// Engine names as IBus makes them; anything else is not written to the
// user's list.
bool plainEngineName(const std::string& name) {
  return !name.empty() && name[0] != '-' && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == ':' || c == '_' || c == '.' || c == '-' || c == '@';
  });
}

}  // namespace

std::optional<std::string> IBusInputSources::currentEngine() {
  IBusBus* bus = connectedBus();
  if (!bus) return std::nullopt;
  IBusEngineDesc* desc = ibus_bus_get_global_engine(bus);
  if (!desc) return std::nullopt;
  const gchar* name = ibus_engine_desc_get_name(desc);
  std::optional<std::string> out;
  if (name && *name) out = name;
  g_object_unref(desc);
  return out;
}

bool IBusInputSources::selectEngine(const std::string& name) {
  if (!plainEngineName(name)) return false;
  IBusBus* bus = connectedBus();
  return bus && ibus_bus_set_global_engine(bus, name.c_str());
}

std::vector<std::string> IBusInputSources::enabledEngines() {
  std::vector<std::string> engines;
  GSettings* settings = ibusSettings();
  if (!settings) return engines;
  gchar** list = g_settings_get_strv(settings, preloadKey);
  for (gchar** e = list; e && *e; ++e)
    if (**e) engines.emplace_back(*e);
  g_strfreev(list);
  g_object_unref(settings);
  return engines;
}

bool IBusInputSources::enableEngine(const std::string& name) {
  if (!plainEngineName(name)) return false;
  auto engines = enabledEngines();
  if (std::find(engines.begin(), engines.end(), name) != engines.end()) return true;
  GSettings* settings = ibusSettings();
  if (!settings) return false;
  engines.push_back(name);
  std::vector<const gchar*> list;
  for (const auto& e : engines) list.push_back(e.c_str());
  list.push_back(nullptr);
  const bool written = g_settings_set_strv(settings, preloadKey, list.data());
  // Written through to the settings store before this returns, as the
  // command-line tool did.
  g_settings_sync();
  g_object_unref(settings);
  return written;
}

}  // namespace zarvik::platform
