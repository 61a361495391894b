/*
 * Draws the stickers and animated cards with QPainter and renders them into offscreen images.
 * ArtText lays each caption or emoji out once at a fixed base size and scales it when drawn, so
 * StickerArt::size and StickerArt::paint measure the same text alike; size repeats paint's
 * arithmetic, so the two must change together. GifScene::paint draws one frame of a loop from its
 * phase t: background, three particles, mascot and caption, each motion choosing its own paths.
 * renderSticker and renderGifFrame allocate a transparent image at the requested density, return
 * it null when that fails, and paint on it in points.
 */
#include "PictureArt.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "CrownPose.h"

namespace zarvik::app {

namespace {

// Bumped whenever a change to the drawing should replace cached files.
constexpr const char* artVersion = "v1";

// Asks the font database on each call, so a face registered after start-up is seen.
bool hasFamily(const char* family) { return QFontDatabase::families().contains(QString::fromLatin1(family)); }

// One line of text laid out once at a fixed pixel size and drawn scaled, so
// its measure and its look are the same on every paint device (an image at
// any pixel ratio, a window on any screen).
class ArtText {
 public:
  // k_ maps the base layout to the requested size: at 15 pixels k_ is 0.15, so a natural width of
  // 400 at the base size measures 60.
  ArtText(const std::string& text, const QStringList& families, QFont::Weight weight, double pixels)
      : k_(pixels / baseSize), layout_(std::make_shared<QTextLayout>(QString::fromStdString(text))) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(baseSize);
    font.setWeight(weight);
    // Unhinted outlines are not fitted to the base size's pixel grid, so scaling them by k_ keeps
    // their proportions.
    font.setHintingPreference(QFont::PreferNoHinting);
    layout_->setFont(font);
    layout_->beginLayout();
    QTextLine line = layout_->createLine();
    // When no line is made, width, ascent and descent stay 0.
    if (line.isValid()) {
      // A line this wide never wraps, so the whole text stays on one line and naturalTextWidth is
      // its full width.
      line.setLineWidth(1e6);
      line.setPosition({0, 0});
      width_ = line.naturalTextWidth() * k_;
      ascent_ = line.ascent() * k_;
      descent_ = line.descent() * k_;
    }
    layout_->endLayout();
  }
  double width() const { return width_; }
  double height() const { return ascent_ + descent_; }
  // Scales about topLeft, so the text draws at its measured size there; save and restore keep the
  // caller's pen and transform.
  void draw(QPainter& p, const QPointF& topLeft, const QColor& color) const {
    p.save();
    p.translate(topLeft);
    p.scale(k_, k_);
    p.setPen(color);
    layout_->draw(&p, {0, 0});
    p.restore();
  }

 private:
  static constexpr int baseSize = 100;
  double k_;
  // Shared so an ArtText can be returned and copied by value; copies draw the same layout.
  std::shared_ptr<QTextLayout> layout_;
  double width_ = 0, ascent_ = 0, descent_ = 0;
};

QStringList captionFamilies() { return {captionFamily, "Noto Sans Bengali"}; }
QStringList emojiFamilies() { return {emojiFamily}; }

ArtText caption(const std::string& text, double pixels) {
  return ArtText(text, captionFamilies(), QFont::DemiBold, pixels);
}
ArtText emoji(const std::string& text, double pixels) { return ArtText(text, emojiFamilies(), QFont::Normal, pixels); }

// Takes the low 24 bits as red, green and blue: 0xE5574B gives (229, 87, 75); higher bits are
// ignored.
QColor tintOf(uint32_t color) { return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF); }

const QColor cardTop(0x0A, 0x21, 0x40);
const QColor cardBottom(0x1D, 0x4A, 0x78);

// For the non-negative values passed here, the fractional part in [0, 1): 2.25 gives 0.25.
double fraction(double x) { return std::fmod(x, 1.0); }

void prepare(QPainter& p) {
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

QImage blank(QSizeF points, double pixelsPerPoint) {
  // The small subtraction keeps a product a rounding error above a whole number from gaining a
  // pixel: 60 points at 2 pixels per point give 120, not 121.
  const QSize pixels(int(std::ceil(points.width() * pixelsPerPoint - 1e-9)),
                     int(std::ceil(points.height() * pixelsPerPoint - 1e-9)));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  // A zero or unallocatable size yields a null image, which is returned unfilled.
  if (image.isNull()) return image;
  image.fill(Qt::transparent);
  // Set so painting is in points: a 240-point-wide card at ratio 2 fills 480 pixels.
  image.setDevicePixelRatio(pixelsPerPoint);
  return image;
}

}  // namespace

// With the caption face missing and the emoji face present the key reads "v1 subst emoji".
QString artKey() {
  // Read afresh: faces registered later change what a drawing looks like.
  // Short enough to stay a plain text chunk in a PNG file.
  return QStringLiteral("%1 %2 %3")
      .arg(QString::fromLatin1(artVersion), hasFamily(captionFamily) ? "hind" : "subst",
           hasFamily(emojiFamily) ? "emoji" : "noemoji");
}

