// The data files linked into the engine at build time.
#pragma once

#include <string_view>

namespace zarvik::embedded {

// Each entry: the name here and the symbol the build gives the file's bytes.
// The files kept in the repository:
#define ZARVIK_SOURCE_BLOBS(X)                                \
  X(ZidiPhonetic, zarvik_data_zidi_phonetic)                  \
  X(RegexPatterns, zarvik_data_regex_patterns)                \
  X(LayoutProbhat, zarvik_data_layout_probhat)                \
  X(LayoutNationalJatiya, zarvik_data_layout_national_jatiya) \
  X(LayoutVelmorOptima, zarvik_data_layout_velmor_optima)     \
  X(LayoutZidiEasy, zarvik_data_layout_zidi_easy)             \
  X(LayoutBornona, zarvik_data_layout_bornona)                \
  X(ExcludedWords, zarvik_data_excluded_words)

// The files the build makes from data/sources/. The data generators link a
// library without them (they read as empty there).
#define ZARVIK_GENERATED_BLOBS(X)                           \
  X(Dictionary, zarvik_data_dictionary)                     \
  X(Autocorrect, zarvik_data_autocorrect)                   \
  X(Suffixes, zarvik_data_suffixes)                         \
  X(SpellData, zarvik_data_spell_data)                      \
  X(SpellingFixes, zarvik_data_spelling_fixes)              \
  X(SpellingSlips, zarvik_data_spelling_slips)              \
  X(SpellingSlipsFilter, zarvik_data_spelling_slips_filter) \
  X(UnofferedWords, zarvik_data_unoffered_words)            \
  X(UnofferedFilter, zarvik_data_unoffered_filter)          \
  X(EnglishWords, zarvik_data_english_words)                \
  X(Model, zarvik_data_model)

#define ZARVIK_EMBEDDED_BLOBS(X) ZARVIK_SOURCE_BLOBS(X) ZARVIK_GENERATED_BLOBS(X)

enum class Blob {
#define ZARVIK_BLOB_NAME(name, symbol) name,
  ZARVIK_EMBEDDED_BLOBS(ZARVIK_BLOB_NAME)
#undef ZARVIK_BLOB_NAME
};

std::string_view text(Blob blob);

// Start-up reads the generated data whole (the model's check, the
// dictionary's reading), and its pages would stay mapped, though most are
// not read again for hours. This unmaps them: they stay in the page cache,
// shared and clean, and a later lookup maps back only the pages it reads.
void unmap_read_pages();

}  // namespace zarvik::embedded
