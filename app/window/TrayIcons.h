// The glyphs of the five tray tabs, drawn by us: a smiling face, the
// sticker with its turned-up corner, "GIF" in a frame, ":-)" and a
// clipboard. The same drawing serves the rich row's shortcut buttons and
// the tray's tab bar.
#pragma once

#include <QColor>
#include <QRectF>

#include "PaintedItems.h"
#include "RichRow.h"

class QPainter;

namespace zarvik::app {

// Draws the glyph of `tab` centred in `box`.
void paintTrayIcon(QPainter& painter, TrayTab tab, const QRectF& box, const QColor& color);
// The sticker glyph filling a w × h box at the painter's origin.
void paintStickerGlyph(QPainter& painter, double w, double h, const QColor& color);

class TrayIconItem : public PaintedItem {
  Q_OBJECT
  Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
 public:
  explicit TrayIconItem(QQuickItem* parent = nullptr);
  QString tab() const { return tab_; }
  void setTab(const QString& tab);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QString tab_ = "emoji";
  QColor color_;
};

}  // namespace zarvik::app
