/*
 * Implements the animation scopes and the layout snapshot: each scope saves the current animation
 * setting, installs its own for the writes in the body, then puts the saved one back, so scopes
 * can nest.
 */
#include "CandidateModel.h"

namespace zarvik::app {

CandidateModel::CandidateModel() = default;

void CandidateModel::withoutAnimation(const std::function<void()>& body) {
  const Animation saved = animation_;
  animation_ = {false, std::nullopt};
  body();
  animation_ = saved;
}

void CandidateModel::withAnimation(const MotionCurve& curve, const std::function<void()>& body) {
  const Animation saved = animation_;
  animation_ = {true, curve};
  body();
  animation_ = saved;
}

LayoutInput CandidateModel::layoutInput() const {
  return {suggestions_, style_, fontSize_, dark_, crown_, rich_, note_, anchorBottom_};
}

}  // namespace zarvik::app
