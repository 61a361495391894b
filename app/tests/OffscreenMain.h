// The main of the tests that draw views off screen: Qt's offscreen
// platform and the software renderer, so pictures come out the same
// without a display or a graphics device.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickWindow>

inline int offscreenTestMain(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
