// Builds the compiled-in word dictionary (dictionary.json) from the Debian
// word lists, the running text's word counts and our own small lists.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "words.h"

namespace zarvik::sources {

// Where a word was found; a word may be in several lists.
enum Source : unsigned {
  kHunspell = 1,    // hunspell-bn: large, older spelling, sadhu verb forms
  kTesseract = 2,   // tesseract-ocr-ben: modern web vocabulary
  kScript = 4,      // tesseract-ocr-script-beng: the same, with Assamese leaking in
  kOurs = 8,        // words we add ourselves
  kEveryday = 16,   // our everyday words: ranked as the best-attested words
  kFilled = 32,     // in no list: a regular form filled in (fill_regular_forms)
  kStandard = 64,   // ours and standard as it stands: a name of our gazetteer, a word of our everyday text
  kPlaces = 128,    // a word of the place names of iso-codes and CLDR
  kName = 256,      // a word of a name of our gazetteer
  kReformed = 512,  // the reformed spelling of a listed older form (add_reformed_final_i), with its lists
  kWritten = 1024,  // a word of our written text: evidence for the checker, not for the word model
};

class DictionaryBuilder {
 public:
  struct Stats {
    size_t read = 0;      // lines in the list
    size_t accepted = 0;  // distinct words kept
    size_t rejected = 0;  // not standard Bangla letters, badly formed or too long
    size_t blocked = 0;   // on the block list
    size_t misspelt = 0;  // listed misspellings: left out, counted for their right forms
  };

  // `blocked`: words never to offer; `tatsama`: words that keep ী and ণ্ড
  // (learned spellings), so no variant rule demotes them.
  DictionaryBuilder(WordPatterns blocked, WordPatterns tatsama);

  // Adds the words of one list (one word a line; anything after a "/" or a
  // tab is ignored, and so are lines that begin with "#").
  Stats add_list(std::string_view text, Source source);

  // Our list of misspellings. A wrong form is never kept: the lists that
  // hold it and its count in the running text go to its right form, which
  // is added as ours when no list has it.
  void set_misspellings(Misspellings misspellings);

  // Fills in the regular forms the lists lack: the verb forms of each verb
  // stem they conjugate (see dictionary.cpp) and the hundreds written as one
  // word. A filled form holds kFilled and the lists of the forms that showed
  // its stem, and is never evidence that a listed word is misspelt or an
  // older spelling. Call after every list is added. Returns the number of
  // forms added.
  size_t fill_regular_forms();

  // Word counts from the running text (count_words); a listed wrong form's
  // count goes to its right form.
  void set_counts(std::unordered_map<std::string, uint64_t> counts);

