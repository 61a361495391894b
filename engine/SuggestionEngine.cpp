/*
 * Wraps one core engine handle behind typed calls: each method turns its arguments into C strings
 * or JSON text, calls the matching core_engine_ function, and decodes the answer, falling back to
 * an empty or given value when the answer cannot be read. SuggestionEngine::create makes the
 * engine and then points the weak engine_ links of its SelectionMemory and PatternParser back at
 * it. Those two objects reach the handle only while the engine is alive and fall back otherwise.
 * SelectionMemory also chooses the data folder that holds the engine's selection file.
 */
#include "SuggestionEngine.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "EngineBridge.h"
#include "EngineJSON.h"
#include "PhoneticParser.h"

namespace zarvik {

// --- SelectionMemory ---------------------------------------------------------------

SelectionMemory::SelectionMemory(std::optional<std::filesystem::path> fileURL) : fileURL_(std::move(fileURL)) {}

// The folder is chosen in order: XDG_DATA_HOME when it begins with '/', else HOME plus
// .local/share, else the process aborts. With XDG_DATA_HOME unset and HOME=/h the result is
// /h/.local/share/Zarvik/selections.json; a relative XDG_DATA_HOME is skipped the same way as an
// unset one.
std::filesystem::path SelectionMemory::defaultURL() {
  std::filesystem::path folder;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    folder = std::filesystem::path(xdg) / "Zarvik";
  } else if (home != nullptr && home[0] == '/') {
    folder = std::filesystem::path(home) / ".local" / "share" / "Zarvik";
  } else {
    // A relative folder would put the user's typing wherever the process
    // happens to run; there is no safe place, so there is no start.
    std::fputs("Zarvik: no folder for the user's data: set HOME (or XDG_DATA_HOME) to an absolute path\n", stderr);
    std::abort();
  }
  return folder / "selections.json";
}

// engine_ is a weak link set by SuggestionEngine::create. Before that, or once the engine is gone,
// lock() yields null and the count is 0 instead of a call on a dead handle.
int64_t SelectionMemory::count() const {
  auto engine = engine_.lock();
  return engine ? core_selections_count(engine->handle()) : 0;
}

// With no live engine this does nothing, so clearing an unlinked memory is silent.
void SelectionMemory::clear() {
  if (auto engine = engine_.lock()) core_selections_clear(engine->handle());
}

// --- PatternParser -----------------------------------------------------------------

std::string PatternParser::parse(const std::string& text) const { return convert(text, Mode::phonetic); }

// With no engine, regex mode falls back to PhoneticParser::normalized, so callers then get
// normalized text, not a pattern.
std::string PatternParser::pattern(const std::string& text) const { return convert(text, Mode::regex); }

// The Mode value reaches the core as its integer, so the order of Mode's enumerators is part of
// the call. With an engine, a null or unreadable answer gives back the input text unchanged.
std::string PatternParser::convert(const std::string& text, Mode mode) const {
  auto engine = engine_.lock();
  if (!engine) return mode == Mode::phonetic ? PhoneticParser::phonetic(text) : PhoneticParser::normalized(text);
  return takeEngineText([&] { return core_engine_parse(engine->handle(), text.c_str(), static_cast<uint32_t>(mode)); })
      .value_or(text);
}

// --- SuggestionEngine --------------------------------------------------------------

namespace {

// Checks a count before narrowing it for the core: 0 through 4294967295 pass unchanged, while -1
// or 4294967296 abort instead of wrapping around.
uint32_t engineCount(int64_t n) {
  if (n < 0 || n > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) std::abort();
  return static_cast<uint32_t>(n);
}

}  // namespace

// Reads both counts from the engine's stats object; learned() turns any decode failure into a
// zeroed Learned.
void from_json(const nlohmann::json& j, SuggestionEngine::Learned& l) {
  l.words = engine_json::integer(engine_json::member(j, "words"));
  l.newWords = engine_json::integer(engine_json::member(j, "newWords"));
}

// memory_ is declared after handle_, so its initializer runs later; reading the file path in
// handle_'s initializer would use memory_ before it exists, hence the assignment in the body. A
// null handle ends the process, so every other method can assume a live handle.
SuggestionEngine::SuggestionEngine(std::shared_ptr<SelectionMemory> memory)
    : handle_(nullptr), phonetic_(std::make_shared<PatternParser>()), memory_(std::move(memory)) {
  const auto& file = memory_->fileURL();
  handle_ = core_engine_new(file ? file->c_str() : nullptr);
  if (handle_ == nullptr) std::abort();
}

// new is used directly because the constructor is private, which make_shared cannot reach. The
// back links are set only after the shared_ptr owns the engine, since a weak link needs an owner
// to observe. An engine built any other way would leave the memory and parser unlinked.
std::shared_ptr<SuggestionEngine> SuggestionEngine::create(std::shared_ptr<SelectionMemory> memory) {
  std::shared_ptr<SuggestionEngine> engine(new SuggestionEngine(std::move(memory)));
  engine->memory_->engine_ = engine;
  engine->phonetic_->engine_ = engine;
  return engine;
}

// A function-local static, built once on the first call even with concurrent callers, and kept for
// the process's life. Its defaultURL call aborts the process when no absolute data folder exists.
std::shared_ptr<SuggestionEngine> SuggestionEngine::shared() {
  static const std::shared_ptr<SuggestionEngine> engine =
      create(std::make_shared<SelectionMemory>(SelectionMemory::defaultURL()));
  return engine;
}

