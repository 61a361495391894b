#include "Interactive.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Composer.h"
#include "KeyboardLayout.h"
#include "SuggestionEngine.h"
#include "TerminalText.h"
#include "unicode.h"

namespace zarvik::console {
namespace {

termios saved_terminal;
bool raw_mode = false;

void restore_terminal() {
  if (raw_mode) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_terminal);
  raw_mode = false;
}

void enter_raw_mode() {
  tcgetattr(STDIN_FILENO, &saved_terminal);
  termios raw = saved_terminal;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  raw_mode = true;
}

void write_out(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(STDOUT_FILENO, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Signals only raise a flag and wake the main loop through its pipe; the
// loop does the work.
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t asked_to_quit = 0;
int wake_fd = -1;

void on_signal(int signal) {
  if (signal == SIGWINCH) resized = 1;
  else asked_to_quit = 1;
  const int saved = errno;
  char byte = 2;
  [[maybe_unused]] auto n = ::write(wake_fd, &byte, 1);
  errno = saved;
}

void catch_signals() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGWINCH, SIGHUP, SIGTERM}) sigaction(signal, &action, nullptr);
}

struct TerminalSize {
  int rows = 24;
  int columns = 80;
};

TerminalSize terminal_size() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {};
  return {ws.ws_row, ws.ws_col};
}

// Builds suggestion lists off the main thread; only the newest request is
// worth computing, and the main loop is woken through a pipe.
class Worker {
 public:
  Worker(std::shared_ptr<SuggestionEngine> engine, int wake_fd) : engine_(std::move(engine)), wake_fd_(wake_fd) {
    thread_ = std::thread([this] { run(); });
  }
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }
  void request(std::string roman, SuggestionOptions options, std::vector<std::string> context) {
    {
      std::lock_guard lock(mutex_);
      pending_ = Request{std::move(roman), options, std::move(context)};
    }
    cv_.notify_one();
  }
  std::optional<Suggestions> take_result() {
    std::lock_guard lock(mutex_);
    auto r = std::move(result_);
    result_.reset();
    return r;
  }

 private:
  struct Request {
    std::string roman;
    SuggestionOptions options;
    std::vector<std::string> context;
  };
  void run() {
    for (;;) {
      Request req;
      {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return stop_ || pending_.has_value(); });
        if (stop_) return;
        req = std::move(*pending_);
        pending_.reset();
      }
      Suggestions list = engine_->suggestions(req.roman, req.options, req.context);
      {
        std::lock_guard lock(mutex_);
        result_ = std::move(list);
      }
      char byte = 1;
      [[maybe_unused]] auto n = ::write(wake_fd_, &byte, 1);
    }
  }

  std::shared_ptr<SuggestionEngine> engine_;
  int wake_fd_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::optional<Request> pending_;
  std::optional<Suggestions> result_;
  bool stop_ = false;
};

// Reads one key from the terminal; escape sequences for the arrows and
// shift-tab are decoded. Returns false at the end of input.
struct TermKey {
  Composer::Key key = Composer::Key::other();
  Composer::Modifiers modifiers;
  char control = 0;  // Ctrl-letter as its letter ('c', 'd', 'l'), else 0
};

bool byte_ready(int timeout_ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, timeout_ms) > 0;
}

