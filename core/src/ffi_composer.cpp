// The composer's part of the C interface.
#include <memory>

#include "composer.h"
#include "ffi_objects.h"
#include "unicode.h"
#include "zarvik/core.h"

using namespace zarvik;

namespace {

// A value counts as a Unicode scalar only when it is at most 0x10FFFF and outside the surrogate
// range D800 to DFFF, so a lone surrogate half is turned away before it becomes a char32_t.
bool is_scalar(uint32_t v) { return v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF); }

// Code 0 means the key is the character in `scalar`, or kOther when that is not a scalar value.
// Codes 1 to 9 map in order onto kSpace and the eight keys after it, so code 3 gives kSpace + 2.
// Any other code is kOther.
char32_t key_of(uint32_t code, uint32_t scalar) {
  if (code == 0) return is_scalar(scalar) ? static_cast<char32_t>(scalar) : composer::kOther;
  if (code >= 1 && code <= 9) return composer::kSpace + (code - 1);
  return composer::kOther;
}

// An absent text becomes a null pointer. A present one becomes a freshly allocated C string, which
// the caller frees with core_string_free.
char* optional_text(const std::optional<std::string>& text) { return text ? ffi_objects::to_c_text(*text) : nullptr; }

// The list goes out as a JSON array of strings, in the list's order.
char* text_list(const std::vector<std::string>& list) { return ffi_objects::json_text(json::Ordered(list)); }

}  // namespace

