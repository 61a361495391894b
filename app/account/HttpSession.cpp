/*
 * Performs blocking HTTP exchanges with libcurl and, in CurlSession, runs each one on its own
 * thread. perform turns an HttpRequest into an easy handle, gathers the body in a Transfer and
 * maps every failure to a reply whose received is false. The session's shared stopping flag
 * reaches running transfers through the progress callback. Finished threads are joined as new work
 * starts or in the destructor.
 */
#include "HttpSession.h"

#include <curl/curl.h>

#include <mutex>

namespace zarvik::app {

namespace {

// Per-transfer state that both callbacks reach through their user pointer; it lives on perform's
// stack for the length of curl_easy_perform.
struct Transfer {
  size_t limit = 0;
  bool tooLarge = false;
  std::string body;
  const std::atomic<bool>* stopping = nullptr;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Returning fewer bytes than offered makes libcurl abort with a write error, and tooLarge tells
  // perform that the limit caused it. With the default limit of 1,048,576 bytes, a body holding
  // 1,040,000 bytes plus a 16,384-byte chunk reaches 1,056,384 and ends the request.
  if (t->body.size() + n > t->limit) {
    t->tooLarge = true;
    return 0;
  }
  t->body.append(data, n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A nonzero return aborts the transfer; performHttp passes no flag, so its transfers end only by
  // finishing, failing or timing out.
  return t->stopping && t->stopping->load() ? 1 : 0;
}

void prepare() {
  static std::once_flag once;
  // curl_global_init must not run on several threads at once, so call_once runs it a single time
  // before the first handle is made.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpReply perform(const HttpRequest& request, const std::atomic<bool>* stopping) {
  prepare();
  CURL* curl = curl_easy_init();
  if (!curl) return {};
  Transfer t;
  t.limit = request.limit;
  t.stopping = stopping;
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.redirects > 0 ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.redirects));
  // NOSIGNAL stops libcurl from using signals for its time-outs, which is required when handles
  // run on several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout * 1000));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Zarvik");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl takes its own copy: the request may end before the transfer.
    const std::string body = request.body.value_or(std::string());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  curl_slist* headers = nullptr;
  // libcurl would otherwise add "Expect: 100-continue" to larger bodies and
  // wait for a second answer.
  headers = curl_slist_append(headers, "Expect:");
  for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  // A status of 0 means no HTTP answer came back; each of these cases gives the default reply with
  // received false.
  if (code != CURLE_OK || t.tooLarge || status == 0) return {};
  return {true, status, std::move(t.body)};
}

}  // namespace

HttpReply performHttp(const HttpRequest& request) { return perform(request, nullptr); }

CurlSession::~CurlSession() {
  stopping_->store(true);
  // A running thread may still start another; wait until none is left.
  for (;;) {
    // The list is taken out under the lock and joined outside it, because a work item that calls
    // background needs the same mutex before it can finish.
    std::vector<Running> running;
    {
      std::lock_guard lock(mutex_);
      running.swap(running_);
    }
    if (running.empty()) break;
    for (auto& r : running) r.thread.join();
  }
}

void CurlSession::send(HttpRequest request, std::function<void(HttpReply)> done) {
  background([request = std::move(request), done = std::move(done), stopping = stopping_] {
    auto reply = perform(request, stopping.get());
    // The lambda captures the shared flag rather than the session. Once the flag is set, the
    // outcome is dropped and done never runs.
    if (!stopping->load() && done) done(std::move(reply));
  });
}

void CurlSession::background(std::function<void()> work) {
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(mutex_);
  // Once destruction has begun, new work is dropped without running.
  if (stopping_->load()) return;
  // Threads of finished work are collected as new ones start.
  std::erase_if(running_, [](Running& r) {
    if (!r.finished->load()) return false;
    r.thread.join();
    return true;
  });
  running_.push_back({std::thread([work = std::move(work), finished] {
                        work();
                        finished->store(true);
                      }),
                      finished});
}

}  // namespace zarvik::app
