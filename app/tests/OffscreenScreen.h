// An offscreen screen the size of a desktop, so a window opens at its own
// size rather than within the offscreen default of 800 × 600. Call before
// the application object is made; the file may go once it is made.
#pragma once

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>

namespace zarvik::testing {

inline QString useDesktopSizedOffscreenScreen() {
  const QString file = QDir::temp().filePath(QString("zarvik-screen-%1.json").arg(getpid()));
  QFile config(file);
  if (config.open(QIODevice::WriteOnly))
    config.write(
        R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1}]})");
  config.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toUtf8());
  return file;
}

// The application object on such a screen.
struct DesktopSizedApplication {
  QString screen = useDesktopSizedOffscreenScreen();
  QGuiApplication app;
  DesktopSizedApplication(int& argc, char** argv) : app(argc, argv) { QFile::remove(screen); }
};

}  // namespace zarvik::testing
