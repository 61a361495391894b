// The spell checker against hunspell with Debian's Bangla dictionary, the
// checker a user would otherwise have: checking speed on the same running
// text, suggestion speed on the same misspelt words, and how often the word
// that was meant is among the first three suggestions of each.
#include <benchmark/benchmark.h>
#include <hunspell.hxx>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "spell.h"
#include "text_files.h"
#include "unicode.h"
#include "spell_check.h"
#include "zarvik/core.h"

using namespace zarvik;

namespace {

using bench::lines;
using bench::slurp;

// Running text: the corpus the build makes, the first 4,000 lines.
const std::string& text() {
  static const std::string t = [] {
    auto all = lines(slurp(ZARVIK_GENERATED_DIR "/corpus.txt"));
    all.resize(std::min<size_t>(all.size(), 4000));
    std::string out;
    for (const auto& l : all) out += l + "\n";
    return out;
  }();
  return t;
}

// The words of the text as the checker splits them, nukta letters folded the
// way hunspell's dictionary writes them, so both see the same words.
const std::vector<std::string>& words() {
  static const std::vector<std::string> w = [] {
    std::vector<std::string> out;
    for (const auto& s : spell::split_words(text())) out.push_back(spell::normalize_nukta(s.word));
    return out;
  }();
  return w;
}

struct Misspelling {
  std::string typed, meant;
};

const std::vector<Misspelling>& misspellings() {
  static const std::vector<Misspelling> m = [] {
    std::vector<Misspelling> out;
    for (const auto& l : lines(slurp(ZARVIK_SOURCE_DIR "/bench/data/spell-misspellings.tsv"))) {
      if (l.empty() || l[0] == '#') continue;
      auto tab = l.find('\t');
      if (tab == std::string::npos) continue;
      out.push_back({spell::normalize_nukta(l.substr(0, tab)), spell::normalize_nukta(l.substr(tab + 1))});
    }
    return out;
  }();
  return m;
}

Hunspell& hunspell() {
  static Hunspell h("/usr/share/hunspell/bn_BD.aff", "/usr/share/hunspell/bn_BD.dic");
  return h;
}

CoreEngine* engine() {
  static CoreEngine* e = [] {
    CoreEngine* made = core_engine_new(nullptr);
    core_string_free(core_spell_words(made));  // builds the process's checker
    return made;
  }();
  return e;
}

std::vector<std::string> ours(const std::string& word) {
  std::vector<std::string> out;
  char* json = core_spell_suggestions(engine(), word.c_str());
  // {"suggestions":[…],"all":[…]}: the first list is all this needs.
  auto v = nlohmann::json::parse(json);
  core_string_free(json);
  for (const auto& s : v["suggestions"]) out.push_back(s.get<std::string>());
  return out;
}

void BM_SpellCheckText(benchmark::State& state) {
  const std::string& t = text();
  engine();
  size_t reported = 0;
  for (auto _ : state) {
    char* json = core_spell_check(engine(), t.c_str(), "{}");
    reported = std::count(json, json + std::strlen(json), '{');
    core_string_free(json);
  }
  state.counters["words"] = static_cast<double>(words().size());
  state.counters["misspelt"] = static_cast<double>(reported);
  state.counters["words_per_s"] =
      benchmark::Counter(static_cast<double>(words().size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SpellCheckText)->Unit(benchmark::kMillisecond);

void BM_HunspellSpell(benchmark::State& state) {
  auto& h = hunspell();
  size_t misspelt = 0;
  for (auto _ : state) {
    misspelt = 0;
    for (const auto& w : words()) misspelt += h.spell(w) ? 0 : 1;
  }
  state.counters["words"] = static_cast<double>(words().size());
  state.counters["misspelt"] = static_cast<double>(misspelt);
  state.counters["words_per_s"] =
      benchmark::Counter(static_cast<double>(words().size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HunspellSpell)->Unit(benchmark::kMillisecond);

// The same with every word once: running text repeats its words, which the
// checker tests once per text; this is the case without repeats.
const std::vector<std::string>& distinct_words() {
  static const std::vector<std::string> d = [] {
    std::vector<std::string> out = words();
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }();
  return d;
}

void BM_SpellCheckDistinctWords(benchmark::State& state) {
  std::string t;
  for (const auto& w : distinct_words()) t += w + " ";
  engine();
  for (auto _ : state) core_string_free(core_spell_check(engine(), t.c_str(), "{}"));
  state.counters["words_per_s"] =
      benchmark::Counter(static_cast<double>(distinct_words().size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SpellCheckDistinctWords)->Unit(benchmark::kMillisecond);

void BM_HunspellSpellDistinctWords(benchmark::State& state) {
  auto& h = hunspell();
  for (auto _ : state) {
    for (const auto& w : distinct_words()) benchmark::DoNotOptimize(h.spell(w));
  }
  state.counters["words_per_s"] =
      benchmark::Counter(static_cast<double>(distinct_words().size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HunspellSpellDistinctWords)->Unit(benchmark::kMillisecond);

// One word per call, as an editor asks while the user types: the cost of a
// call (options, data record, answer) on top of the lookup itself.
void BM_SpellCheckOneWordPerCall(benchmark::State& state) {
  engine();
  for (auto _ : state) {
    for (const auto& w : distinct_words()) core_string_free(core_spell_check(engine(), w.c_str(), "{}"));
  }
  state.counters["words_per_s"] =
      benchmark::Counter(static_cast<double>(distinct_words().size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SpellCheckOneWordPerCall)->Unit(benchmark::kMillisecond);

// The same with the options as the application sends them at every check
// (every switch written out).
void BM_SpellCheckOneWordPerCallAppOptions(benchmark::State& state) {
  engine();
  const char* options = R"({"ignoreAncient":true,"ignoreAssamese":true,"ignoreNumbers":true,"ignoreSingle":true})";
  for (auto _ : state) {
    for (const auto& w : distinct_words()) core_string_free(core_spell_check(engine(), w.c_str(), options));
  }
  state.counters["words_per_s"] =
      benchmark::Counter(static_cast<double>(distinct_words().size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SpellCheckOneWordPerCallAppOptions)->Unit(benchmark::kMillisecond);

// The same, split by what the check has to do: words the dictionary knows
// (alone or with a suffix), which one lookup or a few settle, and the rest,
// which go through the tests of two suffixes, compounds and slips.
// The distinct words the checker knows alone or with a suffix.
const std::set<std::string>& known_words() {
  static const std::set<std::string> k = [] {
    engine();
    auto* checker = spell::shared_checker([] { return std::nullopt; });
    std::set<std::string> out;
    for (const auto& w : distinct_words()) {
      if (checker->is_known(w)) out.insert(w);
    }
    return out;
  }();
  return k;
}

// The distinct words the checker knows (or, with false, does not know) alone
// or with a suffix.
std::vector<std::string> split_set(bool known) {
  std::vector<std::string> some;
  for (const auto& w : distinct_words()) {
    if (known_words().count(w) == size_t(known)) some.push_back(w);
  }
  return some;
}

void BM_SpellCheckOneWordPerCallSplit(benchmark::State& state) {
  engine();
  const std::vector<std::string> some = split_set(state.range(0) == 1);
  for (auto _ : state) {
    for (const auto& w : some) core_string_free(core_spell_check(engine(), w.c_str(), "{}"));
  }
  state.counters["words"] = static_cast<double>(some.size());
  state.counters["words_per_s"] =
      benchmark::Counter(static_cast<double>(some.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SpellCheckOneWordPerCallSplit)->ArgName("known")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// hunspell on the same two sets of words.
void BM_HunspellSpellSplit(benchmark::State& state) {
  const std::vector<std::string> some = split_set(state.range(0) == 1);
  auto& h = hunspell();
  for (auto _ : state) {
    for (const auto& w : some) benchmark::DoNotOptimize(h.spell(w));
  }
  state.counters["words"] = static_cast<double>(some.size());
  state.counters["words_per_s"] =
      benchmark::Counter(static_cast<double>(some.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HunspellSpellSplit)->ArgName("known")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Words no call of this process has checked yet, as an editor meets them on
// a new page: the distinct words of the rest of the corpus (after the lines
// above) that the text above does not hold, in chunks, one chunk per
// iteration, so that nothing kept from an earlier check of a word can
// answer for it. hunspell gets the same chunks.
constexpr size_t kUnseenChunks = 4;

const std::vector<std::vector<std::string>>& unseen_chunks() {
  static const auto chunks = [] {
    auto all = lines(slurp(ZARVIK_GENERATED_DIR "/corpus.txt"));
    std::string rest;
    for (size_t i = std::min<size_t>(all.size(), 4000); i < all.size(); ++i) rest += all[i] + "\n";
    const std::set<std::string> seen(words().begin(), words().end());
    std::set<std::string> taken;
    std::vector<std::vector<std::string>> out(kUnseenChunks);
    size_t n = 0;
    for (const auto& s : spell::split_words(rest)) {
      std::string w = spell::normalize_nukta(s.word);
      if (!seen.count(w) && taken.insert(w).second) out[n++ % kUnseenChunks].push_back(std::move(w));
    }
    return out;
  }();
  return chunks;
}

template <class Check>
void first_sight(benchmark::State& state, Check&& check) {
  size_t chunk = 0, checked = 0;
  unseen_chunks();
  for (auto _ : state) {
    for (const auto& w : unseen_chunks()[chunk]) check(w);
    checked += unseen_chunks()[chunk++].size();
  }
  state.counters["words"] = static_cast<double>(checked);
  state.counters["words_per_s"] = benchmark::Counter(static_cast<double>(checked), benchmark::Counter::kIsRate);
}

void BM_SpellCheckFirstSight(benchmark::State& state) {
  static bool ran = false;
  if (std::exchange(ran, true)) {
    state.SkipWithError("the words are seen once a process: run it without repetitions");
    return;
  }
  // Every letter's tables made first (a made-up word of each letter, then
  // the text above): what is timed is the words, not the first word of each
  // letter, which hunspell has made at its start.
  for (char32_t c = 0x0985; c <= 0x09DF; ++c) {
    std::string made_up;
    unicode::append_utf8(made_up, c);
    made_up += "\u09CD\u09CD\u09CD";
    core_string_free(core_spell_check(engine(), made_up.c_str(), "{}"));
  }
  for (const auto& w : distinct_words()) core_string_free(core_spell_check(engine(), w.c_str(), "{}"));
  first_sight(state, [](const std::string& w) { core_string_free(core_spell_check(engine(), w.c_str(), "{}")); });
}
BENCHMARK(BM_SpellCheckFirstSight)->Iterations(kUnseenChunks)->Unit(benchmark::kMillisecond);

void BM_HunspellFirstSight(benchmark::State& state) {
  auto& h = hunspell();
  first_sight(state, [&](const std::string& w) { benchmark::DoNotOptimize(h.spell(w)); });
}
BENCHMARK(BM_HunspellFirstSight)->Iterations(kUnseenChunks)->Unit(benchmark::kMillisecond);

// Time per word, over the whole list of misspellings.
void BM_SpellSuggestions(benchmark::State& state) {
  engine();
  for (auto _ : state) {
    for (const auto& m : misspellings()) core_string_free(core_spell_suggestions(engine(), m.typed.c_str()));
  }
  state.counters["per_word"] =
      benchmark::Counter(static_cast<double>(misspellings().size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpellSuggestions)->Unit(benchmark::kMillisecond);

void BM_HunspellSuggest(benchmark::State& state) {
  auto& h = hunspell();
  for (auto _ : state) {
    for (const auto& m : misspellings()) benchmark::DoNotOptimize(h.suggest(m.typed));
  }
  state.counters["per_word"] =
      benchmark::Counter(static_cast<double>(misspellings().size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HunspellSuggest)->Unit(benchmark::kMillisecond)->Iterations(1);

// Not a speed: how often the word that was meant is among the first three
// suggestions (and among all suggestions), for us and for hunspell. Words the
// first three miss are listed with ZARVIK_SPELL_MISSES=1.
void BM_SpellTop3(benchmark::State& state) {
  auto& h = hunspell();
  const bool list = std::getenv("ZARVIK_SPELL_MISSES") != nullptr;
  size_t our_top3 = 0, our_any = 0, their_top3 = 0, their_any = 0, our_flagged = 0, their_flagged = 0;
  for (auto _ : state) {
    our_top3 = our_any = their_top3 = their_any = our_flagged = their_flagged = 0;
    for (const auto& m : misspellings()) {
      auto rank_of = [&](const std::vector<std::string>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
          if (spell::normalize_nukta(list[i]) == m.meant) return i;
        }
        return list.size() + 1000;
      };
      const auto a = ours(m.typed);
      const auto b = h.suggest(m.typed);
      const size_t ra = rank_of(a), rb = rank_of(b);
      our_top3 += ra < 3;
      our_any += ra < a.size();
      their_top3 += rb < 3;
      their_any += rb < b.size();
      char* flagged = core_spell_check(engine(), m.typed.c_str(), "{}");
      our_flagged += std::strcmp(flagged, "[]") != 0;
      core_string_free(flagged);
      their_flagged += !h.spell(m.typed);
      if (list && ra >= 3) {
        std::string got;
        for (size_t i = 0; i < std::min<size_t>(a.size(), 3); ++i) got += " " + a[i];
        std::fprintf(stderr, "miss %s -> %s (ours:%s; hunspell rank %zu)\n", m.typed.c_str(), m.meant.c_str(),
                     got.c_str(), rb < b.size() ? rb + 1 : 0);
      }
    }
  }
  const double n = static_cast<double>(misspellings().size());
  state.counters["pairs"] = n;
  state.counters["ours_top3_pct"] = 100.0 * static_cast<double>(our_top3) / n;
  state.counters["hunspell_top3_pct"] = 100.0 * static_cast<double>(their_top3) / n;
  state.counters["ours_any_pct"] = 100.0 * static_cast<double>(our_any) / n;
  state.counters["hunspell_any_pct"] = 100.0 * static_cast<double>(their_any) / n;
  state.counters["ours_flagged_pct"] = 100.0 * static_cast<double>(our_flagged) / n;
  state.counters["hunspell_flagged_pct"] = 100.0 * static_cast<double>(their_flagged) / n;
}
BENCHMARK(BM_SpellTop3)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
