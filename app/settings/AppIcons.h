// Application icons for the history rows and the excluded-app chips, by
// "image://appicon/<client name>": the icon that the application's desktop
// entry names, from the icon theme or its file, drawn once per application.
#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <functional>
#include <optional>
#include <string>

namespace zarvik::app {

class AppIcons final : public QQuickImageProvider {
 public:
  // Answers the desktop entry's icon (a theme name or a file) for a client.
  using Lookup = std::function<std::optional<std::string>(const std::string& appID)>;
  explicit AppIcons(Lookup lookup);
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

 private:
  Lookup lookup_;
  QMutex lock_;
  QHash<QString, QImage> drawn_;
};

}  // namespace zarvik::app
