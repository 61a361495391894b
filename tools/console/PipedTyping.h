// Piped text typed through the composer, as if each line were typed in a
// text field and ended with Enter.
#pragma once

#include <iosfwd>
#include <memory>

namespace zarvik {
class SuggestionEngine;
}

namespace zarvik::console {

// Types each line of `in` key by key: a space, a punctuation mark or the end
// of the line commits the word with its first suggestion, as Space does in
// the input method, and the line's text goes to `out`. A line that is not
// UTF-8 is said on `err` and gives an empty line. What the composer learned
// is saved at the end, as when the input method is switched away.
int typePiped(const std::shared_ptr<SuggestionEngine>& engine, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace zarvik::console
