// Console host of the engine: each line of Latin text read on standard input
// is printed converted into Bangla. With `--layout <id>` each line is taken
// as keys typed on that fixed layout instead.
#include <iostream>
#include <string>

#include "LayoutTyping.h"
#include "PhoneticParser.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (argc >= 2 && std::string(argv[1]) == "--layout") {
    if (argc != 3) {
      std::cerr << "usage: zarvik-console [--layout <id>]\n";
      return 2;
    }
    return zarvik::console::typeOnLayout(argv[2], std::cin, std::cout, std::cerr);
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << zarvik::PhoneticParser::phonetic(line) << '\n' << std::flush;
  }
  return 0;
}