bool read_byte(unsigned char& b) {
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, &b, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

bool read_key(TermKey& out) {
  unsigned char b;
  if (!read_byte(b)) return false;
  out = TermKey{};
  if (b == 0x1b) {
    if (!byte_ready(40)) {
      out.key = Composer::Key::escape();
      return true;
    }
    unsigned char b1, b2;
    if (!read_byte(b1)) return false;
    if (b1 != '[' && b1 != 'O') {
      out.key = Composer::Key::escape();
      return true;
    }
    if (!read_byte(b2)) return false;
    switch (b2) {
      case 'A': out.key = Composer::Key::up(); break;
      case 'B': out.key = Composer::Key::down(); break;
      case 'C': out.key = Composer::Key::right(); break;
      case 'D': out.key = Composer::Key::left(); break;
      case 'Z':
        out.key = Composer::Key::tab();
        out.modifiers.rawValue = Composer::Modifiers::shift;
        break;
      default:
        // skip the rest of a longer sequence (function keys and the like)
        while (!(b2 >= 0x40 && b2 <= 0x7e) && byte_ready(10) && read_byte(b2)) {}
        out.key = Composer::Key::other();
    }
    return true;
  }
  if (b == '\r' || b == '\n') out.key = Composer::Key::enter();
  else if (b == 0x7f || b == 0x08) out.key = Composer::Key::backspace();
  else if (b == '\t') out.key = Composer::Key::tab();
  else if (b == ' ') out.key = Composer::Key::space();
  else if (b < 0x20) {
    out.control = static_cast<char>('a' + b - 1);
    out.key = Composer::Key::character(std::string(1, out.control));
    out.modifiers.rawValue = Composer::Modifiers::control;
  } else {
    std::string ch(1, static_cast<char>(b));
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    while (more-- > 0 && read_byte(b)) ch.push_back(static_cast<char>(b));
    // bytes that are no character are no key
    out.key = unicode::valid_utf8(ch) ? Composer::Key::character(ch) : Composer::Key::other();
  }
  return true;
}

// A number being typed takes its digits: 1971 must not stop at ১৯৭ because
// 1 picked the first suggestion.
bool is_number(const std::string& roman) {
  return !roman.empty() && std::all_of(roman.begin(), roman.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The numbered candidates after the list's label. Candidates before the
// selected one give way when it would be cut off; each keeps its number, so
// a digit picks what it shows.
void append_candidates(std::vector<Span>& list, const Suggestions& s, int columns) {
  auto number = [](size_t i) { return " " + std::to_string(i + 1) + "."; };
  const size_t count = s.candidates.size();
  const size_t selected =
      s.selectedIndex >= 0 && static_cast<size_t>(s.selectedIndex) < count ? static_cast<size_t>(s.selectedIndex) : 0;
  int upToSelected = 0;
  for (const auto& span : list) upToSelected += columnsOf(span.text);
  for (size_t i = 0; i <= selected && i < count; ++i) upToSelected += columnsOf(number(i) + s.candidates[i]);
  size_t first = 0;
  const std::string gap = " \u2026";
  while (first < selected && upToSelected > columns - 1) {  // a column stays for the ellipsis at the end
    upToSelected -= columnsOf(number(first) + s.candidates[first]);
    if (++first == 1) upToSelected += columnsOf(gap);
  }
  if (first > 0) list.push_back({gap});
  for (size_t i = first; i < count; ++i) {
    const bool chosen = static_cast<int64_t>(i) == s.selectedIndex;
    list.push_back({number(i)});
    list.push_back({s.candidates[i], chosen ? "\x1b[7m" : "", chosen ? "\x1b[27m" : ""});
  }
}

void pop_scalar(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
}

}  // namespace

int runInteractive(const std::shared_ptr<SuggestionEngine>& engine) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  wake_fd = pipe_fds[1];
  Composer composer(engine);
  // Enter ends the line as well as the word: a pasted text keeps its lines.
  Composer::Options options = composer.options();
  options.enterAddsNewline = true;
  composer.setOptions(options);
  Worker worker(engine, pipe_fds[1]);

  std::vector<std::string> layouts{"phonetic"};
  for (const auto& l : KeyboardLayout::all()) layouts.push_back(l.id);
  size_t layout = 0;

  enter_raw_mode();
  std::atexit(restore_terminal);
  catch_signals();
  TerminalSize size = terminal_size();

  std::string line;  // what the host holds on the current line
  std::vector<std::string> predictions;
  std::string requested;  // the spelling whose list was last asked for

  // The line being typed and the list below it are drawn afresh on each
  // change, each within the terminal's width, so nothing wraps and the
  // terminal scrolls at most once (when the line starts on its last row).
  // The list is drawn first: the cursor then rests where the text ends, as
  // the terminal measures it.
  auto render = [&] {
    const int columns = size.columns - 1;  // the last column stays free for the cursor
    std::string out = "\r\x1b[J";
    if (size.rows >= 2) {
      std::vector<Span> list{{"[" + layouts[layout] + "]"}};
      if (composer.isComposing()) {
        if (auto s = composer.suggestions()) append_candidates(list, *s, columns);
      } else if (!predictions.empty()) {
        list.push_back({" next:"});
        for (const auto& p : predictions) list.push_back({" " + p});
      }
      out += "\r\n" + fitLine(list, columns, false) + "\x1b[A\r";
    }
    out += fitLine({{line}, {composer.preedit(), "\x1b[4m", "\x1b[24m"}}, columns, true);
    write_out(out);
  };
  auto after_commit = [&](const std::optional<std::string>& text) {
    if (!text) return;
    line += *text;
    predictions = composer.nextWords(5);
  };
  // The finished line goes to the scrollback whole; the terminal wraps it.
  auto end_line = [&] {
    write_out("\r\x1b[J" + line + "\r\n");
    line.clear();
  };

  write_out(
      "Zarvik console. Type Latin letters; Space/Enter commit, arrows or Tab\r\n"
      "move, 1-9 pick, Esc keeps the plain conversion, Ctrl-L switches the\r\n"
      "layout, Ctrl-D quits.\r\n\r\n");
  render();
  while (!asked_to_quit) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {pipe_fds[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents & POLLIN) {
      char buf[64];
      while (::read(pipe_fds[0], buf, sizeof buf) > 0) {}
      if (asked_to_quit) break;
      if (resized) {
        resized = 0;
        size = terminal_size();
      }
      if (auto list = worker.take_result(); list && list->roman == composer.roman()) composer.setSuggestions(*list);
      render();
    }
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;

    TermKey k;
    if (!read_key(k)) break;
    if (k.control == 'd' || k.control == 'c') break;
    if (k.control == 'l') {
      after_commit(composer.commit());
      layout = (layout + 1) % layouts.size();
      composer.setLayout(layouts[layout], {});
      render();
      continue;
    }
    // a digit picks a candidate while a list shows, unless it goes on a number
    if (k.key.kind() == Composer::Key::Kind::character && k.key.text().size() == 1 && k.key.text()[0] >= '1' &&
        k.key.text()[0] <= '9' && composer.isComposing() && layouts[layout] == "phonetic" &&
        !is_number(composer.roman())) {
      if (auto s = composer.suggestions(); s && static_cast<size_t>(k.key.text()[0] - '1') < s->candidates.size()) {
        after_commit(composer.select(k.key.text()[0] - '1'));
        render();
        continue;
      }
    }

    auto response = composer.handle(k.key, k.modifiers);
    after_commit(response.commit);
    if (!response.handled) {
      // what the host does with a key the input method let through
      switch (k.key.kind()) {
        case Composer::Key::Kind::character:
          if (!k.control) line += k.key.text();
          break;
        case Composer::Key::Kind::space: line += ' '; break;
        case Composer::Key::Kind::tab: line += '\t'; break;
        case Composer::Key::Kind::backspace: pop_scalar(line); break;
        case Composer::Key::Kind::enter: end_line(); break;
        default: break;
      }
      if (k.key.kind() != Composer::Key::Kind::enter && k.key.kind() != Composer::Key::Kind::space) {
        predictions.clear();
      }
    }
    if (composer.isComposing()) {
      predictions.clear();
      if (composer.roman() != requested && !composer.roman().empty()) {
        requested = composer.roman();
        worker.request(requested, composer.suggestionOptions(), composer.contextWords());
      }
    } else {
      requested.clear();
    }
    render();
  }
  // Quitting is leaving the input method: what is pending is committed and
  // what was learned is kept, as when the input method is switched away.
  after_commit(composer.commit());
  if (line.empty()) write_out("\r\x1b[J");
  else end_line();
  engine->saveLearned();
  restore_terminal();
  return 0;
}

}  // namespace zarvik::console
