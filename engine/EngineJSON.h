// Strict readers for the members of the engine's JSON records: a member of
// the wrong kind fails the whole record, as a missing one does, instead of
// being converted.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace zarvik::engine_json {

[[noreturn]] inline void wrongKind(const nlohmann::json& v, const char* expected) {
  throw nlohmann::json::type_error::create(302, std::string("expected ") + expected + ", found " + v.type_name(),
                                           nullptr);
}

inline int64_t integer(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      wrongKind(v, "a 64-bit integer");
    return static_cast<int64_t>(v.get<uint64_t>());
  }
  if (!v.is_number_integer()) wrongKind(v, "an integer");
  return v.get<int64_t>();
}

inline double number(const nlohmann::json& v) {
  if (!v.is_number()) wrongKind(v, "a number");
  return v.get<double>();
}

inline bool boolean(const nlohmann::json& v) {
  if (!v.is_boolean()) wrongKind(v, "a boolean");
  return v.get<bool>();
}

inline std::string string(const nlohmann::json& v) {
  if (!v.is_string()) wrongKind(v, "a string");
  return v.get<std::string>();
}

// A list whose every element `element` reads.
template <class Read>
auto list(const nlohmann::json& v, Read&& element) {
  if (!v.is_array()) wrongKind(v, "an array");
  std::vector<decltype(element(v))> out;
  out.reserve(v.size());
  for (const auto& x : v) out.push_back(element(x));
  return out;
}

// The member `name` of an object; throws when it is missing or `j` is not an object.
inline const nlohmann::json& member(const nlohmann::json& j, const char* name) { return j.at(name); }

// An optional member: absent or null give nullptr.
inline const nlohmann::json* optionalMember(const nlohmann::json& j, const char* name) {
  if (!j.is_object()) wrongKind(j, "an object");
  auto it = j.find(name);
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

// Appends `text` as a JSON string, escaped as nlohmann writes it. False (and
// `out` partly written) when the text is not valid UTF-8, which JSON cannot carry.
bool appendString(std::string& out, std::string_view text);

// Appends a number in the shortest form that reads back the same; "null" when
// it is not finite, as nlohmann writes it.
void appendNumber(std::string& out, double value);

}  // namespace zarvik::engine_json
