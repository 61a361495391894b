// Our gazetteer lists (tools/data/gazetteer/): names people type every day,
// each with the roman spellings they type for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarvik::sources {

struct GazetteerName {
  std::vector<std::string> words;                // the name's words, normalized
  std::vector<std::vector<std::string>> romans;  // for each word, the spellings typed for it (a-z only)
};

// Reads "Bangla<TAB>roman|roman" lines ("#" lines and blank lines are
// skipped). Every roman spelling of a name of several words has as many
// words as the name, so each word gets its own. A line that does not read
// is left out and named in `errors` with its line number.
std::vector<GazetteerName> read_gazetteer(std::string_view text, std::vector<std::string>* errors);

}  // namespace zarvik::sources
