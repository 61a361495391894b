#include "ZarvikSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "Files.h"
#include "ProcessWide.h"
#include "StoreFile.h"
#include "UserDefaults.h"
#include "WordLists.h"

namespace zarvik::app {

void ZarvikSettings::install(Context context) { ProcessWide<ZarvikSettings>::install(std::move(context)); }

ZarvikSettings& ZarvikSettings::shared() { return ProcessWide<ZarvikSettings>::shared("settings"); }

ZarvikSettings::ZarvikSettings(Context context) : context_(std::move(context)) {
  // 1-4: the record from the file, or from the older user defaults when the
  // file is missing or does not read at all.
  const auto file = settingsFile();
  auto read = readStoreFile(file);
  std::optional<StoredSettings> record;
  if (read.bytes) {
    auto decoded = decodeSettings(*read.bytes);
    settingsState_.writable = settleStoreFile(file, decoded.record.has_value(), !decoded.rejected.empty());
    record = std::move(decoded.record);
  } else {
    settingsState_.writable = read.writable;
  }
  if (!record) record = context_.defaults ? migrateFromDefaults(*context_.defaults) : StoredSettings{};
  take(*record);
  values_.record.wordModel.clear();
  // 5-6: the word lists. The English edits may be a large file of the
  // user's: they are read away from the keys and the window, and reach the
  // engine when they are ready.
  loadUserWords();
  englishRead_ = std::async(std::launch::async, [this] {
    loadEnglishWords();
    if (context_.engine) context_.engine()->setEnglishEdits(values_.englishEdits);
  });
  // 7-8: done loading; the file is written once in its normal form.
  loading_ = false;
  save();
  // 9-12: the engine follows the lists and the built-in model.
  if (context_.engine) {
    auto engine = context_.engine();
    engine->setUserDictionary(userDictionary());
    engine->loadModel(std::nullopt);
  }
  setActiveWordModel(builtInModelName);
}

void ZarvikSettings::take(const StoredSettings& r) {
  values_.record = r;
  values_.typingMode = typingModeOf(r.typingMode);
  values_.windowTheme = candidateThemeOf(r.candidateTheme);
  values_.candidateStyle = candidateStyleOf(r.candidateStyle);
  values_.crownColor = crownColorOf(r.crownColor);
  values_.appTheme = appThemeOf(r.appTheme);
}

StoredSettings ZarvikSettings::stored() const {
  StoredSettings r = values_.record;
  r.typingMode = rawValue(values_.typingMode);
  r.candidateTheme = rawValue(values_.windowTheme);
  r.candidateStyle = rawValue(values_.candidateStyle);
  r.crownColor = rawValue(values_.crownColor);
  r.appTheme = rawValue(values_.appTheme);
  return r;
}

namespace {

// Reads one word-list file; elements that break the rules or the limits
// are left out and the file kept aside, so the next save loses nothing.
// `partial` tells whether the list is less than the file held.
template <class T, class Decode>
std::vector<T> loadList(const std::filesystem::path& file, bool& writable, bool& partial, Decode decode) {
  auto read = readStoreFile(file);
  writable = read.writable;
  if (!read.bytes) return {};
  auto decoded = decode(*read.bytes);
  const std::string nameText = file.filename().string();
  const char* name = nameText.c_str();
  if (decoded.tooLarge)
    std::fprintf(stderr, "zarvik: %s is larger than %zu MB and was not read\n", name, maxEnglishListBytes >> 20);
  if (decoded.dropped > 0)
    std::fprintf(stderr, "zarvik: %s: only the first %zu words were read; %d more were left out\n", name,
                 maxEnglishEntries, decoded.dropped);
  if (decoded.cut > 0)
    std::fprintf(stderr, "zarvik: %s: %d words had more than %zu spellings; the rest were left out\n", name,
                 decoded.cut, maxEnglishSpellings);
  partial = decoded.partial();
  writable = settleStoreFile(file, decoded.list.has_value(), partial);
  return decoded.list ? std::move(*decoded.list) : std::vector<T>{};
}

}  // namespace

// A list that was read only in part was copied aside whole; it is written
// back in its normal form at once, so that the next start finds nothing
// left to keep aside again.
void ZarvikSettings::loadUserWords() {
  bool partial = false;
  values_.userWords = loadList<UserWord>(userWordsFile(), userWordsState_.writable, partial, decodeUserWords);
  if (partial) saveUserWords();
}

void ZarvikSettings::loadEnglishWords() {
  bool partial = false;
  values_.englishEdits = loadList<EnglishWord>(englishWordsFile(), englishState_.writable, partial, decodeEnglishWords);
  if (partial) write(englishWordsFile(), englishState_, encodeEnglishWords(values_.englishEdits));
}

void ZarvikSettings::settleEnglishWords() const {
  if (englishRead_.valid()) englishRead_.get();
}

void ZarvikSettings::notify(std::string_view property) {
  for (const auto& observer : observers_) observer(property);
}

template <class T>
void ZarvikSettings::assign(T Values::*field, T value, std::string_view property) {
  values_.*field = std::move(value);
  notify(property);
}

template <class T>
void ZarvikSettings::assign(T StoredSettings::*field, T value, std::string_view property) {
  values_.record.*field = std::move(value);
  notify(property);
}

#define ZARVIK_SAVED_SETTER(Type, owner, name, setter) \
  void ZarvikSettings::setter(Type value) {            \
    assign(&owner::name, std::move(value), #name);     \
    save();                                            \
  }
ZARVIK_SAVED_SETTER(TypingMode, Values, typingMode, setTypingMode)
ZARVIK_SAVED_SETTER(WindowTheme, Values, windowTheme, setWindowTheme)
ZARVIK_SAVED_SETTER(CandidateStyle, Values, candidateStyle, setCandidateStyle)
ZARVIK_SAVED_SETTER(CrownColor, Values, crownColor, setCrownColor)
ZARVIK_SAVED_SETTER(int64_t, StoredSettings, maxSuggestions, setMaxSuggestions)
ZARVIK_SAVED_SETTER(bool, StoredSettings, rememberPicks, setRememberPicks)
ZARVIK_SAVED_SETTER(bool, StoredSettings, englishWords, setEnglishWords)
ZARVIK_SAVED_SETTER(bool, StoredSettings, banglaDigits, setBanglaDigits)
ZARVIK_SAVED_SETTER(bool, StoredSettings, dariFullStop, setDariFullStop)
ZARVIK_SAVED_SETTER(bool, StoredSettings, enterAddsNewline, setEnterAddsNewline)
ZARVIK_SAVED_SETTER(double, StoredSettings, fontSize, setFontSize)
ZARVIK_SAVED_SETTER(bool, StoredSettings, saveHistory, setSaveHistory)
ZARVIK_SAVED_SETTER(std::string, StoredSettings, keyboardLayout, setKeyboardLayout)
ZARVIK_SAVED_SETTER(bool, StoredSettings, fixedVowelForming, setFixedVowelForming)
ZARVIK_SAVED_SETTER(bool, StoredSettings, fixedOldReph, setFixedOldReph)
ZARVIK_SAVED_SETTER(bool, StoredSettings, fixedChandraFix, setFixedChandraFix)
ZARVIK_SAVED_SETTER(bool, StoredSettings, fixedOldKarOrder, setFixedOldKarOrder)
ZARVIK_SAVED_SETTER(bool, StoredSettings, fixedTraditionalKar, setFixedTraditionalKar)
ZARVIK_SAVED_SETTER(bool, StoredSettings, spellIgnoreSingle, setSpellIgnoreSingle)
ZARVIK_SAVED_SETTER(bool, StoredSettings, spellIgnoreNumbers, setSpellIgnoreNumbers)
ZARVIK_SAVED_SETTER(bool, StoredSettings, spellIgnoreAssamese, setSpellIgnoreAssamese)
ZARVIK_SAVED_SETTER(bool, StoredSettings, spellIgnoreAncient, setSpellIgnoreAncient)
ZARVIK_SAVED_SETTER(std::vector<std::string>, StoredSettings, excludedApps, setExcludedApps)
ZARVIK_SAVED_SETTER(bool, StoredSettings, smartSuggestions, setSmartSuggestions)
ZARVIK_SAVED_SETTER(bool, StoredSettings, nextWord, setNextWord)
ZARVIK_SAVED_SETTER(bool, StoredSettings, learnFromTyping, setLearnFromTyping)
ZARVIK_SAVED_SETTER(bool, StoredSettings, shareLearning, setShareLearning)
ZARVIK_SAVED_SETTER(bool, StoredSettings, checkWriting, setCheckWriting)
ZARVIK_SAVED_SETTER(bool, StoredSettings, checkEnglish, setCheckEnglish)
#undef ZARVIK_SAVED_SETTER

void ZarvikSettings::setAppTheme(WindowTheme value) {
  assign(&Values::appTheme, value, "appTheme");
  save();
  if (context_.applyAppTheme) context_.applyAppTheme(values_.appTheme);
}

void ZarvikSettings::setHistoryRetentionDays(int64_t value) {
  assign(&StoredSettings::historyRetentionDays, value, "historyRetentionDays");
  save();
  if (context_.pruneHistory) context_.pruneHistory();
}

void ZarvikSettings::setWordModel(std::string value) {
  assign(&StoredSettings::wordModel, std::move(value), "wordModel");
  save();
  if (context_.engine) context_.engine()->loadModel(std::nullopt);
  setActiveWordModel(builtInModelName);
}

void ZarvikSettings::setActiveWordModel(std::string value) {
  assign(&Values::activeWordModel, std::move(value), "activeWordModel");
}

void ZarvikSettings::setUserWords(std::vector<UserWord> value) {
  assign(&Values::userWords, std::move(value), "userWords");
  saveUserWords();
  if (context_.engine) context_.engine()->setUserDictionary(userDictionary());
}

void ZarvikSettings::setEnglishEdits(std::vector<EnglishWord> value) {
  settleEnglishWords();
  assign(&Values::englishEdits, std::move(value), "englishEdits");
  if (loading_) return;
  saveEnglishWords();
  if (context_.engine) context_.engine()->setEnglishEdits(values_.englishEdits);
}

void ZarvikSettings::saveEnglishWord(const EnglishWord& word) {
  settleEnglishWords();
  auto merged = context_.engine ? context_.engine()->saveEnglishEdit(word, values_.englishEdits) : values_.englishEdits;
  assign(&Values::englishEdits, std::move(merged), "englishEdits");
  if (loading_) return;
  saveEnglishWords();
  if (context_.engine) context_.engine()->setEnglishEdits(values_.englishEdits);
}

double ZarvikSettings::drawableFontSize(double size) {
  if (!std::isfinite(size)) return StoredSettings{}.fontSize;
  return std::clamp(size, minFontSize, maxFontSize);
}

int64_t ZarvikSettings::retentionSeconds() const {
  const int64_t days = values_.record.historyRetentionDays;
  if (days <= 0) return 0;
  constexpr int64_t day = 86'400;
  return days > INT64_MAX / day ? INT64_MAX : days * day;
}

Composer::Options ZarvikSettings::composerOptions() const {
  const auto& r = values_.record;
  return Composer::Options{r.banglaDigits, r.dariFullStop, r.enterAddsNewline};
}

SuggestionOptions ZarvikSettings::suggestionOptions() const {
  const auto& r = values_.record;
  return SuggestionOptions(values_.typingMode, r.maxSuggestions, r.rememberPicks, r.englishWords, r.smartSuggestions);
}

Composer::FixedOptions ZarvikSettings::fixedOptions() const {
  const auto& r = values_.record;
  return Composer::FixedOptions{r.fixedVowelForming, r.fixedOldReph, r.fixedChandraFix, r.fixedOldKarOrder,
                                r.fixedTraditionalKar};
}

SpellChecker::Options ZarvikSettings::spellOptions() const {
  const auto& r = values_.record;
  return SpellChecker::Options{r.spellIgnoreSingle, r.spellIgnoreNumbers, r.spellIgnoreAssamese, r.spellIgnoreAncient};
}

void ZarvikSettings::write(const std::filesystem::path& file, const FileState& state, std::string bytes) {
  if (!state.writable || !context_.writer) return;
  context_.writer->write(file, std::move(bytes));
}

void ZarvikSettings::save() {
  if (loading_) return;
  write(settingsFile(), settingsState_, encodeSettings(stored()));
}

void ZarvikSettings::saveUserWords() { write(userWordsFile(), userWordsState_, encodeUserWords(values_.userWords)); }

void ZarvikSettings::saveEnglishWords() {
  settleEnglishWords();
  write(englishWordsFile(), englishState_, encodeEnglishWords(values_.englishEdits));
}

}  // namespace zarvik::app
