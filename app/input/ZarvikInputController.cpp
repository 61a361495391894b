/*
 * The controller between an input client and the Composer. handleKey sends each key first to a
 * tray open over next-word predictions, then to the predictions, then to the candidate window
 * while composing, and finally to the composer, whose commits and preedit are written back to the
 * client. updateComposition shows marked text and candidates, and fetches suggestions in the
 * background when the composer has none. When nothing is being composed, it posts the idle row and
 * predictions to run after the key has been answered. The idleToken_ counter, the alive_ flag and
 * weak pointers let late callbacks detect that they are stale. Every commit feeds stats and, where
 * allowed, the typing history.
 */
#include "ZarvikInputController.h"

#include <algorithm>
#include <cmath>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "Clock.h"
#include "HistoryModel.h"
#include "KeyboardLayout.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"

namespace zarvik::app {

namespace {

using Kind = Composer::Key::Kind;
using M = Composer::Modifiers;

// Set by activate and handleKey; cleared by deactivate and the destructor when it still points at
// that controller.
ZarvikInputController* activeController = nullptr;
double lastKey = 0;

// Function-local static set, built on first use, holding the pids of frontmost apps seen on
// activation or on a key.
std::set<int32_t>& served() {
  static std::set<int32_t> pids;
  return pids;
}

bool has(Composer::Modifiers m, int64_t bit) { return (m.rawValue & bit) != 0; }
bool anyOf(Composer::Modifiers m, int64_t bits) { return (m.rawValue & bits) != 0; }
constexpr int64_t commandControlOption = M::command | M::control | M::option;

bool isWhiteSpaceText(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')) {
      // The no-break and other Unicode spaces count as white space too.
      return s == "\u00a0" || s == "\u2002" || s == "\u2003" || s == "\u2009" || s == "\u3000" || s == "\u202f";
    }
  return true;
}

// UTF-16 length of the last grapheme cluster of UTF-8 text; 1 when there
// is none to measure.
int64_t lastClusterLength(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  if (u.length() == 0) return 1;
  // A root-locale character iterator. last() gives the end offset and previous() the start of the
  // final cluster, so "e" plus a combining accent measures 2, as does a surrogate-pair emoji.
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return 1;
  it->setText(u);
  const int32_t end = it->last();
  const int32_t previous = it->previous();
  return previous == icu::BreakIterator::DONE ? end : end - previous;
}

}  // namespace

// One flag for all controllers, true while the prediction list is on screen.
std::atomic<bool> ZarvikInputController::predictionsShowing{false};

ZarvikInputController* ZarvikInputController::active() { return activeController; }

const std::set<int32_t>& ZarvikInputController::servedProcesses() { return served(); }

double ZarvikInputController::lastKeyTime() { return lastKey; }

// Acts on the active controller, if any. It advances caretAsk_ and clears anchorFromBrowser_, then
// dismisses the predictions and hides the display.
void ZarvikInputController::inputSourceLeft() {
  predictionsShowing = false;
  ZarvikInputController* c = activeController;
  if (!c) return;
  ++c->caretAsk_;
  c->anchorFromBrowser_ = false;
  c->dismissPredictions();
  if (c->services_.display) c->services_.display->hide();
}

// The only way to build a controller, so a shared_ptr owns it and weak_from_this works in the
// async callbacks.
std::shared_ptr<ZarvikInputController> ZarvikInputController::make(Services services) {
  return std::shared_ptr<ZarvikInputController>(new ZarvikInputController(std::move(services)));
}

ZarvikInputController::ZarvikInputController(Services services)
    : services_(std::move(services)), composer_(services_.engine()) {}

ZarvikInputController::~ZarvikInputController() {
  *alive_ = false;
  if (activeController == this) activeController = nullptr;
}

double ZarvikInputController::now() const {
  return services_.clock ? services_.clock->now() : platform::SystemClock::shared().now();
}

std::optional<FrontmostApplication> ZarvikInputController::frontmost() const {
  return services_.frontmost ? services_.frontmost() : std::nullopt;
}

bool ZarvikInputController::isOwnClient(InputClient* client) const {
  return client->bundleIdentifier() == services_.ownBundleIdentifier;
}

