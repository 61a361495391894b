// Drives the interactive console host through a pseudo-terminal, as a person
// at a terminal (or tmux send-keys) would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a terminal shows after the program's output: its rows, the cursor and
// the rows scrolled off the top. Rows do not wrap, so a row wider than the
// terminal shows as such. Columns are counted in bytes, which is enough for a
// program that clears a row before it writes to it.
struct Screen {
  std::vector<std::string> scrolled, rows;
  size_t row = 0, column = 0;

  Screen(const std::string& bytes, size_t height) : rows(height) {
    size_t saved_row = 0, saved_column = 0;
    for (size_t i = 0; i < bytes.size();) {
      const char c = bytes[i];
      if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
        if (end == bytes.size()) break;
        const int n = std::atoi(bytes.substr(i + 2, end - i - 2).c_str());
        switch (bytes[end]) {
          case 'A': row -= std::min<size_t>(row, std::max(n, 1)); break;
          case 'B': row = std::min(height - 1, row + std::max(n, 1)); break;
          case 'K': clear_row(); break;
          case 'J':
            clear_row();
            for (size_t r = row + 1; r < height; ++r) rows[r].clear();
            break;
          case 's': saved_row = row, saved_column = column; break;
          case 'u': row = saved_row, column = saved_column; break;
          default: break;  // looks (m) and the rest do not move text
        }
        i = end + 1;
      } else if (c == '\x1b') {
        i += 2;
      } else if (c == '\r') {
        column = 0, ++i;
      } else if (c == '\n') {
        if (row + 1 < height) {
          ++row;
        } else {
          scrolled.push_back(rows.front());
          rows.erase(rows.begin());
          rows.emplace_back();
        }
        ++i;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        ++i;
      } else {
        size_t end = i;
        while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) >= 0x20) && bytes[end] != 0x7f) ++end;
        std::string& r = rows[row];
        if (r.size() < column) r.resize(column, ' ');
        r.replace(column, std::min(end - i, r.size() - column), bytes, i, end - i);
        column += end - i;
        i = end;
      }
    }
  }
  std::string below_cursor() const { return row + 1 < rows.size() ? rows[row + 1] : ""; }
  void clear_row() { rows[row].resize(std::min(rows[row].size(), column)); }

  // Every row ever shown and still readable, scrolled ones first.
  std::vector<std::string> all() const {
    std::vector<std::string> out = scrolled;
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
  }
  size_t rows_containing(const std::string& text) const {
    auto every = all();
    return std::count_if(every.begin(), every.end(), [&](const std::string& r) { return r.find(text) != r.npos; });
  }
  bool has_row(const std::string& text) const {
    auto every = all();
    return std::find(every.begin(), every.end(), text) != every.end();
  }
  std::string text() const {
    std::string out;
    for (const auto& r : all()) out += r + "\n";
    return out;
  }
};

// Columns a terminal gives the text, by the C library's own measure.
int columns_of(const std::string& text) {
  static const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  if (!utf8) return static_cast<int>(text.size());
  std::wstring wide(text.size() + 1, L'\0');
  const size_t n = std::mbstowcs(wide.data(), text.c_str(), wide.size());
  if (n == static_cast<size_t>(-1)) return -1;
  return wcswidth(wide.c_str(), n);
}

