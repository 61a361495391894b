// The suggestion window on the desktop: a Qt Quick window that floats over
// every application, never takes focus and still takes clicks (on X11 an
// override-redirect tool-tip window). Also draws a model off screen into a
// picture.
#pragma once

#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "CandidatePanel.h"
#include "CandidateView.h"
#include "WindowShape.h"

namespace zarvik::platform {
class Screens;
}

namespace zarvik::app {

// Whether a window may float at a caret in this session. X11 lets it;
// in a Wayland session the compositor places windows itself, even those
// of a client connected through XWayland, so there the suggestions go to
// IBus's own candidate list instead.
bool floatingWindowsAvailable();
bool floatingWindowsAvailable(const std::string& qtPlatform, bool waylandSession);

// One engine for every window of the suggestion view.
QQmlEngine& windowEngine();

class QuickPanelWindow final : public PanelWindow {
 public:
  // Without `compositing` the window is taken to be composited.
  QuickPanelWindow(CandidateModel& model, TextMeasure& measure, platform::Screens& screens,
                   platform::Compositing* compositing = nullptr);
  ~QuickPanelWindow() override;

  bool onScreen() const override;
  void setFrame(const ScreenRect& frame) override;
  void orderFront() override;
  void orderOut() override;
  void raise() override;

  QQuickWindow* window() const { return window_.get(); }
  CandidateView& view() { return *view_; }
  const WindowShape& shape() const { return *shape_; }

 private:
  platform::Screens& screens_;
  std::unique_ptr<CandidateView> view_;
  std::unique_ptr<QQmlContext> context_;
  std::unique_ptr<QQuickWindow> window_;
  std::unique_ptr<WindowShape> shape_;
};

// A view drawn off screen, picture by picture, while what it shows
// changes: what a person sees at each moment of an animation. Time moves
// only by `advance` (the process's animations follow this film's clock
// while it lives). Without transitions every change shows at once. The
// picture is as large as the largest `size` seen so far. Uses the software
// renderer from then on in this process: for tests and tools.
class ViewFilm {
 public:
  // `context` must outlive the film.
  ViewFilm(const char* file, QQmlContext& context, std::function<QSize()> size, bool transitions = true);
  ~ViewFilm();
  ViewFilm(const ViewFilm&) = delete;
  ViewFilm& operator=(const ViewFilm&) = delete;
  void advance(int ms);
  // Over a clear background.
  QImage frame();
  // The drawn view, for tests that look into it.
  QQuickItem* item() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The suggestion view of a model on a film.
class CandidateFilm {
 public:
  CandidateFilm(CandidateModel& model, TextMeasure& measure, bool transitions = true, double crownTime = std::nan(""));
  ~CandidateFilm();
  CandidateFilm(const CandidateFilm&) = delete;
  CandidateFilm& operator=(const CandidateFilm&) = delete;
  void advance(int ms);
  QImage frame();
  CandidateView& view();
  QQuickItem* item() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The content of a model drawn off screen, the crown posed at `crownTime`
// (seconds since 1970; NaN: at rest), over a clear background. Uses the
// software renderer from then on in this process: for tests and tools.
QImage renderCandidates(CandidateModel& model, TextMeasure& measure, double crownTime = std::nan(""));

// A view of the window engine's resources loaded into a window as its
// content; null when it does not load (printed once).
QQuickItem* loadView(const char* file, QQmlContext* context, QQuickWindow& window);

}  // namespace zarvik::app
