// zarvik-gen-model: the compiled-in word model (model.zvklm) from the
// dictionary, the running text and the romanizer.
#include <chrono>
#include <iostream>

#include "cli.h"
#include "dictionary_data.h"
#include "model_builder.h"
#include "text.h"

using namespace zarvik;

int main(int argc, char** argv) {
  const std::vector<std::string> names{"dictionary", "corpus",        "excluded", "blocked",    "misspellings",
                                       "everyday",   "everyday-text", "weak",     "unattested", "out"};
  const std::vector<std::string> written_options{"written-text", "accepted-text"};
  std::vector<std::string> options = names;
  options.insert(options.end(), written_options.begin(), written_options.end());
  options.push_back("names");
  options.push_back("places");
  // Every name in `options` is accepted, but only those in `names` are required; written-text,
  // accepted-text, names and places may be left out or given several times.
  auto o = sources::cli::parse(
      argc, argv,
      "zarvik-gen-model --dictionary dictionary.json --corpus corpus.txt "
      "--excluded excluded-words.txt --blocked blocked-words.txt --misspellings misspellings.tsv "
      "--everyday everyday-words.txt --everyday-text everyday-text.txt --weak weak-words.txt --unattested unattested-words.txt "
      "--out model.zvklm [--written-text written-text.txt] [--accepted-text accepted-text.txt] "
      "[--names gazetteer.tsv ...] [--places places.tsv]",
      options, names);
  // The reported time covers loading the rules, reading every file and building, writing and
  // re-reading the model.
  auto start = std::chrono::steady_clock::now();
  std::string error;
  auto rules = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic, &error);
  if (!rules) sources::cli::fail("phonetic rules: " + error);
  const std::string dictionary = sources::cli::read_file(o.one("dictionary"));
  const std::string corpus = sources::cli::read_file(o.one("corpus"));
  std::vector<std::string> bad;
  // Any bad row stops the run; only the first one is reported.
  auto misspellings = sources::Misspellings::parse(sources::cli::read_file(o.one("misspellings")), &bad);
  if (!bad.empty()) sources::cli::fail("misspellings: " + bad.front());
  // Inputs takes the corpus, dictionary, excluded words, blocked patterns and misspellings in that
  // order; the misspellings are moved in and not used here again.
  modelgen::Inputs in{corpus, dictionary, suggest::read_excluded_words(sources::cli::read_file(o.one("excluded"))),
                      sources::WordPatterns::parse(sources::cli::read_file(o.one("blocked"))), std::move(misspellings)};
  // The words of West Bengal's usage get no everyday floor: they rank after
  // the spellings the lists and the text give (see zarvik-dictionary).
  for (const auto& line : sources::read_everyday_words(sources::cli::read_file(o.one("everyday"))).everyday) {
    // Normalized the way read_dictionary normalizes the dictionary's words, so lookups against the
    // vocabulary match.
    in.everyday.insert(sources::normalize_word(line));
  }
  const std::string everyday_text = sources::cli::read_file(o.one("everyday-text"));
  in.everyday_text = everyday_text;
  // read_dictionary drops a weak word unless the text shows it, counting it in stats.weak_words.
  for (const auto& line : sources::list_lines(sources::cli::read_file(o.one("weak")))) {
    in.weak.insert(sources::normalize_word(line));
  }
  // An unattested word gets no id when it has neither a count nor a floor after reading the text.
  for (const auto& line : sources::list_lines(sources::cli::read_file(o.one("unattested")))) {
    in.unattested.insert(sources::normalize_word(line));
  }
  // Both optional texts only feed `written`: a word found there counts as in use, so
  // add_roman_lists never masks it.
  for (const auto& option : written_options) {
    for (const auto& path : o.all(option)) {
      for (const auto& sentence : text::split_sentences(sources::cli::read_file(path))) {
        for (const auto& w : sentence) in.written.insert(sources::normalize_word(w));
      }
    }
  }
  // A name of several words also becomes a sentence of the text for its bigrams; every name word
  // may get a floor, and any bad row in a file stops the run with that file's path.
  for (const auto& path : o.all("names")) {
    std::vector<std::string> bad;
    auto names_read = sources::read_gazetteer(sources::cli::read_file(path), &bad);
    if (!bad.empty()) sources::cli::fail(path + ": " + bad.front());
    in.names.insert(in.names.end(), names_read.begin(), names_read.end());
  }
  for (const auto& path : o.all("places")) {
    std::vector<std::string> bad;
    auto places = sources::read_gazetteer(sources::cli::read_file(path), &bad);
    if (!bad.empty()) sources::cli::fail(path + ": " + bad.front());
    in.places.insert(in.places.end(), places.begin(), places.end());
  }
  modelgen::Stats stats;
  auto tables = modelgen::build_model(in, *rules, &error, &stats);
  if (!tables) sources::cli::fail(error);
  // An empty result means writing failed and `error` holds why.
  std::string bytes = model::write_model(*tables, &error);
  if (bytes.empty()) sources::cli::fail(error);
  // What the engine will open must open here first.
  auto m = model::parse_view(bytes, &error);
  if (!m) sources::cli::fail(error);
  sources::cli::write_file(o.one("out"), bytes);

  // Totals of the bigram follower entries (B), trigram entries (E) and roman list entries (L),
  // summed over the tables.
  size_t B = 0, E = 0, L = 0;
  for (const auto& list : tables->bigrams) B += list.size();
  for (const auto& tri : tables->trigrams) E += tri.entries.size();
  for (const auto& r : tables->roman) L += r.entries.size();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cerr << "model: " << stats.dictionary_words << " dictionary words, " << stats.corpus_only_words
            << " more from the text; " << stats.tokens << " text words, " << stats.seen_words << " distinct; "
            << stats.unromanized << " words without a roman key; " << stats.misspelt_tokens
            << " text words read as the right form of a listed misspelling; " << stats.everyday_raised
            << " everyday words raised to the floor; " << stats.names_raised << " name words raised to theirs, "
            << stats.places_raised << " place words; " << stats.weak_words << " weak words; " << stats.unattested_words
            << " unattested words given no id; " << stats.masked_words
            << " words masked by a commoner word's spelling\n"
            << "model: discounts " << stats.discounts[0] << " " << stats.discounts[1] << " " << stats.discounts[2]
            << "\n"
            << "model: V " << m->word_count << ", B " << B << ", T " << m->trigram_count << ", E " << E << ", K "
            << m->roman_count << ", L " << L << ", W " << m->word_text_length << "; " << bytes.size() << " bytes in "
            << seconds << " s\n";
  return 0;
}
