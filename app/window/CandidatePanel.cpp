/*
 * Places and shows the suggestion window, and the tray window beside it, next to a text caret.
 * Each presentation first lays out a separate measuring model to learn the content's natural size,
 * picks the side of the caret that fits the visible screen area, grows the window's canvas at once
 * and shrinks it only after a delay. Entrances, hides, note expiry, shrinks and tray preparation
 * are delayed callbacks that carry a counter and the shared alive flag, so a newer call voids an
 * older pending one and nothing runs once the panel is destroyed. The tray is placed against the
 * suggestion content's frame with the same grow-now, shrink-later scheme.
 */
#include "CandidatePanel.h"

#include <algorithm>
#include <cmath>

#include "ProcessWide.h"
#include "Scheduler.h"
#include "Screens.h"
#include "ZarvikSettings.h"

namespace zarvik::app {

namespace {

ScreenRect fromPlatform(const platform::Screens::Rect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

void CandidatePanel::install(Context context) { ProcessWide<CandidatePanel>::install(std::move(context)); }
CandidatePanel& CandidatePanel::shared() { return ProcessWide<CandidatePanel>::shared("the suggestion window"); }

CandidatePanel::CandidatePanel(Context context) : context_(std::move(context)) {}

// Pending callbacks hold copies of alive_ and test it first, so none of them touches the panel
// after this.
CandidatePanel::~CandidatePanel() { *alive_ = false; }

bool CandidatePanel::plausibleCaret(const ScreenRect& caret) {
  // Desktops span a few tens of thousands of points at most; anything far
  // beyond is a client's garbage, not a place to put a window.
  constexpr double far = 1e6, tall = 1e4;
  // The comparisons are strict: a caret exactly 1e4 tall is refused.
  return caret.finite() && std::fabs(caret.x) < far && std::fabs(caret.y) < far && std::fabs(caret.width) < tall &&
         std::fabs(caret.height) < tall;
}

CandidatePanel::Appearance CandidatePanel::currentAppearance() const {
  Appearance a = context_.appearance ? context_.appearance() : Appearance{};
  // The settings file may hold any number; the window draws only sane sizes.
  if (!std::isfinite(a.fontSize)) a.fontSize = 18;
  // Infinities and NaN are replaced with 18 first, because std::clamp would hand a NaN back
  // unchanged.
  a.fontSize = std::clamp(a.fontSize, ZarvikSettings::minFontSize, ZarvikSettings::maxFontSize);
  return a;
}

PanelWindow& CandidatePanel::window() {
  // Created on first use and bound to model_, so every window reads the same model.
  if (!window_) window_ = context_.makeWindow(model_);
  return *window_;
}

bool CandidatePanel::windowOnScreen() const { return window_ && window_->onScreen(); }
// During an exit animation the window is still on screen but the model is already invisible; this
// reports false then.
bool CandidatePanel::panelVisible() const { return windowOnScreen() && model_.visible(); }

bool CandidatePanel::dark() const {
  const Appearance a = currentAppearance();
  // Without a system-preference callback, the system theme counts as light.
  return a.theme == WindowTheme::dark ||
         (a.theme == WindowTheme::system && context_.systemPrefersDark && context_.systemPrefersDark());
}

void CandidatePanel::applyAppearance() {
  const Appearance a = currentAppearance();
  const bool dark = this->dark();
  // Both models get the same appearance, so the measured size matches what is drawn. Each write is
  // guarded because every setter notifies even when the value is unchanged. Any note is dropped
  // here.
  for (CandidateModel* m : {&model_, &measureModel_}) {
    if (m->style() != a.style) m->setStyle(a.style);
    if (m->fontSize() != a.fontSize) m->setFontSize(a.fontSize);
    if (m->dark() != dark) m->setDark(dark);
    if (m->crown() != a.crown) m->setCrown(a.crown);
    if (m->note()) m->setNote(std::nullopt);
  }
}

void CandidatePanel::measure() {
  // Measures the measuring model rather than model_, so the size is known before the shown model
  // changes and its views animate.
  const CandidateLayout layout = layoutCandidates(measureModel_.layoutInput(), *context_.measure);
  naturalW_ = layout.width;
  naturalH_ = layout.height;
}

CandidatePanel::Screen CandidatePanel::screenFor(const ScreenRect& caret) const {
  const auto screens = context_.screens ? context_.screens->screens() : std::vector<platform::Screens::Screen>{};
  for (const auto& s : screens)
    if (fromPlatform(s.frame).contains(caret.minX(), caret.minY())) return {fromPlatform(s.visibleFrame), true};
  if (!screens.empty()) return {fromPlatform(screens.front().visibleFrame), false};
  // With no screens, an infinite area makes every fit test pass.
  return {ScreenRect::infinite(), false};
}

void CandidatePanel::presentCandidates(const Suggestions& suggestions, std::optional<RichRow> rich,
                                       std::function<void(int)> onChoose, std::function<void(const RichAction&)> onRich,
                                       const ScreenRect& given) {
  // A caret no screen could hold is refused: the window stays where it was.
  if (!plausibleCaret(given) && !anchor_) return;
  const ScreenRect caret = plausibleCaret(given) ? given : anchor_->caret;

  // Restarts the tray-preparation delay, so preparing never runs in the middle of a burst of
  // presentations.
  deferTrayPreparation();
  applyAppearance();
  model_.onChoose = onChoose ? std::move(onChoose) : [](int) {};
  model_.onRich = onRich ? std::move(onRich) : [](const RichAction&) {};
  measureModel_.setRich(rich);
  measureModel_.setSuggestions(suggestions);
  measure();

  const Screen screen = screenFor(caret);
  const ScreenRect& V = screen.visible;
  // The window's transparent margin already spaces the content from the caret, so it is taken off
  // the gap.
  const double d = CandidateGeometry::gap(caret.height) - margin;
  // Y grows upward here: with caret.minY 100, d 4, height 200 and a visible bottom of 0, 100 - 4 -
  // 200 = -104 is below 0, so below does not fit.
  const bool belowFit = caret.minY() - d - naturalH_ >= V.minY();
  const bool aboveFit = caret.maxY() + d + naturalH_ <= V.maxY();
  ++hideToken_;  // voids a pending order-out and a pending note expiry
  bool below, entering;
  if (windowOnScreen() && model_.visible() && anchor_) {
    // Keeps the current side while it fits or the other does not; an above window moves below only
    // when above fails and below fits. With neither fitting, the side stays.
    if (anchor_->below) below = belowFit || !aboveFit;
    else below = belowFit && !aboveFit;
    // Changing sides counts as entering: the window jumps and plays its entrance instead of
    // sliding.
    entering = below != anchor_->below;
  } else {
    below = belowFit;
    entering = !(windowOnScreen() && model_.visible());
  }
  if (entering) {
    // On entering, the canvas takes the natural size; otherwise it only grows, and the delayed
    // shrinkCheck below brings it down to this presentation's size if no newer one came.
    canvasW_ = naturalW_;
    canvasH_ = naturalH_;
  } else {
    canvasW_ = std::max(canvasW_, naturalW_);
    canvasH_ = std::max(canvasH_, naturalH_);
  }

  const uint64_t resize = ++resizeToken_;
  const double w = naturalW_, h = naturalH_;
  context_.scheduler->after(shrinkDelay, [this, alive = alive_, resize, w, h] {
    if (*alive) shrinkCheck(resize, w, h);
  });

  const double inset = anchorInset(currentAppearance().style, currentAppearance().fontSize);
  anchor_ = Anchor{caret, d, V, below, inset};
  anchorOnScreen_ = screen.found;
  // anchorBottom is always the opposite of below; it is set without animation so the content does
  // not visibly swing.
  if (model_.anchorBottom() == below) model_.withoutAnimation([&] { model_.setAnchorBottom(!below); });

  const bool differs = suggestions.candidates != lastCandidates_;
  // The token moves only when the candidates change; hide clears lastCandidates_, so the first
  // presentation after a hide always moves it.
  if (differs) model_.setSpeakToken(model_.speakToken() + 1);
  lastCandidates_ = suggestions.candidates;

  if (entering) {
    // New content is set while invisible and without animation, and visibility is turned on in a
    // posted callback, so the entrance animates the new content in place.
    model_.withoutAnimation([&] {
      model_.setVisible(false);
      model_.setSuggestions(suggestions);
      model_.setRich(rich);
    });
    placeWindow();
    window().orderFront();
    // The entrance carries the hide counter too, so a hide made in the same
    // turn is not undone by it.
    context_.scheduler->post([this, alive = alive_, token = hideToken_] {
      if (*alive && hideToken_ == token) model_.withAnimation(motion::entrance, [&] { model_.setVisible(true); });
    });
    layoutTray(false);
  } else {
    model_.setSuggestions(suggestions);
    if (model_.rich() != rich) model_.setRich(rich);
    placeWindow();
    window().raise();
    layoutTray(true);
  }
}

void CandidatePanel::placeWindow() {
  if (!anchor_) return;
  Anchor& a = *anchor_;
  // The geometry may move the window to the other side when the canvas does not fit; that choice
  // is kept in the anchor.
  const Placement p = CandidateGeometry::fits(a.caret, canvasW_, canvasH_, a.visible, a.inset, margin, a.below);
  a.below = p.below;
  if (model_.anchorBottom() == a.below) model_.withoutAnimation([&] { model_.setAnchorBottom(!a.below); });
  double y = p.y;
  if (!anchorOnScreen_ && std::isfinite(a.visible.height)) {
    // A caret on no screen at all: keep the window on the main one rather
    // than next to a caret nobody can see.
    y = std::max(a.visible.minY(), std::min(y, a.visible.maxY() - canvasH_));
  }
  frame_ = {p.x, y, canvasW_, canvasH_};
  window().setFrame(frame_);
}

void CandidatePanel::shrinkCheck(uint64_t token, double w, double h) {
  // A newer presentation or a hidden window makes this check stale.
  if (resizeToken_ != token || !windowOnScreen()) return;
  if (canvasW_ == w && canvasH_ == h) return;
  canvasW_ = w;
  canvasH_ = h;
  placeWindow();
}

void CandidatePanel::hide() {
  // The tray goes first; the window stays on screen for the exit animation and is ordered out only
  // after orderOutDelay, unless a presentation or note moves the counter meanwhile.
  if (!windowOnScreen()) return;
  hideTray();
  const uint64_t token = ++hideToken_;
  model_.withAnimation(motion::exit, [&] { model_.setVisible(false); });
  context_.scheduler->after(orderOutDelay, [this, alive = alive_, token] {
    if (!*alive || hideToken_ != token) return;
    window().orderOut();
    lastCandidates_.clear();
  });
}

void CandidatePanel::moveAnchor(const ScreenRect& caret) {
  if (!anchor_ || !windowOnScreen() || !plausibleCaret(caret)) return;
  const Screen screen = screenFor(caret);
  // With no screens, the old visible area is kept and the caret counts as on screen, so
  // placeWindow does not clamp it.
  const bool noScreens = !context_.screens || context_.screens->screens().empty();
  const ScreenRect visible = noScreens ? anchor_->visible : screen.visible;
  // The side and inset stay as they were; only a presentation chooses them afresh.
  anchor_ = Anchor{caret, CandidateGeometry::gap(caret.height) - margin, visible, anchor_->below, anchor_->inset};
  anchorOnScreen_ = screen.found || noScreens;
  placeWindow();
  window().raise();
  layoutTray(true);
}

void CandidatePanel::showNote(const std::string& text) {
  model_.setNote(text);
  measureModel_.setNote(text);
  const CandidateLayout layout = layoutCandidates(measureModel_.layoutInput(), *context_.measure);
  // The canvas takes the note's size at once, even when that is smaller.
  canvasW_ = naturalW_ = layout.width;
  canvasH_ = naturalH_ = layout.height;
  // The tray goes, since layoutTray refuses to show one while a note is set.
  hideTray();
  const uint64_t token = ++hideToken_;
  // Before any presentation there is no caret to stand by and the window
  // has no frame yet: the note waits in the model for the next one.
  if (!anchor_) return;
  placeWindow();
  window().orderFront();
  model_.withAnimation(motion::entrance, [&] { model_.setVisible(true); });
  context_.scheduler->after(noteTime, [this, alive = alive_, token] {
    if (!*alive || hideToken_ != token) return;
    hide();
    // A second note or a presentation in the meantime moves the counter;
    // the clearing is only for the note this step was scheduled for.
    context_.scheduler->after(noteClearDelay, [this, alive, cleared = hideToken_] {
      if (!*alive || hideToken_ != cleared) return;
      for (CandidateModel* m : {&model_, &measureModel_})
        if (m->note()) m->setNote(std::nullopt);
    });
  });
}

void CandidatePanel::prepareTrayWhenIdle() {
  // Without a tray factory or a scheduler, no preparation is ever scheduled.
  if (!context_.makeTrayWindow || !context_.scheduler) return;
  prepareWanted_ = true;
  deferTrayPreparation();
}

void CandidatePanel::deferTrayPreparation() {
  if (!prepareWanted_) return;
  // Each call moves the token, so only the latest delay fires; while the tray is on screen the
  // preparation waits another round.
  const uint64_t token = ++prepareToken_;
  context_.scheduler->after(trayPrepareDelay, [this, alive = alive_, token] {
    if (!*alive || prepareToken_ != token || !prepareWanted_) return;
    if (trayOnScreen()) {
      deferTrayPreparation();
      return;
    }
    prepareWanted_ = false;
    // Drawn in the appearance it will open in (a shown window has it).
    if (!windowOnScreen() && model_.dark() != dark()) model_.setDark(dark());
    trayWindow().prepare();
  });
}

PanelWindow& CandidatePanel::trayWindow() {
  // Bound to model_ too, so the tray reads the rich row and its trayShown and trayAbove flags from
  // it.
  if (!trayWindow_) trayWindow_ = context_.makeTrayWindow(model_);
  return *trayWindow_;
}

bool CandidatePanel::trayOnScreen() const { return trayWindow_ && trayWindow_->onScreen(); }

void CandidatePanel::layoutTray(bool animated) {
  const auto& rich = model_.rich();
  if (!anchor_ || !rich || !rich->tray || model_.note() || !windowOnScreen() || !context_.makeTrayWindow ||
      !context_.measureTray || !measureModel_.rich()) {
    hideTray();
    return;
  }
  // Measured from the measuring model's rich row, the same one the natural size came from.
  const auto [nw, nh] = context_.measureTray(*measureModel_.rich());
  bool entering;
  // Grows now while the tray is already shown; the delayed trayShrinkCheck brings it down to this
  // size.
  if (trayOnScreen() && model_.trayShown()) {
    trayW_ = std::max(trayW_, nw);
    trayH_ = std::max(trayH_, nh);
    entering = false;
  } else {
    trayW_ = nw;
    trayH_ = nh;
    entering = true;
  }
  const uint64_t token = ++trayToken_;
  context_.scheduler->after(shrinkDelay, [this, alive = alive_, token, nw, nh] {
    if (*alive) trayShrinkCheck(token, nw, nh);
  });

  // The suggestion content inside its window, and the visible cards 14 pt
  // inside their windows.
  const ScreenRect& F = frame_;
  const ScreenRect& V = anchor_->visible;
  // The canvas can be larger than the content: a window below the caret has its content at the
  // canvas's top, one above at its bottom.
  const double cy = anchor_->below ? F.maxY() - naturalH_ : F.minY();
  const ScreenRect C{F.minX(), cy, naturalW_, naturalH_};
  const double h = trayH_ - 2 * margin;
  // Both fit tests run from the visible card edges, margin inside the content and the tray, plus
  // the gap between the cards.
  const bool belowFit = (C.minY() + margin) - (h + trayGap) >= V.minY();
  const bool aboveFit = (C.maxY() - margin) + h + trayGap <= V.maxY();
  bool below;
  // Same keep-your-side rule as the suggestion window: entering or a tray now below prefers below.
  if (entering || !model_.trayAbove()) below = belowFit || !aboveFit;
  else below = belowFit && !aboveFit;
  // trayAbove equal to below means the tray is crossing to the other side.
  const bool sideChanged = !entering && below == model_.trayAbove();

  const Appearance a = currentAppearance();
  double x = C.minX() + trayInset(a.style, a.fontSize);
  x = std::max(x, V.minX());
  // The right-edge clamp comes last, so a tray wider than the visible area lines up with its right
  // edge.
  x = std::min(x, V.maxX() - trayW_);
  // The two windows overlap by their margins less the gap between the
  // cards: 14 + 14 - 6.
  const ScreenRect target{x, below ? C.minY() + 22 - trayH_ : C.maxY() - 22, trayW_, trayH_};

  // A new tray or a side change jumps into place hidden, then its entrance is posted, like the
  // suggestion window's.
  if (entering || sideChanged) {
    model_.withoutAnimation([&] {
      model_.setTrayShown(false);
      model_.setTrayAbove(!below);
    });
    trayFrame_ = target;
    trayWindow().setFrame(target);
    trayWindow().orderFront();
    if (context_.trayShowing) context_.trayShowing(true);
    context_.scheduler->post([this, alive = alive_, token] {
      if (*alive && trayToken_ == token) model_.withAnimation(motion::entrance, [&] { model_.setTrayShown(true); });
    });
    return;
  }
  const bool moved = trayFrame_.x != target.x || trayFrame_.y != target.y;
  trayFrame_ = target;
  trayWindow().raise();
  // Only a changed position slides; a size change alone is applied at once.
  if (animated && moved) trayWindow().slideTo(target, motion::slide);
  else trayWindow().setFrame(target);
}

void CandidatePanel::trayShrinkCheck(uint64_t token, double w, double h) {
  // A later layout or hide moved the token, or the tray is gone.
  if (trayToken_ != token || !trayOnScreen()) return;
  if (trayW_ == w && trayH_ == h) return;
  trayW_ = w;
  trayH_ = h;
  layoutTray(false);
}

void CandidatePanel::hideTray() {
  if (!trayOnScreen()) return;
  // Moving the token voids a pending entrance and shrink check; a layout before the delay ends
  // voids the order-out.
  const uint64_t token = ++trayToken_;
  if (context_.trayShowing) context_.trayShowing(false);
  model_.withAnimation(motion::exit, [&] { model_.setTrayShown(false); });
  context_.scheduler->after(trayOrderOutDelay, [this, alive = alive_, token] {
    if (*alive && trayToken_ == token) trayWindow().orderOut();
  });
}

}  // namespace zarvik::app
