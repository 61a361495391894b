// The suggestion panel's placement, sizes and delayed steps, on a manual
// clock with screens and a window that only record what they are told.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CandidatePanel.h"
#include "WindowFixtures.h"
#include "fakes/FakeScreens.h"
#include "fakes/ManualScheduler.h"

namespace zarvik::app {
namespace {

// Implements the panel's window interface by recording only: the shown flag, the last frame and
// how often it was ordered front or out. Tests compare `fronts` to tell a fresh entrance (count
// rises) from an update in place (count unchanged).
class RecordingWindow final : public PanelWindow {
 public:
  bool onScreen() const override { return shown; }
  void setFrame(const ScreenRect& f) override { frame = f; }
  void orderFront() override {
    shown = true;
    ++fronts;
  }
  void orderOut() override {
    shown = false;
    ++outs;
  }
  bool shown = false;
  int fronts = 0, outs = 0;
  ScreenRect frame;
};

// Delayed steps run only when a test calls runPending or advance on the manual scheduler, so every
// timing check is exact. The single screen is 1200 x 800; placement is expected to keep within its
// second rectangle, 770 tall, as the no-screen test checks.
struct PanelTest : ::testing::Test {
  platform::ManualClock clock;
  platform::ManualScheduler scheduler{clock};
  platform::FakeScreens screens;
  FixedMeasure measure;
  CandidatePanel::Appearance appearance;
  bool systemDark = false;
  // Set by the window factory the first time the panel asks for a window; the panel owns it. It
  // stays null while nothing has been placed, which several tests check.
  RecordingWindow* window = nullptr;
  std::unique_ptr<CandidatePanel> panel;