class ConsoleSession {
 public:
  explicit ConsoleSession(std::vector<std::string> args = {}, unsigned short rows = 24, unsigned short columns = 80)
      : rows_(rows) {
    home_ = std::filesystem::temp_directory_path() /
            ("zarvik-console-" + std::to_string(getpid()) + "-" + std::to_string(sessions_++));
    std::filesystem::create_directories(home_);
    const std::string errors = (home_ / "stderr").string();
    winsize size{rows, columns, 0, 0};
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("XDG_DATA_HOME", home_.c_str(), 1);
      setenv("TERM", "xterm", 1);
      setenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "1", 1);  // no real server from a test
      if (int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600); err >= 0) dup2(err, STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(ZARVIK_CONSOLE)};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(ZARVIK_CONSOLE, argv.data());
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
  // Waits (up to ten seconds) until the terminal shows `text`: suggestions
  // come from a worker thread, and a loaded machine is slow.
  bool shows(const std::string& text) {
    return shows([&](const Screen& screen) { return screen.text().find(text) != std::string::npos; });
  }
  bool shows(const std::function<bool(const Screen&)>& wanted) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!wanted(screen())) {
      if (std::chrono::steady_clock::now() > until) return false;
      read_for(std::chrono::milliseconds(100));
    }
    return true;
  }
  Screen screen() const { return Screen(raw_, rows_); }
  // Everything written so far, escape sequences removed.
  std::string transcript() const {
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
  // As a window manager does when the window changes size: the program gets
  // SIGWINCH.
  void resize(unsigned short rows, unsigned short columns) {
    winsize size{rows, columns, 0, 0};
    ioctl(fd_, TIOCSWINSZ, &size);
    rows_ = rows;
    read_for(std::chrono::milliseconds(300));
  }
  // The terminal goes away, as when its window is closed.
  void hang_up() {
    close(fd_);
    fd_ = -1;
  }
  // The exit status once the program has quit by itself (within ten seconds).
  std::optional<int> exit_status() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      if (fd_ >= 0) read_for(std::chrono::milliseconds(100), true);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        if (fd_ >= 0) read_for(std::chrono::milliseconds(100), true);
        return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }
  std::string errors() const { return read_file(home_ / "stderr"); }
  std::string learned() const { return read_file(home_ / "Zarvik" / "learned.json"); }

 private:
  static std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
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

  static inline int sessions_ = 0;
  std::filesystem::path home_;
  size_t rows_;
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string raw_;
};

// The word after "<n>." in the list the terminal shows.
std::string candidate(const Screen& screen, int n) {
  const std::string mark = " " + std::to_string(n) + ".";
  for (const auto& r : screen.rows) {
    if (size_t at = r.find(mark); r.rfind("[phonetic]", 0) == 0 && at != r.npos) {
      at += mark.size();
      return r.substr(at, r.find(' ', at) - at);
    }
  }
  return {};
}

