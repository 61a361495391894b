/*
 * Reads and writes two JSON word lists. Each decoder parses without exceptions and returns no list
 * unless the bytes are one JSON array. Otherwise it keeps each element that passes its checks and
 * counts the rest in skipped. make builds new identifiers in the same hyphenated upper-case shape
 * that normalizedUUID produces, so new and decoded identifiers compare alike. userDictionary turns
 * a user word list into the engine's map.
 */
#include "WordLists.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

namespace zarvik::app {

namespace {

// When dumping, invalid UTF-8 in a string becomes the replacement character instead of making dump
// throw.
constexpr auto replaceInvalid = nlohmann::json::error_handler_t::replace;

// Missing keys and non-string values, including numbers and null, both give none.
std::optional<std::string> text(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::optional<std::string> normalizedUUID(std::string_view in) {
  // Hyphens must sit at indices 8, 13, 18 and 23 and every other character must be a hex digit, so
  // a lower-case 8-4-4-4-12 identifier comes back unchanged but upper-cased.
  if (in.size() != 36) return std::nullopt;
  std::string out(in);
  for (size_t i = 0; i < out.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen != (out[i] == '-')) return std::nullopt;
    if (!hyphen) {
      if (!std::isxdigit(static_cast<unsigned char>(out[i]))) return std::nullopt;
      out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
    }
  }
  return out;
}

UserWord UserWord::make(std::string roman, std::string text) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  unsigned char bytes[16];
  // Two 64-bit draws fill the 16 bytes, each spread low byte first.
  for (int i = 0; i < 16; i += 8) {
    const uint64_t r = random();
    for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<unsigned char>(r >> (8 * k));
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static const char* hex = "0123456789ABCDEF";
  std::string id;
  for (int i = 0; i < 16; ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give hex groups of 8-4-4-4-12, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += hex[bytes[i] >> 4];
    id += hex[bytes[i] & 15];
  }
  return UserWord{id, std::move(roman), std::move(text)};
}

ListDecoding<UserWord> decodeUserWords(std::string_view bytes) {
  ListDecoding<UserWord> result;
  auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_discarded() || !json.is_array()) return result;
  // The list exists from here on, so an empty array decodes to an empty list rather than to none.
  result.list.emplace();
  for (const auto& element : json) {
    if (!element.is_object()) {
      ++result.skipped;
      continue;
    }
    auto id = text(element, "id");
    auto roman = text(element, "roman");
    auto word = text(element, "text");
    // The stored identifier is the upper-cased form; an identifier that is not a hyphenated UUID
    // skips the element.
    auto uuid = id ? normalizedUUID(*id) : std::nullopt;
    if (!uuid || !roman || !word) {
      ++result.skipped;
      continue;
    }
    result.list->push_back(UserWord{*uuid, *roman, *word});
  }
  return result;
}

std::string encodeUserWords(const std::vector<UserWord>& words) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& w : words) list.push_back({{"id", w.id}, {"roman", w.roman}, {"text", w.text}});
  return list.dump(-1, ' ', false, replaceInvalid);
}

ListDecoding<EnglishWord> decodeEnglishWords(std::string_view bytes) {
  ListDecoding<EnglishWord> result;
  // The parser keeps the last of repeated keys, so repeats are caught while
  // parsing: a stack of the keys seen in each open object, and the set of
  // top-level elements that repeated one.
  std::vector<std::set<std::string>> open;
  std::set<long> repeated;
  // Starts at -1 so the first top-level element is 0. Each object, array or scalar opening at
  // depth 1 advances it by one, keeping it equal to that element's position in the parsed array.
  long element = -1;
  auto callback = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using E = nlohmann::json::parse_event_t;
    if (event == E::object_start) {
      if (depth == 1) ++element;
      open.emplace_back();
    } else if (event == E::object_end) {
      if (!open.empty()) open.pop_back();
    } else if (event == E::key && !open.empty()) {
      // A key already seen in the innermost open object marks the enclosing top-level element,
      // even when the repeat is nested; for example, [{"a":1,"a":2},5] marks element 0 only.
      if (!open.back().insert(parsed.get<std::string>()).second) repeated.insert(element);
    } else if (event == E::array_start && depth == 1) {
      ++element;
    } else if (event == E::value && depth == 1) {
      ++element;
    }
    // Returning true keeps every value, so the parsed array has the positions the callback
    // counted.
    return true;
  };
  auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), callback, false);
  if (json.is_discarded() || !json.is_array()) return result;
  result.list.emplace();
  long index = 0;
  for (const auto& e : json) {
    const long i = index++;
    if (!e.is_object() || repeated.count(i)) {
      ++result.skipped;
      continue;
    }
    try {
      result.list->push_back(e.get<EnglishWord>());
    } catch (const std::exception&) {
      ++result.skipped;
    }
  }
  return result;
}

std::string encodeEnglishWords(const std::vector<EnglishWord>& words) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& w : words) list.push_back(w);
  return list.dump(2, ' ', false, replaceInvalid) + "\n";
}

std::map<std::string, std::string> userDictionary(const std::vector<UserWord>& words) {
  std::map<std::string, std::string> map;
  for (const auto& w : words)
    if (!w.roman.empty() && !w.text.empty()) map[w.roman] = w.text;
  return map;
}

}  // namespace zarvik::app
