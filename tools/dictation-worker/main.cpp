// A stand-in for the dictation worker: it speaks the worker's command line
// and output lines exactly, so the application's dictation can be tried and
// tested on a computer without a speech recogniser. It keeps its
// configuration and "models" (small placeholder files) in the dictation
// folder ($ZARVIK_DICTATION_HOME, else ~/.local/share/Zarvik/dictation),
// and records nothing: a recording reports made-up levels until "stop" and
// answers with a fixed transcript ($ZARVIK_DICTATION_TRANSCRIPT to choose).
//
// Tests script it with $ZARVIK_DICTATION_SCRIPT, a file of sections headed
// "[verb]" whose lines run in order in place of the verb's usual work:
//   line TEXT       TEXT and a line feed, in one write
//   write TEXT      TEXT as it stands ("\n" in it is a line feed), in one write
//   split N TEXT    TEXT and a line feed, N bytes per write, 20 ms apart
//   big N           a line of N letters
//   wait-stop       reads its input until the line "stop"
//   read-input      reads its input to the end
//   close-input     closes its standard input
//   grandchild      starts a helper in its process group that keeps the
//                   output open and sleeps; its id goes to grandchild.pid
//   sleep MS        waits
//   hang            waits for ever
//   default         does the verb's usual work
//   exit N          ends with status N
// Every run writes its arguments, one a line, to last-<verb>.args, and
// "configure" what it read to last-configure.input, in the folder.
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

struct Model {
  const char* id;
  const char* label;
  const char* file;
  const char* guidance;
};

const std::vector<Model> models = {
    {"small", "Small", "ggml-small-q5_1.bin", "190 MB · fast on any computer; fine for short notes."},
    {"turbo", "Turbo", "ggml-large-v3-turbo-q5_0.bin", "574 MB · a good balance of speed and accuracy."},
    {"large", "Large", "ggml-large-v3-q5_0.bin", "1.08 GB · more accurate, slower without a strong processor."},
    {"large-full", "Full quality", "ggml-large-v3.bin", "3.1 GB · the most accurate; needs plenty of memory."},
    {"cleanup", "Grammar cleanup", "qwen3-4b-cleanup.gguf", "2.50 GB · the optional grammar-cleanup model."},
};

const Model* findModel(const std::string& id) {
  for (const auto& m : models)
    if (id == m.id) return &m;
  return nullptr;
}

fs::path home() {
  if (const char* h = std::getenv("ZARVIK_DICTATION_HOME")) return h;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return fs::path(x) / "Zarvik" / "dictation";
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') return fs::path(h) / ".local/share/Zarvik/dictation";
  return "dictation";
}

void put(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::exit(3);
    done += size_t(n);
  }
}

void line(const Json& j) { put(j.dump() + "\n"); }

void writeWhole(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  const fs::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  fs::rename(temporary, file);
}

std::string readAll(int fd) {
  std::string all;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return all;
    all.append(buffer, size_t(n));
  }
}

// Waits up to `ms` for a whole line on the input; "stop" or the input's end
// answer true.
bool stopRequested(std::string& pending, int ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return false;
  char buffer[256];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n <= 0) return true;
  pending.append(buffer, size_t(n));
  size_t feed;
  while ((feed = pending.find('\n')) != std::string::npos) {
    const std::string l = pending.substr(0, feed);
    pending.erase(0, feed + 1);
    if (l == "stop") return true;
  }
  return false;
}

Json storedConfig() {
  std::ifstream in(home() / "config.json", std::ios::binary);
  Json config = in ? Json::parse(in, nullptr, false) : Json::object();
  return config.is_object() ? config : Json::object();
}

int catalog() {
  Json list = Json::array(), installed = Json::array();
  for (const auto& m : models) {
    list.push_back({{"id", m.id}, {"label", m.label}, {"guidance", m.guidance}});
    std::error_code ec;
    if (fs::exists(home() / "models" / m.file, ec)) installed.push_back(m.id);
  }
  // Over several lines: the reply is the whole output, not one line of it.
  put(Json{{"config", storedConfig()}, {"models", list}, {"installed", installed}}.dump(2) + "\n");
  return 0;
}

int configure() {
  const std::string input = readAll(STDIN_FILENO);
  writeWhole(home() / "last-configure.input", input);
  const Json config = Json::parse(input, nullptr, false);
  if (!config.is_object()) {
    line({{"message", "The configuration is not a JSON object"}});
    return 1;
  }
  writeWhole(home() / "config.json", config.dump(2) + "\n");
  return 0;
}

