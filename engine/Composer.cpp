/*
 * Wraps one core composer handle. Each method turns its arguments into the scalars and unsigned
 * 32-bit numbers of the C interface, forwards the call, and copies texts or JSON records back
 * through the bridge helpers. Each option setter stores its struct and then resends every option
 * through applyOptions, so options, suggestion options and learn reach the core together. A key
 * crosses as its kind code plus its first Unicode scalar, and any commit the key produced is taken
 * right after it is handled. The shared engine pointer is a member, so the engine is released only
 * after the destructor has freed the handle built on it.
 */
#include "Composer.h"

#include <cstdio>
#include <cstdlib>

#include "EngineBridge.h"
#include "EngineJSON.h"
#include "zarvik/core.h"

namespace zarvik {
namespace {

// Counts and indexes cross the interface as unsigned 32-bit numbers; a value
// that does not fit is a fault of the caller.
uint32_t fits32(int64_t v, const char* what) {
  // For example, -1 or 4294967296 prints the name and aborts.
  if (v < 0 || v > 0xFFFFFFFFLL) {
    std::fprintf(stderr, "Zarvik: %s out of range\n", what);
    std::abort();
  }
  return static_cast<uint32_t>(v);
}

// The first scalar of a character that is exactly one scalar.
std::optional<uint32_t> only_scalar(const std::string& s) {
  if (s.empty()) return std::nullopt;
  auto b = static_cast<unsigned char>(s[0]);
  // The length comes from the lead byte. A continuation byte (0x80–0xBF) in lead position gives 0,
  // and the string must hold exactly that one sequence.
  size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (len == 0 || len != s.size()) return std::nullopt;
  // The lead byte's payload mask is 0x7F >> len: 0x1F, 0x0F or 0x07. For "ক" (E0 A6 95), cp goes 0
  // → 0x26 → 0x995.
  uint32_t cp = len == 1 ? b : b & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
  }
  return cp;
}

uint32_t first_scalar(const std::string& s) {
  if (s.empty()) return 0;
  auto b = static_cast<unsigned char>(s[0]);
  // A continuation byte in lead position counts as a 1-byte character here, so only_scalar rejects
  // it and the result is 0. An empty or truncated string also gives 0.
  size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  return only_scalar(s.substr(0, std::min(len, s.size()))).value_or(0);
}

std::vector<std::string> text_list(char* text) {
  // A null or malformed core answer becomes an empty list.
  return decodeEngineJSON<std::vector<std::string>>(text).value_or(std::vector<std::string>{});
}

}  // namespace

Composer::Composer(std::shared_ptr<SuggestionEngine> engine) : engine_(std::move(engine)) {
  handle_ = core_composer_new(engine_->handle());
  if (handle_ == nullptr) {
    std::fputs("Zarvik: cannot create a composer\n", stderr);
    std::abort();
  }
  // Sends the default options at once, so the core starts with the values the getters report.
  applyOptions();
}

Composer::~Composer() { core_composer_free(handle_); }

void Composer::setOptions(const Options& o) {
  options_ = o;
  applyOptions();
}

void Composer::setSuggestionOptions(const SuggestionOptions& o) {
  suggestionOptions_ = o;
  applyOptions();
}

void Composer::setLearn(bool on) {
  learn_ = on;
  applyOptions();
}

void Composer::applyOptions() {
  const auto& s = suggestionOptions_;
  core_composer_set_options(handle_, options_.banglaDigits, options_.dariFullStop, options_.enterAddsNewline,
                            modeByte(s.mode), fits32(s.maxCandidates, "maxCandidates"), s.rememberPicks,
                            s.englishWords);
  core_composer_set_smart_learn(handle_, s.smart, learn_);
}

void Composer::setDictionarySuggestions(bool on) {
  // Only dictionary and phoneticOnly are chosen here; any other mode set earlier through
  // setSuggestionOptions is replaced.
  suggestionOptions_.mode = on ? TypingMode::dictionary : TypingMode::phoneticOnly;
  applyOptions();
}

void Composer::setLayout(const std::string& id, const FixedOptions& o) {
  layoutID_ = id;
  // The fixed options are not stored, so applyOptions does not resend them; only the id is kept.
  core_composer_set_layout(handle_, id.c_str(), o.vowelForming, o.oldReph, o.chandraFix, o.oldKarOrder,
                           o.traditionalKar);
}

Composer::Response Composer::handle(const Key& key, Modifiers modifiers) {
  uint32_t code = static_cast<uint32_t>(key.kind());
  // Only character keys carry a scalar; every other kind sends 0.
  uint32_t scalar = key.kind() == Key::Kind::character ? first_scalar(key.text()) : 0;
  bool handled = core_composer_handle_key(handle_, code, scalar, fits32(modifiers.rawValue, "modifiers"));
  // A null commit from the core means the key committed nothing.
  return {handled, adoptEngineText(core_composer_take_commit(handle_))};
}

bool Composer::canHandle(const std::string& character, Modifiers modifiers) const {
  auto s = only_scalar(character);
  // A string of more than one scalar is never handled.
  return s && core_composer_can_handle(handle_, *s, fits32(modifiers.rawValue, "modifiers"));
}

bool Composer::accepts(const std::string& character) const {
  auto s = only_scalar(character);
  return s && core_composer_accepts(handle_, *s);
}

bool Composer::isComposing() const { return core_composer_is_composing(handle_); }
// A null answer from the core reads as an empty string; preedit below does the same.
std::string Composer::roman() const { return adoptEngineText(core_composer_roman(handle_)).value_or(""); }
std::string Composer::preedit() const { return adoptEngineText(core_composer_preedit(handle_)).value_or(""); }

std::optional<std::string> Composer::select(int64_t index) {
  // A negative index is answered with no value before fits32 could abort.
  if (index < 0) return std::nullopt;
  return adoptEngineText(core_composer_select(handle_, fits32(index, "index")));
}

std::optional<std::string> Composer::commit() { return adoptEngineText(core_composer_commit(handle_)); }

std::optional<Suggestions> Composer::suggestions() const {
  return decodeEngineJSON<Suggestions>(core_composer_suggestions(handle_));
}

void Composer::setSuggestions(const Suggestions& list) {
  core_composer_set_suggestions(handle_, encodeEngineJSON(list).c_str());
}

std::optional<Composer::CommitInfo> Composer::lastCommit() const {
  return decodeEngineJSON<CommitInfo>(core_composer_last_commit(handle_));
}

void Composer::setContext(const std::optional<std::string>& text) {
  // No text is passed to the core as a null pointer.
  core_composer_set_context(handle_, text ? text->c_str() : nullptr);
}

void Composer::clearContext() { core_composer_clear_context(handle_); }
std::vector<std::string> Composer::contextWords() const { return text_list(core_composer_context_words(handle_)); }
void Composer::insertText(const std::string& text) { core_composer_insert_text(handle_, text.c_str()); }

std::vector<std::string> Composer::nextWords(int64_t count) const {
  return text_list(core_composer_next_words(handle_, fits32(count, "count")));
}

void from_json(const nlohmann::json& j, Composer::CommitInfo& c) {
  c.word = engine_json::string(engine_json::member(j, "word"));
  c.phonetic = engine_json::string(engine_json::member(j, "phonetic"));
  const auto& picked = engine_json::member(j, "pickedByUser");
  // Any value other than a JSON boolean is passed to wrongKind.
  if (!picked.is_boolean()) engine_json::wrongKind(picked, "a boolean");
  c.pickedByUser = picked.get<bool>();
}

}  // namespace zarvik
