// The sync's files and records: digests, the canonical JSON text, the
// stored snapshot, the snapshot reader and whole-file writes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "dictionary_sync.h"
#include "files.h"

namespace zarvik::dictionary_sync {

namespace fs = std::filesystem;

// Hashes the whole input with OpenSSL's one-shot EVP_Digest and writes each digest byte as two
// lowercase hex digits, high nibble first, so SHA-256 gives 64 characters; for example, the byte
// 0xA3 becomes "a3".
std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (unsigned i = 0; i < length; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0xF]);
  }
  return out;
}

// Adds a double quote on each side and does no escaping; for example, abc becomes "abc".
std::string quoted_digest(std::string_view digest) { return "\"" + std::string(digest) + "\""; }

// --- canonical JSON ---------------------------------------------------------------

namespace {

// Shortest digits that read back to the same double, in the form the server
// writes: plain between 1e-5 and 1e16, else mantissa and a bare exponent.
void append_double(std::string& out, double d) {
  // Zero is handled first because it has no nonzero digit for the steps below to work on. The sign
  // bit is kept, so negative zero writes "-0.0".
  if (d == 0) {
    out += std::signbit(d) ? "-0.0" : "0.0";
    return;
  }
  char buf[64];
  // With a format but no precision, to_chars writes the shortest digits that read back to the same
  // double, as d.ddd followed by e and a signed exponent; for example, 1234.5 gives "1.2345e+03".
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view s(buf, r.ptr - buf);
  bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  // The mantissa digits are gathered without the point, and a leading '+' is dropped from the
  // exponent because from_chars does not accept one. "1.2345e+03" gives digits "12345" and
  // exponent 3.
  size_t e_at = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e_at)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  std::string_view e = s.substr(e_at + 1);
  if (!e.empty() && e.front() == '+') e.remove_prefix(1);
  std::from_chars(e.data(), e.data() + e.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  if (negative) out.push_back('-');
  double magnitude = std::fabs(d);
  // whole is the count of digits before the point. 1234.5 has whole 4, so it writes "1234" "."
  // "5". 1e3 has digits "1" and whole 4, so it is padded to "1000" and then gets ".0".
  if (magnitude >= 1e-5 && magnitude < 1e16) {
    if (exponent >= 0) {
      size_t whole = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
        out += ".0";
      } else {
        out.append(digits, 0, whole);
        out.push_back('.');
        out.append(digits, whole, std::string::npos);
      }
    } else {
      // 0.00123 has exponent -3 and digits "123". It writes "0.", then -(-3)-1 = 2 zeros, then
      // "123", which gives "0.00123".
      out += "0.";
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    }
    return;
  }
  // Out of range, the value is written as a mantissa with no plus sign and no exponent padding.
  // 1e20 gives "1e20" and 1.5e-7 gives "1.5e-7". A single digit gets no point.
  out.push_back(digits[0]);
  if (digits.size() > 1) {
    out.push_back('.');
    out.append(digits, 1, std::string::npos);
  }
  out.push_back('e');
  out += std::to_string(exponent);
}

}  // namespace

// Writes the value recursively. Arrays keep their element order and objects follow key iteration
// order. Signed and unsigned integers are written with std::to_string, and strings go through
// json::append_string. Any type not listed here is written as null.
void append_canonical(std::string& out, const json::Value& v) {
  using T = json::Value::value_t;
  switch (v.type()) {
    case T::null: out += "null"; return;
    case T::boolean: out += v.get<bool>() ? "true" : "false"; return;
    case T::number_integer: out += std::to_string(v.get<int64_t>()); return;
    case T::number_unsigned: out += std::to_string(v.get<uint64_t>()); return;
    case T::number_float: append_double(out, v.get<double>()); return;
    case T::string: json::append_string(out, v.get_ref<const std::string&>()); return;
    case T::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& x : v) {
        if (!first) out.push_back(',');
        first = false;
        append_canonical(out, x);
      }
      out.push_back(']');
      return;
    }
    case T::object: {
      // The object is a std::map over std::string, whose order is the
      // unsigned byte order of the keys.
      out.push_back('{');
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out.push_back(',');
        first = false;
        json::append_string(out, it.key());
        out.push_back(':');
        append_canonical(out, it.value());
      }
      out.push_back('}');
      return;
    }
    default: out += "null"; return;
  }
}