int download(const std::string& id) {
  const Model* m = findModel(id);
  if (!m) {
    line({{"message", "No model is called " + id}});
    return 1;
  }
  for (int percent : {0, 35, 70, 100}) {
    line({{"message", std::string("Downloading ") + m->label + "… " + std::to_string(percent) + "%"}});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  line({{"message", "Verifying…"}});
  writeWhole(home() / "models" / m->file, "stand-in model\n");
  return 0;
}

int import(const std::string& id, const std::string& file) {
  const Model* m = findModel(id);
  if (!m) {
    line({{"message", "No model is called " + id}});
    return 1;
  }
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  if (!in || !fs::is_regular_file(file, ec)) {
    line({{"message", "Could not read " + file}});
    return 1;
  }
  line({{"message", "Verifying " + fs::path(file).filename().string() + "…"}});
  std::ostringstream bytes;
  bytes << in.rdbuf();
  writeWhole(home() / "models" / m->file, bytes.str());
  return 0;
}

int record() {
  line({{"type", "recording"}});
  std::string pending;
  for (int tick = 0;; ++tick) {
    if (stopRequested(pending, 60)) break;
    const double level = 0.02 + 0.2 * std::fabs(std::sin(tick * 0.4));
    line({{"type", "inputLevel"}, {"level", level}, {"device", "Stand-in microphone"}});
  }
  line({{"type", "processing"}});
  line({{"type", "status"}, {"message", "Transcribing with the stand-in worker…"}});
  const char* transcript = std::getenv("ZARVIK_DICTATION_TRANSCRIPT");
  const std::string text = transcript ? transcript : "আমি বাংলায় গান গাই";
  line({{"type", "result"}, {"raw", text}, {"text", text}});
  return 0;
}

int usual(const std::vector<std::string>& args) {
  const std::string& verb = args[0];
  if (verb == "catalog") return catalog();
  if (verb == "configure") return configure();
  if (verb == "download" && args.size() == 2) return download(args[1]);
  if (verb == "import" && args.size() == 3) return import(args[1], args[2]);
  if (verb == "record") return record();
  std::cerr << "zarvik-dictation: unknown command\n";
  return 2;
}

std::string unescaped(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The scripted steps for this verb; none when the script has no section.
std::optional<std::vector<std::string>> scriptFor(const std::string& verb) {
  const char* path = std::getenv("ZARVIK_DICTATION_SCRIPT");
  if (!path) return std::nullopt;
  std::ifstream in(path);
  std::optional<std::vector<std::string>> steps;
  std::string l;
  bool inside = false;
  while (std::getline(in, l)) {
    if (!l.empty() && l.front() == '[') {
      inside = l == "[" + verb + "]";
      if (inside) steps.emplace();
    } else if (inside && !l.empty()) {
      steps->push_back(l);
    }
  }
  return steps;
}

int runScript(const std::vector<std::string>& steps, const std::vector<std::string>& args) {
  std::string pending;
  for (const auto& step : steps) {
    const size_t space = step.find(' ');
    const std::string word = step.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : step.substr(space + 1);
    if (word == "line") put(rest + "\n");
    else if (word == "write") put(unescaped(rest));
    else if (word == "split") {
      const size_t at = rest.find(' ');
      const size_t n = std::max<size_t>(1, std::stoul(rest.substr(0, at)));
      const std::string text = rest.substr(at + 1) + "\n";
      for (size_t i = 0; i < text.size(); i += n) {
        put(text.substr(i, n));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    } else if (word == "big") put(std::string(std::stoul(rest), 'x') + "\n");
    else if (word == "wait-stop") {
      while (!stopRequested(pending, 1000)) {}
    } else if (word == "read-input") readAll(STDIN_FILENO);
    else if (word == "close-input") ::close(STDIN_FILENO);
    else if (word == "grandchild") {
      const pid_t child = ::fork();
      if (child == 0) {
        for (;;) ::pause();
      }
      writeWhole(home() / "grandchild.pid", std::to_string(child) + "\n");
    } else if (word == "sleep") std::this_thread::sleep_for(std::chrono::milliseconds(std::stoul(rest)));
    else if (word == "hang") {
      for (;;) ::pause();
    } else if (word == "default") {
      const int status = usual(args);
      if (status != 0) return status;
    } else if (word == "exit") return std::stoi(rest);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << "usage: zarvik-dictation catalog | configure | download ID | import ID FILE | record\n";
    return 2;
  }
  {
    std::string list;
    for (const auto& a : args) list += a + "\n";
    std::error_code ec;
    fs::create_directories(home(), ec);
    if (!ec) writeWhole(home() / ("last-" + args[0] + ".args"), list);
  }
  if (auto steps = scriptFor(args[0])) return runScript(*steps, args);
  return usual(args);
}
