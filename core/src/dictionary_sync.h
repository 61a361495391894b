// What the dictionary-sync worker of a data folder publishes for the
// suggestion engines of the process to take over. The worker is the only
// writer of a state; engines read it and copy the reference.
#pragma once

#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "dictionary_data.h"
#include "english.h"
#include "model.h"

namespace zarvik::dictionary_sync {

// One published data set; never changed once published.
struct SyncedData {
  std::string revision;
  std::vector<english::EnglishWord> english_words;
  std::shared_ptr<const suggest::DictionaryData> data;
  std::unordered_map<std::string, std::string> spelling_fixes;
  std::shared_ptr<const model::LanguageModel> model;  // always present
};

struct SyncState {
  mutable std::shared_mutex lock;
  std::shared_ptr<const SyncedData> published;  // none until the first apply
};

}  // namespace zarvik::dictionary_sync
