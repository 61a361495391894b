// zarvik-dictionary: dictionary.json from the word lists and the corpus.
#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <tuple>

#include "cli.h"
#include "dictionary.h"
#include "dictionary_data.h"
#include "names.h"
#include "unicode.h"

using namespace zarvik::sources;

// The commonest words whose typing slips become spelling fixes. A word gives
// about seven such forms, each compiled into the program and held in the
// engine's fix table (some 180 bytes of the idle server's memory a pair), so
// the bound keeps the table to a few thousand pairs: twice as many words
// doubles the memory and corrects hardly more of the misspellings people make.
constexpr size_t kTypingSlipWords = 1000;
// The commonest words whose slips of writing the engine's table of whole
// misspelt words holds; a form the first kWritingSlipTier of them give stays
// theirs. The OCR lists' forms are marked as the first tier's slips only.
constexpr size_t kWritingSlipWords = 20000;
constexpr size_t kWritingSlipTier = 10000;
// A made loanword spelling of this many letters or fewer is left out when it
// is one slip from one of the commonest words (মাক্স, max, beside মাস্ক).
constexpr size_t kShortLoanword = 3;
constexpr size_t kNearLoanwordWords = 20000;
// A colloquial verb form of this many letters or fewer is left out when it
// is one slip from one of the commonest words (ধরমু beside ধর্ম, চিনতা beside
// চিন্তা).
constexpr size_t kShortColloquial = 3;
constexpr size_t kNearColloquialWords = 20000;

bool bangla_consonant(char32_t c) { return (c >= 0x0995 && c <= 0x09B9) || (c >= 0x09DC && c <= 0x09DF); }