void ZarvikInputController::resetCaretState() {
  ++caretAsk_;
  anchorFromBrowser_ = wordCaretResolved_ = caretGeometryChecked_ = false;
}

// --- lifecycle ------------------------------------------------------------

void ZarvikInputController::activate(InputClient* client) {
  // The app's own fields never become the current client or the active controller, though the
  // context and caret state are still reset.
  if (client && !isOwnClient(client)) {
    currentClient_ = client;
    activeController = this;
    if (auto app = frontmost()) served().insert(app->pid);
  }
  composer_.clearContext();
  wordAnchor_.reset();
  resetCaretState();
  lastCaret_.reset();
  chromeCorner_.reset();
  applyClientOptions();
}

// Learning is off in secret or private fields, in excluded apps, or when the setting is off. The
// layout is set again unless it is unchanged and a word is being composed, so a composition in
// progress keeps its layout.
void ZarvikInputController::applyClientOptions() {
  auto& settings = services_.settings();
  composer_.setOptions(settings.composerOptions());
  composer_.setSuggestionOptions(settings.suggestionOptions());
  const std::string id = currentClient_ ? currentClient_->bundleIdentifier() : "";
  const auto& excluded = settings.excludedApps();
  const bool secret = currentClient_ && (currentClient_->isSecret() || currentClient_->isPrivate());
  const bool learn =
      settings.learnFromTyping() && !secret && std::find(excluded.begin(), excluded.end(), id) == excluded.end();
  if (composer_.learn() != learn) composer_.setLearn(learn);
  if (composer_.layoutID() == settings.keyboardLayout() && composer_.isComposing()) return;
  composer_.setLayout(settings.keyboardLayout(), settings.fixedOptions());
}

void ZarvikInputController::deactivate(InputClient* client) {
  // Any dictation waiting on this field is told its target is no longer valid.
  if (services_.dictation) {
    services_.dictation->targetValid = false;
    services_.dictation->invalidReason = "Input field deactivated";
  }
  ++caretAsk_;
  anchorFromBrowser_ = false;
  commitPending(client);
  dismissPredictions();
  // Saving waits for the disk: never on the thread that takes the keys.
  auto engine = services_.engine();
  // The engine pointer is captured, so the save can run on the background queue.
  if (services_.background) services_.background->async([engine] { engine->saveLearned(); });
  else engine->saveLearned();
  services_.history().recorder().flush();
  if (activeController == this) activeController = nullptr;
}

void ZarvikInputController::commitComposition(InputClient* client) {
  // Ignored when nothing is being composed and the last insert was under 0.6 s ago: an insert at
  // 10.0 followed by a call at 10.4 returns early.
  if (!composer_.isComposing() && now() - lastInsert_ < 0.6) return;
  commitPending(client);
  dismissPredictions();
  wordAnchor_.reset();
  ++caretAsk_;
  anchorFromBrowser_ = false;
  composer_.clearContext();
  services_.history().recorder().flush();
}

void ZarvikInputController::clientGone(InputClient* client) {
  if (currentClient_ == client) currentClient_ = nullptr;
}

// Commits the composition and always clears the marked text; the client may be null, in which case
// only the display is hidden.
void ZarvikInputController::commitPending(InputClient* client) {
  if (services_.display) services_.display->hide();
  auto text = composer_.commit();
  if (text) outcomePending_ = true;
  if (text && client) {
    client->setMarkedText("", false);
    commitText(*text, client);
  } else if (client) {
    client->setMarkedText("", false);
  }
}

void ZarvikInputController::dismissPredictions() {
  ++idleToken_;  // an idle row still to come would bring them back
  predictionsShowing = false;
  leaveWatch_.reset();
  if (!predictions_.empty() || predictionSelection_) {
    predictions_.clear();
    predictionSelection_.reset();
    if (services_.display) services_.display->hide();
  }
}

// --- keys -----------------------------------------------------------------

