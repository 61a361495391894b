// The main of test programs that need a Qt GUI application (clipboard, Qt
// Quick items, windows), drawn off screen on a desktop-sized screen.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>

#include "OffscreenScreen.h"

int main(int argc, char** argv) {
  const QString screen = zarvik::testing::useDesktopSizedOffscreenScreen();
  QGuiApplication app(argc, argv);
  QFile::remove(screen);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
