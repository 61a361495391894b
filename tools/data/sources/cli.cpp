/*
 * Splits a generator's command line into repeatable named options and positional arguments, and
 * reads or writes files so that any failure ends the program with status 1. parse stores the
 * program name and usage text that fail and Options::one print, so parse should run first.
 */
#include "cli.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "files.h"

namespace zarvik::sources::cli {
namespace {
// Set by parse: the file name of argv[0], used as the message prefix.
std::string program;
std::string usage_text;
}  // namespace

void fail(const std::string& message) {
  std::cerr << program << ": " << message << "\n";
  std::exit(1);
}

const std::string& Options::one(const std::string& name) const {
  auto it = named.find(name);
  if (it == named.end() || it->second.empty()) fail("missing --" + name + "\nusage: " + usage_text);
  // A repeated option keeps every value; "--text a --text b" gives "b" here and both through all.
  return it->second.back();
}

std::vector<std::string> Options::all(const std::string& name) const {
  auto it = named.find(name);
  return it == named.end() ? std::vector<std::string>{} : it->second;
}

Options parse(int argc, char** argv, std::string_view usage, const std::vector<std::string>& names,
              const std::vector<std::string>& required) {
  program = std::filesystem::path(argv[0]).filename().string();
  usage_text = usage;
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!a.starts_with("--")) {
      o.positional.push_back(a);
      continue;
    }
    std::string name = a.substr(2);
    // An option that ends the line has no value and fails too.
    if (std::find(names.begin(), names.end(), name) == names.end() || i + 1 >= argc) {
      fail("bad option " + a + "\nusage: " + usage_text);
    }
    // The next argument is taken as the value even if it begins with "--".
    o.named[name].push_back(argv[++i]);
  }
  // Calls one for its exit on a missing required option.
  for (const auto& r : required) o.one(r);
  return o;
}

std::string read_file(const std::filesystem::path& path) {
  auto r = files::read(path);
  if (r.status != files::ReadStatus::Ok) fail("cannot read " + path.string());
  return std::move(r.bytes);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  if (!files::write_atomic(path, bytes, 0644)) fail("cannot write " + path.string());
}

}  // namespace zarvik::sources::cli
