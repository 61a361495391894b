// The user's own words and English word edits, read from the data folder
// the input method keeps them in, so the console suggests what the
// application would.
#pragma once

#include <iosfwd>

namespace zarvik {
class SuggestionEngine;
}

namespace zarvik::console {

// Gives the engine the user's own words (user-dictionary.json) and English
// word edits (english-words.json). A file that is missing is no list; one
// that cannot be read is left as it is, said on `err`, and not used.
void loadUserLists(SuggestionEngine& engine, std::ostream& err);

}  // namespace zarvik::console