  // Finds the misspelt forms the lists hold beside a standard word, one
  // letter apart (see dictionary.cpp), adds them to the misspellings and
  // folds them like ours; `distinct` lists look-alike words that are words
  // of their own. Call after set_counts. Returns the pairs found.
  std::vector<std::pair<std::string, std::string>> find_variant_misspellings(const WordPatterns& distinct);
  // A form that only weak evidence supports (one list, or only the OCR
  // lists; our text never uses it, the running text at most once) and that
  // is one typical slip from a well-attested word (held by hunspell-bn and
  // an OCR list, or our everyday word) the texts use many times as often:
  // ো for ৌ (পোঁছে); and in a form no edited list holds, a vowel sign left
  // out (মনযোগ, at the end only া), a ফলা left out inside the word, a final
  // ো added (not the particle ও nor a verb's ending), ংগ for ঙ or ঙ্গ, a
  // final হ left out (ময়মনসিং). Not an inflected form but for ো for ৌ, a
  // look-alike of `distinct`, a loanword or a hundred (সাতশ). Call after
  // find_variant_misspellings. Returns the pairs found.
  std::vector<std::pair<std::string, std::string>> find_weakly_attested_misspellings();
  // A misspelt form's inflection that the lists hold (দূর্ঘটনার, from
  // দূর্ঘটনা) can make the engine reject the right word: its lookup of a
  // standard spelling reads দুর্ঘটনার as দুর + ্ঘটনার and, দুর being a fixed
  // form of দূর, finds the word দূর্ঘটনার. When two words so name each other,
  // the one whose fixed stem is the longer is the misspelt one: it is added
  // to the misspellings and folded into the other. Call after
  // find_variant_misspellings. Returns the pairs added.
  std::vector<std::pair<std::string, std::string>> fold_crossed_inflections();
  // The reformed final -ি of a word derived from a listed word with -ী
  // (সরকার, সরকারী: সরকারি), which the lists keep only in the older
  // spelling: added as a word holding the older form's lists, so that the
  // older form becomes its older spelling (modern_spelling). Only where the
  // evidence allows (see dictionary.cpp): the stem a current word, the
  // derived word no learned one (the tatsama list, or a stem that shows
  // itself learned) and not one the modern web list writes with ী. Call
  // after find_weakly_attested_misspellings. Returns the pairs, older form
  // then the added word, sorted.
  std::vector<std::pair<std::string, std::string>> add_reformed_final_i();
  // The words made with a first part whose reformed spelling adds ো (ভাল:
  // ভালো), which hunspell-bn holds in the older spelling only (ভালবেসেছেন):
  // each reformed word is added, holding the older form's lists, so that
  // the older form becomes its older spelling. Call after
  // add_reformed_final_i. Returns the pairs, older form then the added word,
  // sorted.
  std::vector<std::pair<std::string, std::string>> add_reformed_first_parts();
  // The adverbs the lists hold only with a final visarga (চতুর্থতঃ,
  // খণ্ডশঃ), which the spelling rules write without it: each reformed word
  // is added, holding the older form's lists; the engine then takes the
  // older form for its older spelling, as it takes মূলতঃ beside মূলত.
  // Returns the pairs, older form then the added word, sorted.
  std::vector<std::pair<std::string, std::string>> add_reformed_final_visarga();
  // Conjuncts and signs people write as they hear them (শিখ্খা for শিক্ষা,
  // মদ্ধে for মধ্যে, চিন্হ for চিহ্ন, গ্রিহ for গৃহ, গোরব for গৌরব): for
  // every well-attested word holding one, the heard form when it is no word
  // of the lists or the text. Call after set_counts. Returns the pairs added.
  std::vector<std::pair<std::string, std::string>> add_heard_spellings();
  // More conjuncts and signs written as heard (হ্রদয় for হৃদয়, বিগ্গান for
  // বিজ্ঞান, বাংগালি for বাঙালি), and the heard forms of the well-attested
  // words with a vowel's length or ণ/ন slipped as well (পরিখ্খা for
  // পরীক্ষা). Call after add_heard_spellings. Returns the pairs added.
  std::vector<std::pair<std::string, std::string>> add_more_heard_spellings();
  // The perfect and the progressive as chats in East Bengal speech write
  // them, with স for the ছ Dhaka says so (করসি, খাইসি, করতেসি), each with
  // its standard form (করেছি, খেয়েছি, করছি). Call after
  // fill_regular_forms. Returns the pairs added.
  std::vector<std::pair<std::string, std::string>> add_chat_verb_spellings();
  // The negative না written onto a finite verb form (করেনা, জানিনা, হয়না,
  // পারবনা), which the standard writes apart: the two words become the
  // spelling fix of each such word of the lists, which stays in the
  // dictionary as a spelling the rules reject (the checker flags it and
  // offers the two words first; typing offers them in its place). The form
  // before না carries a finite ending on a stem the lists show as a verb's
  // (its progressive in -ছে or -চ্ছে); a bare stem and না is a noun (ঘটনা,
  // ভাবনা, খেলনা), and so is one in -ও (পাওনা). A word hunspell-bn holds,
  // names of the gazetteer, words of our everyday text, loanwords and the
  // colloquial conjunctive (শুইনা) stay words. Call after set_counts and the
  // loanwords, before add_typing_slips. Returns the pairs.
  std::vector<std::pair<std::string, std::string>> split_joined_negatives();
  // The adverbs in -ত and -শ of a word (প্রধানত of প্রধান, ক্রমশ of ক্রম,
  // ভুলবশত),
  // which the standard writes without the visarga the lists keep
  // (প্রধানতঃ): the form without it becomes the visarga form's spelling
  // fix. Not after a verb's stem (করতঃ, a verb form), nor after one letter
  // (ততঃ, স্বতঃ, প্রাতঃ). Call with split_joined_negatives. Returns the pairs.
  std::vector<std::pair<std::string, std::string>> drop_adverb_visarga();
  // Two words of a phrase written as one, the second a finite verb
  // (মনেহয়, ভালোলাগে, হয়েগেছে), which the standard writes apart: as with
  // split_joined_negatives, the two words become the fix of each such word
  // that no edited list or list of ours holds. Call after
  // split_joined_negatives. Returns the pairs.
  std::vector<std::pair<std::string, std::string>> split_joined_phrases();
  // Two words our text writes apart as a phrase (আমি তো, কিছু না, দয়া
  // করে), one of them a word of one letter or one that stands apart in a
  // phrase as the spell checker reads compounds, written as one word that
  // only the OCR lists hold and no text uses: the two words become its fix,
  // as above. Call after split_joined_phrases. Returns the pairs.
  std::vector<std::pair<std::string, std::string>> split_phrases_written_apart();
  // Typing slips of the `common` words the running text and our everyday
  // text use most (see dictionary.cpp): a letter or sign typed twice (আমমি,
  // ছেলেে), a vowel sign left out inside the word (স্কলে), two neighbouring
  // letters swapped, a plain letter for its aspirate or the reverse past the
  // first letter (তিস্থা). A form becomes a spelling fix of its word only
  // when it is no word anywhere, begins no word and no other common word
  // gives it. Call after add_more_heard_spellings, before guard_standard_words.
  // Returns the pairs added.
  std::vector<std::pair<std::string, std::string>> add_typing_slips(size_t common);
  // The slips of writing of the `common` commonest words (as
  // find_writing_slips makes them, but for neighbouring letters swapped and
  // a ফলা left out at the end, which make other words too often) that only
  // the OCR lists hold and no text uses (যায়গা, হাথে, উছিত, অবস্তায়): such
  // a form is far likelier the common word misspelt than a word of its own.
  // Each becomes a spelling fix of its word and stays in the dictionary as a
  // spelling the rules reject, as the joined negatives do. Not an inflected
  // or negated form of a known word, not a slip of a name or at the first
  // letter, and not a form shorter than four characters. Call with
  // split_joined_negatives. Returns the pairs.
  std::vector<std::pair<std::string, std::string>> mark_weakly_known_slips(size_t common);
  // The slips of writing of the `common` commonest words, for the engine's
  // table of whole misspelt words (spelling-slips.txt): the typing slips and
  // an aspirate at the first letter too (বালো), a letter or sign for one that
  // sounds alike (ি/ী, ু/ূ, ন/ণ, শ/ষ/স, জ/য, য/য়, র/ড়/ঢ়, ৈ/ে, ৌ/ো), a ফলা,
  // reph, chandrabindu or visarga left out (পরিশম, বতমান, চাদ), a reph after
  // its letter (বতর্মান), a conjunct written as its two letters (বাসতব), ৃ
  // as ি and a first ঋ as রি, a visarga as the next letter doubled (দুখ্খ),
  // a first ঐ as এ or অই and a first ঔ as ও, a first অ্যা as এ or এ্যা
  // (এম্বুলেন্স), ৈ and ৌ written as
  // two vowels (তইরি), ঐ, ঔ and a first এ as heard (ওইতিহ্য, অ্যাখন,
  // খ্যালা), the first syllable's vowel as ো (মোনে), স for ছ (গেসে) and ত
  // with a hasanta for ৎ (হঠাত্), a য-ফলা or ম-ফলা as the letter doubled
  // (বিদ্দা) and ত্ত্ব as ত্ত, and the hand's slips around a vowel sign: the
  // sign a letter late or early (মানষু, আজেক) or the letters on either side
  // swapped (পচিরালক). Never a form a source knows, one two common words
  // give, one the typing slips fix already, nor a root's progressive with a
  // vowel stem's চ্ছ, which the checker reads. The older kinds and the first
  // `tier` words keep a form another reading would give them too. Call
  // after the unoffered spellings are in.
  std::vector<std::pair<std::string, std::string>> find_writing_slips(size_t common, size_t tier = SIZE_MAX);
  // The engine's lookup of a standard spelling also reads a word as a fixed
  // form followed by at least two more letters, and takes the fixed joining
  // when it is a word. So a slip this builder found can mark a standard word
  // that merely begins like it: সোনালি read as সোন + ালি, সোন a slip for
  // শোন, names শোনালি. For each word a fixed form marks:
  // - a filled form goes: it was made from a misspelt stem (দাড়াচ্ছি);
  // - a word better attested than the one it is marked for (an everyday
  //   word, or one that more lists, or the modern web list alone, hold and
  //   the text uses at least as often), marked by a found slip, keeps its
  //   place: the slip is withdrawn from the fixes with the longer found
  //   slips made the same way (its wrong form stays out of the dictionary),
  //   and the other word becomes its misspelling when no edited list holds
  //   it (কান্ড → কাণ্ড);
  // - an older spelling gives way so only to a word of our everyday list
  //   (টাঙ্গাইল, the district's own spelling, read as টাঙ্গা + ইল).
  // Our pairs and `kept` mark what they mark.
  // Call last, before spelling_fixes and groups.
  struct GuardStats {
    size_t filled_dropped = 0;
    std::vector<std::pair<std::string, std::string>> folded;  // misspelt, standard
    std::vector<std::string> withdrawn;                       // fixed forms taken out of the fixes
  };
  GuardStats guard_standard_words(const std::vector<std::pair<std::string, std::string>>& kept);
  // The engine's spelling fixes in the order it reads them, the first pair
  // for a form counting: `kept` (our hand-kept pairs), the misspellings and
  // the older spellings, without the withdrawn slips.
  std::vector<std::pair<std::string, std::string>> spelling_fixes(
      const std::vector<std::pair<std::string, std::string>>& kept) const;
  // Word counts from our own everyday text: evidence for which of two
  // spellings is standard, nothing else.
  void set_our_counts(std::unordered_map<std::string, uint64_t> counts) { our_counts_ = std::move(counts); }
  // Counts of the word pairs of our everyday text (count_word_pairs).
  void set_our_pairs(std::unordered_map<std::string, uint64_t> pairs) { our_pairs_ = std::move(pairs); }
  // Our loanwords' Bangla spellings (কমন): never taken for a common word
  // with a vowel sign left out; and those made from English pronunciations
  // (ওয়াকিং), never taken for one with a reph left out. `usual`: the most
  // usual of the made spellings of each English word (মেক for make), which
  // are never another word's non-standard spelling.
  void set_loanwords(const std::vector<std::string>& ours, const std::vector<std::string>& made = {},
                     const std::vector<std::string>& usual = {});
  // Every older spelling the lists hold beside its modern form (see
  // modern_spelling), sorted: the engine marks them as not standard.
  std::vector<std::pair<std::string, std::string>> older_spellings() const;
  const Misspellings& misspellings() const { return misspellings_; }
  // The words that only the OCR lists hold (no hunspell-bn, none of ours)
  // and the running text never shows, sorted.
  // Not weak: modern spellings of older forms, the given loanword spellings
  // and inflected forms of well-attested words.
  std::vector<std::string> weak_words(const std::vector<std::string>& loanwords) const {
    return unshown_words(loanwords, false);
  }
  // Words only hunspell-bn holds, of the older spellings and the sadhu
  // forms, that neither another list nor any text shows (তাপাস, দুমদুম):
  // the model keeps their share of the words never seen but offers none of
  // them, so that such a word, typed by the letters of a name or an
  // everyday word, does not come first by converting exactly.
  std::vector<std::string> unattested_words(const std::vector<std::string>& loanwords) const {
    return unshown_words(loanwords, true);
  }
  // The lists that hold `word` (Source bits); 0 when none does.
  unsigned sources(const std::string& word) const;

