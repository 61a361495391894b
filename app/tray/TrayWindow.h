// The tray's own floating window beside the suggestion window: like it,
// on top of every application, never focused, taking clicks; it slides to
// a new place along the given curve.
#pragma once

#include <QImage>
#include <QQuickWindow>
#include <QTimer>
#include <QVariantAnimation>
#include <memory>

#include "CandidatePanel.h"
#include "TrayView.h"
#include "WindowShape.h"

namespace zarvik::platform {
class Screens;
}

namespace zarvik::app {

class QuickTrayWindow final : public PanelWindow {
 public:
  // Without `compositing` the window is taken to be composited.
  QuickTrayWindow(CandidateModel& model, TextMeasure& measure, TrayView::Sections sections, platform::Screens& screens,
                  platform::Compositing* compositing = nullptr);
  ~QuickTrayWindow() override;
  bool onScreen() const override;
  void setFrame(const ScreenRect& frame) override;
  void orderFront() override;
  void orderOut() override;
  void slideTo(const ScreenRect& frame, const MotionCurve& curve) override;
  void raise() override;
  // Shows every tab once at (-30000, -30000), where no one sees it (a
  // tool-tip window is placed where asked), a slice of its cells a frame,
  // with the event loop turning between them, then hides. Every tab's
  // items are then made and drawn, and the fonts and pictures they need
  // loaded; no step holds the event loop for long, so keys typed meanwhile
  // wait little. A step that gets no frame within a second moves on all
  // the same.
  void prepare() override;
  bool preparing() const { return step_ > 0; }
  QQuickWindow* window() const { return window_.get(); }
  TrayView& view() { return *view_; }
  const WindowShape& shape() const { return *shape_; }

  static constexpr int rehearsalX = -30000, rehearsalY = -30000, stepTimeoutMs = 1000;
  // Cells added a step: a screenful of the kaomoji tab, the costliest.
  static constexpr size_t rehearsalSlice = 8;

 private:
  QRect pixels(const ScreenRect& frame) const;
  void rehearseStep();
  // A real use ends the rehearsal at once.
  void stopRehearsal();
  platform::Screens& screens_;
  std::unique_ptr<TrayView> view_;
  std::unique_ptr<QQmlContext> context_;
  std::unique_ptr<QQuickWindow> window_;
  QVariantAnimation slide_;
  // The tab rehearsed next, from 1; 0 when not rehearsing.
  size_t step_ = 0;
  // The cells of that tab shown so far.
  size_t cells_ = 0;
  QTimer stepTimeout_;
  QMetaObject::Connection stepFrame_;
  std::unique_ptr<WindowShape> shape_;
};

// The open tray of a model on a film (ViewFilm): its glides and rises
// frame by frame. Animated pictures hold one pose.
class TrayFilm {
 public:
  TrayFilm(CandidateModel& model, TextMeasure& measure, TrayView::Sections sections, double now,
           bool transitions = true);
  ~TrayFilm();
  TrayFilm(const TrayFilm&) = delete;
  TrayFilm& operator=(const TrayFilm&) = delete;
  void advance(int ms);
  QImage frame();
  TrayView& view();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The open tray of a model drawn off screen, as it shows.
QImage renderTray(CandidateModel& model, TextMeasure& measure, const TrayView::Sections& sections, double now);

}  // namespace zarvik::app