  void SetUp() override {
    screens.list = {{{0, 0, 1200, 800}, {0, 0, 1200, 770}}};
    screens.mainBottom = 800;
    panel = std::make_unique<CandidatePanel>(context());
  }
  // The appearance and dark-mode lambdas read the fixture's fields on every call, so a test can
  // change them between presentations and the next presentation picks them up.
  CandidatePanel::Context context() {
    return {&scheduler,
            &screens,
            &measure,
            [this] { return appearance; },
            [this] { return systemDark; },
            [this](CandidateModel&) {
              auto w = std::make_unique<RecordingWindow>();
              window = w.get();
              return w;
            }};
  }
  // No rich row and callbacks that do nothing, so only the list and the caret matter.
  void present(const Suggestions& s, ScreenRect caret) {
    panel->presentCandidates(
        s, std::nullopt, [](int) {}, [](const RichAction&) {}, caret);
  }
  // The height the list would lay out at with the panel's own measuring input (same style and
  // font) but without a note. Tests use it to put a caret right at the edge where a list does or
  // does not fit.
  double natural(const Suggestions& s) {
    FixedMeasure m;
    LayoutInput in = panel->measureModel().layoutInput();
    in.suggestions = s;
    in.note.reset();
    return layoutCandidates(in, m).height;
  }
};

// Caret {400, 500, 2, 20} has y up, so its bottom edge is at 500. Below it the card keeps a 6 pt
// gap and the window reaches 14 pt of margin past the card, giving a top edge of 500 - 6 + 14 =
// 508.
TEST_F(PanelTest, FirstPresentationEntersBelowTheCaretLinedUpWithIt) {
  const ScreenRect caret{400, 500, 2, 20};
  present(someSuggestions(5), caret);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->shown);
  // The window is ordered front at once, but the model turns visible only in a scheduled step, so
  // the fade has a starting state.
  EXPECT_FALSE(panel->model().visible());  // fades in on the next turn
  EXPECT_EQ(panel->model().suggestions(), someSuggestions(5));
  const double inset = anchorInset(CandidateStyle::guided, 18);
  // The window's top edge is (gap - margin) below the caret's bottom.
  EXPECT_NEAR(window->frame.maxY(), 500 - (6 - 14), 1e-9);
  // The window starts one anchor inset left of the caret, so that the first candidate lines up
  // with it.
  EXPECT_NEAR(window->frame.x, 400 - inset, 1e-9);
  EXPECT_TRUE(panel->anchor()->below);
  EXPECT_FALSE(panel->model().anchorBottom());
  scheduler.runPending();
  EXPECT_TRUE(panel->model().visible());
  EXPECT_TRUE(panel->panelVisible());
}

// The caret's top is at 80. Above it, the card sits 6 pt higher and the window's margin hangs 14
// pt under the card: 80 + 6 - 14 = 72.
TEST_F(PanelTest, NearTheBottomItOpensAboveAndStaysThereWhileItFits) {
  present(someSuggestions(5), {400, 60, 2, 20});
  scheduler.runPending();
  EXPECT_FALSE(panel->anchor()->below);
  EXPECT_TRUE(panel->model().anchorBottom());
  EXPECT_NEAR(window->frame.y, 80 - 8, 1e-9);
  // A shorter list would fit below now; the window keeps its side.
  present(someSuggestions(1), {400, 60 + natural(someSuggestions(5)), 2, 20});
  // The caret was raised by the five-row height, so one row would fit below now, yet the side is
  // kept.
  EXPECT_FALSE(panel->anchor()->below);
  EXPECT_EQ(window->fronts, 1);  // updated in place, no new entrance
}

// The caret's top is at h9, so a single row fits below it but nine rows only fit above.
TEST_F(PanelTest, ALongerListMovesAboveOnlyWhenItFitsThere) {
  const double h9 = natural(someSuggestions(9));
  present(someSuggestions(1), {400, h9 - 20, 2, 20});
  scheduler.runPending();
  ASSERT_TRUE(panel->anchor()->below);
  present(someSuggestions(9), {400, h9 - 20, 2, 20});
  EXPECT_FALSE(panel->anchor()->below);
  // A change of side is a new entrance: ordered front again and invisible until the next step
  // runs.
  EXPECT_EQ(window->fronts, 2);  // the side changed: it re-enters
  EXPECT_FALSE(panel->model().visible());

  // Fits on neither side: below, whatever came before.
  screens.list = {{{0, 0, 1200, 200}, {0, 0, 1200, 200}}};
  // On a 200-tall screen nine rows fit on neither side; below is the fallback.
  present(someSuggestions(9), {400, 100, 2, 20});
  scheduler.runPending();
  EXPECT_TRUE(panel->anchor()->below);
}

// Growing applies at once. Shrinking waits for a pause after the last presentation, and each
// presentation restarts that wait: still tall 0.44 s after the last one, shorter by 0.46 s.
TEST_F(PanelTest, GrowsAtOnceAndShrinksAfterACalmPause) {
  present(someSuggestions(9), {400, 500, 2, 20});
  scheduler.runPending();
  const double tall = panel->canvasHeight();
  scheduler.advance(0.2);
  present(someSuggestions(3), {400, 500, 2, 20});
  EXPECT_EQ(panel->canvasHeight(), tall);  // kept while the user types
  scheduler.advance(0.3);                  // 0.5 s after the first, 0.3 s after the second
  EXPECT_EQ(panel->canvasHeight(), tall);
  present(someSuggestions(3), {400, 500, 2, 20});  // voids the earlier check
  scheduler.advance(0.44);
  EXPECT_EQ(panel->canvasHeight(), tall);
  scheduler.advance(0.02);
  EXPECT_LT(panel->canvasHeight(), tall);
  EXPECT_EQ(window->frame.height, panel->canvasHeight());
  // The window loses height from its bottom, so its top stays 508, hanging from the caret.
  EXPECT_NEAR(window->frame.maxY(), 508, 1e-9);  // still hanging from the caret
}

// The token rises only when the list differs from the last one, or when a list comes after the
// window was ordered out, even if it is the same list.
TEST_F(PanelTest, SpeakTokenFollowsChangedLists) {
  present(someSuggestions(3), {400, 500, 2, 20});
  const int64_t first = panel->model().speakToken();
  present(someSuggestions(3), {400, 500, 2, 20});
  EXPECT_EQ(panel->model().speakToken(), first);
  present(someSuggestions(4), {400, 500, 2, 20});
  EXPECT_EQ(panel->model().speakToken(), first + 1);
  panel->hide();
  // 0.2 s is past the 0.18 s hide fade, so the window is ordered out.
  scheduler.advance(0.2);
  EXPECT_FALSE(window->shown);
  present(someSuggestions(4), {400, 500, 2, 20});  // the same list after the window went away
  EXPECT_EQ(panel->model().speakToken(), first + 2);
}

// Hiding with nothing shown creates no window. A presentation within 0.18 s of a hide cancels the
// pending order-out.
TEST_F(PanelTest, HideFadesThenOrdersOutUnlessAPresentationComes) {
  panel->hide();  // nothing shown: harmless
  EXPECT_FALSE(window);
  present(someSuggestions(3), {400, 500, 2, 20});
  scheduler.runPending();
  panel->hide();
  EXPECT_FALSE(panel->model().visible());
  EXPECT_TRUE(window->shown);
  scheduler.advance(0.1);
  present(someSuggestions(3), {400, 500, 2, 20});  // within the 0.18 s
  scheduler.advance(0.5);
  EXPECT_TRUE(window->shown);
  EXPECT_EQ(window->outs, 0);
  EXPECT_TRUE(panel->model().visible());  // re-entered from the hidden offset

  panel->hide();
  scheduler.advance(0.18);
  EXPECT_FALSE(window->shown);
  // Once ordered out, hiding again schedules nothing.
  const auto pending = scheduler.pending();
  panel->hide();  // already ordered out: no new step
  EXPECT_EQ(scheduler.pending(), pending);
}

// Both steps come before any scheduled step runs; the hide leaves the model invisible and the
// window out.
TEST_F(PanelTest, AHideInTheSameTurnAsAPresentationWins) {
  present(someSuggestions(3), {400, 500, 2, 20});
  panel->hide();
  scheduler.advance(1);
  EXPECT_FALSE(panel->model().visible());
  EXPECT_FALSE(window->shown);
}

TEST_F(PanelTest, HorizontalClampsAndScreens) {
  // A caret at x 1190 would push the window past 1200; its right edge is held at the screen's
  // edge.
  present(someSuggestions(3), {1190, 500, 2, 20});
  EXPECT_NEAR(window->frame.maxX(), 1200, 1e-9);
  // Several screens: the one holding the caret's corner is used.
  screens.list.push_back({{1200, 0, 150, 600}, {1200, 0, 150, 600}});
  // Hide and wait so the next presentation is a fresh entrance on the new screen.
  panel->hide();
  scheduler.advance(1);
  // The second screen is 150 wide, narrower than nine rows, so the left-edge clamp wins over the
  // right.
  present(someSuggestions(9), {1250, 500, 2, 20});
  EXPECT_EQ(window->frame.x, 1200);  // narrower than the window: its left edge wins
}

TEST_F(PanelTest, ACaretOnNoScreenStillPutsTheWindowOnOne) {
  // A caret off every screen still gets a window clamped inside the first screen's 1200 x 770
  // area.
  present(someSuggestions(3), {5000, 9000, 2, 20});
  const ScreenRect f = window->frame;
  EXPECT_GE(f.x, 0);
  EXPECT_LE(f.maxX(), 1200);
  EXPECT_GE(f.y, 0);
  EXPECT_LE(f.maxY(), 770);
  // No screen at all: placed by the caret alone.
  screens.list.clear();
  panel->hide();
  scheduler.advance(1);
  // With no screens there is nothing to clamp against: x is just caret x minus the inset.
  present(someSuggestions(3), {5000, 9000, 2, 20});
  EXPECT_NEAR(window->frame.x, 5000 - anchorInset(CandidateStyle::guided, 18), 1e-9);
}

TEST_F(PanelTest, AbsurdCaretsAreRefusedAndTheAnchorKept) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // With a NaN caret and no earlier anchor, no window is made at all.
  present(someSuggestions(3), {nan, 500, 2, 20});
  EXPECT_FALSE(window);  // nothing to place against yet
  present(someSuggestions(3), {400, 500, 2, 20});
  const ScreenRect frame = window->frame;
  // An infinite x, a far-off y of 1e12 and a NaN height are each refused by both present and
  // moveAnchor, leaving the frame as it was.
  for (ScreenRect bad : {ScreenRect{inf, 500, 2, 20}, ScreenRect{400, 1e12, 2, 20}, ScreenRect{400, 500, 2, nan}}) {
    present(someSuggestions(3), bad);
    EXPECT_EQ(window->frame, frame);
    panel->moveAnchor(bad);
    EXPECT_EQ(window->frame, frame);
  }
  // The stored anchor is still the last caret that was accepted.
  EXPECT_EQ(panel->anchor()->caret, (ScreenRect{400, 500, 2, 20}));
}

