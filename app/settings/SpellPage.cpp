/*
 * Runs the spell page: every change of the text or of the spelling options reaches runCheck, which
 * asks the checker for misspelt ranges and then picks the current word and its suggestions. The
 * current word is the first range at or after cursor_ whose canonical form is not in the
 * ignore-all set, so ignoring moves the cursor and ignoring all grows the set, and neither runs
 * the check again. Corrections rewrite the text through setText, which checks again. The text view
 * follows text_ and the marks through the signals connected in the constructor, and typing in it
 * comes back through setText.
 */
#include "SpellPage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "Navigation.h"
#include "PageModels.h"
#include "TextRules.h"
#include "ZarvikSettings.h"

namespace zarvik::app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QStringList strings(const std::vector<std::string>& list) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(list.size()));
  for (const auto& s : list) out << q(s);
  return out;
}

}  // namespace

// Null when the checker factory is absent or gives no checker, or when the settings store or the
// navigation is missing.
SpellPage* SpellPage::make(const PageServices& s) {
  SpellChecker* checker = s.spellChecker ? s.spellChecker() : nullptr;
  if (!checker || !s.settings || !s.navigation) return nullptr;
  return new SpellPage(*checker, *s.settings, *s.navigation);
}

SpellPage::SpellPage(SpellChecker& checker, ZarvikSettings& settings, Navigation& navigation, QObject* parent)
    : QObject(parent),
      checker_(checker),
      settings_(settings),
      navigation_(navigation),
      textView_(new SpellTextView(this)) {
  connect(textView_, &SpellTextView::edited, this, &SpellPage::setText);
  connect(this, &SpellPage::textChanged, textView_, [this] { textView_->setText(text_); });
  connect(this, &SpellPage::marksChanged, textView_, [this] { textView_->setMarks(marks(), currentRange()); });
  myWords_ = strings(checker_.words());
  // The token is kept so the destructor can unobserve; the navigation outlives no page callback
  // past that.
  navigationToken_ = navigation_.observe([this](std::string_view property) {
    if (property == "incomingText") takeIncomingText();
  });
  // The settings store keeps its observers for good: a page that is gone
  // hears nothing more.
  QPointer<SpellPage> self(this);
  settings_.observe([self](std::string_view property) {
    // Only the spellIgnore options matter here; the check reruns with the cursor and the
    // ignore-all set kept.
    if (!self || !property.starts_with("spellIgnore")) return;
    emit self->optionsChanged();
    self->runCheck();
  });
  // Text that was sent before the page existed is taken at once.
  takeIncomingText();
}

SpellPage::~SpellPage() { navigation_.unobserve(navigationToken_); }

void SpellPage::setText(const QString& text) {
  // Code units compared exactly: a text that is only canonically equal is
  // still another text to the view and to the ranges.
  if (text == text_) return;
  text_ = text;
  emit textChanged();
  runCheck();
}

// A new text starts from the top with nothing ignored; setText returns early on the same text,
// hence the branch that still runs the check.
void SpellPage::recheck(const QString& text) {
  cursor_ = 0;
  ignoredAll_.clear();
  if (text != text_) {
    setText(text);  // checks once
  } else {
    runCheck();
  }
}

void SpellPage::runCheck() {
  ++checks_;
  const auto found = checker_.check(text_.toStdString(), settings_.spellOptions());
  misspellings_.clear();
  misspellings_.reserve(found.size());
  for (const auto& m : found) {
    // Ranges with a negative start, a reversed end or an end past the int range are dropped, which
    // keeps the casts below exact.
    if (m.start < 0 || m.end < m.start || m.end > INT32_MAX) continue;
    misspellings_.push_back({static_cast<int>(m.start), static_cast<int>(m.end), q(m.word)});
  }
  emit marksChanged();
  // Called after every check, so the suggestions are reloaded even when the current word stays the
  // same.
  selectCurrent();
}

bool SpellPage::ignored(const QString& word) const {
  // The empty test skips normalising every word while nothing has been ignored all.
  return !ignoredAll_.isEmpty() && ignoredAll_.contains(text::canonical(word));
}

// The first range, in the checker's order, at or after the cursor; ranges before the cursor were
// passed over by ignore.
std::optional<SpellPage::Range> SpellPage::current() const {
  for (const auto& m : misspellings_)
    if (m.start >= cursor_ && !ignored(m.word)) return m;
  return std::nullopt;
}

// Counts every range not ignored all, including ones the cursor has already passed.
int SpellPage::remaining() const {
  return static_cast<int>(
      std::count_if(misspellings_.begin(), misspellings_.end(), [&](const Range& m) { return !ignored(m.word); }));
}

std::vector<SpellTextView::Range> SpellPage::marks() const {
  std::vector<SpellTextView::Range> out;
  for (const auto& m : misspellings_)
    if (!ignored(m.word)) out.push_back({m.start, m.end - m.start});
  return out;
}

std::optional<SpellTextView::Range> SpellPage::currentRange() const {
  auto c = current();
  return c ? std::optional<SpellTextView::Range>({c->start, c->end - c->start}) : std::nullopt;
}

QString SpellPage::currentWord() const {
  auto c = current();
  return c ? c->word : QString();
}

QStringList SpellPage::shownSuggestions() const {
  return strings(showAll_ ? suggestions_.all : suggestions_.suggestions);
}

bool SpellPage::offersMore() const { return !showAll_ && suggestions_.all.size() > suggestions_.suggestions.size(); }

void SpellPage::setChangeTo(const QString& value) {
  if (value == changeTo_) return;
  changeTo_ = value;
  emit changeToChanged();
}

