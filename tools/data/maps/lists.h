// The small hand-written lists that the map generators read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarvik::maps {

// The rows of a tab-separated list: one row a line, "#" lines and blank
// lines skipped, each field as written (the Bangla ones are normalised by
// the reader that knows which they are).
std::vector<std::vector<std::string>> tab_rows(std::string_view text);

// A row written back as its line, for error messages.
std::string row_text(const std::vector<std::string>& row);

}  // namespace zarvik::maps
