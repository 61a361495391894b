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

struct PanelTest : ::testing::Test {
  platform::ManualClock clock;
  platform::ManualScheduler scheduler{clock};
  platform::FakeScreens screens;
  FixedMeasure measure;
  CandidatePanel::Appearance appearance;
  bool systemDark = false;
  RecordingWindow* window = nullptr;
  std::unique_ptr<CandidatePanel> panel;

  void SetUp() override {
    screens.list = {{{0, 0, 1200, 800}, {0, 0, 1200, 770}}};
    screens.mainBottom = 800;
    panel = std::make_unique<CandidatePanel>(CandidatePanel::Context{
        &scheduler, &screens, &measure, [this] { return appearance; }, [this] { return systemDark; },
        [this](CandidateModel&) {
          auto w = std::make_unique<RecordingWindow>();
          window = w.get();
          return w;
        }});
  }
  void present(const Suggestions& s, ScreenRect caret) {
    panel->presentCandidates(s, std::nullopt, [](int) {}, [](const RichAction&) {}, caret);
  }
  double natural(const Suggestions& s) {
    FixedMeasure m;
    LayoutInput in = panel->measureModel().layoutInput();
    in.suggestions = s;
    in.note.reset();
    return layoutCandidates(in, m).height;
  }
};

TEST_F(PanelTest, FirstPresentationEntersBelowTheCaretLinedUpWithIt) {
  const ScreenRect caret{400, 500, 2, 20};
  present(someSuggestions(5), caret);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->shown);
  EXPECT_FALSE(panel->model().visible());  // fades in on the next turn
  EXPECT_EQ(panel->model().suggestions(), someSuggestions(5));
  const double inset = anchorInset(CandidateStyle::guided, 18);
  // The window's top edge is (gap - margin) below the caret's bottom.
  EXPECT_NEAR(window->frame.maxY(), 500 - (6 - 14), 1e-9);
  EXPECT_NEAR(window->frame.x, 400 - inset, 1e-9);
  EXPECT_TRUE(panel->anchor()->below);
  EXPECT_FALSE(panel->model().anchorBottom());
  scheduler.runPending();
  EXPECT_TRUE(panel->model().visible());
  EXPECT_TRUE(panel->panelVisible());
}

TEST_F(PanelTest, NearTheBottomItOpensAboveAndStaysThereWhileItFits) {
  present(someSuggestions(5), {400, 60, 2, 20});
  scheduler.runPending();
  EXPECT_FALSE(panel->anchor()->below);
  EXPECT_TRUE(panel->model().anchorBottom());
  EXPECT_NEAR(window->frame.y, 80 - 8, 1e-9);
  // A shorter list would fit below now; the window keeps its side.
  present(someSuggestions(1), {400, 60 + natural(someSuggestions(5)), 2, 20});
  EXPECT_FALSE(panel->anchor()->below);
  EXPECT_EQ(window->fronts, 1);  // updated in place, no new entrance
}

TEST_F(PanelTest, ALongerListMovesAboveOnlyWhenItFitsThere) {
  const double h9 = natural(someSuggestions(9));
  present(someSuggestions(1), {400, h9 - 20, 2, 20});
  scheduler.runPending();
  ASSERT_TRUE(panel->anchor()->below);
  present(someSuggestions(9), {400, h9 - 20, 2, 20});
  EXPECT_FALSE(panel->anchor()->below);
  EXPECT_EQ(window->fronts, 2);  // the side changed: it re-enters
  EXPECT_FALSE(panel->model().visible());

  // Fits on neither side: below, whatever came before.
  screens.list = {{{0, 0, 1200, 200}, {0, 0, 1200, 200}}};
  present(someSuggestions(9), {400, 100, 2, 20});
  scheduler.runPending();
  EXPECT_TRUE(panel->anchor()->below);
}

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
  EXPECT_NEAR(window->frame.maxY(), 508, 1e-9);  // still hanging from the caret
}

TEST_F(PanelTest, SpeakTokenFollowsChangedLists) {
  present(someSuggestions(3), {400, 500, 2, 20});
  const int64_t first = panel->model().speakToken();
  present(someSuggestions(3), {400, 500, 2, 20});
  EXPECT_EQ(panel->model().speakToken(), first);
  present(someSuggestions(4), {400, 500, 2, 20});
  EXPECT_EQ(panel->model().speakToken(), first + 1);
  panel->hide();
  scheduler.advance(0.2);
  EXPECT_FALSE(window->shown);
  present(someSuggestions(4), {400, 500, 2, 20});  // the same list after the window went away
  EXPECT_EQ(panel->model().speakToken(), first + 2);
}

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
  const auto pending = scheduler.pending();
  panel->hide();  // already ordered out: no new step
  EXPECT_EQ(scheduler.pending(), pending);
}

TEST_F(PanelTest, AHideInTheSameTurnAsAPresentationWins) {
  present(someSuggestions(3), {400, 500, 2, 20});
  panel->hide();
  scheduler.advance(1);
  EXPECT_FALSE(panel->model().visible());
  EXPECT_FALSE(window->shown);
}

