/*
 * Turns the engine's memory counts into the Keyboard page's sentences and drives its two clear
 * buttons and the suggestion stepper. The page caches the pick count and learned summary;
 * refreshCounts, clearPicks and clearLearnedWords each rewrite that cache and emit countsChanged
 * so all four bound properties reread it. The engine is fetched from the callable on each call,
 * and a missing callable or engine reads as zero counts.
 */
#include "KeyboardPage.h"

#include <algorithm>
#include <limits>

#include "ZarvikSettings.h"

namespace zarvik::app {

std::string picksText(int64_t picks) {
  // Only exactly 1 takes the singular; 0 reads "0 picks".
  if (picks == 1) return "Zarvik remembers 1 pick.";
  return "Zarvik remembers " + std::to_string(picks) + " picks.";
}

std::string learnedText(const SuggestionEngine::Learned& learned) {
  if (learned.words == 0) return "Nothing yet.";
  return std::to_string(learned.words) + " words you use, " + std::to_string(learned.newWords) +
         " of them new to Zarvik's dictionary.";
}

int64_t stepSuggestionRows(int64_t current, int direction) {
  // Saturating, so the far ends of the stored number cannot wrap around.
  int64_t next = current;
  // Example: a stored 12 stepped down gives 11, which the clamp lands on 9; a stored 1 stepped up
  // gives 2 and clamps to 3.
  if (direction > 0 && current < std::numeric_limits<int64_t>::max()) next = current + 1;
  if (direction < 0 && current > std::numeric_limits<int64_t>::min()) next = current - 1;
  return std::clamp(next, minSuggestionRows, maxSuggestionRows);
}

KeyboardPage::KeyboardPage(ZarvikSettings* settings, Engine engine, QObject* parent)
    : QObject(parent), settings_(settings), engine_(std::move(engine)) {
  refreshCounts();
}

QString KeyboardPage::picksText() const { return QString::fromStdString(app::picksText(picks_)); }
QString KeyboardPage::learnedText() const { return QString::fromStdString(app::learnedText(learned_)); }

void KeyboardPage::refreshCounts() {
  auto engine = engine_ ? engine_() : nullptr;
  picks_ = engine ? engine->memory().count() : 0;
  learned_ = engine ? engine->learned() : SuggestionEngine::Learned{};
  emit countsChanged();
}

void KeyboardPage::clearPicks() {
  if (auto engine = engine_ ? engine_() : nullptr) engine->memory().clear();
  // The engine is not asked again: the row reads 0 at once.
  picks_ = 0;
  emit countsChanged();
}

void KeyboardPage::clearLearnedWords() {
  auto engine = engine_ ? engine_() : nullptr;
  if (engine) engine->clearLearned();
  // Unlike clearPicks, the summary is read back from the engine after clearing instead of being
  // assumed empty.
  learned_ = engine ? engine->learned() : SuggestionEngine::Learned{};
  emit countsChanged();
}

void KeyboardPage::stepSuggestions(int direction) {
  if (!settings_ || direction == 0) return;
  const int64_t next = stepSuggestionRows(settings_->maxSuggestions(), direction);
  // At either end of 3 through 9 a further step returns the same value, so nothing is written.
  if (next != settings_->maxSuggestions()) settings_->setMaxSuggestions(next);
}

}  // namespace zarvik::app
