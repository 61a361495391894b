// Every preference of the user. Loaded once, when the process first needs
// it; every change is saved at once (written off the calling thread) and
// handed to whatever it drives.
#pragma once

#include <filesystem>
#include <future>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Composer.h"
#include "SettingsRecord.h"
#include "SpellChecker.h"
#include "SuggestionEngine.h"
#include "WordLists.h"

namespace zarvik::platform {
class UserDefaults;
namespace files {
class FileWriter;
}
}  // namespace zarvik::platform

namespace zarvik::app {

class ZarvikSettings {
 public:
  // What the store reaches outside itself.
  struct Context {
    std::filesystem::path dataFolder;
    platform::UserDefaults* defaults = nullptr;
    platform::files::FileWriter* writer = nullptr;
    // The process's engine, built on first call.
    std::function<std::shared_ptr<SuggestionEngine>()> engine;
    // Deletes history older than the retention setting.
    std::function<void()> pruneHistory;
    // Gives the settings window the new appearance when it has a window.
    std::function<void(WindowTheme)> applyAppTheme;
  };

  static constexpr const char* builtInModelName = "Zarvik Bangla LM2";
  // Sizes of the suggestion font the window will draw; the file may say
  // anything.
  static constexpr double minFontSize = 9.0, maxFontSize = 48.0;

  // Reads settings.json (or the older user defaults), the two word lists,
  // and hands the words and the built-in model to the engine.
  explicit ZarvikSettings(Context context);

  // The process's store; install() must have given it its context first.
  static void install(Context context);
  static ZarvikSettings& shared();

  using Observer = std::function<void(std::string_view property)>;
  // Called after every change, with the property's name.
  void observe(Observer observer) { observers_.push_back(std::move(observer)); }

  // Kept in the settings record as they are.
#define ZARVIK_RECORD_SETTING(Type, name, setter)          \
  const Type& name() const { return values_.record.name; } \
  void setter(Type value);
  ZARVIK_RECORD_SETTING(int64_t, maxSuggestions, setMaxSuggestions)
  ZARVIK_RECORD_SETTING(bool, rememberPicks, setRememberPicks)
  ZARVIK_RECORD_SETTING(bool, englishWords, setEnglishWords)
  ZARVIK_RECORD_SETTING(bool, banglaDigits, setBanglaDigits)
  ZARVIK_RECORD_SETTING(bool, dariFullStop, setDariFullStop)
  ZARVIK_RECORD_SETTING(bool, enterAddsNewline, setEnterAddsNewline)
  ZARVIK_RECORD_SETTING(double, fontSize, setFontSize)
  ZARVIK_RECORD_SETTING(bool, saveHistory, setSaveHistory)
  ZARVIK_RECORD_SETTING(int64_t, historyRetentionDays, setHistoryRetentionDays)
  ZARVIK_RECORD_SETTING(std::string, keyboardLayout, setKeyboardLayout)
  ZARVIK_RECORD_SETTING(bool, fixedVowelForming, setFixedVowelForming)
  ZARVIK_RECORD_SETTING(bool, fixedOldReph, setFixedOldReph)
  ZARVIK_RECORD_SETTING(bool, fixedChandraFix, setFixedChandraFix)
  ZARVIK_RECORD_SETTING(bool, fixedOldKarOrder, setFixedOldKarOrder)
  ZARVIK_RECORD_SETTING(bool, fixedTraditionalKar, setFixedTraditionalKar)
  ZARVIK_RECORD_SETTING(bool, spellIgnoreSingle, setSpellIgnoreSingle)
  ZARVIK_RECORD_SETTING(bool, spellIgnoreNumbers, setSpellIgnoreNumbers)
  ZARVIK_RECORD_SETTING(bool, spellIgnoreAssamese, setSpellIgnoreAssamese)
  ZARVIK_RECORD_SETTING(bool, spellIgnoreAncient, setSpellIgnoreAncient)
  ZARVIK_RECORD_SETTING(std::vector<std::string>, excludedApps, setExcludedApps)
  ZARVIK_RECORD_SETTING(bool, smartSuggestions, setSmartSuggestions)
  ZARVIK_RECORD_SETTING(bool, nextWord, setNextWord)
  ZARVIK_RECORD_SETTING(bool, learnFromTyping, setLearnFromTyping)
  ZARVIK_RECORD_SETTING(std::string, wordModel, setWordModel)
  ZARVIK_RECORD_SETTING(bool, shareLearning, setShareLearning)
  ZARVIK_RECORD_SETTING(bool, checkWriting, setCheckWriting)
  ZARVIK_RECORD_SETTING(bool, checkEnglish, setCheckEnglish)
#undef ZARVIK_RECORD_SETTING

