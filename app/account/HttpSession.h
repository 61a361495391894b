// The application's HTTP client for the maker's service: libcurl with the
// system's certificate authorities and TLS verified, one short-lived
// thread per request so no network wait ever reaches the main thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zarvik::app {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  double timeout = 60;     // seconds, the whole exchange
  size_t limit = 1 << 20;  // a longer body fails the request
  int redirects = 0;       // how many to follow (http and https only)
};

struct HttpReply {
  bool received = false;  // false: no HTTP answer (transport failure, time-out, too large)
  long status = 0;
  std::string body;
};

// Blocking; for the worker threads only.
HttpReply performHttp(const HttpRequest& request);

class HttpSession {
 public:
  virtual ~HttpSession() = default;
  // Sends the request off the calling thread; `done` runs on a background
  // thread with the outcome.
  virtual void send(HttpRequest request, std::function<void(HttpReply)> done) = 0;
  // Runs other work that must stay off the main thread (files, the engine)
  // on a thread of the session's.
  virtual void background(std::function<void()> work) = 0;
};

class CurlSession final : public HttpSession {
 public:
  CurlSession() = default;
  // Ends requests still running and waits for their threads.
  ~CurlSession() override;
  void send(HttpRequest request, std::function<void(HttpReply)> done) override;
  void background(std::function<void()> work) override;

 private:
  struct Running {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::mutex mutex_;
  std::vector<Running> running_;
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace zarvik::app
