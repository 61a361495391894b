// The settings window drawn off screen: the page the navigation names, in
// the light and the dark appearance. With ZARVIK_RENDER_DIR set it also
// writes the picture there (docs/settings-window.png is made this way).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <cstdlib>

#include "SettingsWindow.h"

namespace zarvik::app {
namespace {

QImage render(SettingsWindow& window) {
  QQuickWindow* w = window.window();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  return w->grabWindow();
}

TEST(SettingsWindowView, ShowsThePageAskedForInEitherAppearance) {
  WindowTheme theme = WindowTheme::light;
  SettingsWindow window({nullptr, nullptr, "zarvik", [&] { return theme; }, [] { return false; }});
  EXPECT_EQ(window.window(), nullptr);  // nothing is built before the first show
  window.show(ZarvikSection::dictionary);
  ASSERT_NE(window.window(), nullptr);
  EXPECT_EQ(window.window()->property("title").toString(), "Zarvik");
  const QImage light = render(window);
  ASSERT_FALSE(light.isNull());
  EXPECT_GT(qGray(light.pixel(light.width() - 10, light.height() - 10)), 200);

  window.applyAppearance(WindowTheme::dark);
  const QImage dark = render(window);
  EXPECT_LT(qGray(dark.pixel(dark.width() - 10, dark.height() - 10)), 60);
  EXPECT_EQ(Navigation::shared().section(), ZarvikSection::dictionary);

  if (const char* folder = std::getenv("ZARVIK_RENDER_DIR")) {
    QImage both(light.width() * 2 + 24, light.height(), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter p(&both);
    p.drawImage(0, 0, light);
    p.drawImage(light.width() + 24, 0, dark);
    p.end();
    EXPECT_TRUE(both.save(QString(folder) + "/settings-window.png"));
  }
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
