// Console host of the engine. In a terminal it is an interactive host of the
// composer. Fed from a pipe, each line of Latin text read on standard input
// is printed converted into Bangla; with `--layout <id>` each line is taken
// as keys typed on that fixed layout instead.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>

#include "Interactive.h"
#include "LayoutTyping.h"
#include "PhoneticParser.h"

namespace {

void printUsage(std::ostream& out) {
  out << "Usage: zarvik-console [--layout <id>]\n"
         "       zarvik-console --help\n"
         "\n"
         "In a terminal, type Bangla by spelling it in Latin letters (ami gives\n"
         "\u0986\u09ae\u09bf), with suggestions below the line. Fed from a pipe, each line\n"
         "read on standard input is printed in Bangla.\n"
         "\n"
         "Options:\n"
         "  --layout <id>  take each line read as keys typed on a fixed layout;\n"
         "                 the layouts are: "
      << zarvik::console::layoutIds()
      << "\n"
         "  -h, --help     show this help and quit\n";
}

int usageError(const std::string& message) {
  std::cerr << "zarvik-console: " << message << "\nTry 'zarvik-console --help' for more information.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::optional<std::string> layout;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      printUsage(std::cout);
      return 0;
    }
    if (arg == "--layout") {
      if (i + 1 == argc) return usageError("--layout needs a layout id");
      layout = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return usageError("unknown option '" + arg + "'");
    } else {
      return usageError("unexpected argument '" + arg + "'");
    }
  }
  if (layout) return zarvik::console::typeOnLayout(*layout, std::cin, std::cout, std::cerr);
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return zarvik::console::runInteractive();
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << zarvik::PhoneticParser::phonetic(line) << '\n' << std::flush;
  }
  return 0;
}
