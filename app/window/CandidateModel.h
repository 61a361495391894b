// What the suggestion window draws, and the two callbacks through which it
// reports clicks. Only the panel writes it (the appearance preview may own
// one of its own); every write tells the observers, also when the value is
// unchanged. Main thread only.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "CandidateLayout.h"
#include "Look.h"
#include "RichRow.h"
#include "Suggestions.h"

namespace zarvik::app {

class CandidateModel : public QObject {
  Q_OBJECT
 public:
  // How the write now being made should reach the screen: at once, or
  // along a curve. Views read it while they handle changed().
  struct Animation {
    bool enabled = true;
    std::optional<MotionCurve> curve;  // none: the view's own animation
  };

  CandidateModel();

#define ZARVIK_MODEL_PROPERTY(Type, name, setter, initial) \
 public:                                                   \
  const Type& name() const { return name##_; }             \
  void setter(Type value) {                                \
    name##_ = std::move(value);                            \
    emit changed();                                        \
  }                                                        \
                                                           \
 private:                                                  \
  Type name##_ = initial;

  ZARVIK_MODEL_PROPERTY(Suggestions, suggestions, setSuggestions, Suggestions::empty())
  ZARVIK_MODEL_PROPERTY(CandidateStyle, style, setStyle, CandidateStyle::guided)
  // The suggestion font's size in points; it scales every style.
  ZARVIK_MODEL_PROPERTY(double, fontSize, setFontSize, 18.0)
  ZARVIK_MODEL_PROPERTY(bool, dark, setDark, false)
  ZARVIK_MODEL_PROPERTY(CrownColor, crown, setCrown, CrownColor::navy)
  ZARVIK_MODEL_PROPERTY(int64_t, speakToken, setSpeakToken, 0)
  ZARVIK_MODEL_PROPERTY(bool, visible, setVisible, true)
  ZARVIK_MODEL_PROPERTY(bool, anchorBottom, setAnchorBottom, false)
  ZARVIK_MODEL_PROPERTY(std::optional<RichRow>, rich, setRich, std::nullopt)
  ZARVIK_MODEL_PROPERTY(std::optional<std::string>, note, setNote, std::nullopt)
  ZARVIK_MODEL_PROPERTY(bool, trayShown, setTrayShown, false)
  ZARVIK_MODEL_PROPERTY(bool, trayAbove, setTrayAbove, false)
#undef ZARVIK_MODEL_PROPERTY

 public:
  std::function<void(int)> onChoose = [](int) {};
  std::function<void(const RichAction&)> onRich = [](const RichAction&) {};

  // Runs the writes in `body` without animation, or along `curve`.
  void withoutAnimation(const std::function<void()>& body);
  void withAnimation(const MotionCurve& curve, const std::function<void()>& body);
  const Animation& animation() const { return animation_; }

  // What the layout reads of the model.
  LayoutInput layoutInput() const;

 signals:
  void changed();

 private:
  Animation animation_;
};

}  // namespace zarvik::app
