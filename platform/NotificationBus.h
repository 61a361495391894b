// Notifications between processes of the user's session: a name, an
// optional text object and a dictionary of user information.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zarvik::platform {

struct Notification {
  std::string name;
  // Only a text object is kept; any other object reads as none.
  std::optional<std::string> object;
  // A JSON object; values the bus cannot represent are left out.
  nlohmann::json userInfo = nlohmann::json::object();
  // Posted by this very process (as opposed to any other program).
  bool fromThisProcess = false;
};

class NotificationBus {
 public:
  using Handler = std::function<void(const Notification&)>;
  virtual ~NotificationBus() = default;
  // Delivered at once to every observer of the name in the session.
  virtual void post(const std::string& name, const std::optional<std::string>& object,
                    const nlohmann::json& userInfo = nlohmann::json::object()) = 0;
  // Handlers run on the main thread, for as long as the bus lives.
  virtual void observe(const std::string& name, Handler handler) = 0;
};

// Delivers posts straight to its own observers; records them for tests.
class LocalNotificationBus final : public NotificationBus {
 public:
  void post(const std::string& name, const std::optional<std::string>& object,
            const nlohmann::json& userInfo = nlohmann::json::object()) override;
  void observe(const std::string& name, Handler handler) override;
  // Delivers as if another program had posted it.
  void deliverFromOutside(Notification notification);

  std::vector<Notification> posted;

 private:
  void deliver(const Notification& notification);
  std::vector<std::pair<std::string, Handler>> observers_;
};

}  // namespace zarvik::platform
