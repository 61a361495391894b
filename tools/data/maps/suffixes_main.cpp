// zarvik-gen-suffixes: the suffix map (suffixes.json) from the list of
// ending pieces.
#include <iostream>

#include "cli.h"
#include "parser.h"
#include "suffixes.h"

using namespace zarvik;

int main(int argc, char** argv) {
  // The same list is passed as both the allowed and the required options, so both flags must be
  // given and no other is accepted.
  const std::vector<std::string> names{"parts", "out"};
  auto o =
      sources::cli::parse(argc, argv, "zarvik-gen-suffixes --parts suffix-parts.txt --out suffixes.json", names, names);
  std::string error;
  auto rules = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic, &error);
  if (!rules) sources::cli::fail("phonetic rules: " + error);
  auto parts = maps::read_suffix_parts(sources::cli::read_file(o.one("parts")), &error);
  if (!parts) sources::cli::fail(o.one("parts") + ": " + error);
  // Every allowed combination of pieces, in list order with shorter ones first; build_suffix_map
  // keeps the first of two equal keys, so this order decides which Bangla ending a repeated key
  // gets.
  const auto endings = maps::combine_suffix_parts(*parts);
  const auto map = maps::build_suffix_map(*rules, endings);
  // Rejected endings are only logged; the map is still written without them.
  for (const auto& r : map.rejected) std::cerr << "suffixes: left out: " << r << "\n";
  sources::cli::write_file(o.one("out"), maps::write_suffix_map(map.entries));
  std::cerr << "suffixes: " << map.entries.size() << " endings from " << parts->size() << " pieces (" << endings.size()
            << " combinations)\n";
  return 0;
}
