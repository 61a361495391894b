// The dictation panel: a small floating window over the other
// applications that never takes the keyboard focus, made on first show and
// kept for the life of the process, and the model its view reads.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "Dictation.h"

class QQmlEngine;
class QQuickView;

namespace zarvik::platform {
class Screens;
}

namespace zarvik::app {

// What the panel's view reads of the dictation, and its buttons.
class DictationPanelModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool recording READ recording NOTIFY changed)
  Q_PROPERTY(double inputLevel READ inputLevel NOTIFY changed)
  Q_PROPERTY(double meter READ meter NOTIFY changed)
  Q_PROPERTY(QString inputDevice READ inputDevice NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString raw READ raw NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
 public:
  DictationPanelModel(Dictation& dictation, std::function<void()> openSettings);
  bool busy() const { return dictation_.busy(); }
  bool recording() const { return dictation_.recording(); }
  double inputLevel() const { return dictation_.inputLevel(); }
  double meter() const { return levelMeter(dictation_.inputLevel()); }
  QString inputDevice() const { return QString::fromStdString(dictation_.inputDevice()); }
  QString message() const { return QString::fromStdString(dictation_.message()); }
  QString raw() const { return QString::fromStdString(dictation_.raw()); }
  QString text() const { return QString::fromStdString(dictation_.text()); }

  Q_INVOKABLE void stop() { dictation_.stop(); }
  Q_INVOKABLE void cancel() { dictation_.cancel(); }
  Q_INVOKABLE void insertNow() { dictation_.insertNow(); }
  Q_INVOKABLE void copyText() { dictation_.copyToPasteboard(dictation_.text()); }
  Q_INVOKABLE void copyOriginal() { dictation_.copyToPasteboard(dictation_.raw()); }
  Q_INVOKABLE void openSettings() {
    if (openSettings_) openSettings_();
  }

 signals:
  void changed();

 private:
  Dictation& dictation_;
  std::function<void()> openSettings_;
};

class DictationPanelWindow {
 public:
  struct Context {
    platform::Screens* screens = nullptr;
    std::function<bool()> systemPrefersDark;
    std::function<void()> openSettings;
  };
  static constexpr const char* title = "Zarvik dictation";
  static constexpr int width = 370;

  DictationPanelWindow(Dictation& dictation, Context context);
  ~DictationPanelWindow();

  // Makes the window the first time (centred on the main screen), fits it
  // to its content and brings it to the front without activating anything.
  void show();
  // Sizes the window to its content: 370 wide, as high as it needs.
  void fit();
  QQuickView* view() const { return view_.get(); }
  DictationPanelModel* model() const { return model_.get(); }

 private:
  void make();
  Dictation& dictation_;
  Context context_;
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<DictationPanelModel> model_;
  std::unique_ptr<QQuickView> view_;
};

}  // namespace zarvik::app
