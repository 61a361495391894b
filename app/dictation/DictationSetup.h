// Setting up local dictation: the worker's one-shot commands (its catalog,
// a new configuration, installing a model), the configuration as the
// settings page edits it, and whether a speech model is installed at all.
// The worker is another program; what we know of it is its command line,
// its output lines, its exit status and two things in its folder.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zarvik::platform {
class Scheduler;
}

namespace zarvik::app {

class MainHandoff;
using Json = nlohmann::json;

// Each speech model the application knows and its file in the `models`
// folder of the worker's folder.
struct DictationModelFile {
  const char* id;
  const char* file;
};
const std::vector<DictationModelFile>& dictationModelFiles();

// Whether the model the worker's stored configuration names ("auto": any)
// is in the folder's `models`. Reads the disk on every call.
bool dictationModelInstalled(const std::filesystem::path& dictationFolder);

// The two word lists as the page edits them, and back.
std::string vocabularyText(const Json& config);
std::vector<std::string> vocabularyList(const std::string& text);
std::string romanText(const Json& config);
Json romanWords(const std::string& text);

// The catalog's parts, each empty when absent or not wholly of its type.
struct DictationCatalog {
  Json config = Json::object();
  std::vector<Json> models;
  std::vector<std::string> installed;
};
// None unless the text is one JSON object and nothing else.
std::optional<DictationCatalog> parseCatalog(const std::string& output);

class DictationSetup {
 public:
  struct Context {
    platform::Scheduler* main = nullptr;  // where completions and messages land
    std::filesystem::path worker;         // the worker program
    // A worker that takes none of its input for this long is ended.
    double inputStall = 10;
  };
  using Completion = void (DictationSetup::*)(const std::string& output, bool succeeded);

  explicit DictationSetup(Context context);
  ~DictationSetup();
  DictationSetup(const DictationSetup&) = delete;
  DictationSetup& operator=(const DictationSetup&) = delete;

  // What the page shows; written on the main thread only.
  Json config = Json::object();
  std::string vocabularyText;
  std::string romanText;
  std::vector<Json> models;
  std::vector<std::string> installed;
  std::string message;
  bool busy = false;
  // Called after every change of the fields above.
  std::function<void()> changed;

  // Runs the worker with these arguments, writing `input` to it when
  // given; `completion` runs later on the main thread.
  void run(std::vector<std::string> arguments, std::optional<std::string> input, Completion completion);
  void load(const std::string& output, bool succeeded);
  void save();
  void saveFinished(const std::string& output, bool succeeded);
  // Downloads the model, or imports it from the chosen file.
  void install(const std::string& id, const std::optional<std::string>& file);
  void modelInstalled(const std::string& output, bool succeeded);

  // The configuration member as the page reads it: its value when it has
  // the type of `fallback`, else `fallback`.
  std::string text(const std::string& key, const std::string& fallback) const;
  bool flag(const std::string& key) const;

 private:
  void notify() {
    if (changed) changed();
  }
  Context context_;
  std::shared_ptr<MainHandoff> handoff_;
};

}  // namespace zarvik::app
