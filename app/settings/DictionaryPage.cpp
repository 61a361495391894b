/*
 * Backs the dictionary page and the sheet that edits one user word. The page reads the user's
 * words from the settings store and writes each add, change or delete of them back as a whole new
 * list. A WordEditor only collects input, and on Save hands the finished word to store, which
 * replaces the entry with the same id or appends it. present keeps at most one word sheet and one
 * English sheet open at a time, and the page re-emits store and navigation changes as its own
 * signals.
 */
#include "DictionaryPage.h"

#include <QPointer>
#include <QVariantMap>
#include <algorithm>

#include "EnglishWords.h"
#include "Navigation.h"
#include "PageModels.h"
#include "SuggestionEngine.h"
#include "TextRules.h"
#include "ZarvikSettings.h"

namespace zarvik::app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// A word with no spelling opens as "Add a word". One with no Bangla text starts in phonetic mode,
// so a new word is typed phonetically while an existing text is shown as it is stored.
WordEditor::WordEditor(UserWord word, std::shared_ptr<SuggestionEngine> engine, Save onSave, QObject* parent)
    : EditorSheet(parent),
      word_(std::move(word)),
      engine_(std::move(engine)),
      onSave_(std::move(onSave)),
      title_(word_.roman.empty() ? QStringLiteral("Add a word") : QStringLiteral("Edit word")),
      roman_(q(word_.roman)),
      source_(q(word_.text)),
      phonetic_(word_.text.empty()) {
  // Fills bangla_ before the first read, so the preview and canSave see the word's text at once.
  convert();
}

void WordEditor::convert() {
  // Without an engine the field is taken as Bangla even in phonetic mode.
  bangla_ = phonetic_ && engine_ ? q(engine_->phonetic().parse(source_.toStdString())) : source_;
}

QString WordEditor::sourcePlaceholder() const {
  return phonetic_ ? QStringLiteral("Type it the Zidi way, e.g. tobarin") : QStringLiteral("Paste Bangla text");
}

// Both the spelling and the Bangla text need more than blanks; EditorSheet::save checks this
// before handOver runs.
bool WordEditor::canSave() const { return !text::trimBlanks(roman_).isEmpty() && !text::trimBlanks(bangla_).isEmpty(); }

// The spelling does not feed the conversion, so unlike setSource and setPhonetic this does not
// call convert.
void WordEditor::setRoman(const QString& v) {
  if (v == roman_) return;
  roman_ = v;
  emit changed();
}

void WordEditor::setSource(const QString& v) {
  if (v == source_) return;
  source_ = v;
  convert();
  emit changed();
}

void WordEditor::setPhonetic(bool v) {
  if (v == phonetic_) return;
  phonetic_ = v;
  convert();
  emit changed();
}

void WordEditor::handOver() {
  // Starting from the held word keeps its id and any other fields, so store replaces the entry it
  // came from.
  UserWord finished = word_;
  finished.roman = text::trimBlanks(roman_).toStdString();
  convert();
  finished.text = text::trimBlanks(bangla_).toStdString();
  if (onSave_) onSave_(finished);
}

DictionaryPage* DictionaryPage::make(const PageServices& s) {
  // The engine is optional: without one, the editors keep the source text unconverted.
  if (!s.settings || !s.navigation) return nullptr;
  return new DictionaryPage(*s.settings, *s.navigation, s.engine ? s.engine() : nullptr);
}

DictionaryPage::DictionaryPage(ZarvikSettings& settings, Navigation& navigation,
                               std::shared_ptr<SuggestionEngine> engine, QObject* parent)
    : QObject(parent), settings_(settings), navigation_(navigation), engine_(std::move(engine)) {
  english_ = new EnglishWordsTab(
      settings_, engine_, [this](const EnglishWord& w) { editEnglishWord(w); }, this);
  // The settings store keeps its observers for good: a page that is gone
  // hears nothing more.
  QPointer<DictionaryPage> self(this);
  settings_.observe([self](std::string_view property) {
    if (self && property == "userWords") emit self->wordsChanged();
  });
  // This observer holds a raw pointer to the page, which is why the destructor removes it with
  // navigationToken_.
  navigationToken_ = navigation_.observe([this](std::string_view property) {
    if (property == "dictionaryTab") emit tabChanged();
  });
}

