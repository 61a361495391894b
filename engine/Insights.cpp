/*
 * Computes insight figures by writing the history, the words-per-day map and today's key into one
 * JSON document, passing it to the engine and decoding the summary it returns. Each single-figure
 * helper runs a full summary over just its own input and keeps one member. Category names map to
 * enum values by position in a fixed table. Day keys come from the local calendar.
 */
#include "Insights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "EngineBridge.h"
#include "EngineJSON.h"

namespace zarvik::Insights {

namespace {

struct CategoryText {
  std::string_view name;
  std::string_view title;
};
// Indexed by the enum's value, so the rows must follow AppCategory's order, one for each of the
// seven categories.
constexpr CategoryText kCategoryText[] = {
    {"ai", "AI chats"},      {"personal", "Personal messages"}, {"work", "Work messages"},
    {"email", "Emails"},     {"documents", "Documents"},        {"web", "Web"},
    {"other", "Other apps"},
};

}  // namespace

std::string_view rawValue(AppCategory c) { return kCategoryText[static_cast<size_t>(c)].name; }
std::string_view title(AppCategory c) { return kCategoryText[static_cast<size_t>(c)].title; }

// Linear and case-sensitive, so "AI" gives nothing.
std::optional<AppCategory> appCategory(std::string_view name) {
  for (AppCategory c : allCategories) {
    if (rawValue(c) == name) return c;
  }
  return std::nullopt;
}

std::string encode(const Input& in) {
  using engine_json::appendNumber;
  using engine_json::appendString;
  // Written directly: the whole history goes out on every call, and a JSON
  // document of it would cost more than the engine's work on it.
  std::string out;
  // Size estimate: 64 bytes for the outer frame, plus 96 per entry for its keys and numbers, plus
  // the raw text lengths. Escaping can exceed this, which only costs a reallocation.
  size_t size = 64;
  for (const auto& e : in.entries) size += 96 + e.appID.size() + e.appName.size() + e.text.size();
  out.reserve(size);
  out += "{\"entries\":[";
  for (const auto& e : in.entries) {
    // Each entry except the first is preceded by a comma. The byte before the first entry is '['
    // and the byte after any entry is '}'.
    if (out.back() == '}') out.push_back(',');
    out += "{\"id\":";
    out += std::to_string(e.id);
    out += ",\"started\":";
    appendNumber(out, secondsSince1970(e.started));
    out += ",\"ended\":";
    appendNumber(out, secondsSince1970(e.ended));
    out += ",\"appId\":";
    // appendString leaves `out` partly written on invalid UTF-8, so the whole document becomes
    // "null" rather than a truncated one.
    if (!appendString(out, e.appID)) return "null";
    out += ",\"appName\":";
    if (!appendString(out, e.appName)) return "null";
    out += ",\"text\":";
    if (!appendString(out, e.text)) return "null";
    out.push_back('}');
  }
  out += "],\"daily\":{";
  for (const auto& [day, count] : in.daily) {
    // The same comma rule, keyed on the '{' that opens the object.
    if (out.back() != '{') out.push_back(',');
    if (!appendString(out, day)) return "null";
    out.push_back(':');
    // std::map iterates in key order, so day keys go out in ascending order.
    out += std::to_string(count);
  }
  out += "},\"today\":";
  if (!appendString(out, in.today)) return "null";
  out.push_back('}');
  return out;
}

void from_json(const nlohmann::json& j, Summary::Row& r) {
  using namespace engine_json;
  auto category = appCategory(string(member(j, "category")));
  // An unknown category name throws the same type_error as a member of the wrong kind.
  if (!category) wrongKind(member(j, "category"), "a category name");
  r.category = *category;
  r.words = integer(member(j, "words"));
  r.entries = integer(member(j, "entries"));
  // The Bangla words among them; an answer without them counts none.
  if (auto it = j.find("bangla"); it != j.end()) r.bangla = integer(*it);
}

void from_json(const nlohmann::json& j, Summary::Word& w) {
  using namespace engine_json;
  w.word = string(member(j, "word"));
  w.count = integer(member(j, "count"));
}

void from_json(const nlohmann::json& j, Summary& s) {
  using namespace engine_json;
  s.wpm = integer(member(j, "wpm"));
  s.speedLevel = string(member(j, "speedLevel"));
  // Each row is read through the strict from_json for Summary::Row, so one bad row fails the whole
  // summary.
  s.categories = member(j, "categories").get<std::vector<Summary::Row>>();
  s.apps = integer(member(j, "apps"));
  s.bangla = integer(member(j, "bangla"));
  s.english = integer(member(j, "english"));
  s.topWords = member(j, "topWords").get<std::vector<Summary::Word>>();
  s.uniqueWords = integer(member(j, "uniqueWords"));
  const auto* hour = optionalMember(j, "busiestHour");
  // A missing or null "busiestHour" means there is no hour.
  s.busiestHour = hour ? std::optional<int64_t>(integer(*hour)) : std::nullopt;
  s.currentStreak = integer(member(j, "currentStreak"));
  s.longestStreak = integer(member(j, "longestStreak"));
}

const Summary& emptySummary() {
  // A function-local static, so one shared instance is built on first use.
  static const Summary empty;
  return empty;
}

Moment now() { return std::chrono::system_clock::now(); }

Summary summary(const std::vector<HistoryEntry>& entries, const Daily& daily, Moment now) {
  std::string json = encode(Input{entries, daily, dayKey(now)});
  // Any answer that cannot be decoded gives a copy of the empty summary.
  return decodeEngineJSON<Summary>(core_insights_summary(json.c_str())).value_or(emptySummary());
}

std::string dayKey(Moment date) {
  // floor rather than truncation, so -0.5 falls on second -1, the day before the epoch's first
  // second.
  double seconds = std::floor(secondsSince1970(date));
  std::tm tm{};
  // The range check comes before the cast because converting an out-of-range double to an integer
  // type is undefined behaviour.
  bool known = seconds >= static_cast<double>(std::numeric_limits<std::time_t>::min()) &&
               seconds < static_cast<double>(std::numeric_limits<std::time_t>::max());
  if (known) {
    auto t = static_cast<std::time_t>(seconds);
    known = ::localtime_r(&t, &tm) != nullptr;
  }
  // A date the calendar cannot place gives its components as 0.
  int year = known ? tm.tm_year + 1900 : 0, month = known ? tm.tm_mon + 1 : 0, day = known ? tm.tm_mday : 0;
  char buf[48];
  // A moment the calendar cannot place prints as "0000-00-00".
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

// The words-per-day map is empty here, so the streak members of this summary are not meaningful.
int64_t wpm(const std::vector<HistoryEntry>& entries) { return summary(entries, {}).wpm; }

std::vector<std::pair<std::string, int64_t>> topWords(const std::vector<HistoryEntry>& entries, int64_t limit) {
  std::vector<std::pair<std::string, int64_t>> out;
  for (const auto& w : summary(entries, {}).topWords) {
    // A limit of 0 or below gives an empty list; the engine's order is kept.
    if (static_cast<int64_t>(out.size()) >= limit) break;
    out.emplace_back(w.word, w.count);
  }
  return out;
}

int64_t uniqueWords(const std::vector<HistoryEntry>& entries) { return summary(entries, {}).uniqueWords; }

std::pair<int64_t, int64_t> languageSplit(const std::vector<HistoryEntry>& entries) {
  auto s = summary(entries, {});
  return {s.bangla, s.english};
}

std::optional<int64_t> busiestHour(const std::vector<HistoryEntry>& entries) {
  return summary(entries, {}).busiestHour;
}

// No entries are sent, only the words-per-day map and today's key.
int64_t currentStreak(const Daily& daily, Moment now) { return summary({}, daily, now).currentStreak; }

int64_t longestStreak(const Daily& daily) { return summary({}, daily).longestStreak; }

Usage usage(const std::vector<HistoryEntry>& entries) {
  auto s = summary(entries, {});
  Usage out;
  // Each row's Bangla count is dropped here.
  for (const auto& row : s.categories) out.rows.push_back({row.category, row.words, row.entries});
  out.apps = s.apps;
  return out;
}

AppCategory category(const std::string& appID) {
  auto name = takeEngineText([&] { return core_insights_category(appID.c_str()); });
  auto c = name ? appCategory(*name) : std::nullopt;
  // An unreadable answer and an unknown name both give other.
  return c.value_or(AppCategory::other);
}

std::string speedLabel(int64_t wordsPerMinute) {
  // Summaries never give more than fits; a larger value reads as the largest.
  auto wpm = static_cast<uint32_t>(std::clamp<int64_t>(wordsPerMinute, 0, UINT32_MAX));
  return takeEngineText([&] { return core_insights_speed_label(wpm); }).value_or("");
}

std::string lengthLabel(int64_t wordCount) {
  // Clamped at 0 before the unsigned cast, so a negative count becomes 0 rather than a huge value.
  auto n = static_cast<uint64_t>(std::max<int64_t>(wordCount, 0));
  return takeEngineText([&] { return core_insights_length_label(n); }).value_or("");
}

}  // namespace zarvik::Insights
