// Unicode Bangla to the Bijoy legacy encoding, for the converter page.
#pragma once

#include <optional>
#include <string>

namespace zarvik::Bijoy {

// The text in the Bijoy encoding; none only if the engine gives no answer.
std::optional<std::string> convert(const std::string& text);

}  // namespace zarvik::Bijoy
