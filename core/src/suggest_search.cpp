// Dictionary search and ranking: the exact and plain dictionary searches,
// the ranked search with the language model, the English step and the
// closest dictionary word.
#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <map>
#include <unordered_set>

#include "one_slip.h"
#include "parser.h"
#include "suggest.h"
#include "unicode.h"

namespace zarvik::suggest {
namespace {

// Fixed limits of the searches.
constexpr size_t kSearchResults = 80;
constexpr size_t kDictionaryCandidates = 40;
constexpr size_t kSkeletonIds = 40;
constexpr size_t kCompletions = 3;
constexpr size_t kRankedWords = 40;
constexpr size_t kShortenedWords = 9;
constexpr size_t kShortestSkeleton = 2;
// The share of its list weight a word keeps when found by plainer letters.
constexpr float kPlainerListShare = 0.5f;
// Plainer letters shorter than this are too many words' keys (eet read it).
constexpr size_t kShortestPlainer = 4;
// Letters one slip from a listed spelling are read as it only when at least
// this long (a slip in a short spelling as often makes another word's), and
// only when no dictionary word is within kNearGate letters of their
// conversion. What they find counts for kNearPenalty letters more than its
// distance from the conversion, and no more than kNearWords words are taken.
constexpr size_t kShortestNear = 6;
constexpr float kNearGate = 1.0f;
constexpr float kNearPenalty = 3.0f;
constexpr size_t kNearWords = 12;
// Letters the list has no key for may also be two listed spellings run
// together, as Bangla writes a compound or a place's name as one word
// (jangalbari: জঙ্গল + বাড়ি); each part at least kShortestPart letters. The
// word they make counts for kJoinPenalty letters more than its distance
// from the conversion, and no more than kJoinedWords are taken.
constexpr size_t kShortestPart = 3;
constexpr float kJoinPenalty = 7.0f;
constexpr size_t kJoinedWords = 3;
// A listed spelling with an ending (see listed_stem_joins): stems of at
// least this many letters, the first kListedStems words of each; a word of
// list weight w counts for kListedStemBase + kListedStemShare × (1 − w)
// letters off.
constexpr size_t kShortestListedStem = 3;
constexpr size_t kListedStems = 2;
constexpr float kListedStemBase = 0.5f;
constexpr float kListedStemShare = 2.0f;
constexpr size_t kShortestCompleted = 4;
constexpr size_t kStrongSuppressesBelow = 5;
constexpr float kStrongGate = -6.5f;
constexpr float kCompletionGate = -5.5f;
constexpr float kPromotionGate = -6.0f;

// The dictionary groups searched for a spelling, by its first letter.
const std::vector<std::string_view>& first_letter_groups(char first) {
  static const std::array<std::vector<std::string_view>, 26> table = {{
      {"a", "aa", "e", "oi", "o", "nya", "y"},  // a
      {"b", "bh"},                              // b
      {"c", "ch", "k"},                         // c
      {"d", "dh", "dd", "ddh"},                 // d
      {"i", "ii", "e", "y"},                    // e
      {"ph"},                                   // f
      {"g", "gh", "j"},                         // g
      {"h"},                                    // h
      {"i", "ii", "y"},                         // i
      {"j", "jh", "z"},                         // j
      {"k", "kh"},                              // k
      {"l"},                                    // l
      {"h", "m"},                               // m
      {"n", "nya", "nga", "nn"},                // n
      {"a", "u", "uu", "oi", "o", "ou", "y"},   // o
      {"p", "ph"},                              // p
      {"k"},                                    // q
      {"rri", "h", "r", "rr", "rrh"},           // r
      {"s", "sh", "ss"},                        // s
      {"t", "th", "tt", "tth", "khandatta"},    // t
      {"u", "uu", "y"},                         // u
      {"bh"},                                   // v
      {"o"},                                    // w
      {"e", "k"},                               // x
      {"i", "y"},                               // y
      {"h", "j", "jh", "z"},                    // z
  }};
  static const std::vector<std::string_view> none;
  if (first >= 'A' && first <= 'Z') first = static_cast<char>(first - 'A' + 'a');
  return first >= 'a' && first <= 'z' ? table[first - 'a'] : none;
}

bool has_ascii_capital(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

size_t chars(std::string_view s) { return unicode::scalar_count(s); }

// Byte offset of every character of `s`, and of its end.
std::vector<size_t> char_offsets(std::string_view s) {
  std::vector<size_t> out;
  for (size_t pos = 0; pos < s.size();) {
    out.push_back(pos);
    unicode::next_scalar(s, pos);
  }
  out.push_back(s.size());
  return out;
}

float unigram(const model::LanguageModel& m, uint32_t id) { return model::score(m, {}, id); }

bool unigram_above(const model::LanguageModel& m, std::string_view word, float gate) {
  auto id = m.ids.find(word);
  return id && unigram(m, *id) > gate;
}

const std::string* find_suffix(const DictionaryData& d, const std::string& roman) {
  auto it = d.suffixes.find(roman);
  return it == d.suffixes.end() ? nullptr : &it->second;
}

bool is_bangla_vowel(char32_t c);

// Letters the roman list has no key for may be a listed spelling with an
// ending, as a name is typed the way it is written in English and then
// declined (sydneyte: সিডনি + তে, jadavpurer: যাদবপুর + ের); the dictionary
// search misses these, since the stem's letters do not spell it. Each split
// with a stem of at least kShortestListedStem letters gives the stem's
// first listed words with the ending, each with its list weight. An ending
// of one vowel letter is left out: a final "o" or "i" is as often the stem's
// own vowel typed out (sealdaho: শিয়ালদহ, not শিয়ালদহও).
std::vector<std::pair<std::string, float>> listed_stem_joins(const model::LanguageModel& m, const DictionaryData& d,
                                                             std::string_view spelling) {
  std::vector<std::pair<std::string, float>> out;
  const std::string lower = unicode::lower_case(spelling);
  for (size_t at = lower.size(); at-- > kShortestListedStem;) {
    const std::string ending = lower.substr(at);
    if (ending.size() == 1 && std::string_view("aiou").find(ending[0]) != std::string_view::npos) continue;
    const std::string* bangla = find_suffix(d, ending);
    if (bangla == nullptr) continue;
    const auto stems = model::roman_candidates(m, std::string_view(lower).substr(0, at));
    for (size_t i = 0; i < stems.size() && i < kListedStems; ++i) {
      const std::string_view stem = model::word(m, stems[i].id);
      // The locative after a vowel is য় (canadae: কানাডায়).
      std::string joined = ending == "e" && is_bangla_vowel(unicode::last_scalar(stem)) ? std::string(stem) + "\u09DF"
                                                                                        : attach_suffix(stem, *bangla);
      if (!joined.empty()) out.emplace_back(std::move(joined), stems[i].weight);
    }
  }
  return out;
}

// Stores a search result unless the data it was computed from has been
// replaced meanwhile.
template <class Store>
void store_if_current(Engine& e, const std::shared_ptr<const GroupIndex>& used, Store&& store) {
  std::lock_guard lock(e.cache_lock);
  if (search_data(e) == used) store(e.caches);
}

// The completions of a spelling: dictionary words that continue a match of
// its pattern, known to the model and common enough, best three first.
std::vector<std::string> completions_of(Engine& e, std::string_view spelling) {
  auto index = search_data(e);
  auto m = model_handle(e);
  if (chars(spelling) < kShortestCompleted || !m) return {};
  {
    std::lock_guard lock(e.cache_lock);
    if (const auto* hit = e.caches.completions.find(spelling)) return **hit;
  }
  const DictionaryData& d = *index->data();
  auto pattern = e.patterns.get(parser::convert(*d.patterns, spelling));
  std::vector<std::pair<float, std::string_view>> found;
  for (std::string_view key : first_letter_groups(spelling[0])) {
    auto it = d.groups.find(std::string(key));
    if (it == d.groups.end()) continue;
    const auto& words = it->second;
    auto admitted = index->completion_matches(
        key, *pattern, [&](uint32_t pos) { return unigram_above(*m, words[pos], kCompletionGate); });
    for (uint32_t pos : admitted) found.emplace_back(unigram(*m, *m->ids.find(words[pos])), words[pos]);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> list;
  for (size_t i = 0; i < found.size() && i < kCompletions; ++i) list.emplace_back(found[i].second);

  std::lock_guard lock(e.cache_lock);
  if (search_data(e) == index && model_handle(e) == m) {
    e.caches.completions.store(std::string(spelling), std::make_shared<const std::vector<std::string>>(list));
  }
  return list;
}

// Two words written as one, as a compound is: a vowel's letter that begins
// the second after a consonant is written as its sign (বাহাদুর + আবাদ =
// বাহাদুরাবাদ), and a খণ্ড-ত before it as ত.
std::string join_words(std::string_view first, std::string_view second) {
  size_t end = first.size(), at = 0;
  const char32_t last = first.empty() ? 0 : unicode::prev_scalar(first, end);
  const char32_t next = second.empty() ? 0 : unicode::next_scalar(second, at);
  const auto sign =
      std::find_if(std::begin(kVowelSigns), std::end(kVowelSigns), [&](const auto& v) { return v.first == next; });
  const bool consonant = (last >= 0x0995 && last <= 0x09B9) || last == 0x09DC || last == 0x09DD || last == 0x09DF;
  std::string out(first);
  if (sign == std::end(kVowelSigns) || !(consonant || last == U'ৎ')) return out.append(second);
  if (last == U'ৎ') out.replace(end, out.size() - end, "\u09A4");
  return out.append(sign->second).append(second.substr(at));
}

}  // namespace

// The words listed for the spellings one slip from these letters, heaviest
// first, no more than kNearWords.
std::vector<std::string> near_words(Engine& e, std::string_view spelling) {
  auto m = model_handle(e);
  if (!m) return {};
  {
    std::lock_guard lock(e.cache_lock);
    if (const auto* hit = e.caches.near_words.find(spelling)) return **hit;
  }
  std::vector<std::string> list;
  for (const auto& r : model::roman_neighbours(*m, spelling)) {
    if (list.size() == kNearWords) break;
    list.emplace_back(model::word(*m, r.id));
  }
  std::lock_guard lock(e.cache_lock);
  if (model_handle(e) == m) {
    e.caches.near_words.store(std::string(spelling), std::make_shared<const std::vector<std::string>>(list));
  }
  return list;
}

std::vector<std::string> exact_search(Engine& e, std::string_view spelling) {
  auto index = search_data(e);
  {
    std::lock_guard lock(e.cache_lock);
    if (const auto* hit = e.caches.exact_matches.find(spelling)) return **hit;
  }
  std::vector<std::string> result;
  if (!spelling.empty() && chars(spelling) <= kMaxSearchLength) {
    const DictionaryData& d = *index->data();
    auto pattern = e.patterns.get(parser::convert(*d.patterns, spelling));
    std::unordered_set<std::string_view> seen;
    for (std::string_view key : first_letter_groups(spelling[0])) {
      auto it = d.groups.find(std::string(key));
      if (it == d.groups.end()) continue;
      for (uint32_t pos : index->whole_matches(key, *pattern)) {
        if (seen.insert(it->second[pos]).second) result.emplace_back(it->second[pos]);
      }
    }
  }
  store_if_current(e, index, [&](Caches& c) {
    c.exact_matches.store(std::string(spelling), std::make_shared<const std::vector<std::string>>(result));
  });
  return result;
}

std::vector<ScoredWord> search_dictionary(Engine& e, std::string_view spelling) {
  auto index = search_data(e);
  {
    std::lock_guard lock(e.cache_lock);
    if (const auto* hit = e.caches.scored_matches.find(spelling)) return **hit;
  }
  if (chars(spelling) > kMaxSearchLength) return {};
  const DictionaryData& d = *index->data();

  std::vector<std::string> words = exact_search(e, spelling);
  std::unordered_set<std::string> in_result(words.begin(), words.end());
  struct Alias {
    std::string word, stem_roman, stem_word;
  };
  std::vector<Alias> aliases;

  auto offsets = char_offsets(spelling);
  size_t n = offsets.size() - 1;
  for (size_t k = n - 1; n >= 2 && k >= 1; --k) {
    std::string ending = unicode::lower_case(spelling.substr(offsets[k]));
    const std::string* bangla = find_suffix(d, ending);
    if (bangla == nullptr) continue;
    std::string_view stem = spelling.substr(0, offsets[k]);
    for (const auto& w : exact_search(e, stem)) {
      std::string joined = attach_suffix(w, *bangla);
      if (joined.empty() || !in_result.insert(joined).second) continue;
      words.push_back(joined);
      aliases.push_back({std::move(joined), std::string(stem), w});
    }
  }

  std::u32string conv = unicode::to_utf32(parser::convert(*d.phonetic, spelling));
  std::vector<std::pair<uint64_t, size_t>> order;
  order.reserve(words.size());
  for (size_t i = 0; i < words.size(); ++i) order.emplace_back(edit_distance(conv, unicode::to_utf32(words[i])), i);
  std::sort(order.begin(), order.end());
  std::vector<ScoredWord> results;
  for (size_t i = 0; i < order.size() && i < kSearchResults; ++i) {
    results.push_back({words[order[i].second], order[i].first});
  }

  store_if_current(e, index, [&](Caches& c) {
    c.scored_matches.store(std::string(spelling), std::make_shared<const std::vector<ScoredWord>>(results));
    for (auto& a : aliases)
      c.search_aliases.store(std::move(a.word), StemPick{std::move(a.stem_roman), std::move(a.stem_word)});
  });
  return results;
}

std::vector<std::string> dictionary_candidates(Engine& e, std::string_view spelling) {
  std::vector<std::string> out;
  for (auto& r : search_dictionary(e, spelling)) {
    if (out.size() == kDictionaryCandidates) break;
    out.push_back(std::move(r.word));
  }
  return out;
}

std::vector<uint32_t> context_ids(const model::LanguageModel& m, const std::vector<std::string>& context) {
  auto id_of = [&](const std::string& w) -> std::optional<uint32_t> {
    if (w == "<s>") return 0;
    return m.ids.find(w);
  };
  if (context.empty()) return {};
  auto last = id_of(context.back());
  if (!last) return {};
  if (context.size() == 1) return {*last};
  auto before = id_of(context[context.size() - 2]);
  if (!before) return {*last};
  return {*before, *last};
}

std::vector<std::string> rank_candidates(Engine& e, std::string_view spelling, const std::vector<std::string>& context,
                                         bool englishWords) {
  if (chars(spelling) > kMaxSearchLength) return {};
  auto m = model_handle(e);
  if (!m) return dictionary_candidates(e, spelling);
  RankingWeights w;
  {
    std::shared_lock lock(e.weights_lock);
    w = e.weights;
  }
  const auto ctx = context_ids(*m, context);
  std::optional<std::string_view> previous;
  if (!context.empty() && context.back() != "<s>") previous = context.back();
  auto index = search_data(e);
  const std::u32string conv = unicode::to_utf32(parser::convert(*index->data()->phonetic, spelling));

  struct Candidate {
    std::string word;
    float penalty;
    bool shortened = false;  // typed with some of its vowels left out
  };
  std::vector<Candidate> candidates;
  std::unordered_set<std::string, personal::TextHash, std::equal_to<>> texts;
  auto has = [&](std::string_view word) { return texts.find(word) != texts.end(); };
  auto add = [&](std::string word, float penalty) {
    texts.insert(word);
    candidates.push_back({std::move(word), penalty});
  };
  auto listed_penalty = [&](std::string_view word) {
    return w.distance_factor * weighted_distance(conv, unicode::to_utf32(word));
  };

  for (auto& r : search_dictionary(e, spelling)) {
    float p = listed_penalty(r.word);
    add(std::move(r.word), p);
  }

  const bool capital = has_ascii_capital(spelling);
  auto roman = capital ? std::vector<model::RomanCandidate>{} : model::roman_candidates(*m, spelling);
  // Letters the list has no key for may be a key written English-style or
  // with a letter doubled; what the plainer letters find counts for less.
  // A doubled letter may be the key's own (razzaque: razzak), so the letters
  // are read again with their doubles kept when reading them once finds
  // nothing.
  std::string tried(spelling);
  for (const bool doubles_once : {true, false}) {
    if (!roman.empty() || capital) break;
    std::string plainer = plainer_spelling(spelling, doubles_once);
    if (plainer == tried || plainer.size() < kShortestPlainer) continue;
    roman = model::roman_candidates(*m, plainer);
    for (auto& r : roman) r.weight *= kPlainerListShare;
    tried = std::move(plainer);
  }
  bool skip_roman;
  {
    std::string lower = unicode::lower_case(spelling);
    std::shared_lock lock(e.english_lock);
    if (english::indexed(e.english, lower) != nullptr) skip_roman = !englishWords;
    else skip_roman = english::find_entry(*e.english.table, lower) != nullptr;
  }
  if (!skip_roman) {
    for (const auto& r : roman) {
      std::string_view word = model::word(*m, r.id);
      if (!has(word)) add(std::string(word), listed_penalty(word));
    }
    // Letters the list has no key for, even read plainly, and that spell
    // no dictionary word nearly as they stand, may be a listed spelling with
    // an ending, or with one slip (coxbazer, krishnanogor).
    auto spelt_closely = [&](const Candidate& c) { return c.penalty <= w.distance_factor * kNearGate; };
    const bool unspelt = roman.empty() && !capital && std::none_of(candidates.begin(), candidates.end(), spelt_closely);
    if (unspelt) {
      for (auto& [word, weight] : listed_stem_joins(*m, *index->data(), spelling)) {
        if (!has(word))
          add(std::move(word), w.distance_factor * (kListedStemBase + kListedStemShare * (1.0f - weight)));
      }
    }
    if (unspelt && chars(spelling) >= kShortestNear) {
      for (auto& word : near_words(e, spelling)) {
        if (has(word)) continue;
        const float penalty = listed_penalty(word) + kNearPenalty;
        add(std::move(word), penalty);
      }
      // A part's listed words, read plainly too as the whole's are above
      // (sangeet: sangit).
      auto listed = [&](std::string_view part) {
        auto found = model::roman_candidates(*m, part);
        if (found.empty()) {
          const std::string plainer = plainer_spelling(part, true);
          if (plainer != part && plainer.size() >= kShortestPlainer) found = model::roman_candidates(*m, plainer);
        }
        return found;
      };
      std::vector<Candidate> joined;
      for (size_t at = kShortestPart; at + kShortestPart <= spelling.size(); ++at) {
        const auto first = listed(spelling.substr(0, at));
        if (first.empty()) continue;
        const auto second = listed(spelling.substr(at));
        if (second.empty()) continue;
        std::string word = join_words(model::word(*m, first.front().id), model::word(*m, second.front().id));
        if (has(word)) continue;
        const float penalty = listed_penalty(word) + kJoinPenalty;
        joined.push_back({std::move(word), penalty});
      }
      std::stable_sort(joined.begin(), joined.end(),
                       [](const Candidate& a, const Candidate& b) { return a.penalty < b.penalty; });
      for (size_t i = 0; i < joined.size() && i < kJoinedWords; ++i) {
        if (!has(joined[i].word)) add(std::move(joined[i].word), joined[i].penalty);
      }
    }
  }

  auto learned = personal::frequent_words(e.learned);
  if (!learned.empty()) {
    auto pattern = e.patterns.get(parser::convert(*index->data()->patterns, spelling));
    for (auto& word : learned) {
      if (matches_whole(*pattern, word) && !has(word)) add(std::move(word), 0.0f);
    }
  }

  // Words typed with some of their vowels left out (kmn for কেমন), asked
  // for only where no common word is spelt by these very letters: none the
  // roman list holds for them, none found at no distance from their
  // conversion.
  bool shortened = false;
  if (!capital && !skip_roman) {
    const bool spelt =
        std::any_of(roman.begin(), roman.end(),
                    [&](const model::RomanCandidate& r) { return unigram(*m, r.id) >= model::kShortenedGate; }) ||
        std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
          return c.penalty == 0.0f && unigram_above(*m, c.word, model::kShortenedGate);
        });
    auto ids = spelt ? std::vector<uint32_t>{} : model::shortened_words(*m, spelling);
    // The most probable ones, no more than a suggestion list shows: the
    // letters of a short spelling shorten many words.
    if (ids.size() > kShortenedWords) ids.resize(kShortenedWords);
    for (uint32_t id : ids) {
      std::string_view word = model::word(*m, id);
      auto it = candidates.end();
      if (!has(word)) {
        add(std::string(word), w.shortened_penalty);
        it = candidates.end() - 1;
      } else {
        it = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.word == word; });
        it->penalty = std::min(it->penalty, w.shortened_penalty);
      }
      it->shortened = shortened = true;
    }
  }

  const size_t primary = candidates.size();

  const std::string skeleton = roman_skeleton(spelling);
  if (skeleton.size() >= kShortestSkeleton && !capital) {
    auto ids = model::lookup_word_index(*m, skeleton);
    for (size_t i = 0; i < ids.size() && i < kSkeletonIds; ++i) {
      std::string_view word = model::word(*m, ids[i]);
      if (has(word) || !vowel_start_agrees(spelling, word)) continue;
      float d = weighted_distance(conv, unicode::to_utf32(word));
      if (!(static_cast<float>(w.max_fuzzy_distance) >= d)) continue;
      add(std::string(word), w.fuzzy_base + w.fuzzy_per_distance * d);
    }
  }

  const bool strong = std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
    return c.penalty == 0.0f && unigram_above(*m, c.word, kStrongGate);
  });
  if (!(strong && chars(spelling) < kStrongSuppressesBelow)) {
    for (auto& word : completions_of(e, spelling)) {
      if (has(word)) continue;
      size_t length = chars(word);
      float extra = length > conv.size() ? static_cast<float>(length - conv.size()) : 0.0f;
      add(std::move(word), w.completion_base + w.completion_per_char * extra);
    }
  }

  std::unordered_map<uint32_t, float> list_weight;
  for (const auto& r : roman) list_weight.emplace(r.id, r.weight);  // the first occurrence counts

  struct Scored {
    size_t seq;
    float score;
    const std::string* word;
    bool listed = false;  // the roman list holds it for these letters
  };
  std::vector<Scored> scored;
  scored.reserve(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::string& word = candidates[i].word;
    const float penalty = candidates[i].penalty;
    float score;
    bool listed = false;
    if (auto id = m->ids.find(word)) {
      score = model::score(*m, ctx, *id) - penalty;
      if (auto it = list_weight.find(*id); it != list_weight.end()) {
        score += w.list_bonus_factor * it->second + w.list_bonus_base;
        listed = true;
      }
    } else {
      score = w.absent_word_score - penalty;
    }
    if (uint32_t c = personal::word_count(e.learned, word)) {
      score += w.learned_factor * std::log10(static_cast<float>(c) + 1.0f);
    }
    if (previous) {
      if (uint32_t pc = personal::pair_count(e.learned, *previous, word)) {
        score += w.pair_factor * std::log10(static_cast<float>(pc) + 1.0f);
      }
    }
    scored.push_back({i, score, &word, listed});
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const Scored& a, const Scored& b) { return std::is_gt(std::strong_order(a.score, b.score)); });

  auto move_to_front = [&](size_t k) { std::rotate(scored.begin(), scored.begin() + k, scored.begin() + k + 1); };
  auto is_primary = [&](const Scored& s) { return s.seq < primary; };

  // A word found only by the skeleton or as a completion never leads while
  // a common word of the dictionary or the roman list is there.
  if (!scored.empty() && !is_primary(scored[0])) {
    for (size_t k = 0; k < scored.size(); ++k) {
      if (is_primary(scored[k]) && unigram_above(*m, *scored[k].word, kPromotionGate)) {
        move_to_front(k);
        break;
      }
    }
  }
  // Nor does such a word go ahead of one the roman list holds for these very
  // letters: the list is what typists were seen to mean by them, the skeleton
  // and the completions only guesses (ghrina gives ঘৃণা before ঘুরুন, manno
  // মান্য before মানুষ). A common word put first above stays first.
  for (size_t k = 0, guess = 0; k < scored.size(); ++k) {
    while (guess < k && is_primary(scored[guess])) ++guess;
    auto listed = [&](const Scored& s) {
      auto id = m->ids.find(*s.word);
      return id && list_weight.contains(*id);
    };
    if (guess < k && is_primary(scored[k]) && listed(scored[k])) {
      std::rotate(scored.begin() + guess, scored.begin() + k, scored.begin() + k + 1);
      ++guess;
    }
  }
  auto converts_exactly = [&](const Scored& s) {
    return is_primary(s) && m->ids.contains(*s.word) && weighted_distance(conv, unicode::to_utf32(*s.word)) == 0.0f;
  };
  for (size_t k = 0; k < scored.size(); ++k) {
    if (!converts_exactly(scored[k])) continue;
    if (k > 0) {
      const bool top_holds =
          chars(*scored[0].word) >= conv.size() && scored[0].score - scored[k].score >= w.front_margin;
      if (!top_holds) move_to_front(k);
    }
    break;
  }
  // A word typed shortened never goes ahead of one these very letters spell
  // (amr: আম্র, then আমার).
  if (shortened) {
    auto spelt = [&](const Scored& s) {
      return s.listed || (candidates[s.seq].penalty == 0.0f && converts_exactly(s));
    };
    size_t end = 0;
    for (size_t k = 0; k < scored.size(); ++k) {
      if (spelt(scored[k])) end = k + 1;
    }
    std::stable_partition(scored.begin(), scored.begin() + end,
                          [&](const Scored& s) { return !candidates[s.seq].shortened || spelt(s); });
  }

  std::vector<std::string> out;
  for (size_t i = 0; i < scored.size() && i < kRankedWords; ++i) out.push_back(*scored[i].word);
  return out;
}