bool ZarvikInputController::handleKey(const Composer::Key& key, Composer::Modifiers modifiers, InputClient* client) {
  // Returns whether the key was consumed. A null client, the app's own fields and secret fields
  // all pass the key on.
  if (!client) return false;
  if (services_.dictation) {
    // Escape cancels a busy dictation; any other key leaves dictation without a valid target.
    if (key.kind() == Kind::escape && services_.dictation->busy()) {
      services_.dictation->cancel();
      return true;
    }
    services_.dictation->targetValid = false;
    services_.dictation->invalidReason = "Keyboard input while waiting";
  }
  lastKey = now();
  if (auto app = frontmost()) served().insert(app->pid);
  if (isOwnClient(client)) return false;
  // Password and PIN fields: the key is the field's own.
  if (client->isSecret()) {
    if (composer_.isComposing()) commitPending(client);
    dismissPredictions();
    return false;
  }
  currentClient_ = client;
  activeController = this;
  // Client options are re-read only between words.
  if (!composer_.isComposing()) applyClientOptions();

  // The tray, open over next-word predictions, takes the keys first.
  if (!composer_.isComposing() && !predictions_.empty() && rich_.tray) {
    if (handleCandidateKey(key, modifiers, client)) return true;
  }
  // Next-word predictions take the key only when nothing is being composed.
  if (!composer_.isComposing() && !predictions_.empty()) {
    if (handlePredictionKey(key, modifiers, client)) return true;
  }
  const bool windowShown = services_.display && services_.display->visible();
  if (composer_.isComposing() && windowShown) {
    if (handleCandidateKey(key, modifiers, client)) return true;
  }
  Composer::Key k = key;
  // With the window shown, no modifiers and a style other than guided, Left and Right move through
  // candidates as Up and Down.
  if ((k.kind() == Kind::left || k.kind() == Kind::right) && modifiers.rawValue == 0 && composer_.isComposing() &&
      windowShown && services_.settings().candidateStyle() != CandidateStyle::guided)
    k = k.kind() == Kind::left ? Composer::Key::up() : Composer::Key::down();

  // Before the first key of a word, the composer gets the text before the caret as its context;
  // shortcut keys do not set it.
  if (!composer_.isComposing() && !anyOf(modifiers, commandControlOption))
    composer_.setContext(textBeforeCaret(client));
  if (!composer_.isComposing()) resetCaretState();

  // A digit typed into a number being composed extends the number: it
  // must not pick a candidate.
  auto response = composer_.handle(k, modifiers);
  // A word ended by Space reaches the client with its space in one commit.
  const bool spaced = response.commit && k.kind() == Kind::space && modifiers.rawValue == 0 && !response.handled;
  if (response.commit) {
    outcomePending_ = true;
    client->setMarkedText("", false);
    commitText(*response.commit, client, spaced ? " " : "");
  }
  if (spaced) {
    updateComposition(client);
    return true;
  }
  // Keys the client receives itself are mirrored into the typing history.
  if (!response.handled) recordPassedKey(k, modifiers, client);
  updateComposition(client);
  // A shortcut may have moved the caret (a paste, a jump by words).
  if (anyOf(modifiers, M::command | M::control) && wordAnchor_) scheduleBrowserCaretCheck();
  return response.handled;
}

bool ZarvikInputController::handlePredictionKey(const Composer::Key& key, Composer::Modifiers modifiers,
                                                InputClient* client) {
  // n is above zero, since handleKey calls this only with predictions present. The first Tab
  // selects 0 (Shift-Tab selects the last), and later presses cycle: with n = 5, Shift-Tab from 0
  // gives (0+4)%5 = 4.
  const int64_t n = static_cast<int64_t>(predictions_.size());
  const bool shift = has(modifiers, M::shift);
  const bool none = modifiers.rawValue == 0;
  auto passOn = [&] {
    dismissPredictions();
    return false;
  };
  switch (key.kind()) {
    case Kind::tab:
      if (anyOf(modifiers, commandControlOption)) return passOn();
      if (!predictionSelection_) predictionSelection_ = shift ? n - 1 : 0;
      else predictionSelection_ = shift ? (*predictionSelection_ + n - 1) % n : (*predictionSelection_ + 1) % n;
      showPredictions();
      return true;
    case Kind::down:
    case Kind::right:
    case Kind::up:
    case Kind::left: {
      // Arrows only move an existing selection; otherwise the predictions are dismissed and the
      // key passes on.
      if (!none || !predictionSelection_) return passOn();
      const bool forward = key.kind() == Kind::down || key.kind() == Kind::right;
      predictionSelection_ = forward ? (*predictionSelection_ + 1) % n : (*predictionSelection_ + n - 1) % n;
      showPredictions();
      return true;
    }
    case Kind::space:
    case Kind::enter:
      if (!none || !predictionSelection_) return passOn();
      pickPrediction(*predictionSelection_, client);
      return true;
    // Escape always dismisses, but is consumed only without modifiers.
    case Kind::escape: dismissPredictions(); return none;
    default: return passOn();
  }
}

