#include "WordLists.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

namespace zarvik::app {

namespace {

constexpr auto replaceInvalid = nlohmann::json::error_handler_t::replace;

std::optional<std::string> text(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::optional<std::string> normalizedUUID(std::string_view in) {
  if (in.size() != 36) return std::nullopt;
  std::string out(in);
  for (size_t i = 0; i < out.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen != (out[i] == '-')) return std::nullopt;
    if (!hyphen) {
      if (!std::isxdigit(static_cast<unsigned char>(out[i]))) return std::nullopt;
      out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
    }
  }
  return out;
}

UserWord UserWord::make(std::string roman, std::string text) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  unsigned char bytes[16];
  for (int i = 0; i < 16; i += 8) {
    const uint64_t r = random();
    for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<unsigned char>(r >> (8 * k));
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static const char* hex = "0123456789ABCDEF";
  std::string id;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += hex[bytes[i] >> 4];
    id += hex[bytes[i] & 15];
  }
  return UserWord{id, std::move(roman), std::move(text)};
}

ListDecoding<UserWord> decodeUserWords(std::string_view bytes) {
  ListDecoding<UserWord> result;
  auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_discarded() || !json.is_array()) return result;
  result.list.emplace();
  for (const auto& element : json) {
    if (!element.is_object()) {
      ++result.skipped;
      continue;
    }
    auto id = text(element, "id");
    auto roman = text(element, "roman");
    auto word = text(element, "text");
    auto uuid = id ? normalizedUUID(*id) : std::nullopt;
    if (!uuid || !roman || !word) {
      ++result.skipped;
      continue;
    }
    result.list->push_back(UserWord{*uuid, *roman, *word});
  }
  return result;
}

std::string encodeUserWords(const std::vector<UserWord>& words) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& w : words) list.push_back({{"id", w.id}, {"roman", w.roman}, {"text", w.text}});
  return list.dump(-1, ' ', false, replaceInvalid);
}

namespace {

// Builds the document of a word list with the library's own builder, in one
// pass: elements past the limit are read but never built, and a member
// given twice in an element marks it (the library would keep only the last).
class ListReader {
 public:
  using Json = nlohmann::json;
  explicit ListReader(size_t limit) : builder_(document_, false), limit_(limit) {}

  bool null() {
    return value([&] { return builder_.null(); });
  }
  bool boolean(bool v) {
    return value([&] { return builder_.boolean(v); });
  }
  bool number_integer(Json::number_integer_t v) {
    return value([&] { return builder_.number_integer(v); });
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    return value([&] { return builder_.number_unsigned(v); });
  }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return value([&] { return builder_.number_float(v, s); });
  }
  bool string(Json::string_t& v) {
    return value([&] { return builder_.string(v); });
  }
  bool binary(Json::binary_t& v) {
    return value([&] { return builder_.binary(v); });
  }
  bool start_object(size_t n) {
    enter();
    keys_.emplace_back();
    return !building() || builder_.start_object(n);
  }
  bool key(Json::string_t& k) {
    if (!keys_.back().insert(k).second) repeated_.insert(element_);
    return !building() || builder_.key(k);
  }
  bool end_object() {
    keys_.pop_back();
    return leave(!building() || builder_.end_object());
  }
  bool start_array(size_t n) {
    enter();
    return !building() || builder_.start_array(n);
  }
  bool end_array() { return leave(!building() || builder_.end_array()); }
  template <class Exception>
  bool parse_error(size_t at, const std::string& token, const Exception& e) {
    failed_ = true;
    return builder_.parse_error(at, token, e);
  }

  bool failed() const { return failed_; }
  Json& document() { return document_; }
  size_t elements() const { return element_ + 1; }
  bool repeated(size_t element) const { return repeated_.count(element) != 0; }

 private:
  // Depth 0 is outside everything, 1 the top-level list, 2 an element.
  void enter() {
    if (++depth_ == 2) ++element_;
  }
  bool leave(bool ok) {
    --depth_;
    return ok;
  }
  template <class F>
  bool value(F&& build) {
    if (depth_ == 1) {
      ++element_;
      if (element_ >= limit_) return true;  // a scalar element past the limit
    }
    return !building() || build();
  }
  // Everything of the first `limit_` elements is built, and the list itself.
  bool building() const { return depth_ <= 1 || element_ < limit_; }

  Json document_;
  nlohmann::detail::json_sax_dom_parser<Json> builder_;
  size_t limit_;
  int depth_ = 0;
  size_t element_ = static_cast<size_t>(-1);
  std::vector<std::set<std::string>> keys_;
  std::set<size_t> repeated_;
  bool failed_ = false;
};

}  // namespace

ListDecoding<EnglishWord> decodeEnglishWords(std::string_view bytes) {
  ListDecoding<EnglishWord> result;
  if (bytes.size() > maxEnglishListBytes) {
    result.tooLarge = true;
    return result;
  }
  ListReader reader(maxEnglishEntries);
  const bool parsed = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &reader) && !reader.failed();
  auto& json = reader.document();
  if (!parsed || !json.is_array()) return result;
  result.list.emplace();
  size_t index = 0;
  for (const auto& e : json) {
    const size_t i = index++;
    if (!e.is_object() || reader.repeated(i)) {
      ++result.skipped;
      continue;
    }
    try {
      EnglishWord word = e.get<EnglishWord>();
      if (word.bn.size() > maxEnglishSpellings) {
        word.bn.resize(maxEnglishSpellings);
        ++result.cut;
      }
      result.list->push_back(std::move(word));
    } catch (const std::exception&) { ++result.skipped; }
  }
  if (reader.elements() > maxEnglishEntries) result.dropped = static_cast<int>(reader.elements() - maxEnglishEntries);
  return result;
}

std::string encodeEnglishWords(const std::vector<EnglishWord>& words) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& w : words) list.push_back(w);
  return list.dump(2, ' ', false, replaceInvalid) + "\n";
}

std::map<std::string, std::string> userDictionary(const std::vector<UserWord>& words) {
  std::map<std::string, std::string> map;
  for (const auto& w : words)
    if (!w.roman.empty() && !w.text.empty()) map[w.roman] = w.text;
  return map;
}

}  // namespace zarvik::app