  // The modern spelling that `word` is an older form of, when both are in
  // the lists: a য doubled after a reph written once (কার্য্য → কার্য), a final ী written ি (বেশী → বেশি, also inside a
  // compound whose first part has that pair: বেশীরভাগ → বেশিরভাগ) or ণ্ড written ন্ড (ঠাণ্ডা → ঠান্ডা), in both cases only
  // for words neither the tatsama list nor our everyday list holds. The ি
  // form may be one add_reformed_final_i added (আদালতী → আদালতি).
  std::optional<std::string> modern_spelling(const std::string& word) const;
  // The reformed spelling of a word our everyday text never writes so (see
  // the definition); part of modern_spelling.
  std::optional<std::string> reformed_spelling(const std::string& word) const;

  // The words the spell checker accepts though the dictionary leaves them
  // out, sorted; nothing offers them (hunspell's NOSUGGEST):
  // - blocked words the word lists hold: an obscene word that is also an
  //   everyday word of the same spelling (ধোন, the polite present of ধোয়া);
  // - the reformed spelling of a word of Bangla stock or a loanword whose
  //   final ী the lists keep (দপ্তরী: দপ্তরি), and of its listed inflected
  //   forms (দপ্তরীর: দপ্তরির); see reformed_final_i.
  // Call after every list, the counts and the misspellings are in.
  std::vector<std::string> unoffered_words() const;
  // The colloquial verb forms of East Bengal speech (আসমু, দেখতাছি,
  // কইরা, ঘুমায়া, খাইছে, খাওন) of every verb the lists conjugate and of
  // the verbs whose colloquial stems are irregular (গেছি, আইছে, কমু,
  // জিগাইছে), and the -লুম and -তুম past of West Bengal speech on the
  // data's -লাম and -তাম forms (করলুম, দেখতুম; see dictionary.cpp), each
  // with the stem it was made on, sorted: spellings for
  // add_unoffered_spellings, which keeps the standard forms what typing
  // offers. Call after guard_standard_words.
  std::vector<std::pair<std::string, std::string>> colloquial_verb_forms() const;
  // The forms of colloquial_verb_forms alone.
  std::unordered_set<std::string> colloquial_forms() const;
  // Spellings made by rule and accepted, never offered (the Bangla
  // spellings of common English words made from their pronunciations by
  // zarvik-gen-loanwords; the gazetteer's names with -দা and -দি), vetted:
  // the checker accepts the ones kept (unoffered_words), which never
  // override what the data says.
  // Left out: a word of the dictionary already; a form the fixes mark
  // (`kept`, a listed or found misspelling, a typing slip of a common word,
  // an older spelling) or a withdrawn slip; a blocked or badly formed form;
  // and a form of `short_letters` letters or fewer one slip away from one of
  // the `common` words the texts use most (মাক্স beside মাস্ক), unless that
  // word is the form's stem (`stems`, one for each form made, if given) with
  // another ending. Call after guard_standard_words. Returns what was left
  // out, by reason.
  // The made spellings of an English word (`made`: each word's spellings,
  // the most usual first) whose most usual one an edited list or ours
  // holds: each other made spelling that no list holds, no other English
  // word makes (`usual`: the first spellings of all) and that has the usual
  // one's consonants, its vowels written otherwise, is that usual spelling
  // misspelt (কোম্পিউটার for কম্পিউটার, প্রগ্রাম for প্রোগ্রাম, কেমেরা for
  // ক্যামেরা), and not accepted; one whose cluster is written otherwise
  // (ব্যাঙ্কিং beside ব্যাংকিং) stays a spelling of the word. Call before
  // add_unoffered_spellings. Returns the pairs added, misspelt form first.
  std::vector<std::pair<std::string, std::string>> mark_made_loanword_variants(
      const std::vector<std::vector<std::string>>& made, const std::vector<std::string>& usual);
  struct UnofferedStats {
    size_t kept = 0, known = 0, fixed = 0, refused = 0, near_common = 0;
  };
  UnofferedStats add_unoffered_spellings(const std::vector<std::string>& made,
                                         const std::vector<std::pair<std::string, std::string>>& kept, size_t common,
                                         size_t short_letters, const std::vector<std::string>& stems = {});
  // The reformed spelling of `word` when it is a dictionary word of Bangla
  // stock or a loanword (no tatsama spelling, name or distinct word) whose
  // final ী, or that of its stem before a noun ending, the lists keep.
  std::optional<std::string> reformed_final_i(const std::string& word) const;