// Up to 200 client offsets before the caret: a caret at 500 reads {300, 200}. A caret at 0 gives
// an empty string; an unknown caret gives no value.
std::optional<std::string> ZarvikInputController::textBeforeCaret(InputClient* client) const {
  auto range = client->selectedRange();
  if (!range || range->location < 0) return std::nullopt;
  if (range->location == 0) return std::string();
  const int64_t start = std::max<int64_t>(range->location - 200, 0);
  return client->substring({start, range->location - start});
}

// Commits any composition first. Backspace deletes the selection, or one cluster before the caret.
bool ZarvikInputController::typeRemoteKey(const std::string& text, const std::string& name) {
  InputClient* client = currentClient_;
  if (!client) return false;
  commitPending(client);
  if (name == "backspace") {
    auto range = client->selectedRange();
    if (!range || range->location < 0) return true;
    if (range->length > 0) {
      client->deleteRange(*range);
    } else if (range->location > 0) {
      // One whole character as the user sees it: a surrogate pair, or a
      // letter with its vowel signs, never half of one.
      const int64_t start = std::max<int64_t>(range->location - 32, 0);
      int64_t units = 1;
      if (auto before = client->substring({start, range->location - start}))
        units = std::min<int64_t>(lastClusterLength(*before), range->location);
      client->deleteRange({range->location - std::max<int64_t>(units, 1), std::max<int64_t>(units, 1)});
    }
  } else if (name == "enter") {
    // Enter and Tab go straight to the client, so they reach neither stats nor history.
    client->insertText("\n");
  } else if (name == "tab") {
    client->insertText("\t");
  } else if (name == "space") {
    commitText(" ", client);
  } else {
    commitText(text, client);
  }
  return true;
}

void ZarvikInputController::insertText(const std::string& text) {
  if (!currentClient_) return;
  commitPending(currentClient_);
  currentClient_->insertText(text);
  lastInsert_ = now();
}

// --- commit and predictions -----------------------------------------------

void ZarvikInputController::commitText(const std::string& text, InputClient* client, const std::string& then) {
  client->insertText(then.empty() ? text : text + then);
  lastInsert_ = now();
  if (client->isSecret()) return;
  auto& stats = services_.stats();
  stats.recordCommit(text);
  if (!then.empty()) stats.recordCommit(then);
  if (auto last = composer_.lastCommit(); last && outcomePending_ && last->word == text) {
    stats.recordOutcome(*last);
    outcomePending_ = false;
  }
  if (auto target = historyTarget(client)) {
    auto& history = services_.history();
    const HistoryRecorder::App app{target->first, target->second};
    history.recorder().record(text, app, momentAt(now()));
    if (!then.empty()) history.recorder().record(then, app, momentAt(now()));
    history.scheduleIdleFlush();
  }
}

// Gives the bundle id and display name for history, or nothing for secret, private or unnamed
// clients and apps history skips.
std::optional<std::pair<std::string, std::string>> ZarvikInputController::historyTarget(InputClient* client) {
  if (!client || client->isSecret() || client->isPrivate()) return std::nullopt;
  const std::string id = client->bundleIdentifier();
  if (id.empty()) return std::nullopt;
  auto& history = services_.history();
  if (!history.shouldRecord(id)) return std::nullopt;
  return std::pair{id, history.appDisplayName(id)};
}

