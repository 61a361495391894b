#include "ffi_objects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "bijoy.h"
#include "fixed.h"
#include "history.h"
#include "insights.h"
#include "parser.h"
#include "unicode.h"
#include "zarvik/core.h"

namespace zarvik::ffi_objects {

std::string_view read_text(const char* text) {
  if (text == nullptr) return {};
  std::string_view s(text);
  return unicode::valid_utf8(s) ? s : std::string_view{};
}

bool read_optional_text(const char* text, std::string_view& out) {
  if (text == nullptr) return false;
  out = read_text(text);
  return true;
}

char* to_c_text(std::string_view value) {
  auto* out = static_cast<char*>(std::malloc(value.size() + 1));
  if (out == nullptr) std::abort();
  size_t n = 0;
  for (char c : value) {
    if (c != '\0') out[n++] = c;
  }
  out[n] = '\0';
  return out;
}

char* json_text(const json::Ordered& value) { return to_c_text(json::write(value)); }
char* json_text(const json::Value& value) { return to_c_text(json::write(value)); }

namespace {

// The engine-free phonetic rule set, built on first use and kept.
const parser::RuleSet& shared_rules() {
  static std::shared_ptr<const parser::RuleSet> rules;
  static std::once_flag once;
  std::call_once(once, [] {
    rules = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic);
    if (!rules) {
      std::fputs("rules\n", stderr);
      std::abort();
    }
  });
  return *rules;
}

}  // namespace
}  // namespace zarvik::ffi_objects

using namespace zarvik;

extern "C" {

void core_string_free(char* text) { std::free(text); }

char* core_parse_phonetic(const char* roman) {
  return ffi_objects::to_c_text(parser::convert(ffi_objects::shared_rules(), ffi_objects::read_text(roman)));
}

char* core_parse_regex(const char* roman) {
  auto units = parser::fix_string(ffi_objects::shared_rules(), ffi_objects::read_text(roman));
  return ffi_objects::to_c_text(unicode::from_utf16(units));
}

}  // extern "C"

// ==== Typing history, history recorder and insights ==========================

struct CoreHistory {
  std::unique_ptr<zarvik::history::Store> store;
};

struct CoreRecorder {
  zarvik::history::Recorder recorder;
};

namespace {

char* entry_text(const std::optional<history::Entry>& e) {
  return e ? ffi_objects::json_text(history::entry_json(*e)) : nullptr;
}

}  // namespace

extern "C" {

CoreHistory* core_history_open(const char* path) {
  auto store = history::Store::open(ffi_objects::read_text(path));
  if (!store) return nullptr;
  return new CoreHistory{std::move(store)};
}

void core_history_free(CoreHistory* history) { delete history; }

int64_t core_history_add(CoreHistory* history, const char* entry_json) {
  if (history == nullptr) return 0;
  auto entry = history::read_entry(ffi_objects::read_text(entry_json));
  return entry ? history->store->add(*entry) : 0;
}

char* core_history_search(CoreHistory* history, const char* query, uint32_t limit, uint32_t offset) {
  if (history == nullptr) return ffi_objects::to_c_text("[]");
  return ffi_objects::json_text(history::entries_json(history->store->search(ffi_objects::read_text(query), limit, offset)));
}

uint32_t core_history_count(CoreHistory* history) { return history ? history->store->count() : 0; }

void core_history_delete(CoreHistory* history, int64_t id) {
  if (history) history->store->remove(id);
}

void core_history_clear(CoreHistory* history) {
  if (history) history->store->clear();
}

void core_history_prune(CoreHistory* history, double cutoff) {
  if (history) history->store->prune(cutoff);
}

CoreRecorder* core_recorder_new(double idle_limit) { return new CoreRecorder{history::Recorder(idle_limit)}; }

void core_recorder_free(CoreRecorder* recorder) { delete recorder; }

void core_recorder_set_idle_limit(CoreRecorder* recorder, double seconds) {
  if (recorder) recorder->recorder.set_idle_limit(seconds);
}

char* core_recorder_record(CoreRecorder* recorder, const char* text, const char* app_id, const char* app_name,
                           double at) {
  if (recorder == nullptr) return nullptr;
  return entry_text(recorder->recorder.record(ffi_objects::read_text(text), ffi_objects::read_text(app_id),
                                              ffi_objects::read_text(app_name), at));
}

void core_recorder_delete_backward(CoreRecorder* recorder, const char* app_id, double at) {
  if (recorder) recorder->recorder.delete_backward(ffi_objects::read_text(app_id), at);
}

char* core_recorder_flush(CoreRecorder* recorder) { return recorder ? entry_text(recorder->recorder.flush()) : nullptr; }

char* core_recorder_text(CoreRecorder* recorder) {
  return recorder ? ffi_objects::to_c_text(recorder->recorder.text()) : nullptr;
}

char* core_insights_summary(const char* input_json) {
  return ffi_objects::to_c_text(insights::summary(ffi_objects::read_text(input_json)));
}

char* core_insights_speed_label(uint32_t words_per_minute) {
  return ffi_objects::to_c_text(insights::speed_label(words_per_minute));
}

char* core_insights_length_label(uint64_t word_count) {
  return ffi_objects::to_c_text(insights::length_label(word_count));
}

char* core_insights_category(const char* app_id) {
  return ffi_objects::to_c_text(insights::app_category_name(insights::category_for_app(ffi_objects::read_text(app_id))));
}

}  // extern "C"

// ==== Fixed layouts, on-screen keyboard and Bijoy ============================

namespace {

json::Ordered layout_json(const fixed::Layout& l) {
  auto state = [](const std::optional<std::string>& s) { return s ? json::Ordered(*s) : json::Ordered(nullptr); };
  json::Ordered keys = json::Ordered::object();
  for (const auto& [name, k] : l.keys) {  // the map keeps the key names in byte order
    keys[name] = {{"normal", state(k.normal)},
                  {"shift", state(k.shift)},
                  {"altGr", state(k.altGr)},
                  {"shiftAltGr", state(k.shiftAltGr)}};
  }
  return {{"id", l.id},
          {"name", l.name},
          {"version", l.version},
          {"developer", l.developer},
          {"comment", l.comment},
          {"keys", std::move(keys)}};
}

json::Ordered onscreen_key_json(const fixed::OnscreenKey& k) {
  json::Ordered j = {{"label", k.label}, {"text", k.text}};
  if (k.key) j["key"] = *k.key;
  j["width"] = k.width;
  return j;
}

}  // namespace

extern "C" {

char* core_layouts(void) {
  json::Ordered list = json::Ordered::array();
  for (const auto& l : fixed::layouts()) list.push_back(layout_json(l));
  return ffi_objects::json_text(list);
}

char* core_onscreen_groups(void) {
  json::Ordered list = json::Ordered::array();
  for (const auto& g : fixed::onscreen_groups()) {
    json::Ordered rows = json::Ordered::array();
    for (const auto& row : g.rows) {
      json::Ordered keys = json::Ordered::array();
      for (const auto& k : row) keys.push_back(onscreen_key_json(k));
      rows.push_back(std::move(keys));
    }
    list.push_back({{"id", g.id}, {"title", g.title}, {"rows", std::move(rows)}});
  }
  return ffi_objects::json_text(list);
}

char* core_bijoy_convert(const char* text) {
  return ffi_objects::to_c_text(bijoy::to_bijoy(ffi_objects::read_text(text)));
}

}  // extern "C"
