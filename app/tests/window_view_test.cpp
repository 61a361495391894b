// The suggestion window drawn off screen: every style in both appearances,
// long and odd words, the note and the crown at several moments. With
// ZARVIK_RENDER_DIR set the pictures are written there (the composite in
// docs/suggestion-window.png is made this way).
#include <gtest/gtest.h>

#include "WaitFor.h"
#include "OffscreenMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <numeric>

#include "CandidateView.h"
#include "Composite.h"
#include "CandidateWindow.h"
#include "PaintedItems.h"
#include "QtText.h"
#include "TrayContents.h"
#include "CandidatePanel.h"
#include "fakes/FakeScreens.h"
#include "fakes/ManualScheduler.h"
#include "QuickItems.h"
#include "ViewTesting.h"

namespace zarvik::app {
namespace {

using zarvik::testing::saveForLooking;

const std::vector<std::string> words = {"আমি", "আমার", "আমরা", "আমাদের", "আমায়", "আমিও", "আমেরিকা", "আমল", "আম"};
constexpr CandidateStyle allStyles[] = {CandidateStyle::guided, CandidateStyle::whisper, CandidateStyle::spotlight,
                                        CandidateStyle::perched, CandidateStyle::cards};

Suggestions bangla(int n, int selected = 1) {
  Suggestions s;
  s.roman = "ami";
  s.candidates.assign(words.begin(), words.begin() + n);
  s.selectedIndex = selected;
  if (n > 3) s.notStandard = {3};
  return s;
}

// The picture over the background a window of that appearance would sit on.
QImage onBackground(const QImage& image, bool dark) {
  QImage out(image.size(), QImage::Format_RGB32);
  out.setDevicePixelRatio(image.devicePixelRatio());
  out.fill(dark ? QColor(40, 42, 48) : QColor(236, 238, 241));
  QPainter p(&out);
  p.drawImage(0, 0, image);
  return out;
}

// Every piece of the rich row, line by line.
std::vector<CandidateLayout::RichPiece> richPieces(const CandidateLayout& layout) {
  std::vector<CandidateLayout::RichPiece> all;
  for (const auto& line : layout.rich.lines) all.insert(all.end(), line.pieces.begin(), line.pieces.end());
  return all;
}

struct ViewTest : ::testing::Test {
  QtTextMeasure measure;
  CandidateModel model;

