// zarvik-corpus: the running Bangla text and the English↔Bangla word pairs
// from translation catalogues (.mo), Firefox's localisation files (.ftl,
// .properties) and prose files (any other name; one paragraph a line).
#include <iostream>
#include <map>

#include "catalog.h"
#include "cli.h"
#include "mo.h"
#include "words.h"

using namespace zarvik::sources;

int main(int argc, char** argv) {
  auto o = cli::parse(argc, argv, "zarvik-corpus --corpus OUT --pairs OUT FILE...", {"corpus", "pairs"}, {"corpus", "pairs"});
  LineSet corpus;
  std::map<std::pair<std::string, std::string>, uint64_t> pairs;
  size_t messages = 0, strings = 0;
  for (const auto& path : o.positional) {
    std::string bytes = cli::read_file(path);
    if (path.ends_with(".mo")) {
      std::vector<mo::Message> catalogue;
      std::string error;
      if (!mo::read(bytes, catalogue, error)) cli::fail(path + ": " + error);
      for (const auto& m : catalogue) {
        ++messages;
        for (auto& line : text_lines(strip_accelerators(m.text))) corpus.add(std::move(line));
        if (auto p = word_pair(m.id, m.text)) ++pairs[*p];
      }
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
