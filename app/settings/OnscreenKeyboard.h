// The floating on-screen keyboard: one panel per process, made on first
// show and afterwards only shown and hidden. It never takes the keyboard
// focus, so the field the user types into keeps it while keys are clicked.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "OnscreenKeys.h"
#include "Screens.h"

class QQuickView;
class QQmlEngine;

namespace zarvik::platform {
class UserDefaults;
}

namespace zarvik::app {

// Where the panel first stands: centred on the main screen's visible
// area, 40 points above its bottom (screen points, y up); none without a
// screen.
std::optional<platform::Screens::Rect> initialPanelFrame(const std::vector<platform::Screens::Screen>& screens,
                                                         double width, double height);

class OnscreenKeyboard {
 public:
  struct Context {
    platform::UserDefaults* defaults = nullptr;
    platform::Screens* screens = nullptr;
    OnscreenKeysModel::Typist typist;
    std::function<bool()> systemPrefersDark;
  };
  static constexpr const char* title = "Zarvik On-screen Keyboard";
  static constexpr const char* frameKey = "ZarvikOnscreenKeyboard";

  static void install(Context context);
  static OnscreenKeyboard& shared();

  explicit OnscreenKeyboard(Context context);
  ~OnscreenKeyboard();

  // Brings the panel up (building it the first time) without activating
  // the application.
  void show();
  // The input menu's item: hides a visible panel, shows it otherwise.
  void toggle();
  bool visible() const;

  QQuickView* panel() const { return panel_.get(); }
  OnscreenKeysModel* model() const { return model_.get(); }

 private:
  void makePanel();
  void saveFrame();

  Context context_;
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<OnscreenKeysModel> model_;
  std::unique_ptr<QQuickView> panel_;
  std::unique_ptr<QObject> palette_;
};

}  // namespace zarvik::app