  // A sadhu verb form (করিয়াছিল, চুষিতেছিলেন) that only hunspell-bn lists.
  bool is_sadhu_verb(const std::string& word) const;

  // The groups in key order, each from most to least likely word: by count
  // in the running text, then by the lists that hold it (hunspell and
  // tesseract, or our everyday list > tesseract > script > hunspell alone >
  // ours), then shorter first, then by code points. Sadhu verb forms count
  // as never seen and come after everything. An older spelling is placed
  // right after its modern form when it would otherwise come first. Each
  // vowel group but "a" ends with the vowel's sign alone.
  std::vector<std::pair<std::string, std::vector<std::string>>> groups() const;

  size_t size() const { return words_.size(); }

 private:
  // The words of the OCR lists (or, with `hunspell_only`, of hunspell-bn
  // alone) that no other list and no text shows.
  std::vector<std::string> unshown_words(const std::vector<std::string>& loanwords, bool hunspell_only) const;
  // The slips of add_typing_slips, find_writing_slips or
  // mark_weakly_known_slips.
  enum class Slips { kTyping, kWriting, kWeaklyKnown };
  std::vector<std::pair<std::string, std::string>> find_slips(size_t common, Slips kind, size_t tier = SIZE_MAX);
  // find_slips(common, kind), taken as spelling fixes.
  std::vector<std::pair<std::string, std::string>> add_slips(size_t common, Slips kind);
  struct Key;
  Key base_key(const std::string& word) const;
  const Key& final_key(const std::string& word, std::map<std::string, Key>& memo) const;
  bool has(const std::string& w) const { return words_.count(w) > 0; }
  // Whether the lists hold a progressive of `stem` (করছে; of a vowel stem
  // খাচ্ছে): a verb's.
  bool shows_progressive(const std::string& stem, bool vowel_stem) const;
  // Whether `form` is a finite verb form: a present, future, progressive,
  // past or habitual past ending on a stem the lists show as a verb's.
  bool finite_form(const std::string& form) const;
  // Whether `w` is in the dictionary as evidence about `about`: a filled
  // form speaks only about other filled forms.
  bool evidence_for(const std::string& about, const std::string& w) const;