  QImage draw(CandidateStyle style, bool dark, const Suggestions& s, double crownTime = std::nan("")) {
    model.setStyle(style);
    model.setDark(dark);
    model.setSuggestions(s);
    return renderCandidates(model, measure, crownTime);
  }
};

TEST_F(ViewTest, EveryStyleInBothAppearances) {
  for (CandidateStyle style : allStyles)
    for (bool dark : {false, true})
      for (int n : {1, 5, 9}) {
        const QImage image = draw(style, dark, bangla(n));
        const std::string name = std::string(rawValue(style)) + (dark ? "-dark-" : "-light-") + std::to_string(n);
        ASSERT_FALSE(image.isNull()) << name;
        const CandidateLayout layout = layoutCandidates(model.layoutInput(), measure);
        EXPECT_NEAR(image.width(), layout.width, 1) << name;
        EXPECT_NEAR(image.height(), layout.height, 1) << name;
        // Inside the bubble, near its trailing edge, is the bubble's fill.
        const Box& b = layout.shapes[0].box;
        const QColor inside = image.pixelColor(int(b.maxX() - 6), int(b.y + b.height * 0.5));
        const QColor fill = qColor(layout.shapes[0].fill);
        EXPECT_NEAR(inside.red(), fill.red(), 3) << name;
        EXPECT_NEAR(inside.blue(), fill.blue(), 3) << name;
        // The margin's corner stays clear for the desktop to show through.
        EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << name;
        saveForLooking(onBackground(image, dark), name);
      }
}

TEST_F(ViewTest, LongWordsEmojiAndCombiningMarks) {
  Suggestions s;
  s.roman = "odvut";
  s.candidates = {std::string(40, 'w'), "অদ্ভুতুড়েতমসবচেয়েবেশিঅসাধারণভাবেবিস্ময়করঅভিজ্ঞতাসমূহ", "😀👍🏽🇧🇩",
                  "e\u0301\u0301\u0301", "\u09CD\u09CD"};
  for (int i = 0; i < 4; ++i) s.candidates.push_back(std::string(40, char('a' + i)));
  s.selectedIndex = 1;
  for (CandidateStyle style : allStyles) {
    const QImage image = draw(style, false, s);
    ASSERT_FALSE(image.isNull());
    saveForLooking(onBackground(image, false), std::string("odd-") + std::string(rawValue(style)));
  }
  // The long word makes the guided window wider than a short list does.
  EXPECT_GT(draw(CandidateStyle::guided, false, s).width(),
            draw(CandidateStyle::guided, false, bangla(3)).width() + 200);
}

TEST_F(ViewTest, TheNoteAndTheCrownOverTime) {
  model.setNote("Copied. Press ⌘V to paste it.");
  for (bool dark : {false, true}) {
    const QImage note = draw(CandidateStyle::guided, dark, bangla(5), 1e9);
    saveForLooking(onBackground(note, dark), dark ? "note-dark" : "note-light");
  }
  model.setNote(std::nullopt);
  // Twenty minutes into the crown's clock: every loop at its start.
  const double cycle = 978307200.0 + 1200;
  QImage strip;
  std::vector<QImage> frames;
  for (double at : {0.0, 1.6, 2.32, 3.44, 5.28})
    frames.push_back(draw(CandidateStyle::whisper, false, bangla(3), cycle + at));
  EXPECT_NE(frames[0], frames[2]);                                                     // looking left
  EXPECT_NE(frames[0], frames[3]);                                                     // blinking
  EXPECT_EQ(frames[0], draw(CandidateStyle::whisper, false, bangla(3), cycle + 120));  // the same phase
  const QSizeF frame = frames[0].deviceIndependentSize();
  strip = QImage(frames[0].width(), frames[0].height() * int(frames.size()), QImage::Format_RGB32);
  strip.setDevicePixelRatio(frames[0].devicePixelRatio());
  strip.fill(QColor(236, 238, 241));
  QPainter p(&strip);
  for (size_t i = 0; i < frames.size(); ++i) p.drawImage(QPointF(0, double(i) * frame.height()), frames[i]);
  p.end();
  saveForLooking(strip, "crown-times");
}

TEST_F(ViewTest, TheRichRowBesideEveryStyle) {
  Suggestions s = bangla(4, 1);
  s.roman = "valobasi";
  RichRow row;
  row.roman = s.roman;
  row.match = matchWord("valobasi", s.candidates);
  row.selection = 1;  // the second emoji chip
  row.tray = RichRow::TrayState{TrayTab::sticker, 0};
  model.setRich(row);
  std::vector<QImage> lightShots, darkShots;
  for (CandidateStyle style : allStyles)
    for (bool dark : {false, true})
      for (bool above : {false, true}) {
        model.setAnchorBottom(above);
        const QImage image = draw(style, dark, s);
        const std::string name = std::string("rich-") + std::string(rawValue(style)) + (dark ? "-dark" : "-light") +
                                 (above ? "-above" : "-below");
        const CandidateLayout layout = layoutCandidates(model.layoutInput(), measure);
        // The selected chip's capsule shows in the selection blue by its
        // leading edge, clear of its number.
        const auto pieces = richPieces(layout);
        const auto capsule = std::find_if(pieces.begin(), pieces.end(), [](const CandidateLayout::RichPiece& p) {
          return p.shape.kind == LaidShape::Kind::capsule && p.shape.fill == Rgba::bytes(18, 163, 234);
        });
        ASSERT_NE(capsule, pieces.end()) << name;
        const QColor blue = image.pixelColor(int(capsule->box.x + 4), int(capsule->box.y + capsule->box.height / 2));
        EXPECT_NEAR(blue.red(), 18, 4) << name;
        EXPECT_NEAR(blue.blue(), 234, 4) << name;
        // Chips are numbered on from the candidates.
        const auto chip = std::find_if(pieces.begin(), pieces.end(), [](const CandidateLayout::RichPiece& p) {
          return p.kind == CandidateLayout::RichPiece::Kind::emoji;
        });
        ASSERT_NE(chip, pieces.end()) << name;
        EXPECT_EQ(chip->texts.front().text, "5") << name;
        // The style body stays nearest the caret.
        const double body = layout.crown.y;
        const double chips = capsule->box.y;
        if (style != CandidateStyle::whisper) { EXPECT_EQ(chips < body, above) << name; }
        if (!above) (dark ? darkShots : lightShots).push_back(image);
        saveForLooking(onBackground(image, dark), name);
      }
  saveForLooking(composite(lightShots, darkShots), "rich-row");
  model.setAnchorBottom(false);
  model.setStyle(CandidateStyle::guided);
  CandidateView view(model, measure, false);
  std::vector<CandidateLayout::RichPiece> hits;
  for (const auto& p : richPieces(view.layout()))
    if (p.index >= 0) hits.push_back(p);
  ASSERT_EQ(hits.size(), row.items().size());
  std::vector<int64_t> clicked;
  model.onRich = [&](const RichAction& a) { clicked.push_back(std::get<RichAction::Item>(a.what).index); };
  for (const auto& hit : hits) view.act(view.richAt(hit.box.x + hit.box.width / 2, hit.box.y + hit.box.height / 2));
  std::sort(clicked.begin(), clicked.end());
  std::vector<int64_t> all(row.items().size());
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(clicked, all);
  model.setRich(std::nullopt);
}

TEST_F(ViewTest, CompositeOfAllStyles) {
  std::vector<QImage> light, dark;
  const double moment = 978307200.0 + 1200 + 0.8;
  for (CandidateStyle style : allStyles) {
    model.setCrown(style == CandidateStyle::cards ? CrownColor::coral : CrownColor::navy);
    light.push_back(draw(style, false, bangla(5), moment));
    dark.push_back(draw(style, true, bangla(5), moment));
  }
  const QImage all = composite(light, dark);
  saveForLooking(all, "suggestion-window");
}

TEST_F(ViewTest, RowsAreKeptByPositionAndUnchangedInputMakesNoLayout) {
  CandidateView view(model, measure, false);
  auto* items = static_cast<QAbstractItemModel*>(view.items());
  model.setSuggestions(bangla(5));
  QSignalSpy inserted(items, &QAbstractItemModel::rowsInserted);
  QSignalSpy reset(items, &QAbstractItemModel::modelReset);
  const int layouts = view.layouts();
  model.setSuggestions(bangla(5));  // the same list again
  EXPECT_EQ(view.layouts(), layouts);
  Suggestions one = bangla(5);
  one.candidates[4] = "আমিই";  // only the last row's text changes
  model.setSuggestions(one);
  EXPECT_EQ(view.rowsChanged(), 1);
  auto* last = items->data(items->index(4, 0), Qt::UserRole).value<QObject*>();
  ASSERT_TRUE(last);
  // The changed text fades in; the others stay as they are.
  EXPECT_LT(last->property("text").value<QObject*>()->property("appear").toDouble(), 0.5);
  auto* first = items->data(items->index(0, 0), Qt::UserRole).value<QObject*>();
  EXPECT_EQ(first->property("text").value<QObject*>()->property("appear").toDouble(), 1.0);
  QSignalSpy textChanged(last->property("text").value<QObject*>(), SIGNAL(textChanged()));
  model.setSuggestions(bangla(7));
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(items->rowCount(), 7);
  EXPECT_EQ(textChanged.count(), 1);  // the same piece, its text replaced
  EXPECT_EQ(items->data(items->index(4, 0), Qt::UserRole).value<QObject*>(), last);
  model.setSpeakToken(99);  // nothing drawn depends on it
  EXPECT_EQ(view.layouts(), layouts + 2);
}

TEST_F(ViewTest, CandidatesThatLeaveFadeOutFirst) {
  CandidateView view(model, measure, false);
  auto* items = static_cast<QAbstractItemModel*>(view.items());
  model.setSuggestions(bangla(7));
  model.setSuggestions(bangla(3));
  EXPECT_EQ(items->rowCount(), 7);  // still fading
  auto* leaving = items->data(items->index(5, 0), Qt::UserRole).value<QObject*>();
  EXPECT_TRUE(zarvik::testing::waitUntil([&] { return leaving->property("presence").toDouble() < 1.0; }));
  EXPECT_EQ(items->rowCount(), 7);  // fading, not gone
  // Back before it has gone: the same piece stays, fully there.
  model.setSuggestions(bangla(6));
  EXPECT_EQ(leaving->property("presence").toDouble(), 1.0);
  model.setSuggestions(bangla(2));
  EXPECT_TRUE(zarvik::testing::waitUntil([&] { return items->rowCount() == 2; }));
  // Without animation they go at once.
  model.setSuggestions(bangla(9));
  model.withoutAnimation([&] { model.setSuggestions(bangla(1)); });
  EXPECT_EQ(items->rowCount(), 1);
}

// Rows of the picture that hold something opaque: the bubble, the crown.
int opaqueHeight(const QImage& image) {
  int top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 250) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  return top < 0 ? 0 : bottom - top + 1;
}

QObject* textOfRow(CandidateView& view, int row) {
  auto* items = static_cast<QAbstractItemModel*>(view.items());
  return items->data(items->index(row, 0), Qt::UserRole).value<QObject*>()->property("text").value<QObject*>();
}

// Frames of a film side by side, over a light background.
QImage filmstrip(const std::vector<QImage>& frames) {
  double width = 0, height = 0;
  for (const auto& f : frames) {
    width += f.deviceIndependentSize().width() + 8;
    height = std::max(height, f.deviceIndependentSize().height());
  }
  const double scale = frames[0].devicePixelRatio();
  QImage strip(int(width * scale), int(height * scale), QImage::Format_RGB32);
  strip.setDevicePixelRatio(scale);
  strip.fill(QColor(236, 238, 241));
  QPainter p(&strip);
  double x = 0;
  for (const auto& f : frames) {
    p.drawImage(QPointF(x, 0), f);
    x += f.deviceIndependentSize().width() + 8;
  }
  return strip;
}

// Films one above the other.
QImage stacked(const std::vector<QImage>& strips) {
  int width = 0, height = 0;
  for (const auto& s : strips) width = std::max(width, s.width()), height += s.height();
  QImage all(width, height, QImage::Format_RGB32);
  all.setDevicePixelRatio(strips[0].devicePixelRatio());
  all.fill(QColor(236, 238, 241));
  QPainter p(&all);
  double y = 0;
  for (const auto& s : strips) {
    p.drawImage(QPointF(0, y), s);
    y += s.deviceIndependentSize().height();
  }
  return all;
}

TEST_F(ViewTest, MidwayThroughAListChange) {
  model.setStyle(CandidateStyle::guided);
  model.withoutAnimation([&] { model.setSuggestions(bangla(3)); });
  CandidateFilm film(model, measure);
  std::vector<QImage> frames{film.frame()};

  // The bubble grows on the list's curve (0.28 s) while the new rows come in.
  model.setSuggestions(bangla(7));
  int at = 0;
  for (int ms : {40, 100, 160, 500}) {
    film.advance(ms - at);
    at = ms;
    frames.push_back(film.frame());
  }
  const int before = opaqueHeight(frames[0]), midway = opaqueHeight(frames[2]), after = opaqueHeight(frames.back());
  EXPECT_GT(midway, before + 10);
  EXPECT_LT(midway, after - 10);
  EXPECT_EQ(opaqueHeight(film.frame()), after);

  // A text changed in place cross-fades with the one it replaces.
  Suggestions changed = bangla(7);
  changed.candidates[2] = "আমরাও";
  model.setSuggestions(changed);
  film.advance(100);
  frames.push_back(film.frame());
  QObject* text = textOfRow(film.view(), 2);
  EXPECT_EQ(text->property("previousText").toString().toStdString(), "আমরা");
  const double vanish = text->property("vanish").toDouble(), appear = text->property("appear").toDouble();
  EXPECT_GT(vanish, 0.0);
  EXPECT_LT(vanish, 1.0);
  EXPECT_NEAR(vanish + appear, 1.0, 1e-9);
  film.advance(300);
  EXPECT_EQ(text->property("vanish").toDouble(), 0.0);
  EXPECT_EQ(text->property("appear").toDouble(), 1.0);

  // The spotlighted word: the old one is gone after the exit's 0.16 s while
  // the new one still rises on the entrance's 0.36 s.
  model.withoutAnimation([&] {
    model.setStyle(CandidateStyle::spotlight);
    model.setSuggestions(bangla(5, 1));
  });
  film.advance(10);
  std::vector<QImage> spot{film.frame()};
  model.setSuggestions(bangla(5, 2));
  QObject* word = nullptr;
  auto* labels = static_cast<QAbstractItemModel*>(film.view().labels());
  for (int i = 0; i < labels->rowCount(); ++i) {
    QObject* l = labels->data(labels->index(i, 0), Qt::UserRole).value<QObject*>();
    if (l->property("rises").toBool()) word = l;
  }
  ASSERT_TRUE(word);
  EXPECT_EQ(word->property("previousText").toString().toStdString(), words[1]);
  film.advance(80);
  spot.push_back(film.frame());
  EXPECT_GT(word->property("vanish").toDouble(), 0.0);
  film.advance(120);
  spot.push_back(film.frame());
  EXPECT_EQ(word->property("vanish").toDouble(), 0.0);
  EXPECT_LT(word->property("appear").toDouble(), 1.0);
  film.advance(300);
  spot.push_back(film.frame());
  EXPECT_EQ(word->property("appear").toDouble(), 1.0);

  saveForLooking(stacked({filmstrip(frames), filmstrip(spot)}), "suggestion-window-motion");
}

// The rich row as the view keeps it: a line by its kind ("chips",
// "pictures", "bubble"), a piece of it by its key.
RichLinePiece* richLine(CandidateView& view, const char* kind) {
  return static_cast<RichLinePiece*>(static_cast<KeyedPieceList*>(view.richLines())->find(kind));
}
RichPiece* richPiece(CandidateView& view, const char* kind, const std::string& key) {
  RichLinePiece* line = richLine(view, kind);
  return line ? static_cast<RichPiece*>(line->pieceList().find(key)) : nullptr;
}

struct RichMotion : ViewTest {
  // Emoji and pictures of a real match, to pick from.
  const RichMatch all = matchWord("valobasi", {});
  RichRow rowOf(std::vector<std::string> emoji, bool pictures) {
    RichRow row;
    row.roman = "valobasi";
    row.match.emoji = std::move(emoji);
    if (pictures) row.match.stickers = all.stickers, row.match.gifs = all.gifs;
    return row;
  }
};

TEST_F(RichMotion, AChipThatStaysKeepsItsPieceAndGlidesNewOnesRiseGoneOnesLiftAway) {
  ASSERT_GE(all.emoji.size(), 3u);
  const std::string a = all.emoji[0], b = all.emoji[1], n = all.emoji[2];
  model.withoutAnimation([&] {
    model.setSuggestions(bangla(3));
    model.setRich(rowOf({a, b}, false));
  });
  CandidateFilm film(model, measure);
  film.frame();
  RichPiece* kept = richPiece(film.view(), "chips", "emoji " + b);
  ASSERT_TRUE(kept);
  QQuickItem* drawn = testing::findNamed(film.item(), "rich emoji " + QString::fromStdString(b));
  ASSERT_TRUE(drawn);
  const double from = drawn->x();

  // A chip in front: the others keep their pieces and delegates and glide
  // right on the entrance (0.36 s); the new one waits 0.1 s 4 pt low and
  // clear, then rises on the short entrance (0.28 s).
  model.setRich(rowOf({n, a, b}, false));
  EXPECT_EQ(richPiece(film.view(), "chips", "emoji " + b), kept);
  RichPiece* fresh = richPiece(film.view(), "chips", "emoji " + n);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->opacity(), 0.0);
  EXPECT_EQ(fresh->shift(), 4.0);
  const double to = kept->x();
  EXPECT_GT(to, from + 10);
  film.advance(70);
  EXPECT_EQ(fresh->opacity(), 0.0);
  film.advance(130);
  EXPECT_GT(fresh->opacity(), 0.0);
  EXPECT_LT(fresh->opacity(), 1.0);
  EXPECT_GT(fresh->shift(), 0.0);
  EXPECT_EQ(testing::findNamed(film.item(), "rich emoji " + QString::fromStdString(b)), drawn);
  EXPECT_GT(drawn->x(), from);
  EXPECT_LT(drawn->x(), to);
  film.advance(300);
  EXPECT_EQ(fresh->opacity(), 1.0);
  EXPECT_EQ(fresh->shift(), 0.0);
  EXPECT_DOUBLE_EQ(drawn->x(), to);