// Command flushes, keys with Control or Option are not recorded, and keys other than space,
// backspace and characters flush. Without a target the recorder is flushed.
void ZarvikInputController::recordPassedKey(const Composer::Key& key, Composer::Modifiers modifiers,
                                            InputClient* client) {
  auto& history = services_.history();
  auto target = historyTarget(client);
  if (!target) {
    history.recorder().flush();
    return;
  }
  const HistoryRecorder::App app{target->first, target->second};
  switch (key.kind()) {
    case Kind::space:
    case Kind::backspace:
    case Kind::character:
      if (has(modifiers, M::command)) history.recorder().flush();
      else if (anyOf(modifiers, M::control | M::option)) {
      } else if (key.kind() == Kind::space) history.recorder().record(" ", app, momentAt(now()));
      else if (key.kind() == Kind::backspace) history.recorder().deleteBackward(app, momentAt(now()));
      else history.recorder().record(key.text(), app, momentAt(now()));
      break;
    default: history.recorder().flush();
  }
  history.scheduleIdleFlush();
}

void ZarvikInputController::showPredictions() {
  auto& settings = services_.settings();
  // Predictions exist only on the phonetic layout, outside phoneticOnly mode, with both settings
  // on; up to five words, and only with a word anchor.
  if (!settings.nextWord() || !settings.smartSuggestions() ||
      composer_.suggestionOptions().mode == TypingMode::phoneticOnly || composer_.layoutID() != "phonetic") {
    dismissPredictions();
    return;
  }
  predictions_ = composer_.nextWords(5);
  if (predictions_.empty() || !wordAnchor_) {
    dismissPredictions();
    return;
  }
  // A Chromium browser's caret is believed only once its accessible caret
  // has answered, and never on the line of its focus strip: until then the
  // window is not used, and the list waits for that answer.
  if (isChromiumFrontmost() && (!caretGeometryChecked_ || carets::sameLine(chromeCorner_, *wordAnchor_))) {
    predictionsShowing = false;
    leaveWatch_.reset();
    if (services_.display) services_.display->hide();
    return;
  }
  predictionsShowing = true;
  // A selection left out of range by a shorter list is cleared; -1 then marks no selection.
  if (predictionSelection_ && (*predictionSelection_ < 0 || *predictionSelection_ >= int64_t(predictions_.size())))
    predictionSelection_.reset();
  Suggestions list{"next word · Tab", predictions_, predictionSelection_.value_or(-1), "", {}};
  std::weak_ptr<bool> alive = alive_;
  if (services_.display)
    services_.display->present(
        list, richSuggestionsEnabled() ? std::optional<RichRow>(rich_) : std::nullopt,
        [this, alive](int64_t index) {
          if (alive.lock() && currentClient_) pickPrediction(index, currentClient_);
        },
        [this, alive](const RichAction& action) {
          if (alive.lock()) handleRichAction(action);
        },
        *wordAnchor_);
  // A click or a wheel turn elsewhere means the user has left the place the
  // predictions were made for (a scroll never ends the composition through
  // IBus); the watch lasts while they show.
  if (!leaveWatch_ && services_.pointerWatch) {
    leaveWatch_ = services_.pointerWatch->watch([this, alive] {
      if (!alive.lock() || composer_.isComposing()) return;
      dismissPredictions();
      wordAnchor_.reset();
    });
  }
}

// Adds a leading space when the character before the caret is not white space. It commits the word
// and a space, gives the word to the composer, then refreshes the list.
void ZarvikInputController::pickPrediction(int64_t index, InputClient* client) {
  if (index < 0 || index >= int64_t(predictions_.size())) return;
  const std::string word = predictions_[size_t(index)];
  if (needsLeadingSpace(client)) commitText(" ", client);
  commitText(word, client);
  commitText(" ", client);
  composer_.insertText(word);
  predictionSelection_.reset();
  showPredictions();
}

bool ZarvikInputController::needsLeadingSpace(InputClient* client) const {
  auto range = client->selectedRange();
  // No space is added at the start of the text or when the caret is unknown.
  if (!range || range->location <= 0) return false;
  auto before = client->substring({range->location - 1, 1});
  if (!before || before->empty()) return false;
  return !isWhiteSpaceText(*before);
}

// --- composition display --------------------------------------------------