TEST_F(PanelTest, MoveAnchorKeepsSideAndInset) {
  // Without a shown panel, moving the anchor makes no window.
  panel->moveAnchor({10, 10, 2, 20});  // nothing shown: nothing happens
  EXPECT_FALSE(window);
  present(someSuggestions(3), {400, 500, 2, 20});
  scheduler.runPending();
  const double h = window->frame.height;
  // Moving keeps the side below and the height; only the position follows the new caret. The
  // expected top here is 300 - 8 + 14 = 306.
  panel->moveAnchor({600, 300, 2, 40});
  EXPECT_NEAR(window->frame.x, 600 - anchorInset(CandidateStyle::guided, 18), 1e-9);
  EXPECT_NEAR(window->frame.maxY(), 300 - (8 - 14), 1e-9);
  EXPECT_EQ(window->frame.height, h);
}

TEST_F(PanelTest, NotesShowForTheirTimeAndASecondNoteIsNotWiped) {
  // A note needs a caret to stand at; before one there is no window.
  panel->showNote("before any caret");  // nowhere to stand: no window yet
  EXPECT_FALSE(window);
  present(someSuggestions(3), {400, 500, 2, 20});
  scheduler.runPending();
  panel->showNote("Copied. Press ⌘V to paste it.");
  EXPECT_EQ(panel->model().note(), "Copied. Press ⌘V to paste it.");
  // The note's canvas is no taller than the three-row list.
  EXPECT_LT(panel->canvasHeight(), natural(someSuggestions(3)) + 1);
  // The note stays fully visible through 2.59 s and is fading by 2.61 s.
  scheduler.advance(2.59);
  EXPECT_TRUE(panel->model().visible());
  scheduler.advance(0.02);
  EXPECT_FALSE(panel->model().visible());  // fading out
  EXPECT_TRUE(panel->model().note());      // the text stays while it fades
  scheduler.advance(0.1);
  // A second note before the first note's clearing step is not wiped by that step: 0.2 s later its
  // text is still there.
  panel->showNote("second");  // before the first note's clearing step
  scheduler.advance(0.2);
  EXPECT_EQ(panel->model().note(), "second");
  EXPECT_TRUE(window->shown);

  // A presentation during a note clears it and keeps the window.
  present(someSuggestions(3), {400, 500, 2, 20});
  // A presentation drops the note, and no note timer hides the window afterwards.
  EXPECT_FALSE(panel->model().note());
  scheduler.advance(3);
  EXPECT_TRUE(window->shown);
  EXPECT_TRUE(panel->model().visible());
}

