// Notifications over a real session bus (the test runs under its own
// dbus-run-session): posts of this process and of another program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QVariantMap>

#include "WaitFor.h"
#include "linux/DBusNotificationBus.h"

namespace zarvik::platform {
namespace {

std::vector<Notification> waitFor(std::vector<Notification>& got, size_t count) {
  zarvik::testing::waitUntil([&] { return got.size() >= count; });
  return got;
}

TEST(DBusNotificationBus, DeliversPostsAndTellsOursFromOthers) {
  DBusNotificationBus bus;
  ASSERT_TRUE(bus.connected());
  std::vector<Notification> got;
  bus.observe("com.tovarin.zarvik.open", [&](const Notification& n) { got.push_back(n); });
  bus.observe("com.tovarin.zarvik.other", [&](const Notification&) { ADD_FAILURE() << "wrong name delivered"; });

  bus.post("com.tovarin.zarvik.open", std::string("onscreen"), {{"text", "a b enter"}, {"n", 2}});
  waitFor(got, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].object, "onscreen");
  EXPECT_EQ(got[0].userInfo["text"], "a b enter");
  EXPECT_EQ(got[0].userInfo["n"], 2);
  EXPECT_TRUE(got[0].fromThisProcess);

  // Another program, the way a user or a script sends it.
  const QStringList common = {"--session", "--type=signal", "/com/tovarin/zarvik", "com.tovarin.zarvik.open"};
  ASSERT_EQ(QProcess::execute("dbus-send", common + QStringList{"string:history"}), 0);
  ASSERT_EQ(QProcess::execute("dbus-send", common + QStringList{"int32:7"}), 0);
  ASSERT_EQ(QProcess::execute("dbus-send", common + QStringList{"string:onscreen", "dict:string:string:text,x"}), 0);
  ASSERT_EQ(QProcess::execute("dbus-send", common), 0);
  // Types nobody should send: read where they can be, never a crash.
  ASSERT_EQ(QProcess::execute("dbus-send", common + QStringList{"string:home", "dict:int32:string:1,x"}), 0);
  ASSERT_EQ(QProcess::execute("dbus-send", common + QStringList{"string:home", "array:string:a,b", "int32:3"}), 0);
  ASSERT_EQ(QProcess::execute("dbus-send", common + QStringList{"string:home", "variant:int32:3"}), 0);
  waitFor(got, 8);
  ASSERT_EQ(got.size(), 8u);
  for (size_t i = 5; i < 8; ++i) {
    EXPECT_EQ(got[i].object, "home");
    EXPECT_TRUE(got[i].userInfo.empty());
  }
  EXPECT_EQ(got[1].object, "history");
  EXPECT_FALSE(got[1].fromThisProcess);
  EXPECT_EQ(got[2].object, std::nullopt);  // a number is no object
  EXPECT_EQ(got[3].object, "onscreen");
  EXPECT_EQ(got[3].userInfo["text"], "x");
  EXPECT_FALSE(got[3].fromThisProcess);
  EXPECT_EQ(got[4].object, std::nullopt);
  EXPECT_TRUE(got[4].userInfo.empty());
}

// A sender's notification with a hundred thousand values is refused whole
// before it is converted; the next one arrives as ever.
TEST(DBusNotificationBus, RefusesANotificationThatCarriesTooMuch) {
  DBusNotificationBus bus;
  ASSERT_TRUE(bus.connected());
  std::vector<Notification> got;
  bus.observe("com.tovarin.zarvik.open", [&](const Notification& n) { got.push_back(n); });
  // A sender of its own on the bus (dbus-send's arguments cannot be that long).
  auto sender = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "hostile-sender");
  ASSERT_TRUE(sender.isConnected());
  QVariantMap members;
  for (int i = 0; i < 100'000; ++i) members.insert(QString("k%1").arg(i), QString("v"));
  auto flood = QDBusMessage::createSignal("/com/tovarin/zarvik", "com.tovarin.zarvik", "open");
  flood << QString("converter") << members;
  ASSERT_TRUE(sender.send(flood));
  auto next = QDBusMessage::createSignal("/com/tovarin/zarvik", "com.tovarin.zarvik", "open");
  next << QString("history") << QVariantMap{{"text", QString("x")}};
  ASSERT_TRUE(sender.send(next));
  waitFor(got, 1);
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].object, "history");
  EXPECT_EQ(got[0].userInfo["text"], "x");
  EXPECT_FALSE(got[0].fromThisProcess);
  QDBusConnection::disconnectFromBus("hostile-sender");
}

}  // namespace
}  // namespace zarvik::platform

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
