// The stores a settings page works on, over a temporary data folder and the
// real in-memory engine: settings, navigation and the spell checker.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <memory>

#include "Files.h"
#include "Navigation.h"
#include "SpellChecker.h"
#include "TempFolder.h"
#include "TestEngine.h"
#include "UserDefaults.h"
#include "WaitFor.h"
#include "ZarvikSettings.h"

namespace zarvik::testing {

class PageFixture : public ::testing::Test {
 protected:
  static std::shared_ptr<SuggestionEngine> engine() { return testEngine(); }

  PageFixture()
      : settings({tmp.path(), &defaults, &writer, [] { return engine(); }, [] {}, [](app::WindowTheme) {}}),
        checker(engine(), tmp / "spelling-words.json") {
    // The process has one spell checker: start every test without the
    // words an earlier one added.
    for (const auto& w : checker.words()) checker.remove(w);
  }
  ~PageFixture() override {
    for (const auto& w : checker.words()) checker.remove(w);
    writer.flush();
    engine()->flush();  // the words file, before the folder goes
  }

  // Runs the event loop until the condition holds.
  static bool waitFor(const std::function<bool()>& condition) { return zarvik::testing::waitUntil(condition); }

  TempFolder tmp;
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  app::ZarvikSettings settings;
  app::Navigation navigation;
  SpellChecker checker;
};

}  // namespace zarvik::testing
