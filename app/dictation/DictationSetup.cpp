/*
 * Runs the dictation worker's one-shot commands and turns their output into the state the settings
 * page shows. run starts the worker, collects its standard output and forwards lines that carry a
 * "message". Once the process has exited and any input has been written, run posts a completion
 * member function onto the main thread through a MainHandoff; load, saveFinished and
 * modelInstalled are those completions. Free functions move the vocabulary and Roman word lists
 * between the configuration's JSON and the page's one-entry-per-line text. dictationModelInstalled
 * reads the worker's folder directly.
 */
#include "DictationSetup.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Scheduler.h"
#include "WorkerProcess.h"

namespace zarvik::app {

namespace fs = std::filesystem;

// These ids match the model picker's stored values apart from "auto".
const std::vector<DictationModelFile>& dictationModelFiles() {
  static const std::vector<DictationModelFile> files = {
      {"small", "ggml-small-q5_1.bin"},
      {"turbo", "ggml-large-v3-turbo-q5_0.bin"},
      {"large", "ggml-large-v3-q5_0.bin"},
      {"large-full", "ggml-large-v3.bin"},
  };
  return files;
}

// With no readable config, model stays "auto" and any of the four files counts. "turbo" checks
// only its own file. An id that no entry has leaves the candidate list empty, and the name
// "missing" is checked in its place.
bool dictationModelInstalled(const fs::path& folder) {
  std::string model = "auto";
  {
    std::ifstream in(folder / "config.json", std::ios::binary);
    if (in) {
      // Parsing without exceptions turns malformed JSON into a non-object, so a damaged config
      // reads as "auto".
      const Json config = Json::parse(in, nullptr, false);
      if (config.is_object()) {
        auto it = config.find("model");
        if (it != config.end() && it->is_string()) model = it->get<std::string>();
      }
    }
  }
  std::vector<std::string> candidates;
  for (const auto& f : dictationModelFiles())
    if (model == "auto" || model == f.id) candidates.push_back(f.file);
  if (candidates.empty()) candidates.push_back("missing");
  for (const auto& name : candidates) {
    std::error_code ec;
    // symlink_status counts a symbolic link even when its target is gone. The error_code overload
    // keeps a failing lookup from throwing and makes it count as absent.
    if (fs::exists(fs::symlink_status(folder / "models" / name, ec))) return true;
  }
  return false;
}

namespace {

// U8_NEXT yields a negative code point for an ill-formed or truncated sequence, and that rejects
// the whole string.
bool validUTF8(const std::string& s) {
  int32_t i = 0;
  const int32_t n = int32_t(s.size());
  while (i < n) {
    UChar32 c;
    U8_NEXT(s.data(), i, n, c);
    if (c < 0) return false;
  }
  return true;
}

// Tab and the characters Unicode calls space separators, at both ends.
std::string trimmed(const std::string& s) {
  auto isSpace = [](UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; };
  // The code walks whole code points inward from each end and stops at the first one that is not a
  // space. For example, "\tword" followed by U+00A0 gives "word", while a newline (a control
  // character) is kept.
  int32_t begin = 0, end = int32_t(s.size());
  while (begin < end) {
    int32_t i = begin;
    UChar32 c;
    U8_NEXT(s.data(), i, end, c);
    if (!isSpace(c)) break;
    begin = i;
  }
  while (end > begin) {
    int32_t i = end;
    UChar32 c;
    U8_PREV(s.data(), begin, i, c);
    if (!isSpace(c)) break;
    end = i;
  }
  return s.substr(size_t(begin), size_t(end - begin));
}

// Empty lines are dropped, but a line of only spaces or a trailing "\r" is kept; vocabularyList
// removes the spaces later by trimming.
std::vector<std::string> nonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line, '\n'))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Any ICU failure returns the input unchanged rather than an empty string.
std::string nfc(const std::string& s) {
  UErrorCode status = U_ZERO_ERROR;
  const auto* normalizer = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return s;
  const icu::UnicodeString out = normalizer->normalize(icu::UnicodeString::fromUTF8(s), status);
  if (U_FAILURE(status)) return s;
  std::string utf8;
  out.toUTF8String(utf8);
  return utf8;
}

}  // namespace

// Any entry that is not a string, or a missing or non-array value, makes the whole text empty. The
// address comparison puts a newline before every entry but the first.
std::string vocabularyText(const Json& config) {
  auto it = config.find("vocabulary");
  if (it == config.end() || !it->is_array()) return "";
  std::string text;
  for (const auto& v : *it) {
    if (!v.is_string()) return "";
    if (&v != &it->front()) text += '\n';
    text += v.get<std::string>();
  }
  return text;
}