// Returns a pointer into v, which stays valid only while v is alive and unchanged. It returns
// nullptr both when v is not an object and when the key is absent.
const json::Value* member(const json::Value& v, std::string_view name) {
  if (!v.is_object()) return nullptr;
  auto it = v.find(std::string(name));
  return it == v.end() ? nullptr : &*it;
}

std::string canonical_json(const json::Value& v) {
  std::string out;
  append_canonical(out, v);
  return out;
}

// Compares two values by structure. An integer stored signed and one stored unsigned are equal
// when they hold the same value, for example 5 and 5u. An integer never equals a float, so 1 and
// 1.0 differ.
bool same_json(const json::Value& a, const json::Value& b) {
  using T = json::Value::value_t;
  auto integer = [](const json::Value& v) { return v.is_number_integer(); };  // signed or unsigned
  if (integer(a) || integer(b)) {
    if (!integer(a) || !integer(b)) return false;
    if (a.is_number_unsigned() != b.is_number_unsigned()) {
      // One side negative (signed storage) and the other not, or both the
      // same non-negative number stored differently.
      const json::Value& s = a.is_number_unsigned() ? b : a;
      const json::Value& u = a.is_number_unsigned() ? a : b;
      int64_t sv = s.get<int64_t>();
      // A negative signed value never matches. -1 against 18446744073709551615u fails at sv >= 0
      // and is never cast to a huge unsigned value.
      return sv >= 0 && static_cast<uint64_t>(sv) == u.get<uint64_t>();
    }
    return a == b;
  }
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case T::array: {
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i) {
        if (!same_json(a[i], b[i])) return false;
      }
      return true;
    }
    case T::object: {
      // Because keys are unique, equal sizes plus every key of a being found in b with an equal
      // value is enough to prove the two objects are the same.
      if (a.size() != b.size()) return false;
      for (auto it = a.begin(); it != a.end(); ++it) {
        auto other = b.find(it.key());
        if (other == b.end() || !same_json(it.value(), *other)) return false;
      }
      return true;
    }
    case T::number_float:
      // Compares by value and sign bit, so 0.0 and -0.0 differ. A NaN equals nothing, not even
      // itself.
      return a.get<double>() == b.get<double>() && std::signbit(a.get<double>()) == std::signbit(b.get<double>());
    default: return a == b;
  }
}

// --- reading ------------------------------------------------------------------------

namespace {

// Where nesting first goes deeper than the limit, or npos. Strings are
// skipped with their escapes, so brackets inside them do not count.
size_t too_deep_at(std::string_view text, size_t limit) {
  // Returns the offset just past the opening bracket that goes over the limit; with limit 2, "[[["
  // gives 3. A closing bracket at depth 0 is ignored, so unbalanced text cannot wrap depth below
  // zero. A backslash skips the next character, so \" does not end a string.
  size_t depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '[' || c == '{') {
      if (++depth > limit) return i + 1;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string_view::npos;
}

// Runs f over the document's root. A json::DecodeError becomes a message with its position in
// text. When the error's offset is SIZE_MAX, the position is found from the decoder's current path
// instead. Other exceptions pass through.
template <class F>
bool decode_into(const json::Document& doc, std::string_view text, std::string& error, F&& f) {
  json::Decoder d(doc);
  try {
    f(d, doc.root());
    return true;
  } catch (const json::DecodeError& e) {
    size_t at = e.offset != SIZE_MAX ? e.offset : json::locate(text, d.path(), e.at_end);
    error = e.message + " at " + json::position_text(text, at);
    return false;
  }
}

}  // namespace

// The depth scan runs before json::parse, so the parser is never given nesting deeper than
// kMaxDepth.
std::optional<json::Document> parse_limited(std::string_view text, std::string* error) {
  size_t at = too_deep_at(text, kMaxDepth);
  if (at != std::string_view::npos) {
    if (error) *error = "recursion limit exceeded at " + json::position_text(text, at);
    return std::nullopt;
  }
  return json::parse(text, error);
}

