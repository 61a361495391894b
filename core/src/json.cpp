/*
 * Parses JSON text into a nlohmann value through a SAX builder, fed by an iterator that publishes
 * how many bytes the lexer has read, so each event can be tied to a byte offset. Repeated keys are
 * noted with their object's path and offset. On failure, parse sorts the fault into a few kinds
 * and renders the offset with position_text. locate walks the text again to turn a path into an
 * offset. Decoder methods check a value's type, extend path_ while descending, and throw
 * DecodeError. The write functions and append_string produce compact output.
 */
#include "json.h"

#include <iterator>

namespace zarvik::json {
namespace {

// Feeds the text to nlohmann's lexer one byte at a time while publishing how
// far it has read, so that SAX events can be given a position.
struct CountingIterator {
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* p = nullptr;
  // Every increment stores the new p here, so a reader holding the same address knows where the
  // lexer is. Both the first and last iterators share it.
  const char** mark = nullptr;

  reference operator*() const { return *p; }
  CountingIterator& operator++() {
    ++p;
    *mark = p;
    return *this;
  }
  CountingIterator operator++(int) {
    auto copy = *this;
    ++*this;
    return copy;
  }
  // Only p is compared, so the iterator given as the end matches once the lexer reaches the last
  // byte.
  bool operator==(const CountingIterator& o) const { return p == o.p; }
};

// Builds a nlohmann::json while keeping track of the path, noting repeated
// keys (the last one wins, as in a map) and where the top value ended.
class Builder : public nlohmann::json_sax<Value> {
 public:
  // root is overwritten by the first value placed. begin and mark together yield offset().
  Builder(Value& root, const char* begin, const char** mark, std::vector<Document::Duplicate>& dups)
      : root_(root), begin_(begin), mark_(mark), dups_(dups) {}

