// The stickers and animated cards as Qt Quick items, for the tray's
// thumbnails: the same drawing as the cached files, centred in the item and
// zoomed about its centre.
#pragma once

#include <QQuickPaintedItem>
#include <cmath>

#include "PaintedItems.h"

namespace zarvik::app {

class StickerItem : public PaintedItem {
  Q_OBJECT
  Q_PROPERTY(QString stickerId READ stickerId WRITE setStickerId NOTIFY changed)
  Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY changed)
  // The sticker's own size at zoom 1 (it follows from the caption); 0 x 0
  // for an identifier of no sticker, which draws nothing.
  Q_PROPERTY(QSizeF naturalSize READ naturalSize NOTIFY changed)
 public:
  explicit StickerItem(QQuickItem* parent = nullptr);
  QString stickerId() const { return id_; }
  void setStickerId(const QString& id);
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  QSizeF naturalSize() const { return natural_; }
  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QString id_;
  double zoom_ = 1;
  QSizeF natural_;
};

class GifItem : public PaintedItem {
  Q_OBJECT
  Q_PROPERTY(QString gifId READ gifId WRITE setGifId NOTIFY changed)
  Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY changed)
  // The loop's phase to draw; NaN follows the clock, redrawn 15 times a
  // second while the item can be seen.
  Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY changed)
 public:
  explicit GifItem(QQuickItem* parent = nullptr);
  QString gifId() const { return id_; }
  void setGifId(const QString& id);
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  double phase() const { return phase_; }
  void setPhase(double phase);
  void paint(QPainter* painter) override;
  // Whether the preview is redrawing now: never while hidden.
  bool running() const { return ticker_.running(); }

 signals:
  void changed();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void updateTicker();
  QString id_;
  double zoom_ = 1;
  double phase_ = std::nan("");
  SeenTicker ticker_{this, 1000 / 15};
};

// Makes StickerItem and GifItem known to QML as Zarvik.Window 1.0.
void registerPictureTypes();

}  // namespace zarvik::app
