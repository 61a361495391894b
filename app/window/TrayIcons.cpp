/*
 * Paints the tray tab glyphs with QPainter at fixed sizes around a box's centre, and exposes them
 * to QML through TrayIconItem. paintTrayIcon saves the painter state, turns on antialiasing, draws
 * the glyph for the given TrayTab and restores the state. The sticker glyph can also be drawn on
 * its own, scaled to any box. TrayIconItem holds a tab name and a colour as properties, repaints
 * and emits changed only when one of them differs, and maps the name to a TrayTab at paint time.
 */
#include "TrayIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "QtText.h"

namespace zarvik::app {

void paintStickerGlyph(QPainter& p, double w, double h, const QColor& color) {
  // Everything scales with the box. The corner radius is a fifth of the width, the stroke is a
  // tenth of the width but never below 1.4, and the fold starts 62% along each side. At 17×17 this
  // gives r = 3.4, stroke 1.7 and the fold at 10.54.
  const double r = 0.2 * w, l = std::max(0.1 * w, 1.4), fx = 0.62 * w, fy = 0.62 * h;
  QPainterPath path;
  path.moveTo(r, 0);
  path.lineTo(w - r, 0);
  path.quadTo(w, 0, w, r);
  path.lineTo(w, fy);
  // The lower-right corner is cut on a diagonal from (w, fy) to (fx, h) rather than rounded.
  path.lineTo(fx, h);
  path.lineTo(r, h);
  path.quadTo(0, h, 0, h - r);
  path.lineTo(0, r);
  path.quadTo(0, 0, r, 0);
  // The turned-up corner, a winking eye and the smile.
  path.moveTo(w, fy);
  // The fold's inner edge runs in from the right side and then curves down to the bottom.
  path.lineTo(fx + 0.1 * w, fy);
  path.quadTo(fx, fy, fx, h);
  path.moveTo(0.56 * w, 0.34 * h);
  path.lineTo(0.72 * w, 0.30 * h);
  path.moveTo(0.24 * w, 0.55 * h);
  path.quadTo(0.36 * w, 0.72 * h, 0.52 * w, 0.56 * h);
  QPen pen(color, l, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  pen.setMiterLimit(10);
  p.strokePath(path, pen);
  // The open eye is filled without a pen, so the stroke width does not widen it.
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(QPointF(0.32 * w, 0.34 * h), 0.075 * w, 0.075 * w);
}

namespace {

// The font starts from the bold window font, and its weight is then replaced by the caller's, for
// example QFont::Black.
void centredText(QPainter& p, const QString& text, const QRectF& box, double pixels, int weight, const QColor& color) {
  QFont font = windowFont({pixels, FontWeight::bold});
  font.setWeight(QFont::Weight(weight));
  p.setFont(font);
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

void paintTrayIcon(QPainter& p, TrayTab tab, const QRectF& box, const QColor& color) {
  // Paired with the restore at the end, so the pen, brush, font, render hint and the sticker's
  // translate do not reach the caller's painter.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = box.center();
  switch (tab) {
    case TrayTab::emoji: {
      // A smiling face about 16 pt across, drawn at a medium weight.
      const double r = 7;
      p.setPen(QPen(color, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(c, r, r);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(QPointF(c.x() - 2.6, c.y() - 2), 1.1, 1.4);
      p.drawEllipse(QPointF(c.x() + 2.6, c.y() - 2), 1.1, 1.4);
      QPainterPath smile;
      smile.moveTo(c.x() - 3.6, c.y() + 1.6);
      smile.quadTo(c.x(), c.y() + 5.4, c.x() + 3.6, c.y() + 1.6);
      p.strokePath(smile, QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap));
      break;
    }
    case TrayTab::sticker:
      // paintStickerGlyph draws from the origin, so the origin is moved to centre its 17×17 box on
      // c.
      p.translate(c.x() - 8.5, c.y() - 8.5);
      paintStickerGlyph(p, 17, 17, color);
      break;
    case TrayTab::gif: {
      // A 22×14 frame centred on c, which also serves as the text box.
      const QRectF frame(c.x() - 11, c.y() - 7, 22, 14);
      p.setPen(QPen(color, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(frame, 4, 4);
      centredText(p, "GIF", frame, 9, QFont::Black, color);
      break;
    }
    // The box is widened by 10 on each side while its centre stays the same.
    case TrayTab::kaomoji: centredText(p, ":-)", box.adjusted(-10, 0, 10, 0), 13, QFont::Black, color); break;
    case TrayTab::clipboard: {
      // A board with its clip, and a sheet with two lines on it.
      const QRectF board(c.x() - 6, c.y() - 6.5, 12, 14);
      p.setPen(QPen(color, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(board, 2.2, 2.2);
      p.setBrush(color);
      p.setPen(Qt::NoPen);
      // The clip is a filled bar spanning c.y − 8 to c.y − 4.8, across the board's top edge at c.y
      // − 6.5.
      p.drawRoundedRect(QRectF(c.x() - 3, c.y() - 8, 6, 3.2), 1.2, 1.2);
      p.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(c.x() - 3, c.y() - 0.5), QPointF(c.x() + 3, c.y() - 0.5));
      p.drawLine(QPointF(c.x() - 3, c.y() + 3), QPointF(c.x() + 1.5, c.y() + 3));
      break;
    }
  }
  p.restore();
}

TrayIconItem::TrayIconItem(QQuickItem* parent) : PaintedItem(parent) { setAntialiasing(true); }

void TrayIconItem::setTab(const QString& tab) {
  // Equal values return early, so nothing repaints and no signal fires. Both properties share the
  // changed signal.
  if (tab == tab_) return;
  tab_ = tab;
  update();
  emit changed();
}

void TrayIconItem::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
  emit changed();
}

void TrayIconItem::paint(QPainter* painter) {
  // An unknown tab name draws the emoji glyph, and the box is the item's whole area.
  paintTrayIcon(*painter, trayTab(tab_.toStdString()).value_or(TrayTab::emoji), QRectF(0, 0, width(), height()),
                color_);
}

}  // namespace zarvik::app