DictionaryPage::~DictionaryPage() { navigation_.unobserve(navigationToken_); }

QVariantList DictionaryPage::words() const {
  const auto& list = settings_.userWords();
  QVariantList out;
  out.reserve(static_cast<qsizetype>(list.size()));
  // last is true only for the final entry, e.g. of three words only the one at index 2.
  for (size_t i = 0; i < list.size(); ++i)
    out << QVariantMap{
        {"id", q(list[i].id)}, {"roman", q(list[i].roman)}, {"text", q(list[i].text)}, {"last", i + 1 == list.size()}};
  return out;
}

// Any stored value other than 1 reads as 0.
int DictionaryPage::tab() const { return navigation_.dictionaryTab() == 1 ? 1 : 0; }

void DictionaryPage::setTab(int tab) {
  if (tab != this->tab()) navigation_.setDictionaryTab(tab == 1 ? 1 : 0);
}

// One sheet of a kind at a time; closing it (Save, Cancel, Escape) clears
// the page's slot so the view takes the sheet down.
template <class Editor>
void DictionaryPage::present(Editor*& slot, Editor* made, void (DictionaryPage::*changed)()) {
  // The sheet being replaced is deleted later; its own closed handler then finds the slot holding
  // another sheet and does nothing.
  if (slot) slot->deleteLater();
  slot = made;
  // slot names a member of this page, and the connection ends with the page, so the reference is
  // valid whenever the handler runs.
  connect(made, &Editor::closed, this, [this, &slot, made, changed] {
    if (slot != made) return;
    slot = nullptr;
    made->deleteLater();
    emit(this->*changed)();
  });
  emit(this->*changed)();
}

void DictionaryPage::openEditor(const UserWord& word) {
  present(editor_,
          new WordEditor(
              word, engine_, [this](const UserWord& w) { store(w); }, this),
          &DictionaryPage::editorChanged);
}

// An empty word opens the sheet in its add mode with phonetic input.
void DictionaryPage::addWord() { openEditor(UserWord::make("", "")); }

void DictionaryPage::editWord(const QString& id) {
  const auto& list = settings_.userWords();
  const auto it = std::find_if(list.begin(), list.end(), [&](const UserWord& w) { return q(w.id) == id; });
  // An unknown id opens nothing.
  if (it != list.end()) openEditor(*it);
}

void DictionaryPage::store(const UserWord& word) {
  // Works on a copy and writes the whole list back: a listed id is replaced in place, keeping its
  // position, and any other word is appended.
  auto list = settings_.userWords();
  const auto it = std::find_if(list.begin(), list.end(), [&](const UserWord& w) { return w.id == word.id; });
  if (it != list.end()) {
    *it = word;
  } else {
    list.push_back(word);
  }
  settings_.setUserWords(std::move(list));
}

void DictionaryPage::deleteWord(const QString& id) {
  auto list = settings_.userWords();
  const std::string key = id.toStdString();
  // Every entry with the id goes; an unknown id writes the list back unchanged.
  std::erase_if(list, [&](const UserWord& w) { return w.id == key; });
  settings_.setUserWords(std::move(list));
}

void DictionaryPage::addEnglishWord() { editEnglishWord(EnglishWord{}); }

void DictionaryPage::editEnglishWord(const EnglishWord& word) {
  present(englishEditor_,
          new EnglishEditor(
              word, engine_, [this](const EnglishWord& w) { settings_.saveEnglishWord(w); }, this),
          &DictionaryPage::englishEditorChanged);
}

}  // namespace zarvik::app