std::optional<EnglishResult> english_candidates(Engine& e, std::string_view spelling) {
  auto index = search_data(e);
  const DictionaryData& d = *index->data();
  if (spelling.size() < 2 || !english::plain_case(spelling) || chars(spelling) > kMaxSearchLength) return std::nullopt;
  const std::string lower = unicode::lower_case(spelling);

  std::vector<std::string> words;
  bool found = false;
  {
    std::shared_lock lock(e.english_lock);
    auto known = [&](std::string_view key) { return english::indexed(e.english, key); };
    if (const auto* w = known(lower)) return EnglishResult{w->bn, w->banglaFirst};
    for (const auto& [stem, ending] : english::inflections(lower)) {
      const auto* w = known(stem);
      if (w == nullptr) continue;
      for (const auto& b : w->bn) words.push_back(join_ya(b, ending));
      found = true;
      break;
    }
    auto offsets = char_offsets(lower);
    const size_t n = offsets.size() - 1;
    for (size_t k = n - 1; !found && n >= 4 && k >= 3; --k) {
      const auto* w = known(std::string_view(lower).substr(0, offsets[k]));
      if (w == nullptr) continue;
      std::string rest = lower.substr(offsets[k]);
      const std::string* bangla = nullptr;
      if (lower[offsets[k] - 1] == 'e') bangla = find_suffix(d, "e" + rest);
      if (bangla == nullptr) bangla = find_suffix(d, rest);
      if (bangla == nullptr) continue;
      for (const auto& x : w->bn) {
        if (auto joined = attach_suffix(x, *bangla); !joined.empty()) words.push_back(std::move(joined));
      }
      found = true;
    }
  }
  if (!found) return std::nullopt;
  // A join of our own making (an English stem and a Bangla ending) goes
  // behind a real Bangla word typed with the same letters: one the search
  // finds close to the conversion, or one whose typists' spellings in the
  // model's roman list are these letters (tripti for তৃপ্তি, not ট্রিপটি).
  uint64_t limit = chars(spelling) / 3;
  if (limit < 3) limit = 2;
  bool after_first = closest_dictionary_word(e, spelling, words, limit).has_value();
  if (auto m = model_handle(e); !after_first && m) {
    for (const auto& r : model::roman_candidates(*m, lower)) {
      const std::string_view listed = model::word(*m, r.id);
      if (std::find(words.begin(), words.end(), listed) == words.end()) {
        after_first = true;
        break;
      }
    }
  }
  return EnglishResult{std::move(words), after_first};
}

