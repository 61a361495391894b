// Piped input typed line by line, as each console mode that reads a pipe
// does.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "unicode.h"

namespace zarvik::console {

// Writes `type` of each line of `in` to `out` (a carriage return before the
// line's end is dropped); a line that is not UTF-8 is said on `err` and
// gives an empty line.
template <class Type>
void typeLines(std::istream& in, std::ostream& out, std::ostream& err, Type type) {
  std::string line;
  for (size_t n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!unicode::valid_utf8(line)) {
      err << "zarvik-console: line " << n << " is not UTF-8 text\n";
      out << '\n' << std::flush;
      continue;
    }
    out << type(std::string_view(line)) << '\n' << std::flush;
  }
}

}  // namespace zarvik::console
