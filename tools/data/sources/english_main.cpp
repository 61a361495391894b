// zarvik-english-words: english-words.json from our own loanword list, the
// catalogues' word pairs and CLDR's emoji names.
#include <algorithm>
#include <iostream>
#include <map>
#include <set>

#include "catalog.h"
#include "cli.h"
#include "english.h"
#include "json.h"
#include "parser.h"
#include "romanize.h"
#include "unicode.h"
#include "words.h"

using namespace zarvik;
using namespace zarvik::sources;

namespace {

// How far down its dictionary group a Bangla word may be to count as common.
constexpr size_t kCommonRank = 300;
// Our own loanwords stand as chosen, except before the very commonest words
// of the language (to → টু comes after তো).
constexpr size_t kVeryCommonRank = 60;

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> names{"own", "pairs", "cldr", "dictionary", "out"};
  auto o =
      cli::parse(argc, argv, "zarvik-english-words --own F --pairs F --cldr F --dictionary F --out F", names, names);
  std::string error;
  auto rules = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic, &error);
  if (!rules) cli::fail("phonetic rules: " + error);
  romanizer::Romanizer romanizer(*rules);
  EnglishListBuilder b([&](const std::string& bn) { return romanizer.romanize(bn).has_value(); });

  size_t own = 0;
  std::set<std::string> own_words;
  for (const auto& line : list_lines(cli::read_file(o.one("own")))) {
    auto fields = split(line, '\t');
    if (fields.size() < 2) cli::fail("own list: no Bangla spelling in line: " + line);
    own_words.insert(fields[0]);
    std::vector<std::string> bn;
    for (size_t i = 1; i < fields.size(); ++i) bn.push_back(normalize_word(fields[i]));
    for (const auto& f : b.add_own(fields[0], bn)) std::cerr << "english-words: own list: " << f << "\n";
    ++own;
  }
  size_t pairs = 0;
  for (const auto& line : list_lines(cli::read_file(o.one("pairs")))) {
    auto fields = split(line, '\t');
    if (fields.size() != 3) continue;
    b.add_found(fields[0], fields[1], std::stoull(fields[2]));
    ++pairs;
  }
  // CLDR's emoji names: code points, English name, Bangla name.
  size_t cldr = 0;
  for_each_line(cli::read_file(o.one("cldr")), [&](std::string_view line) {
    auto f = record_fields(line);
    if (f.size() != 3) cli::fail("cldr: not three fields: " + std::string(line));
    if (auto p = word_pair(f[1], f[2])) {
      b.add_found(p->first, p->second, 1);
      ++cldr;
    }
  });

  // An English word is offered after the Bangla word that its letters spell
  // by the phonetic rules when that word is a common one (to → তো, tin →
  // তিন): among the first kCommonRank of its dictionary group, whose order
  // runs from the most to the least frequent, and not itself a loanword
  // spelling (fail → ফাইল is the loanword file).
  std::string dict_text = cli::read_file(o.one("dictionary"));
  auto doc = json::parse(dict_text, &error);
  if (!doc || !doc->root().is_object()) cli::fail("dictionary: " + error);
  std::map<std::string, size_t> rank;
  for (const auto& [key, words] : doc->root().items()) {
    if (!words.is_array()) cli::fail("dictionary: group " + key + " is not an array");
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i].is_string()) rank.emplace(words[i].get<std::string>(), i);
    }
  }
  auto entries = b.entries();
  // Loanword spellings compared with ী read as ি, the older way of writing
  // them (ফ্রী, থ্রী).
  auto fold_long_i = [](std::string s) {
    for (size_t at = s.find("\u09C0"); at != std::string::npos; at = s.find("\u09C0", at)) s.replace(at, 3, "\u09BF");
    return s;
  };
  std::set<std::string> loan_spellings;
  for (const auto& e : entries) {
    for (const auto& bn : e.bn) loan_spellings.insert(fold_long_i(bn));
  }
  // The same when the letters are how people type a common word whose
  // spelling the rules would want otherwise (fon for ফোন beside the language
  // Fon, eta for এটা beside the Greek letter): the romanizer's spelling of
  // the word with capitals and marks dropped. Our own loanwords are chosen
  // as they stand.
  // A common word that is itself a loanword's spelling (ফোন, phone) counts
  // only before a word the catalogues gave (the language Fon): one of our
  // own loanwords (fail → ফেল) is not put behind another (file → ফাইল).
  std::map<std::string, std::string> typed_common, typed_loan;
  std::map<std::string, size_t> typed_rank;
  for (const auto& [word, at] : rank) {
    if (at >= kCommonRank || unicode::scalar_count(word) < 2) continue;
    auto spelling = romanizer.romanize(word);
    if (!spelling) continue;
    std::string key;
    for (char c : romanizer::plain_letters(*spelling)) {
      if (c >= 'a' && c <= 'z') key += c;
    }
    if (loan_spellings.count(fold_long_i(word))) {
      // The commonest of the loan spellings typed so.
      auto [l, fresh] = typed_loan.emplace(key, word);
      if (!fresh && rank.at(l->second) > at) l->second = word;
      continue;
    }
    typed_common.emplace(key, word);
    if (auto [r, fresh] = typed_rank.emplace(key, at); !fresh) r->second = std::min(r->second, at);
  }
  size_t flagged = 0;
  for (auto& e : entries) {
    std::string own_bangla = parser::convert(*rules, e.en);
    auto r = rank.find(own_bangla);
    e.bangla_first = r != rank.end() && r->second < kCommonRank && unicode::scalar_count(own_bangla) > 1 &&
                     !loan_spellings.count(fold_long_i(own_bangla));
    if (auto t = typed_common.find(e.en);
        !e.bangla_first && t != typed_common.end() && (!own_words.count(e.en) || typed_rank[e.en] < kVeryCommonRank)) {
      e.bangla_first = true;
      own_bangla = t->second;
    } else if (auto l = typed_loan.find(e.en); !e.bangla_first && l != typed_loan.end() && !own_words.count(e.en) &&
                                               std::find(e.bn.begin(), e.bn.end(), l->second) == e.bn.end()) {
      e.bangla_first = true;
      own_bangla = l->second;
    }
    if (e.bangla_first) {
      ++flagged;
      std::cerr << "english-words: Bangla first: " << e.en << " (" << own_bangla << ")\n";
    }
  }
  cli::write_file(o.one("out"), write_english_list(entries));
  std::cerr << "english-words: " << own << " own words, " << pairs << " catalogue pairs, " << cldr << " CLDR pairs, "
            << b.rejected() << " found pairs rejected; " << entries.size() << " entries, " << flagged
            << " Bangla first\n";
}
