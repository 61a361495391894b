/*
 * Keeps the typing statistics: Bangla word counts per local day, plus counts of list picks and
 * engine fixes, stored as one JSON object. The constructor decodes the store file and takes each
 * member the file lacked from older user-defaults keys, then calls save. recordCommit and
 * recordOutcome change values_ through the setters, which notify observers, and then save the
 * whole record through encodeStats. Day keys come from dayKey of now(), so the injected clock
 * decides which day a commit counts toward and where streak starts.
 */
#include "ZarvikStats.h"

#include <limits>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "Clock.h"
#include "Files.h"
#include "ProcessWide.h"
#include "StoreFile.h"
#include "UserDefaults.h"

namespace zarvik::app {

namespace {

// Only JSON integers that fit int64_t pass: an unsigned value above INT64_MAX, a float such as
// 3.0, a string or a boolean gives nullopt.
std::optional<int64_t> integer(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    return u <= static_cast<uint64_t>(INT64_MAX) ? std::optional<int64_t>(static_cast<int64_t>(u)) : std::nullopt;
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

}  // namespace

StatsDecoding decodeStats(std::string_view bytes) {
  StatsDecoding result;
  auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) return result;
  StoredStats record;
  auto daily = json.find("daily");
  if (daily != json.end() && daily->is_object()) {
    for (auto it = daily->begin(); it != daily->end(); ++it) {
      // A day whose count is not an integer is dropped and counted, and the other days are kept.
      if (auto count = integer(*it)) record.daily[it.key()] = *count;
      else ++result.skippedDays;
    }
  } else {
    result.missing.emplace_back("daily");
  }
  // Pointers to members let one loop read both counters; a counter that is absent or not an
  // integer keeps 0 and is named in missing.
  for (auto [key, field] : {std::pair{"fixes", &StoredStats::fixes}, std::pair{"picks", &StoredStats::picks}}) {
    auto it = json.find(key);
    auto value = it != json.end() ? integer(*it) : std::nullopt;
    if (value) record.*field = *value;
    else result.missing.emplace_back(key);
  }
  result.record = std::move(record);
  return result;
}

std::string encodeStats(const StoredStats& record) {
  nlohmann::ordered_json json = {{"daily", record.daily}, {"fixes", record.fixes}, {"picks", record.picks}};
  // The output is compact and leaves non-ASCII unescaped; invalid UTF-8, such as a hand-edited day
  // key, is replaced rather than thrown on.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string dayKey(double moment) {
  // localtime_r counts in the proleptic Gregorian calendar in the local
  // zone; the locale's calendar never enters into it.
  const double clamped = std::isfinite(moment) ? std::clamp(moment, -6.2e10, 2.5e11) : 0.0;
  const std::time_t t = static_cast<std::time_t>(std::floor(clamped));
  std::tm tm{};
  if (::localtime_r(&t, &tm) == nullptr) return "0000-00-00";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buffer;
}

// U8_NEXT gives a negative value for ill-formed UTF-8, which counts as part of a word but never as
// Bangla. For example, "আমি ok" gives 1, because only the first piece holds a scalar from U+0980
// to U+09FF, and "abcআ" also gives 1.
int64_t banglaWordCount(std::string_view text) {
  int64_t count = 0;
  bool inWord = false, bangla = false;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) {
      if (inWord && bangla) ++count;
      inWord = bangla = false;
      continue;
    }
    inWord = true;
    if (c >= 0x0980 && c <= 0x09FF) bangla = true;
  }
  if (inWord && bangla) ++count;
  return count;
}

void ZarvikStats::install(Context context) { ProcessWide<ZarvikStats>::install(std::move(context)); }

ZarvikStats& ZarvikStats::shared() { return ProcessWide<ZarvikStats>::shared("statistics"); }

