/*
 * Converts English words and rows of the English words page to and from JSON. Reading lets any
 * member of a word be missing and fails only on a member of the wrong kind.
 */
#include "EnglishWord.h"

#include "EngineJSON.h"

namespace zarvik {

void to_json(nlohmann::json& j, const EnglishWord& w) {
  j = nlohmann::json{
      {"en", w.en}, {"bn", w.bn}, {"banglaFirst", w.banglaFirst}, {"checked", w.checked}, {"removed", w.removed}};
}

void from_json(const nlohmann::json& j, EnglishWord& w) {
  using namespace engine_json;
  // A flag that is absent or null reads as false. Any other non-boolean value throws instead of
  // being converted.
  auto flag = [&](const char* name) {
    const auto* v = optionalMember(j, name);
    if (v && !v->is_boolean()) wrongKind(*v, "a boolean");
    return v && v->get<bool>();
  };
  const auto* en = optionalMember(j, "en");
  w.en = en ? string(*en) : std::string();
  const auto* bn = optionalMember(j, "bn");
  // "bn" must be an array of strings, and one non-string element fails the whole word.
  w.bn = bn ? list(*bn, string) : std::vector<std::string>{};
  w.banglaFirst = flag("banglaFirst");
  w.checked = flag("checked");
  w.removed = flag("removed");
}

// The row's "status" is required, while the word's members in the same flat object stay optional.
void from_json(const nlohmann::json& j, EnglishRow& r) {
  r.status = engine_json::string(engine_json::member(j, "status"));
  from_json(j, r.word);
}

}  // namespace zarvik
