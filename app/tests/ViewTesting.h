// What the view tests share: letting a scene catch up with what was just
// done to it, and writing its pictures where a person can look at them.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace zarvik::testing {

// Posted events and deferred deletions run a few rounds: bindings, loaders
// and the deletions they cause each need one.
inline void settle(int rounds = 10) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The picture as `<name>.png` in $ZARVIK_RENDER_DIR when it is set.
inline void saveForLooking(const QImage& image, const QString& name) {
  if (const char* folder = std::getenv("ZARVIK_RENDER_DIR")) {
    EXPECT_TRUE(image.save(QString(folder) + "/" + name + ".png")) << name.toStdString();
  }
}
inline void saveForLooking(const QImage& image, const std::string& name) {
  saveForLooking(image, QString::fromStdString(name));
}
inline void saveForLooking(const QImage& image, const char* name) { saveForLooking(image, QString::fromUtf8(name)); }

}  // namespace zarvik::testing
