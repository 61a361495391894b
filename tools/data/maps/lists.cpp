/*
 * Splits a hand-written list into rows of tab-separated fields, leaving the choice of skipped
 * lines to sources::list_lines, and writes a row back as one line for error messages.
 */
#include "lists.h"

#include "words.h"

namespace zarvik::maps {

std::vector<std::vector<std::string>> tab_rows(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : sources::list_lines(text)) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Every tab ends a field, so empty fields are kept: "a\t\tb" gives three fields, and a
    // trailing tab gives an empty last field.
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    rows.push_back(std::move(fields));
  }
  return rows;
}

std::string row_text(const std::vector<std::string>& row) {
  std::string line;
  for (size_t i = 0; i < row.size(); ++i) line += (i == 0 ? "" : "\t") + row[i];
  return line;
}

}  // namespace zarvik::maps
