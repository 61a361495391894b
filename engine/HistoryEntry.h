// One typing session as the application sees it.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <string>

namespace zarvik {

// A moment as seconds since 1970 in a double, exactly as the engine keeps it.
using Moment = std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<double>>;

inline double secondsSince1970(Moment m) { return m.time_since_epoch().count(); }
inline Moment momentAt(double secondsSince1970) { return Moment(std::chrono::duration<double>(secondsSince1970)); }

struct HistoryEntry {
  int64_t id = 0;  // 0 until stored
  Moment started;
  Moment ended;
  std::string appID;  // "appId" in JSON
  std::string appName;
  std::string text;

  bool operator==(const HistoryEntry&) const = default;
};

// {"id","started","ended","appId","appName","text"}; times as seconds since
// 1970. Reading takes a missing or null "id" as 0 and needs the other five.
void to_json(nlohmann::json& j, const HistoryEntry& e);
void from_json(const nlohmann::json& j, HistoryEntry& e);

}  // namespace zarvik
