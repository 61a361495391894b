// Console host of the engine. In a terminal it is an interactive host of the
// composer. Fed from a pipe, each line of Latin text read on standard input
// is printed converted into Bangla; with `--layout <id>` each line is taken
// as keys typed on that fixed layout instead.
#include <unistd.h>

#include <iostream>
#include <string>

#include "Interactive.h"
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
  if (argc == 1 && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return zarvik::console::runInteractive();
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << zarvik::PhoneticParser::phonetic(line) << '\n' << std::flush;
  }
  return 0;
}