  // One goes: it lifts 3 pt as it clears on the quick exit (0.14 s), then
  // its piece is gone.
  RichPiece* leaving = richPiece(film.view(), "chips", "emoji " + a);
  ASSERT_TRUE(leaving);
  model.setRich(rowOf({n, b}, false));
  film.advance(70);
  EXPECT_GT(leaving->opacity(), 0.0);
  EXPECT_LT(leaving->opacity(), 1.0);
  EXPECT_LT(leaving->shift(), 0.0);
  EXPECT_GT(leaving->shift(), -3.0);
  film.advance(150);
  EXPECT_FALSE(richPiece(film.view(), "chips", "emoji " + a));
  EXPECT_EQ(richPiece(film.view(), "chips", "emoji " + b), kept);

  // Without emoji the divider fades on the entrance and goes; the five
  // tray buttons stay put.
  RichPiece* divider = richPiece(film.view(), "chips", "divider");
  ASSERT_TRUE(divider);
  RichPiece* button = richPiece(film.view(), "chips", "tray gif");
  model.setRich(rowOf({}, false));
  film.advance(180);
  EXPECT_GT(divider->opacity(), 0.0);
  EXPECT_LT(divider->opacity(), 1.0);
  EXPECT_EQ(divider->shift(), 0.0);
  film.advance(300);
  EXPECT_FALSE(richPiece(film.view(), "chips", "divider"));
  EXPECT_EQ(richPiece(film.view(), "chips", "tray gif"), button);
  EXPECT_EQ(button->opacity(), 1.0);
}