std::vector<std::string> near_english_words(Engine& e, std::string_view spelling) {
  if (spelling.size() < kMinNearEnglish || chars(spelling) > kMaxSearchLength || !english::plain_case(spelling))
    return {};
  const std::string lower = unicode::lower_case(spelling);
  if (lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) return {};
  std::map<std::string, std::string> near;  // English word to its Bangla spelling, in byte order
  std::shared_lock lock(e.english_lock);
  for_each_one_slip(
      lower, [](size_t) { return true; }, [](char, char) { return true; },
      [&](const std::string& key, size_t) {
        if (const auto* w = english::indexed(e.english, key); w != nullptr && !w->bn.empty())
          near.emplace(key, w->bn.front());
      });
  std::vector<std::string> out;
  for (const auto& [key, bn] : near) {
    if (std::find(out.begin(), out.end(), bn) == out.end()) out.push_back(bn);
  }
  if (out.size() > kMaxNearEnglish) out.clear();
  return out;
}

std::optional<std::string> closest_dictionary_word(Engine& e, std::string_view spelling,
                                                   const std::vector<std::string>& skip, uint64_t limit) {
  if (spelling.empty()) return std::nullopt;
  std::u32string conv = unicode::to_utf32(parser::convert(*phonetic_rules(e)->phonetic, spelling));
  auto results = search_dictionary(e, spelling);
  if (results.empty()) return std::nullopt;
  std::string& top = results.front().word;
  if (std::find(skip.begin(), skip.end(), top) != skip.end()) return std::nullopt;
  if (edit_distance(conv, unicode::to_utf32(top)) > limit) return std::nullopt;
  return std::move(top);
}

