/*
 * Parses a gettext .mo catalogue held wholly in memory. read checks the magic number at offset 0
 * to learn the byte order, reads the header words, then walks the original and translation tables
 * in step. Bytes bounds-checks every 32-bit read and every string slice against the buffer, and
 * each kept entry becomes a Message.
 */
#include "mo.h"

#include <cstdint>

namespace zarvik::sources::mo {
namespace {

class Bytes {
 public:
  Bytes(std::string_view b, bool swap) : b_(b), swap_(swap) {}

  bool u32(size_t at, uint32_t& v) const {
    // Written as a subtraction so that at + 4 cannot overflow; at == size leaves 0 bytes and
    // fails.
    if (at > b_.size() || b_.size() - at < 4) return false;
    auto p = reinterpret_cast<const unsigned char*>(b_.data() + at);
    // Unswapped reads little-endian and swapped reads big-endian: bytes 01 02 03 04 give
    // 0x04030201 or 0x01020304.
    v = swap_ ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
              : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
    return true;
  }

  // The string of table entry `i` of the table at `table`: a length and an
  // offset; the bytes must lie inside the file.
  bool entry(uint32_t table, uint32_t i, std::string_view& s) const {
    // Computed in 64 bits so that a large index or table offset cannot wrap before the range test.
    uint64_t at = uint64_t{table} + uint64_t{i} * 8;
    uint32_t len, off;
    if (at > SIZE_MAX || !u32(at, len) || !u32(at + 4, off)) return false;
    // A string ending exactly at the file's end passes.
    if (uint64_t{off} + len > b_.size()) return false;
    s = b_.substr(off, len);
    return true;
  }

 private:
  std::string_view b_;
  bool swap_;
};

}  // namespace

bool read(std::string_view bytes, std::vector<Message>& out, std::string& error) {
  uint32_t magic;
  // The magic is first read unswapped; a file of the other byte order shows the same value
  // byte-reversed, which is what sets swap.
  if (!Bytes(bytes, false).u32(0, magic)) {
    error = "too short for a message catalogue";
    return false;
  }
  bool swap;
  if (magic == 0x950412de) {
    swap = false;
  } else if (magic == 0xde120495) {
    swap = true;
  } else {
    error = "not a message catalogue (bad magic number)";
    return false;
  }
  Bytes b(bytes, swap);
  uint32_t revision, count, originals, translations;
  if (!b.u32(4, revision) || !b.u32(8, count) || !b.u32(12, originals) || !b.u32(16, translations)) {
    error = "truncated header";
    return false;
  }
  // Only the major revision, in the upper 16 bits, is checked; any minor revision passes.
  if ((revision >> 16) > 1) {
    error = "unknown revision " + std::to_string(revision >> 16);
    return false;
  }
  std::vector<Message> messages;
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view id, text;
    if (!b.entry(originals, i, id) || !b.entry(translations, i, text)) {
      error = "entry " + std::to_string(i) + " lies outside the file";
      return false;
    }
    // Plural forms follow the first one after a NUL; a context precedes the
    // id after an EOT.
    id = id.substr(0, id.find('\0'));
    text = text.substr(0, text.find('\0'));
    Message m;
    if (auto eot = id.find('\x04'); eot != std::string_view::npos) {
      m.context = id.substr(0, eot);
      id = id.substr(eot + 1);
    }
    // Drops the header entry (empty id), untranslated entries, and a context whose id is empty.
    if (id.empty() || text.empty()) continue;
    m.id = id;
    m.text = text;
    messages.push_back(std::move(m));
  }
  // out is replaced only on success; a failure leaves it as it was.
  out = std::move(messages);
  return true;
}

}  // namespace zarvik::sources::mo
