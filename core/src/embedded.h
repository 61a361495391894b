// The data files linked into the engine at build time.
#pragma once

#include <string_view>

namespace zarvik::embedded {

enum class Blob { ZidiPhonetic, RegexPatterns };

std::string_view text(Blob blob);

}  // namespace zarvik::embedded
