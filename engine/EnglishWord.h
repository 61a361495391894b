// English words typed in Latin letters, with the Bangla spellings the
// engine offers for them, and the rows of the English words page.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zarvik {

struct EnglishWord {
  std::string en;
  std::vector<std::string> bn;  // preferred spelling first
  bool banglaFirst = false;
  bool checked = false;
  bool removed = false;
  bool operator==(const EnglishWord&) const = default;
};

// All five members are written; every member reads as optional.
void to_json(nlohmann::json& j, const EnglishWord& w);
void from_json(const nlohmann::json& j, EnglishWord& w);

struct EnglishRow {
  EnglishWord word;
  std::string status;  // "shipped", "changed", "removed" or "added"
  bool operator==(const EnglishRow&) const = default;
};

// One flat object: the word's members and "status" (required).
void from_json(const nlohmann::json& j, EnglishRow& r);

}  // namespace zarvik
