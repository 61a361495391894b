// The settings window's icons: line drawings of a permissively licensed set,
// stroked in the colour the view asks for ("image://icon/keyboard?1a1a1a").
#pragma once

#include <QQuickImageProvider>

namespace zarvik::app {

class IconProvider : public QQuickImageProvider {
 public:
  // Icons are looked up under folder/<name>.svg.
  explicit IconProvider(QString folder = QStringLiteral(":/zarvik/settings/icons"));
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

 private:
  QString folder_;
};

}  // namespace zarvik::app
