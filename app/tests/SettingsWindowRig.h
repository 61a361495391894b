// The real settings window in a view test: shown on one section over the
// context the test fills, and the parts of it a test finds and clicks.
#pragma once

#include <QPointF>
#include <functional>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "QuickItems.h"
#include "SettingsWindow.h"
#include "ViewTesting.h"

namespace zarvik::testing {

class SettingsWindowRig {
 protected:
  app::SettingsWindow& showWindow(app::SettingsWindow::Context context, std::optional<app::ZarvikSection> section) {
    window = std::make_unique<app::SettingsWindow>(std::move(context));
    window->show(section);
    settle();
    return *window;
  }

  QQuickItem* find(const QString& name) const { return findNamed(window->window()->contentItem(), name); }
  // The page the window shows.
  QQuickItem* page() const {
    auto* loader = find("pageLoader");
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
  }
  template <class Model = QObject>
  Model* pageModel() const {
    return page() ? qobject_cast<Model*>(page()->property("pageModel").value<QObject*>()) : nullptr;
  }
  // A click in the middle of the item, and what it sets off.
  void click(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(window->window(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    settle();
  }

  // What every view test's window starts from: the test's defaults and
  // input sources (none for pages that need none), the appearance it asks
  // for on a light system, and its clock.
  static app::SettingsWindow::Context windowContext(platform::UserDefaults* defaults, platform::InputSources* sources,
                                                    std::function<app::WindowTheme()> theme,
                                                    std::function<double()> now) {
    app::SettingsWindow::Context context;
    context.defaults = defaults;
    context.inputSources = sources;
    context.appTheme = std::move(theme);
    context.systemPrefersDark = [] { return false; };
    context.now = std::move(now);
    return context;
  }

  std::unique_ptr<app::SettingsWindow> window;
};

}  // namespace zarvik::testing