// With a caption 40 wide and 20 high at scale 1, the bubble is 62 by 26, the width max(62, 60) +
// 16 = 78 and the height 8 + 26 + 6 + 60 + 8 = 108: top margin, bubble, gap, mascot, bottom
// margin.
QSizeF StickerArt::size() const {
  const double k = scale;
  const ArtText text = caption(spec.text, 15 * k);
  const double bubbleWidth = text.width() + 22 * k, bubbleHeight = text.height() + 6 * k;
  return {std::max(bubbleWidth, 60 * k) + 16 * k, 8 * k + bubbleHeight + 6 * k + 60 * k + 8 * k};
}

void StickerArt::paint(QPainter& p) const {
  const double k = scale;
  const QColor tint = tintOf(spec.color);
  const ArtText text = caption(spec.text, 15 * k);
  const double bubbleWidth = text.width() + 22 * k, bubbleHeight = text.height() + 6 * k;
  const double width = std::max(bubbleWidth, 60 * k) + 16 * k;
  p.save();
  prepare(p);
  p.setPen(Qt::NoPen);
  p.setBrush(tint);

  // The bubble, its tail half over its lower edge, then the caption.
  const QRectF bubble((width - bubbleWidth) / 2, 8 * k, bubbleWidth, bubbleHeight);
  // Centred across the width: a 62-wide bubble in a 78-wide sticker starts at (78 - 62) / 2 = 8.
  p.drawRoundedRect(bubble, 11 * k, 11 * k);
  p.save();
  // The tail's centre sits half a unit above the bubble's bottom; the square turned 45 degrees
  // reaches about 6.4 units from its centre, so roughly 6 units of point show below.
  p.translate(bubble.center().x(), bubble.bottom() - 4.5 * k + 4 * k);
  p.rotate(45);
  p.drawRect(QRectF(-4.5 * k, -4.5 * k, 9 * k, 9 * k));
  p.restore();
  // Placed inside the padding: 11 of the 22 extra width on the left, 3 of the 6 extra height on
  // top.
  text.draw(p, {bubble.left() + 11 * k, bubble.top() + 3 * k}, Qt::white);

  // The mascot in the sticker's colour, the accent at its lower right.
  const QPointF mascot((width - 60 * k) / 2, bubble.bottom() + 6 * k);
  // A 60-unit square, centred across the width, 6 units below the bubble.
  CrownArt{tint, 60 * k, Qt::white, 1}.paint(p, mascot);
  const ArtText accent = emoji(spec.accent, 20 * k);
  // The accent's right edge overhangs the mascot's right by 10 units; its bottom sits 4 units
  // above the mascot's bottom.
  accent.draw(p, {mascot.x() + 60 * k - accent.width() + 10 * k, mascot.y() + 60 * k - accent.height() - 4 * k},
              Qt::black);
  p.restore();
}

