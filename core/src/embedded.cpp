/*
 * Returns each embedded data file as a string view over bytes that the build links in. The extern
 * symbols are declared through the X-macro lists in embedded.h. When ZARVIK_NO_GENERATED_DATA is
 * set, only the source blobs are declared, and the generated ones fall through to an empty view.
 * unmap_read_pages walks the generated blobs and gives back to the kernel only the whole pages
 * inside each one.
 */
#include "embedded.h"

#include <sys/mman.h>
#include <unistd.h>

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

void unmap_read_pages() {
#ifndef ZARVIK_NO_GENERATED_DATA
  const long size = ::sysconf(_SC_PAGESIZE);
  if (size <= 0) return;
  const auto page = static_cast<uintptr_t>(size);
#define ZARVIK_BLOB_ITEM(name, symbol) Blob::name,
  for (Blob blob : {ZARVIK_GENERATED_BLOBS(ZARVIK_BLOB_ITEM)}) {
    const std::string_view bytes = text(blob);
    // Whole pages of the file's bytes only: a page it shares with other
    // constants is left as it is.
    const auto start = reinterpret_cast<uintptr_t>(bytes.data());
    // from rounds the start up to a page boundary and to rounds the end down. With a page of 4096,
    // start 5000 and size 10000, from is 8192 and to is 12288, so one page is released.
    const uintptr_t from = (start + page - 1) / page * page, to = (start + bytes.size()) / page * page;
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  }
#undef ZARVIK_BLOB_ITEM
#endif
}

}  // namespace zarvik::embedded
