// Builds the spell checker's data: for every roman chunk a regular expression
// over the Bangla spellings it can stand for.
#pragma once

#include <string>

#include "json.h"
#include "parser.h"

namespace zarvik::datagen {

// The spell data as JSON, in the member order the engine documents.
// `search_rules` are the dictionary-search rules, whose whole-cluster
// spellings (ক্ষ for kkh) become the first alternatives of a chunk.
json::Ordered build_spell_data(const parser::RuleSet& search_rules);

// The pattern of one chunk (for tests).
std::string chunk_pattern(const parser::RuleSet& search_rules, const std::string& chunk);

}  // namespace zarvik::datagen