// The replacement is prefilled from the short list, else from the full one, else left empty;
// selectedFor_ records which word these suggestions belong to.
void SpellPage::selectCurrent() {
  showAll_ = false;
  const auto c = current();
  selectedFor_ = c ? std::optional<QString>(c->word) : std::nullopt;
  if (c) {
    suggestions_ = checker_.suggestions(c->word.toStdString());
    const auto& first = !suggestions_.suggestions.empty() ? suggestions_.suggestions : suggestions_.all;
    setChangeTo(first.empty() ? QString() : q(first.front()));
  } else {
    suggestions_ = {};
    setChangeTo(QString());
  }
  emit suggestionsChanged();
}

// The marks change on each ignore, but the suggestions are reloaded only for another word, so an
// edited replacement survives landing on the same word again.
void SpellPage::followCurrent() {
  emit marksChanged();
  const auto c = current();
  const auto word = c ? std::optional<QString>(c->word) : std::nullopt;
  if (word != selectedFor_) selectCurrent();
}

void SpellPage::ignore() {
  const auto c = current();
  if (!c) return;
  // Moving to the word's end makes the next range that starts there or later the current one.
  cursor_ = c->end;
  followCurrent();
}

void SpellPage::ignoreAll() {
  const auto c = current();
  if (!c) return;
  ignoredAll_.insert(text::canonical(c->word));
  followCurrent();
}

void SpellPage::applyChange(bool all) {
  const auto m = current();
  const QString replacement = changeTo_;
  // Nothing happens without a current word, with an empty replacement, on an empty range or on one
  // that splits a surrogate pair.
  if (!m || replacement.isEmpty() || !text::isScalarRange(text_, m->start, m->end) || m->start == m->end) return;
  const int length = static_cast<int>(replacement.size());
  if (!all) {
    QString changed = text_;
    changed.replace(m->start, m->end - m->start, replacement);
    // The check resumes after the replacement: a word at [4, 9) changed to three units leaves the
    // cursor at 7.
    cursor_ = m->start + length;
    setText(changed);
    return;
  }
  // Every occurrence of the word, also ones passed over; a range that does
  // not fit the text or overlaps the one before it is left alone.
  const QString word = text::canonical(m->word);
  std::vector<Range> occurrences;
  for (const auto& o : misspellings_) {
    if (o.start == o.end || !text::isScalarRange(text_, o.start, o.end)) continue;
    if (!occurrences.empty() && o.start < occurrences.back().end) continue;
    if (text::canonical(o.word) == word) occurrences.push_back(o);
  }
  QString changed = text_;
  int shift = 0;
  // Replacing from the back keeps the starts of the earlier occurrences valid.
  for (auto it = occurrences.rbegin(); it != occurrences.rend(); ++it) {
    changed.replace(it->start, it->end - it->start, replacement);
    // Each earlier occurrence moves the current one by its own length's
    // difference: canonically equal words need not be equally long.
    if (it->start < m->start) shift += length - (it->end - it->start);
  }
  // A current word at [10, 14) with an earlier five-unit occurrence at [2, 7) and a three-unit
  // replacement gives shift -2, so the cursor is 10 - 2 + 3 = 11.
  cursor_ = m->start + shift + length;
  setText(changed);
}

void SpellPage::applySuggestion(const QString& suggestion) {
  // The replacement is set first because applyChange reads changeTo_.
  setChangeTo(suggestion);
  applyChange(false);
}

void SpellPage::showAll() {
  if (showAll_) return;
  showAll_ = true;
  emit suggestionsChanged();
}

void SpellPage::addToDictionary() {
  const auto c = current();
  if (!c) return;
  checker_.add(c->word.toStdString());
  // The list is read back from the checker rather than appended to, so it shows the checker's own
  // words; the check that follows drops the added word's marks.
  myWords_ = strings(checker_.words());
  emit myWordsChanged();
  runCheck();
}

void SpellPage::removeWord(const QString& word) {
  checker_.remove(word.toStdString());
  myWords_ = strings(checker_.words());
  emit myWordsChanged();
  runCheck();
}

void SpellPage::paste() {
  const QString pasted = QGuiApplication::clipboard()->text();
  // A null clipboard text checks the current text again, which still resets the cursor and the
  // ignore-all set.
  recheck(pasted.isNull() ? text_ : pasted);
}

void SpellPage::copy() {
  auto* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text_);
  copied_ = true;
  emit copiedChanged();
  // Bound to the page: a reset due after the page is gone never runs.
  QTimer::singleShot(copiedMilliseconds, this, [this] {
    copied_ = false;
    emit copiedChanged();
  });
}

void SpellPage::takeIncomingText() {
  auto incoming = navigation_.incomingText();
  if (!incoming) return;
  // The text is cleared before the check, so a second call finds nothing and returns.
  navigation_.setIncomingText(std::nullopt);
  recheck(q(*incoming));
}

// The options live in the settings store; a write reaches the page through its observer, which
// emits optionsChanged and checks again.
bool SpellPage::ignoreSingle() const { return settings_.spellIgnoreSingle(); }
bool SpellPage::ignoreNumbers() const { return settings_.spellIgnoreNumbers(); }
bool SpellPage::ignoreAssamese() const { return settings_.spellIgnoreAssamese(); }
bool SpellPage::ignoreAncient() const { return settings_.spellIgnoreAncient(); }
void SpellPage::setIgnoreSingle(bool on) { settings_.setSpellIgnoreSingle(on); }
void SpellPage::setIgnoreNumbers(bool on) { settings_.setSpellIgnoreNumbers(on); }
void SpellPage::setIgnoreAssamese(bool on) { settings_.setSpellIgnoreAssamese(on); }
void SpellPage::setIgnoreAncient(bool on) { settings_.setSpellIgnoreAncient(on); }

}  // namespace zarvik::app
