#include "InputSources.h"

namespace zarvik::platform {

std::optional<std::string> IBusInputSources::currentEngine() {
  auto result = tools_.run({"ibus", "engine"});
  if (result.exitCode != 0) return std::nullopt;
  std::string name = result.output;
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  if (name.empty()) return std::nullopt;
  return name;
}

bool IBusInputSources::selectEngine(const std::string& name) {
  // An engine name is one argument; it can never become an option of the tool.
  if (name.empty() || name[0] == '-') return false;
  return tools_.run({"ibus", "engine", name}).exitCode == 0;
}

}  // namespace zarvik::platform