TEST_F(PanelTest, AppearanceComesFromTheSettingsAndSizesAreHeld) {
  // A fixed light theme ignores the system's dark mode; the system theme follows it, and so does
  // the measuring model.
  appearance.theme = WindowTheme::light;
  systemDark = true;
  present(someSuggestions(3), {400, 500, 2, 20});
  EXPECT_FALSE(panel->model().dark());
  appearance.theme = WindowTheme::system;
  present(someSuggestions(3), {400, 500, 2, 20});
  EXPECT_TRUE(panel->model().dark());
  EXPECT_TRUE(panel->measureModel().dark());

  // Huge, NaN and negative font sizes each end up between 9 and 48, and the window stays under
  // 2000 wide.
  for (double size : {1e9, std::numeric_limits<double>::quiet_NaN(), -4.0}) {
    appearance.fontSize = size;
    present(someSuggestions(9), {400, 500, 2, 20});
    EXPECT_GE(panel->model().fontSize(), 9);
    EXPECT_LE(panel->model().fontSize(), 48);
    EXPECT_LT(window->frame.width, 2000);
  }

  // Perched's anchor inset is 32 whatever the size, so the window starts 32 left of the caret.
  appearance.style = CandidateStyle::perched;
  appearance.fontSize = 18;
  panel->hide();
  scheduler.advance(1);
  present(someSuggestions(3), {400, 500, 2, 20});
  EXPECT_NEAR(window->frame.x, 400 - 32, 1e-9);
}

