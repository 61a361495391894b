/*
 * AppIcons draws each application's icon once per size and keeps it in drawn_, guarded by lock_.
 * The cache is checked under the lock, the lookup and drawing happen outside it, and the result,
 * even a null image, is stored.
 */
#include "AppIcons.h"

#include <QIcon>
#include <QUrl>

namespace zarvik::app {

AppIcons::AppIcons(Lookup lookup) : QQuickImageProvider(QQuickImageProvider::Image), lookup_(std::move(lookup)) {}

QImage AppIcons::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  // The larger requested side is drawn as a square: a 48×32 request gives 48; an invalid size uses
  // 32.
  const int side = requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 32;
  const QString key = id + QLatin1Char('@') + QString::number(side);
  {
    QMutexLocker guard(&lock_);
    if (auto it = drawn_.constFind(key); it != drawn_.constEnd()) {
      if (size) *size = it->size();
      return *it;
    }
  }
  QImage image;
  // The id arrives percent-encoded, so "my%20app" looks up "my app".
  const std::string appID = QUrl::fromPercentEncoding(id.toUtf8()).toStdString();
  if (auto icon = lookup_ ? lookup_(appID) : std::nullopt) {
    const QString name = QString::fromStdString(*icon);
    // A desktop entry names a theme icon or gives an absolute file.
    QIcon found = name.startsWith(QLatin1Char('/')) ? QIcon(name) : QIcon::fromTheme(name);
    if (!found.isNull()) image = found.pixmap(side, side).toImage();
  }
  QMutexLocker guard(&lock_);
  drawn_.insert(key, image);
  if (size) *size = image.size();
  return image;
}

}  // namespace zarvik::app