int main(int argc, char** argv) {
  const std::vector<std::string> names{"hunspell",       "tesseract",
                                       "script",         "ours",
                                       "everyday",       "blocked",
                                       "tatsama",        "misspellings",
                                       "corpus",         "out",
                                       "distinct",       "misspellings-out",
                                       "weak-out",       "loanwords",
                                       "everyday-text",  "older-out",
                                       "fixes",          "fixes-out",
                                       "places",         "unoffered-out",
                                       "made-loanwords", "unoffered-filter-out",
                                       "slips-out",      "slips-filter-out",
                                       "unattested-out", "written-text",
                                       "accepted-text"};
  std::vector<std::string> options = names;
  options.push_back("names");
  auto o = cli::parse(
      argc, argv,
      "zarvik-dictionary --hunspell F --tesseract F --script F --ours F --everyday F --blocked F "
      "--tatsama F --misspellings F --distinct F --corpus F --out F --misspellings-out F --weak-out F --loanwords F "
      "--everyday-text F --older-out F --fixes F --fixes-out F --places F --unoffered-out F --made-loanwords F "
      "--unoffered-filter-out F --slips-out F --slips-filter-out F --unattested-out F --written-text F "
      "--accepted-text F [--names gazetteer.tsv ...]",
      options, names);
  DictionaryBuilder b(WordPatterns::parse(cli::read_file(o.one("blocked"))),
                      WordPatterns::parse(cli::read_file(o.one("tatsama"))));
  std::vector<std::string> errors;
  auto misspellings = Misspellings::parse(cli::read_file(o.one("misspellings")), &errors);
  if (!errors.empty())
    cli::fail("misspellings: " + errors.front() + " (" + std::to_string(errors.size()) + " bad lines)");
  const size_t pair_count = misspellings.size();
  std::set<std::string> rights;
  for (const auto& [wrong, right] : misspellings.pairs()) rights.insert(right);
  b.set_misspellings(std::move(misspellings));
  // Our everyday words. Those of West Bengal's usage are standard as they
  // stand, but rank as our own words do, after the spellings the lists hold:
  // the Dhaka standard form stays first (চৌদ্দ, চোদ্দ before চোদ্দো).
  const auto everyday = read_everyday_words(cli::read_file(o.one("everyday")));
  auto joined = [](const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += w + "\n";
    return text;
  };
  const std::tuple<const char*, std::string, Source> lists[] = {
      {"hunspell", cli::read_file(o.one("hunspell")), kHunspell},
      {"tesseract", cli::read_file(o.one("tesseract")), kTesseract},
      {"script", cli::read_file(o.one("script")), kScript},
      {"ours", cli::read_file(o.one("ours")), kOurs},
      {"everyday", joined(everyday.everyday), kEveryday},
      {"everyday of West Bengal", joined(everyday.west_bengal), static_cast<Source>(kOurs | kStandard)}};
  for (const auto& [name, text, source] : lists) {
    auto s = b.add_list(text, source);
    std::cerr << "dictionary: " << name << ": " << s.read << " lines, " << s.accepted << " words kept, " << s.rejected
              << " rejected, " << s.blocked << " blocked, " << s.misspelt << " listed misspellings\n";
    // Our own lists must hold only words the dictionary keeps as they stand.
    if ((source & (kOurs | kEveryday)) && s.rejected + s.blocked + s.misspelt > 0) {
      cli::fail(std::string(name) + ": a word that is not standard, is blocked or is a listed misspelling");
    }
  }
  // The names of our gazetteer lists are words of ours: every word of every
  // name must be one the dictionary keeps as it stands.
  // People address an elder by the given or pet name with -দা or -দি
  // written on (রাজুদা, রিনাদি): accepted, never offered.
  std::vector<std::string> addressed;
  // A place's name ending in ী is written with ি as well, as the reformed
  // spelling writes such words, and the reverse (পলাশী, পলাশি; জলঙ্গী,
  // জলঙ্গি): accepted, never offered. Not a person's, spelt as its bearer
  // spells it, nor a district's or an upazila's, which the state spells.
  std::vector<std::string> place_variants;
  // A person's name said with its closing "o" takes the genitive র as a
  // word ending in a vowel does (অনিন্দ্যর, সেনগুপ্তর, সুব্রতর): a name
  // ending in a conjunct, or in ত after one (the -ব্রত names). Accepted,
  // never offered; the -এর form stays what typing offers.
  std::vector<std::string> said_with_o;
  // A place's adjective, its name with -ি (বালুচরি, শান্তিপুরি, বরিশালি, of
  // a sari, a dialect): a one-word name closing on a consonant. Accepted,
  // never offered.
  std::vector<std::string> place_adjectives;
  auto closes_on_o = [](const std::string& name) {
    const std::u32string u = zarvik::unicode::to_utf32(name);
    auto conjunct_at = [&](size_t end) {
      return end >= 3 && bangla_consonant(u[end - 1]) && u[end - 2] == 0x09CD && bangla_consonant(u[end - 3]);
    };
    return conjunct_at(u.size()) || (u.size() >= 4 && u.back() == U'ত' && conjunct_at(u.size() - 1));
  };
  for (const auto& path : o.all("names")) {
    std::vector<std::string> bad;
    std::string words;
    const bool people = path.ends_with("given-names.tsv") || path.ends_with("nicknames.tsv");
    const bool places = !people && !path.ends_with("famous-people.tsv") && !path.ends_with("mythology.tsv") &&
                        !path.ends_with("institutions.tsv") && !path.ends_with("festivals.tsv") &&
                        !path.ends_with("foods.tsv") && !path.ends_with("districts.tsv") &&
                        !path.ends_with("upazilas.tsv");
    const bool named_place = places || path.ends_with("districts.tsv") || path.ends_with("upazilas.tsv");
    for (const auto& name : read_gazetteer(cli::read_file(path), &bad)) {
      for (const auto& w : name.words) words += w + "\n";
      if (named_place && name.words.size() == 1 && zarvik::unicode::scalar_count(name.words.front()) >= 3) {
        if (bangla_consonant(zarvik::unicode::last_scalar(name.words.front())))
          place_adjectives.push_back(name.words.front() + "\u09BF");
      }
      for (const auto& w : name.words) {
        if (!places || zarvik::unicode::scalar_count(w) < 4) continue;
        for (const auto& [from, to] : {std::pair{"\u09C0", "\u09BF"}, std::pair{"\u09BF", "\u09C0"}}) {
          const std::string_view end(from);
          if (w.ends_with(end)) place_variants.push_back(w.substr(0, w.size() - end.size()) + to);
        }
      }
      if (people && name.words.size() == 1) {
        for (const char* ending : {"\u09A6\u09BE", "\u09A6\u09BF"}) addressed.push_back(name.words.front() + ending);
        if (closes_on_o(name.words.front())) said_with_o.push_back(name.words.front() + "\u09B0");
      }
    }
    if (!bad.empty()) cli::fail(path + ": " + bad.front());
    auto s = b.add_list(words, static_cast<Source>(kOurs | kStandard | kName));
    std::cerr << "dictionary: names " << path << ": " << s.accepted << " words kept\n";
    if (s.rejected + s.blocked + s.misspelt > 0) {
      cli::fail(path + ": a name word that is not standard, is blocked or is a listed misspelling");
    }
  }
  {
    // The place names of iso-codes and CLDR: words as those sources write
    // them, so a word the dictionary refuses (blocked, a listed
    // misspelling) is only left out.
    std::vector<std::string> bad;
    std::string words;
    for (const auto& name : read_gazetteer(cli::read_file(o.one("places")), &bad)) {
      for (const auto& w : name.words) words += w + "\n";
    }
    if (!bad.empty()) cli::fail("places: " + bad.front());
    auto s = b.add_list(words, kPlaces);
    std::cerr << "dictionary: places: " << s.accepted << " words kept, " << s.rejected + s.blocked + s.misspelt
              << " left out\n";
  }
  // What only our lists give: right forms and everyday words no source holds.
  size_t rights_added = 0, everyday_added = 0;
  for (const auto& right : rights) rights_added += (b.sources(right) & ~kOurs & ~kEveryday) == 0;
  for (const auto& line : everyday.everyday) {
    everyday_added += (b.sources(normalize_word(line)) & ~kOurs & ~kEveryday) == 0;
  }
  std::cerr << "dictionary: misspellings: " << pair_count << " pairs, " << rights_added
            << " right forms in no source; everyday words in no source: " << everyday_added << "\n";
  std::cerr << "dictionary: verb forms and hundreds filled in: " << b.fill_regular_forms() << "\n";
  b.set_counts(count_words(cli::read_file(o.one("corpus"))));
  // Our two texts, both in the standard spelling, count together as the
  // evidence of which words are used and which spelling is standard.
  const std::string everyday_text = cli::read_file(o.one("everyday-text"));
  const std::string written_text = cli::read_file(o.one("written-text"));
  const auto everyday_counts = count_words(everyday_text), written_counts = count_words(written_text);
  auto our_counts = everyday_counts;
  for (const auto& [w, n] : written_counts) our_counts[w] += n;
  b.set_our_counts(std::move(our_counts));
  b.set_our_pairs(count_word_pairs(everyday_text + "\n" + written_text));
  // Their words are words of ours, as attested as the lists' (compounds the
  // lists lack, loanwords as Bangla writes them today); those only the
  // written text shows stay out of the word model (weak_words).
  for (const auto& [counts, source, name] :
       {std::tuple{&everyday_counts, static_cast<Source>(kOurs | kStandard), "everyday"},
        std::tuple{&written_counts, static_cast<Source>(kWritten | kStandard), "written"}}) {
    std::string words;
    for (const auto& [w, n] : *counts) words += w + "\n";
    auto s = b.add_list(words, source);
    std::cerr << "dictionary: " << name << " text: " << s.accepted << " words kept, " << s.rejected << " rejected, "
              << s.blocked << " blocked, " << s.misspelt << " listed misspellings\n";
  }
  // Our loanword list: English word, tab, its Bangla spellings separated by tabs or commas.
  std::vector<std::string> loanwords;
  // Each English word's spellings with the vowel of "cat" written এ or ে.
  std::map<std::string, std::set<std::string>> ae_forms;
  for (const auto& line : list_lines(cli::read_file(o.one("loanwords")))) {
    size_t at = line.find('\t');
    const std::string english = line.substr(0, at);
    while (at != std::string::npos) {
      size_t end = line.find_first_of("\t,", at + 1);
      std::string w = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
      while (!w.empty() && w.front() == ' ') w.erase(0, 1);
      if (!w.empty()) {
        for (auto& [i, form] : loanword_ae_forms(w)) ae_forms[english].insert(std::move(form));
        loanwords.push_back(w);
      }
      at = end;
    }
  }
  // The spellings made for common English words from their pronunciations
  // (English word, tab, spellings separated by tabs). The usual one of a
  // word stays a word beside another word's spelling (মেক: make, beside ম্যাক:
  // mac); where it is our own spelling of the same word with এ or ে
  // (ভেকেশন: vacation, ভ্যাকেশন), it is that spelling's older form.
  std::vector<std::string> made, usual;
  std::vector<std::vector<std::string>> made_by_word;
  for (const auto& line : list_lines(cli::read_file(o.one("made-loanwords")))) {
    const auto fields = split(line, '\t');
    if (fields.size() > 1) {
      const auto own = ae_forms.find(fields[0]);
      if (own == ae_forms.end() || !own->second.count(fields[1])) usual.push_back(fields[1]);
    }
    made.insert(made.end(), fields.begin() + 1, fields.end());
    made_by_word.emplace_back(fields.begin() + 1, fields.end());
  }
  b.set_loanwords(loanwords, made, usual);
  const auto variants = b.find_variant_misspellings(WordPatterns::parse(cli::read_file(o.one("distinct"))));
  std::cerr << "dictionary: misspelt forms found beside their standard words: " << variants.size() << "\n";
  const auto weak_slips = b.find_weakly_attested_misspellings();
  std::cerr << "dictionary: weakly attested forms a slip from a well-attested word: " << weak_slips.size() << "\n";
  const auto reformed = b.add_reformed_final_i();
  std::cerr << "dictionary: reformed -ি of derived words the lists keep with -ী only: " << reformed.size() << ":";
  for (const auto& [older, modern] : reformed) std::cerr << " " << modern;
  std::cerr << "\n";
  const auto first_parts = b.add_reformed_first_parts();
  std::cerr << "dictionary: words made with a first part the reform writes with ো: " << first_parts.size() << ":";
  for (const auto& [older, modern] : first_parts) std::cerr << " " << modern;
  std::cerr << "\n";
  const auto visarga = b.add_reformed_final_visarga();
  std::cerr << "dictionary: adverbs the lists hold only with a final visarga: " << visarga.size() << ":";
  for (const auto& [older, modern] : visarga) std::cerr << " " << modern;
  std::cerr << "\n";
  const auto crossed = b.fold_crossed_inflections();
  std::cerr << "dictionary: inflected misspelt forms that would reject their standard words: " << crossed.size()
            << "\n";
  const auto chat = b.add_chat_verb_spellings();
  std::cerr << "dictionary: the perfect and the progressive written with স as chats do: " << chat.size() << "\n";
  const auto heard = b.add_heard_spellings();
  std::cerr << "dictionary: conjuncts and signs spelled as heard: " << heard.size() << "\n";
  const auto heard_more = b.add_more_heard_spellings();
  std::cerr << "dictionary: more heard spellings, with a vowel's length or ণ/ন slipped too: " << heard_more.size()
            << "\n";
  {
    // Our loanwords' Bangla spellings are words of ours, as Bangla writes
    // them today: the checker takes them and their inflected forms
    // (অ্যাকশনে). Added once the misspelt forms are found, so that a
    // spelling the evidence shows to be a common word's slip (কস্ট for কষ্ট)
    // stays one, and before the typing slips, which are never words.
    std::string words;
    for (const auto& w : loanwords) words += w + "\n";
    auto s = b.add_list(words, static_cast<Source>(kOurs | kStandard));
    std::cerr << "dictionary: loanwords: " << s.accepted << " words kept, " << s.rejected + s.blocked + s.misspelt
              << " left out\n";
  }
  const auto negatives = b.split_joined_negatives();
  std::cerr << "dictionary: না written onto a finite verb form: " << negatives.size() << "\n";
  const auto phrases = b.split_joined_phrases();
  std::cerr << "dictionary: phrases written as one word, ending on a finite verb: " << phrases.size() << ":";
  for (const auto& [joined, apart] : phrases) std::cerr << " " << joined;
  std::cerr << "\n";
  const auto apart = b.split_phrases_written_apart();
  std::cerr << "dictionary: phrases our text writes apart, written as one word: " << apart.size() << ":";
  for (const auto& [joined, words] : apart) std::cerr << " " << joined;
  std::cerr << "\n";
  const auto adverbs = b.drop_adverb_visarga();
  std::cerr << "dictionary: adverbs in -ত and -শ with a visarga:";
  for (const auto& [older, adverb] : adverbs) std::cerr << " " << older;
  std::cerr << "\n";
  const auto weakly_known = b.mark_weakly_known_slips(kWritingSlipTier);
  std::cerr << "dictionary: slips of writing of the " << kWritingSlipTier
            << " commonest words that only the OCR lists hold: " << weakly_known.size() << "\n";
  const auto slips = b.add_typing_slips(kTypingSlipWords);
  std::cerr << "dictionary: typing slips of the " << kTypingSlipWords << " commonest words: " << slips.size() << "\n";
  // Our hand-kept fixes: wrong, tab, right a line; they come first.
  std::vector<std::pair<std::string, std::string>> kept;
  for (const auto& line : list_lines(cli::read_file(o.one("fixes")))) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) kept.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  const auto guard = b.guard_standard_words(kept);
  std::cerr << "dictionary: standard words the fixes would mark: " << guard.filled_dropped
            << " filled forms of misspelt stems dropped, " << guard.folded.size() << " weaker look-alikes folded, "
            << guard.withdrawn.size() << " fixed forms withdrawn:";
  for (const auto& w : guard.withdrawn) std::cerr << " " << w;
  std::cerr << "\n";
  const auto made_variants = b.mark_made_loanword_variants(made_by_word, usual);
  std::cerr << "dictionary: made loanword spellings beside a listed spelling of the word: " << made_variants.size()
            << "\n";
  {
    // The made loanword spellings: accepted by the checker, offered by
    // nothing.
    const auto s = b.add_unoffered_spellings(made, kept, kNearLoanwordWords, kShortLoanword);
    std::cerr << "dictionary: loanword spellings made from pronunciations: " << made.size() << ", accepted " << s.kept
              << "; left out: " << s.known << " dictionary words, " << s.fixed << " marked by the fixes, " << s.refused
              << " blocked or badly formed, " << s.near_common << " short forms a slip from a common word\n";
    // The names with -দা and -দি, vetted the same way.
    const auto a = b.add_unoffered_spellings(addressed, kept, 0, 0);
    std::cerr << "dictionary: names with -দা and -দি: " << addressed.size() << ", accepted " << a.kept << "\n";
    const auto g = b.add_unoffered_spellings(said_with_o, kept, 0, 0);
    std::cerr << "dictionary: names said with a closing o, with the genitive র: " << said_with_o.size() << ", accepted "
              << g.kept << "\n";
    const auto pa = b.add_unoffered_spellings(place_adjectives, kept, 0, 0);
    std::cerr << "dictionary: places' adjectives in -ি: " << place_adjectives.size() << ", accepted " << pa.kept
              << "\n";
    // The words of our accepted text that no list or text above holds:
    // evidence of correct words only, so that typing, which offers every
    // dictionary word and puts an exact conversion first, is not changed
    // by them.
    std::vector<std::string> text_words;
    for (const auto& [w, n] : count_words(cli::read_file(o.one("accepted-text")))) text_words.push_back(w);
    std::sort(text_words.begin(), text_words.end());
    const auto t = b.add_unoffered_spellings(text_words, kept, 0, 0);
    std::cerr << "dictionary: accepted text: " << text_words.size() << " words, accepted " << t.kept
              << " not known before\n";
    // Not where the name's word is an everyday word (the চিনি of চিনি মসজিদ):
    // its other final i stays that word's misspelling (চিনী).
    std::erase_if(place_variants, [&](const std::string& w) {
      const std::string_view end = w.ends_with("\u09C0") ? "\u09C0" : "\u09BF";
      const std::string base = w.substr(0, w.size() - end.size()) + (end == "\u09C0" ? "\u09BF" : "\u09C0");
      return (b.sources(base) & kEveryday) != 0;
    });
    const auto v = b.add_unoffered_spellings(place_variants, kept, 0, 0);
    std::cerr << "dictionary: place names with the other final i: " << place_variants.size() << ", accepted " << v.kept
              << "\n";
    // The colloquial verb forms of East and West Bengal speech, vetted the
    // same way: the standard forms stay what typing offers.
    std::vector<std::string> colloquial, stems;
    for (const auto& [form, stem] : b.colloquial_verb_forms()) {
      colloquial.push_back(form);
      stems.push_back(stem);
    }
    const auto c = b.add_unoffered_spellings(colloquial, kept, kNearColloquialWords, kShortColloquial, stems);
    std::cerr << "dictionary: colloquial verb forms: " << colloquial.size() << ", accepted " << c.kept
              << "; left out: " << c.known << " dictionary words, " << c.fixed << " marked by the fixes, " << c.refused
              << " blocked or badly formed, " << c.near_common << " short forms a slip from a common word\n";
  }
  {
    const auto slips = b.find_writing_slips(kWritingSlipWords, kWritingSlipTier);
    std::string text =
        "# Misspelt whole words and the words meant: slips of writing of the commonest\n"
        "# words, made by zarvik-dictionary. One pair a line, sorted by bytes: the\n"
        "# misspelt word, a tab, the word meant. The engine reads it for a whole word,\n"
        "# after spelling-fixes.txt.\n";
    std::vector<std::string_view> keys;
    for (const auto& [wrong, right] : slips) {
      text += wrong + "\t" + right + "\n";
      keys.push_back(wrong);
    }
    cli::write_file(o.one("slips-out"), text);
    cli::write_file(o.one("slips-filter-out"), zarvik::suggest::word_filter(keys));
    std::cerr << "dictionary: slips of writing of the " << kWritingSlipWords << " commonest words: " << slips.size()
              << "\n";
  }
  {
    std::string text =
        "# Spellings the engine offers in the place of another: made by zarvik-dictionary\n"
        "# from tools/data/spelling-fixes.txt (kept by hand), the misspelt forms it found\n"
        "# or was given (misspellings.tsv beside this file) and the older spellings it keeps\n"
        "# (older-spellings.tsv). One pair a line: the rejected spelling, a tab,\n"
        "# the standard spelling.\n";
    for (const auto& [wrong, right] : b.spelling_fixes(kept)) text += wrong + "\t" + right + "\n";
    cli::write_file(o.one("fixes-out"), text);
  }
  {
    // Every wrong form with its right one, ours and the found ones: the
    // model leaves them out and the engine offers the right form instead.
    std::set<std::pair<std::string, std::string>> all(b.misspellings().pairs().begin(), b.misspellings().pairs().end());
    std::string text =
        "# Misspelt forms and their standard spellings, made by zarvik-dictionary from\n"
        "# tools/data/misspellings.tsv and the forms it finds in the word lists.\n";
    for (const auto& [wrong, right] : all) text += wrong + "\t" + right + "\n";
    cli::write_file(o.one("misspellings-out"), text);
  }
  {
    // Words only the OCR lists give and the text never shows, for the model.
    std::string text = "# Words only the OCR word lists hold and the running text never shows.\n";
    size_t n = 0;
    for (const auto& w : b.weak_words(loanwords)) text += w + "\n", ++n;
    cli::write_file(o.one("weak-out"), text);
    std::cerr << "dictionary: words only the OCR lists hold, never in the text: " << n << "\n";
  }
  {
    std::string text = "# Words only hunspell-bn holds that no other list and no text shows.\n";
    size_t n = 0;
    for (const auto& w : b.unattested_words(loanwords)) text += w + "\n", ++n;
    cli::write_file(o.one("unattested-out"), text);
    std::cerr << "dictionary: words only hunspell-bn holds, shown nowhere else: " << n << "\n";
  }
  {
    std::string text = "# Older spellings the lists hold beside their modern forms: older<TAB>modern.\n";
    const auto older = b.older_spellings();
    for (const auto& [w, m] : older) text += w + "\t" + m + "\n";
    cli::write_file(o.one("older-out"), text);
    std::cerr << "dictionary: older spellings beside their modern forms: " << older.size() << "\n";
  }
  {
    std::string text =
        "# Words the spell checker accepts and nothing offers, made by zarvik-dictionary:\n"
        "# blocked words the word lists hold, reformed spellings of listed words,\n"
        "# the loanword spellings made from English pronunciations, the given and\n"
        "# pet names with -দা and -দি, the colloquial verb forms of East and West Bengal\n"
        "# and the words of our accepted text.\n";
    const auto unoffered = b.unoffered_words();
    for (const auto& w : unoffered) text += w + "\n";
    cli::write_file(o.one("unoffered-out"), text);
    cli::write_file(o.one("unoffered-filter-out"),
                    zarvik::suggest::word_filter(std::vector<std::string_view>(unoffered.begin(), unoffered.end())));
    std::cerr << "dictionary: words accepted but never offered: " << unoffered.size() << "\n";
  }
  auto groups = b.groups();
  size_t total = 0;
  for (const auto& g : groups) total += g.second.size();
  auto sizes = groups;
  std::sort(sizes.begin(), sizes.end(), [](const auto& x, const auto& y) { return x.second.size() > y.second.size(); });
  std::cerr << "dictionary: " << b.size() << " words (" << total << " entries with the vowel signs); largest groups:";
  for (size_t i = 0; i < 5 && i < sizes.size(); ++i)
    std::cerr << " " << sizes[i].first << " " << sizes[i].second.size();
  std::cerr << "\n";
  cli::write_file(o.one("out"), write_dictionary(groups));
}