// Each presentation replaces the choose callback; only the latest hears a click.
TEST_F(PanelTest, ClicksReachTheLatestCallback) {
  int first = -1, second = -1;
  panel->presentCandidates(someSuggestions(3), std::nullopt, [&](int i) { first = i; }, {}, {400, 500, 2, 20});
  panel->presentCandidates(someSuggestions(3), std::nullopt, [&](int i) { second = i; }, {}, {400, 500, 2, 20});
  panel->model().onChoose(2);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(second, 2);
  // An empty rich callback is just skipped.
  panel->model().onRich(RichAction{RichAction::Dictation{}});  // a missing callback does nothing
}

// The tray beside the suggestions: a window of its own with a fixed
// measured size, placed against the suggestion card.
struct TrayTest : PanelTest {
  // `trayW` and `trayH` are what the tray measuring callback returns and can change mid-test.
  // `held` mirrors the last trayShowing call. `slides` logs each tray frame with true for a slide
  // and false for a jump.
  RecordingWindow* tray = nullptr;
  double trayW = 468, trayH = 300;
  bool held = false;
  std::vector<std::pair<ScreenRect, bool>> slides;

  void SetUp() override {
    PanelTest::SetUp();
    CandidatePanel::Context c = context();
    // The tray factory wraps a recording window in one that logs every frame change and checks
    // that slides run 0.4 s. The wrapper owns the inner window, so `tray` lives as long as the
    // panel keeps the wrapper.
    c.makeTrayWindow = [this](CandidateModel&) {
      struct Sliding final : PanelWindow {
        TrayTest* test;
        RecordingWindow* inner;
        bool onScreen() const override { return inner->onScreen(); }
        void setFrame(const ScreenRect& f) override {
          inner->setFrame(f);
          test->slides.push_back({f, false});
        }
        void orderFront() override { inner->orderFront(); }
        void orderOut() override { inner->orderOut(); }
        void slideTo(const ScreenRect& f, const MotionCurve& c) override {
          EXPECT_EQ(c.duration, 0.4);
          inner->setFrame(f);
          test->slides.push_back({f, true});
        }
        std::unique_ptr<RecordingWindow> owned = std::make_unique<RecordingWindow>();
      };
      std::unique_ptr<PanelWindow> made = std::make_unique<Sliding>();
      auto* w = static_cast<Sliding*>(made.get());
      w->test = this;
      // The wrapper's methods go through `inner`, so it must point at the owned window before the
      // panel calls any of them.
      w->inner = w->owned.get();
      tray = w->inner;
      return made;
    };
    c.measureTray = [this](const RichRow&) { return std::pair{trayW, trayH}; };
    c.trayShowing = [this](bool on) { held = on; };
    panel = std::make_unique<CandidatePanel>(std::move(c));
  }
  // A rich row with a tray only when a tab is given.
  static RichRow row(std::optional<TrayTab> tab) {
    RichRow r;
    r.roman = "ami";
    if (tab) r.tray = RichRow::TrayState{*tab, 0};
    return r;
  }
  void presentRow(std::optional<TrayTab> tab, ScreenRect caret = {400, 500, 2, 20}) {
    panel->presentCandidates(
        someSuggestions(3), row(tab), [](int) {}, [](const RichAction&) {}, caret);
  }
  // The suggestion card's bottom and top edges on screen.
  double cardBottom() const {
    const ScreenRect f = window->frame;
    const double contentY = panel->anchor()->below ? f.maxY() - naturalHeight() : f.minY();
    return contentY + 14;
  }
  double naturalHeight() const {
    FixedMeasure m;
    return layoutCandidates(panel->measureModel().layoutInput(), m).height;
  }
};

TEST_F(TrayTest, OpensUnderTheCardWithASixPointGapAndClosesWithTheRow) {
  presentRow(std::nullopt);
  scheduler.runPending();
  // Without a tray tab no tray window is made.
  EXPECT_FALSE(tray);
  presentRow(TrayTab::sticker);
  ASSERT_TRUE(tray);
  EXPECT_TRUE(tray->shown);
  // The tray window is ordered front at once but is marked shown only after the scheduled step.
  EXPECT_FALSE(panel->model().trayShown());
  scheduler.runPending();
  EXPECT_TRUE(panel->model().trayShown());
  EXPECT_FALSE(panel->model().trayAbove());
  // The tray card's top edge 6 pt under the suggestion card's bottom edge.
  EXPECT_NEAR((tray->frame.maxY() - 14), cardBottom() - 6, 1e-9);
  // The tray's left edge is the panel window's left edge plus the style's tray inset.
  EXPECT_NEAR(tray->frame.x, window->frame.x + trayInset(CandidateStyle::guided, 18), 1e-9);
  EXPECT_EQ(tray->frame.width, trayW);
  EXPECT_TRUE(held);

  presentRow(std::nullopt);
  // Closing is marked at once, and the showing callback is told false; the window itself goes out
  // between 0.19 and 0.21 s.
  EXPECT_FALSE(panel->model().trayShown());
  EXPECT_FALSE(held);
  scheduler.advance(0.19);
  EXPECT_TRUE(tray->shown);
  scheduler.advance(0.02);
  EXPECT_FALSE(tray->shown);

  // A note closes it and keeps it closed.
  presentRow(TrayTab::emoji);
  // A note closes the tray and it stays out.
  scheduler.runPending();
  panel->showNote("note");
  scheduler.advance(0.25);
  EXPECT_FALSE(tray->shown);
}

