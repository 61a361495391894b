// The keyboard input source of the session: which input-method engine is
// selected.
#pragma once

#include <functional>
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

  // The same two, answered later on this thread's loop. A process that is
  // itself one of the daemon's engines asks this way: the daemon may be
  // waiting on that process (to make an engine, or for a key) while it would
  // wait on the daemon. Where nothing is asked of a daemon, they answer at
  // once.
  virtual void currentEngineLater(std::function<void(std::optional<std::string>)> answer) { answer(currentEngine()); }
  virtual void selectEngineLater(const std::string& name, std::function<void(bool)> done) {
    const bool selected = selectEngine(name);
    if (done) done(selected);
  }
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
  void currentEngineLater(std::function<void(std::optional<std::string>)> answer) override;
  void selectEngineLater(const std::string& name, std::function<void(bool)> done) override;
};

}  // namespace zarvik::platform
