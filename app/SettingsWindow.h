// The settings window: one per process, made on the first show and made
// anew after it closes, always on the page the navigation names. While it
// has the keyboard focus the session types with the user's plain layout
// instead of this input method, and gets it back when the focus leaves.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "Navigation.h"
#include "SettingsRecord.h"
#include "PageModels.h"

class QQmlComponent;
class QQmlEngine;

namespace zarvik::platform {
class InputSources;
class UserDefaults;
}  // namespace zarvik::platform

namespace zarvik::app {

class SettingsMap;
class NavigationModel;
class StatsModel;
class SettingsWindow;

// What the window's views read of the window itself.
class SettingsWindowModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString section READ section NOTIFY sectionChanged)
  Q_PROPERTY(QStringList sidebarNames READ sidebarNames CONSTANT)
  Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
  Q_PROPERTY(QString restartTitle READ restartTitle NOTIFY restartTitleChanged)
 public:
  SettingsWindowModel(SettingsWindow& owner, Navigation& navigation);
  ~SettingsWindowModel() override;
  QString section() const;
  QStringList sidebarNames() const;
  bool dark() const { return dark_; }
  void setDark(bool dark);
  // The restart item of the application menu; empty when there is none.
  QString restartTitle() const { return restartTitle_; }
  void setRestartTitle(const QString& title);

  Q_INVOKABLE QString title(const QString& page) const;
  Q_INVOKABLE QString icon(const QString& page) const;
  // The file of a page's view, relative to the window's own file.
  Q_INVOKABLE QString pageSource(const QString& page) const;
  // A new model for the page about to be shown, or null.
  Q_INVOKABLE QObject* pageModel(const QString& page);
  Q_INVOKABLE void select(const QString& page);
  Q_INVOKABLE void openUrl(const QString& url);
  Q_INVOKABLE void beginSignIn(bool signUp);
  // The main menu's actions.
  Q_INVOKABLE void close();
  Q_INVOKABLE void hide();
  Q_INVOKABLE void showAbout();
  Q_INVOKABLE void showKeyboard();
  Q_INVOKABLE void restartToUpdate();

 signals:
  void sectionChanged();
  void darkChanged();
  void restartTitleChanged();

 private:
  SettingsWindow& owner_;
  Navigation& navigation_;
  size_t token_ = 0;
  bool dark_ = false;
  QString restartTitle_;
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
    // The stores and services the pages are built on; all may be absent.
    std::function<PageServices()> services;
    // The update service: when its last check began (seconds since the
    // epoch, 0 for never), starting a check, the version of a staged update
    // and restarting into it.
    std::function<double()> lastUpdateCheck;
    std::function<void()> checkForUpdates;
    std::function<std::optional<std::string>()> stagedUpdate;
    std::function<void()> restartToUpdate;
    std::function<double()> now;
    // After the window has closed (its frame saved).
    std::function<void()> closed;
    // The account model the corner shows (none: the corner offers sign-in
    // only), and its downloaded pictures by name.
    std::function<QObject*()> account;
    std::function<QImage(const QString&)> accountPicture;
  };

  // A show checks for updates when the last check began longer ago.
  static constexpr double updateCheckAge = 900;
  static constexpr int defaultWidth = 1080, defaultHeight = 720;
  static constexpr int minimumWidth = 900, minimumHeight = 620;

  static void install(Context context);
  // Made on first use; making it builds no window.
  static SettingsWindow& shared();
  static bool sharedExists();

  explicit SettingsWindow(Context context);
  ~SettingsWindow();

  void show(std::optional<ZarvikSection> section);
  // Holds a window only while one is open.
  QQuickWindow* window() const { return window_; }
  void applyAppearance(WindowTheme theme);
  // Puts the restart item in the application menu when an update waits.
  void updateRestartMenuItem();
  void switchAwayFromOwnInputSource();
  void restoreInputSource();
  void close();
  void restartToUpdate();
  // Shared with the views: what they read of the stores. Made on first use.
  SettingsMap& settingsMap();
  NavigationModel& navigationModel();
  StatsModel& statsModel();
  const PageServices& services();

 private:
  QQuickWindow* makeWindow();
  void logSession(QQuickWindow* window);
  void windowClosed();

  Context context_;
  std::optional<PageServices> services_;
  std::unique_ptr<SettingsWindowModel> model_;
  std::unique_ptr<SettingsMap> settingsMap_;
  std::unique_ptr<NavigationModel> navigationModel_;
  std::unique_ptr<StatsModel> statsModel_;
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<QQmlComponent> component_;
  QQuickWindow* window_ = nullptr;
  // A closed window until its deferred deletion has run.
  QPointer<QQuickWindow> closing_;
  // Focus and blur of the window, counted: the input source follows the last.
  uint64_t inputSourceTurn_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zarvik::app
