// Trying fixed-layout typing from the console.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace zarvik::console {

// Takes each line of `in` as keys typed on the layout `id` (the characters a
// US keyboard gives, with Shift applied) and writes the Bangla text of the
// line to `out`. Characters the layout has no key for end the composition
// and pass through as the host would insert them. An unknown id is reported
// on `err` with the ids there are, and gives the exit status 2.
// The ids of the built-in layouts, separated by spaces.
std::string layoutIds();

int typeOnLayout(std::string_view id, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace zarvik::console
