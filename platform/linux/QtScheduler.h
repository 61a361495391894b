// The main queue on Qt's event loop.
#pragma once

#include <QObject>
#include <QPointer>
#include <map>

#include "../Scheduler.h"

class QTimer;

namespace zarvik::platform {

class QtScheduler final : public Scheduler {
 public:
  QtScheduler();
  ~QtScheduler() override;
  Token after(double seconds, Task task) override;
  Token every(double seconds, Task task) override;
  void cancel(Token token) override;
  void post(Task task) override;

 private:
  Token start(double seconds, Task task, bool repeating);
  QObject context_;
  std::map<Token, QPointer<QTimer>> timers_;
  Token next_ = 1;
};

}  // namespace zarvik::platform
