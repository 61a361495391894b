/*
 * Writes and reads a history entry as JSON, carrying both moments as seconds since 1970 in
 * doubles.
 */
#include "HistoryEntry.h"

#include "EngineJSON.h"

namespace zarvik {

void to_json(nlohmann::json& j, const HistoryEntry& e) {
  j = nlohmann::json{{"id", e.id},
                     {"started", secondsSince1970(e.started)},
                     {"ended", secondsSince1970(e.ended)},
                     {"appId", e.appID},
                     {"appName", e.appName},
                     {"text", e.text}};
}

void from_json(const nlohmann::json& j, HistoryEntry& e) {
  using namespace engine_json;
  const auto* id = optionalMember(j, "id");
  // A missing or null "id" reads as 0, the same value an entry that is not yet stored holds.
  e.id = id ? integer(*id) : 0;
  // number accepts integer and fractional values alike, so 12 and 12.5 both read as seconds.
  e.started = momentAt(number(member(j, "started")));
  e.ended = momentAt(number(member(j, "ended")));
  e.appID = string(member(j, "appId"));
  e.appName = string(member(j, "appName"));
  e.text = string(member(j, "text"));
}

}  // namespace zarvik
