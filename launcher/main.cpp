// Zarvik Keyboard, the launcher: opens the installed Zarvik's settings
// window, runs the hourly update check for the systemd timer, and shows each
// update notification once. Every start does one short job and ends.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "Files.h"
#include "LauncherRules.h"
#include "NotificationBus.h"
#include "Paths.h"
#include "Staging.h"
#include "ToolRunner.h"
#include "UpdateFeed.h"
#include "linux/DBusNotificationBus.h"
#include "linux/FileUserDefaults.h"

using namespace zarvik;
namespace fs = std::filesystem;

namespace {

// The maker's feed; the application's tovarinURL does not move it. A mirror
// (or a test's server on this machine) may stand in through the environment.
std::string feedURL() {
  if (const char* url = std::getenv("ZARVIK_UPDATE_FEED_URL"); url && *url) return url;
  return "https://tovarin.com/zarvik-keyboard/latest.json";
}

struct Launcher : QObject {
  platform::Paths paths = platform::Paths::current();
  platform::files::FileWriter writer;
  std::unique_ptr<platform::FileUserDefaults> defaults;
  platform::ProcessToolRunner tools;
  fs::path installed;  // the installed copy's stable folder
  uint notification = 0;

  Launcher() {
    if (auto root = paths.installRoot()) installed = *root / "current";
    const fs::path folder = paths.configFolder().value_or(fs::temp_directory_path());
    defaults = std::make_unique<platform::FileUserDefaults>(folder / "com.tovarin.zarvik.keyboard.json", writer);
  }

  std::optional<std::string> marker(const char* key) {
    auto value = defaults->object(key);
    if (value && value->is_string()) return value->get<std::string>();
    return std::nullopt;
  }

  void openZarvik() {
    tools.start({(installed / "bin/zarvik").string(), "--show-window"});
    platform::DBusNotificationBus bus;
    bus.post("com.tovarin.zarvik.open", std::string("home"));
  }

  // Posts through the desktop's notification server; the exit follows once
  // the notification is closed or clicked, or the mode's time runs out.
  void notify(const std::string& version, bool ready, const std::string& title, const std::string& body) {
    if (!launcher::shouldNotify(version, ready, marker(launcher::availableMarkerKey),
                                marker(launcher::readyMarkerKey))) {
      QCoreApplication::exit(0);
      return;
    }
    QDBusInterface server("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                          "org.freedesktop.Notifications", QDBusConnection::sessionBus());
    QVariantMap hints{{"desktop-entry", "zarvik"}, {"sound-name", "message-new-instant"}};
    // One id per version ("zarvik-update-<version>") is the markers' job here:
    // a ready notice replaces nothing the server still shows of ours.
    QDBusReply<uint> reply = server.call("Notify", "Zarvik Keyboard", uint(0),
                                         QString::fromStdString((installed / "share/zarvik/zarvik.svg").string()),
                                         QString::fromStdString(title), QString::fromStdString(body),
                                         QStringList{"default", "Open Zarvik"}, hints, int(-1));
    if (!reply.isValid()) {
      QTimer::singleShot(1000, [] { QCoreApplication::exit(1); });
      return;
    }
    notification = reply.value();
    defaults->set(ready ? launcher::readyMarkerKey : launcher::availableMarkerKey, version);
    writer.flush();
    auto bus = QDBusConnection::sessionBus();
    bus.connect("org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                "ActionInvoked", this, SLOT(actionInvoked(uint, QString)));
    bus.connect("org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                "NotificationClosed", this, SLOT(closed(uint, uint)));
  }

  Q_OBJECT
 public slots:
  void actionInvoked(uint id, QString) {
    if (id != notification) return;
    openZarvik();
    QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
  }
  void closed(uint id, uint) {
    if (id == notification) QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  Launcher launcher;
  const auto mode = launcher::chooseMode(args);

  switch (mode.kind) {
    case launcher::Mode::notify:
      QTimer::singleShot(0, [&] { launcher.notify(mode.version, mode.ready, mode.title, mode.body); });
      QTimer::singleShot(120000, [] { QCoreApplication::exit(0); });
      return app.exec();

    case launcher::Mode::checkUpdates: {
      const std::string version = updates::bundleVersion(launcher.installed);
      if (version.empty()) return 0;
      // The fetch blocks this thread, which has nothing else to do yet.
      const auto reply = updates::fetchText(feedURL(), 20);
      if (!reply.transferred || reply.status != 200 || reply.body.empty()) return 0;
      const auto feed = updates::decodeFeed(reply.body);
      if (!feed || !updates::isNewerVersion(feed->release.version, version)) return 0;
      const std::string title = "Zarvik " + feed->release.version + " is available";
      const std::string body = (feed->notes ? *feed->notes + " " : std::string()) + "Open Zarvik to update.";
      QTimer::singleShot(0, [&] { launcher.notify(feed->release.version, false, title, body); });
      QTimer::singleShot(150000, [] { QCoreApplication::exit(0); });
      return app.exec();
    }

    case launcher::Mode::open:
      if (!fs::exists(launcher.installed / "bin/zarvik")) {
        std::fprintf(stderr,
                     "Zarvik Keyboard isn't installed\nOpen the Zarvik Keyboard folder and run its installer.\n");
        QDBusInterface server("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                              "org.freedesktop.Notifications", QDBusConnection::sessionBus());
        server.call("Notify", "Zarvik Keyboard", uint(0), "", "Zarvik Keyboard isn't installed",
                    "Open the Zarvik Keyboard folder and run its installer.", QStringList{}, QVariantMap{}, int(-1));
        return 1;
      }
      launcher.openZarvik();
      QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
      QTimer::singleShot(10000, [] { QCoreApplication::exit(0); });
      return app.exec();
  }
  return 0;
}

#include "main.moc"
