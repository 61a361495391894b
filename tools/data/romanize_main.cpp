// zarvik-romanize: Bangla words on standard input, one a line; prints each
// word, a tab and its roman spelling (empty when the rules cannot produce it).
#include <cstdio>
#include <iostream>
#include <string>

#include "parser.h"
#include "romanize.h"
#include "unicode.h"

int main(int argc, char** argv) {
  using namespace zarvik;
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s < words.txt\n", argv[0]);
    return 2;
  }
  std::string error;
  auto rules = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic, &error);
  if (!rules) {
    std::fprintf(stderr, "zarvik-romanize: phonetic rules: %s\n", error.c_str());
    return 1;
  }
  const romanizer::Romanizer romanizer(*rules);
  std::ios::sync_with_stdio(false);
  std::string line;
  std::string out;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.clear();
    out += line;
    out += '\t';
    if (unicode::valid_utf8(line)) out += romanizer.romanize(line).value_or("");
    out += '\n';
    std::cout << out;
  }
  return 0;
}
