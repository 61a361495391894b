// zarvik-gen-loanwords: the Bangla spellings of the common English words
// from their pronunciations (data/sources/english-pronunciations.tsv), for
// the dictionary step to vet; with --check, how often they hold the
// preferred spelling of our own loanword list.
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <map>

#include "cli.h"
#include "loan_spelling.h"
#include "words.h"

using namespace zarvik;

int main(int argc, char** argv) {
  auto o = sources::cli::parse(argc, argv,
                               "zarvik-gen-loanwords --pronunciations english-pronunciations.tsv --out "
                               "loanword-spellings.tsv [--check loanwords.tsv]",
                               {"pronunciations", "out", "check"}, {"pronunciations", "out"});
  // Every pronunciation of a word gives its spellings, the first
  // pronunciation's first, up to a bound: each is accepted by the checker,
  // and the pronunciations times the choices would give some words a score.
  constexpr size_t kMostSpellings = 8;
  std::map<std::string, std::vector<std::string>> spellings, pronunciations;
  size_t bad = 0;
  for (const auto& line : sources::list_lines(sources::cli::read_file(o.one("pronunciations")))) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const auto made = loans::bangla_spellings(line.substr(0, tab), line.substr(tab + 1));
    pronunciations[line.substr(0, tab)].push_back(line.substr(tab + 1));
    bad += made.empty();
    auto& all = spellings[line.substr(0, tab)];
    for (const auto& w : made) {
      if (all.size() < kMostSpellings && std::find(all.begin(), all.end(), w) == all.end()) all.push_back(w);
    }
  }
  loans::add_compound_spellings(spellings, pronunciations);
  std::string text =
      "# Made by zarvik-gen-loanwords: English word, then its Bangla spellings made\n"
      "# from its pronunciation, the most usual first, separated by tabs.\n";
  size_t total = 0;
  for (const auto& [english, all] : spellings) {
    if (all.empty()) continue;
    text += english;
    for (const auto& w : all) text += "\t" + w;
    text += "\n";
    total += all.size();
  }
  sources::cli::write_file(o.one("out"), text);
  std::cerr << "loanwords: " << spellings.size() << " English words, " << total << " spellings, " << bad
            << " pronunciations not spelt\n";
  if (o.named.count("check")) {
    // Our list: English word, tab, its spellings, the preferred one first.
    size_t listed = 0, first = 0, any = 0, made = 0;
    std::string misses;
    for (const auto& line : sources::list_lines(sources::cli::read_file(o.one("check")))) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      auto it = spellings.find(line.substr(0, tab));
      if (it == spellings.end()) continue;
      ++listed;
      made += it->second.size();
      std::vector<std::string> ours;
      for (const auto& w : sources::split(std::string_view(line).substr(tab + 1), '\t'))
        ours.push_back(sources::normalize_word(w));
      auto has = [&](const std::string& w) {
        return std::find(it->second.begin(), it->second.end(), w) != it->second.end();
      };
      first += has(ours.front());
      const bool found = std::any_of(ours.begin(), ours.end(), has);
      any += found;
      if (!has(ours.front())) {
        misses += "loanwords: missed " + it->first + " " + ours.front() + " (made";
        for (const auto& w : it->second) misses += " " + w;
        misses += ")\n";
      }
    }
    std::cerr << misses << std::fixed << std::setprecision(1) << "loanwords: of our list's " << listed
              << " words with a pronunciation, the preferred spelling made for " << 100.0 * first / listed
              << " %, any of its spellings for " << 100.0 * any / listed << " %; " << double(made) / listed
              << " spellings a word\n";
  }
  return 0;
}