// --- small text operations --------------------------------------------------------

namespace {

bool is_bangla_vowel(char32_t c) {
  return (c >= 0x0985 && c <= 0x098C) || c == 0x098F || c == 0x0990 || c == 0x0993 || c == 0x0994 ||
         (c >= 0x09BE && c <= 0x09C4) || c == 0x09C7 || c == 0x09C8 || c == 0x09CB || c == 0x09CC || c == 0x09E1;
}

bool is_vowel_sign(char32_t c) {
  return (c >= 0x09BE && c <= 0x09C4) || c == 0x09C7 || c == 0x09C8 || c == 0x09CB || c == 0x09CC;
}

char32_t last_scalar(std::string_view s) {
  size_t end = s.size();
  return unicode::prev_scalar(s, end);
}

char32_t first_scalar(std::string_view s) {
  size_t pos = 0;
  return unicode::next_scalar(s, pos);
}

}  // namespace

bool well_formed(std::string_view text) {
  auto consonant = [](char32_t c) { return (c >= 0x0995 && c <= 0x09B9) || c == 0x09DC || c == 0x09DD || c == 0x09DF; };
  auto vowel = [](char32_t c) { return (c >= 0x0985 && c <= 0x0994) || c == 0x09E0 || c == 0x09E1; };
  auto sign = [](char32_t c) {
    return (c >= 0x09BE && c <= 0x09C4) || c == 0x09C7 || c == 0x09C8 || c == 0x09CB || c == 0x09CC || c == 0x09D7 ||
           c == 0x09E2 || c == 0x09E3;
  };
  char32_t before = 0;  // 0: start of a Bangla run
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = unicode::next_scalar(text, pos);
    const bool bangla = c >= 0x0980 && c <= 0x09FF;
    if (bangla) {
      const bool after_consonant = consonant(before) || before == 0x09BC;
      if (sign(c) && !after_consonant) return false;
      if (c == 0x09CD && !after_consonant && before != 0x0985 && before != 0x098F) return false;
      if (c == 0x09BC && !consonant(before)) return false;
      if (c == 0x0981 && !(after_consonant || vowel(before) || sign(before))) return false;
      if ((c == 0x0982 || c == 0x0983) && !(after_consonant || vowel(before) || sign(before) || before == 0x0981))
        return false;
    }
    // Joiners sit inside a conjunct (র‍্য) and keep what came before.
    if (c != 0x200C && c != 0x200D) before = bangla ? c : 0;
  }
  return true;
}