TEST_F(RichMotion, LinesPopOutTowardsTheCaretAndFadeAway) {
  // Hanging under the caret the lines come down from 6 pt above it,
  // scaled from their top edge; standing over it, up from 6 pt below.
  for (bool above : {false, true}) {
    SCOPED_TRACE(above ? "above the caret" : "under the caret");
    model.withoutAnimation([&] {
      model.setRich(std::nullopt);
      model.setAnchorBottom(above);
      model.setSuggestions(bangla(3));
    });
    CandidateFilm film(model, measure);
    film.frame();
    model.setRich(rowOf({all.emoji[0]}, true));
    for (const char* kind : {"chips", "pictures"}) {
      RichLinePiece* line = richLine(film.view(), kind);
      ASSERT_TRUE(line) << kind;
      EXPECT_EQ(line->opacity(), 0.0) << kind;
      EXPECT_DOUBLE_EQ(line->scale(), 0.98) << kind;
      EXPECT_EQ(line->shift(), above ? 6.0 : -6.0) << kind;
      EXPECT_EQ(line->growsUp(), above) << kind;
      // A line brings its pieces along: they do not rise on their own.
      auto* pieces = static_cast<QAbstractItemModel*>(line->pieces());
      for (int i = 0; i < pieces->rowCount(); ++i)
        EXPECT_EQ(pieces->data(pieces->index(i, 0), Qt::UserRole).value<RichPiece*>()->opacity(), 1.0) << kind;
    }
    RichLinePiece* pictures = richLine(film.view(), "pictures");
    film.advance(150);
    EXPECT_GT(pictures->opacity(), 0.5);
    EXPECT_LT(pictures->opacity(), 1.0);
    EXPECT_GT(pictures->scale(), 0.98);
    film.advance(250);
    EXPECT_EQ(pictures->opacity(), 1.0);
    EXPECT_EQ(pictures->scale(), 1.0);
    EXPECT_EQ(pictures->shift(), 0.0);

    // Gone from the row: a fade alone, on the exit (0.16 s).
    model.setRich(rowOf({all.emoji[0]}, false));
    film.advance(80);
    EXPECT_GT(pictures->opacity(), 0.0);
    EXPECT_LT(pictures->opacity(), 1.0);
    EXPECT_EQ(pictures->scale(), 1.0);
    EXPECT_EQ(pictures->shift(), 0.0);
    film.advance(120);
    EXPECT_FALSE(richLine(film.view(), "pictures"));
    EXPECT_TRUE(richLine(film.view(), "chips"));
  }
}

