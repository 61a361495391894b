// The settings window: made on first show, on the page the navigation
// names. Until its pages exist it shows the sidebar and the page's title.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "Navigation.h"
#include "SettingsRecord.h"

class QQmlApplicationEngine;
class QQuickWindow;

namespace zarvik::platform {
class InputSources;
class UserDefaults;
}  // namespace zarvik::platform

namespace zarvik::app {

// What the window's view reads.
class SettingsWindowModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString section READ section NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QStringList sidebarNames READ sidebarNames CONSTANT)
  Q_PROPERTY(QStringList sidebarTitles READ sidebarTitles CONSTANT)
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
 public:
  explicit SettingsWindowModel(Navigation& navigation);
  QString section() const;
  QString title() const;
  QStringList sidebarNames() const;
  QStringList sidebarTitles() const;
  bool dark() const { return dark_; }
  void setDark(bool dark);
  Q_INVOKABLE void select(const QString& name);

 signals:
  void changed();

 private:
  Navigation& navigation_;
  bool dark_ = false;
};

class SettingsWindow {
 public:
  struct Context {
    platform::UserDefaults* defaults = nullptr;
    platform::InputSources* inputSources = nullptr;
    std::string engineName = "zarvik";  // this input method's engine
    std::function<WindowTheme()> appTheme;
    // The system's own preference when the theme follows the system.
    std::function<bool()> systemPrefersDark;
  };

  static void install(Context context);
  // Made on first use; making it builds no window.
  static SettingsWindow& shared();
  static bool sharedExists();

  explicit SettingsWindow(Context context);
  ~SettingsWindow();

  void show(std::optional<ZarvikSection> section);
  // Holds a window only once it has been shown.
  QQuickWindow* window() const { return window_; }
  void applyAppearance(WindowTheme theme);
  void restoreInputSource();

 private:
  Context context_;
  std::unique_ptr<SettingsWindowModel> model_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  QQuickWindow* window_ = nullptr;
};

}  // namespace zarvik::app
