// The usage report: which installation is in use and how many words were
// typed on each of the last 30 days, sent at launch, every three hours and
// after each sign-in; then, only when the user allows it, the engine's
// report of newly learned words and word pairs.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace zarvik::app {

class HttpSession;

struct UsageReport {
  std::string installId;
  std::string url;
  std::string body;
  std::optional<std::string> token;
};

class ZarvikUsage {
 public:
  struct Context {
    HttpSession* http = nullptr;
    std::function<std::string()> siteURL;
    std::function<std::optional<std::filesystem::path>()> dataFolder;
    // Main thread only.
    std::function<std::map<std::string, int64_t>()> daily;
    std::function<bool()> shareLearning;
    // Any thread: the engine guards its own state.
    std::function<std::optional<std::string>(const std::string& installId, const std::string& platform,
                                             const std::string& version)>
        learningReport;
    std::function<void(const std::string& report)> markLearningSent;
    std::function<double()> now;
    std::string version;
  };

  static void install(Context context);
  // Called on the main thread: takes the day counts and the learning
  // switch there, and leaves files, the engine and the network to a
  // request thread.
  static void ping();

  // The installation's identifier in "install-id" of the data folder: a
  // stored UUID as it stands, else a new lower-case one written in its place.
  static std::string installId(const std::optional<std::filesystem::path>& dataFolder);
  // The entries on or after the cutoff day key.
  static std::map<std::string, int64_t> recentDays(const std::map<std::string, int64_t>& daily,
                                                   const std::string& cutoff);
  // "linux" and "Linux <kernel major.minor.patch>": what this system is.
  static const char* platformName();
  static std::string systemVersion();
  // The request thread's half of a ping: builds the report from the files.
  static UsageReport buildReport(const Context& context, std::map<std::string, int64_t> days);
};

}  // namespace zarvik::app
