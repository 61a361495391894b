// The engine's JSON reading and writing rules, on top of nlohmann-json.
//
// Reading: a document is exactly one JSON value with only JSON white space
// around it. Records (`decode_record`) are read either as an object
// (members in any order, unknown members skipped, a known member given twice
// is an error) or as an array holding the fields in declaration order.
// Errors name the problem with a line and column, e.g.
//   missing field `find` at line 3 column 5
// Maps read through the same parser keep the last of repeated keys.
//
// Writing: records go out compact, in declaration order (`Ordered`), raw
// UTF-8, shortest round-trip numbers, non-finite numbers as null.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zarvik::json {

using Value = nlohmann::json;
using Ordered = nlohmann::ordered_json;

// One step of a path from the root to a value: a member name or an index.
using PathElem = std::variant<std::string, size_t>;
using Path = std::vector<PathElem>;

// A parsed document together with what the records reader needs to report
// errors: the source text and the keys that were given twice.
class Document {
 public:
  const Value& root() const { return root_; }
  std::string_view source() const { return source_; }

  struct Duplicate {
    Path object;  // path of the object that holds the key twice
    std::string key;
    size_t offset;  // where the second occurrence ends
  };
  const std::vector<Duplicate>& duplicates() const { return duplicates_; }

 private:
  friend std::optional<Document> parse(std::string_view, std::string*);
  Value root_;
  std::string_view source_;
  std::vector<Duplicate> duplicates_;
};

// Parses one JSON text. The document refers to `text`, which must outlive it.
std::optional<Document> parse(std::string_view text, std::string* error);

// "line L column C" for a byte offset (both 1-based, columns in bytes).
std::string position_text(std::string_view text, size_t offset);

// Thrown inside decoding; turned into the error text by `decode`.
struct DecodeError {
  std::string message;
  bool at_end = false;       // locate the end of the value (missing fields)
  size_t offset = SIZE_MAX;  // known position (duplicates), else located by path
};

struct Field {
  const char* name;
  bool required = true;
};

class Decoder;

// The fields of one record, in declaration order; nullptr for an absent
// optional member. JSON null is given as is (optional readers treat it as
// absent, required ones as a type error).
class Record {
 public:
  const Value* get(size_t i) const { return values_[i]; }
  size_t size() const { return values_.size(); }
  const PathElem& where(size_t i) const { return where_[i]; }

 private:
  friend class Decoder;
  std::vector<const Value*> values_;
  std::vector<PathElem> where_;
};

class Decoder {
 public:
  explicit Decoder(const Document& doc) : doc_(doc) {}

  // Reads `v` as the record `name` with the given fields.
  Record record(const Value& v, std::string_view name, std::initializer_list<Field> fields);

  // Runs `f` on field `i` of `r` with the path extended to it. On an absent
  // field `f` gets nullptr.
  template <class F>
  decltype(auto) field(const Record& r, size_t i, F&& f) {
    path_.push_back(r.where(i));
    if constexpr (std::is_void_v<decltype(f(r.get(i)))>) {
      f(r.get(i));
      path_.pop_back();
    } else {
      decltype(auto) out = f(r.get(i));
      path_.pop_back();
      return out;
    }
  }

  // Calls `each(value, index)` on every element of a JSON array.
  void array(const Value& v, const std::function<void(const Value&, size_t)>& each);
  // Calls `each(key, value)` on every member of a JSON object (a map).
  void object(const Value& v, const std::function<void(const std::string&, const Value&)>& each);

  // Scalars. The pointer forms treat nullptr as a missing required member of
  // the enclosing record, which never happens for fields read through
  // `record` (it reports missing fields itself); they exist so that callers
  // can hand `Record::get` straight in.
  std::string string(const Value& v);
  bool boolean(const Value& v);
  uint64_t unsigned_integer(const Value& v, uint64_t max = UINT64_MAX);
  int64_t signed_integer(const Value& v);
  double number(const Value& v);

  // Optional members: absent or null give nullopt.
  std::optional<std::string> optional_string(const Value* v);

  [[noreturn]] void fail(std::string message, bool at_end = false);
  [[noreturn]] void invalid_type(const Value& v, std::string_view expected);

  const Path& path() const { return path_; }

 private:
  const Document& doc_;
  Path path_;
};

// Byte offset of the value at `path` in `text` (its start, or its end when
// `at_end`), found by walking the text again. Used only to report errors.
size_t locate(std::string_view text, const Path& path, bool at_end);

// Parses `text` and decodes it with `f(Decoder&, const Value&)`. On failure
// returns nullopt and, when `error` is given, the error text with its
// position.
template <class T, class F>
std::optional<T> decode(std::string_view text, F&& f, std::string* error = nullptr) {
  std::string parse_error;
  auto doc = parse(text, &parse_error);
  if (!doc) {
    if (error) *error = std::move(parse_error);
    return std::nullopt;
  }
  Decoder d(*doc);
  try {
    return std::optional<T>(f(d, doc->root()));
  } catch (const DecodeError& e) {
    if (error) {
      size_t at = e.offset != SIZE_MAX ? e.offset : locate(text, d.path(), e.at_end);
      *error = e.message + " at " + position_text(text, at);
    }
    return std::nullopt;
  }
}

// Compact JSON of a value; the empty text when it cannot be written.
std::string write(const Ordered& v);
std::string write(const Value& v);

// Appends `text` (valid UTF-8) as a JSON string, escaped exactly as `write`
// escapes strings. For files too large to build as a JSON value first.
void append_string(std::string& out, std::string_view text);

}  // namespace zarvik::json
