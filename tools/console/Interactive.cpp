#include "Interactive.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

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

bool read_byte(unsigned char& b) { return ::read(STDIN_FILENO, &b, 1) == 1; }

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
        while (!(b2 >= 0x40 && b2 <= 0x7e) && byte_ready(10) && read_byte(b2)) {
        }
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
    out.key = Composer::Key::character(ch);
  }
  return true;
}

void pop_scalar(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
}

}  // namespace

int runInteractive() {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return 1;
  auto engine = SuggestionEngine::shared();
  Composer composer(engine);
  Worker worker(engine, pipe_fds[1]);

  std::vector<std::string> layouts{"phonetic"};
  for (const auto& l : KeyboardLayout::all()) layouts.push_back(l.id);
  size_t layout = 0;

  enter_raw_mode();
  std::atexit(restore_terminal);

  std::string line;  // what the host holds on the current line
  std::vector<std::string> predictions;
  std::string requested;  // the spelling whose list was last asked for

  auto render = [&] {
    std::string out = "\r\x1b[K" + line + "\x1b[4m" + composer.preedit() + "\x1b[24m";
    std::string list = "[" + layouts[layout] + "]";
    if (composer.isComposing()) {
      if (auto s = composer.suggestions()) {
        for (size_t i = 0; i < s->candidates.size(); ++i) {
          bool selected = static_cast<int64_t>(i) == s->selectedIndex;
          list += " " + std::to_string(i + 1) + "." + (selected ? "\x1b[7m" : "") + s->candidates[i] +
                  (selected ? "\x1b[27m" : "");
        }
      }
    } else if (!predictions.empty()) {
      list += " next:";
      for (const auto& p : predictions) list += " " + p;
    }
    // the list goes on the line below; the cursor returns to the text
    out += "\x1b[s\n\r\x1b[K" + list + "\x1b[u";
    write_out(out);
  };
  auto after_commit = [&](const std::optional<std::string>& text) {
    if (!text) return;
    line += *text;
    predictions = composer.nextWords(5);
  };

  write_out("Zarvik console. Type Latin letters; Space/Enter commit, arrows or Tab move, 1-9 pick, Esc keeps the\r\n"
            "plain conversion, Ctrl-L switches the layout, Ctrl-D quits.\r\n\r\n");
  render();
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {pipe_fds[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents & POLLIN) {
      char buf[64];
      [[maybe_unused]] auto n = ::read(pipe_fds[0], buf, sizeof buf);
      if (auto list = worker.take_result(); list && list->roman == composer.roman()) composer.setSuggestions(*list);
      render();
    }
    if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;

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
    // a digit picks a candidate while a list shows
    if (k.key.kind() == Composer::Key::Kind::character && k.key.text().size() == 1 && k.key.text()[0] >= '1' &&
        k.key.text()[0] <= '9' && composer.isComposing() && layouts[layout] == "phonetic") {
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
        case Composer::Key::Kind::enter:
          write_out("\r\x1b[K" + line + "\r\n");
          line.clear();
          break;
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
  after_commit(composer.commit());
  write_out("\r\x1b[K" + line + "\r\n\x1b[K");
  restore_terminal();
  return 0;
}

}  // namespace zarvik::console
