/*
 * Decodes the on-screen keyboard groups from the engine once into a static list. It also hashes a
 * key over all four of its members, in step with its defaulted equality, so keys can sit in
 * unordered containers.
 */
#include "OnscreenGroup.h"

#include "EngineBridge.h"
#include "EngineJSON.h"

namespace zarvik {

void from_json(const nlohmann::json& j, OnscreenGroup::Key& key) {
  using namespace engine_json;
  key.label = string(member(j, "label"));
  key.text = string(member(j, "text"));
  const auto* name = optionalMember(j, "key");
  // A missing or null "key" reads as none; any other non-string fails.
  key.key = name ? std::optional<std::string>(string(*name)) : std::nullopt;
  // "width" is required and may be any number, integer or fractional.
  key.width = number(member(j, "width"));
}

void from_json(const nlohmann::json& j, OnscreenGroup& group) {
  using namespace engine_json;
  group.id = string(member(j, "id"));
  group.title = string(member(j, "title"));
  // Rows are nested arrays, and each element is read through the strict Key reader.
  group.rows = member(j, "rows").get<std::vector<std::vector<OnscreenGroup::Key>>>();
}

const std::vector<OnscreenGroup>& OnscreenGroup::all() {
  static const std::vector<OnscreenGroup> groups =
      decodeEngineJSON<std::vector<OnscreenGroup>>(core_onscreen_groups()).value_or(std::vector<OnscreenGroup>{});
  return groups;
}

}  // namespace zarvik

size_t std::hash<zarvik::OnscreenGroup::Key>::operator()(const zarvik::OnscreenGroup::Key& k) const noexcept {
  size_t h = std::hash<std::string>{}(k.label);
  // Folds each member's hash into h with shifts of h itself, so the order of the members affects
  // the result.
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<std::string>{}(k.text));
  // An absent key name contributes 0.
  mix(k.key ? std::hash<std::string>{}(*k.key) : 0);
  mix(std::hash<double>{}(k.width));
  return h;
}
