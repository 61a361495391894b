/*
 * Forwards spell checking to the engine through the engine object's handle. It sends options as
 * JSON and decodes the engine's JSON answers, and any answer that fails to decode becomes an empty
 * result. The words file is loaded once, when the checker is built; add and remove afterwards go
 * straight to the engine.
 */
#include "SpellChecker.h"

#include "EngineBridge.h"
#include "EngineJSON.h"
#include "SelectionMemory.h"
#include "SuggestionEngine.h"

namespace zarvik {

std::filesystem::path SpellChecker::defaultWordsURL() {
  // A sibling of selections.json, so the rules SelectionMemory::defaultURL keeps for the data
  // folder apply here too, including stopping when no folder can be found.
  return SelectionMemory::defaultURL().parent_path() / "spelling-words.json";
}

SpellChecker& SpellChecker::shared() {
  // Built on the first call, over the shared engine, and loads the default words file at that
  // point.
  static SpellChecker checker(SuggestionEngine::shared(), defaultWordsURL());
  return checker;
}

SpellChecker::SpellChecker(std::shared_ptr<SuggestionEngine> engine,
                           const std::optional<std::filesystem::path>& wordsURL)
    : engine_(std::move(engine)) {
  // engine_ must not be null, because this line and every method dereference it. Without a
  // location, no words file is loaded.
  if (wordsURL) core_spell_load_words(engine_->handle(), wordsURL->c_str());
}

std::vector<SpellChecker::Misspelling> SpellChecker::check(const std::string& text, const Options& options) const {
  // Options go out as JSON; an unreadable answer gives no misspellings rather than an error.
  return decodeEngineJSON<std::vector<Misspelling>>(
             core_spell_check(engine_->handle(), text.c_str(), encodeEngineJSON(options).c_str()))
      .value_or(std::vector<Misspelling>{});
}

SpellChecker::Suggestions SpellChecker::suggestions(const std::string& word) const {
  return decodeEngineJSON<Suggestions>(core_spell_suggestions(engine_->handle(), word.c_str())).value_or(Suggestions{});
}

std::vector<std::string> SpellChecker::words() const {
  return decodeEngineJSON<std::vector<std::string>>(core_spell_words(engine_->handle()))
      .value_or(std::vector<std::string>{});
}

void SpellChecker::add(const std::string& word) { core_spell_add(engine_->handle(), word.c_str()); }

void SpellChecker::remove(const std::string& word) { core_spell_remove(engine_->handle(), word.c_str()); }

// Writes all four options, matching the reader below, which requires all four.
void to_json(nlohmann::json& j, const SpellChecker::Options& o) {
  j = nlohmann::json{{"ignoreSingle", o.ignoreSingle},
                     {"ignoreNumbers", o.ignoreNumbers},
                     {"ignoreAssamese", o.ignoreAssamese},
                     {"ignoreAncient", o.ignoreAncient}};
}

void from_json(const nlohmann::json& j, SpellChecker::Options& o) {
  using namespace engine_json;
  o.ignoreSingle = boolean(member(j, "ignoreSingle"));
  o.ignoreNumbers = boolean(member(j, "ignoreNumbers"));
  o.ignoreAssamese = boolean(member(j, "ignoreAssamese"));
  o.ignoreAncient = boolean(member(j, "ignoreAncient"));
}

void from_json(const nlohmann::json& j, SpellChecker::Misspelling& m) {
  using namespace engine_json;
  // Offsets must be integers; an unsigned value above the int64 range fails the whole misspelling.
  m.start = integer(member(j, "start"));
  m.end = integer(member(j, "end"));
  m.word = string(member(j, "word"));
}

void from_json(const nlohmann::json& j, SpellChecker::Suggestions& s) {
  using namespace engine_json;
  // Every element of both lists must be a string, or the whole answer fails and suggestions()
  // returns empty lists.
  s.suggestions = list(member(j, "suggestions"), [](const nlohmann::json& x) { return string(x); });
  s.all = list(member(j, "all"), [](const nlohmann::json& x) { return string(x); });
}

}  // namespace zarvik
