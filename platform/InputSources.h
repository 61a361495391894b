// The keyboard input source of the session: which input-method engine is
// selected.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zarvik::platform {

class InputSources {
 public:
  virtual ~InputSources() = default;
  virtual std::optional<std::string> currentEngine() = 0;
  virtual bool selectEngine(const std::string& name) = 0;
  // The engines the user has turned on, in the user's order.
  virtual std::vector<std::string> enabledEngines() = 0;
  // Adds the engine to the end of the user's list; false when it could not.
  virtual bool enableEngine(const std::string& name) = 0;
};

// IBus's global engine, asked of the daemon the process is connected to
// through IBus's own library, and the user's list of engines in IBus's
// settings, read and written in process through GSettings: no program is
// started for either.
class IBusInputSources final : public InputSources {
 public:
  std::optional<std::string> currentEngine() override;
  bool selectEngine(const std::string& name) override;
  std::vector<std::string> enabledEngines() override;
  bool enableEngine(const std::string& name) override;
};

}  // namespace zarvik::platform