// Copying is deleted and no move is declared, so exactly one object frees each handle.
SuggestionEngine::~SuggestionEngine() { core_engine_free(handle_); }

Suggestions SuggestionEngine::suggestions(const std::string& roman, const SuggestionOptions& options,
                                          const std::vector<std::string>& context) const {
  if (roman.empty()) return Suggestions::empty();
  const uint32_t max = engineCount(options.maxCandidates);
  // contextJSON is a named local, so its c_str pointer stays valid for the whole core call below.
  const std::string contextJSON = encodeEngineJSON(context);
  // The mode goes out as modeByte, the enum's position, followed by the three flags. A null or
  // undecodable answer becomes Suggestions::empty().
  return decodeEngineJSON<Suggestions>(core_engine_suggest(handle_, roman.c_str(), modeByte(options.mode), max,
                                                           options.rememberPicks, options.englishWords, options.smart,
                                                           contextJSON.c_str()))
      .value_or(Suggestions::empty());
}

Suggestions SuggestionEngine::suggestions(const std::string& roman, const SuggestionOptions& options) const {
  return suggestions(roman, options, {});
}

// 9 sits inside the constructor's 1..9 clamp, so the engineCount check always passes on this path.
Suggestions SuggestionEngine::suggestions(const std::string& roman, bool dictionary) const {
  return suggestions(
      roman, SuggestionOptions(dictionary ? TypingMode::dictionary : TypingMode::phoneticOnly, 9, true, true, true));
}

bool SuggestionEngine::loadModel(const std::optional<std::filesystem::path>& path) {
  return core_engine_load_model(handle_, path ? path->c_str() : nullptr);
}

void SuggestionEngine::setUserDictionary(const std::map<std::string, std::string>& entries) {
  // The encoded JSON temporary lives until the end of the full expression, so its c_str pointer is
  // valid during the core call.
  core_engine_set_user_dictionary(handle_, encodeEngineJSON(entries).c_str());
}

void SuggestionEngine::seed(const std::vector<std::string>& texts) {
  core_engine_seed(handle_, encodeEngineJSON(texts).c_str());
}

bool SuggestionEngine::isSeeded() const { return core_engine_is_seeded(handle_); }

void SuggestionEngine::saveLearned() { core_engine_save_learned(handle_); }

void SuggestionEngine::clearLearned() { core_engine_clear_learned(handle_); }

void SuggestionEngine::flush() { core_engine_flush(handle_); }

SuggestionEngine::Learned SuggestionEngine::learned() const {
  // A failed decode gives Learned{} with both counts 0, which in the returned value looks the same
  // as an empty store.
  return decodeEngineJSON<Learned>(core_engine_learned_stats(handle_)).value_or(Learned{});
}

void SuggestionEngine::recordSelection(const std::string& word, const std::string& roman) {
  core_engine_record_selection(handle_, word.c_str(), roman.c_str());
}

std::vector<EnglishRow> SuggestionEngine::englishRows() const {
  return decodeEngineJSON<std::vector<EnglishRow>>(core_engine_english_rows(handle_))
      .value_or(std::vector<EnglishRow>{});
}

std::optional<EnglishWord> SuggestionEngine::englishWord(const std::string& en) const {
  // There is no fallback here: an unknown word and an unreadable answer both come back as nullopt.
  return decodeEngineJSON<EnglishWord>(core_engine_english_word(handle_, en.c_str()));
}

std::vector<EnglishWord> SuggestionEngine::saveEnglishEdit(const EnglishWord& word,
                                                           const std::vector<EnglishWord>& edits) const {
  // Both encodings are named locals so their pointers outlive the core call. When the answer does
  // not decode, the caller's list comes back unchanged, without word merged in.
  const std::string list = encodeEngineJSON(edits), one = encodeEngineJSON(word);
  return decodeEngineJSON<std::vector<EnglishWord>>(core_engine_save_english_edit(handle_, list.c_str(), one.c_str()))
      .value_or(edits);
}

void SuggestionEngine::setEnglishEdits(const std::vector<EnglishWord>& edits) {
  core_engine_set_english_edits(handle_, encodeEngineJSON(edits).c_str());
}

std::optional<std::string> SuggestionEngine::learningReport(const std::string& installId, const std::string& platform,
                                                            const std::string& version) {
  // takeEngineText turns a null answer into nullopt, so the absence of a report is an empty
  // optional.
  return takeEngineText(
      [&] { return core_engine_learning_report(handle_, installId.c_str(), platform.c_str(), version.c_str()); });
}

void SuggestionEngine::markLearningSent(const std::string& report) {
  core_engine_learning_sent(handle_, report.c_str());
}

std::optional<std::string> SuggestionEngine::spellingHint(const std::string& roman,
                                                          const std::vector<std::string>& spellings) const {
  const std::string list = encodeEngineJSON(spellings);
  auto hint = takeEngineText([&] { return core_engine_spelling_hint(handle_, roman.c_str(), list.c_str()); });
  // The core's empty text means no hint, so a null answer and an empty one both reach the caller
  // as nullopt.
  if (hint && hint->empty()) return std::nullopt;
  return hint;
}

}  // namespace zarvik
