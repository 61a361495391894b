// The drawing of the stickers and animated cards with QPainter. The same
// drawing serves the tray's live thumbnails and the cached files, so a
// pasted picture looks like the one the user clicked. Safe on any thread
// that owns its painter (it paints on QImage, never on a window).
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include "CrownArt.h"
#include "PictureCatalogue.h"

class QPainter;

namespace zarvik::app {

// The captions' face; the painter substitutes an installed Bengali face
// when it is missing.
inline constexpr const char* captionFamily = "Hind Siliguri";
inline constexpr const char* emojiFamily = "Noto Color Emoji";
// What a drawn picture depends on besides its record: the art's version and
// the faces found in this process. A cached file made under another key is
// drawn again.
QString artKey();

struct StickerArt {
  StickerSpec spec;
  double scale = 1;  // applied to every length
  // Follows from the caption's width.
  QSizeF size() const;
  // Draws with the top-left corner at the painter's origin.
  void paint(QPainter& painter) const;
};

struct GifScene {
  static constexpr double width = 240, height = 170;
  GifSpec spec;
  double t = 0;  // phase of the two-second loop, 0 <= t < 1
  void paint(QPainter& painter) const;
};

// The phase of the live previews at a wall-clock time: a two-second loop
// phased on 2001-01-01, so every preview on screen moves in step.
double gifPreviewPhase(double unixSeconds);

// Offscreen renders at `pixelsPerPoint`; a null image when it cannot be
// allocated.
QImage renderSticker(const StickerSpec& spec, double pixelsPerPoint);
QImage renderGifFrame(const GifSpec& spec, double t, double pixelsPerPoint);

}  // namespace zarvik::app