TEST_F(RichMotion, InTheWhisperBubbleChipsComeAndGoOneByOne) {
  model.withoutAnimation([&] {
    model.setStyle(CandidateStyle::whisper);
    model.setRich(std::nullopt);
    model.setSuggestions(bangla(2));
  });
  CandidateFilm film(model, measure);
  film.frame();
  model.setRich(rowOf({all.emoji[0]}, false));
  RichLinePiece* line = richLine(film.view(), "bubble");
  ASSERT_TRUE(line);
  EXPECT_FALSE(richLine(film.view(), "chips"));
  EXPECT_EQ(line->opacity(), 1.0);
  EXPECT_EQ(line->scale(), 1.0);
  RichPiece* chip = richPiece(film.view(), "bubble", "emoji " + all.emoji[0]);
  RichPiece* lead = richPiece(film.view(), "bubble", "lead");
  ASSERT_TRUE(chip && lead);
  EXPECT_EQ(chip->opacity(), 0.0);
  EXPECT_EQ(chip->shift(), 4.0);
  EXPECT_EQ(lead->opacity(), 0.0);
  EXPECT_EQ(lead->shift(), 0.0);
  film.advance(500);
  EXPECT_EQ(chip->opacity(), 1.0);
  EXPECT_EQ(lead->opacity(), 1.0);
  // The row goes: its pieces clear, then the line.
  model.setRich(std::nullopt);
  film.advance(100);
  EXPECT_EQ(richLine(film.view(), "bubble"), line);
  EXPECT_LT(chip->opacity(), 1.0);
  film.advance(400);
  EXPECT_FALSE(richLine(film.view(), "bubble"));
}

