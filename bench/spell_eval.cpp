// How well the spell checker catches real misspellings and leaves correct
// running text alone, beside hunspell with Debian's Bangla dictionary on the
// same words.
//
//   zarvik_spell_eval [--misses]
//
// Misspelling lists (misspelt word, tab, the word meant): how many each
// checker flags, and how often the word meant is the first suggestion or
// among the first three. Running texts: how many of their words each checker
// flags; every word ours flags is listed with its count, so that a real miss
// of the dictionary can be told from a misspelling in the text. The two
// held-out texts, written by hand for this and never used for the data, are
// also counted together, since neither alone is long enough. With
// --misses, the misspellings whose word meant is not in our first three are
// listed too.
#include <hunspell.hxx>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "spell.h"
#include "text_files.h"
#include "spell_check.h"
#include "zarvik/core.h"

using namespace zarvik;

namespace {

using bench::slurp;

// The lines of a text without "#" comments and blank lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (auto& line : bench::lines(text)) {
    if (!line.empty() && line[0] != '#') out.push_back(std::move(line));
  }
  return out;
}

CoreEngine* engine() {
  static CoreEngine* e = core_engine_new(nullptr);
  return e;
}

Hunspell& hunspell() {
  static Hunspell h("/usr/share/hunspell/bn_BD.aff", "/usr/share/hunspell/bn_BD.dic");
  return h;
}

// Asks the checker about one word with an empty options object; any reply other than the empty
// array "[]" counts as flagged, so a word is accepted only when the checker reports no problem
// with it at all.
bool ours_flags(const std::string& word) {
  char* json = core_spell_check(engine(), word.c_str(), "{}");
  const bool flagged = std::strcmp(json, "[]") != 0;
  core_string_free(json);
  return flagged;
}

// Takes the "suggestions" array of the reply in its given order and normalizes each entry's nukta
// letters, so it compares equal to the normalized word meant from the lists.
std::vector<std::string> ours_suggest(const std::string& word) {
  std::vector<std::string> out;
  char* json = core_spell_suggestions(engine(), word.c_str());
  auto v = nlohmann::json::parse(json);
  core_string_free(json);
  for (const auto& s : v["suggestions"]) out.push_back(spell::normalize_nukta(s.get<std::string>()));
  return out;
}

// Zero-based position of the word meant in a suggestion list, or SIZE_MAX when absent; an absent
// word therefore fails both the "first" test (== 0) and the "top 3" test (< 3).
size_t rank_of(const std::vector<std::string>& list, const std::string& meant) {
  for (size_t i = 0; i < list.size(); ++i) {
    // Each entry is normalized here too, because hunspell's suggestions reach this function
    // unnormalized.
    if (spell::normalize_nukta(list[i]) == meant) return i;
  }
  return SIZE_MAX;
}