bool suffix_joins(std::string_view stem, std::string_view suffix) {
  if (stem.empty() || suffix.empty()) return true;
  // The genitive র (রই, রও), the objective রে and the locative য় are the
  // forms of these endings after a vowel; after a consonant they are ের, েরে
  // and ে, which the suffix list holds as well.
  size_t at = 0;
  const char32_t first = unicode::next_scalar(suffix, at);
  const char32_t next = at < suffix.size() ? unicode::next_scalar(suffix, at) : 0;
  const bool after_vowel_only = first == 0x09DF || (first == 0x09B0 && next != 0x09BE);
  if (!after_vowel_only) return true;
  size_t end = stem.size();
  char32_t last = unicode::prev_scalar(stem, end);
  if (last == 0x0981 && end > 0) last = unicode::prev_scalar(stem, end);  // গাঁ
  // The locative য় follows আ, এ and ও (মাথায়, পুজোয়); after ই, উ and ঋ
  // the locative is তে (পানিতে, মধুতে).
  const bool locative = first == 0x09DF && (next == 0 || next == 0x0987 || next == 0x0993);
  if (locative && (last == 0x09BF || last == 0x09C0 || last == 0x09C1 || last == 0x09C2 || last == 0x09C3))
    return false;
  // A final হ of the names that close on it is said as a vowel (আল্লাহর).
  return is_bangla_vowel(last) || last == 0x09B9;
}

