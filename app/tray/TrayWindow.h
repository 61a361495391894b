// The tray's own floating window beside the suggestion window: like it,
// on top of every application, never focused, taking clicks; it slides to
// a new place along the given curve.
#pragma once

#include <QImage>
#include <QQuickWindow>
#include <QVariantAnimation>
#include <memory>

#include "CandidatePanel.h"
#include "TrayView.h"

namespace zarvik::platform {
class Screens;
}

namespace zarvik::app {

class QuickTrayWindow final : public PanelWindow {
 public:
  QuickTrayWindow(CandidateModel& model, TextMeasure& measure, TrayView::Sections sections,
                  platform::Screens& screens);
  ~QuickTrayWindow() override;
  bool onScreen() const override;
  void setFrame(const ScreenRect& frame) override;
  void orderFront() override;
  void orderOut() override;
  void slideTo(const ScreenRect& frame, const MotionCurve& curve) override;

 private:
  QRect pixels(const ScreenRect& frame) const;
  platform::Screens& screens_;
  std::unique_ptr<TrayView> view_;
  std::unique_ptr<QQmlContext> context_;
  std::unique_ptr<QQuickWindow> window_;
  QVariantAnimation slide_;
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
