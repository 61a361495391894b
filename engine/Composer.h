// One composition for one input client, over the engine's composer. Used on
// one thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SuggestionEngine.h"
#include "Suggestions.h"

// Opaque core type, reached only through a pointer.
struct CoreComposer;

namespace zarvik {

class Composer {
 public:
  // A key press: a kind, plus text for character keys only.
  class Key {
   public:
    // The enumerators' numeric values are the codes handle() sends to the core, so their order is
    // part of the interface.
    enum class Kind { character, space, enter, backspace, escape, tab, up, down, left, right, other };
    static Key character(std::string c) { return Key(Kind::character, std::move(c)); }
    static Key space() { return Key(Kind::space); }
    static Key enter() { return Key(Kind::enter); }
    static Key backspace() { return Key(Kind::backspace); }
    static Key escape() { return Key(Kind::escape); }
    static Key tab() { return Key(Kind::tab); }
    static Key up() { return Key(Kind::up); }
    static Key down() { return Key(Kind::down); }
    static Key left() { return Key(Kind::left); }
    static Key right() { return Key(Kind::right); }
    static Key other() { return Key(Kind::other); }

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    // Text is compared only for character keys; any two keys of another kind with the same kind
    // are equal.
    bool operator==(const Key& o) const { return kind_ == o.kind_ && (kind_ != Kind::character || text_ == o.text_); }

   private:
    explicit Key(Kind k, std::string t = {}) : kind_(k), text_(std::move(t)) {}
    Kind kind_;
    std::string text_;
  };

  // rawValue is a bit set of the flags below, for example shift | command = 9. It crosses to the
  // core as an unsigned 32-bit number, so it must be non-negative.
  struct Modifiers {
    int64_t rawValue = 0;
    static constexpr int64_t shift = 1, control = 2, option = 4, command = 8;
  };

  // handled tells whether the core consumed the key; commit holds any text the key committed.
  struct Response {
    bool handled = false;
    std::optional<std::string> commit;
  };

  // Sent to the core on every applyOptions, together with the suggestion options and learn.
  struct Options {
    bool banglaDigits = true;
    bool dariFullStop = true;
    bool enterAddsNewline = false;
  };

  // Passed to the core only by setLayout; the composer does not keep them.
  struct FixedOptions {
    bool vowelForming = true;
    bool oldReph = true;
    bool chandraFix = true;
    bool oldKarOrder = false;
    bool traditionalKar = false;
  };

  // Decoded from the core's JSON by from_json; every member must be present.
  struct CommitInfo {
    std::string word;
    std::string phonetic;
    bool pickedByUser = false;
    bool operator==(const CommitInfo&) const = default;
  };

  explicit Composer(std::shared_ptr<SuggestionEngine> engine);
  ~Composer();
  Composer(const Composer&) = delete;
  Composer& operator=(const Composer&) = delete;

  const Options& options() const { return options_; }
  void setOptions(const Options& o);
  const SuggestionOptions& suggestionOptions() const { return suggestionOptions_; }
  void setSuggestionOptions(const SuggestionOptions& o);
  bool learn() const { return learn_; }
  void setLearn(bool on);
  const std::string& layoutID() const { return layoutID_; }

  // Public, but every setter already calls it; it resends the whole option set.
  void applyOptions();
  // True for every mode other than phoneticOnly.
  bool dictionarySuggestions() const { return suggestionOptions_.mode != TypingMode::phoneticOnly; }
  void setDictionarySuggestions(bool on);
  void setLayout(const std::string& id, const FixedOptions& options);

  Response handle(const Key& key, Modifiers modifiers);
  bool canHandle(const std::string& character, Modifiers modifiers) const;
  bool accepts(const std::string& character) const;
  bool isComposing() const;
  std::string roman() const;
  std::string preedit() const;
  std::optional<std::string> select(int64_t index);
  std::optional<std::string> commit();
  std::optional<Suggestions> suggestions() const;
  void setSuggestions(const Suggestions& list);
  std::optional<CommitInfo> lastCommit() const;
  void setContext(const std::optional<std::string>& text);
  void clearContext();
  std::vector<std::string> contextWords() const;
  void insertText(const std::string& text);
  std::vector<std::string> nextWords(int64_t count) const;

 private:
  std::shared_ptr<SuggestionEngine> engine_;
  // Owned and freed in the destructor, which is why copying is deleted.
  CoreComposer* handle_;
  Options options_;
  SuggestionOptions suggestionOptions_;
  // Reports "phonetic" until setLayout is called; the constructor sends no layout to the core.
  std::string layoutID_ = "phonetic";
  bool learn_ = true;
};

void from_json(const nlohmann::json& j, Composer::CommitInfo& c);

}  // namespace zarvik
