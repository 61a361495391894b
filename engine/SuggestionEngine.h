// The application's one suggestion engine: owns the engine handle and
// offers the engine's operations with typed values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EnglishWord.h"
#include "PatternParser.h"
#include "SelectionMemory.h"
#include "Suggestions.h"

struct CoreEngine;

namespace zarvik {

class SuggestionEngine {
 public:
  // What the learned-word store holds, for the settings pages.
  struct Learned {
    int64_t words = 0;
    int64_t newWords = 0;
    bool operator==(const Learned&) const = default;
  };

  // Creates the engine over the memory's file (none: everything in memory)
  // and links the memory and the parser to it.
  static std::shared_ptr<SuggestionEngine> create(std::shared_ptr<SelectionMemory> memory);
  // The process's engine, over SelectionMemory::defaultURL(), made on first use.
  static std::shared_ptr<SuggestionEngine> shared();

  ~SuggestionEngine();
  SuggestionEngine(const SuggestionEngine&) = delete;
  SuggestionEngine& operator=(const SuggestionEngine&) = delete;

  CoreEngine* handle() const { return handle_; }
  const PatternParser& phonetic() const { return *phonetic_; }
  SelectionMemory& memory() const { return *memory_; }

  // An empty roman gives Suggestions::empty() without asking the engine, as
  // does an answer that does not decode. maxCandidates must fit in 32 bits
  // without sign; anything else ends the process.
  Suggestions suggestions(const std::string& roman, const SuggestionOptions& options,
                          const std::vector<std::string>& context) const;
  Suggestions suggestions(const std::string& roman, const SuggestionOptions& options) const;
  // Dictionary or phonetic-only mode, nine candidates, every option on.
  Suggestions suggestions(const std::string& roman, bool dictionary) const;

  // No path: back to the built-in model (true). False when the file does not
  // open as a model; the current model stays.
  bool loadModel(const std::optional<std::filesystem::path>& path);
  void setUserDictionary(const std::map<std::string, std::string>& entries);

  void seed(const std::vector<std::string>& texts);
  bool isSeeded() const;
  void saveLearned();
  void clearLearned();
  // The engine writes its files in the background; this writes what is
  // still pending and waits for the disk (before the process hands its data
  // folder to another program, for instance).
  void flush();
  Learned learned() const;
  void recordSelection(const std::string& word, const std::string& roman);

  std::vector<EnglishRow> englishRows() const;
  std::optional<EnglishWord> englishWord(const std::string& en) const;
  // The edit list with `word` merged in; the given list when the engine
  // gives nothing usable.
  std::vector<EnglishWord> saveEnglishEdit(const EnglishWord& word, const std::vector<EnglishWord>& edits) const;
  void setEnglishEdits(const std::vector<EnglishWord>& edits);

  std::optional<std::string> learningReport(const std::string& installId, const std::string& platform,
                                            const std::string& version);
  void markLearningSent(const std::string& report);
  // A standard dictionary spelling close to the roman's conversion that is
  // none of `spellings`.
  std::optional<std::string> spellingHint(const std::string& roman, const std::vector<std::string>& spellings) const;

 private:
  explicit SuggestionEngine(std::shared_ptr<SelectionMemory> memory);

  CoreEngine* handle_;
  std::shared_ptr<PatternParser> phonetic_;
  std::shared_ptr<SelectionMemory> memory_;
};

void from_json(const nlohmann::json& j, SuggestionEngine::Learned& l);

}  // namespace zarvik
