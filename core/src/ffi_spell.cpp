// The spell checker's functions of the C interface. They all work on the one
// checker of the process, built from the first engine handed to any of them.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "ffi_objects.h"
#include "spell_check.h"
#include "zarvik/core.h"

using namespace zarvik;

namespace {

spell::SpellCheckerCore* checker(CoreEngine* engine) {
  // Built at the first call: every later one takes it as it is.
  if (auto* c = spell::built_checker()) return c;
  return spell::shared_checker([engine]() -> std::optional<spell::EngineAccess> {
    if (engine == nullptr || !engine->engine) return std::nullopt;
    return spell::engine_access(engine->engine);
  });
}

}  // namespace

extern "C" {

void core_spell_load_words(CoreEngine* engine, const char* path) {
  ffi_objects::guarded("core_spell_load_words", [&] {
    if (auto* c = checker(engine)) c->load_user_words(std::string(ffi_objects::read_text(path)));
  });
}

char* core_spell_check(CoreEngine* engine, const char* text, const char* options_json) {
  return ffi_objects::guarded("core_spell_check", [&]() -> char* {
    auto* c = checker(engine);
    if (c == nullptr) return nullptr;
    // "{}", what most callers send, needs no reading.
    const bool plain =
        options_json == nullptr || (options_json[0] == '{' && options_json[1] == '}' && options_json[2] == 0);
    const auto options = plain ? spell::SpellOptions{} : spell::read_unchecked_options(options_json);
    // The check tests the bytes for UTF-8 itself, in the pass that splits them.
    const std::string_view bytes = text == nullptr ? std::string_view() : std::string_view(text);
    const auto misspelt = c->check_text(bytes, options);
    // What nearly every check of a word answers: one shared text, which
    // core_string_free leaves alone.
    if (misspelt.empty()) return const_cast<char*>(ffi_objects::kEmptyList);
    return ffi_objects::to_c_text(spell::misspellings_json(misspelt));
  });
}

char* core_spell_suggestions(CoreEngine* engine, const char* word) {
  return ffi_objects::guarded("core_spell_suggestions", [&]() -> char* {
    auto* c = checker(engine);
    if (c == nullptr) return nullptr;
    return ffi_objects::to_c_text(spell::suggestions_json(c->suggestions(ffi_objects::read_text(word))));
  });
}

char* core_spell_words(CoreEngine* engine) {
  return ffi_objects::guarded("core_spell_words", [&]() -> char* {
    auto* c = checker(engine);
    if (c == nullptr) return nullptr;
    return ffi_objects::json_text(json::Value(c->user_words()));
  });
}

void core_spell_add(CoreEngine* engine, const char* word) {
  ffi_objects::guarded("core_spell_add", [&] {
    if (auto* c = checker(engine)) c->add_word(ffi_objects::read_text(word));
  });
}

void core_spell_remove(CoreEngine* engine, const char* word) {
  ffi_objects::guarded("core_spell_remove", [&] {
    if (auto* c = checker(engine)) c->remove_word(ffi_objects::read_text(word));
  });
}

}  // extern "C"
