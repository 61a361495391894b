// zarvik-extract: the record files of data/sources/ from the unpacked Debian
// packages. Run only by tools/data/refresh; the build reads the records.
// Each mode prints records (tab-separated, escaped, see catalog.h) on
// standard output; refresh sorts them, all but the catalogue's, which come
// sorted by gettext's own key (msgctxt, EOT, msgid; msgid alone without a
// context): the order the running text reads them in.
//
//   catalogue NAME FILE.mo        NAME, msgctxt, msgid, msgstr (the first form)
//   strings NAME FILE             NAME, line number, value (.ftl, .properties)
//   prose NAME FILE               NAME, line number, line (one paragraph a line)
//   cldr-tts EN.xml BN.xml        code points, English name, Bangla name
//   iso-3166-2 JSON FILE.mo       code, English name, Bangla name
//   cldr-places BN.xml            kind (territory, city), id, Bangla name
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "catalog.h"
#include "cli.h"
#include "json.h"
#include "mo.h"
#include "words.h"

using namespace zarvik;
using namespace zarvik::sources;

namespace {

void print(std::initializer_list<std::string_view> fields) {
  std::string line;
  bool first = true;
  for (auto f : fields) {
    if (!first) line += '\t';
    first = false;
    line += escape_field(f);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
}

std::vector<mo::Message> catalogue(const std::string& path) {
  std::vector<mo::Message> out;
  std::string error;
  if (!mo::read(cli::read_file(path), out, error)) cli::fail(path + ": " + error);
  return out;
}

// Line numbers padded so that the records sort in the file's order.
std::string place(size_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06zu", n);
  return buf;
}

// Calls `each(tag, content)` for every element `<name ...>content</name>`.
template <class F>
void each_element(std::string_view xml, std::string_view name, F&& each) {
  const std::string open = "<" + std::string(name), close = "</" + std::string(name) + ">";
  for (size_t at = 0; (at = xml.find(open, at)) != std::string_view::npos;) {
    size_t tag_end = xml.find('>', at);
    if (tag_end == std::string_view::npos) return;
    char after = xml[at + open.size()];
    if ((after != ' ' && after != '>') || xml[tag_end - 1] == '/') {
      at = tag_end;
      continue;
    }
    size_t end = xml.find(close, tag_end);
    if (end == std::string_view::npos) return;
    each(xml.substr(at, tag_end - at), xml.substr(tag_end + 1, end - tag_end - 1));
    at = end;
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto o = cli::parse(argc, argv, "zarvik-extract MODE ARG...", {}, {});
  const auto& a = o.positional;
  std::string mode = a.empty() ? "" : a[0];
  auto need = [&](size_t n) {
    if (a.size() != n + 1) cli::fail("mode " + mode + " takes " + std::to_string(n) + " arguments");
  };
  if (mode == "catalogue") {
    need(2);
    auto messages = catalogue(a[2]);
    auto key = [](const mo::Message& m) { return m.context.empty() ? m.id : m.context + '\x04' + m.id; };
    std::stable_sort(messages.begin(), messages.end(),
                     [&](const mo::Message& x, const mo::Message& y) { return key(x) < key(y); });
    for (const auto& m : messages) print({a[1], m.context, m.id, m.text});
  } else if (mode == "strings" || mode == "prose") {
    need(2);
    size_t n = 0;
    for_each_line(cli::read_file(a[2]), [&](std::string_view raw) {
      ++n;
      if (mode == "prose") {
        if (!raw.empty()) print({a[1], place(n), raw});
      } else if (auto v = localization_value(raw)) {
        print({a[1], place(n), *v});
      }
    });
  } else if (mode == "cldr-tts") {
    need(2);
    auto en = cldr_tts_names(cli::read_file(a[1]));
    auto bn = cldr_tts_names(cli::read_file(a[2]));
    for (const auto& [cp, name] : en) {
      if (auto it = bn.find(cp); it != bn.end()) print({cp, name, it->second});
    }
  } else if (mode == "iso-3166-2") {
    need(2);
    std::map<std::string, std::string> bangla;
    for (const auto& m : catalogue(a[2])) bangla.emplace(m.id, m.text);
    std::string error;
    auto doc = json::parse(cli::read_file(a[1]), &error);
    if (!doc) cli::fail(a[1] + ": " + error);
    const auto& root = doc->root();
    if (!root.is_object() || !root.contains("3166-2") || !root["3166-2"].is_array()) {
      cli::fail(a[1] + ": no \"3166-2\" list");
    }
    for (const auto& entry : root["3166-2"]) {
      std::string code = entry.is_object() ? entry.value("code", "") : "";
      std::string name = entry.is_object() ? entry.value("name", "") : "";
      if (auto it = bangla.find(name); !code.empty() && it != bangla.end()) print({code, name, it->second});
    }
  } else if (mode == "cldr-places") {
    need(1);
    std::string xml = cli::read_file(a[1]);
    each_element(xml, "territory", [](std::string_view tag, std::string_view content) {
      auto type = xml_attribute(tag, "type");
      if (!type) return;
      std::string id(*type);
      if (auto alt = xml_attribute(tag, "alt")) id += "-alt-" + std::string(*alt);
      print({"territory", id, xml_text(content)});
    });
    // Exemplar cities sit inside <zone type="Area/City">.
    each_element(xml, "zone", [](std::string_view tag, std::string_view content) {
      auto type = xml_attribute(tag, "type");
      size_t at = content.find("<exemplarCity");
      if (!type || at == std::string_view::npos) return;
      each_element(content.substr(at), "exemplarCity", [&](std::string_view city_tag, std::string_view city) {
        std::string id(*type);
        if (auto alt = xml_attribute(city_tag, "alt")) id += "-alt-" + std::string(*alt);
        print({"city", id, xml_text(city)});
      });
    });
  } else {
    cli::fail("unknown mode '" + mode + "'\nmodes: catalogue strings prose cldr-tts iso-3166-2 cldr-places");
  }
}