// For example, " a \n\n\tb" gives ["a", "b"].
std::vector<std::string> vocabularyList(const std::string& text) {
  std::vector<std::string> list;
  for (const auto& line : nonEmptyLines(text))
    if (auto t = trimmed(line); !t.empty()) list.push_back(std::move(t));
  return list;
}

// The sort key is the composed (NFC) form of each word. The stable sort keeps the JSON object's
// own order for words whose composed forms are equal.
std::string romanText(const Json& config) {
  auto it = config.find("romanWords");
  if (it == config.end() || !it->is_object()) return "";
  std::vector<std::pair<std::string, std::string>> pairs;  // composed word, line
  for (const auto& [word, spelling] : it->items()) {
    if (!spelling.is_string()) return "";
    pairs.emplace_back(nfc(word), word + "=" + spelling.get<std::string>());
  }
  // UTF-8 bytes sort as their code points do.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  for (const auto& p : pairs) {
    if (!text.empty() || &p != &pairs.front()) text += '\n';
    text += p.second;
  }
  return text;
}

Json romanWords(const std::string& text) {
  Json words = Json::object();
  for (const auto& line : nonEmptyLines(text)) {
    // Cut at the first "=" that ends a piece with something in it; the
    // "="s before it only lead in.
    size_t start = 0;
    std::optional<std::pair<std::string, std::string>> pair;
    // For example, "==ami=I" skips the two leading "="s (start 2) and cuts at index 5 into "ami"
    // and "I". A line ending in its first real "=", such as "ami=", gives no pair and is dropped.
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '=') continue;
      if (i == start) {
        start = i + 1;
        continue;
      }
      const std::string rest = line.substr(i + 1);
      if (!rest.empty()) pair.emplace(line.substr(start, i - start), rest);
      break;
    }
    // For a word that appears on several lines, the last line wins.
    if (pair) words[trimmed(pair->first)] = trimmed(pair->second);
  }
  return words;
}

std::optional<DictationCatalog> parseCatalog(const std::string& output) {
  // Invalid UTF-8 is refused before parsing. Each part is then taken whole or not at all, so a
  // models array holding one non-object leaves models empty.
  if (!validUTF8(output)) return std::nullopt;
  const Json reply = Json::parse(output, nullptr, false);
  if (!reply.is_object()) return std::nullopt;
  DictationCatalog catalog;
  if (auto it = reply.find("config"); it != reply.end() && it->is_object()) catalog.config = *it;
  if (auto it = reply.find("models"); it != reply.end() && it->is_array() &&
                                      std::all_of(it->begin(), it->end(), [](const Json& m) { return m.is_object(); }))
    catalog.models.assign(it->begin(), it->end());
  if (auto it = reply.find("installed");
      it != reply.end() && it->is_array() &&
      std::all_of(it->begin(), it->end(), [](const Json& m) { return m.is_string(); }))
    for (const auto& id : *it) catalog.installed.push_back(id.get<std::string>());
  return catalog;
}

DictationSetup::DictationSetup(Context context)
    : context_(std::move(context)), handoff_(std::make_shared<MainHandoff>(context_.main)) {}

// A command still running goes on (a download is not lost to leaving the
// page); what it reports goes nowhere.
DictationSetup::~DictationSetup() { handoff_->close(); }