TEST_F(PanelTest, HorizontalClampsAndScreens) {
  present(someSuggestions(3), {1190, 500, 2, 20});
  EXPECT_NEAR(window->frame.maxX(), 1200, 1e-9);
  // Several screens: the one holding the caret's corner is used.
  screens.list.push_back({{1200, 0, 150, 600}, {1200, 0, 150, 600}});
  panel->hide();
  scheduler.advance(1);
  present(someSuggestions(9), {1250, 500, 2, 20});
  EXPECT_EQ(window->frame.x, 1200);  // narrower than the window: its left edge wins
}

TEST_F(PanelTest, ACaretOnNoScreenStillPutsTheWindowOnOne) {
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
  present(someSuggestions(3), {5000, 9000, 2, 20});
  EXPECT_NEAR(window->frame.x, 5000 - anchorInset(CandidateStyle::guided, 18), 1e-9);
}

TEST_F(PanelTest, AbsurdCaretsAreRefusedAndTheAnchorKept) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  present(someSuggestions(3), {nan, 500, 2, 20});
  EXPECT_FALSE(window);  // nothing to place against yet
  present(someSuggestions(3), {400, 500, 2, 20});
  const ScreenRect frame = window->frame;
  for (ScreenRect bad : {ScreenRect{inf, 500, 2, 20}, ScreenRect{400, 1e12, 2, 20}, ScreenRect{400, 500, 2, nan}}) {
    present(someSuggestions(3), bad);
    EXPECT_EQ(window->frame, frame);
    panel->moveAnchor(bad);
    EXPECT_EQ(window->frame, frame);
  }
  EXPECT_EQ(panel->anchor()->caret, (ScreenRect{400, 500, 2, 20}));
}

TEST_F(PanelTest, MoveAnchorKeepsSideAndInset) {
  panel->moveAnchor({10, 10, 2, 20});  // nothing shown: nothing happens
  EXPECT_FALSE(window);
  present(someSuggestions(3), {400, 500, 2, 20});
  scheduler.runPending();
  const double h = window->frame.height;
  panel->moveAnchor({600, 300, 2, 40});
  EXPECT_NEAR(window->frame.x, 600 - anchorInset(CandidateStyle::guided, 18), 1e-9);
  EXPECT_NEAR(window->frame.maxY(), 300 - (8 - 14), 1e-9);
  EXPECT_EQ(window->frame.height, h);
}

TEST_F(PanelTest, NotesShowForTheirTimeAndASecondNoteIsNotWiped) {
  panel->showNote("before any caret");  // nowhere to stand: no window yet
  EXPECT_FALSE(window);
  present(someSuggestions(3), {400, 500, 2, 20});
  scheduler.runPending();
  panel->showNote("Copied. Press ⌘V to paste it.");
  EXPECT_EQ(panel->model().note(), "Copied. Press ⌘V to paste it.");
  EXPECT_LT(panel->canvasHeight(), natural(someSuggestions(3)) + 1);
  scheduler.advance(2.59);
  EXPECT_TRUE(panel->model().visible());
  scheduler.advance(0.02);
  EXPECT_FALSE(panel->model().visible());  // fading out
  EXPECT_TRUE(panel->model().note());      // the text stays while it fades
  scheduler.advance(0.1);
  panel->showNote("second");  // before the first note's clearing step
  scheduler.advance(0.2);
  EXPECT_EQ(panel->model().note(), "second");
  EXPECT_TRUE(window->shown);

  // A presentation during a note clears it and keeps the window.
  present(someSuggestions(3), {400, 500, 2, 20});
  EXPECT_FALSE(panel->model().note());
  scheduler.advance(3);
  EXPECT_TRUE(window->shown);
  EXPECT_TRUE(panel->model().visible());
}

TEST_F(PanelTest, AppearanceComesFromTheSettingsAndSizesAreHeld) {
  appearance.theme = WindowTheme::light;
  systemDark = true;
  present(someSuggestions(3), {400, 500, 2, 20});
  EXPECT_FALSE(panel->model().dark());
  appearance.theme = WindowTheme::system;
  present(someSuggestions(3), {400, 500, 2, 20});
  EXPECT_TRUE(panel->model().dark());
  EXPECT_TRUE(panel->measureModel().dark());

  for (double size : {1e9, std::numeric_limits<double>::quiet_NaN(), -4.0}) {
    appearance.fontSize = size;
    present(someSuggestions(9), {400, 500, 2, 20});
    EXPECT_GE(panel->model().fontSize(), 9);
    EXPECT_LE(panel->model().fontSize(), 48);
    EXPECT_LT(window->frame.width, 2000);
  }

  appearance.style = CandidateStyle::perched;
  appearance.fontSize = 18;
  panel->hide();
  scheduler.advance(1);
  present(someSuggestions(3), {400, 500, 2, 20});
  EXPECT_NEAR(window->frame.x, 400 - 32, 1e-9);
}

TEST_F(PanelTest, ClicksReachTheLatestCallback) {
  int first = -1, second = -1;
  panel->presentCandidates(someSuggestions(3), std::nullopt, [&](int i) { first = i; }, {}, {400, 500, 2, 20});
  panel->presentCandidates(someSuggestions(3), std::nullopt, [&](int i) { second = i; }, {}, {400, 500, 2, 20});
  panel->model().onChoose(2);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(second, 2);
  panel->model().onRich(RichAction{RichAction::Dictation{}});  // a missing callback does nothing
}

}  // namespace
}  // namespace zarvik::app
