/*
 * Passes the text to the core's Bijoy converter and adopts the returned C text.
 */
#include "Bijoy.h"

#include "EngineBridge.h"

namespace zarvik::Bijoy {

std::optional<std::string> convert(const std::string& text) {
  return takeEngineText([&] { return core_bijoy_convert(text.c_str()); });
}

}  // namespace zarvik::Bijoy
