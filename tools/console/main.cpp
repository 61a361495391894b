// Console host of the engine. In a terminal it is an interactive host of the
// composer. Fed from a pipe, each line of Latin text read on standard input
// is typed through the composer and printed in Bangla, each word committed
// with its first suggestion (`--plain`: the bare phonetic conversion); with
// `--layout <id>` each line is taken as keys typed on that fixed layout
// instead. Typing through the composer, in a terminal or piped, uses the
// user's data folder (own words, English word edits, what it learned), as
// the input method does.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>

#include "Interactive.h"
#include "LayoutTyping.h"
#include "PhoneticParser.h"
#include "PipedTyping.h"
#include "SuggestionEngine.h"
#include "UserLists.h"

namespace {

void printUsage(std::ostream& out) {
  out << "Usage: zarvik-console [--plain | --layout <id>]\n"
         "       zarvik-console --help\n"
         "\n"
         "In a terminal, type Bangla by spelling it in Latin letters (ami gives\n"
         "\u0986\u09ae\u09bf), with suggestions below the line. Fed from a pipe, each line\n"
         "read on standard input is printed in Bangla, each word as Space\n"
         "would commit it (the first suggestion). Your own words and what\n"
         "Zarvik learned come from the data folder the input method uses.\n"
         "\n"
         "Options:\n"
         "  --plain        print each piped line's bare phonetic conversion,\n"
         "                 without suggestions\n"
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
  bool plain = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      printUsage(std::cout);
      return 0;
    }
    if (arg == "--plain") {
      plain = true;
    } else if (arg == "--layout") {
      if (i + 1 == argc) return usageError("--layout needs a layout id");
      layout = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return usageError("unknown option '" + arg + "'");
    } else {
      return usageError("unexpected argument '" + arg + "'");
    }
  }
  if (layout && plain) return usageError("--plain and --layout do not go together");
  if (layout) return zarvik::console::typeOnLayout(*layout, std::cin, std::cout, std::cerr);
  if (plain) {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::cout << zarvik::PhoneticParser::phonetic(line) << '\n' << std::flush;
    }
    return 0;
  }
  auto engine = zarvik::SuggestionEngine::shared();
  zarvik::console::loadUserLists(*engine, std::cerr);
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return zarvik::console::runInteractive(engine);
  return zarvik::console::typePiped(engine, std::cin, std::cout, std::cerr);
}
