// Fitting text into a terminal's columns. A terminal gives most characters
// one column, East Asian wide ones two and combining marks none (as wcwidth
// does); a cut never splits a grapheme cluster, so a Bangla conjunct or a
// consonant with its vowel sign stays whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarvik::console {

// A piece of a line with the escape sequences that turn its look on and off.
struct Span {
  std::string text;
  std::string on = {};
  std::string off = {};
};

// The columns the text takes, control characters drawn as spaces.
int columnsOf(std::string_view text);

// The spans as one line of at most `columns` columns. What does not fit is
// left out at the end, or at the start when `keepEnd` (the end of a line
// being typed is what matters), and an ellipsis stands in its place. Control
// characters are drawn as spaces: nothing drawn moves the cursor elsewhere.
std::string fitLine(const std::vector<Span>& spans, int columns, bool keepEnd);

}  // namespace zarvik::console
