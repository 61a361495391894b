// The application side of the engine's C interface: every text the core
// returns is copied at once and released, and records cross as JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>

#include "zarvik/core.h"

namespace zarvik {

// Copies a C text from the core and releases it; NULL gives no value.
inline std::optional<std::string> adoptEngineText(char* text) {
  if (text == nullptr) return std::nullopt;
  std::string copy(text);
  core_string_free(text);
  return copy;
}

// Calls `call`, which returns a C text owned by the caller, and takes it.
template <class Call>
std::optional<std::string> takeEngineText(Call&& call) {
  return adoptEngineText(std::forward<Call>(call)());
}

// Decodes JSON text into T (through T's from_json); any decoding error gives
// no value.
template <class T>
std::optional<T> decodeJSON(const std::string& text) {
  try {
    return nlohmann::json::parse(text).get<T>();
  } catch (const nlohmann::json::exception&) { return std::nullopt; }
}

// Decodes a JSON result of the core into T; NULL and any decoding error give
// no value. The text is released either way.
template <class T>
std::optional<T> decodeEngineJSON(char* text) {
  auto copy = adoptEngineText(text);
  if (!copy) return std::nullopt;
  return decodeJSON<T>(*copy);
}

// Encodes a value for the core (through T's to_json); "null" when it cannot
// be encoded, which every core reader rejects.
template <class T>
std::string encodeEngineJSON(const T& value) {
  try {
    return nlohmann::json(value).dump();
  } catch (const nlohmann::json::exception&) { return "null"; }
}

}  // namespace zarvik
