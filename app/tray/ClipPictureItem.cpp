/*
 * Draws the picture of the clipboard-history entry named by `clipId`, scaled to fit the item,
 * centred and clipped to a rounded rectangle, and registers this item type for QML once.
 */
#include "ClipPictureItem.h"

#include <QPainter>
#include <QPainterPath>
#include <QtQml>

#include "ClipboardHistory.h"

namespace zarvik::app {

ClipPictureItem::ClipPictureItem(QQuickItem* parent) : PaintedItem(parent) { setAntialiasing(true); }

void ClipPictureItem::setClipId(const QString& id) {
  // Setting the same id neither repaints nor emits `changed`.
  if (id == id_) return;
  id_ = id;
  update();
  emit changed();
}

void ClipPictureItem::paint(QPainter* p) {
  const std::string id = id_.toStdString();
  // The history is searched on every paint. When no entry matches, or the entry has no thumbnail,
  // nothing is drawn.
  for (const auto& item : ClipboardHistory::shared().items) {
    if (item.id != id || item.image.isNull()) continue;
    // A 320×160 image in a 100×100 item fits as 100×50, so r starts at y = 25.
    const QSizeF fitted = QSizeF(item.image.size()).scaled(width(), height(), Qt::KeepAspectRatio);
    const QRectF r((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
    QPainterPath clip;
    clip.addRoundedRect(r, 5, 5);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->setClipPath(clip);
    p->drawImage(r, item.image);
    return;
  }
}

void registerTrayTypes() {
  // The static flag turns repeated calls into no-ops.
  static bool done = false;
  if (done) return;
  done = true;
  qmlRegisterType<ClipPictureItem>("Zarvik.Window", 1, 0, "ClipPictureItem");
}

}  // namespace zarvik::app
