// A stand-in of the maker's service on 127.0.0.1 (tools/account-server),
// a main queue for request threads to post to, and a browser stand-in that
// follows the start page's redirect back to the program.
#pragma once

#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "HttpSession.h"
#include "fakes/ManualScheduler.h"

namespace zarvik::app {

using nlohmann::json;

// The service stand-in, started once for the whole test program.
class Service {
 public:
  static Service& shared() {
    static Service service;
    return service;
  }
  std::string site() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void control(const json& settings) {
    HttpRequest r{"POST", site() + "/control", {{"Content-Type", "application/json"}}, settings.dump()};
    if (performHttp(r).status != 200) std::abort();
  }
  json log() {
    HttpRequest r;
    r.url = site() + "/log";
    auto reply = performHttp(r);
    json all = json::parse(reply.body);
    json seen = json::array();
    for (auto& entry : all)
      if (entry["path"] != "/log") seen.push_back(entry);
    return seen;
  }
  json requests(const std::string& path) {
    json found = json::array();
    for (auto& entry : log())
      if (entry["path"].get<std::string>().starts_with(path)) found.push_back(entry);
    return found;
  }

 private:
  Service() {
    int out[2];
    if (::pipe(out) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execlp("python3", "python3", ZARVIK_ACCOUNT_SERVER, "--port", "0", nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* f = ::fdopen(out[0], "r");
    if (std::fscanf(f, "port %d", &port_) != 1) std::abort();
    std::atexit([] {
      ::kill(shared().pid_, SIGTERM);
      ::waitpid(shared().pid_, nullptr, 0);
    });
  }
  pid_t pid_ = -1;
  int port_ = 0;
};

// The main queue of the tests: tasks posted from request threads wait here
// until the test thread runs them; timed work runs on a manual clock.
class TestMain final : public platform::Scheduler {
 public:
  platform::ManualClock clock;
  platform::ManualScheduler timed{clock};
  Token after(double s, Task t) override { return timed.after(s, std::move(t)); }
  Token every(double s, Task t) override { return timed.every(s, std::move(t)); }
  void cancel(Token t) override { timed.cancel(t); }
  void post(Task task) override {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
    wake_.notify_all();
  }
  // Runs posted tasks until `done` holds or the time is up.
  bool runUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      std::unique_lock lock(mutex_);
      if (!wake_.wait_until(lock, end, [&] { return !posted_.empty(); })) return done();
      Task task = std::move(posted_.front());
      posted_.pop_front();
      lock.unlock();
      task();
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> posted_;
};

// What the browser does with the start page: asks for it and follows its
// redirect, which ends at the program's own scheme.
std::optional<std::string> browse(const std::string& address) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
  std::optional<std::string> target;
  if (curl_easy_perform(curl) == CURLE_OK) {
    char* location = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    if (location) target = location;
  }
  curl_easy_cleanup(curl);
  return target;
}

}  // namespace zarvik::app
