// The Keyboard page's own state: what the engine remembers of the user
// (picks and learned words), the two clears, and the suggestion-count
// stepper. The switches bind straight to the settings.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "SuggestionEngine.h"

namespace zarvik::app {

class ZarvikSettings;

// "Zarvik remembers 1 pick." / "Zarvik remembers N picks."
std::string picksText(int64_t picks);
// "Nothing yet." or "W words you use, N of them new to Zarvik's dictionary."
std::string learnedText(const SuggestionEngine::Learned& learned);

// The suggestion-count stepper keeps to 3 through 9; a step from a stored
// value outside that lands on the nearest end.
inline constexpr int64_t minSuggestionRows = 3, maxSuggestionRows = 9;
int64_t stepSuggestionRows(int64_t current, int direction);

class KeyboardPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString picksText READ picksText NOTIFY countsChanged)
  Q_PROPERTY(QString learnedText READ learnedText NOTIFY countsChanged)
  Q_PROPERTY(bool hasPicks READ hasPicks NOTIFY countsChanged)
  Q_PROPERTY(bool hasLearned READ hasLearned NOTIFY countsChanged)
 public:
  using Engine = std::function<std::shared_ptr<SuggestionEngine>()>;
  KeyboardPage(ZarvikSettings* settings, Engine engine, QObject* parent = nullptr);

  QString picksText() const;
  QString learnedText() const;
  bool hasPicks() const { return picks_ != 0; }
  bool hasLearned() const { return learned_.words != 0; }

  // Read again each time the page comes on screen.
  Q_INVOKABLE void refreshCounts();
  Q_INVOKABLE void clearPicks();
  Q_INVOKABLE void clearLearnedWords();
  // One step of the stepper, written to the settings.
  Q_INVOKABLE void stepSuggestions(int direction);

 signals:
  void countsChanged();

 private:
  ZarvikSettings* settings_;
  Engine engine_;
  int64_t picks_ = 0;
  SuggestionEngine::Learned learned_;
};

}  // namespace zarvik::app
