// Reader of GNU gettext message catalogues (.mo files).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarvik::sources::mo {

struct Message {
  std::string context;  // msgctxt, empty when none
  std::string id;       // msgid (the singular form)
  std::string text;     // msgstr (the first form)
};

// Reads a whole .mo file. Returns false with a short reason in `error` when
// the bytes are not a catalogue (wrong magic, a table or string outside the
// file, an unknown major revision). The header entry (empty msgid) and
// untranslated entries are left out.
bool read(std::string_view bytes, std::vector<Message>& out, std::string& error);

}  // namespace zarvik::sources::mo
