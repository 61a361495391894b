// The dictionary page: the user's own words (a spelling and the Bangla text
// offered first for it), their editor, and the English words tab with its
// editor.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "EditorSheet.h"
#include "EnglishWords.h"
#include "WordLists.h"

namespace zarvik {
class SuggestionEngine;
}

namespace zarvik::app {

class Navigation;
class ZarvikSettings;
struct PageServices;

// The sheet that adds or changes one user word. It stores nothing itself:
// Save hands the finished word to the page.
class WordEditor : public EditorSheet {
  Q_OBJECT
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString roman READ roman WRITE setRoman NOTIFY changed)
  Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)
  Q_PROPERTY(bool phonetic READ phonetic WRITE setPhonetic NOTIFY changed)
  Q_PROPERTY(QString preview READ preview NOTIFY changed)
  Q_PROPERTY(QString sourcePlaceholder READ sourcePlaceholder NOTIFY changed)

 public:
  using Save = std::function<void(const UserWord&)>;
  WordEditor(UserWord word, std::shared_ptr<SuggestionEngine> engine, Save onSave, QObject* parent = nullptr);

  const QString& title() const { return title_; }
  const QString& roman() const { return roman_; }
  const QString& source() const { return source_; }
  bool phonetic() const { return phonetic_; }
  // The Bangla text as it stands: the conversion of the field, or the field.
  const QString& bangla() const { return bangla_; }
  // A blank keeps the preview line's height.
  QString preview() const { return bangla_.isEmpty() ? QStringLiteral(" ") : bangla_; }
  QString sourcePlaceholder() const;
  bool canSave() const override;

  void setRoman(const QString& v);
  void setSource(const QString& v);
  void setPhonetic(bool v);

 private:
  void handOver() override;
  void convert();

  UserWord word_;
  std::shared_ptr<SuggestionEngine> engine_;
  Save onSave_;
  QString title_, roman_, source_, bangla_;
  bool phonetic_;
};

class DictionaryPage : public QObject {
  Q_OBJECT
  // Each word as {id, roman, text, last}, in the stored order.
  Q_PROPERTY(QVariantList words READ words NOTIFY wordsChanged)
  Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
  Q_PROPERTY(QObject* editor READ editor NOTIFY editorChanged)
  Q_PROPERTY(QObject* englishEditor READ englishEditor NOTIFY englishEditorChanged)
  Q_PROPERTY(QObject* english READ english CONSTANT)

 public:
  // None without the settings store or the navigation.
  static DictionaryPage* make(const PageServices& services);
  DictionaryPage(ZarvikSettings& settings, Navigation& navigation, std::shared_ptr<SuggestionEngine> engine,
                 QObject* parent = nullptr);
  ~DictionaryPage() override;

  QVariantList words() const;
  // 0: the user's words, 1: the English words.
  int tab() const;
  void setTab(int tab);
  WordEditor* editor() const { return editor_; }
  EnglishEditor* englishEditor() const { return englishEditor_; }
  EnglishWordsTab* english() const { return english_; }

  Q_INVOKABLE void addWord();
  Q_INVOKABLE void editWord(const QString& id);
  Q_INVOKABLE void deleteWord(const QString& id);
  Q_INVOKABLE void addEnglishWord();
  void editEnglishWord(const EnglishWord& word);

 signals:
  void wordsChanged();
  void tabChanged();
  void editorChanged();
  void englishEditorChanged();

 private:
  template <class Editor>
  void present(Editor*& slot, Editor* made, void (DictionaryPage::*changed)());
  void openEditor(const UserWord& word);
  void store(const UserWord& word);

  ZarvikSettings& settings_;
  Navigation& navigation_;
  std::shared_ptr<SuggestionEngine> engine_;
  WordEditor* editor_ = nullptr;
  EnglishEditor* englishEditor_ = nullptr;
  EnglishWordsTab* english_ = nullptr;
  size_t navigationToken_ = 0;
};

}  // namespace zarvik::app
