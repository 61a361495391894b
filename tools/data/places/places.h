// Gazetteer rows made from the Bangla place names of Debian's iso-codes
// (ISO 3166-1 countries, ISO 3166-2 subdivisions) and of CLDR (territories,
// exemplar cities), in the form of our own gazetteer lists: the Bangla name,
// a tab, the roman spellings people type for it separated by "|".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "names.h"
#include "romanize.h"

namespace zarvik::places {

struct PlaceName {
  std::string bangla;
  std::string english;  // the name's English form, or empty
};

// data/sources/iso-3166-2-bn.tsv: code, English name, Bangla name.
std::vector<PlaceName> read_iso_3166_2(std::string_view records);
// data/sources/iso-codes-3166-1.tsv: domain, context, English name, Bangla name.
std::vector<PlaceName> read_iso_3166_1(std::string_view records);
// data/sources/cldr-bn-places.tsv: kind ("city" or "territory"), id, Bangla
// name. A city's English name is the last part of its zone id
// (America/Port_of_Spain: Port of Spain); a territory's id is a code.
std::vector<PlaceName> read_cldr_places(std::string_view records);

struct Rows {
  std::string text;                  // the gazetteer lines
  std::vector<std::string> skipped;  // "Bangla<TAB>why", for the log
};

// One row per distinct Bangla name of one standard word (a hyphen
// separates words as a space does; a name of several words is left out, its
// words being often everyday words or parts of names). Its spellings: the
// romanizer's own in plain letters and, where the English name is one word
// too, that word in plain lower-case letters (accented letters and other
// scripts leave the English form out). A name the rules cannot spell and
// that has no usable English form is skipped.
Rows gazetteer_rows(const std::vector<PlaceName>& names, const romanizer::Romanizer& romanizer);

}  // namespace zarvik::places