TEST(ConsoleHost, TypesCommitsAndQuitsInATerminal) {
  ConsoleSession s;
  ASSERT_TRUE(s.shows("Ctrl-D quits")) << s.transcript();
  s.send("ami");
  EXPECT_TRUE(s.shows("1.আমি")) << s.transcript();
  s.send(" bhalo");
  EXPECT_TRUE(s.shows("1.ভাল")) << s.transcript();
  s.send("\x1b[B");  // down: the second candidate
  s.send("\r");
  s.send("kemon");
  s.send("\x1b");  // escape keeps the plain conversion
  s.send("\x0c");  // Ctrl-L: the first fixed layout
  s.send("km");
  s.send("\x04");  // Ctrl-D
  EXPECT_EQ(s.exit_status(), 0);
  const std::string transcript = s.transcript();
  EXPECT_NE(transcript.find("আমি "), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("কেমন"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("[probhat]"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("কম"), std::string::npos) << transcript;
}

TEST(ConsoleHost, RedrawsInPlaceOnTheLastRow) {
  ConsoleSession s({}, 8, 60);
  ASSERT_TRUE(s.shows("Ctrl-D quits")) << s.transcript();
  s.send("ek\rdui\rtin\rchar\r");  // the line being typed reaches the bottom
  for (char key : std::string("ami tumi")) s.send(std::string(1, key));
  ASSERT_TRUE(s.shows("1.তুমি")) << s.transcript();

  const Screen screen = s.screen();
  EXPECT_EQ(screen.row, 6u) << screen.text();
  EXPECT_EQ(screen.rows[6], "আমি তুমি") << screen.text();
  EXPECT_EQ(screen.rows[7].rfind("[phonetic] 1.তুমি", 0), 0u) << screen.text();
  EXPECT_EQ(screen.rows_containing("আমি"), 1u) << screen.text();
  for (const char* line : {"এক", "দুই", "তিন"}) EXPECT_EQ(screen.rows_containing(line), 1u) << line << screen.text();
}

TEST(ConsoleHost, KeepsTheLineAndTheListWithinTheWidth) {
  ConsoleSession s({}, 10, 30);
  ASSERT_TRUE(s.shows("Ctrl-D quits")) << s.transcript();
  s.send("ami tumi kemon acho ami bhalo achi tumi kothay jabe ami bhalo");
  ASSERT_TRUE(s.shows("1.ভাল")) << s.transcript();
  for (int width : {30, 20}) {
    if (width != 30) {
      s.resize(10, static_cast<unsigned short>(width));
      ASSERT_TRUE(s.shows([&](const Screen& screen) { return columns_of(screen.below_cursor()) <= width; }))
          << s.screen().text();
    }
    const Screen screen = s.screen();
    const std::string& text = screen.rows[screen.row];
    const std::string list = screen.below_cursor();
    EXPECT_LE(columns_of(text), width) << text;
    EXPECT_LE(columns_of(list), width) << list;
    EXPECT_EQ(text.rfind("…", 0), 0u) << "the start gives way: " << text;
    EXPECT_TRUE(text.ends_with(" ভাল")) << text;
    EXPECT_TRUE(list.ends_with("…")) << list;
  }
  s.send("\x1b[B\x1b[B\x1b[B");  // the fourth candidate is chosen: the first ones give way
  ASSERT_TRUE(s.shows(" 4.")) << s.screen().text();
  const std::string list = s.screen().below_cursor();
  EXPECT_EQ(list.rfind("[phonetic] … ", 0), 0u) << list;
  EXPECT_NE(list.find(" 4."), std::string::npos) << list;
  EXPECT_LE(columns_of(list), 20) << list;
}

TEST(ConsoleHost, CommitsOneLinePerPastedLine) {
  for (const char* paste : {"ami\rtumi\r", "ami\ntumi\n"}) {
    ConsoleSession s;
    ASSERT_TRUE(s.shows("Ctrl-D quits")) << s.transcript();
    s.send(paste);
    s.send("\x04");
    EXPECT_EQ(s.exit_status(), 0);
    const Screen screen = s.screen();
    EXPECT_TRUE(screen.has_row("আমি") && screen.has_row("তুমি")) << screen.text();
  }
}

TEST(ConsoleHost, ADigitExtendsANumberAndPicksOtherwise) {
  for (std::string number : {"1971", "11"}) {
    ConsoleSession s;
    ASSERT_TRUE(s.shows("Ctrl-D quits")) << s.transcript();
    for (char digit : number) {
      s.send(std::string(1, digit));
      s.shows("[phonetic] 1.");  // the list is there before the next key, as when a person types
    }
    s.send("\r");
    const std::string bangla = number == "1971" ? "১৯৭১" : "১১";
    EXPECT_TRUE(s.screen().has_row(bangla)) << number << "\n" << s.screen().text();
  }
  ConsoleSession s;
  ASSERT_TRUE(s.shows("Ctrl-D quits")) << s.transcript();
  s.send("ami");
  ASSERT_TRUE(s.shows(" 2.")) << s.transcript();
  const std::string second = candidate(s.screen(), 2);
  s.send("2\r");
  EXPECT_TRUE(s.screen().has_row(second)) << second << "\n" << s.screen().text();
}

TEST(ConsoleHost, SavesWhatItLearnedAtQuit) {
  for (const char* quit : {"\x04", "\x03", ""}) {  // Ctrl-D, Ctrl-C, the terminal closed
    ConsoleSession s;
    ASSERT_TRUE(s.shows("Ctrl-D quits")) << s.transcript();
    s.send("ami tumi ");
    if (*quit) s.send(quit);
    else s.hang_up();
    EXPECT_EQ(s.exit_status(), 0);
    EXPECT_NE(s.learned().find("\"তুমি\""), std::string::npos) << s.learned();
  }
}

// The console fed from a pipe, as `echo … | scripts/run` does, over a data
// folder of its own.
struct Piped {
  std::string out, err;
  int status = -1;
};

Piped pipe_through(const std::vector<std::string>& args, const std::string& input,
                   const std::filesystem::path& data_home) {
  Piped result;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    setenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "1", 1);
    std::vector<char*> argv{const_cast<char*>(ZARVIK_CONSOLE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ZARVIK_CONSOLE, argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  [[maybe_unused]] auto written = write(in[1], input.data(), input.size());
  close(in[1]);
  // Both outputs are read together, so neither pipe fills while the other waits.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&result.out, &result.err};
  for (int open = 2; open > 0;) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(ConsoleHost, PipedLinesCommitTheFirstSuggestionAndPlainGivesTheConversion) {
  const auto home = std::filesystem::temp_directory_path() / ("zarvik-piped-" + std::to_string(getpid()));
  std::filesystem::create_directories(home / "Zarvik");
  // An own word, as the dictionary page writes it.
  std::ofstream(home / "Zarvik" / "user-dictionary.json")
      << R"([{"id":"0F8E5C33-3C2B-4F3A-9A3B-2E3F4A5B6C7D","roman":"zvk","text":"জেডভিকে"}])";
  struct Case {
    std::vector<std::string> args;
    std::string in, out;
  } cases[] = {
      // Typed, each word is the one Space would commit; the bare conversion
      // is what a pipe gave before.
      {{}, "amar sonar bangla\ntomay shadhin\n", "আমার সোনার বাংলা\nতোমায় স্বাধীন\n"},
      {{"--plain"}, "sonar tomay shadhin\n", "সনার তমায় শাধিন\n"},
      // Marks the composer does not take end the word and stay as typed.
      {{}, "ami, tumi!\r\n\n", "আমি, তুমি!\n\n"},
      {{}, "zvk\n", "জেডভিকে\n"},
      {{"--plain"}, "zvk\n", "যভক\n"},
  };
  for (const auto& c : cases) {
    const Piped p = pipe_through(c.args, c.in, home);
    EXPECT_EQ(p.status, 0) << c.in << p.err;
    EXPECT_EQ(p.out, c.out) << c.in;
  }
  // What typing taught the engine is kept, as at the end of an interactive run.
  std::ifstream learned(home / "Zarvik" / "learned.json");
  std::stringstream text;
  text << learned.rdbuf();
  EXPECT_NE(text.str().find("\"তোমায়\""), std::string::npos) << text.str();

  // A list that is not a list is said and not used; nothing is written over it.
  std::ofstream(home / "Zarvik" / "user-dictionary.json") << "{not json";
  const Piped broken = pipe_through({}, "ami\n", home);
  EXPECT_EQ(broken.out, "আমি\n");
  EXPECT_NE(broken.err.find("user-dictionary.json is not a word list"), std::string::npos) << broken.err;
  std::ifstream kept(home / "Zarvik" / "user-dictionary.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{not json");
  std::filesystem::remove_all(home);
}

TEST(ConsoleHost, AnswersHelpAndRefusesUnknownOptions) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--help"}, 0, "Usage: zarvik-console", ""},
      {{"-h"}, 0, "--layout <id>", ""},
      {{"--bogus"}, 2, "", "zarvik-console: unknown option '--bogus'"},
      {{"--layout"}, 2, "", "--layout needs a layout id"},
      {{"ami"}, 2, "", "unexpected argument 'ami'"},
      {{"--plain", "--layout", "probhat"}, 2, "", "--plain and --layout do not go together"},
  };
  for (const auto& c : cases) {
    ConsoleSession s(c.args);  // a terminal on standard input: nothing is read from it
    EXPECT_EQ(s.exit_status(), c.status) << c.args[0];
    EXPECT_NE(s.transcript().find(c.out), std::string::npos) << s.transcript();
    if (*c.err) EXPECT_NE(s.errors().find(c.err), std::string::npos) << s.errors();
    else EXPECT_EQ(s.errors(), "");
  }
}

}  // namespace
