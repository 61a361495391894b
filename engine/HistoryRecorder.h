// Cuts committed text into typing sessions, one application at a time, and
// hands every finished session to `onFinish`. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "HistoryEntry.h"

struct CoreRecorder;

namespace zarvik {

class HistoryRecorder {
 public:
  struct App {
    std::string id;    // bundle identifier
    std::string name;  // display name
    bool operator==(const App&) const = default;
  };
  using FinishHandler = std::function<void(const HistoryEntry&)>;

  // Sessions are cut after pauses of more than 120 s until told otherwise.
  explicit HistoryRecorder(FinishHandler onFinish = {});
  ~HistoryRecorder();
  HistoryRecorder(const HistoryRecorder&) = delete;
  HistoryRecorder& operator=(const HistoryRecorder&) = delete;

  // Called with each finished session, before record or flush returns.
  FinishHandler onFinish;

  double idleLimit() const { return idleLimit_; }
  void setIdleLimit(double seconds);

  // The open session's text so far.
  std::string text() const;
  void record(const std::string& text, const App& app, Moment at);
  void deleteBackward(const App& app, Moment at);
  void flush();

 private:
  void finished(char* entryJSON);

  CoreRecorder* handle_;
  double idleLimit_ = 120;
};

}  // namespace zarvik
