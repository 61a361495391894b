// The Bangla spell checker as the application sees it: misspelt words with
// their ranges, corrections for a word, and the user's own accepted words
// (spelling-words.json, which only the engine writes).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarvik {

class SuggestionEngine;

class SpellChecker {
 public:
  // What a check lets pass; every option starts on.
  struct Options {
    bool ignoreSingle = true;
    bool ignoreNumbers = true;
    bool ignoreAssamese = true;
    bool ignoreAncient = true;
    bool operator==(const Options&) const = default;
  };

  // A misspelt word as written, and its range in UTF-16 code units (`end`
  // exclusive), as text views count.
  struct Misspelling {
    int64_t start = 0;
    int64_t end = 0;
    std::string word;
    bool operator==(const Misspelling&) const = default;
  };

  struct Suggestions {
    std::vector<std::string> suggestions;  // the proposed corrections
    std::vector<std::string> all;          // every candidate, for "more"
    bool operator==(const Suggestions&) const = default;
  };

  // spelling-words.json in the data folder.
  static std::filesystem::path defaultWordsURL();
  // The application's checker, over the shared engine and the default file,
  // made on first use.
  static SpellChecker& shared();

  // Loads the words file when a location is given.
  explicit SpellChecker(std::shared_ptr<SuggestionEngine> engine,
                        const std::optional<std::filesystem::path>& wordsURL = std::nullopt);

  // Empty when the engine answers nothing usable.
  std::vector<Misspelling> check(const std::string& text, const Options& options) const;
  std::vector<Misspelling> check(const std::string& text) const { return check(text, Options{}); }
  Suggestions suggestions(const std::string& word) const;
  std::vector<std::string> words() const;
  void add(const std::string& word);
  void remove(const std::string& word);

 private:
  std::shared_ptr<SuggestionEngine> engine_;
};

// Every member is written; reading needs every member.
void to_json(nlohmann::json& j, const SpellChecker::Options& o);
void from_json(const nlohmann::json& j, SpellChecker::Options& o);
void from_json(const nlohmann::json& j, SpellChecker::Misspelling& m);
void from_json(const nlohmann::json& j, SpellChecker::Suggestions& s);

}  // namespace zarvik