  void fold_misspellings();
  // Uses in the running text and in our everyday text.
  uint64_t uses(const std::string& w) const;
  // Held by the edited list and a web list, or our everyday word, and used:
  // a word that a slip's evidence may point to.
  bool well_attested(const std::string& w) const;
  // modern_spelling() by its rules alone, for any word.
  std::optional<std::string> modern_spelling_by_rule(const std::string& word) const;
  // The spelling of our loanword list that writes অ্যা or ্যা where `word`
  // has এ or ে (একশন: অ্যাকশন), when only the OCR lists or the spellings made
  // from pronunciations hold `word`.
  std::optional<std::string> loanword_ae_spelling(const std::string& word) const;
  // Our loanword spellings write ি, ু and ন only, as the rules for
  // loanwords say: the same word with ী, ূ or ণ (কর্ণার, কর্ণেল), perhaps
  // with a noun ending (কর্ণারে), is its older spelling.
  std::optional<std::string> loanword_long_spelling(const std::string& word) const;
  // The first part of `word` whose reformed spelling adds ো (see
  // add_reformed_first_parts), followed by a letter and at least one more
  // character; null when there is none.
  const std::string* reformed_head_of(const std::string& word) const;
  // A word of our everyday list, text or gazetteer (standard as it stands),
  // or one with a noun ending after an everyday word or a name of our
  // gazetteer (a name with its case ending: টাঙ্গাইলে). Not after any word
  // of our text, which quotes older spellings in titles (পথের দাবী).
  bool written_standard(const std::string& w) const;
  // Whether `w` is a noun ending after a word that the sources `held`
  // hold (টাঙ্গাইলে after টাঙ্গাইল).
  bool ending_after(const std::string& w, unsigned held) const;
  // A form some source knows as a word: a word of the lists, the gazetteer
  // or our text, one the running text uses, or a listed look-alike.
  bool known_form(const std::string& w) const;
  // A word in -তঃ or -শঃ that is the adverb of a word (প্রধানতঃ of প্রধান,
  // ভুলবশতঃ of বশত): the adverb without its visarga and that word.
  std::optional<std::pair<std::string, std::string>> visarga_adverb(const std::string& w) const;
  // Whether only the OCR lists hold `w` and no text uses it: the lists of
  // scanned and web text hold many a slip and chat spelling as a word.
  bool ocr_only_unused(const std::string& w) const;
  // Maps the heard form to w where it is no word of its own (and adds it to
  // `found`).
  void add_heard(const std::string& heard, const std::string& w,
                 std::vector<std::pair<std::string, std::string>>& found);
  // A noun ending after a word of its own (জনের, কথাও): the well-attested
  // word's inflected form.
  bool inflected_form(const std::string& w) const;
  // A stem the lists show to be a learned (tatsama) word: see dictionary.cpp.
  bool learned_stem(const std::string& stem) const;
  struct Mark {
    std::string joined;  // the word the lookup names
    std::string start;   // the fixed form it read at the start of the word
    size_t chars = 0;    // the length of that start, in scalars
  };
  // The engine's reading of `word` as a fixed form and the rest (longest
  // start first), when the fixed joining passes `is_word`.
  std::optional<Mark> marked_by_start(const std::string& word,
                                      const std::unordered_map<std::string, std::string>& fixes,
                                      const std::function<bool(const std::string&)>& is_word) const;
  std::unordered_map<std::string, std::string> fix_map(
      const std::vector<std::pair<std::string, std::string>>& kept) const;

