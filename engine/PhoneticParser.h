// Engine-free phonetic conversion for the application.
#pragma once

#include <string>

namespace zarvik {

struct PhoneticParser {
  // The Bangla text of a Latin spelling.
  static std::string phonetic(const std::string& roman);
  // The spelling with its letter case normalised by the phonetic rules.
  static std::string normalized(const std::string& roman);
};

}  // namespace zarvik