TEST_F(TrayTest, SidesFollowTheRoomAndChangeOnlyByEnteringAgain) {
  // Suggestions above a caret near the bottom; no room under them either.
  presentRow(TrayTab::emoji, {400, 60, 2, 20});
  scheduler.runPending();
  EXPECT_FALSE(panel->anchor()->below);
  EXPECT_TRUE(panel->model().trayAbove());
  // Above the caret the tray goes above the card: the tray card's bottom (y + 14) is 6 pt above
  // the suggestion card's top (maxY - 14).
  EXPECT_NEAR(tray->frame.y + 14, (window->frame.maxY() - 14) + 6, 1e-9);

  // Room below the suggestions now; the tray keeps above while it fits there.
  presentRow(TrayTab::gif, {400, 300, 2, 20});
  // Room below now, but the tray keeps its side while it fits and is not ordered front again.
  scheduler.runPending();
  EXPECT_TRUE(panel->model().trayAbove());
  EXPECT_EQ(tray->fronts, 1);

  // No room above any more: it re-enters below, never sliding across.
  slides.clear();
  // No room above: the tray re-enters below, ordered front a second time, and its last frame
  // change is a jump, not a slide.
  presentRow(TrayTab::gif, {400, 700, 2, 20});
  EXPECT_FALSE(panel->model().trayAbove());
  EXPECT_FALSE(panel->model().trayShown());
  EXPECT_EQ(tray->fronts, 2);
  ASSERT_FALSE(slides.empty());
  EXPECT_FALSE(slides.back().second);
}

TEST_F(TrayTest, SlidesWithTheCaretGrowsAtOnceAndShrinksLater) {
  presentRow(TrayTab::emoji);
  scheduler.runPending();
  slides.clear();
  // Moving the caret with the tray open moves it by one slide.
  panel->moveAnchor({500, 480, 2, 20});
  ASSERT_EQ(slides.size(), 1u);
  EXPECT_TRUE(slides[0].second);

  // A taller tray applies at once; a shorter one waits the same 0.44 to 0.46 s pause as the panel.
  trayH = 360;
  presentRow(TrayTab::kaomoji, {500, 480, 2, 20});
  EXPECT_EQ(tray->frame.height, 360);
  trayH = 200;
  presentRow(TrayTab::emoji, {500, 480, 2, 20});
  EXPECT_EQ(tray->frame.height, 360);
  scheduler.advance(0.44);
  EXPECT_EQ(tray->frame.height, 360);
  scheduler.advance(0.02);
  EXPECT_EQ(tray->frame.height, 200);

  // Pushed left against the screen's right edge.
  panel->moveAnchor({1150, 480, 2, 20});
  // Against the screen's right edge the tray is pushed left to end at 1200.
  EXPECT_NEAR(tray->frame.maxX(), 1200, 1e-9);
}

// Hiding closes the tray at once; a presentation within the fade cancels its order-out, and the
// tray opens again.
TEST_F(TrayTest, HidingTheWindowClosesTheTrayAndALayoutVoidsItsOrderOut) {
  presentRow(TrayTab::emoji);
  scheduler.runPending();
  panel->hide();
  EXPECT_FALSE(panel->model().trayShown());
  scheduler.advance(0.1);
  presentRow(TrayTab::emoji);
  scheduler.advance(0.5);
  EXPECT_TRUE(tray->shown);
  EXPECT_TRUE(panel->model().trayShown());
}

}  // namespace
}  // namespace zarvik::app
