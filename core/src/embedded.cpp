#include "embedded.h"

#include <cstddef>
#include <cstdint>

#define ZARVIK_BLOB(sym)                 \
  extern "C" const unsigned char sym[];  \
  extern "C" const uint64_t sym##_size;

ZARVIK_BLOB(zarvik_data_zidi_phonetic)
ZARVIK_BLOB(zarvik_data_regex_patterns)

namespace zarvik::embedded {

std::string_view text(Blob blob) {
  switch (blob) {
    case Blob::ZidiPhonetic:
      return {reinterpret_cast<const char*>(zarvik_data_zidi_phonetic), zarvik_data_zidi_phonetic_size};
    case Blob::RegexPatterns:
      return {reinterpret_cast<const char*>(zarvik_data_regex_patterns), zarvik_data_regex_patterns_size};
  }
  return {};
}

}  // namespace zarvik::embedded