void GifScene::paint(QPainter& p) const {
  using Motion = GifSpec::Motion;
  constexpr double w = width, h = height, pi = M_PI;
  const QRectF card(0, 0, w, h);
  p.save();
  prepare(p);
  QPainterPath clip;
  clip.addRoundedRect(card, 14, 14);
  // Everything after, caption included, is clipped to the rounded card until the final restore.
  p.setClipPath(clip);

  QLinearGradient background(card.topLeft(), card.bottomRight());
  background.setColorAt(0, cardTop);
  background.setColorAt(1, cardBottom);
  p.fillRect(card, background);

  // Three particles a third of a path apart, each running its path twice a
  // loop (three times for rain).
  const ArtText particle = emoji(spec.particle, spec.motion == Motion::wave ? 30 : 22);
  const double pw = particle.width(), ph = particle.height();
  const double xs[3] = {0.2, 0.5, 0.8};
  for (int i = 0; i < 3; ++i) {
    // Particles start a third of the loop apart and run twice per loop: at t = 0.25, particle 1
    // has phase 1/3 + 0.5, about 0.83.
    const double phase = fraction(i / 3.0 + 2 * t);
    QPointF centre;
    double scale = 1, opacity = 1, degrees = 0;
    QPointF anchor(0, 0);  // rotation anchor, from the particle's centre
    switch (spec.motion) {
      case Motion::shake:
      case Motion::bow:
        // Grows from 0.3 to 1.2 times, fades in over the first 0.4 of its run and out over the
        // rest: phases 0.2 and 0.7 both give opacity 0.5; it rises 10 units from 0.24 of the
        // height.
        scale = 0.3 + 0.9 * phase;
        opacity = phase < 0.4 ? phase / 0.4 : 1 - (phase - 0.4) / 0.6;
        centre = {w * xs[i], 0.24 * h - 10 * phase};
        // Bow shows only the middle particle.
        if (spec.motion == Motion::bow && i != 1) opacity = 0;
        break;
      case Motion::float_:
        opacity = 1 - phase;
        // Rises from 16 below the card to 14 above it, fading to nothing.
        centre = {w * xs[i], h + 16 - (h + 30) * phase};
        break;
      case Motion::confetti:
        degrees = 260 * phase;
        // Falls from 16 above the card to 14 below, turning 260 degrees, shifted right by 0.08 of
        // the width.
        centre = {w * (xs[i] + 0.08), (h + 30) * phase - 16};
        break;
      // The confetti path without the shift or spin, three runs a loop.
      case Motion::rain: centre = {w * xs[i], (h + 30) * fraction(i / 3.0 + 3 * t) - 16}; break;
      case Motion::wave:
        degrees = 25 * std::sin(8 * pi * t);
        // One particle rocks up to 25 degrees either way four times a loop about its lower-left
        // corner, half a width left and half a height down from its centre.
        anchor = {-pw / 2, ph / 2};
        centre = {0.7 * w, 0.36 * h};
        if (i != 0) opacity = 0;
        break;
    }
    // Invisible particles skip their transforms and drawing.
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity <= 0) continue;
    p.save();
    p.setOpacity(opacity);
    // Rotation turns about centre plus anchor, the scale acts about the centre, and drawing at
    // minus half the size centres the particle there.
    p.translate(centre + anchor);
    p.rotate(degrees);
    p.translate(-anchor);
    p.scale(scale, scale);
    particle.draw(p, {-pw / 2, -ph / 2}, Qt::white);
    p.restore();
  }

  // The white mascot, blinking once a loop, in the card's motion.
  constexpr double size = 76;
  const QPointF centre(w / 2, h / 2), bottom(w / 2, h / 2 + size / 2);
  // Unless a motion replaces them, the mascot is lifted 6 units and turns about its centre.
  QPointF offset(0, -6), pivot = centre;
  double degrees = 0, squash = 1;
  switch (spec.motion) {
    case Motion::shake:
      // Tilts up to 9 degrees either way four times a loop; the absolute sine repeats every
      // eighth, so it bounces up to 4 more units eight times.
      degrees = 9 * std::sin(8 * pi * t);
      offset = {0, -6 - 4 * std::abs(std::sin(8 * pi * t))};
      break;
    // Bobs 5 units up and down twice a loop.
    case Motion::float_: offset = {0, 5 * std::sin(4 * pi * t) - 6}; break;
    case Motion::bow:
      // Leans up to 20 degrees about its bottom in the first half of the loop; the negative half
      // of the sine is cut to 0.
      degrees = 20 * std::max(0.0, std::sin(2 * pi * t));
      pivot = bottom;
      break;
    // Hops up to 10 units six times a loop.
    case Motion::confetti: offset = {0, -4 - 10 * std::abs(std::sin(6 * pi * t))}; break;
    case Motion::rain:
      // Squashed to 93% of its height about its bottom and swaying 3 units sideways once a loop,
      // with no lift.
      squash = 0.93;
      pivot = bottom;
      offset = {3 * std::sin(2 * pi * t), 0};
      break;
    case Motion::wave:
      // Sways up to 7 degrees about its bottom twice a loop.
      degrees = 7 * std::sin(4 * pi * t);
      pivot = bottom;
      break;
  }
  p.save();
  // Rotation and squash act about the pivot; the offset then moves the result.
  p.translate(offset + pivot);
  p.rotate(degrees);
  p.scale(1, squash);
  p.translate(-pivot);
  // 0.12 goes to CrownArt for t in [0.45, 0.5), a twentieth of the loop: 0.1 second of two.
  const double blink = (t >= 0.45 && t < 0.5) ? 0.12 : 1;
  CrownArt{Qt::white, size, cardTop, blink}.paint(p, centre - QPointF(size / 2, size / 2));
  p.restore();

  const ArtText text = caption(spec.text, 19);
  // The caption's left edge 12 units in, its bottom 8 units above the card's bottom.
  text.draw(p, {12, h - 8 - text.height()}, Qt::white);
  p.restore();
}

// A value of 5.5 from crownEpochSeconds gives fmod 1.5 and phase 0.75, so every caller at the same
// moment gets the same phase.
double gifPreviewPhase(double unixSeconds) { return std::fmod(crownEpochSeconds(unixSeconds), 2.0) / 2.0; }

QImage renderSticker(const StickerSpec& spec, double pixelsPerPoint) {
  // Scale 1 keeps the size in points; blank multiplies it by pixelsPerPoint.
  const StickerArt art{spec, 1};
  QImage image = blank(art.size(), pixelsPerPoint);
  if (image.isNull()) return image;
  QPainter p(&image);
  art.paint(p);
  return image;
}

QImage renderGifFrame(const GifSpec& spec, double t, double pixelsPerPoint) {
  QImage image = blank({GifScene::width, GifScene::height}, pixelsPerPoint);
  // Every frame is 240 by 170 points: at 2 pixels per point, 480 by 340 pixels.
  if (image.isNull()) return image;
  QPainter p(&image);
  GifScene{spec, t}.paint(p);
  return image;
}

}  // namespace zarvik::app
