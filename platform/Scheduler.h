// The main queue and delayed work on it, and serial background queues.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zarvik::platform {

class Scheduler {
 public:
  using Task = std::function<void()>;
  using Token = uint64_t;

  virtual ~Scheduler() = default;
  // Runs the task on the main thread after `seconds`; cancel() before it runs
  // drops it.
  virtual Token after(double seconds, Task task) = 0;
  // Runs the task on the main thread every `seconds` until cancelled.
  virtual Token every(double seconds, Task task) = 0;
  virtual void cancel(Token token) = 0;
  // Runs the task on the main thread soon; callable from any thread.
  virtual void post(Task task) = 0;
};

// One background thread running its tasks one after another, in order.
class SerialQueue {
 public:
  explicit SerialQueue(std::string label);
  // Runs what was submitted, then stops the thread.
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  const std::string& label() const { return label_; }
  void async(Scheduler::Task task);
  // Waits until every task submitted before this call has run.
  void drain();

 private:
  void run();
  std::string label_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Scheduler::Task> tasks_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zarvik::platform
