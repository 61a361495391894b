/*
 * Turns lines of keys into the text a fixed layout types for them, line by line through typeLines.
 * Each scalar the layout maps updates a composition state with the options a new composer has; any
 * other scalar commits the pending text and is appended as typed. An unknown layout id prints the
 * known ids and returns 2.
 */
#include "LayoutTyping.h"

#include <iostream>

#include "TypedLines.h"
#include "fixed.h"
#include "unicode.h"

namespace zarvik::console {
namespace {

std::string typeOn(const fixed::Layout& layout, std::string_view keys) {
  std::string out;
  fixed::State state;
  const fixed::Options options;  // the options of a new composer
  for (size_t i = 0; i < keys.size();) {
    const char32_t c = unicode::next_scalar(keys, i);
    if (auto output = fixed::key_output(layout, c, false)) {
      fixed::apply_output(state, *output, options);
    } else {
      // As in a host: the key commits the composition and is typed itself.
      out += fixed::take_text(state);
      unicode::append_utf8(out, c);
    }
  }
  // Text still being composed when the keys run out is committed as well, so nothing typed is
  // lost.
  return out + fixed::take_text(state);
}

}  // namespace

std::string layoutIds() {
  std::string ids;
  for (const auto& l : fixed::layouts()) ids += (ids.empty() ? "" : " ") + l.id;
  return ids;
}

int typeOnLayout(std::string_view id, std::istream& in, std::ostream& out, std::ostream& err) {
  const fixed::Layout* layout = fixed::find_layout(id);
  if (layout == nullptr) {
    err << "zarvik-console: unknown layout \"" << id << "\"; the layouts are: " << layoutIds() << '\n';
    return 2;
  }
  typeLines(in, out, err, [&](std::string_view keys) { return typeOn(*layout, keys); });
  return 0;
}

}  // namespace zarvik::console
