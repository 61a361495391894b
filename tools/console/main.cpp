// Console host of the engine: each line of Latin text read on standard input
// is printed converted into Bangla.
#include <iostream>
#include <string>

#include "PhoneticParser.h"

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << zarvik::PhoneticParser::phonetic(line) << '\n' << std::flush;
  }
  return 0;
}
