/*
 * Wraps the engine's session recorder. record, deleteBackward and flush feed it, and the JSON
 * answer from record or flush goes through finished, which decodes it and passes any entry to
 * onFinish. The idle limit is also kept locally so idleLimit() can answer without asking the
 * engine.
 */
#include "HistoryRecorder.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "EngineBridge.h"

namespace zarvik {

// The 120 passed here matches idleLimit_'s default, so the two agree until setIdleLimit. Every
// method uses handle_ without checking it, so a null handle stops the process.
HistoryRecorder::HistoryRecorder(FinishHandler onFinish)
    : onFinish(std::move(onFinish)), handle_(core_recorder_new(120)) {
  if (handle_ == nullptr) {
    std::fputs("history recorder\n", stderr);
    std::abort();
  }
}

HistoryRecorder::~HistoryRecorder() { core_recorder_free(handle_); }

void HistoryRecorder::setIdleLimit(double seconds) {
  idleLimit_ = seconds;
  core_recorder_set_idle_limit(handle_, seconds);
}

std::string HistoryRecorder::text() const {
  // An answer that cannot be read gives an empty string.
  return takeEngineText([&] { return core_recorder_text(handle_); }).value_or("");
}

void HistoryRecorder::record(const std::string& text, const App& app, Moment at) {
  finished(core_recorder_record(handle_, text.c_str(), app.id.c_str(), app.name.c_str(), secondsSince1970(at)));
}

void HistoryRecorder::deleteBackward(const App& app, Moment at) {
  // No answer is taken here, so deleting never reaches onFinish.
  core_recorder_delete_backward(handle_, app.id.c_str(), secondsSince1970(at));
}

void HistoryRecorder::flush() { finished(core_recorder_flush(handle_)); }

void HistoryRecorder::finished(char* entryJSON) {
  auto entry = decodeEngineJSON<HistoryEntry>(entryJSON);
  // When the answer does not decode to an entry, nothing is called. onFinish is also skipped when
  // it is empty.
  if (entry && onFinish) onFinish(*entry);
}

}  // namespace zarvik