  bool null() override { return put(Value(nullptr)); }
  bool boolean(bool v) override { return put(Value(v)); }
  bool number_integer(number_integer_t v) override { return put(Value(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(Value(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(Value(v)); }
  bool string(string_t& v) override { return put(Value(std::move(v))); }
  bool binary(binary_t&) override { return false; }

  // The pointer pushed here stays valid: its parent gets no new member or element while this child
  // is open on the stack.
  bool start_object(std::size_t) override {
    Value* v = place(Value(nlohmann::json::value_t::object));
    stack_.push_back(v);
    return true;
  }
  // contains is checked before operator[], which would create the member. The recorded path_ is
  // the object's own path. A repeated key reuses the member, so its later value overwrites the
  // earlier one.
  bool key(string_t& k) override {
    Value& obj = *stack_.back();
    if (obj.contains(k)) { dups_.push_back({path_, k, offset()}); }
    pending_key_ = k;
    target_ = &obj[k];
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override {
    Value* v = place(Value(nlohmann::json::value_t::array));
    stack_.push_back(v);
    return true;
  }
  bool end_array() override { return close(); }

  // Returning false stops the parse. parse() reports the error through offset(), not through this
  // stored position.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    error_position_ = position;
    error_ = ex.what();
    return false;
  }

  size_t offset() const { return static_cast<size_t>(*mark_ - begin_); }
  bool finished() const { return finished_; }
  size_t finished_at() const { return finished_at_; }
  size_t error_position() const { return error_position_; }

 private:
  // Stores a value where the parser is now: the root, the member whose key
  // was just read, or the end of the current array.
  Value* place(Value v) {
    // A top-level value replaces the root and starts an empty path.
    if (stack_.empty()) {
      root_ = std::move(v);
      path_.clear();
      return &root_;
    }
    Value& parent = *stack_.back();
    // key() has already created the member slot that target_ points at.
    if (parent.is_object()) {
      *target_ = std::move(v);
      path_.emplace_back(pending_key_);
      return target_;
    }
    // The index is the size before the push, so the first element gets 0.
    path_.emplace_back(parent.size());
    parent.push_back(std::move(v));
    return &parent.back();
  }
  // A scalar has no children, so its path element comes off at once. At top level, the document is
  // complete instead.
  bool put(Value v) {
    place(std::move(v));
    if (stack_.empty()) finish();
    else path_.pop_back();
    return true;
  }
  bool close() {
    stack_.pop_back();
    if (stack_.empty()) finish();
    else path_.pop_back();
    return true;
  }
  // Lets parse() tell text after a complete value apart from input that stopped inside one.
  void finish() {
    finished_ = true;
    finished_at_ = offset();
  }

  Value& root_;
  const char* begin_;
  const char** mark_;
  std::vector<Document::Duplicate>& dups_;
  std::vector<Value*> stack_;
  Path path_;
  std::string pending_key_;
  Value* target_ = nullptr;
  bool finished_ = false;
  size_t finished_at_ = 0;
  size_t error_position_ = 0;
  std::string error_;
};

// Used in decode error messages. Strings and floats go through dump, so a string "a" reads as
// string "a", quotes included, and 5 as integer `5`.
std::string describe(const Value& v) {
  switch (v.type()) {
    case Value::value_t::null: return "null";
    case Value::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case Value::value_t::number_integer: return "integer `" + std::to_string(v.get<int64_t>()) + "`";
    case Value::value_t::number_unsigned: return "integer `" + std::to_string(v.get<uint64_t>()) + "`";
    case Value::value_t::number_float: return "floating point `" + v.dump() + "`";
    case Value::value_t::string: return "string " + v.dump();
    case Value::value_t::array: return "sequence";
    case Value::value_t::object: return "map";
    default: return "value";
  }
}

bool same_path(const Path& a, const Path& b) { return a == b; }

}  // namespace

std::string position_text(std::string_view text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  size_t line = 1, column = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + " column " + std::to_string(column);
}

std::optional<Document> parse(std::string_view text, std::string* error) {
  Document doc;
  doc.source_ = text;
  auto fail = [&](const std::string& what, size_t at) -> std::optional<Document> {
    if (error) *error = what + " at " + position_text(text, at);
    return std::nullopt;
  };
  // nlohmann skips a byte order mark; a JSON text may not start with one.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") return fail("expected value", 1);

  // Starts at the first byte, so offset() is 0 before anything is read.
  const char* mark = text.data();
  Builder sax(doc.root_, text.data(), &mark, doc.duplicates_);
  CountingIterator first{text.data(), &mark};
  CountingIterator last{text.data() + text.size(), &mark};
  // With strict set, any non-whitespace after the value fails the parse. The last argument keeps
  // comments an error.
  bool ok = nlohmann::json::sax_parse(first, last, &sax, nlohmann::json::input_format_t::json, true, false);
  if (ok) return doc;

  size_t at = sax.offset();
  // The top value closed but the parse still failed, so something followed it.
  if (sax.finished()) return fail("trailing characters", at);
  // Name the common faults the way a reader of the file would put them.
  char c = at > 0 ? text[at - 1] : '\0';
  // Skips back over JSON white space from the bracket. A comma found there means input such as
  // "[1, ]".
  if (c == '}' || c == ']') {
    // a closing bracket right after a comma
    size_t k = at - 1;
    while (k > 0) {
      char p = text[k - 1];
      if (p == ' ' || p == '\t' || p == '\n' || p == '\r') {
        --k;
        continue;
      }
      if (p == ',') return fail("trailing comma", at);
      break;
    }
  }
  // The lexer ran out of input inside a value, so the error is reported at the end.
  if (at >= text.size()) return fail("EOF while parsing a value", text.size());
  // Where char is signed, bytes of 0x80 and above are negative, so the c >= 0 test keeps them out
  // of the control-character message.
  if (static_cast<unsigned char>(c) >= 0x80 || c < 0x20) {
    return fail(c < 0x20 && c >= 0 ? "control character (\\u0000-\\u001F) found while parsing a string"
                                   : "invalid unicode code point",
                at);
  }
  return fail("syntax error", at);
}

// Tracks the path like Builder does, but builds nothing. It stops the parser as soon as the target
// is met, and gives text.size() when the path never occurs.
size_t locate(std::string_view text, const Path& target, bool at_end) {
  // Walk the text again with a builder and stop where the path is reached.
  struct Finder : public nlohmann::json_sax<Value> {
    const Path& target;
    bool at_end;
    const char* begin;
    const char** mark;
    Path path;
    std::vector<bool> is_object;
    std::vector<size_t> next_index;
    std::string key_;
    size_t found = SIZE_MAX;

    Finder(const Path& t, bool e, const char* b, const char** m) : target(t), at_end(e), begin(b), mark(m) {}
    size_t offset() const { return static_cast<size_t>(*mark - begin); }
    // The root gets no path element. An array child takes the next index, which is then advanced.
    void enter() {
      if (is_object.empty()) return;
      if (is_object.back()) path.emplace_back(key_);
      else path.emplace_back(next_index.back()++);
    }
    void leave() {
      if (!is_object.empty()) path.pop_back();
    }
    // Returning false once found stops the walk early.
    bool scalar() {
      enter();
      if (path == target) found = offset();
      leave();
      return found == SIZE_MAX;
    }
    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    // The lexer has read one character past a number; point at its last digit.
    bool number() {
      enter();
      if (path == target) {
        // Backs up to just after the last number character. For "[12, 3]" at path [0], the lexer
        // has read the ',' (offset 4). This backs up to 3, which position_text shows as column 3,
        // the '2'.
        size_t o = offset();
        while (o > 0 && std::string_view("0123456789+-.eE").find(begin[o - 1]) == std::string_view::npos) --o;
        found = o;
      }
      leave();
      return found == SIZE_MAX;
    }
    bool number_integer(number_integer_t) override { return number(); }
    bool number_unsigned(number_unsigned_t) override { return number(); }
    bool number_float(number_float_t, const string_t&) override { return number(); }
    bool string(string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }
    // Found at the start means the offset just after the opening bracket, so the position names
    // the bracket itself.
    bool open(bool object) {
      enter();
      if (!at_end && path == target) {
        found = offset();
        return false;
      }
      is_object.push_back(object);
      next_index.push_back(0);
      return true;
    }
    // The container's own path element is still in place here, because leave runs only after the
    // check.
    bool close() {
      is_object.pop_back();
      next_index.pop_back();
      if (at_end && path == target) {
        found = offset();
        return false;
      }
      leave();
      return true;
    }
    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& k) override {
      key_ = k;
      return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
  };
  const char* mark = text.data();
  Finder f(target, at_end, text.data(), &mark);
  CountingIterator first{text.data(), &mark};
  CountingIterator last{text.data() + text.size(), &mark};
  // Not strict: text after the value does not matter, and a parse error just ends the walk with
  // found unset.
  nlohmann::json::sax_parse(first, last, &f, nlohmann::json::input_format_t::json, false, false);
  return f.found == SIZE_MAX ? text.size() : f.found;
}

// Object form: unknown members are skipped. A missing required field fails with at_end set, so it
// is reported at the object's end. Array form: the length must equal the field count. values_
// points into v, so v must outlive the Record.
Record Decoder::record(const Value& v, std::string_view name, std::initializer_list<Field> fields) {
  Record r;
  const size_t n = fields.size();
  r.values_.assign(n, nullptr);
  if (v.is_object()) {
    // Duplicates are checked before any field, so a repeated known key is reported ahead of a
    // missing one, at its recorded offset.
    for (const auto& d : doc_.duplicates()) {
      if (!same_path(d.object, path_)) continue;
      for (const Field& f : fields) {
        if (d.key == f.name) throw DecodeError{"duplicate field `" + d.key + "`", false, d.offset};
      }
    }
    size_t i = 0;
    for (const Field& f : fields) {
      // Member name or index, pushed onto the path by field() when that field is read.
      r.where_.emplace_back(std::string(f.name));
      auto it = v.find(f.name);
      if (it != v.end()) {
        r.values_[i] = &*it;
      } else if (f.required) {
        fail("missing field `" + std::string(f.name) + "`", true);
      }
      ++i;
    }
    return r;
  }
  if (v.is_array()) {
    if (v.size() != n) {
      fail("invalid length " + std::to_string(v.size()) + ", expected struct " + std::string(name) + " with " +
               std::to_string(n) + (n == 1 ? " element" : " elements"),
           true);
    }
    for (size_t i = 0; i < n; ++i) {
      r.where_.emplace_back(i);
      r.values_[i] = &v[i];
    }
    return r;
  }
  // invalid_type always throws, so control never leaves the function without a Record.
  invalid_type(v, "struct " + std::string(name));
}

// The index stays on the path during each callback, so errors inside an element are located at
// that element.
void Decoder::array(const Value& v, const std::function<void(const Value&, size_t)>& each) {
  if (!v.is_array()) invalid_type(v, "a sequence");
  for (size_t i = 0; i < v.size(); ++i) {
    path_.emplace_back(i);
    each(v[i], i);
    path_.pop_back();
  }
}

void Decoder::object(const Value& v, const std::function<void(const std::string&, const Value&)>& each) {
  if (!v.is_object()) invalid_type(v, "a map");
  for (auto it = v.begin(); it != v.end(); ++it) {
    path_.emplace_back(it.key());
    each(it.key(), it.value());
    path_.pop_back();
  }
}

std::string Decoder::string(const Value& v) {
  if (!v.is_string()) invalid_type(v, "a string");
  return v.get_ref<const std::string&>();
}

bool Decoder::boolean(const Value& v) {
  if (!v.is_boolean()) invalid_type(v, "a boolean");
  return v.get<bool>();
}

// A negative integer gets its own message. A value above max falls through to the last fail: 300
// with max 255 reads "invalid value: integer `300`, expected an unsigned integer up to 255".
uint64_t Decoder::unsigned_integer(const Value& v, uint64_t max) {
  if (v.is_number_unsigned()) {
    uint64_t x = v.get<uint64_t>();
    if (x <= max) return x;
  } else if (v.is_number_integer()) {
    fail("invalid value: integer `" + std::to_string(v.get<int64_t>()) + "`, expected an unsigned integer");
  } else {
    invalid_type(v, "an unsigned integer");
  }
  fail("invalid value: " + describe(v) + ", expected an unsigned integer up to " + std::to_string(max));
}

int64_t Decoder::signed_integer(const Value& v) {
  // Non-negative integers may come as unsigned. The next branch accepts those up to INT64_MAX.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
  if (v.is_number_unsigned()) {
    uint64_t x = v.get<uint64_t>();
    if (x <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(x);
    fail("invalid value: " + describe(v) + ", expected i64");
  }
  invalid_type(v, "i64");
}

double Decoder::number(const Value& v) {
  // Integers of either sign are accepted and converted to double.
  if (!v.is_number()) invalid_type(v, "f64");
  return v.get<double>();
}

std::optional<std::string> Decoder::optional_string(const Value* v) {
  // JSON null counts as absent. Any other non-string still fails as a type error through string().
  if (v == nullptr || v->is_null()) return std::nullopt;
  return string(*v);
}

// offset stays SIZE_MAX, so decode finds the position from the current path.
void Decoder::fail(std::string message, bool at_end) { throw DecodeError{std::move(message), at_end}; }

void Decoder::invalid_type(const Value& v, std::string_view expected) {
  fail("invalid type: " + describe(v) + ", expected " + std::string(expected));
}

std::string write(const Ordered& v) {
  // nlohmann's dump throws on a string that is not valid UTF-8. That case yields the empty text.
  try {
    return v.dump();
  } catch (const nlohmann::json::exception&) { return {}; }
}

std::string write(const Value& v) {
  try {
    return v.dump();
  } catch (const nlohmann::json::exception&) { return {}; }
}

void append_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t run = 0;  // start of the bytes not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Copies the pending unescaped run before the escape, then starts the next run after this
    // byte.
    out.append(text, run, i - run);
    run = i + 1;
    out.push_back('\\');
    switch (c) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case '\b': out.push_back('b'); break;
      case '\f': out.push_back('f'); break;
      case '\n': out.push_back('n'); break;
      case '\r': out.push_back('r'); break;
      case '\t': out.push_back('t'); break;
      default:
        out.append("u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  // Copies whatever run remains after the last escaped byte.
  out.append(text, run, text.size() - run);
  out.push_back('"');
}

}  // namespace zarvik::json