std::string attach_suffix(std::string_view stem, std::string_view suffix) {
  if (suffix.empty()) return std::string(stem);
  if (stem.empty()) return std::string(suffix);
  if (!suffix_joins(stem, suffix)) return {};
  const char32_t last = last_scalar(stem);
  if (is_bangla_vowel(last) && is_vowel_sign(first_scalar(suffix))) {
    return std::string(stem) + "\u09DF" + std::string(suffix);
  }
  // A vowel sign never follows a chandrabindu: after a nasal vowel it joins
  // with য় as after any vowel (গাঁ, গাঁয়ে); after a visarga there is no join.
  if (is_vowel_sign(first_scalar(suffix)) && (last == 0x0981 || last == 0x0983)) {
    std::string_view rest = stem.substr(0, stem.size() - 3);
    if (last == 0x0981 && !rest.empty() && is_bangla_vowel(last_scalar(rest))) {
      return std::string(stem) + "\u09DF" + std::string(suffix);
    }
    return {};
  }
  if (last == 0x0982) return std::string(stem.substr(0, stem.size() - 3)) + "\u0999" + std::string(suffix);
  if (last == 0x09CE) return std::string(stem.substr(0, stem.size() - 3)) + "\u09A4" + std::string(suffix);
  return std::string(stem) + std::string(suffix);
}

