// The installer's one window: Install, progress, then success or the reason
// with Try again. The install runs off the window's thread.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QQmlApplicationEngine;

namespace zarvik::app {

class Installer;

class InstallerModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString step READ step NOTIFY changed)
  Q_PROPERTY(QString failure READ failure NOTIFY changed)
 public:
  // `run` is the install (it may take seconds): whether it worked, and the
  // reason or, after success, what is left to do. `quit` ends the installer.
  InstallerModel(std::function<std::pair<bool, std::string>()> run, std::function<void()> quit,
                 QObject* parent = nullptr);
  QString step() const { return step_; }
  QString failure() const { return failure_; }
  // Starting while an install runs does nothing.
  Q_INVOKABLE void install();
  Q_INVOKABLE void done();
  // The window asks before it closes: never while installing.
  Q_INVOKABLE bool mayClose() const { return step_ != "installing"; }
  // For the pictures and the tests: one step as it looks.
  void showStep(const QString& step, const QString& failure = {});

 signals:
  void changed();

 private:
  std::function<std::pair<bool, std::string>()> run_;
  std::function<void()> quit_;
  QString step_ = "ready";
  QString failure_;
};

// Builds the window over the model in the engine.
void showInstallerWindow(QQmlApplicationEngine& engine, InstallerModel& model);

}  // namespace zarvik::app
