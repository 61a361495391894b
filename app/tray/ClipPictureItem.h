// A copied picture's thumbnail in the tray's clipboard tab, looked up by
// the entry's id in the clipboard history, fitted and rounded.
#pragma once

#include "PaintedItems.h"

namespace zarvik::app {

class ClipPictureItem : public PaintedItem {
  Q_OBJECT
  Q_PROPERTY(QString clipId READ clipId WRITE setClipId NOTIFY changed)
 public:
  explicit ClipPictureItem(QQuickItem* parent = nullptr);
  QString clipId() const { return id_; }
  void setClipId(const QString& id);
  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QString id_;
};

// The tray's own view types, beside the suggestion window's, for the tray's
// views to use. Safe to call more than once.
void registerTrayTypes();

}  // namespace zarvik::app