// docs/rich-row-motion.png: the chips line popping out under the
// suggestions, a chip rising in at the front while the others glide, one
// lifting away, then the picture row popping out and fading away.
TEST_F(RichMotion, AFilmOfTheRowsComingAndGoing) {
  const std::string a = all.emoji[0], b = all.emoji[1], n = all.emoji[2];
  model.withoutAnimation([&] {
    model.setStyle(CandidateStyle::guided);
    model.setRich(std::nullopt);
    model.setSuggestions(bangla(3));
  });
  CandidateFilm film(model, measure);
  film.frame();
  // Frames at these moments (ms) after `change`.
  auto shoot = [&](const std::function<void()>& change, std::vector<int> moments) {
    change();
    std::vector<QImage> frames;
    int at = 0;
    for (int ms : moments) {
      film.advance(ms - at);
      at = ms;
      frames.push_back(film.frame());
    }
    film.advance(600);
    return frames;
  };
  const auto entering = shoot([&] { model.setRich(rowOf({a, b}, false)); }, {0, 60, 120, 200, 400});
  const auto added = shoot([&] { model.setRich(rowOf({n, a, b}, false)); }, {0, 120, 180, 240, 500});
  const auto removed = shoot([&] { model.setRich(rowOf({n, b}, false)); }, {0, 40, 80, 120, 300});
  const auto pictures = shoot([&] { model.setRich(rowOf({n, b}, true)); }, {0, 80, 160, 400});
  const auto gone = shoot([&] { model.setRich(rowOf({n, b}, false)); }, {60, 120});
  // Midway differs from both ends.
  for (const auto* f : {&entering, &added, &removed}) {
    EXPECT_NE((*f)[2], f->front());
    EXPECT_NE((*f)[2], f->back());
  }
  std::vector<QImage> peek = pictures;
  peek.insert(peek.end(), gone.begin(), gone.end());
  saveForLooking(stacked({filmstrip(entering), filmstrip(added), filmstrip(removed), filmstrip(peek)}),
                 "rich-row-motion");
}