  WordPatterns blocked_, tatsama_;
  std::set<std::string> blocked_listed_;  // blocked words the word lists hold
  Misspellings misspellings_;
  std::vector<std::string> given_misspellings_;  // the wrong forms of our list
  WordPatterns distinct_;
  std::set<std::string> withdrawn_;
  std::vector<std::pair<std::string, std::string>> slips_;  // typing slips of common words, wrong then right
  std::unordered_map<std::string, unsigned> words_;
  std::unordered_map<std::string, uint64_t> counts_;
  std::unordered_map<std::string, uint64_t> our_counts_;
  std::unordered_map<std::string, uint64_t> our_pairs_;
  std::vector<std::string> reformed_heads_;  // see add_reformed_first_parts
  std::set<std::string, std::less<>> loanwords_;
  // Our loanwords' spellings with one অ্যা or ্যা written এ or ে (see
  // loanword_ae_spelling), each with the place of that letter and the loanword.
  std::unordered_map<std::string, std::pair<size_t, std::string>> ae_forms_;
  std::unordered_set<std::string> made_loanwords_, usual_made_loanwords_;
  std::set<std::string> unoffered_spellings_;      // add_unoffered_spellings' kept forms
  std::vector<std::string> verb_roots_, a_stems_;  // the verb stems fill_regular_forms found: roots, stems in া
};

// A loanword's spellings with one অ্যা or ্যা written এ or ে, as the web and
// spellings made from pronunciations have it (ক্যাম্প: কেম্প), each with the
// place of that letter.
std::vector<std::pair<size_t, std::string>> loanword_ae_forms(const std::string& loanword);

// dictionary.json: one JSON object without white space, a member per group.
std::string write_dictionary(const std::vector<std::pair<std::string, std::vector<std::string>>>& groups);

}  // namespace zarvik::sources