std::string DictationSetup::text(const std::string& key, const std::string& fallback) const {
  auto it = config.find(key);
  return it != config.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool DictationSetup::flag(const std::string& key) const {
  auto it = config.find(key);
  return it != config.end() && it->is_boolean() && it->get<bool>();
}

void DictationSetup::run(std::vector<std::string> arguments, std::optional<std::string> input, Completion completion) {
  // busy is set at once, but every path clears it only later, through the handoff.
  busy = true;
  notify();
  // Every answer lands on the main thread, in the order it was made, and
  // only while this setup still exists.
  auto onMain = [handoff = handoff_](std::function<void()> task) { handoff->post(std::move(task)); };
  // What the command printed, and how its input and its run ended: the
  // answer is given once both are known.
  struct Run {
    std::mutex mutex;
    std::string output;
    bool inputDone = false;
    std::string inputError;
    std::optional<int> status;
  };
  // The handlers run off the main thread, so the collected output and the two end states are
  // shared and guarded by the mutex.
  auto state = std::make_shared<Run>();
  // With no input to write, the process's exit alone completes the run.
  state->inputDone = !input;
  auto finish = [state, onMain, completion, this] {
    // Called with the lock held, once both ends are known.
    if (!state->inputError.empty()) {
      onMain([this, error = state->inputError] {
        busy = false;
        message = error;
        notify();
      });
      return;
    }
    const bool ok = *state->status == 0;
    // Output that is not UTF-8 reaches the completion as empty, which load treats as an
    // unavailable worker.
    std::string text = validUTF8(state->output) ? std::move(state->output) : std::string();
    // busy is cleared before the completion runs, so a completion that starts another command, as
    // modelInstalled does, sets it again.
    onMain([this, completion, text = std::move(text), ok] {
      busy = false;
      notify();
      (this->*completion)(text, ok);
    });
  };

  WorkerProcess::Handlers handlers;
  handlers.output = [state](const char* bytes, size_t size) {
    std::lock_guard lock(state->mutex);
    state->output.append(bytes, size);
  };
  // Only lines that parse as a JSON object with a string "message" update the message; all other
  // lines are ignored.
  handlers.line = [onMain, this](std::string line) {
    const Json j = Json::parse(line, nullptr, false);
    if (!j.is_object()) return;
    auto it = j.find("message");
    if (it == j.end() || !it->is_string()) return;
    onMain([this, text = it->get<std::string>()] {
      message = text;
      notify();
    });
  };
  // The exit finishes the run only if input writing is already done. Otherwise the write callback
  // finishes it.
  handlers.exited = [state, finish](int status) {
    std::lock_guard lock(state->mutex);
    state->status = status;
    if (state->inputDone) finish();
  };
  std::string error;
  auto worker = WorkerProcess::start(context_.worker, arguments, input.has_value(), std::move(handlers), &error);
  // A worker that fails to start reports its error on the main thread, never calling the
  // completion.
  if (!worker) {
    onMain([this, error] {
      busy = false;
      message = error;
      notify();
    });
    return;
  }
  if (input) {
    worker->write(
        std::move(*input), true,
        [state, worker = std::weak_ptr<WorkerProcess>(worker), finish](const std::string& failure) {
          std::lock_guard lock(state->mutex);
          state->inputDone = true;
          state->inputError = failure;
          // A worker that would not take its input is not left running.
          if (!failure.empty())
            if (auto w = worker.lock()) w->kill();
          // Exit and the end of input each check for the other under the lock, so whichever comes
          // second calls finish.
          if (state->status) finish();
        },
        context_.inputStall);
  }
}

void DictationSetup::load(const std::string& output, bool succeeded) {
  // A failed run or an unparsable catalog keeps everything the page already had.
  auto catalog = succeeded ? parseCatalog(output) : std::nullopt;
  if (!catalog) {
    message = "Dictation worker unavailable";
    notify();
    return;
  }
  config = std::move(catalog->config);
  models = std::move(catalog->models);
  installed = std::move(catalog->installed);
  vocabularyText = app::vocabularyText(config);
  romanText = app::romanText(config);
  notify();
}

void DictationSetup::save() {
  // The configuration takes the converted lists even when the dump below fails.
  config["vocabulary"] = vocabularyList(vocabularyText);
  config["romanWords"] = romanWords(romanText);
  notify();
  // Text that is not UTF-8 cannot be written as JSON: nothing is sent.
  std::string bytes;
  try {
    // The strict error handler throws on a string that is not UTF-8. Returning then leaves busy
    // and message as they were.
    bytes = config.dump(-1, ' ', false, Json::error_handler_t::strict);
  } catch (const Json::exception&) { return; }
  run({"configure"}, std::move(bytes), &DictationSetup::saveFinished);
}

void DictationSetup::saveFinished(const std::string&, bool succeeded) {
  message = succeeded ? "Saved on this computer" : "Could not save dictation settings";
  notify();
}

void DictationSetup::install(const std::string& id, const std::optional<std::string>& file) {
  if (file) run({"import", id, *file}, std::nullopt, &DictationSetup::modelInstalled);
  else run({"download", id}, std::nullopt, &DictationSetup::modelInstalled);
}

void DictationSetup::modelInstalled(const std::string&, bool succeeded) {
  // On failure the message keeps whatever the worker last reported. On success the catalog is read
  // again so the installed list is refreshed.
  if (!succeeded) return;
  message = "Model verified and installed";
  notify();
  run({"catalog"}, std::nullopt, &DictationSetup::load);
}

}  // namespace zarvik::app