TEST(PanelWindowTest, TheCrownMovesOnlyWhileTheWindowIsOnScreen) {
  QtTextMeasure measure;
  CandidateModel model;
  platform::FakeScreens screens;
  screens.mainBottom = 800;
  QuickPanelWindow window(model, measure, screens);
  window.setFrame({100, 400, 300, 200});
  EXPECT_EQ(window.window()->geometry(), QRect(100, 200, 300, 200));  // flipped into top-left coordinates
  CrownItem* crown = window.window()->findChild<CrownItem*>();
  ASSERT_TRUE(crown);
  EXPECT_FALSE(crown->running());
  window.orderFront();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.onScreen());
  EXPECT_TRUE(crown->animated());
  EXPECT_TRUE(crown->isVisible());
  EXPECT_TRUE(crown->window() == window.window());
  EXPECT_TRUE(crown->running());
  window.orderOut();
  QCoreApplication::processEvents();
  EXPECT_FALSE(crown->running());
  EXPECT_EQ(window.window()->flags() & Qt::WindowDoesNotAcceptFocus, Qt::WindowDoesNotAcceptFocus);
}

TEST(PanelWindowTest, AClickOnACandidateReachesTheCallbackAtOnce) {
  QtTextMeasure measure;
  platform::FakeScreens screens;
  screens.list = {{{0, 0, 1000, 800}, {0, 0, 1000, 800}}};
  screens.mainBottom = 800;
  platform::ManualClock clock;
  platform::ManualScheduler scheduler(clock);
  QuickPanelWindow* shown = nullptr;
  CandidatePanel panel({&scheduler, &screens, &measure, [] { return CandidatePanel::Appearance{}; },
                        [] { return false; },
                        [&](CandidateModel& m) -> std::unique_ptr<PanelWindow> {
                          auto w = std::make_unique<QuickPanelWindow>(m, measure, screens);
                          shown = w.get();
                          return w;
                        }});
  int chosen = -1;
  panel.presentCandidates(bangla(5), std::nullopt, [&](int i) { chosen = i; }, {}, {300, 500, 2, 20});
  scheduler.runPending();
  ASSERT_TRUE(shown);
  QCoreApplication::processEvents();
  // The content hugs the window's top edge while the window is below the caret.
  const LaidItem& third = shown->view().layout().items.at(2);
  const QPoint at(int(third.box.x + third.box.width / 2), int(third.box.y + third.box.height / 2));
  QTest::mouseClick(shown->window(), Qt::LeftButton, {}, at);
  EXPECT_EQ(chosen, 2);
  const QImage frame = shown->window()->grabWindow();
  EXPECT_FALSE(frame.isNull());

  // Rows that came with the window are there at once; rows added while it
  // is shown enter one after another, and the highlight slides.
  EXPECT_FALSE(shown->view().animateRows());
  Suggestions more = bangla(7, 3);
  panel.presentCandidates(more, std::nullopt, {}, {}, {300, 500, 2, 20});
  EXPECT_TRUE(shown->view().animateRows());
  EXPECT_TRUE(shown->view().animateSelection());
  panel.hide();
  scheduler.advance(1);
  panel.presentCandidates(bangla(2), std::nullopt, {}, {}, {300, 500, 2, 20});
  EXPECT_FALSE(shown->view().animateRows());  // entering again: all at once
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) { return offscreenTestMain(argc, argv); }
