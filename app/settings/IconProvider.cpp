#include "IconProvider.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

namespace zarvik::app {

IconProvider::IconProvider(QString folder)
    : QQuickImageProvider(QQuickImageProvider::Image), folder_(std::move(folder)) {}

QImage IconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  const QString name = id.section('?', 0, 0);
  const QColor color(QLatin1Char('#') + id.section('?', 1));
  const QSize wanted = requestedSize.isValid() ? requestedSize : QSize(18, 18);
  QImage image;
  // A name is one plain word: it can never reach outside the icon folder.
  static const QRegularExpression plain(QStringLiteral("^[a-z0-9-]+$"));
  QFile file(folder_ + '/' + name + QStringLiteral(".svg"));
  if (plain.match(name).hasMatch() && file.open(QIODevice::ReadOnly)) {
    QByteArray svg = file.readAll();
    svg.replace("currentColor", (color.isValid() ? color : QColor(Qt::black)).name().toLatin1());
    QBuffer buffer(&svg);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(wanted);
    image = reader.read();
  }
  // A missing icon or image plugin leaves an empty space of the same size.
  if (image.isNull()) {
    image = QImage(wanted, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
  }
  if (size) *size = image.size();
  return image;
}

}  // namespace zarvik::app