std::variant<Feed, std::string> read_feed(std::string_view text) {
  std::string error;
  auto doc = parse_limited(text, &error);
  if (!doc) return error;
  Feed feed;
  // The document is moved to the heap before decoding because entries keep pointers into it
  // (value, base, previous). The unique_ptr keeps those pointers valid when the Feed itself is
  // moved.
  feed.document = std::make_unique<json::Document>(std::move(*doc));
  bool ok = decode_into(*feed.document, text, error, [&](json::Decoder& d, const json::Value& root) {
    // The fields marked false are the ones the code below treats as possibly missing.
    auto r = d.record(root, "Feed", {{"format"}, {"entries"}});
    feed.format = d.field(r, 0, [&](const json::Value* x) { return d.unsigned_integer(*x, UINT32_MAX); });
    d.field(r, 1, [&](const json::Value* x) {
      if (x->is_array()) feed.entries.reserve(x->size());
      d.array(*x, [&](const json::Value& v, size_t) {
        auto e = d.record(v, "Entry", {{"source"}, {"key"}, {"value"}, {"base", false}, {"previous", false}});
        Entry entry;
        entry.source = d.field(e, 0, [&](const json::Value* s) { return d.string(*s); });
        entry.key = d.field(e, 1, [&](const json::Value* s) { return d.string(*s); });
        entry.value = e.get(2);
        entry.base = e.get(3);
        // A JSON null base is treated the same as a missing one.
        if (entry.base && entry.base->is_null()) entry.base = nullptr;
        d.field(e, 4, [&](const json::Value* p) {
          if (p == nullptr) return;
          // previous must be an array when present; anything else is reported as a type error.
          if (!p->is_array()) d.invalid_type(*p, "a sequence");
          entry.previous = p;
        });
        feed.entries.push_back(std::move(entry));
      });
    });
  });
  if (!ok) return error;
  return feed;
}

// --- files --------------------------------------------------------------------------

std::optional<std::string> read_capped(const fs::path& path, size_t limit, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // O_CLOEXEC keeps the descriptor from being inherited if another thread starts a program.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  std::string out;
  struct stat st {};
  // Reserves space from the size fstat reports, capped at limit + 1, so a large file does not
  // cause a large allocation up front.
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    out.reserve(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), limit + 1));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The errno text is copied before close, which could overwrite errno.
      std::string why = std::strerror(errno);
      ::close(fd);
      return fail(why);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    // The check runs after each chunk is appended. A file of exactly limit bytes is accepted; one
    // byte more fails, after reading at most one extra 64 KiB chunk.
    if (out.size() > limit) {
      ::close(fd);
      return fail("File too large");
    }
  }
  ::close(fd);
  return out;
}

// Returns nullopt on success. On failure it returns the strerror text for the errno left after
// files::write_atomic returns false.
std::optional<std::string> write_atomically(const fs::path& target, std::string_view bytes) {
  if (files::write_atomic(target, bytes)) return std::nullopt;
  return std::string(std::strerror(errno));
}

std::string encode_cached(const Cached& c) {
  std::string out;
  // The reserve leaves room for escaping to grow the body by about an eighth, plus the fixed keys
  // and the 64-character digest.
  out.reserve(c.body.size() + c.body.size() / 8 + 96);
  out += "{\"sha256\":";
  json::append_string(out, c.sha256);
  out += ",\"body\":";
  json::append_string(out, c.body);
  out += '}';
  return out;
}

std::variant<Cached, std::string> read_cached(const fs::path& path) {
  // The body is a snapshot text of at most 32 MiB, which escaping can at
  // most double (quotes, backslashes and the white space between tokens).
  std::string error;
  // The extra 4096 bytes over the doubled body leave room for the wrapper object and its digest
  // field.
  auto bytes = read_capped(path, 2 * kMaxSnapshotBytes + 4096, &error);
  if (!bytes) return error;
  const std::string& text = *bytes;
  auto doc = parse_limited(text, &error);
  if (!doc) return error;
  Cached c;
  bool ok = decode_into(*doc, text, error, [&](json::Decoder& d, const json::Value& root) {
    auto r = d.record(root, "Cached", {{"sha256"}, {"body"}});
    c.sha256 = d.field(r, 0, [&](const json::Value* x) { return d.string(*x); });
    c.body = d.field(r, 1, [&](const json::Value* x) { return d.string(*x); });
  });
  if (!ok) return error;
  // The body is hashed again and compared as an exact string, so a stored digest that differs in
  // any character, including letter case, rejects the file.
  if (sha256_hex(c.body) != c.sha256) return std::string("Cached dictionary checksum mismatch");
  return c;
}

// Accepts one optional leading '+', because from_chars does not, and requires the whole text to be
// digits. "+42" gives 42, while "", "+", "-1", " 1", "12a" and anything above the uint64 maximum
// give nullopt.
std::optional<uint64_t> parse_checked(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace zarvik::dictionary_sync
