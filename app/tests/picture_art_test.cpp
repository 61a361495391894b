// The stickers and cards drawn off screen: the catalogue, the sticker's
// proportions, the card's motions at chosen moments, and the live items.
// With ZARVIK_RENDER_DIR set every sticker and card (first, middle and last
// frame) is written there with a composite on light and dark backgrounds
// (docs/stickers-and-cards.png is made this way).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <cmath>
#include <cstdlib>
#include <set>

#include "PictureArt.h"
#include "PictureCache.h"
#include "PictureItems.h"

namespace zarvik::app {
namespace {

GifSpec withParticle(GifSpec spec, std::string particle) {
  spec.particle = std::move(particle);
  return spec;
}

// The bounding box, in points, of the pixels where two renders differ.
QRectF differences(const QImage& a, const QImage& b, double ratio) {
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return QRectF(box.x() / ratio, box.y() / ratio, box.width() / ratio, box.height() / ratio);
}

QColor at(const QImage& image, double ratio, QPointF point) {
  return image.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
}

bool near(const QColor& a, const QColor& b, int tolerance = 8) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

const QColor cardEyes(0x0A, 0x21, 0x40);

TEST(PictureCatalogue, FindsExactIdentifiersInEachList) {
  ASSERT_EQ(StickerSpec::all().size(), 16u);
  ASSERT_EQ(GifSpec::all().size(), 6u);
  const auto sticker = StickerSpec::find("laugh");
  ASSERT_TRUE(sticker);
  EXPECT_EQ(sticker->text, "হা হা হা");
  EXPECT_EQ(sticker->color, 0xE8930Cu);
  const auto card = GifSpec::find("laugh");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->text, "হা হা");
  EXPECT_EQ(card->motion, GifSpec::Motion::shake);
  for (const char* missing : {"Laugh", "LOVE", "", "hearts "}) EXPECT_FALSE(StickerSpec::find(missing)) << missing;
  EXPECT_FALSE(GifSpec::find("love"));       // a sticker only
  EXPECT_FALSE(StickerSpec::find("party"));  // a card only
  std::set<std::string> ids;
  for (const auto& s : StickerSpec::all()) {
    EXPECT_TRUE(ids.insert(s.id).second) << s.id;
    EXPECT_TRUE(std::all_of(s.id.begin(), s.id.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << s.id;
  }
  EXPECT_EQ(StickerSpec::all().back().accent, "\U0001F1E7\U0001F1E9");
  EXPECT_EQ(GifSpec::find("hearts")->particle, "\u2764\uFE0F");
}

TEST(StickerArt, EveryLengthFollowsTheScale) {
  for (const auto& spec : StickerSpec::all()) {
    const QSizeF one = StickerArt{spec, 1}.size(), two = StickerArt{spec, 2}.size();
    EXPECT_NEAR(two.width(), 2 * one.width(), 1e-6) << spec.id;
    EXPECT_NEAR(two.height(), 2 * one.height(), 1e-6) << spec.id;
    EXPECT_GE(one.width(), 60 + 16) << spec.id;  // never narrower than the mascot and padding
  }
  // Drawn at twice the scale, a sticker is the one at scale 1 seen at twice
  // the pixels: spacing, padding, fonts, corners, tail, mascot and accent.
  const StickerSpec love = *StickerSpec::find("love");
  const QImage seenLarger = renderSticker(love, 2);
  QImage doubled(seenLarger.size(), QImage::Format_ARGB32_Premultiplied);
  doubled.fill(Qt::transparent);
  {
    QPainter p(&doubled);
    StickerArt{love, 2}.paint(p);
  }
  int off = 0;
  for (int y = 0; y < doubled.height(); ++y)
    for (int x = 0; x < doubled.width(); ++x)
      if (!near(doubled.pixelColor(x, y), seenLarger.pixelColor(x, y), 40)) ++off;
  EXPECT_LT(off, doubled.width() * doubled.height() / 100);
}

TEST(StickerArt, BubbleMascotAndEyesInPlace) {
  const StickerSpec ok = *StickerSpec::find("ok");
  const QColor tint(0, 74, 155);
  const double ratio = 3;
  const QImage image = renderSticker(ok, ratio);
  const QSizeF size = StickerArt{ok, 1}.size();
  EXPECT_EQ(image.width(), int(std::ceil(size.width() * ratio - 1e-9)));
  EXPECT_EQ(image.height(), int(std::ceil(size.height() * ratio - 1e-9)));
  EXPECT_EQ(at(image, ratio, {1, 1}).alpha(), 0);                                      // the padding stays clear
  EXPECT_TRUE(near(at(image, ratio, {size.width() / 2 - 60 / 2 + 4, 8 + 10}), tint));  // the bubble
  const QPointF mascot((size.width() - 60) / 2, size.height() - 8 - 60);
  EXPECT_TRUE(near(at(image, ratio, mascot + QPointF(0.362 * 60, 0.62 * 60)), Qt::white));  // an eye
  EXPECT_TRUE(near(at(image, ratio, mascot + QPointF(0.5 * 60, 0.62 * 60)), tint));         // between the eyes
  EXPECT_TRUE(near(at(image, ratio, mascot + QPointF(0.5 * 60, 0.86 * 60)), tint));         // the band
}

TEST(GifScene, MascotBlinksAndStandsAboveCentre) {
  const GifSpec laugh = *GifSpec::find("laugh");
  const double ratio = 2;
  const QPointF eye(120 + (0.362 - 0.5) * 76, 85 - 6 + 0.12 * 76);  // upright, 6 points up at t = 0
  struct Case {
    double t;
    bool open;
  };
  for (const Case c : {Case{0, true}, Case{14.0 / 30, false}, Case{0.5, true}}) {
    const QImage image = renderGifFrame(laugh, c.t, ratio);
    ASSERT_EQ(image.size(), QSize(480, 340));
    // 8 % of the crown above the eye's centre: inside an open eye, crown
    // white beside a shut one.
    const QPointF aboveCentre = c.t == 0 ? eye - QPointF(0, 0.08 * 76) : eye;
    if (c.t == 0) {
      EXPECT_TRUE(near(at(image, ratio, eye), cardEyes, 12));
      EXPECT_TRUE(near(at(image, ratio, aboveCentre), cardEyes, 12));
      EXPECT_TRUE(near(at(image, ratio, eye + QPointF(0, 0.16 * 76)), Qt::white, 12));
      continue;
    }
    // Away from t = 0 the mascot shakes: find the eye colour near the eye.
    int eyePixels = 0;
    for (double dy = -12; dy <= 12; dy += 0.5)
      for (double dx = -12; dx <= 12; dx += 0.5)
        if (near(at(image, ratio, eye + QPointF(dx, dy)), cardEyes, 12)) ++eyePixels;
    if (c.open) EXPECT_GT(eyePixels, 200) << c.t;
    else EXPECT_LT(eyePixels, 100) << c.t;
  }
  EXPECT_EQ(at(renderGifFrame(laugh, 0, 1), 1, {0, 0}).alpha(), 0);  // the rounded corner is clear
}

TEST(GifScene, ParticlesOnlyWhereTheMotionShowsThem) {
  // Where a card with particles differs from one without, at many moments.
  struct Case {
    const char* id;
    QRectF allowed;  // in points; empty: nowhere
  };
  const Case cases[] = {
      {"thanks", QRectF(120 - 22, 0, 44, 0.24 * 170 + 24)},       // bow: the middle one, near the top
      {"wave", QRectF(0.7 * 240 - 40, 0.36 * 170 - 40, 80, 80)},  // wave: one hand right of centre
  };
  for (const Case& c : cases) {
    const GifSpec spec = *GifSpec::find(c.id);
    for (int i = 0; i < 30; i += 3) {
      const double t = i / 30.0;
      const QRectF changed = differences(renderGifFrame(spec, t, 1), renderGifFrame(withParticle(spec, ""), t, 1), 1);
      if (changed.isEmpty()) continue;
      EXPECT_TRUE(c.allowed.contains(changed)) << c.id << " t=" << t << " changed " << changed.x() << "," << changed.y()
                                               << " " << changed.width() << "x" << changed.height();
    }
  }
  // At t = 0 the first laughing face has not appeared yet: only the second
  // and third are drawn.
  const GifSpec laugh = *GifSpec::find("laugh");
  const QRectF changed = differences(renderGifFrame(laugh, 0, 1), renderGifFrame(withParticle(laugh, ""), 0, 1), 1);
  EXPECT_GT(changed.left(), 0.2 * 240 + 10);
}

TEST(GifPreview, TwoSecondLoopInStepWithTheClock) {
  const double reference = 978307200;  // 2001-01-01 in Unix seconds
  EXPECT_NEAR(gifPreviewPhase(reference), 0, 1e-9);
  EXPECT_NEAR(gifPreviewPhase(reference + 1), 0.5, 1e-9);
  EXPECT_NEAR(gifPreviewPhase(reference + 2.5), 0.25, 1e-9);
  EXPECT_NEAR(gifPreviewPhase(reference + 1000001.9), 0.95, 1e-6);
}

TEST(PictureItems, DrawTheSameArtAndRedrawOnlyWhenSeen) {
  QQuickWindow window;
  window.resize(400, 300);
  auto* gif = new GifItem(window.contentItem());
  gif->setSize({240, 170});
  gif->setGifId("party");
  EXPECT_FALSE(gif->running());  // the window is hidden
  window.show();
  EXPECT_TRUE(gif->running());
  gif->setVisible(false);
  EXPECT_FALSE(gif->running());
  gif->setVisible(true);
  gif->setPhase(0.25);
  EXPECT_FALSE(gif->running());  // a still moment needs no redraws
  gif->setPhase(std::nan(""));
  gif->setGifId("nothing");
  EXPECT_FALSE(gif->running());
  window.hide();

  StickerItem sticker;
  sticker.setStickerId("love");
  EXPECT_EQ(sticker.naturalSize(), (StickerArt{*StickerSpec::find("love"), 1}.size()));
  sticker.setStickerId("Love");
  EXPECT_EQ(sticker.naturalSize(), QSizeF());
}

// Not a check: pictures to look at.
TEST(PictureArt, RendersForLooking) {
  const char* folder = std::getenv("ZARVIK_RENDER_DIR");
  if (!folder) GTEST_SKIP() << "set ZARVIK_RENDER_DIR to write the pictures";
  const QString dir = QString::fromLocal8Bit(folder);
  const double ratio = 2;
  std::vector<QImage> stickers;
  for (const auto& spec : StickerSpec::all()) {
    stickers.push_back(renderSticker(spec, ratio));
    stickers.back().save(dir + "/sticker-" + QString::fromStdString(spec.id) + ".png");
  }
  std::vector<std::vector<QImage>> cards;
  for (const auto& spec : GifSpec::all()) {
    cards.emplace_back();
    for (int i : {0, 15, 29}) {
      cards.back().push_back(renderGifFrame(spec, i / 30.0, ratio));
      cards.back().back().save(dir + QString("/card-%1-%2.png").arg(QString::fromStdString(spec.id)).arg(i));
    }
  }
  // Light above, dark below: stickers eight to a row, then each card's
  // first, middle and last frame, two cards to a row.
  const int cell = 180, gap = 12, cardW = 240, cardH = 170;
  const int width = std::max(8 * cell, 6 * (cardW + gap) + gap) + 2 * gap;
  const int shadeHeight = 2 * cell + 3 * (cardH + gap) + 3 * gap;
  QImage sheet(width, 2 * shadeHeight, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int shade = 0; shade < 2; ++shade) {
    const int top = shade * shadeHeight;
    p.fillRect(0, top, width, shadeHeight, shade ? QColor(30, 30, 34) : QColor(246, 246, 248));
    for (size_t i = 0; i < stickers.size(); ++i) {
      const QSizeF s = stickers[i].deviceIndependentSize();
      const QPointF corner(gap + int(i % 8) * cell + (cell - s.width()) / 2,
                           top + gap + int(i / 8) * cell + (cell - s.height()) / 2);
      p.drawImage(QRectF(corner, s), stickers[i]);
    }
    for (size_t c = 0; c < cards.size(); ++c)
      for (size_t f = 0; f < cards[c].size(); ++f) {
        const int x = gap + int(c % 2) * (3 * (cardW + gap) + gap) + int(f) * (cardW + gap);
        const int y = top + 2 * cell + 2 * gap + int(c / 2) * (cardH + gap);
        p.drawImage(QRectF(x, y, cardW, cardH), cards[c][f]);
      }
  }
  p.end();
  sheet.save(dir + "/stickers-and-cards.png");

  // What a paste carries: the cached files, and a frame of the GIF as
  // decoded, to judge its colours.
  const PictureCache cache(folder);
  cache.sticker(*StickerSpec::find("bd"));
  const auto party = cache.gif(*GifSpec::find("party"));
  ASSERT_TRUE(party.picture) << party.error;
  QImageReader reader(QString::fromStdString(party.picture->file.string()));
  reader.jumpToImage(15);
  reader.read().save(dir + "/gif-party-frame-15.png");
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
