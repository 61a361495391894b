// Writes the spell checker's data file.
//   zarvik-gen-spell-data <search rules json> <output json>
#include <cstdio>
#include <exception>

#include "files.h"
#include "spell_data.h"

int main(int argc, char** argv) {
  using namespace zarvik;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <search rules json> <output json>\n", argv[0]);
    return 2;
  }
  auto in = files::read(argv[1]);
  if (in.status != files::ReadStatus::Ok) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::string error;
  // The rules are parsed as search-pattern rules, the kind whose fragments cluster_spellings reads
  // for whole-cluster spellings.
  auto rules = parser::load_rules(in.bytes, parser::RuleKind::SearchPattern, &error);
  if (!rules) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  try {
    // A build or serialisation error, including a chunk pattern that RE2 rejects, is caught below
    // and ends with status 1. The output is indented by two spaces and ends with a newline.
    std::string text = datagen::build_spell_data(*rules).dump(2) + "\n";
    // A failed write also exits with 1; only a wrong argument count gives 2.
    if (!files::write_atomic(argv[2], text, 0644)) {
      std::fprintf(stderr, "cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
