#include "embedded.h"

#include <cstdint>

#define ZARVIK_BLOB_DECLARE(name, symbol)  \
  extern "C" const unsigned char symbol[]; \
  extern "C" const uint64_t symbol##_size;
#ifdef ZARVIK_NO_GENERATED_DATA
ZARVIK_SOURCE_BLOBS(ZARVIK_BLOB_DECLARE)
#else
ZARVIK_EMBEDDED_BLOBS(ZARVIK_BLOB_DECLARE)
#endif
#undef ZARVIK_BLOB_DECLARE

namespace zarvik::embedded {

std::string_view text(Blob blob) {
  switch (blob) {
#define ZARVIK_BLOB_CASE(name, symbol) \
  case Blob::name:                     \
    return {reinterpret_cast<const char*>(symbol), static_cast<size_t>(symbol##_size)};
#ifdef ZARVIK_NO_GENERATED_DATA
    ZARVIK_SOURCE_BLOBS(ZARVIK_BLOB_CASE)
#define ZARVIK_BLOB_ABSENT(name, symbol) case Blob::name:
    ZARVIK_GENERATED_BLOBS(ZARVIK_BLOB_ABSENT)
#undef ZARVIK_BLOB_ABSENT
    return {};
#else
    ZARVIK_EMBEDDED_BLOBS(ZARVIK_BLOB_CASE)
#endif
#undef ZARVIK_BLOB_CASE
  }
  return {};
}

}  // namespace zarvik::embedded