void misspelling_list(const std::string& name, const std::string& path, bool show_misses) {
  // Index 0 of each pair counts ours and index 1 counts hunspell.
  size_t n = 0, flagged[2] = {0, 0}, first[2] = {0, 0}, top3[2] = {0, 0};
  std::vector<std::string> misses;
  for (const auto& line : lines(slurp(path))) {
    const size_t tab = line.find('\t');
    // A line without a tab is skipped and left out of n, so it does not lower any percentage.
    if (tab == std::string::npos) continue;
    // Hunspell's dictionary writes the nukta letters as two code points.
    const std::string typed = spell::normalize_nukta(line.substr(0, tab));
    const std::string meant = spell::normalize_nukta(line.substr(tab + 1));
    ++n;
    const size_t ours = rank_of(ours_suggest(typed), meant);
    const size_t theirs = rank_of(hunspell().suggest(typed), meant);
    const bool ours_flagged = ours_flags(typed);
    flagged[0] += ours_flagged;
    // A word our checker accepts is recorded as a miss whether or not its suggestions rank the
    // word meant; it can therefore appear twice in the listing.
    if (!ours_flagged) misses.push_back(typed + " -> " + meant + ": accepted");
    // Hunspell flags a word when spell() returns false.
    flagged[1] += !hunspell().spell(typed);
    first[0] += ours == 0, first[1] += theirs == 0;
    top3[0] += ours < 3, top3[1] += theirs < 3;
    // Ranks 1 and 2 are in the top three but not first and get the "(not first)" prefix; a rank of
    // 3 or more, or SIZE_MAX, gets none. For example, a rank of 1 prints "(not first) typed ->
    // meant: a b c".
    if (ours != 0) {
      const auto got = ours_suggest(typed);
      std::string line_out = (ours < 3 ? "(not first) " : "") + typed + " -> " + meant + ":";
      for (size_t i = 0; i < got.size() && i < 3; ++i) line_out += " " + got[i];
      misses.push_back(line_out);
    }
  }
  // An empty or tab-less list gives n = 0; dividing by 1 then prints 0.0 % rather than dividing by
  // zero.
  auto pct = [n](size_t x) { return 100.0 * static_cast<double>(x) / static_cast<double>(n ? n : 1); };
  std::printf("%s: %zu misspellings\n", name.c_str(), n);
  std::printf("  flagged      ours %5.1f %%   hunspell %5.1f %%\n", pct(flagged[0]), pct(flagged[1]));
  std::printf("  meant first  ours %5.1f %%   hunspell %5.1f %%\n", pct(first[0]), pct(first[1]));
  std::printf("  meant top 3  ours %5.1f %%   hunspell %5.1f %%\n", pct(top3[0]), pct(top3[1]));
  // Misses are always collected, but they are printed only with --misses.
  if (show_misses) {
    for (const auto& m : misses) std::printf("    miss %s\n", m.c_str());
  }
}

// Word and flag totals of one running text, summed per round and over all rounds in main.
struct TextCount {
  size_t words = 0, ours = 0, hunspell = 0;
};

TextCount running_text(const std::string& name, const std::string& text) {
  std::map<std::string, size_t> ours;
  size_t words = 0, flagged[2] = {0, 0};
  // Our verdict per distinct form asked, so each distinct word, and each distinct word with a
  // joining hyphen, costs one checker call however often it occurs.
  std::map<std::string, bool> verdict;
  size_t at = 0;
  for (const auto& span : spell::split_words(text)) {
    const std::string w = spell::normalize_nukta(span.word);
    ++words;
    // The checker reads a word with the hyphen that joins it to the next
    // (a prefix's hasanta: প্রাক্-প্রাথমিক), as it does in a text.
    at = text.find(span.word, at) + span.word.size();
    // In "প্রাক্-প্রাথমিক" the first word is followed by "-", so the checker is asked about it
    // with the hyphen appended. At the end of the text the compare reads nothing, and the word is
    // asked as is.
    const std::string asked = text.compare(at, 1, "-") == 0 ? w + "-" : w;
    auto it = verdict.find(asked);
    if (it == verdict.end()) it = verdict.emplace(asked, ours_flags(asked)).first;
    // Flags are counted per occurrence, and ours is keyed by the word without its hyphen, so a
    // word flagged in both forms is listed once.
    if (it->second) ++flagged[0], ++ours[w];
    // Hunspell is asked about every occurrence, uncached and always without the hyphen.
    flagged[1] += !hunspell().spell(w);
  }
  // "distinct" is the number of distinct forms asked, so a word seen with and without a joining
  // hyphen counts twice.
  std::printf("%s: %zu words, %zu distinct\n", name.c_str(), words, verdict.size());
  std::printf("  flagged      ours %zu (%zu distinct)   hunspell %zu\n", flagged[0], ours.size(), flagged[1]);
  std::string list;
  // A word flagged once prints alone; one flagged three times prints as the word followed by "x3".
  for (const auto& [w, c] : ours) list += " " + w + (c > 1 ? "x" + std::to_string(c) : "");
  if (!list.empty()) std::printf("  ours flags:%s\n", list.c_str());
  // These per-occurrence totals let main add up texts; the distinct counts are only printed.
  return {words, flagged[0], flagged[1]};
}

}  // namespace

