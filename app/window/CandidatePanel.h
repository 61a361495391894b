// The one suggestion window of the process: shows a suggestion list beside
// the caret, keeps it there while the user types, hides it, follows a caret
// that moves, and shows short notes.
//
// Caret rectangles are in the y-up screen space of platform/Screens (the
// IBus adapter converts its top-left pixel rectangles with
// Screens::fromClientPixels before anything else sees them).
//
// Delayed steps are never cancelled: each carries the value of a counter
// when it is scheduled and does nothing once the counter has moved on, so a
// later call always wins over a step still pending. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CandidateGeometry.h"
#include "CandidateLayout.h"
#include "CandidateModel.h"
#include "RichRow.h"
#include "SettingsRecord.h"
#include "Suggestions.h"

namespace zarvik::platform {
class Scheduler;
class Screens;
}  // namespace zarvik::platform

namespace zarvik::app {

// The floating window itself; frames are y-up screen rectangles.
class PanelWindow {
 public:
  virtual ~PanelWindow() = default;
  virtual bool onScreen() const = 0;
  virtual void setFrame(const ScreenRect& frame) = 0;
  // Brings it up, above every other window, without taking focus from the
  // application typed in.
  virtual void orderFront() = 0;
  // Puts a shown window above every other window again: a window manager
  // raising the application's window covers it otherwise.
  virtual void raise() {}
  virtual void orderOut() = 0;
  // Moves it to the frame along the curve; at once where it cannot slide.
  virtual void slideTo(const ScreenRect& frame, const MotionCurve&) { setFrame(frame); }
  // Makes and draws ahead, out of sight, what its first showings will
  // show; any real use stops it. Never counts as on screen.
  virtual void prepare() {}
};

class CandidatePanel {
 public:
  // What the panel reads of the settings on every presentation.
  struct Appearance {
    WindowTheme theme = WindowTheme::system;
    CandidateStyle style = CandidateStyle::guided;
    double fontSize = 18;
    CrownColor crown = CrownColor::navy;
  };
  struct Context {
    platform::Scheduler* scheduler = nullptr;
    platform::Screens* screens = nullptr;
    TextMeasure* measure = nullptr;
    std::function<Appearance()> appearance;
    std::function<bool()> systemPrefersDark;
    // Makes the window over the shown model, on first use.
    std::function<std::unique_ptr<PanelWindow>(CandidateModel&)> makeWindow;
    // The tray's window over the same model, and the size its content
    // needs (the transparent margin included) for a row with an open tab.
    std::function<std::unique_ptr<PanelWindow>(CandidateModel&)> makeTrayWindow = {};
    std::function<std::pair<double, double>(const RichRow&)> measureTray = {};
    // Told when the tray comes up and when it goes, so what it lists stays
    // put while the user picks from it.
    std::function<void(bool)> trayShowing = {};
  };

  // The window's transparent margin, taken off the caret gap.
  static constexpr double margin = windowMargin;
  static constexpr double hiddenOffset = 5, shrinkDelay = 0.45, orderOutDelay = 0.18, noteTime = 2.6,
                          noteClearDelay = 0.2;
  // The tray: its order-out after a hide, and the 6 pt between the two
  // visible cards.
  static constexpr double trayOrderOutDelay = 0.2, trayGap = 6;
  static constexpr double trayPrepareDelay = 2;

  struct Anchor {
    ScreenRect caret;
    double drop = 0;  // caret gap less the margin
    ScreenRect visible;
    bool below = true;
    double inset = 0;
  };

  static void install(Context context);
  static CandidatePanel& shared();

  explicit CandidatePanel(Context context);
  ~CandidatePanel();

  void presentCandidates(const Suggestions& suggestions, std::optional<RichRow> rich, std::function<void(int)> onChoose,
                         std::function<void(const RichAction&)> onRich, const ScreenRect& caret);
  void hide();
  void moveAnchor(const ScreenRect& caret);
  void showNote(const std::string& text);
  // Once nothing has been shown for `trayPrepareDelay`, makes the tray
  // window and has it prepare (once per process), so the tray opens
  // quickly on any tab. A presentation meanwhile puts it off again.
  void prepareTrayWhenIdle();

  // The window is on screen and its content shown or being shown.
  bool panelVisible() const;
  bool windowOnScreen() const;
  CandidateModel& model() { return model_; }
  const CandidateModel& measureModel() const { return measureModel_; }
  const std::optional<Anchor>& anchor() const { return anchor_; }
  // The window's current size and the content size last measured.
  double canvasWidth() const { return canvasW_; }
  double canvasHeight() const { return canvasH_; }
  const ScreenRect& frame() const { return frame_; }
  // The tray window: on screen, its frame, and its size kept while shown.
  bool trayOnScreen() const;
  const ScreenRect& trayFrame() const { return trayFrame_; }

  // Carets the panel will place against: finite and on any plausible desktop.
  static bool plausibleCaret(const ScreenRect& caret);

 private:
  struct Screen {
    ScreenRect visible;
    bool found = false;  // a screen holds the caret
  };
  Screen screenFor(const ScreenRect& caret) const;
  void applyAppearance();
  bool dark() const;
  void measure();
  void placeWindow();
  void shrinkCheck(uint64_t token, double w, double h);
  void layoutTray(bool animated);
  void hideTray();
  PanelWindow& window();
  PanelWindow& trayWindow();
  void trayShrinkCheck(uint64_t token, double w, double h);
  // Schedules the tray's preparation anew, if it is still wanted.
  void deferTrayPreparation();
  Appearance currentAppearance() const;

  Context context_;
  CandidateModel model_, measureModel_;
  std::unique_ptr<PanelWindow> window_, trayWindow_;
  double trayW_ = 0, trayH_ = 0;
  ScreenRect trayFrame_;
  std::vector<std::string> lastCandidates_;
  double canvasW_ = 0, canvasH_ = 0, naturalW_ = 0, naturalH_ = 0;
  uint64_t resizeToken_ = 0, hideToken_ = 0, trayToken_ = 0, prepareToken_ = 0;
  bool prepareWanted_ = false;
  std::optional<Anchor> anchor_;
  // Whether the caret of the anchor lies on any screen; when it does not,
  // the window is kept inside the main screen.
  bool anchorOnScreen_ = true;
  ScreenRect frame_;
  // Lets delayed steps see that the panel is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zarvik::app
