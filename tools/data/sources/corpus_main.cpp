// zarvik-corpus: the running Bangla text and the English↔Bangla word pairs
// from the record files of data/sources/ (--catalogue: name, msgctxt, msgid,
// msgstr; --text: name, place, text), read in the order given, catalogues
// first.
// Positional files are read as they come from the packages: translation
// catalogues (.mo), Firefox's localisation files (.ftl, .properties) and
// prose files (any other name; one paragraph a line).
#include <iostream>
#include <map>

#include "catalog.h"
#include "cli.h"
#include "mo.h"
#include "words.h"

using namespace zarvik::sources;

int main(int argc, char** argv) {
  auto o = cli::parse(argc, argv, "zarvik-corpus --corpus OUT --pairs OUT [--catalogue F]... [--text F]... [FILE]...",
                      {"corpus", "pairs", "catalogue", "text"}, {"corpus", "pairs"});
  LineSet corpus;
  std::map<std::pair<std::string, std::string>, uint64_t> pairs;
  size_t messages = 0, strings = 0;
  auto message = [&](std::string_view id, std::string_view text) {
    ++messages;
    for (auto& line : text_lines(strip_accelerators(text))) corpus.add(std::move(line));
    if (auto p = word_pair(id, text)) ++pairs[*p];
  };
  // The last two fields of each record.
  auto records = [&](const std::string& path, size_t fields, auto&& each) {
    for_each_line(cli::read_file(path), [&](std::string_view line) {
      auto f = record_fields(line);
      if (f.size() != fields) cli::fail(path + ": not " + std::to_string(fields) + " fields: " + std::string(line));
      each(f[fields - 2], f[fields - 1]);
    });
  };
  for (const auto& path : o.all("catalogue")) records(path, 4, message);
  for (const auto& path : o.all("text")) {
    records(path, 3, [&](const std::string&, const std::string& text) {
      ++strings;
      for (auto& line : text_lines(text)) corpus.add(std::move(line));
    });
  }
  for (const auto& path : o.positional) {
    std::string bytes = cli::read_file(path);
    if (path.ends_with(".mo")) {
      std::vector<mo::Message> catalogue;
      std::string error;
      if (!mo::read(bytes, catalogue, error)) cli::fail(path + ": " + error);
      for (const auto& m : catalogue) message(m.id, m.text);
    } else if (path.ends_with(".ftl") || path.ends_with(".properties")) {
      for_each_line(bytes, [&](std::string_view raw) {
        if (auto v = localization_value(raw)) {
          ++strings;
          for (auto& line : text_lines(*v)) corpus.add(std::move(line));
        }
      });
    } else {
      for (auto& line : text_lines(bytes)) corpus.add(std::move(line));
    }
  }
  std::string text;
  for (const auto& line : corpus.lines()) text += line + "\n";
  cli::write_file(o.one("corpus"), text);
  std::string tsv;
  for (const auto& [p, n] : pairs) tsv += p.first + "\t" + p.second + "\t" + std::to_string(n) + "\n";
  cli::write_file(o.one("pairs"), tsv);
  std::cerr << "corpus: " << messages << " catalogue messages, " << strings << " localisation strings, "
            << corpus.lines().size() << " distinct lines, " << pairs.size() << " word pairs\n";
}
