// The spell checker page: a Bangla text checked on every change, its
// misspelt words walked through one at a time and corrected, ignored or
// added to the user's spelling words.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "SpellChecker.h"
#include "SpellTextView.h"

namespace zarvik::app {

class Navigation;
class ZarvikSettings;
struct PageServices;

class SpellPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(int remaining READ remaining NOTIFY marksChanged)
  Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY marksChanged)
  // The text view the page keeps in line with its text and marks.
  Q_PROPERTY(QObject* textView READ textView CONSTANT)
  Q_PROPERTY(QString currentWord READ currentWord NOTIFY marksChanged)
  Q_PROPERTY(QStringList shownSuggestions READ shownSuggestions NOTIFY suggestionsChanged)
  Q_PROPERTY(bool offersMore READ offersMore NOTIFY suggestionsChanged)
  Q_PROPERTY(QString changeTo READ changeTo WRITE setChangeTo NOTIFY changeToChanged)
  Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
  Q_PROPERTY(QStringList myWords READ myWords NOTIFY myWordsChanged)
  Q_PROPERTY(bool ignoreSingle READ ignoreSingle WRITE setIgnoreSingle NOTIFY optionsChanged)
  Q_PROPERTY(bool ignoreNumbers READ ignoreNumbers WRITE setIgnoreNumbers NOTIFY optionsChanged)
  Q_PROPERTY(bool ignoreAssamese READ ignoreAssamese WRITE setIgnoreAssamese NOTIFY optionsChanged)
  Q_PROPERTY(bool ignoreAncient READ ignoreAncient WRITE setIgnoreAncient NOTIFY optionsChanged)

 public:
  // None without the spell checker, the settings store or the navigation.
  static SpellPage* make(const PageServices& services);
  SpellPage(SpellChecker& checker, ZarvikSettings& settings, Navigation& navigation, QObject* parent = nullptr);
  ~SpellPage() override;

  const QString& text() const { return text_; }
  // Typing: the text is checked once for each change; the same text again
  // changes nothing.
  void setText(const QString& text);

  int remaining() const;
  // The ranges of the words not ignored, in text order.
  std::vector<SpellTextView::Range> marks() const;
  bool hasCurrent() const { return current().has_value(); }
  std::optional<SpellTextView::Range> currentRange() const;
  SpellTextView* textView() const { return textView_; }
  QString currentWord() const;
  // The short list, or the full one once "More…" was pressed.
  QStringList shownSuggestions() const;
  // The full list holds more than is shown.
  bool offersMore() const;
  const QString& changeTo() const { return changeTo_; }
  void setChangeTo(const QString& value);
  bool copied() const { return copied_; }
  const QStringList& myWords() const { return myWords_; }

  bool ignoreSingle() const;
  bool ignoreNumbers() const;
  bool ignoreAssamese() const;
  bool ignoreAncient() const;
  void setIgnoreSingle(bool on);
  void setIgnoreNumbers(bool on);
  void setIgnoreAssamese(bool on);
  void setIgnoreAncient(bool on);

  // How long "Copied" stays.
  int copiedMilliseconds = 1500;

  Q_INVOKABLE void paste();
  Q_INVOKABLE void copy();
  Q_INVOKABLE void clear() { recheck(QString()); }
  Q_INVOKABLE void change() { applyChange(false); }
  Q_INVOKABLE void changeAll() { applyChange(true); }
  Q_INVOKABLE void ignore();
  Q_INVOKABLE void ignoreAll();
  Q_INVOKABLE void addToDictionary();
  Q_INVOKABLE void removeWord(const QString& word);
  Q_INVOKABLE void showAll();
  // A double click on a suggestion: chosen and applied at once.
  Q_INVOKABLE void applySuggestion(const QString& suggestion);
  // The open command's text, taken once.
  Q_INVOKABLE void takeIncomingText();

  // How many checks ran; one per change of the text or the options.
  int checks() const { return checks_; }
  int cursor() const { return cursor_; }

 signals:
  void textChanged();
  void marksChanged();
  void suggestionsChanged();
  void changeToChanged();
  void copiedChanged();
  void myWordsChanged();
  void optionsChanged();

 private:
  struct Range {
    int start = 0, end = 0;
    QString word;
  };

  std::optional<Range> current() const;
  bool ignored(const QString& word) const;
  void recheck(const QString& text);
  void runCheck();
  void selectCurrent();
  // Re-selects only when the current word is another one.
  void followCurrent();
  void applyChange(bool all);

  SpellChecker& checker_;
  ZarvikSettings& settings_;
  Navigation& navigation_;

  QString text_;
  std::vector<Range> misspellings_;
  int cursor_ = 0;
  QSet<QString> ignoredAll_;  // canonical forms
  SpellChecker::Suggestions suggestions_;
  bool showAll_ = false;
  QString changeTo_;
  bool copied_ = false;
  QStringList myWords_;
  std::optional<QString> selectedFor_;
  int checks_ = 0;
  SpellTextView* textView_;
  size_t navigationToken_ = 0;
};

}  // namespace zarvik::app
