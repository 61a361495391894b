/*
 * Thin wrappers over the engine's phonetic and pattern conversions; an unreadable answer becomes
 * an empty string.
 */
#include "PhoneticParser.h"

#include "EngineBridge.h"

namespace zarvik {

std::string PhoneticParser::phonetic(const std::string& roman) {
  return takeEngineText([&] { return core_parse_phonetic(roman.c_str()); }).value_or("");
}

std::string PhoneticParser::normalized(const std::string& roman) {
  return takeEngineText([&] { return core_parse_regex(roman.c_str()); }).value_or("");
}

}  // namespace zarvik
