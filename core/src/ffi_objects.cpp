/*
 * Implements the rest of the C interface: text conversion at the boundary, phonetic parsing
 * without an engine, typing history and its recorder, insights, fixed layouts, Bijoy conversion
 * and the suggestion engine. Every entry point runs its body through guarded under its own name.
 * Text arguments pass through read_text, so null or invalid UTF-8 arrives as empty text, and text
 * results are malloc'd copies freed with core_string_free. The first suggestion query of the
 * process starts a WarmUps thread that builds engine data off the calling thread; that thread
 * keeps its own hold on the engine.
 */
#include "ffi_objects.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "bijoy.h"
#include "embedded.h"
#include "fixed.h"
#include "history.h"
#include "insights.h"
#include "parser.h"
#include "spell_check.h"
#include "suggest.h"
#include "unicode.h"
#include "zarvik/core.h"

namespace zarvik::ffi_objects {

// Null and invalid UTF-8 both read as empty text, so callers cannot tell them apart. The view
// points into the caller's buffer and is valid only while that buffer is.
std::string_view read_text(const char* text) {
  if (text == nullptr) return {};
  std::string_view s(text);
  return unicode::valid_utf8(s) ? s : std::string_view{};
}

// Unlike read_text, this tells null apart from text: null returns false and leaves `out`
// untouched. Present but invalid UTF-8 returns true with an empty view.
bool read_optional_text(const char* text, std::string_view& out) {
  if (text == nullptr) return false;
  out = read_text(text);
  return true;
}

// Failing to allocate aborts, so the result is never null. Embedded NUL bytes are dropped, because
// a C string would end at the first one; "a\0b" comes out as "ab".
char* to_c_text(std::string_view value) {
  auto* out = static_cast<char*>(std::malloc(value.size() + 1));
  if (out == nullptr) std::abort();
  size_t n = 0;
  // Answers rarely hold a NUL; those without one are copied whole.
  if (value.empty() || std::memchr(value.data(), '\0', value.size()) == nullptr) {
    if (!value.empty()) std::memcpy(out, value.data(), value.size());
    n = value.size();
  } else {
    for (char c : value) {
      if (c != '\0') out[n++] = c;
    }
  }
  out[n] = '\0';
  return out;
}

// Reports the failure on stderr and aborts, so it never returns.
void fail(const char* function, const char* what) {
  std::fprintf(stderr, "Zarvik: unexpected failure in %s: %s\n", function, what);
  std::abort();
}

// Both overloads write the JSON first and then copy it out as a C string.
char* json_text(const json::Ordered& value) { return to_c_text(json::write(value)); }
char* json_text(const json::Value& value) { return to_c_text(json::write(value)); }

namespace {

// The engine-free phonetic rule set, built on first use and kept.
const parser::RuleSet& shared_rules() {
  static std::shared_ptr<const parser::RuleSet> rules;
  static std::once_flag once;
  // call_once builds the rules exactly once, even when several threads ask at the same moment. A
  // rule text that does not load ends the process.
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

// kEmptyList is never passed to free. Every other pointer is freed, including null, which free
// ignores.
void core_string_free(char* text) {
  ffi_objects::guarded("core_string_free", [&] {
    if (text != ffi_objects::kEmptyList) std::free(text);
  });
}

// Uses the process-wide rule set rather than an engine's, so rules an engine synced have no effect
// here.
char* core_parse_phonetic(const char* roman) {
  return ffi_objects::guarded("core_parse_phonetic", [&]() -> char* {
    return ffi_objects::to_c_text(parser::convert(ffi_objects::shared_rules(), ffi_objects::read_text(roman)));
  });
}

char* core_parse_regex(const char* roman) {
  return ffi_objects::guarded("core_parse_regex", [&]() -> char* {
    // fix_string yields UTF-16 units, which are converted to UTF-8 before being handed out.
    auto units = parser::fix_string(ffi_objects::shared_rules(), ffi_objects::read_text(roman));
    return ffi_objects::to_c_text(unicode::from_utf16(units));
  });
}

// The gap is a fifth of the caret height, but never less than 6. A non-finite height gives 6, and
// a negative one counts as 0. For example, 40 gives 8, while 20 gives 4, which rises to 6.
double core_caret_gap(double caret_height) {
  if (!std::isfinite(caret_height)) return 6.0;
  return std::max(6.0, 0.2 * std::max(caret_height, 0.0));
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

// A store that fails to open gives a null handle, and every other history call accepts a null
// handle.
CoreHistory* core_history_open(const char* path) {
  return ffi_objects::guarded("core_history_open", [&]() -> CoreHistory* {
    auto store = history::Store::open(ffi_objects::read_text(path));
    if (!store) return nullptr;
    return new CoreHistory{std::move(store)};
  });
}

void core_history_free(CoreHistory* history) {
  ffi_objects::guarded("core_history_free", [&] { delete history; });
}

// Returns 0 for a null handle or an entry that does not read. Otherwise it returns the store's
// result for the added entry.
int64_t core_history_add(CoreHistory* history, const char* entry_json) {
  return ffi_objects::guarded("core_history_add", [&]() -> int64_t {
    if (history == nullptr) return 0;
    auto entry = history::read_entry(ffi_objects::read_text(entry_json));
    return entry ? history->store->add(*entry) : 0;
  });
}

char* core_history_search(CoreHistory* history, const char* query, uint32_t limit, uint32_t offset) {
  return ffi_objects::guarded("core_history_search", [&]() -> char* {
    // A null handle still gets a JSON array, the empty one, rather than null.
    if (history == nullptr) return ffi_objects::to_c_text("[]");
    return ffi_objects::json_text(
        history::entries_json(history->store->search(ffi_objects::read_text(query), limit, offset)));
  });
}

uint32_t core_history_count(CoreHistory* history) {
  return ffi_objects::guarded("core_history_count",
                              [&]() -> uint32_t { return history ? history->store->count() : 0; });
}

void core_history_delete(CoreHistory* history, int64_t id) {
  ffi_objects::guarded("core_history_delete", [&] {
    if (history) history->store->remove(id);
  });
}

void core_history_clear(CoreHistory* history) {
  ffi_objects::guarded("core_history_clear", [&] {
    if (history) history->store->clear();
  });
}

void core_history_prune(CoreHistory* history, double cutoff) {
  ffi_objects::guarded("core_history_prune", [&] {
    if (history) history->store->prune(cutoff);
  });
}

// Returns 1 only when the store reports that it recovered.
int core_history_recovered(CoreHistory* history) {
  return ffi_objects::guarded("core_history_recovered",
                              [&]() -> int { return history && history->store->recovered() ? 1 : 0; });
}

CoreRecorder* core_recorder_new(double idle_limit) {
  return ffi_objects::guarded("core_recorder_new",
                              [&]() -> CoreRecorder* { return new CoreRecorder{history::Recorder(idle_limit)}; });
}

void core_recorder_free(CoreRecorder* recorder) {
  ffi_objects::guarded("core_recorder_free", [&] { delete recorder; });
}

void core_recorder_set_idle_limit(CoreRecorder* recorder, double seconds) {
  ffi_objects::guarded("core_recorder_set_idle_limit", [&] {
    if (recorder) recorder->recorder.set_idle_limit(seconds);
  });
}

// Null for a null recorder or when record yields no entry; otherwise that entry as JSON.
char* core_recorder_record(CoreRecorder* recorder, const char* text, const char* app_id, const char* app_name,
                           double at) {
  return ffi_objects::guarded("core_recorder_record", [&]() -> char* {
    if (recorder == nullptr) return nullptr;
    return entry_text(recorder->recorder.record(ffi_objects::read_text(text), ffi_objects::read_text(app_id),
                                                ffi_objects::read_text(app_name), at));
  });
}

void core_recorder_delete_backward(CoreRecorder* recorder, const char* app_id, double at) {
  ffi_objects::guarded("core_recorder_delete_backward", [&] {
    if (recorder) recorder->recorder.delete_backward(ffi_objects::read_text(app_id), at);
  });
}

char* core_recorder_flush(CoreRecorder* recorder) {
  return ffi_objects::guarded("core_recorder_flush",
                              [&]() -> char* { return recorder ? entry_text(recorder->recorder.flush()) : nullptr; });
}

char* core_recorder_text(CoreRecorder* recorder) {
  return ffi_objects::guarded("core_recorder_text", [&]() -> char* {
    return recorder ? ffi_objects::to_c_text(recorder->recorder.text()) : nullptr;
  });
}

char* core_insights_summary(const char* input_json) {
  return ffi_objects::guarded("core_insights_summary", [&]() -> char* {
    return ffi_objects::to_c_text(insights::summary(ffi_objects::read_text(input_json)));
  });
}

char* core_history_summary(CoreHistory* history, uint32_t limit, const char* input_json) {
  return ffi_objects::guarded("core_history_summary", [&]() -> char* {
    auto input = insights::read_input(ffi_objects::read_text(input_json));
    // Input that does not read gives the empty object.
    if (!input) return ffi_objects::to_c_text("{}");
    // The rows stay alive while the summary reads them through views; no
    // JSON of the whole history is made on either side.
    const std::vector<history::Entry> rows =
        history ? history->store->search("", limit, 0) : std::vector<history::Entry>{};
    // Entries sent by the caller are dropped. Only the store's first `limit` rows (an empty query
    // from offset 0) are summarised, and none when the handle is null.
    input->entries.clear();
    input->entries.reserve(rows.size());
    for (const auto& e : rows) input->entries.push_back({e.started, e.ended, e.app_id, e.text});
    return ffi_objects::to_c_text(insights::summarise(*input));
  });
}

char* core_insights_speed_label(uint32_t words_per_minute) {
  return ffi_objects::guarded("core_insights_speed_label", [&]() -> char* {
    return ffi_objects::to_c_text(insights::speed_label(words_per_minute));
  });
}

char* core_insights_length_label(uint64_t word_count) {
  return ffi_objects::guarded("core_insights_length_label",
                              [&]() -> char* { return ffi_objects::to_c_text(insights::length_label(word_count)); });
}

char* core_insights_category(const char* app_id) {
  return ffi_objects::guarded("core_insights_category", [&]() -> char* {
    return ffi_objects::to_c_text(
        insights::app_category_name(insights::category_for_app(ffi_objects::read_text(app_id))));
  });
}

}  // extern "C"

// ==== Fixed layouts, on-screen keyboard and Bijoy ============================

namespace {

json::Ordered layout_json(const fixed::Layout& l) {
  // An absent state becomes JSON null, so each key always carries all four members.
  auto state = [](const std::optional<std::string>& s) { return s ? json::Ordered(*s) : json::Ordered(nullptr); };
  json::Ordered keys = json::Ordered::object();
  for (const auto& [name, k] : l.keys) {  // the map keeps the key names in byte order
    keys[name] = {{"normal", state(k.normal)},
                  {"shift", state(k.shift)},
                  {"altGr", state(k.altGr)},
                  {"shiftAltGr", state(k.shiftAltGr)}};
  }
  return {{"id", l.id},           {"name", l.name},         {"version", l.version}, {"developer", l.developer},
          {"comment", l.comment}, {"keys", std::move(keys)}};
}

json::Ordered onscreen_key_json(const fixed::OnscreenKey& k) {
  json::Ordered j = {{"label", k.label}, {"text", k.text}};
  // "key" appears only when it is set, which keeps the member order label, text, [key], width.
  if (k.key) j["key"] = *k.key;
  j["width"] = k.width;
  return j;
}

}  // namespace

extern "C" {

char* core_layouts(void) {
  return ffi_objects::guarded("core_layouts", [&]() -> char* {
    json::Ordered list = json::Ordered::array();
    for (const auto& l : fixed::layouts()) list.push_back(layout_json(l));
    return ffi_objects::json_text(list);
  });
}

char* core_onscreen_groups(void) {
  return ffi_objects::guarded("core_onscreen_groups", [&]() -> char* {
    json::Ordered list = json::Ordered::array();
    // Each group nests rows, and each row holds its keys, all kept in the order onscreen_groups
    // gives them.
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
  });
}

char* core_bijoy_convert(const char* text) {
  return ffi_objects::guarded("core_bijoy_convert", [&]() -> char* {
    return ffi_objects::to_c_text(bijoy::to_bijoy(ffi_objects::read_text(text)));
  });
}

}  // extern "C"

// ==== Suggestion engine ======================================================

namespace {

// A JSON list of texts; none when the text is anything else.
std::optional<std::vector<std::string>> read_text_list(const char* json_text) {
  return json::decode<std::vector<std::string>>(
      ffi_objects::read_text(json_text), [](json::Decoder& d, const json::Value& v) {
        std::vector<std::string> out;
        d.array(v, [&](const json::Value& s, size_t) { out.push_back(d.string(s)); });
        return out;
      });
}

// A JSON list of texts; anything else reads as the empty list.
std::vector<std::string> text_list(const char* json_text) {
  // A non-array, or an array holding anything but strings, reads as the empty list.
  return read_text_list(json_text).value_or(std::vector<std::string>{});
}

// A JSON object of texts; anything else reads as the empty map.
std::unordered_map<std::string, std::string> text_map(const char* json_text) {
  using Map = std::unordered_map<std::string, std::string>;
  return json::decode<Map>(ffi_objects::read_text(json_text),
                           [](json::Decoder& d, const json::Value& v) {
                             Map out;
                             d.object(v, [&](const std::string& k, const json::Value& s) { out[k] = d.string(s); });
                             return out;
                           })
      .value_or(Map{});
}

// What the first uses of an engine would otherwise build on the typing
// thread: the language model's word index (the first spelling with two
// consonants needs it), its index of the keys of words typed shortened, the
// spell checker with its data, and last the dictionary groups in byte order
// (a spelling's first search of a group, or its completions, sorts those of
// its letter). Built off the calling thread; each thread holds its engine
// until it is done, and all are joined before the process's data goes.
class WarmUps {
 public:
  // Each call adds a thread that holds its own pointer to the engine. The mutex guards threads_,
  // because starts can come from more than one thread.
  static void start(std::shared_ptr<suggest::Engine> engine, bool spell_checker) {
    static WarmUps all;
    std::lock_guard lock(all.mutex_);
    all.threads_.emplace_back([engine = std::move(engine), spell_checker]() mutable {
      try {
        if (auto m = suggest::model_handle(*engine)) model::build_indexes(*m);
        if (spell_checker) {
          auto* checker = spell::shared_checker([&] { return std::optional(spell::engine_access(engine)); });
          // Checking a fixed sample text makes the checker load its data now rather than on the
          // first real check.
          if (checker) checker->check_text("আমি ভাত খাই। তোমার বাড়ি কোথায়? সরকারী কাজ", spell::SpellOptions{});
        }
        suggest::search_data(*engine)->sort_all();
      } catch (...) {
        // Nothing is lost: the first real use builds what is missing.
      }
      // This thread drops its hold first, so an engine the host has already freed is destroyed
      // here and not at exit.
      engine.reset();
      embedded::unmap_read_pages();
#ifdef __GLIBC__
      // Reading the data left its scratch memory free but still held by the
      // allocator's arenas (about a tenth of the process): give it back.
      malloc_trim(0);
#endif
    });
  }

 private:
  // The function-local static is destroyed at process exit and waits for every warm-up thread, so
  // a thread still building delays exit until it is done.
  ~WarmUps() {
    for (auto& t : threads_) t.join();
  }
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

}  // namespace

extern "C" {

CoreEngine* core_engine_new(const char* memory_path) {
  return ffi_objects::guarded("core_engine_new", [&]() -> CoreEngine* {
    std::optional<std::filesystem::path> path;
    std::string_view text = ffi_objects::read_text(memory_path);
    // An empty, null or non-UTF-8 path leaves the engine without a memory path.
    if (!text.empty()) path = std::filesystem::path(text);
    return new CoreEngine{suggest::new_engine(std::move(path))};
  });
}

void core_engine_free(CoreEngine* engine) {
  ffi_objects::guarded("core_engine_free", [&] {
    if (engine == nullptr) return;
    // Composers (or a warm-up) may keep the engine alive a while longer;
    // the saves started so far are on disk when this returns all the same.
    personal::flush(engine->engine->learned);
    suggest::flush_selections(engine->engine->selections);
    delete engine;
  });
}

char* core_engine_suggest(CoreEngine* engine, const char* roman, uint32_t mode, uint32_t max_candidates,
                          int32_t remember_picks, int32_t english_words, int32_t smart, const char* context_json) {
  return ffi_objects::guarded("core_engine_suggest", [&]() -> char* {
    if (engine == nullptr) return nullptr;
    // Each int32 flag reads as true when nonzero. Context JSON that does not read counts as no
    // context.
    suggest::SuggestionOptions options{suggest::typing_mode(mode), max_candidates, remember_picks != 0,
                                       english_words != 0, smart != 0};
    auto list =
        suggest::build_suggestions(*engine->engine, ffi_objects::read_text(roman), options, text_list(context_json));
    // The application's start-up query is the first: what later first uses
    // need is built behind it.
    static std::once_flag warm;
    // A static once_flag starts a warm-up once per process, for whichever engine is queried first;
    // a later engine gets none from here. A query that throws before this line does not use up the
    // once.
    std::call_once(warm, [&] { WarmUps::start(engine->engine, true); });
    return ffi_objects::json_text(suggest::suggestions_value(list));
  });
}

char* core_engine_parse(CoreEngine* engine, const char* text, uint32_t mode) {
  return ffi_objects::guarded("core_engine_parse", [&]() -> char* {
    if (engine == nullptr) return nullptr;
    // Any pending sync is applied first, so parsing uses the latest rules. Mode 0 gives the
    // converted text, and any other mode gives fix_string's form.
    suggest::apply_pending_sync(*engine->engine);
    const auto& rules = *suggest::phonetic_rules(*engine->engine)->phonetic;
    std::string_view t = ffi_objects::read_text(text);
    return ffi_objects::to_c_text(mode == 0 ? parser::convert(rules, t)
                                            : unicode::from_utf16(parser::fix_string(rules, t)));
  });
}

bool core_engine_load_model(CoreEngine* engine, const char* path) {
  return ffi_objects::guarded("core_engine_load_model", [&]() -> bool {
    if (engine == nullptr) return false;
    std::string_view p = ffi_objects::read_text(path);
    // An empty path restores the built-in model and reports success. A file that fails to open
    // returns false, leaving the current model in place.
    if (p.empty()) {
      suggest::restore_builtin_model(*engine->engine);
      return true;
    }
    auto m = model::open_file(std::filesystem::path(p));
    if (!m) return false;
    suggest::install_model(*engine->engine, std::move(m));
    // A successful install warms the new model's indexes, but this warm-up skips the spell
    // checker.
    WarmUps::start(engine->engine, false);
    return true;
  });
}

void core_engine_set_user_dictionary(CoreEngine* engine, const char* json) {
  ffi_objects::guarded("core_engine_set_user_dictionary", [&] {
    if (engine == nullptr) return;
    // A dictionary that does not read is passed on as an empty map.
    suggest::set_user_dictionary(*engine->engine, text_map(json));
  });
}

void core_engine_seed(CoreEngine* engine, const char* texts_json) {
  ffi_objects::guarded("core_engine_seed", [&] {
    if (engine == nullptr) return;
    // Texts that do not read teach nothing: the engine stays unseeded, so
    // that a later start-up seeds it from the history after all.
    if (auto texts = read_text_list(texts_json)) suggest::seed_from_texts(*engine->engine, *texts);
  });
}

bool core_engine_is_seeded(CoreEngine* engine) {
  return ffi_objects::guarded("core_engine_is_seeded", [&]() -> bool {
    // A null engine reports itself seeded, so no seeding is attempted for it.
    return engine == nullptr || personal::is_seeded(engine->engine->learned);
  });
}

void core_engine_save_learned(CoreEngine* engine) {
  ffi_objects::guarded("core_engine_save_learned", [&] {
    if (engine) personal::persist(engine->engine->learned);
  });
}

void core_engine_clear_learned(CoreEngine* engine) {
  ffi_objects::guarded("core_engine_clear_learned", [&] {
    if (engine) personal::clear(engine->engine->learned);
  });
}

void core_engine_flush(CoreEngine* engine) {
  ffi_objects::guarded("core_engine_flush", [&] {
    if (engine == nullptr) return;
    auto& e = *engine->engine;
    // The learned data is persisted before it is flushed.
    personal::persist(e.learned);
    personal::flush(e.learned);
    suggest::flush_selections(e.selections);
    // The checker of the process, when one was built; asking never builds it.
    if (auto* checker = spell::shared_checker([] { return std::optional<spell::EngineAccess>(); })) {
      checker->flush_user_words();
    }
  });
}

char* core_engine_learned_stats(CoreEngine* engine) {
  return ffi_objects::guarded("core_engine_learned_stats", [&]() -> char* {
    if (engine == nullptr) return nullptr;
    auto& learned = engine->engine->learned;
    json::Value stats = json::Value::object();  // members in byte order
    // "words" counts the learned snapshot's words, and "newWords" counts the frequent words.
    stats["words"] = personal::snapshot(learned).words.size();
    stats["newWords"] = personal::frequent_words(learned).size();
    return ffi_objects::json_text(stats);
  });
}

void core_engine_record_selection(CoreEngine* engine, const char* word, const char* roman) {
  ffi_objects::guarded("core_engine_record_selection", [&] {
    if (engine == nullptr) return;
    suggest::remember_selection(*engine->engine, ffi_objects::read_text(word), ffi_objects::read_text(roman));
  });
}

uint32_t core_selections_count(CoreEngine* engine) {
  return ffi_objects::guarded("core_selections_count", [&]() -> uint32_t {
    if (engine == nullptr) return 0;
    // The count is clamped so that it fits in a uint32_t.
    return static_cast<uint32_t>(std::min<size_t>(suggest::selection_count(engine->engine->selections), UINT32_MAX));
  });
}

void core_selections_clear(CoreEngine* engine) {
  ffi_objects::guarded("core_selections_clear", [&] {
    if (engine) suggest::clear_selections(engine->engine->selections);
  });
}

char* core_engine_english_rows(CoreEngine* engine) {
  return ffi_objects::guarded("core_engine_english_rows", [&]() -> char* {
    if (engine == nullptr) return nullptr;
    return ffi_objects::to_c_text(english::write_rows(suggest::english_rows(*engine->engine)));
  });
}

char* core_engine_english_word(CoreEngine* engine, const char* word) {
  return ffi_objects::guarded("core_engine_english_word", [&]() -> char* {
    if (engine == nullptr) return nullptr;
    auto entry = suggest::english_lookup(*engine->engine, ffi_objects::read_text(word));
    // A word with no entry gives the JSON text "null" rather than a null pointer.
    return ffi_objects::to_c_text(entry ? english::write_word(*entry) : "null");
  });
}

char* core_engine_save_english_edit(CoreEngine* engine, const char* edits_json, const char* word_json) {
  return ffi_objects::guarded("core_engine_save_english_edit", [&]() -> char* {
    if (engine == nullptr) return nullptr;
    const auto& e = *engine->engine;
    // The shared lock is held for the whole edit, so the base table cannot be swapped while
    // save_edit reads it.
    std::shared_lock lock(e.english_lock);
    return ffi_objects::to_c_text(
        english::save_edit(*e.english.table, ffi_objects::read_text(edits_json), ffi_objects::read_text(word_json)));
  });
}

void core_engine_set_english_edits(CoreEngine* engine, const char* edits_json) {
  ffi_objects::guarded("core_engine_set_english_edits", [&] {
    if (engine == nullptr) return;
    auto edits = english::parse_word_list(ffi_objects::read_text(edits_json));
    // An edit list that does not read is passed on as an empty list.
    suggest::set_english_words(*engine->engine, edits.value_or(std::vector<english::EnglishWord>{}));
  });
}

char* core_engine_learning_report(CoreEngine* engine, const char* install_id, const char* platform,
                                  const char* version) {
  return ffi_objects::guarded("core_engine_learning_report", [&]() -> char* {
    if (engine == nullptr) return nullptr;
    auto& e = *engine->engine;
    auto m = suggest::model_handle(e);
    auto report = personal::build_report(e.learned, m.get(), ffi_objects::read_text(install_id),
                                         ffi_objects::read_text(platform), ffi_objects::read_text(version));
    // Null when build_report yields no report.
    return report ? ffi_objects::to_c_text(personal::write_report(*report)) : nullptr;
  });
}

void core_engine_learning_sent(CoreEngine* engine, const char* report_json) {
  ffi_objects::guarded("core_engine_learning_sent", [&] {
    // The report is read even for a null engine, but it is recorded only when both the engine and
    // the report are present.
    auto report = personal::read_report(ffi_objects::read_text(report_json));
    if (report && engine != nullptr) personal::record_report_sent(engine->engine->learned, *report);
  });
}

char* core_engine_spelling_hint(CoreEngine* engine, const char* roman, const char* spellings_json) {
  return ffi_objects::guarded("core_engine_spelling_hint", [&]() -> char* {
    if (engine == nullptr) return nullptr;
    std::string_view r = ffi_objects::read_text(roman);
    // An empty or unreadable roman text returns null without searching. Spellings JSON that does
    // not read counts as an empty list.
    if (r.empty()) return nullptr;
    auto hint = suggest::closest_dictionary_word(*engine->engine, r, text_list(spellings_json), 1);
    return hint ? ffi_objects::to_c_text(*hint) : nullptr;
  });
}

}  // extern "C"