// The file wins member by member: only the names left in fromDefaults come from user defaults, and
// all three do when the file is absent or not a JSON object.
ZarvikStats::ZarvikStats(Context context) : context_(std::move(context)) {
  auto read = readStoreFile(file());
  writable_ = read.writable;
  std::vector<std::string> fromDefaults = {"daily", "fixes", "picks"};
  if (read.bytes) {
    auto decoded = decodeStats(*read.bytes);
    writable_ =
        settleStoreFile(file(), decoded.record.has_value(), !decoded.missing.empty() || decoded.skippedDays > 0);
    if (decoded.record) {
      values_ = std::move(*decoded.record);
      fromDefaults = std::move(decoded.missing);
    }
  }
  // What the file did not give comes from the keys older versions kept.
  if (context_.defaults) {
    const auto& defaults = *context_.defaults;
    for (const auto& member : fromDefaults) {
      if (member == "fixes") values_.fixes = defaults.integerForKey("fixesByZarvik");
      else if (member == "picks") values_.picks = defaults.integerForKey("picksByUser");
      else if (member == "daily") {
        values_.daily.clear();
        auto old = defaults.object("dailyWords");
        if (old && old->is_object()) {
          std::map<std::string, int64_t> days;
          // The old days are taken all or nothing: {"a": 3, "b": "x"} leaves daily empty.
          bool whole = true;
          for (auto it = old->begin(); it != old->end() && whole; ++it) {
            auto count = integer(*it);
            if (count) days[it.key()] = *count;
            else whole = false;
          }
          if (whole) values_.daily = std::move(days);
        }
      }
    }
  }
  save();
}

void ZarvikStats::notify(std::string_view property) {
  for (const auto& observer : observers_) observer(property);
}

double ZarvikStats::now() const {
  return context_.clock ? context_.clock->now() : static_cast<double>(std::time(nullptr));
}

void ZarvikStats::setDaily(std::map<std::string, int64_t> daily) {
  values_.daily = std::move(daily);
  notify("daily");
}

void ZarvikStats::setFixes(int64_t fixes) {
  values_.fixes = fixes;
  notify("fixes");
}

void ZarvikStats::setPicks(int64_t picks) {
  values_.picks = picks;
  notify("picks");
}

void ZarvikStats::recordCommit(std::string_view text) {
  const int64_t count = banglaWordCount(text);
  if (count == 0) return;
  // Copying the map and replacing it through setDaily gives observers one "daily" change. A text
  // with no Bangla word changes, notifies and saves nothing.
  auto daily = values_.daily;
  daily[dayKey(now())] += count;
  setDaily(std::move(daily));
  save();
}

void ZarvikStats::recordOutcome(const Composer::CommitInfo& info) {
  // A commit whose word equals its phonetic form counts as neither a pick nor a fix, and nothing
  // is saved.
  if (info.pickedByUser) setPicks(values_.picks + 1);
  else if (info.word == info.phonetic) return;
  else setFixes(values_.fixes + 1);
  save();
}

int64_t ZarvikStats::totalWords() const {
  // A hand-edited or damaged file may hold counts whose sum does not fit;
  // the total stops at the largest count rather than wrapping negative.
  int64_t total = 0;
  for (const auto& [day, count] : values_.daily)
    if (__builtin_add_overflow(total, count, &total))
      total = count > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return total;
}

int64_t ZarvikStats::todayWords() const {
  auto it = values_.daily.find(dayKey(now()));
  return it == values_.daily.end() ? 0 : it->second;
}

int64_t ZarvikStats::streak() const {
  // Step back one calendar day at a time: noon of the previous local day,
  // so that days of 23 or 25 hours never skip or repeat a date.
  auto previousDay = [](double moment) {
    std::time_t t = static_cast<std::time_t>(moment);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    // mktime turns a tm_mday of 0 into the last day of the previous month, and a tm_isdst of -1
    // lets it choose daylight time for that date.
    tm.tm_mday -= 1;
    tm.tm_hour = 12;
    tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
  };
  auto has = [this](double moment) {
    auto it = values_.daily.find(dayKey(moment));
    return it != values_.daily.end() && it->second > 0;
  };
  double position = now();
  // A day not yet typed on does not break the streak. For example, no entry today, 5 yesterday, 3
  // the day before and none earlier gives 2.
  if (!has(position)) position = previousDay(position);
  int64_t count = 0;
  while (has(position) && count < 1'000'000) {
    ++count;
    position = previousDay(position);
  }
  return count;
}

void ZarvikStats::save() {
  // When the file is not writable or there is no writer, only the values in memory change.
  if (!writable_ || !context_.writer) return;
  context_.writer->write(file(), encodeStats(values_));
}

}  // namespace zarvik::app
