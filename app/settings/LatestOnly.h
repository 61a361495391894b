// Slow reads for a page, off the window's thread: requests made while one
// runs are merged into a single run of the newest, and each result is handed
// back on the page's own thread with the page as context, so nothing reaches
// a page that is gone.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "Scheduler.h"

namespace zarvik::app {

class LatestOnly {
 public:
  // The work runs on the queue and answers what to do on the page's thread.
  using Work = std::function<std::function<void()>()>;

  // `dropSuperseded`: a result whose request was overtaken by a newer one is
  // not handed over (a search for what the user no longer types); otherwise
  // every finished run is handed over (figures that only get newer).
  LatestOnly(QObject* page, std::string label, bool dropSuperseded)
      : page_(page), dropSuperseded_(dropSuperseded), queue_(std::move(label)) {}
  ~LatestOnly() { queue_.drain(); }
  LatestOnly(const LatestOnly&) = delete;
  LatestOnly& operator=(const LatestOnly&) = delete;

  void request(Work work) {
    std::lock_guard guard(state_->lock);
    state_->pending = std::move(work);
    ++state_->requested;
    if (state_->scheduled) return;
    state_->scheduled = true;
    queue_.async([state = state_, page = page_, drop = dropSuperseded_] { run(state, page, drop); });
  }

  // Whether a request has not been handed over yet.
  bool busy() const {
    std::lock_guard guard(state_->lock);
    return state_->delivered != state_->requested;
  }
  // Waits until the queue is idle (results may still be on their way to the
  // page's thread).
  void drain() { queue_.drain(); }

 private:
  struct State {
    mutable std::mutex lock;
    Work pending;
    bool scheduled = false;
    uint64_t requested = 0;
    uint64_t delivered = 0;  // on the page's thread
  };

  static void run(const std::shared_ptr<State>& state, QPointer<QObject> page, bool drop) {
    for (;;) {
      Work work;
      uint64_t generation;
      {
        std::lock_guard guard(state->lock);
        if (!state->pending) {
          state->scheduled = false;
          return;
        }
        work = std::move(state->pending);
        state->pending = nullptr;
        generation = state->requested;
      }
      auto deliver = work();
      if (!page) continue;
      QMetaObject::invokeMethod(
          page.data(),
          [state, generation, drop, deliver = std::move(deliver)] {
            {
              std::lock_guard guard(state->lock);
              if (drop && generation != state->requested) return;
              state->delivered = std::max(state->delivered, generation);
            }
            if (deliver) deliver();
          },
          Qt::QueuedConnection);
    }
  }

  QPointer<QObject> page_;
  const bool dropSuperseded_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  platform::SerialQueue queue_;
};

}  // namespace zarvik::app
