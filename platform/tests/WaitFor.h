// Waiting in tests for what the event loop brings (a window shown, a reply
// come, a worker done): by a condition, never by a pause. The time limit
// only ends a wait for something that never comes, so a broken build fails
// instead of hanging; a test never passes because time went by.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

namespace zarvik::testing {

// Runs the event loop until `condition` holds; false when it still does not
// once `limitMs` have passed.
inline bool waitUntil(const std::function<bool()>& condition, int limitMs = 10'000) {
  const QDeadlineTimer deadline(limitMs);
  while (!condition()) {
    if (deadline.hasExpired()) return condition();
    // Sleeps until an event comes, and looks again at least every 10 ms
    // for what changes outside the loop (another process, the X server).
    QTimer tick;
    tick.setSingleShot(true);
    tick.start(10);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

}  // namespace zarvik::testing
