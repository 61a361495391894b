// A clock and a main queue that move only when a test says so.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "../Clock.h"
#include "../Scheduler.h"

namespace zarvik::platform {

class ManualClock final : public Clock {
 public:
  explicit ManualClock(double start = 1'780'000'000.0) : now_(start) {}
  double now() const override { return now_; }
  void set(double t) { now_ = t; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_;
};

// Tasks may be posted from any thread (a worker handing its answer to the
// main queue); they run only in advance(), on the thread that calls it.
class ManualScheduler final : public Scheduler {
 public:
  explicit ManualScheduler(ManualClock& clock) : clock_(clock) {}

  Token after(double seconds, Task task) override { return add(seconds, std::move(task), 0); }
  Token every(double seconds, Task task) override { return add(seconds, std::move(task), seconds); }
  void cancel(Token token) override {
    std::lock_guard lock(mutex_);
    items_.erase(token);
  }
  void post(Task task) override { add(0, std::move(task), 0); }

  // Moves the clock forward, running every task that falls due on the way,
  // each at its own time, in time order.
  void advance(double seconds) {
    const double end = clock_.now() + seconds;
    for (;;) {
      Task task;
      {
        std::lock_guard lock(mutex_);
        auto next = items_.end();
        for (auto it = items_.begin(); it != items_.end(); ++it)
          if (it->second.due <= end && (next == items_.end() || it->second.due < next->second.due)) next = it;
        if (next == items_.end()) break;
        if (next->second.due > clock_.now()) clock_.set(next->second.due);
        task = next->second.task;
        if (next->second.interval > 0) next->second.due += next->second.interval;
        else items_.erase(next);
      }
      task();
    }
    clock_.set(end);
  }
  void runPending() { advance(0); }
  size_t pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

 private:
  struct Item {
    double due;
    double interval;
    Task task;
  };
  Token add(double seconds, Task task, double interval) {
    std::lock_guard lock(mutex_);
    const Token token = next_++;
    items_[token] = Item{clock_.now() + seconds, interval, std::move(task)};
    return token;
  }
  ManualClock& clock_;
  mutable std::mutex mutex_;
  std::map<Token, Item> items_;
  Token next_ = 1;
};

}  // namespace zarvik::platform
