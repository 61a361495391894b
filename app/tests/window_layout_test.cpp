// Where the suggestion window's pieces go, per style, measured with a fixed
// text rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "CandidateLayout.h"
#include "WindowFixtures.h"

namespace zarvik::app {
namespace {

constexpr CandidateStyle allStyles[] = {CandidateStyle::guided, CandidateStyle::whisper, CandidateStyle::spotlight,
                                        CandidateStyle::perched, CandidateStyle::cards};

CandidateLayout lay(CandidateStyle style, const Suggestions& s, double size = 18) {
  FixedMeasure m;
  LayoutInput in;
  in.style = style;
  in.suggestions = s;
  in.fontSize = size;
  return layoutCandidates(in, m);
}

// The leading edge the panel lines up with the caret: the first number,
// or the spotlighted word.
double firstCandidateEdge(CandidateStyle style, const CandidateLayout& L, double s) {
  if (style == CandidateStyle::spotlight) return L.labels.at(0).box.x;
  if (style == CandidateStyle::whisper) return L.items.at(0).number.box.x;
  return L.items.at(0).box.x + 10;  // the number column starts after the row's padding
}

TEST(CandidateLayout, FirstCandidateLinesUpWithTheAnchorInset) {
  for (double size : {12.0, 18.0, 30.0})
    for (CandidateStyle style : allStyles) {
      const CandidateLayout L = lay(style, someSuggestions(5, 2), size);
      EXPECT_NEAR(firstCandidateEdge(style, L, size), anchorInset(style, size), 1e-9)
          << rawValue(style) << " at " << size;
    }
}

TEST(CandidateLayout, EveryStyleDrawsAFrameForAnEmptyList) {
  for (CandidateStyle style : allStyles) {
    const CandidateLayout L = lay(style, Suggestions::empty());
    EXPECT_TRUE(L.items.empty()) << rawValue(style);
    EXPECT_FALSE(L.highlight.present()) << rawValue(style);
    EXPECT_EQ(L.shapes.size(), 1u) << rawValue(style);
    EXPECT_GT(L.width, 2 * windowMargin) << rawValue(style);
    EXPECT_GT(L.height, 2 * windowMargin) << rawValue(style);
  }
  // The vertical lists keep their minimum width of 7 s.
  EXPECT_NEAR(lay(CandidateStyle::guided, Suggestions::empty()).shapes[0].box.width, 126, 1e-9);
  EXPECT_NEAR(lay(CandidateStyle::perched, Suggestions::empty()).shapes[0].box.width, 126, 1e-9);
  // Whisper's bubble is its padding around nothing.
  EXPECT_NEAR(lay(CandidateStyle::whisper, Suggestions::empty()).shapes[0].box.width, 23, 1e-9);
}

TEST(CandidateLayout, RowsStretchToTheWidestAndOneHighlightSitsOnTheSelected) {
  Suggestions s = someSuggestions(4, 2);
  s.candidates[1] = std::string(30, 'x');
  for (CandidateStyle style : {CandidateStyle::guided, CandidateStyle::perched, CandidateStyle::cards}) {
    const CandidateLayout L = lay(style, s);
    ASSERT_EQ(L.items.size(), 4u);
    for (const auto& item : L.items) EXPECT_EQ(item.box.width, L.items[1].box.width) << rawValue(style);
    EXPECT_EQ(L.highlight.box, L.items[2].box) << rawValue(style);
    EXPECT_TRUE(L.items[2].selected);
    EXPECT_FALSE(L.highlightOver);
    // Rows follow each other downwards, numbered from 1.
    for (size_t i = 1; i < L.items.size(); ++i) EXPECT_GT(L.items[i].box.y, L.items[i - 1].box.maxY());
    EXPECT_EQ(L.items[3].number.text, "4");
  }
}

TEST(CandidateLayout, NonStandardAndChipSelection) {
  Suggestions s = someSuggestions(3, 1);
  s.notStandard = {1, 7};  // positions beyond the list mark nothing
  const CandidateLayout L = lay(CandidateStyle::guided, s);
  EXPECT_TRUE(L.items[1].text.struck);
  EXPECT_EQ(L.items[1].text.color, ZarvikPalette::nonStandard());  // red wins over the selection colour
  EXPECT_EQ(L.items[1].number.color, ZarvikPalette{}.selectedCandidate());
  EXPECT_FALSE(L.items[0].text.struck);

  RichRow rich;
  rich.selection = 0;
  const Suggestions shown = displayedSuggestions(s, rich);
  EXPECT_EQ(shown.selectedIndex, -1);
  EXPECT_TRUE(shown.notStandard.empty());
  EXPECT_EQ(shown.candidates, s.candidates);
  FixedMeasure m;
  for (CandidateStyle style : allStyles) {
    LayoutInput in{s, style, 18, false, CrownColor::navy, rich, std::nullopt, false};
    const CandidateLayout chip = layoutCandidates(in, m);
    const bool anySelected = std::any_of(chip.items.begin(), chip.items.end(), [](auto& i) { return i.selected; });
    // Spotlight alone then focuses its first candidate.
    EXPECT_EQ(anySelected, style == CandidateStyle::spotlight) << rawValue(style);
    for (const auto& item : chip.items) EXPECT_FALSE(item.text.struck);
  }
}

TEST(CandidateLayout, SpotlightGridAndFocus) {
  const CandidateLayout six = lay(CandidateStyle::spotlight, someSuggestions(6, 2));
  ASSERT_EQ(six.items.size(), 6u);
  EXPECT_EQ(six.labels[0].text, "ccccc");  // the spotlighted word is the selected one
  EXPECT_EQ(six.items[0].box.y, six.items[3].box.y);
  EXPECT_GT(six.items[4].box.y, six.items[3].box.maxY());  // four to a row
  EXPECT_EQ(six.items[4].box.x, six.items[0].box.x);
  EXPECT_TRUE(six.highlightOver);
  EXPECT_EQ(six.highlight.box, six.items[2].box);
  EXPECT_NEAR(six.items[0].box.x, 14 + 2.3 * 18 + 17, 1e-9);

  Suggestions notStandard = someSuggestions(3, 9);
  notStandard.notStandard = {0};
  const CandidateLayout beyond = lay(CandidateStyle::spotlight, notStandard);
  EXPECT_EQ(beyond.labels[0].text, "aaa");  // an index beyond the list focuses the first
  EXPECT_FALSE(beyond.labels[0].struck);    // the spotlighted word is never struck through
  EXPECT_TRUE(beyond.items[0].text.struck);
  ASSERT_EQ(beyond.extraHits.size(), 1u);
  EXPECT_EQ(beyond.extraHits[0].index, 0);

  EXPECT_TRUE(lay(CandidateStyle::spotlight, someSuggestions(1)).items.empty());  // no grid for one word
  EXPECT_EQ(lay(CandidateStyle::spotlight, Suggestions::empty()).labels[0].text, "");
}

TEST(CandidateLayout, PerchedAndCardsGeometry) {
  const CandidateLayout perched = lay(CandidateStyle::perched, someSuggestions(2));
  const double size = 1.9 * 18;
  EXPECT_NEAR(perched.crown.maxY() - perched.shapes[0].box.y, 0.18 * size, 1e-9);  // the crown overlaps the top
  EXPECT_EQ(perched.shapes[0].bubble.edge, SpeechBubble::Edge::top);
  EXPECT_EQ(perched.items[0].text.color, (Rgba{1, 1, 1, 1}));  // white in the light appearance too
  EXPECT_EQ(perched.shapes[0].fill, Rgba::bytes(10, 33, 64));

  Suggestions s = someSuggestions(3, 0, std::string(40, 'r'));  // a header wider than the cards
  const CandidateLayout cards = lay(CandidateStyle::cards, s);
  const double headerW = cards.shapes[0].box.width;
  EXPECT_NEAR(cards.items[0].box.width, headerW - 12, 1e-9);
  EXPECT_NEAR(cards.labels[0].box.x, anchorInset(CandidateStyle::cards, 18), 1e-9);
  EXPECT_EQ(cards.items[1].background.lipOffset, 3);
  EXPECT_EQ(cards.highlight.lip, ZarvikPalette::selectionBlue());
}

TEST(CandidateLayout, ANoteReplacesEverything) {
  FixedMeasure m;
  LayoutInput in;
  in.suggestions = someSuggestions(5);
  in.note = "Copied. Press ⌘V to paste it.\nsecond line";
  const CandidateLayout L = layoutCandidates(in, m);
  EXPECT_TRUE(L.items.empty());
  ASSERT_EQ(L.labels.size(), 2u);  // a line break starts a line
  EXPECT_EQ(L.labels[1].text, "second line");
  EXPECT_NEAR(L.crown.width, 1.6 * 18, 1e-9);
  EXPECT_EQ(L.labels[0].font, (FontSpec{14, FontWeight::semibold}));
}

}  // namespace
}  // namespace zarvik::app
