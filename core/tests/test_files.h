// Whole-file reads and writes for tests on real files in a temporary folder.
#pragma once

#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const std::filesystem::path& p, std::string_view text) {
  std::ofstream(p, std::ios::binary) << text;
}

// The contents of the files that were kept aside as "<name>.bad-<time>".
inline std::vector<std::string> kept_aside(const std::filesystem::path& folder, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with(name + ".bad-")) out.push_back(slurp(e.path()));
  }
  return out;
}
