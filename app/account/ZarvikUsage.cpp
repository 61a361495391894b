/*
 * Sends the usage ping. ping() reads the day counts, the learning switch and the site address from
 * the installed Context on the caller's thread. It then hands a copy of the Context to the HTTP
 * session's background thread, where buildReport reads or creates the install identifier, reads
 * the token and writes out the JSON body before it is posted. When sharing is on, sendLearning
 * then posts the engine's learning report and, on a 2xx reply, passes that same report to
 * markLearningSent. Nothing is sent until install() has stored a Context with an HTTP session.
 */
#include "ZarvikUsage.h"

#include <sys/utsname.h>

#include <QUuid>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "AccountRecords.h"
#include "Files.h"
#include "HttpSession.h"
#include "ZarvikStats.h"

namespace zarvik::app {

namespace fs = std::filesystem;

namespace {

// Holds the Context given to install(). It is empty until then, and each install replaces the one
// before.
std::optional<ZarvikUsage::Context>& installed() {
  static std::optional<ZarvikUsage::Context> context;
  return context;
}

// Accepts only the 8-4-4-4-12 form: 36 characters with dashes at offsets 8, 13, 18 and 23 and hex
// digits of either case elsewhere, so a stored identifier in upper case is kept as it is.
bool isUUID(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

// Does nothing when the engine gives no report. The reply callback holds its own copies of the
// report and of markLearningSent, so the report marked is exactly the one posted.
void sendLearning(const ZarvikUsage::Context& c, const std::string& site, const std::string& id) {
  if (!c.learningReport || !c.http) return;
  auto report = c.learningReport(id, ZarvikUsage::platformName(), c.version);
  if (!report) return;
  HttpRequest request;
  request.method = "POST";
  request.url = site + "api/zarvik/learn";
  request.headers = {{"Content-Type", "application/json"}};
  request.body = *report;
  c.http->send(std::move(request), [mark = c.markLearningSent, report = *report](HttpReply reply) {
    if (reply.received && reply.status >= 200 && reply.status <= 299 && mark) mark(report);
  });
}

}  // namespace

void ZarvikUsage::install(Context context) { installed() = std::move(context); }

const char* ZarvikUsage::platformName() { return "linux"; }

std::string ZarvikUsage::systemVersion() {
  utsname name{};
  int parts[3] = {0, 0, 0};
  // The release is read up to the first non-numeric character, and missing parts stay 0:
  // "6.5.0-14-generic" gives "Linux 6.5.0", "6.5" gives "Linux 6.5.0", and a failed uname gives
  // "Linux 0.0.0".
  if (::uname(&name) == 0) std::sscanf(name.release, "%d.%d.%d", &parts[0], &parts[1], &parts[2]);
  return "Linux " + std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

std::map<std::string, int64_t> ZarvikUsage::recentDays(const std::map<std::string, int64_t>& daily,
                                                       const std::string& cutoff) {
  // Keys compare as strings, so lower_bound keeps the cutoff day itself and every later key.
  return {daily.lower_bound(cutoff), daily.end()};
}

std::string ZarvikUsage::installId(const std::optional<fs::path>& dataFolder) {
  if (dataFolder) {
    // A missing or unreadable file, or one that is not a UUID after trimming whitespace, falls
    // through to a new identifier.
    auto read = platform::files::read(*dataFolder / "install-id");
    if (read.status == platform::files::ReadStatus::ok) {
      std::string_view text = read.bytes;
      while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
      while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
      if (isUUID(text)) return std::string(text);
    }
  }
  std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
  // Without a data folder the identifier is not stored, so each report gets a fresh one.
  if (dataFolder) platform::files::writeAtomically(*dataFolder / "install-id", id);
  return id;
}

UsageReport ZarvikUsage::buildReport(const Context& c, std::map<std::string, int64_t> days) {
  const auto folder = c.dataFolder ? c.dataFolder() : std::nullopt;
  nlohmann::json body = {{"installId", installId(folder)},
                         {"platform", platformName()},
                         {"version", c.version},
                         {"os", systemVersion()},
                         {"days", nlohmann::json::object()}};
  for (const auto& [day, words] : days) body["days"][day] = words;
  UsageReport report;
  report.installId = body["installId"].get<std::string>();
  report.url = (c.siteURL ? c.siteURL() : std::string()) + "api/zarvik/ping";
  // Invalid UTF-8 in any string is replaced rather than throwing on the request thread.
  report.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (folder) report.token = readToken(*folder);
  return report;
}

void ZarvikUsage::ping() {
  auto& context = installed();
  if (!context || !context->http) return;
  const double now = context->now ? context->now() : double(std::time(nullptr));
  // 2,592,000 seconds is 30 days of 86,400, so the cutoff is the day key of this moment thirty
  // days back.
  auto days = recentDays(context->daily ? context->daily() : std::map<std::string, int64_t>{}, dayKey(now - 2'592'000));
  const bool share = context->shareLearning && context->shareLearning();
  const std::string site = context->siteURL ? context->siteURL() : std::string();
  // The files and the engine are read on a request thread: a ping costs the
  // main thread only the copy of the day counts.
  Context c = *context;
  // The copy carries the site address read here, so the request thread never calls the installed
  // siteURL function.
  c.siteURL = [site] { return site; };
  context->http->background([c, days = std::move(days), share, site]() mutable {
    auto report = buildReport(c, std::move(days));
    HttpRequest request;
    request.method = "POST";
    request.url = report.url;
    request.headers = {{"Content-Type", "application/json"}};
    if (report.token) request.headers.emplace_back("Authorization", "Bearer " + *report.token);
    request.body = std::move(report.body);
    // The ping's reply is not looked at.
    c.http->send(std::move(request), nullptr);
    if (share) sendLearning(c, site, report.installId);
  });
}

}  // namespace zarvik::app
