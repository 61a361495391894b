// Builds the compiled-in word model (model.zvklm) from the dictionary, the
// running text and the romanizer.
//
// Vocabulary: "<s>" (id 0), every dictionary word and every well-formed
// word of the running text, ids in descending estimated probability. A
// listed misspelling is never a word: in the text it counts as its right
// form.
//
// Unigrams: words seen in the text get absolutely discounted counts,
// (c - D) / N, with D = n1 / (n1 + 2 n2) from the counts of counts. The mass
// taken off, D x S / N for S distinct seen words, goes to the dictionary
// words the text never shows. Their dictionary group lists them from most to
// least likely (the sources that hold them, then shorter first), so each
// gets a Zipf share 1 / r of it by an estimated global rank r: the groups'
// unseen words interleaved in proportion to their numbers, ranked from where
// the words seen only once start (in so small a text a word seen once is no
// more likely than the commonest words it happens to miss). The words of
// our lists (everyday words, names, places) then get at least their floor,
// a share of the text's words; the floors enter no total and no rank of the
// others, so adding a word to a list changes no other word's estimate.
//
// Followers: word sequences of the text's sentences, "<s>" opening each; a
// word outside the vocabulary breaks the sequence. Bigram and trigram
// probabilities are discounted the same way, (c - D) / c(history). The
// reader backs off with fixed penalties, so an entry is kept only when it
// scores better than the back-off would without it, and lists keep their
// best 32 (bigrams) and 12 (trigrams) entries.
//
// Roman lists: see `roman_keys`. Each key lists the words that have it,
// weighted by unigram probability times the discount of the kind of
// spelling (1, 1/2 or 1/4), the best at 255; at most 24 per key. A word
// less than kMinListShare as likely as the key's best is left out, and a typist's spelling with a
// closing "o" goes to the word's own ো-form when that is at least as likely.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model.h"
#include "parser.h"
#include "romanize.h"
#include "names.h"
#include "words.h"

