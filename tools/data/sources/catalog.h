// Text taken from translation catalogues, the Firefox language pack, prose
// files and CLDR: cleaning strings, the running-text lines and the
// English↔Bangla word pairs.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarvik::sources {

// Removes keyboard accelerator markers: a trailing "(_F)" or "(&F)", "~"
// anywhere, and "_" or "&" right before a letter.
std::string strip_accelerators(std::string_view text);

// The lines of running text in `text`: split at line breaks, normalised
// (normalize_text), white space collapsed to one space and trimmed; only
// lines that hold a Bangla letter.
std::vector<std::string> text_lines(std::string_view text);

// The value part of one line of a Fluent (.ftl) or .properties file: the
// text after the first "=", or a continuation line, without a leading
// variant key such as "[one]" or "*[other]"; none for comments and blank
// lines.
std::optional<std::string> localization_value(std::string_view line);

// Keeps the first copy of each line, in order.
class LineSet {
 public:
  void add(std::string line);
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::map<std::string, bool> seen_;
  std::vector<std::string> lines_;
};

// A single English word (ASCII letters, at least two) and a single Bangla
// word, from a message and its translation; none when either side is more
// than one word. The English word comes back lower-cased, the Bangla one
// normalised (normalize_word) and checked (is_standard_word).
std::optional<std::pair<std::string, std::string>> word_pair(std::string_view english, std::string_view bangla);

// The text-to-speech names of a CLDR annotations file: code points → name.
std::map<std::string, std::string> cldr_tts_names(std::string_view xml);

// The fields of the record files under data/sources/ are separated by tabs,
// one record a line; a field writes a backslash, tab, line feed or carriage
// return as \\, \t, \n or \r.
std::string escape_field(std::string_view field);
std::string unescape_field(std::string_view field);

// The fields of one record line, unescaped.
std::vector<std::string> record_fields(std::string_view line);

// The text of an XML element's content with the five entities decoded.
std::string xml_text(std::string_view content);

// The value of attribute `name` in one XML start tag, or none.
std::optional<std::string_view> xml_attribute(std::string_view tag, std::string_view name);

}  // namespace zarvik::sources
