#include "PipedTyping.h"

#include <iostream>
#include <string>

#include "Composer.h"
#include "SuggestionEngine.h"
#include "TypedLines.h"
#include "unicode.h"

namespace zarvik::console {

namespace {

Composer::Key keyFor(char32_t c) {
  if (c == ' ') return Composer::Key::space();
  if (c == '\t') return Composer::Key::tab();
  std::string text;
  unicode::append_utf8(text, c);
  return Composer::Key::character(std::move(text));
}

// What a text field holds after the line's keys: the commits, and every key
// the composer let through, as the field would insert it.
std::string typeLine(Composer& composer, std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    const size_t start = i;
    const char32_t c = unicode::next_scalar(line, i);
    const auto response = composer.handle(keyFor(c), {});
    if (response.commit) out += *response.commit;
    if (!response.handled) out.append(line.substr(start, i - start));
  }
  // Enter ends the line: it commits the word the list puts first, as Space
  // does, and the next line starts without this one's words before it.
  if (auto rest = composer.handle(Composer::Key::enter(), {}).commit) out += *rest;
  return out;
}

}  // namespace

int typePiped(const std::shared_ptr<SuggestionEngine>& engine, std::istream& in, std::ostream& out, std::ostream& err) {
  Composer composer(engine);
  typeLines(in, out, err, [&](std::string_view line) { return typeLine(composer, line); });
  engine->saveLearned();
  return 0;
}

}  // namespace zarvik::console
