// A small HTTP/1.1 server on 127.0.0.1 with an ephemeral port, serving
// fixed answers by path from its own thread, one connection at a time.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::string location;  // for redirects
  };

  // Binds port 0 on loopback so the kernel picks a free port, then reads the chosen port back with
  // getsockname for url().
  LocalHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LocalHttpServer() {
    // serve polls with a 50 ms timeout, so it notices stop_ and the join returns within about that
    // long.
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  void answer(const std::string& path, Answer a) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(a);
  }
  void file(const std::string& path, const std::filesystem::path& from) {
    std::ifstream in(from, std::ios::binary);
    // Reads the whole file into one 200 answer.
    answer(path, {200, std::string((std::istreambuf_iterator<char>(in)), {}), {}});
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string request;
      char buffer[4096];
      // Reads only up to the end of the headers; any request body is ignored.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, size_t(n));
      }
      const size_t space = request.find(' ');
      // The request target between the first two spaces, query included, is the lookup key.
      const std::string path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
      // Paths without a registered answer get a 404.
      Answer a{404, "not here", {}};
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
        if (auto it = answers_.find(path); it != answers_.end()) a = it->second;
      }
      // Content-Length together with Connection: close tells the client where the body ends; the
      // reason phrase is a fixed placeholder.
      std::string head = "HTTP/1.1 " + std::to_string(a.status) +
                         " X\r\nContent-Length: " + std::to_string(a.body.size()) + "\r\nConnection: close\r\n";
      if (!a.location.empty()) head += "Location: " + a.location + "\r\n";
      head += "\r\n";
      sendAll(client, head);
      sendAll(client, a.body);
      ::shutdown(client, SHUT_WR);
      ::close(client);
    }
  }
  // MSG_NOSIGNAL keeps a client that hung up from raising SIGPIPE; a failed send abandons the rest
  // of the data.
  static void sendAll(int fd, const std::string& data) {
    for (size_t done = 0; done < data.size();) {
      const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += size_t(n);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  // Guards answers_ and requests_, which both the test thread and the serving thread touch.
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
  std::thread thread_;
};
