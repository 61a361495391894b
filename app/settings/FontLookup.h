// Whether a font family is installed, asked of fontconfig by its exact
// family name. (Asking Qt for a font by name always gives some font back,
// a fallback when the family is missing.)
#pragma once

#include <string>

namespace zarvik::app {

bool fontFamilyInstalled(const std::string& family);

}  // namespace zarvik::app
