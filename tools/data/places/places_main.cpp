// zarvik-gen-places: gazetteer rows (Bangla, tab, roman spellings) from the
// Bangla place names of iso-codes and CLDR, for the dictionary and the model.
#include <iostream>

#include "cli.h"
#include "places.h"

using namespace zarvik;

// The same four option names are passed to parse twice. Each is read below with one(), which
// expects a single value.
int main(int argc, char** argv) {
  const std::vector<std::string> names{"iso-3166-1", "iso-3166-2", "cldr", "out"};
  auto o = sources::cli::parse(argc, argv,
                               "zarvik-gen-places --iso-3166-1 iso-codes-3166-1.tsv --iso-3166-2 iso-3166-2-bn.tsv "
                               "--cldr cldr-bn-places.tsv --out places.tsv",
                               names, names);
  std::string error;
  // The romanizer below holds a pointer to *rules, so rules must stay alive until the rows are
  // built; it does, because it lives until main returns.
  auto rules = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic, &error);
  if (!rules) sources::cli::fail("phonetic rules: " + error);
  // ISO 3166-1 names come first, then ISO 3166-2, then CLDR. A Bangla name given by several
  // sources becomes one row in gazetteer_rows, whose output carries the roman spellings from every
  // source.
  std::vector<places::PlaceName> all = places::read_iso_3166_1(sources::cli::read_file(o.one("iso-3166-1")));
  for (auto more : {places::read_iso_3166_2(sources::cli::read_file(o.one("iso-3166-2"))),
                    places::read_cldr_places(sources::cli::read_file(o.one("cldr")))}) {
    all.insert(all.end(), more.begin(), more.end());
  }
  const romanizer::Romanizer romanizer(*rules);
  const auto rows = places::gazetteer_rows(all, romanizer);
  // The two header lines start with '#', and the rows are appended after them.
  sources::cli::write_file(o.one("out"),
                           "# Made by zarvik-gen-places from the Bangla place names of iso-codes and CLDR:\n"
                           "# Bangla<TAB>roman spellings separated by |\n" +
                               rows.text);
  for (const auto& s : rows.skipped) std::cerr << "places: skipped " << s << "\n";
  // The count of names read is taken before merging, so it includes names that share a Bangla
  // spelling.
  std::cerr << "places: " << all.size() << " names read, " << rows.skipped.size() << " skipped\n";
  return 0;
}