  // Enumerations (written to the record as their texts) and what the record
  // does not hold.
#define ZARVIK_SETTING(Type, name, setter)          \
  const Type& name() const { return values_.name; } \
  void setter(Type value);
  ZARVIK_SETTING(TypingMode, typingMode, setTypingMode)
  ZARVIK_SETTING(WindowTheme, windowTheme, setWindowTheme)
  ZARVIK_SETTING(CandidateStyle, candidateStyle, setCandidateStyle)
  ZARVIK_SETTING(CrownColor, crownColor, setCrownColor)
  ZARVIK_SETTING(WindowTheme, appTheme, setAppTheme)
  ZARVIK_SETTING(std::string, activeWordModel, setActiveWordModel)
  ZARVIK_SETTING(std::vector<UserWord>, userWords, setUserWords)
#undef ZARVIK_SETTING
  // Read on a thread of its own at start; the first use waits for it.
  const std::vector<EnglishWord>& englishEdits() const {
    settleEnglishWords();
    return values_.englishEdits;
  }
  void setEnglishEdits(std::vector<EnglishWord> value);

  bool loading() const { return loading_; }

  // fontSize held to what the window can draw.
  double effectiveFontSize() const { return drawableFontSize(values_.record.fontSize); }
  // Any size (a number or not) held to what the window can draw.
  static double drawableFontSize(double size);
  // History retention in seconds, 0 for none, never overflowing.
  int64_t retentionSeconds() const;

  Composer::Options composerOptions() const;
  SuggestionOptions suggestionOptions() const;
  Composer::FixedOptions fixedOptions() const;
  SpellChecker::Options spellOptions() const;

  void save();
  void saveUserWords();
  void saveEnglishWords();
  void saveEnglishWord(const EnglishWord& word);
  std::map<std::string, std::string> userDictionary() const { return app::userDictionary(values_.userWords); }

  StoredSettings stored() const;

  std::filesystem::path settingsFile() const { return context_.dataFolder / "settings.json"; }
  std::filesystem::path userWordsFile() const { return context_.dataFolder / "user-dictionary.json"; }
  std::filesystem::path englishWordsFile() const { return context_.dataFolder / "english-words.json"; }

 private:
  struct Values {
    StoredSettings record;
    TypingMode typingMode = TypingMode::dictionary;
    WindowTheme windowTheme = WindowTheme::system;
    CandidateStyle candidateStyle = CandidateStyle::guided;
    CrownColor crownColor = CrownColor::navy;
    WindowTheme appTheme = WindowTheme::light;
    std::string activeWordModel = builtInModelName;
    std::vector<UserWord> userWords;
    std::vector<EnglishWord> englishEdits;
  };

  // A file we may write: one that read, was missing, or was moved aside.
  struct FileState {
    bool writable = true;
  };

  void take(const StoredSettings& record);
  void notify(std::string_view property);
  template <class T>
  void assign(T Values::*field, T value, std::string_view property);
  template <class T>
  void assign(T StoredSettings::*field, T value, std::string_view property);
  void write(const std::filesystem::path& file, const FileState& state, std::string bytes);
  void loadUserWords();
  void loadEnglishWords();
  void settleEnglishWords() const;

  Context context_;
  Values values_;
  bool loading_ = true;
  FileState settingsState_, userWordsState_, englishState_;
  // The English edits being read; values_.englishEdits and englishState_
  // are the reader's until it is waited for.
  mutable std::future<void> englishRead_;
  std::vector<Observer> observers_;
};

}  // namespace zarvik::app