int main(int argc, char** argv) {
  // Only the first argument is looked at; any other argument leaves the misses hidden.
  const bool show_misses = argc > 1 && std::strcmp(argv[1], "--misses") == 0;
  // Data paths are joined to the source tree given at build time, so the tool can run from any
  // working directory.
  const std::string root = ZARVIK_SOURCE_DIR;
  core_string_free(core_spell_words(engine()));  // builds the process's checker
  const std::pair<const char*, const char*> lists[] = {
      {"everyday misspellings", "spell-misspellings-everyday.tsv"},
      {"earlier list", "spell-misspellings.tsv"},
      {"second round", "spell-misspellings-3.tsv"},
      {"fourth list", "spell-misspellings-4.tsv"},
      {"fifth list", "spell-misspellings-5.tsv"},
      {"sixth list", "spell-misspellings-6.tsv"},
      {"seventh list", "spell-misspellings-7.tsv"},
      {"eighth list", "spell-misspellings-8.tsv"},
      {"ninth list", "spell-misspellings-9.tsv"},
      {"tenth list", "spell-misspellings-10.tsv"},
      {"eleventh list", "spell-misspellings-11.tsv"},
      {"twelfth list", "spell-misspellings-12.tsv"},
      {"thirteenth list", "spell-misspellings-13.tsv"},
      {"fourteenth list", "spell-misspellings-14.tsv"},
      {"fifteenth list", "spell-misspellings-15.tsv"},
      {"sixteenth list", "spell-misspellings-16.tsv"},
      {"seventeenth list", "spell-misspellings-17.tsv"},
      {"eighteenth list", "spell-misspellings-18.tsv"},
      {"nineteenth list", "spell-misspellings-19.tsv"},
      {"twentieth list", "spell-misspellings-20.tsv"},
      {"twenty-first list", "spell-misspellings-21.tsv"},
      {"twenty-second list", "spell-misspellings-22.tsv"},
      {"twenty-third list", "spell-misspellings-23.tsv"},
      {"twenty-fourth list", "spell-misspellings-24.tsv"},
      {"twenty-fifth list", "spell-misspellings-25.tsv"},
      {"twenty-sixth list", "spell-misspellings-26.tsv"},
      {"twenty-seventh list", "spell-misspellings-27.tsv"},
      {"twenty-eighth list", "spell-misspellings-28.tsv"},
      {"twenty-ninth list", "spell-misspellings-29.tsv"},
      {"thirtieth list", "spell-misspellings-30.tsv"},
      {"thirty-first list", "spell-misspellings-31.tsv"},
      {"thirty-second list", "spell-misspellings-32.tsv"},
      {"thirty-third list", "spell-misspellings-33.tsv"},
  };
  // Each list is labelled with its path relative to the source tree, but it is read through the
  // absolute root.
  for (const auto& [name, file] : lists) {
    const std::string path = std::string("bench/data/") + file;
    misspelling_list(std::string(name) + " (" + path + ")", root + "/" + path, show_misses);
  }
  // The held-out texts by the round they were written in, each round's and
  // all of them together as flags per 10,000 words.
  auto per_10k = [](size_t n, size_t words) {
    return 10000.0 * static_cast<double>(n) / static_cast<double>(words ? words : 1);
  };
  auto report = [&](const std::string& name, const TextCount& c) {
    std::printf("%s: %zu words\n", name.c_str(), c.words);
    std::printf("  flagged      ours %zu   hunspell %zu\n", c.ours, c.hunspell);
    std::printf("  per 10,000 words  ours %.1f   hunspell %.1f\n", per_10k(c.ours, c.words),
                per_10k(c.hunspell, c.words));
  };
  const std::vector<std::pair<std::string, std::vector<std::string>>> rounds = {
      {"first round", {"spell-running-text.txt", "spell-running-text-2.txt"}},
      {"second round", {"spell-running-text-3.txt"}},
      {"third round", {"spell-running-text-4.txt", "spell-running-text-5.txt"}},
      {"fourth round", {"spell-running-text-6.txt", "spell-running-text-7.txt"}},
      {"fifth round", {"spell-running-text-8.txt", "spell-running-text-9.txt"}},
      {"sixth round", {"spell-running-text-10.txt", "spell-running-text-11.txt"}},
      {"seventh round", {"spell-running-text-12.txt", "spell-running-text-13.txt"}},
      {"eighth round", {"spell-running-text-14.txt", "spell-running-text-15.txt"}},
      {"ninth round", {"spell-running-text-16.txt", "spell-running-text-17.txt"}},
      {"tenth round", {"spell-running-text-18.txt", "spell-running-text-19.txt"}},
      {"eleventh round", {"spell-running-text-20.txt", "spell-running-text-21.txt"}},
      {"twelfth round", {"spell-running-text-22.txt", "spell-running-text-23.txt"}},
      {"thirteenth round", {"spell-running-text-24.txt", "spell-running-text-25.txt"}},
      {"fourteenth round", {"spell-running-text-26.txt", "spell-running-text-27.txt"}},
      {"fifteenth round", {"spell-running-text-28.txt", "spell-running-text-29.txt"}},
      {"sixteenth round", {"spell-running-text-30.txt", "spell-running-text-31.txt"}},
      {"seventeenth round", {"spell-running-text-32.txt", "spell-running-text-33.txt"}},
      {"eighteenth round", {"spell-running-text-34.txt", "spell-running-text-35.txt"}},
      {"nineteenth round", {"spell-running-text-36.txt", "spell-running-text-37.txt"}},
      {"twentieth round", {"spell-running-text-38.txt", "spell-running-text-39.txt"}},
      {"twenty-first round", {"spell-running-text-40.txt", "spell-running-text-41.txt"}},
      {"twenty-second round", {"spell-running-text-42.txt", "spell-running-text-43.txt"}},
      {"twenty-third round", {"spell-running-text-44.txt", "spell-running-text-45.txt"}},
      {"twenty-fourth round", {"spell-running-text-46.txt", "spell-running-text-47.txt"}},
      {"twenty-fifth round", {"spell-running-text-48.txt", "spell-running-text-49.txt"}},
      {"twenty-sixth round", {"spell-running-text-50.txt", "spell-running-text-51.txt"}},
      {"twenty-seventh round", {"spell-running-text-52.txt", "spell-running-text-53.txt"}},
      {"twenty-eighth round", {"spell-running-text-54.txt", "spell-running-text-55.txt"}},
      {"twenty-ninth round", {"spell-running-text-56.txt", "spell-running-text-57.txt"}},
      {"thirtieth round", {"spell-running-text-58.txt", "spell-running-text-59.txt"}},
      {"thirty-first round", {"spell-running-text-60.txt", "spell-running-text-61.txt"}},
      {"thirty-second round", {"spell-running-text-62.txt", "spell-running-text-63.txt"}},
      {"thirty-third round", {"spell-running-text-64.txt", "spell-running-text-65.txt"}},
      {"thirty-fourth round", {"spell-running-text-66.txt", "spell-running-text-67.txt"}},
      {"thirty-fifth round", {"spell-running-text-68.txt", "spell-running-text-69.txt"}},
  };
  // Its counters start at zero from the default member initializers and collect every round's
  // sums.
  TextCount all;
  for (const auto& [round, files] : rounds) {
    TextCount sum;
    for (const auto& file : files) {
      const std::string path = "bench/data/" + file;
      // Each file is also reported on its own by running_text before its counts go into the
      // round's sum.
      const TextCount c = running_text(round + " held-out text (" + path + ")", slurp(root + "/" + path));
      sum.words += c.words, sum.ours += c.ours, sum.hunspell += c.hunspell;
    }
    report(round + ", held-out texts", sum);
    all.words += sum.words, all.ours += sum.ours, all.hunspell += sum.hunspell;
  }
  report("all held-out texts", all);
  // The everyday text is reported alone and added to no held-out total.
  running_text("our everyday text (tools/data/everyday-text.txt)", slurp(root + "/tools/data/everyday-text.txt"));
  // klavaro's typing-tutor prose closes the running text the corpus is made of.
  const std::string corpus = slurp(ZARVIK_GENERATED_DIR "/corpus.txt");
  // The prose is taken from the first occurrence of this phrase to the end of the corpus; if the
  // phrase is absent, that report is skipped without a message.
  const size_t prose = corpus.find("এসেছে বনের মধ্যে");
  if (prose != std::string::npos) running_text("klavaro prose (end of corpus.txt)", corpus.substr(prose));
  return 0;
}
