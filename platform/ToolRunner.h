// Runs other programs with argument lists (never through a shell).
#pragma once

#include <string>
#include <vector>

namespace zarvik::platform {

struct ToolResult {
  int exitCode = -1;  // -1: it could not be started or was killed
  std::string output;
};

class ToolRunner {
 public:
  virtual ~ToolRunner() = default;
  // Runs argv[0] (looked up in PATH) and waits for it, collecting its
  // standard output.
  virtual ToolResult run(const std::vector<std::string>& argv) = 0;
  // The same for a probe whose complaints are not ours to show: its
  // standard error goes nowhere.
  virtual ToolResult runQuietly(const std::vector<std::string>& argv) { return run(argv); }
  // Starts it and does not wait. False when it could not be started.
  virtual bool start(const std::vector<std::string>& argv) = 0;
};

class ProcessToolRunner final : public ToolRunner {
 public:
  ToolResult run(const std::vector<std::string>& argv) override;
  ToolResult runQuietly(const std::vector<std::string>& argv) override;
  bool start(const std::vector<std::string>& argv) override;
};

// Answers from a script and records every call.
class RecordingToolRunner final : public ToolRunner {
 public:
  ToolResult run(const std::vector<std::string>& argv) override {
    calls.push_back(argv);
    return answer;
  }
  bool start(const std::vector<std::string>& argv) override {
    calls.push_back(argv);
    return answer.exitCode == 0;
  }
  std::vector<std::vector<std::string>> calls;
  ToolResult answer{0, ""};
};

}  // namespace zarvik::platform