std::string join_ya(std::string_view a, std::string_view b) {
  if (!a.empty() && !b.empty()) {
    char32_t last = last_scalar(a), first = first_scalar(b);
    bool ends_in_vowel = (last >= 0x0985 && last <= 0x0994) || (last >= 0x09BE && last <= 0x09CC) || last == 0x09D7;
    if (ends_in_vowel && first >= 0x09BE && first <= 0x09CC) return std::string(a) + "\u09DF" + std::string(b);
  }
  return std::string(a) + std::string(b);
}

std::string roman_skeleton(std::string_view spelling) {
  std::string letters;
  for (char c : spelling) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') letters.push_back(c);
  }
  auto single = [](char c) -> char {
    switch (c) {
      case 'b':
      case 'v': return 'b';
      case 'c': return 'c';
      case 'd': return 'd';
      case 'f':
      case 'p': return 'p';
      case 'g': return 'g';
      case 'h': return 'h';
      case 'j':
      case 'z': return 'j';
      case 'k':
      case 'q': return 'k';
      case 'l': return 'l';
      case 'm': return 'm';
      case 'n': return 'n';
      case 'r': return 'r';
      case 's':
      case 'x': return 's';
      case 't': return 't';
      default: return 0;  // vowels, w and y
    }
  };
  std::string out;
  for (size_t i = 0; i < letters.size(); ++i) {
    const char c = letters[i], next = i + 1 < letters.size() ? letters[i + 1] : 0;
    char letter;
    if (next == 'h' && std::string_view("bcdgjkprst").find(c) != std::string_view::npos) {
      letter = single(c);  // bh ch dh gh jh kh ph rh sh th
      ++i;
    } else if (c == 'n' && next == 'g') {
      letter = 'n';
      ++i;
    } else {
      letter = single(c);
    }
    if (letter != 0 && (out.empty() || out.back() != letter)) out.push_back(letter);
  }
  return out;
}

