// One in-memory engine per test program: building it is the slow part.
#pragma once

#include <memory>

#include "SuggestionEngine.h"

namespace zarvik::testing {

inline std::shared_ptr<SuggestionEngine> testEngine() {
  static auto engine = SuggestionEngine::create(std::make_shared<SelectionMemory>(std::nullopt));
  return engine;
}

}  // namespace zarvik::testing
