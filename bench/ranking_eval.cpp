// How often the suggestion list puts the intended word first, or among the
// first three, for everyday words typed as people commonly type them.
//
//   zarvik_ranking_eval [table.tsv ...]
//
// The tables (bench/data/everyday-words.tsv by default; several are read as
// one) hold one pair a line:
// the roman spelling, a tab, the intended Bangla word (alternatives separated
// by "|"). Each spelling is looked up alone, as the first word of a sentence,
// on the full compiled-in data and model. A spelling of several words (a
// name such as "cox's bazar" typed as two) is typed word by word, each after
// the words meant before it, against each alternative of as many words: it
// stands as far down as its worst-placed word. Every miss is listed with where the
// intended word stands and whether the dictionary and the model know it, so
// that a word the data lacks can be told from one the ranking misplaces.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "spell.h"
#include "suggest.h"

using namespace zarvik;

namespace {

struct Pair {
  std::string roman;
  std::vector<std::string> intended;
};

std::vector<Pair> read_table(const std::string& path) {
  std::ifstream in(path);
  std::vector<Pair> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    Pair p{line.substr(0, tab), {}};
    std::stringstream words(line.substr(tab + 1));
    // Written with the nukta letters as two code points or one; the engine
    // offers them as one.
    for (std::string w; std::getline(words, w, '|');) p.intended.push_back(spell::normalize_nukta(w));
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Where one of `intended` stands among the suggestions for `roman` typed
// after `context`; the list's size when none is there. `s` gets the
// suggestions.
size_t place(suggest::Engine& engine, const std::string& roman, const std::vector<std::string>& intended,
             const std::vector<std::string>& context, suggest::Suggestions& s) {
  s = suggest::build_suggestions(engine, roman, {}, context);
  for (size_t i = 0; i < s.candidates.size(); ++i) {
    for (const auto& w : intended) {
      if (s.candidates[i] == w) return i;
    }
  }
  return s.candidates.size();
}

// As place(), for a spelling of several words: the place of its worst-placed
// word, for the alternative of as many words that stands best, with that
// word's suggestions in `s`; none when no alternative has as many words.
std::optional<std::pair<size_t, bool>> place_of_words(suggest::Engine& engine, const Pair& p, suggest::Suggestions& s) {
  const auto typed = split_words(p.roman);
  if (typed.size() < 2) return std::nullopt;
  std::optional<std::pair<size_t, bool>> best;  // place, and whether it is in the list
  for (const auto& alternative : p.intended) {
    const auto meant = split_words(alternative);
    if (meant.size() != typed.size()) continue;
    std::vector<std::string> context{"<s>"};
    size_t worst = 0;
    bool found = true;
    suggest::Suggestions worst_s;
    for (size_t i = 0; i < typed.size(); ++i) {
      suggest::Suggestions one;
      const size_t at = place(engine, typed[i], {meant[i]}, context, one);
      const bool here = at < one.candidates.size();
      if (i == 0 || !here || (found && at > worst)) worst_s = one;
      if (!here) found = false;
      worst = std::max(worst, here ? at : SIZE_MAX);
      context.push_back(meant[i]);
    }
    if (!best || worst < best->first) {
      best = std::pair{worst, found};
      s = std::move(worst_s);
    }
  }
  return best;
}

bool in_dictionary(const suggest::DictionaryData& d, const std::string& word) {
  for (const auto& [key, words] : d.group_sets) {
    if (words.contains(word)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Pair> table;
  for (int i = 1; i < std::max(argc, 2); ++i) {
    const std::string path = argc > 1 ? argv[i] : ZARVIK_EVAL_TABLE;
    auto pairs = read_table(path);
    if (pairs.empty()) {
      std::fprintf(stderr, "no pairs in %s\n", path.c_str());
      return 1;
    }
    table.insert(table.end(), pairs.begin(), pairs.end());
  }
  auto engine = suggest::new_engine(std::nullopt);
  const auto data = suggest::phonetic_rules(*engine);
  const auto model = suggest::model_handle(*engine);

  size_t top1 = 0, top3 = 0, listed = 0, missing_from_data = 0;
  std::vector<std::string> misses;
  for (const auto& p : table) {
    suggest::Suggestions s;
    size_t at = 0;
    bool found = false;
    if (const auto words = place_of_words(*engine, p, s)) {
      std::tie(at, found) = *words;
    } else {
      at = place(*engine, p.roman, p.intended, {"<s>"}, s);
      // A word missing from a short list is a miss, not a place in it.
      found = at < s.candidates.size();
    }
    top1 += found && at == 0;
    top3 += found && at < 3;
    listed += found;
    if (found && at == 0) continue;

    bool dictionary = false, vocabulary = false;
    for (const auto& w : p.intended) {
      dictionary = dictionary || in_dictionary(*data, w);
      vocabulary = vocabulary || (model && model->ids.contains(w));
    }
    missing_from_data += !dictionary && !vocabulary;
    std::string line = p.roman + "\t" + p.intended[0] + "\t";
    line += found ? "at " + std::to_string(at + 1) : std::string("not listed");
    line += dictionary ? "" : ", not in the dictionary";
    line += vocabulary ? "" : ", not in the model";
    line += "\t";
    for (size_t i = 0; i < s.candidates.size() && i < 4; ++i) line += (i ? " " : "") + s.candidates[i];
    // The model's view of the first suggestion and of the intended word:
    // the sentence-start score and the weight in the spelling's roman list.
    if (model && !s.candidates.empty()) {
      const auto roman = model::roman_candidates(*model, p.roman);
      auto view = [&](const std::string& w) {
        auto id = model->ids.find(w);
        if (!id) return w + " (not in the model)";
        const uint32_t start = 0;
        char buf[64];
        float weight = 0;
        for (const auto& r : roman) {
          if (r.id == *id) {
            weight = r.weight;
            break;
          }
        }
        std::snprintf(buf, sizeof buf, " (%.2f, list %.2f)", model::score(*model, {&start, 1}, *id), weight);
        return w + buf;
      };
      line += "\t" + view(s.candidates[0]) + " / " + view(p.intended[0]);
    }
    misses.push_back(std::move(line));
  }

  const double n = static_cast<double>(table.size());
  std::printf("pairs %zu\ntop-1 %.1f %% (%zu)\ntop-3 %.1f %% (%zu)\nlisted %.1f %% (%zu)\n", table.size(),
              100.0 * top1 / n, top1, 100.0 * top3 / n, top3, 100.0 * listed / n, listed);
  std::printf("misses whose word neither the dictionary nor the model holds: %zu\n\n", missing_from_data);
  std::printf("roman\tintended\twhere\tfirst suggestions\n");
  for (const auto& m : misses) std::printf("%s\n", m.c_str());
  return 0;
}