extern "C" {

// A null engine gives no composer. The composer shares engine->engine, so its hold on the engine
// can outlast core_engine_free.
CoreComposer* core_composer_new(CoreEngine* engine) {
  return ffi_objects::guarded("core_composer_new", [&]() -> CoreComposer* {
    if (engine == nullptr) return nullptr;
    return new CoreComposer(engine->engine);
  });
}

void core_composer_free(CoreComposer* composer) {
  ffi_objects::guarded("core_composer_free", [&] { delete composer; });
}

// Each int32 flag reads as true when nonzero. The mode goes through suggest::typing_mode, and
// max_candidates is stored as given.
void core_composer_set_options(CoreComposer* composer, int32_t bangla_digits, int32_t dari_full_stop,
                               int32_t enter_adds_newline, uint32_t mode, uint32_t max_candidates,
                               int32_t remember_picks, int32_t english_words) {
  ffi_objects::guarded("core_composer_set_options", [&] {
    if (composer == nullptr) return;
    auto& c = composer->state;
    c.banglaDigits = bangla_digits != 0;
    c.dariFullStop = dari_full_stop != 0;
    c.enterAddsNewline = enter_adds_newline != 0;
    c.options.mode = suggest::typing_mode(mode);
    c.options.maxCandidates = max_candidates;
    c.options.rememberPicks = remember_picks != 0;
    c.options.englishWords = english_words != 0;
  });
}

void core_composer_set_smart_learn(CoreComposer* composer, int32_t smart, int32_t learn) {
  ffi_objects::guarded("core_composer_set_smart_learn", [&] {
    if (composer == nullptr) return;
    composer->state.options.smart = smart != 0;
    composer->state.learn = learn != 0;
  });
}

// The five flags are written into fixed_options before the layout is switched. A null or non-UTF-8
// layout id reaches set_layout as empty text.
void core_composer_set_layout(CoreComposer* composer, const char* layout_id, int32_t vowel_forming, int32_t old_reph,
                              int32_t chandra_fix, int32_t old_kar_order, int32_t traditional_kar) {
  ffi_objects::guarded("core_composer_set_layout", [&] {
    if (composer == nullptr) return;
    auto& o = composer->state.fixed_options;
    o.vowelForming = vowel_forming != 0;
    o.oldReph = old_reph != 0;
    o.chandraFix = chandra_fix != 0;
    o.oldKarOrder = old_kar_order != 0;
    o.traditionalKar = traditional_kar != 0;
    composer::set_layout(composer->state, ffi_objects::read_text(layout_id));
  });
}

// The outcome's commit replaces pending_commit even when it is empty. A commit not taken with
// core_composer_take_commit before the next key is therefore lost.
bool core_composer_handle_key(CoreComposer* composer, uint32_t key_code, uint32_t scalar, uint32_t modifiers) {
  return ffi_objects::guarded("core_composer_handle_key", [&]() -> bool {
    if (composer == nullptr) return false;
    auto outcome = composer::handle_key(composer->state, key_of(key_code, scalar), modifiers);
    composer->state.pending_commit = std::move(outcome.commit);
    return outcome.handled;
  });
}

// Hands out the pending commit once: pending_commit is emptied afterwards, so a second call
// returns null until a later key leaves a new commit.
char* core_composer_take_commit(CoreComposer* composer) {
  return ffi_objects::guarded("core_composer_take_commit", [&]() -> char* {
    if (composer == nullptr) return nullptr;
    char* out = optional_text(composer->state.pending_commit);
    composer->state.pending_commit.reset();
    return out;
  });
}

// While composing, every valid scalar is claimed without asking can_handle. A non-scalar value is
// never claimed.
bool core_composer_can_handle(CoreComposer* composer, uint32_t scalar, uint32_t modifiers) {
  return ffi_objects::guarded("core_composer_can_handle", [&]() -> bool {
    if (composer == nullptr || !is_scalar(scalar)) return false;
    if (composer::is_composing(composer->state)) return true;
    return composer::can_handle(composer->state, scalar, modifiers);
  });
}

bool core_composer_accepts(CoreComposer* composer, uint32_t scalar) {
  return ffi_objects::guarded("core_composer_accepts", [&]() -> bool {
    if (composer == nullptr || !is_scalar(scalar)) return false;
    return composer::accepts(composer->state, scalar);
  });
}

// A null composer counts as not composing.
bool core_composer_is_composing(CoreComposer* composer) {
  return ffi_objects::guarded("core_composer_is_composing",
                              [&]() -> bool { return composer != nullptr && composer::is_composing(composer->state); });
}

char* core_composer_roman(CoreComposer* composer) {
  return ffi_objects::guarded("core_composer_roman", [&]() -> char* {
    return composer ? ffi_objects::to_c_text(composer->state.roman) : nullptr;
  });
}

char* core_composer_preedit(CoreComposer* composer) {
  return ffi_objects::guarded("core_composer_preedit", [&]() -> char* {
    return composer ? ffi_objects::to_c_text(composer::preedit(composer->state)) : nullptr;
  });
}

// The index goes to select unchanged. Null comes back both for a null composer and when select
// yields nothing.
char* core_composer_select(CoreComposer* composer, uint32_t index) {
  return ffi_objects::guarded("core_composer_select", [&]() -> char* {
    return composer ? optional_text(composer::select(composer->state, index)) : nullptr;
  });
}

char* core_composer_commit(CoreComposer* composer) {
  return ffi_objects::guarded("core_composer_commit", [&]() -> char* {
    return composer ? optional_text(composer::commit(composer->state)) : nullptr;
  });
}

char* core_composer_suggestions(CoreComposer* composer) {
  return ffi_objects::guarded("core_composer_suggestions", [&]() -> char* {
    if (composer == nullptr) return nullptr;
    auto s = composer::current_suggestions(composer->state);
    // Null when there are no current suggestions; otherwise they are sent as JSON.
    return s ? ffi_objects::json_text(suggest::suggestions_value(*s)) : nullptr;
  });
}

// Suggestions JSON that does not read leaves the stored suggestions as they were.
void core_composer_set_suggestions(CoreComposer* composer, const char* json_text) {
  ffi_objects::guarded("core_composer_set_suggestions", [&] {
    if (composer == nullptr) return;
    if (auto s = suggest::read_suggestions(ffi_objects::read_text(json_text))) {
      composer::store_suggestions(composer->state, std::move(*s));
    }
  });
}

// Null until the composer has made a commit; after that, the last commit's details as JSON.
char* core_composer_last_commit(CoreComposer* composer) {
  return ffi_objects::guarded("core_composer_last_commit", [&]() -> char* {
    if (composer == nullptr || !composer->state.last_commit) return nullptr;
    return ffi_objects::json_text(suggest::commit_info_value(*composer->state.last_commit));
  });
}

// A null pointer sets no context at all (nullopt). Present text that is not valid UTF-8 sets an
// empty context, so the two cases stay apart.
void core_composer_set_context(CoreComposer* composer, const char* text) {
  ffi_objects::guarded("core_composer_set_context", [&] {
    if (composer == nullptr) return;
    std::string_view t;
    if (ffi_objects::read_optional_text(text, t)) composer::set_context(composer->state, t);
    else composer::set_context(composer->state, std::nullopt);
  });
}

void core_composer_clear_context(CoreComposer* composer) {
  ffi_objects::guarded("core_composer_clear_context", [&] {
    if (composer) composer::clear_context(composer->state);
  });
}

char* core_composer_context_words(CoreComposer* composer) {
  return ffi_objects::guarded("core_composer_context_words",
                              [&]() -> char* { return composer ? text_list(composer->state.context_words) : nullptr; });
}

void core_composer_insert_text(CoreComposer* composer, const char* text) {
  ffi_objects::guarded("core_composer_insert_text", [&] {
    if (composer) composer::insert_text(composer->state, ffi_objects::read_text(text));
  });
}

// `count` goes to next_words unchanged, and the words come back as a JSON array.
char* core_composer_next_words(CoreComposer* composer, uint32_t count) {
  return ffi_objects::guarded("core_composer_next_words", [&]() -> char* {
    return composer ? text_list(composer::next_words(composer->state, count)) : nullptr;
  });
}

}  // extern "C"
