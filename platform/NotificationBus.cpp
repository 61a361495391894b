/*
 * Delivers posts within this process only. post records a copy in posted and then calls every
 * handler observing that name, in the order they were added. deliverFromOutside delivers the same
 * way with fromThisProcess false and does not record. A userInfo that is not a JSON object is
 * replaced by an empty object.
 */
#include "NotificationBus.h"

namespace zarvik::platform {

void LocalNotificationBus::post(const std::string& name, const std::optional<std::string>& object,
                                const nlohmann::json& userInfo) {
  Notification n{name, object, userInfo.is_object() ? userInfo : nlohmann::json::object(), true};
  posted.push_back(n);
  deliver(n);
}

void LocalNotificationBus::observe(const std::string& name, Handler handler) {
  observers_.emplace_back(name, std::move(handler));
}

void LocalNotificationBus::deliverFromOutside(Notification notification) {
  notification.fromThisProcess = false;
  deliver(notification);
}

void LocalNotificationBus::deliver(const Notification& notification) {
  for (const auto& [name, handler] : observers_)
    if (name == notification.name) handler(notification);
}

}  // namespace zarvik::platform
