// zarvik-gen-autocorrect: the autocorrect map (autocorrect.json) from the
// English word list and our lists of ordinals, domain endings and
// misspellings.
#include <iostream>

#include "autocorrect.h"
#include "cli.h"
#include "english.h"
#include "parser.h"

using namespace zarvik;

int main(int argc, char** argv) {
  // The same three names are passed as both the allowed and the required options; --list is read
  // through all(), so it may be given more than once.
  const std::vector<std::string> names{"english", "list", "out"};
  auto o = sources::cli::parse(argc, argv,
                               "zarvik-gen-autocorrect --english english-words.json --list F [--list F ...] "
                               "--out autocorrect.json",
                               names, names);
  namespace cli = sources::cli;
  std::string error;
  // The rules are loaded before any list because both the map's keys and its round-trip check
  // depend on them.
  auto rules = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic, &error);
  if (!rules) cli::fail("phonetic rules: " + error);

  maps::AutocorrectInput input;
  // Lists are joined in command-line order, and the first of two equal keys wins, so an earlier
  // list takes precedence over a later one.
  for (const auto& path : o.all("list")) {
    auto listed = maps::read_corrections(cli::read_file(path), &error);
    if (!listed) cli::fail(path + ": " + error);
    input.listed.insert(input.listed.end(), listed->begin(), listed->end());
  }
  auto words = english::parse_word_list(cli::read_file(o.one("english")), &error);
  if (!words) cli::fail(o.one("english") + ": " + error);
  input.english = maps::english_corrections(*words);

  const auto map = maps::build_autocorrect_map(*rules, input);
  // Rejections go only to stderr; the written JSON holds just the kept entries.
  for (const auto& r : map.rejected) std::cerr << "autocorrect: left out: " << r << "\n";
  cli::write_file(o.one("out"), maps::write_autocorrect_map(map.entries));
  // Each pair offered is either kept or rejected, so entries plus left-out lines equal listed plus
  // English words.
  std::cerr << "autocorrect: " << map.entries.size() << " entries from " << input.listed.size() << " listed and "
            << input.english.size() << " English words\n";
  return 0;
}
