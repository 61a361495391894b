/*
 * InstallerModel walks the window through the steps "ready", "installing", then "done" or
 * "failed", which QML reads as step and failure and refreshes on changed. install runs the work on
 * a detached thread and posts the outcome back to the application object's thread, where showStep
 * updates the window.
 */
#include "InstallerWindow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTimer>
#include <thread>

#include "UIFonts.h"

namespace zarvik::app {

InstallerModel::InstallerModel(std::function<std::pair<bool, std::string>()> run, std::function<void()> quit,
                               QObject* parent)
    : QObject(parent), run_(std::move(run)), quit_(std::move(quit)) {}

void InstallerModel::install() {
  if (step_ == "installing") return;
  showStep("installing");
  QPointer<InstallerModel> self(this);
  // The thread holds its own copy of run_ and a guarded pointer, so it never reads the model's
  // members while the work runs.
  std::thread([self, run = run_] {
    const auto [ok, error] = run();
    QMetaObject::invokeMethod(qApp, [self, ok, error] {
      // Null when the model was destroyed during the install; the outcome is then dropped.
      if (!self) return;
      if (ok) {
        self->showStep("done", QString::fromStdString(error));  // what is left to do, if anything
        // Left open while there is something the user still has to do.
        if (error.empty()) QTimer::singleShot(1500, self, [self] { self->done(); });
      } else {
        self->showStep("failed", QString::fromStdString(error));
      }
    });
  }).detach();
}

void InstallerModel::done() {
  if (quit_) quit_();
}

void InstallerModel::showStep(const QString& step, const QString& failure) {
  step_ = step;
  failure_ = failure;
  emit changed();
}

void showInstallerWindow(QQmlApplicationEngine& engine, InstallerModel& model) {
  registerUIFonts();
  engine.rootContext()->setContextProperty("installer", &model);
  engine.load(QUrl(QStringLiteral("qrc:/zarvik/InstallerWindow.qml")));
}

}  // namespace zarvik::app
