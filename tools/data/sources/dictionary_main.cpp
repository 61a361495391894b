// zarvik-dictionary: dictionary.json from the word lists and the corpus.
#include <algorithm>
#include <iostream>

#include "cli.h"
#include "dictionary.h"

using namespace zarvik::sources;

int main(int argc, char** argv) {
  const std::vector<std::string> names{"hunspell", "tesseract", "script", "ours", "blocked", "tatsama", "corpus", "out"};
  auto o = cli::parse(argc, argv,
                      "zarvik-dictionary --hunspell F --tesseract F --script F --ours F --blocked F --tatsama F "
                      "--corpus F --out F",
                      names, names);
  DictionaryBuilder b(WordPatterns::parse(cli::read_file(o.one("blocked"))),
                      WordPatterns::parse(cli::read_file(o.one("tatsama"))));
  const std::pair<const char*, Source> lists[] = {
      {"hunspell", kHunspell}, {"tesseract", kTesseract}, {"script", kScript}, {"ours", kOurs}};
  for (auto [name, source] : lists) {
    auto s = b.add_list(cli::read_file(o.one(name)), source);
    std::cerr << "dictionary: " << name << ": " << s.read << " lines, " << s.accepted << " words kept, " << s.rejected
              << " rejected, " << s.blocked << " blocked\n";
  }
  b.set_counts(count_words(cli::read_file(o.one("corpus"))));
  auto groups = b.groups();
  size_t total = 0;
  for (const auto& g : groups) total += g.second.size();
  auto sizes = groups;
  std::sort(sizes.begin(), sizes.end(), [](const auto& x, const auto& y) { return x.second.size() > y.second.size(); });
  std::cerr << "dictionary: " << b.size() << " words (" << total << " entries with the vowel signs); largest groups:";
  for (size_t i = 0; i < 5 && i < sizes.size(); ++i) std::cerr << " " << sizes[i].first << " " << sizes[i].second.size();
  std::cerr << "\n";
  cli::write_file(o.one("out"), write_dictionary(groups));
}
