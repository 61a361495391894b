/*
 * Wraps the picture drawing as two Qt Quick painted items. StickerItem paints a cached raster of
 * its sticker, drawn once per identifier, zoom, item size and pixel ratio; GifItem paints its card
 * directly each time, at a fixed phase or, while the phase is NaN, at the clock's phase with the
 * ticker asking for redraws. Both centre the art and zoom about the item's centre through
 * placeArt; each setter repaints and emits the one signal all properties share.
 */
#include "PictureItems.h"

#include <QDateTime>
#include <QMutex>
#include <QPainter>
#include <map>
#include <tuple>
#include <QQuickWindow>
#include <QtQml>

#include "PictureArt.h"

namespace zarvik::app {

namespace {

// Centres art of `size` in `box` and zooms it about the box's centre.
void placeArt(QPainter& p, const QRectF& box, QSizeF size, double zoom) {
  // A 100 by 100 box, a 78 by 108 sticker and zoom 0.5 put the sticker's origin at (30.5, 23).
  p.translate(box.center());
  p.scale(zoom, zoom);
  p.translate(-size.width() / 2, -size.height() / 2);
}

// A sticker drawn once per size and pixel ratio, then copied in: its
// vector art takes milliseconds, and a word's own section shows again a
// sticker the tray has drawn already. Items paint on the render thread.
QImage stickerPicture(const QString& id, double zoom, QSizeF box, double ratio) {
  // The lock guards only the map; drawing runs unlocked so other items are not held up, and when
  // two threads draw one key at once emplace keeps the image stored first.
  static QMutex lock;
  static std::map<std::tuple<QString, double, double, double, double>, QImage> pictures;
  const auto key = std::make_tuple(id, zoom, box.width(), box.height(), ratio);
  QMutexLocker locked(&lock);
  if (auto it = pictures.find(key); it != pictures.end()) return it->second;
  locked.unlock();
  QImage picture;
  // An unknown identifier leaves the picture null; it is cached like any other and paint draws
  // nothing.
  if (const auto spec = StickerSpec::find(id.toStdString())) {
    picture = QImage((box * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const StickerArt art{*spec, 1};
    placeArt(p, QRectF(QPointF(), box), art.size(), zoom);
    art.paint(p);
  }
  locked.relock();
  // Emptying the whole map at 128 entries bounds memory as zooms and sizes vary.
  if (pictures.size() >= 128) pictures.clear();
  pictures.emplace(key, picture);
  return picture;
}

}  // namespace

StickerItem::StickerItem(QQuickItem* parent) : PaintedItem(parent) { setAntialiasing(true); }

void StickerItem::setStickerId(const QString& id) {
  if (id == id_) return;
  id_ = id;
  const auto spec = StickerSpec::find(id.toStdString());
  // The size at scale 1, before zoom; an empty size for an unknown identifier.
  natural_ = spec ? StickerArt{*spec, 1}.size() : QSizeF();
  update();
  emit changed();
}

void StickerItem::setZoom(double zoom) {
  if (zoom == zoom_) return;
  zoom_ = zoom;
  update();
  emit changed();
}

void StickerItem::paint(QPainter* painter) {
  // Keyed by the device's pixel ratio, so a screen of another ratio gets its own picture.
  const QImage picture = stickerPicture(id_, zoom_, size(), painter->device()->devicePixelRatioF());
  if (!picture.isNull()) painter->drawImage(QPointF(0, 0), picture);
}

GifItem::GifItem(QQuickItem* parent) : PaintedItem(parent) { setAntialiasing(true); }

void GifItem::setGifId(const QString& id) {
  if (id == id_) return;
  id_ = id;
  updateTicker();
  update();
  emit changed();
}

void GifItem::setZoom(double zoom) {
  if (zoom == zoom_) return;
  zoom_ = zoom;
  update();
  emit changed();
}

void GifItem::setPhase(double phase) {
  // Always repaints and notifies, even for an unchanged value.
  phase_ = phase;
  updateTicker();
  update();
  emit changed();
}

void GifItem::itemChange(ItemChange change, const ItemChangeData& data) {
  PaintedItem::itemChange(change, data);
  // The ticker learns each new window, none when the item leaves its scene.
  if (change == ItemSceneChange) ticker_.sceneChanged(data.window);
}

// Ticks only while the phase follows the clock and the identifier names a card.
void GifItem::updateTicker() { ticker_.setWanted(std::isnan(phase_) && GifSpec::find(id_.toStdString())); }

void GifItem::paint(QPainter* painter) {
  const auto spec = GifSpec::find(id_.toStdString());
  if (!spec) return;
  // Milliseconds become seconds for the shared preview clock.
  const double t = std::isnan(phase_) ? gifPreviewPhase(QDateTime::currentMSecsSinceEpoch() / 1000.0) : phase_;
  painter->save();
  placeArt(*painter, boundingRect(), {GifScene::width, GifScene::height}, zoom_);
  GifScene{*spec, t}.paint(*painter);
  painter->restore();
}

void registerPictureTypes() {
  static bool done = false;
  if (done) return;
  // Set before registering, so later calls return at once.
  done = true;
  qmlRegisterType<StickerItem>("Zarvik.Window", 1, 0, "StickerItem");
  qmlRegisterType<GifItem>("Zarvik.Window", 1, 0, "GifItem");
}

}  // namespace zarvik::app
