// Where the suggestion window is anchored for the word being typed: the
// client's caret when it is plausible, else the last good one or the
// mouse, refined later by the caret the application exposes to assistive
// technology, read away from the key path. Browsers of the Chromium family
// may draw a thin focus strip and report the caret on its line: nothing is
// shown there before an accessible answer, and no caret on that line is
// believed.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "Accessibility.h"
#include "CandidateGeometry.h"
#include "ZarvikInputController.h"

namespace zarvik::app {

namespace {

// Client rectangles have y growing downwards; the geometry tests speak of
// top and bottom edges with y growing upwards. Flipping about zero keeps
// every distance.
ScreenRect up(const Rect& r) { return {r.x, -(r.y + r.height), r.width, r.height}; }
Rect down(const ScreenRect& r) { return {r.x, -(r.y + r.height), r.width, r.height}; }

using carets::sameLine;
bool sameCaret(const Rect& a, const Rect& b) { return CandidateGeometry::sameCaret(up(a), up(b)); }
Rect mergeCarets(const Rect& earlier, const Rect& newer) {
  return down(CandidateGeometry::mergeCarets(up(earlier), up(newer)));
}

Rect rectOf(const platform::Screens::Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Retries of the accessible read and passes of the browser poll.
constexpr double kRetryDelays[] = {0.06, 0.15, 0.3};

}  // namespace

bool isUsableCaretRect(const Rect& r, const std::vector<Rect>& screens) {
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) return false;
  if (r.width < 0 || r.height <= 0 || r.height >= 400.0) return false;
  for (const auto& s : screens) {
    if (r.x >= s.x - 2 && r.x <= s.x + s.width + 2 && r.y >= s.y - 2 && r.y <= s.y + s.height + 2) return true;
  }
  return false;
}

namespace carets {

bool sameLine(const std::optional<Rect>& line, const Rect& r) {
  return line && CandidateGeometry::sameLine(up(*line), up(r));
}

std::optional<Rect> accessibleCaret(platform::AccessibleElement& element, const std::vector<Rect>& screens) {
  const auto location = element.caretOffset();
  if (!location || *location < 0) return std::nullopt;
  if (auto at = element.characterBounds(*location)) {
    const Rect caret{at->x, at->y, 0, at->height};
    if (isUsableCaretRect(caret, screens)) return caret;
  }
  const auto before = element.characterBounds(std::max<int64_t>(*location - 1, 0));
  if (!before || !(before->height > 0)) return std::nullopt;
  const Rect r = rectOf(*before);
  if (!isUsableCaretRect(r, screens)) return std::nullopt;
  if (*location > 0) return Rect{r.x + r.width, r.y, 0, r.height};
  return r;
}

std::optional<Rect> focusStrip(platform::AccessibleElement& element) {
  const auto frame = element.frame();
  if (!frame || !(frame->width > 40.0) || !(frame->height <= 2.0)) return std::nullopt;
  return rectOf(*frame);
}

bool isChromiumBrowser(const std::string& identity) {
  // Window classes as these browsers set them on Linux (Arc has no Linux
  // build; Debian's own Chromium joins the list).
  static const char* const browsers[] = {
      "google-chrome", "google-chrome-beta", "microsoft-edge", "brave-browser", "vivaldi-stable", "opera", "chromium"};
  std::string id = identity;
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return std::find(std::begin(browsers), std::end(browsers), id) != std::end(browsers);
}

}  // namespace carets

std::optional<Rect> ZarvikInputController::clientCaretRect(InputClient* client) const {
  auto rect = client->caretRect();
  if (!rect) return std::nullopt;
  const auto screens = services_.screens ? services_.screens() : std::vector<Rect>{};
  return isUsableCaretRect(*rect, screens) ? rect : std::nullopt;
}

bool ZarvikInputController::isChromiumFrontmost() const {
  auto app = frontmost();
  return app && carets::isChromiumBrowser(app->bundleIdentifier);
}

std::optional<Rect> ZarvikInputController::anchorFor(InputClient* client) {
  const bool chromium = isChromiumFrontmost();
  auto caret = clientCaretRect(client);
  if (caret && chromium && sameLine(chromeCorner_, *caret)) caret.reset();
  Rect rect;
  if (anchorFromBrowser_ && wordAnchor_) {
    if (caret) {
      // Keeps the window at the start of the word while the caret moves
      // along the same line.
      rect = wordCaretResolved_ ? mergeCarets(*wordAnchor_, *caret) : *caret;
      wordCaretResolved_ = true;
      lastCaret_ = rect;
      wordAnchor_ = rect;
    } else {
      rect = *wordAnchor_;
    }
  } else {
    if (caret) rect = *caret;
    else if (lastCaret_) rect = *lastCaret_;
    else if (auto mouse = services_.mouse ? services_.mouse() : std::nullopt) rect = Rect{mouse->x, mouse->y, 0, 18};
    else rect = Rect{0, 0, 0, 18};
    wordCaretResolved_ = caret.has_value();
    anchorFromBrowser_ = true;
    if (caret) lastCaret_ = rect;
    wordAnchor_ = rect;
    // Elsewhere the accessible caret is the fallback for a client that
    // gives no usable caret: where one is given, the two may be measured
    // in different pixels (a scaled desktop), and the client's is the one
    // its own toolkit keeps right.
    if (chromium) scheduleBrowserCaretCheck();
    else if (!caret) requestAccessibilityCaret(0);
  }
  if (chromium && (!caretGeometryChecked_ || sameLine(chromeCorner_, rect))) return std::nullopt;
  return rect;
}

void ZarvikInputController::caretChanged(InputClient* client) {
  // Only predictions stand at a caret that has moved on: the word being
  // composed keeps its own anchor, and a browser's carets are checked by
  // their own road. Predictions about to show (they follow the key's
  // answer) take the new place too.
  if (client != currentClient_ || composer_.isComposing() || !wordAnchor_ || isChromiumFrontmost()) return;
  auto caret = clientCaretRect(client);
  if (!caret) return;
  // Lines, not carets: the two share at least half of the lower one's
  // height.
  const double overlap =
      std::min(caret->y + caret->height, wordAnchor_->y + wordAnchor_->height) - std::max(caret->y, wordAnchor_->y);
  if (overlap >= 0.5 * std::min(caret->height, wordAnchor_->height)) return;
  // The caret went to another line (Enter, a click, an arrow key): the
  // predictions go along rather than cover the line now typed on.
  wordAnchor_ = *caret;
  lastCaret_ = *caret;
  if (!predictions_.empty() && services_.display && services_.display->visible()) services_.display->moveAnchor(*caret);
}

void ZarvikInputController::scheduleBrowserCaretCheck() {
  ++caretAsk_;
  auto app = frontmost();
  caretApp_ = app ? app->pid : 0;
  caretAttempt_ = 0;
  if (!services_.scheduler) return;
  std::weak_ptr<ZarvikInputController> weak = weak_from_this();
  services_.scheduler->after(0.0, [weak, token = caretAsk_] {
    if (auto self = weak.lock()) self->resolveChromiumCaret(token);
  });
}

void ZarvikInputController::resolveChromiumCaret(int64_t token) {
  auto app = frontmost();
  if (token != caretAsk_ || active() != this || !anchorFromBrowser_ || !app || app->pid != caretApp_ ||
      !currentClient_ || !wordAnchor_)
    return;
  if (auto c = clientCaretRect(currentClient_); c && !sameLine(chromeCorner_, *c)) {
    const Rect rect = wordCaretResolved_ ? mergeCarets(*wordAnchor_, *c) : *c;
    wordCaretResolved_ = true;
    lastCaret_ = rect;
    applyLateCaret(rect);
  }
  if (caretAttempt_ == 0) requestAccessibilityCaret(0);
  if (caretAttempt_ > 2 || !services_.scheduler) return;
  const double delay = kRetryDelays[caretAttempt_];
  ++caretAttempt_;
  std::weak_ptr<ZarvikInputController> weak = weak_from_this();
  services_.scheduler->after(delay, [weak, token = caretAsk_] {
    if (auto self = weak.lock()) self->resolveChromiumCaret(token);
  });
}

void ZarvikInputController::requestAccessibilityCaret(int attempt) {
  auto app = frontmost();
  if (!app) return;
  const bool chromium = carets::isChromiumBrowser(app->bundleIdentifier);
  // The screens are read here, on the main thread, for the reader to test
  // its answers against.
  auto read = [weak = weak_from_this(), accessibility = services_.accessibility, scheduler = services_.scheduler,
               screens = services_.screens ? services_.screens() : std::vector<Rect>{}, token = caretAsk_,
               pid = app->pid, chromium, attempt] {
    std::optional<Rect> strip, caret;
    if (accessibility) {
      accessibility->enableApplication(pid, chromium);
      if (auto focused = accessibility->focusedElement(pid)) {
        if (chromium) strip = carets::focusStrip(*focused);
        caret = carets::accessibleCaret(*focused, screens);
      }
    }
    auto apply = [weak, token, pid, strip, caret, attempt] {
      if (auto self = weak.lock()) self->applyAccessibilityCaret(token, pid, strip, caret, attempt);
    };
    if (scheduler) scheduler->post(apply);
    else apply();
  };
  if (services_.caretQueue) services_.caretQueue(read);
  else read();
}

bool ZarvikInputController::lateAnswerApplies(int64_t token, int32_t pid) const {
  auto app = frontmost();
  return token == caretAsk_ && active() == this && app && app->pid == pid && anchorFromBrowser_ && wordAnchor_;
}

void ZarvikInputController::applyAccessibilityCaret(int64_t token, int32_t pid, std::optional<Rect> strip,
                                                    std::optional<Rect> caret, int attempt) {
  if (!lateAnswerApplies(token, pid)) return;
  caretGeometryChecked_ = true;
  if (strip) {
    chromeCorner_ = strip;
    if (lastCaret_ && sameLine(strip, *lastCaret_)) lastCaret_.reset();
    if (wordAnchor_ && sameLine(strip, *wordAnchor_)) {
      wordCaretResolved_ = false;
      if (!lastCaret_) {
        if (services_.display) services_.display->hide();
      } else {
        applyLateCaret(*lastCaret_);
      }
    }
  }
  if (wordAnchor_ && !sameLine(chromeCorner_, *wordAnchor_)) applyLateCaret(*wordAnchor_);
  if (!caret) {
    if (attempt >= 3 || !services_.scheduler) return;
    services_.scheduler->after(kRetryDelays[attempt], [weak = weak_from_this(), token, pid, attempt] {
      auto self = weak.lock();
      if (self && self->lateAnswerApplies(token, pid)) self->requestAccessibilityCaret(attempt + 1);
    });
    return;
  }
  if (sameLine(chromeCorner_, *caret) || !wordAnchor_) return;
  const Rect rect = wordCaretResolved_ ? mergeCarets(*wordAnchor_, *caret) : *caret;
  lastCaret_ = rect;
  wordCaretResolved_ = true;
  applyLateCaret(rect);
}

void ZarvikInputController::applyLateCaret(Rect rect) {
  const auto previous = wordAnchor_;
  wordAnchor_ = rect;
  if (!caretGeometryChecked_ && isChromiumFrontmost()) return;
  if (services_.display && services_.display->visible()) {
    if (previous && sameCaret(*previous, rect)) return;
    services_.display->moveAnchor(rect);
    return;
  }
  if (!currentClient_) return;
  if (composer_.isComposing()) {
    if (auto list = composer_.suggestions()) showCandidates(*list, currentClient_);
  } else if (!predictions_.empty()) {
    showPredictions();
  }
}

}  // namespace zarvik::app
