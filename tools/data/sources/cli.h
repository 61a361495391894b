// The small command-line frame the source generators share.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zarvik::sources::cli {

struct Options {
  std::map<std::string, std::vector<std::string>> named;  // --name value (repeatable)
  std::vector<std::string> positional;

  const std::string& one(const std::string& name) const;  // exits when missing
  std::vector<std::string> all(const std::string& name) const;
};

// Reads "--name value" pairs and positional arguments; exits with a usage
// message on an unknown name or a missing required one.
Options parse(int argc, char** argv, std::string_view usage, const std::vector<std::string>& names,
              const std::vector<std::string>& required);

// The whole file; exits with a message naming it when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Writes the file whole; exits with a message when it cannot.
void write_file(const std::filesystem::path& path, std::string_view bytes);

[[noreturn]] void fail(const std::string& message);

}  // namespace zarvik::sources::cli
