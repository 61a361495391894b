// Notifications as signals on the D-Bus session bus: the notification
// "a.b.c.name" is the signal "name" of interface "a.b.c" on the object path
// "/a/b/c", carrying the object as a string (empty for none) and, optionally,
// the user information as a{sv}.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <map>

#include "../NotificationBus.h"

namespace zarvik::platform {

class DBusNotificationBus final : public QObject, public NotificationBus {
  Q_OBJECT
 public:
  // Uses the session bus; connected() is false when there is none.
  DBusNotificationBus();
  // Uses the bus at that address (another session's bus).
  explicit DBusNotificationBus(const std::string& address);
  bool connected() const;

  void post(const std::string& name, const std::optional<std::string>& object,
            const nlohmann::json& userInfo = nlohmann::json::object()) override;
  void observe(const std::string& name, Handler handler) override;

  // The notification a signal message stands for (none when it has no
  // usable name). Public for tests.
  static std::optional<Notification> decode(const QDBusMessage& message, const QString& ownService);

 private slots:
  void received(const QDBusMessage& message);

 private:
  QDBusConnection connection_;
  std::multimap<std::string, Handler> handlers_;
};

}  // namespace zarvik::platform