void ZarvikInputController::updateComposition(InputClient* client) {
  const std::string marked = composer_.preedit();
  // While composing, predictions are dropped and the preedit is shown as marked text; candidates
  // follow only on the phonetic layout outside phoneticOnly mode.
  if (!marked.empty()) {
    predictions_.clear();
    predictionSelection_.reset();
    predictionsShowing = false;
    leaveWatch_.reset();
    markComposition(marked, client);
    if (composer_.suggestionOptions().mode == TypingMode::phoneticOnly || composer_.layoutID() != "phonetic") {
      if (services_.display) services_.display->hide();
      return;
    }
    if (auto list = composer_.suggestions()) {
      showCandidates(*list, client);
      return;
    }
    // Roman, options and context are copied, so the worker never reads the composer.
    // applySuggestions discards a result once the roman has moved on.
    const std::string roman = composer_.roman();
    const SuggestionOptions options = composer_.suggestionOptions();
    const std::vector<std::string> context = composer_.contextWords();
    std::weak_ptr<ZarvikInputController> weak = weak_from_this();
    auto engine = services_.engine;
    auto* scheduler = services_.scheduler;
    auto work = [weak, engine, scheduler, roman, options, context] {
      Suggestions list = engine()->suggestions(roman, options, context);
      auto deliver = [weak, roman, list] {
        if (auto self = weak.lock()) self->applySuggestions(roman, list);
      };
      // Without a scheduler, the result is applied on the thread that ran the work.
      if (scheduler) scheduler->post(deliver);
      else deliver();
    };
    if (services_.suggestions) services_.suggestions->async(work);
    else work();
    return;
  }
  client->setMarkedText("", false);
  // The idle row and the next-word predictions ask the language model and
  // draw the window: they follow once the key has been answered, so that a
  // commit costs the client no more than a letter.
  if (!services_.scheduler) {
    showIdleRow();
    return;
  }
  // Any later updateComposition or dismissPredictions advances idleToken_, so an older posted row
  // is skipped.
  const uint64_t token = ++idleToken_;
  std::weak_ptr<ZarvikInputController> weak = weak_from_this();
  services_.scheduler->post([weak, token] {
    auto self = weak.lock();
    if (self && self->idleToken_ == token && !self->composer_.isComposing()) self->showIdleRow();
  });
}

void ZarvikInputController::showIdleRow() {
  // Idle, the row follows the last word before the caret.
  const std::string word = contextWord().value_or("");
  // The row is rebuilt only when it was made for a composition or for another word, so redraws for
  // the same idle word keep it.
  if (!(rich_.roman.empty() && rich_.match.word == word)) {
    RichRow row;
    if (richSuggestionsEnabled() && !word.empty() && services_.matchWord) row.match = services_.matchWord("", {word});
    rich_ = std::move(row);
  }
  predictionSelection_.reset();
  showPredictions();
  if (predictions_.empty() && services_.display) services_.display->hide();
}

void ZarvikInputController::markComposition(const std::string& text, InputClient* client) {
  auto list = composer_.suggestions();
  // The second argument comes from the list's isNotStandard check for this text.
  client->setMarkedText(text, list && list->isNotStandard(text));
}

void ZarvikInputController::applySuggestions(const std::string& roman, const Suggestions& list) {
  // Stale results for an earlier roman, or results arriving with no client, are dropped.
  if (composer_.roman() != roman) return;
  if (!currentClient_) return;
  composer_.setSuggestions(list);
  auto current = composer_.suggestions();
  if (!current) return;
  showCandidates(*current, currentClient_);
}

void ZarvikInputController::showCandidates(const Suggestions& list, InputClient* client) {
  const std::string marked = composer_.preedit();
  if (!marked.empty() && list.isNotStandard(marked)) markComposition(marked, client);
  // A new row is made only when the list's roman differs, so redraws of the same roman keep the
  // row's tray and selection.
  if (rich_.roman != list.roman) {
    RichRow row;
    row.roman = list.roman;
    if (richSuggestionsEnabled() && services_.matchWord) row.match = services_.matchWord(list.roman, list.candidates);
    rich_ = std::move(row);
  }
  if (list.candidates.empty()) {
    if (services_.display) services_.display->hide();
    return;
  }
  auto rect = anchorFor(client);
  // Without an anchor rectangle, nothing is presented.
  if (!rect) return;
  std::weak_ptr<bool> alive = alive_;
  if (services_.display)
    services_.display->present(
        list, richSuggestionsEnabled() ? std::optional<RichRow>(rich_) : std::nullopt,
        [this, alive](int64_t index) {
          if (alive.lock()) chooseCandidate(index);
        },
        [this, alive](const RichAction& action) {
          if (alive.lock()) handleRichAction(action);
        },
        *rect);
}

