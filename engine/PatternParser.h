// Roman text to Bangla through the shared engine, falling back to the
// engine-free converter while the engine is not there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zarvik {

class SuggestionEngine;

class PatternParser {
 public:
  enum class Mode : uint32_t { phonetic = 0, regex = 1 };

  // The phonetic conversion.
  std::string parse(const std::string& text) const;
  // The spelling normalised for pattern search.
  std::string pattern(const std::string& text) const;

 private:
  friend class SuggestionEngine;
  std::string convert(const std::string& text, Mode mode) const;
  std::weak_ptr<SuggestionEngine> engine_;
};

}  // namespace zarvik
