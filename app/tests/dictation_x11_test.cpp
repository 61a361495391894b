// The dictation panel on a real X server (Xvfb): a titled window that asks
// never to be given the keyboard focus, so the field dictated into keeps
// it while the panel's buttons are clicked, and a first click acts at once.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include "QuickItems.h"
#include "Dictation.h"
#include "DictationPanel.h"
#include "linux/QtScheduler.h"
#include "linux/QtScreens.h"

namespace zarvik::app {
namespace {

void wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(5000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(DictationPanelOnX11, KeepsTheFocusInTheFieldAndActsOnTheFirstClick) {
  QWindow field;  // the text field's window, focused
  field.setGeometry(40, 40, 300, 120);
  field.show();
  field.requestActivate();
  wait(300);
  ASSERT_EQ(QGuiApplication::focusWindow(), &field);

  platform::QtScheduler main;
  platform::QtScreens screens;
  Dictation::Context c;
  c.main = &main;
  Dictation dictation(std::move(c));
  int settings = 0;
  DictationPanelWindow panel(dictation, {&screens, [] { return false; }, [&] { ++settings; }});
  panel.show();
  wait(400);
  auto* view = panel.view();
  ASSERT_TRUE(view->isExposed());
  const QString id = QString::number(view->winId());
  EXPECT_TRUE(run("xwininfo", {"-id", id}).contains("Map State: IsViewable"));
  EXPECT_TRUE(run("xprop", {"-id", id, "WM_HINTS"}).contains("Client accepts input or input focus: False"));
  EXPECT_TRUE(run("xprop", {"-id", id, "WM_NAME"}).contains("\"Zarvik dictation\""));
  EXPECT_EQ(view->width(), 370);
  EXPECT_EQ(QGuiApplication::focusWindow(), &field) << "showing the panel takes no focus";

  auto* button = zarvik::testing::findNamed(view->rootObject(), "settings");
  ASSERT_NE(button, nullptr);
  // The X server counts in device pixels.
  const QPoint at =
      view->mapToGlobal(button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint()) *
      view->devicePixelRatio();
  run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
  wait(300);
  EXPECT_EQ(settings, 1) << "the first click acts";
  EXPECT_EQ(QGuiApplication::focusWindow(), &field) << "and leaves the focus where it was";
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
