// Drives the interactive console host through a pseudo-terminal, as a person
// at a terminal (or tmux send-keys) would.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

class ConsoleSession {
 public:
  ConsoleSession() {
    home_ = std::filesystem::temp_directory_path() / ("zarvik-console-" + std::to_string(getpid()));
    std::filesystem::create_directories(home_);
    pid_ = forkpty(&fd_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      setenv("XDG_DATA_HOME", home_.c_str(), 1);
      setenv("TERM", "xterm", 1);
      setenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "1", 1);  // no real server from a test
      execl(ZARVIK_CONSOLE, ZARVIK_CONSOLE, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~ConsoleSession() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
    std::filesystem::remove_all(home_);
  }

  // Sends keys, then reads what comes back for a moment.
  void send(const std::string& keys) {
    [[maybe_unused]] auto n = write(fd_, keys.data(), keys.size());
    read_for(std::chrono::milliseconds(300));
  }
  // Waits (up to ten seconds) until the screen shows `text`: suggestions come
  // from a worker thread, and a loaded machine is slow.
  bool shows(const std::string& text) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (screen().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until) return false;
      read_for(std::chrono::milliseconds(100));
    }
    return true;
  }
  // Everything shown so far, escape sequences removed.
  std::string screen() const {
    std::string out;
    for (size_t i = 0; i < raw_.size(); ++i) {
      if (raw_[i] == '\x1b') {
        ++i;
        if (i < raw_.size() && raw_[i] == '[') {
          while (i + 1 < raw_.size() && !(raw_[i + 1] >= 0x40 && raw_[i + 1] <= 0x7e)) ++i;
          ++i;
        }
        continue;
      }
      out += raw_[i];
    }
    return out;
  }
  bool exited() {
    read_for(std::chrono::milliseconds(2000), true);
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return false;
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  void read_for(std::chrono::milliseconds quiet, bool until_eof = false) {
    char buf[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return;
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) return;
      raw_.append(buf, static_cast<size_t>(n));
      if (!until_eof && raw_.size() > (1 << 20)) return;
    }
  }

  std::filesystem::path home_;
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string raw_;
};

TEST(ConsoleHost, TypesCommitsAndQuitsInATerminal) {
  ConsoleSession s;
  ASSERT_TRUE(s.shows("Ctrl-D quits")) << s.screen();
  s.send("ami");
  EXPECT_TRUE(s.shows("1.আমি")) << s.screen();
  s.send(" bhalo");
  EXPECT_TRUE(s.shows("1.ভাল")) << s.screen();
  s.send("\x1b[B");  // down: the second candidate
  s.send("\r");
  s.send("kemon");
  s.send("\x1b");  // escape keeps the plain conversion
  s.send("\x0c");  // Ctrl-L: the first fixed layout
  s.send("km");
  s.send("\x04");  // Ctrl-D
  EXPECT_TRUE(s.exited());
  const std::string screen = s.screen();
  EXPECT_NE(screen.find("আমি "), std::string::npos) << screen;
  EXPECT_NE(screen.find("কেমন"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[probhat]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("কম"), std::string::npos) << screen;
}

}  // namespace