namespace zarvik::modelgen {

inline constexpr size_t kMaxBigrams = 32;
inline constexpr size_t kMaxTrigrams = 12;
inline constexpr size_t kMaxRomanEntries = 24;
// A roman list keeps the words at least this share as likely as its best.
inline constexpr double kMinListShare = 1.0 / 20;

// How a typist's spelling relates to the one the rules convert back exactly.
enum class KeyKind : uint8_t {
  Exact,     // converts back to the word (case and marks ignored)
  Listed,    // a spelling our gazetteer gives for a name
  Loose,     // "r" for the reph's "rr", "i" for the long "ee"
  Named,     // a name's words as English writes them (srimangal for শ্রীমঙ্গল)
  Typist,    // a common typist's spelling the rules do not convert back (chai for চাই)
  Sibilant,  // "s" for শ/ষ or "sh" for স, on top of the loose spelling
  Misspelt,  // the spelling of a common misspelling of the word (korsi: করসি for করেছি)
};
double key_discount(KeyKind kind);

struct RomanKey {
  std::string key;
  KeyKind kind = KeyKind::Exact;
  bool operator==(const RomanKey&) const = default;
};

// The lower-case a-z keys a typist may enter for `word`, each with the best
// kind that gives it: the romanizer's spelling; the same with the unwritten
// vowel "o" typed between two consonants that stay apart (অথবা: othba,
// othoba) and after a final conjunct (বন্ধ: bondh, bondho), where the rules
// still convert it back; the loose forms of both; and the two sibilant
// swaps of the loose romanizer spelling. Empty when the rules cannot
// produce the word.
// With `verb_root` false (see `raised_root_form`) the ো or ে of the first
// syllable is not typed as উ or ই. With `particle` (see `particle_form`) the
// closing ই or ও is typed as the "i" or "o" of a vowel sign (amari for
// আমারই, ajo for আজও), as if the particle were part of the word. Without
// `inherent_as_a` the unwritten vowel is never typed "a" (karsi for করসি).
std::vector<RomanKey> roman_keys(const romanizer::Romanizer& romanizer, const parser::RuleSet& phonetic,
                                 std::string_view word, bool verb_root = true, bool particle = false,
                                 bool inherent_as_a = true);

// Whether `word` is a word ending in a consonant with the particle ই or ও
// written on, the word being one that `has_word` holds (আমারই, আজও; not বই).
bool particle_form(std::string_view word, const std::function<bool(const std::string&)>& has_word);

// Whether `word` is a form of a verb whose root vowel ো or ে is raised to
// উ or ই in its other forms, which `has_word` holds (বোঝো: বুঝি; চেনো:
// চিনি; not পেশি or লোক).
bool raised_root_form(std::string_view word, const std::function<bool(const std::string&)>& has_word);

// round(-log10 p / 0.05), clamped to a byte; 255 for p <= 0.
uint8_t score_byte(double p);

struct Inputs {
  std::string_view corpus;                   // running text, a sentence or more a line
  std::string_view dictionary;               // dictionary.json: group key -> words, most likely first
  std::unordered_set<std::string> excluded;  // words the engine leaves out
  sources::WordPatterns blocked;             // words never to offer
  sources::Misspellings misspellings;        // wrong forms, read as their right forms
  // Our everyday words: the running text is mostly interface strings, so
  // each counts as seen at least once in kEverydayShare words of text.
  std::unordered_set<std::string> everyday = {};
  // Our own everyday running text (tools/data/everyday-text.txt), repeated
  // until it holds about kEverydayTextTokens words: the language people type
  // against a hundred thousand words of interface strings, which it
  // outweighs three to one however long it grows.
  std::string_view everyday_text = {};
  // Dictionary words only the OCR lists hold, which neither the running text
  // nor hunspell-bn nor our lists show. Left out of the model unless our
  // everyday text shows them (or one of their inflected forms): web text's
  // slips (খুজে, অবস্তা) and rarities would otherwise be offered as words
  // whenever a typist's spelling converts to them; they stay in the
  // dictionary, so its search still finds them.
  std::unordered_set<std::string> weak = {};
  // Dictionary words only hunspell-bn holds and no other list or text shows
  // (its older spellings and sadhu forms, and its rarities: তাপাস, দুমদুম).
  // They take their share of the words never seen, as the dictionary ranks
  // them, so that no other word's estimate moves, but get no id: as the
  // exact conversion of a name's or an everyday word's letters they would
  // come first for it. The dictionary's search still finds them.
  std::unordered_set<std::string> unattested = {};
  // The words our other texts show (the written and the accepted text):
  // no evidence of how often a word is typed, but of its being in use.
  std::unordered_set<std::string> written = {};
  // Our gazetteer's names with the roman spellings people type for them:
  // each word of a name counts as seen at least once in kNameShare words of
  // text (less where the names' words together would take more than
  // kNamesTotalShare of the text), so a name ranks below an everyday word of
  // the same roman spelling only when the text shows that word clearly more
  // often; its typed
  // spellings are listed as the word's own keys. A name of several words is
  // also a sentence of the text, for its bigrams.
  std::vector<sources::GazetteerName> names = {};
  // The place names of iso-codes and CLDR (zarvik-gen-places), taken as the
  // names are but with the floor of kPlaceShare: most are the world's
  // cities and countries, typed far less often than the names of ours.
  std::vector<sources::GazetteerName> places = {};
};

inline constexpr double kEverydayTextTokens = 300000;
// The counts of our own text below this are smoothed as its own (see
// own_text_counts).
inline constexpr uint64_t kOwnTextSmoothedBelow = 5;
inline constexpr int kMaxEverydayTextWeight = 40;

inline constexpr double kEverydayShare = 2000;
inline constexpr double kNameShare = 4000;
inline constexpr double kNamesTotalShare = 0.25;
inline constexpr double kPlaceShare = 20000;
// How much more likely than a word nothing of ours shows a typed word must be
// for its spelling to take that word's id away.
inline constexpr double kMaskedRatio = 3;
// Typists' spellings are listed for the most probable words only: the rare
// words would double the roman lists for little use.
inline constexpr uint32_t kTypistWords = 60000;
// The words that also take their া typed "aa" (see ModelBuilder).
inline constexpr uint32_t kLongATypedWords = 20000;

// The counts of one copy of our own text, as they enter the model when the
// text is weighted `weight` times: a count c below kOwnTextSmoothedBelow
// becomes Good and Turing's c* = (c + 1) n(c + 1) / n(c) when that is
// smaller (n(c): the number of words the text uses c times), so a word the
// small text happens to use once weighs as a word seen once, not as one
// seen `weight` times; then each is multiplied by `weight` (at least 1).
std::vector<uint64_t> own_text_counts(const std::vector<uint64_t>& counts, int weight);

struct Stats {
  size_t dictionary_words = 0;
  size_t corpus_only_words = 0;  // well-formed text words the dictionary lacks
  uint64_t tokens = 0;           // text words in the vocabulary
  uint64_t misspelt_tokens = 0;  // text words read as the right form of a listed misspelling
  size_t everyday_raised = 0;    // everyday words whose count was raised to the floor
  size_t names_raised = 0;       // gazetteer words whose count was raised to the names' floor
  size_t places_raised = 0;      // place-name words raised to the places' floor
  size_t weak_words = 0;         // dictionary words left out as weak
  size_t unattested_words = 0;   // dictionary words estimated but given no id
  size_t masked_words = 0;       // words no text shows, masked by a commoner word's spelling
  size_t seen_words = 0;
  size_t unromanized = 0;           // words the rules cannot produce: no roman key
  double discounts[3] = {0, 0, 0};  // unigram, bigram, trigram D
};

// The model's tables, ready for model::write_model; nothing, with the reason
// in `error`, when the dictionary does not read. `threads` 0 uses every
// core; the result does not depend on it.
std::optional<model::UnpackedModel> build_model(const Inputs& in, const parser::RuleSet& phonetic, std::string* error,
                                                Stats* stats = nullptr, unsigned threads = 0);

}  // namespace zarvik::modelgen
