#include "QtScheduler.h"

#include <QCoreApplication>
#include <QTimer>
#include <cmath>

namespace zarvik::platform {

QtScheduler::QtScheduler() {
  if (auto* app = QCoreApplication::instance()) context_.moveToThread(app->thread());
}

QtScheduler::~QtScheduler() {
  for (auto& [token, timer] : timers_) delete timer.data();
}

Scheduler::Token QtScheduler::start(double seconds, Task task, bool repeating) {
  const Token token = next_++;
  auto* timer = new QTimer(&context_);
  timer->setSingleShot(!repeating);
  timer->setTimerType(Qt::PreciseTimer);
  const double ms = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, 2.0e9) : 0.0;
  timer->setInterval(static_cast<int>(std::llround(ms)));
  QObject::connect(timer, &QTimer::timeout, &context_, [this, token, timer, repeating, task = std::move(task)] {
    if (!repeating) {
      timers_.erase(token);
      timer->deleteLater();
    }
    task();
  });
  timers_[token] = timer;
  timer->start();
  return token;
}

Scheduler::Token QtScheduler::after(double seconds, Task task) { return start(seconds, std::move(task), false); }

Scheduler::Token QtScheduler::every(double seconds, Task task) { return start(seconds, std::move(task), true); }

void QtScheduler::cancel(Token token) {
  auto it = timers_.find(token);
  if (it == timers_.end()) return;
  if (it->second) {
    it->second->stop();
    it->second->deleteLater();
  }
  timers_.erase(it);
}

void QtScheduler::post(Task task) { QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection); }

}  // namespace zarvik::platform
