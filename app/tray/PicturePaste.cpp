#include "PicturePaste.h"

#include "ClipboardHistory.h"
#include "ProcessWide.h"
#include "Scheduler.h"

namespace zarvik::app {

void PicturePaste::install(Context context) { ProcessWide<PicturePaste>::install(std::move(context)); }
PicturePaste& PicturePaste::shared() { return ProcessWide<PicturePaste>::shared("the picture paste"); }

PicturePaste::PicturePaste(Context context) : context_(std::move(context)) {}
PicturePaste::~PicturePaste() { *alive_ = false; }

std::string fileURL(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += char(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

void PicturePaste::note(const std::string& text) {
  if (context_.showNote) context_.showNote(text);
}

PicturePaste::Outcome PicturePaste::pastePicture(const std::string& data, const std::string& type,
                                                 const std::optional<std::string>& url,
                                                 const std::function<void()>& written) {
  platform::Clipboard* clipboard = context_.clipboard;
  if (!clipboard || data.empty()) {
    note(refusedNote);
    return Outcome::failed;
  }
  // What the user had copied is set aside first; one too large to hold is
  // never overwritten.
  auto snapshot = clipboard->snapshot(snapshotCap);
  if (!snapshot) {
    note(tooLargeNote);
    return Outcome::failed;
  }
  // A password or other concealed copy is never held on to, nor written
  // back later.
  std::vector<std::string> types;
  for (const auto& e : *snapshot) types.push_back(e.first);
  if (ClipboardHistory::concealed(types)) snapshot->clear();

  std::vector<platform::Clipboard::Entry> entries;
  if (url) entries.emplace_back("text/uri-list", *url + "\r\n");
  entries.emplace_back(type, data);
  const bool took = clipboard->write(entries);
  const int64_t count = clipboard->changeCount();
  ClipboardHistory* history = context_.history ? context_.history() : nullptr;
  if (history) history->noteOwnWrite(count);
  if (!took) {
    note(refusedNote);
    return Outcome::failed;
  }
  if (written) written();

  if (context_.keys && context_.keys->available() && context_.scheduler) {
    auto* keys = context_.keys;
    context_.scheduler->after(keyDelay, [keys, alive = alive_] {
      if (*alive) keys->postPaste();
    });
    context_.scheduler->after(restoreDelay, [this, alive = alive_, count, saved = std::move(*snapshot)] {
      if (*alive) restore(count, saved);
    });
    return Outcome::pasted;
  }
  note(copiedNote);
  return Outcome::copied;
}

void PicturePaste::restore(int64_t expected, const std::vector<platform::Clipboard::Entry>& snapshot) {
  platform::Clipboard* clipboard = context_.clipboard;
  // Something was copied since: the user's newer copy stays.
  if (clipboard->changeCount() != expected) return;
  if (snapshot.empty()) return;
  clipboard->write(snapshot);
  if (ClipboardHistory* history = context_.history ? context_.history() : nullptr)
    history->noteOwnWrite(clipboard->changeCount());
}

}  // namespace zarvik::app