// Commits the composer's selection at index and redraws; an index the composer rejects does
// nothing.
void ZarvikInputController::chooseCandidate(int64_t index) {
  if (!currentClient_) return;
  auto text = composer_.select(index);
  if (!text) return;
  outcomePending_ = true;
  currentClient_->setMarkedText("", false);
  commitText(*text, currentClient_);
  updateComposition(currentClient_);
}

// --- menu -----------------------------------------------------------------

std::vector<MenuItem> ZarvikInputController::menu() const {
  using A = MenuItem::Action;
  std::vector<MenuItem> items;
  // Empty items separate the groups. Layout tags count from 0 for phonetic and then follow
  // KeyboardLayout::all(); perform rebuilds the same order to read them.
  if (auto version = services_.readyUpdateVersion ? services_.readyUpdateVersion() : std::nullopt) {
    items.push_back({"Restart to Update to Zarvik " + *version, A::restartToUpdate, 0, false});
    items.push_back({});
  }
  items.push_back({"Open Zarvik…", A::openZarvik, 0, false});
  items.push_back({});
  auto& settings = services_.settings();
  int tag = 0;
  items.push_back({"Zidi Phonetic", A::selectLayout, tag++, settings.keyboardLayout() == "phonetic"});
  for (const auto& layout : KeyboardLayout::all())
    items.push_back({layout.name, A::selectLayout, tag++, settings.keyboardLayout() == layout.id});
  items.push_back({});
  items.push_back({"On-screen Keyboard", A::toggleOnscreenKeyboard, 0,
                   services_.onscreenKeyboardVisible && services_.onscreenKeyboardVisible()});
  items.push_back({"Show Suggestions", A::toggleSuggestions, 0, settings.typingMode() != TypingMode::phoneticOnly});
  items.push_back({});
  items.push_back({"About Zarvik", A::showAbout, 0, false});
  return items;
}

void ZarvikInputController::perform(const MenuItem& item) {
  using A = MenuItem::Action;
  auto& settings = services_.settings();
  switch (item.action) {
    case A::selectLayout: {
      std::vector<std::string> ids = {"phonetic"};
      for (const auto& layout : KeyboardLayout::all()) ids.push_back(layout.id);
      // A tag outside the rebuilt list is ignored.
      if (item.tag < 0 || item.tag >= int(ids.size())) return;
      // What is being typed is committed first, so no stale composition
      // of the old layout stays in the field.
      if (ids[size_t(item.tag)] != composer_.layoutID() && composer_.isComposing() && currentClient_) {
        commitPending(currentClient_);
        updateComposition(currentClient_);
      }
      settings.setKeyboardLayout(ids[size_t(item.tag)]);
      settings.save();
      applyClientOptions();
      return;
    }
    case A::toggleSuggestions:
      // Switches between phoneticOnly and dictionary and saves; applyClientOptions then passes the
      // new options to the composer.
      settings.setTypingMode(settings.typingMode() == TypingMode::phoneticOnly ? TypingMode::dictionary
                                                                               : TypingMode::phoneticOnly);
      settings.save();
      applyClientOptions();
      return;
    case A::toggleOnscreenKeyboard:
      if (services_.toggleOnscreenKeyboard) services_.toggleOnscreenKeyboard();
      return;
    case A::restartToUpdate:
      if (services_.restartToUpdate) services_.restartToUpdate();
      return;
    case A::openZarvik:
      if (services_.showSettings) services_.showSettings(std::nullopt);
      return;
    case A::showAbout:
      if (services_.showSettings) services_.showSettings("about");
      return;
    case A::none: return;
  }
}

}  // namespace zarvik::app
