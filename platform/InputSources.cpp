/*
 * Talks to the IBus daemon through one process-wide bus for the global engine, synchronously or
 * asynchronously, and reads or extends IBus's preload-engines list through GSettings. Each async
 * call hands a heap-allocated std::function as user data. Its callback takes that function into a
 * unique_ptr, so it is freed once the answer has run. Engine names are checked by plainEngineName
 * before anything is sent to the daemon or written to the list.
 */
#include "InputSources.h"

#include <gio/gio.h>
#include <ibus.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace zarvik::platform {

namespace {

// The process's connection to the daemon (IBus keeps one bus a process);
// null while no daemon answers.
IBusBus* connectedBus() {
  // Created once on first use and kept for the process's life; the connection is checked again on
  // every call.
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
  // Looks up the schema recursively through the parent sources of the default source.
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, generalSchema, TRUE);
  if (!schema) return nullptr;
  // The key is checked as well as the schema, and the schema reference is released before settings
  // are made.
  const bool hasKey = g_settings_schema_has_key(schema, preloadKey);
  g_settings_schema_unref(schema);
  return hasKey ? g_settings_new(generalSchema) : nullptr;
}

// Engine names as IBus makes them; anything else is not written to the
// user's list.
bool plainEngineName(const std::string& name) {
  // For example "xkb:us::eng" passes, while an empty name, "-x" (leading dash) or a name with a
  // space is refused.
  return !name.empty() && name[0] != '-' && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == ':' || c == '_' || c == '.' || c == '-' || c == '@';
  });
}

// The name of the engine the daemon gave; takes the reference.
std::optional<std::string> engineName(IBusEngineDesc* desc) {
  if (!desc) return std::nullopt;
  const gchar* name = ibus_engine_desc_get_name(desc);
  std::optional<std::string> out;
  // A null or empty name from the daemon reads as none.
  if (name && *name) out = name;
  g_object_unref(desc);
  return out;
}

}  // namespace

std::optional<std::string> IBusInputSources::currentEngine() {
  IBusBus* bus = connectedBus();
  // ibus_bus_get_global_engine returns a new reference, which engineName releases.
  return bus ? engineName(ibus_bus_get_global_engine(bus)) : std::nullopt;
}

void IBusInputSources::currentEngineLater(std::function<void(std::optional<std::string>)> answer) {
  IBusBus* bus = connectedBus();
  if (!bus) {
    // Without a daemon the answer runs at once, on the caller's stack.
    answer(std::nullopt);
    return;
  }
  using Answer = std::function<void(std::optional<std::string>)>;
  ibus_bus_get_global_engine_async(
      bus, -1, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
        GError* error = nullptr;
        IBusEngineDesc* desc = ibus_bus_get_global_engine_async_finish(IBUS_BUS(source), result, &error);
        // On error the description is null, so the answer receives none.
        if (error) g_error_free(error);
        (*answer)(engineName(desc));
      },
      new Answer(std::move(answer)));
}

void IBusInputSources::selectEngineLater(const std::string& name, std::function<void(bool)> done) {
  // A refused name is handled like a missing daemon: done(false) at once.
  IBusBus* bus = plainEngineName(name) ? connectedBus() : nullptr;
  if (!bus) {
    if (done) done(false);
    return;
  }
  using Done = std::function<void(bool)>;
  ibus_bus_set_global_engine_async(
      bus, name.c_str(), -1, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Done> done(static_cast<Done*>(data));
        GError* error = nullptr;
        const bool selected = ibus_bus_set_global_engine_async_finish(IBUS_BUS(source), result, &error);
        if (error) g_error_free(error);
        // done may be an empty function; it is checked before being called.
        if (*done) (*done)(selected);
      },
      new Done(std::move(done)));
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
  // Empty entries in the stored list are skipped.
  for (gchar** e = list; e && *e; ++e)
    if (**e) engines.emplace_back(*e);
  g_strfreev(list);
  g_object_unref(settings);
  return engines;
}

bool IBusInputSources::enableEngine(const std::string& name) {
  if (!plainEngineName(name)) return false;
  auto engines = enabledEngines();
  // An engine already on the list counts as success without writing anything.
  if (std::find(engines.begin(), engines.end(), name) != engines.end()) return true;
  GSettings* settings = ibusSettings();
  if (!settings) return false;
  engines.push_back(name);
  std::vector<const gchar*> list;
  for (const auto& e : engines) list.push_back(e.c_str());
  // GSettings expects a null-terminated array of strings.
  list.push_back(nullptr);
  const bool written = g_settings_set_strv(settings, preloadKey, list.data());
  // Written through to the settings store before this returns, as the
  // command-line tool did.
  g_settings_sync();
  g_object_unref(settings);
  return written;
}

}  // namespace zarvik::platform
