// The built-in fixed keyboard layouts as the application sees them (input
// menu, Layouts page, on-screen keyboard drawing).
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zarvik {

struct KeyboardLayout {
  // What a key types in each shift state; none where it types nothing.
  struct KeyStates {
    std::optional<std::string> normal;
    std::optional<std::string> shift;
    std::optional<std::string> altGr;
    std::optional<std::string> shiftAltGr;

    bool operator==(const KeyStates&) const = default;
  };

  std::string id;  // the value stored in the settings and sent to the composer
  std::string name;
  std::string version;
  std::string developer;
  std::string comment;
  std::map<std::string, KeyStates> keys;  // by key name ("A", "1", "COMMA", "OEM1" …)

  bool operator==(const KeyboardLayout&) const = default;

  // Every built-in layout in the engine's order, read once; empty when the
  // engine's answer cannot be read.
  static const std::vector<KeyboardLayout>& all();
};

// Reading needs every member of a layout; the states of a key may be missing
// or null.
void from_json(const nlohmann::json& j, KeyboardLayout& layout);
void from_json(const nlohmann::json& j, KeyboardLayout::KeyStates& states);

}  // namespace zarvik
