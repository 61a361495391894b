// Whole-file reads and writes for tests on real files in a temporary folder.
#pragma once

#include "temp_folder.h"

#include <sys/mount.h>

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

inline void spit(const std::filesystem::path& p, std::string_view text) { std::ofstream(p, std::ios::binary) << text; }

// The contents of the files that were kept aside as "<name>.bad-<time>".
inline std::vector<std::string> kept_aside(const std::filesystem::path& folder, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with(name + ".bad-")) out.push_back(slurp(e.path()));
  }
  return out;
}

// A tmpfs of the given size over a temporary folder, for a full disk and a
// read-only one; not mounted where the test may not mount (it then skips).
struct SmallFileSystem {
  TempFolder dir;
  bool mounted = false;
  explicit SmallFileSystem(const char* size) {
    mounted = ::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, (std::string("size=") + size + ",mode=0700").c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted) ::umount2(dir.path.c_str(), MNT_DETACH);
  }
  bool read_only() { return ::mount(nullptr, dir.path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
  bool writable() { return ::mount(nullptr, dir.path.c_str(), nullptr, MS_REMOUNT, nullptr) == 0; }
};
