// The groups of keys of the on-screen keyboard panel.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zarvik {

struct OnscreenGroup {
  struct Key {
    std::string label;               // shown on the key
    std::string text;                // typed by the key; empty for an editing key
    std::optional<std::string> key;  // "tab", "space", "backspace", "enter"
    double width = 1.0;              // in widths of a letter key

    bool operator==(const Key&) const = default;
  };

  std::string id;
  std::string title;
  std::vector<std::vector<Key>> rows;

  bool operator==(const OnscreenGroup&) const = default;

  // The groups in the engine's order, read once; empty when the engine's
  // answer cannot be read. Look-ups by id build their own index.
  static const std::vector<OnscreenGroup>& all();
};

// A key needs "label", "text" and "width"; "key" may be missing.
void from_json(const nlohmann::json& j, OnscreenGroup& group);
void from_json(const nlohmann::json& j, OnscreenGroup::Key& key);

}  // namespace zarvik

template <>
struct std::hash<zarvik::OnscreenGroup::Key> {
  size_t operator()(const zarvik::OnscreenGroup::Key& k) const noexcept;
};