std::string plainer_spelling(std::string_view spelling, bool doubles_once) {
  std::string out;
  out.reserve(spelling.size());
  for (size_t i = 0; i < spelling.size(); ++i) {
    const char c = spelling[i], next = i + 1 < spelling.size() ? spelling[i + 1] : 0;
    if (c < 'a' || c > 'z') return std::string(spelling);
    if ((c == 'o' && next == 'o') || (c == 'e' && next == 'e')) {
      out.push_back(c == 'o' ? 'u' : 'i');
      ++i;
    } else if (c == 'q' && next == 'u' && i + 3 == spelling.size() && spelling[i + 2] == 'e') {
      // The English spelling of a name's final ক (rafique, razzaque).
      out.push_back('k');
      break;
    } else if (i + 1 == spelling.size() && c == 'y' && !out.empty() &&
               std::string_view("aeiouwy").find(out.back()) == std::string_view::npos) {
      // A final ি or ী written "y" as English writes it (adhikary, bristy).
      out.push_back('i');
    } else if (i + 2 == spelling.size() && c == 'a' && next == 'h' && out.size() >= 3 && out.back() != 'l') {
      // A final "ah" that English spellings write for া (madrasah, barandah);
      // not that of আল্লাহ and the words made with it (mashallah).
      out.push_back('a');
      break;
    } else if (c == 'm' && next == 'h' && !out.empty() &&
               std::string_view("aeiou").find(out.back()) != std::string_view::npos) {
      // হ্ম written as it is said, "mh" (bramhaputra, bramhon).
      out.append("hm");
      ++i;
    } else if (doubles_once && c == next && std::string_view("aeiouhwy").find(c) == std::string_view::npos &&
               !(i + 2 < spelling.size() && spelling[i + 2] == 'h')) {
      // Not the first letter of a digraph's cluster (shiddho: দ্ধ).
      out.push_back(c);
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool vowel_start_agrees(std::string_view spelling, std::string_view word) {
  bool roman_vowel = false;
  if (!spelling.empty()) {
    char c = spelling[0];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    roman_vowel = std::string_view("aeiou").find(c) != std::string_view::npos;
  }
  if (word.empty()) return !roman_vowel;
  char32_t first = first_scalar(word);
  bool bangla_vowel = (first >= 0x0985 && first <= 0x0994) || first == 0x09E0;
  return roman_vowel == bangla_vowel;
}

uint64_t edit_distance(std::u32string_view a, std::u32string_view b) {
  if (a.empty()) return b.size();
  if (b.empty()) return a.size();
  std::vector<uint64_t> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      uint64_t sub = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      cur[j] = std::min({sub, prev[j] + 1, cur[j - 1] + 1});
    }
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

float weighted_distance(std::u32string_view a, std::u32string_view b) {
  std::vector<float> prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = static_cast<float>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = 1.5f * static_cast<float>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      float sub = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0.0f : 1.0f);
      cur[j] = std::min({sub, prev[j] + 1.5f, cur[j - 1] + 1.0f});
    }
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

}  // namespace zarvik::suggest

namespace zarvik::english {

bool plain_case(std::string_view s) {
  if (s.empty()) return false;
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  std::string_view rest = s.substr(1);
  bool rest_has_upper = std::any_of(rest.begin(), rest.end(), upper);
  if (lower(s[0])) return !rest_has_upper;
  if (upper(s[0])) return !rest_has_upper || !std::any_of(rest.begin(), rest.end(), lower);
  return false;
}

}  // namespace zarvik::english
