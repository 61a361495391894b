#include "PicturePaste.h"

#include "ClipboardHistory.h"
#include "ProcessWide.h"
#include "Scheduler.h"

namespace zarvik::app {

void PicturePaste::install(Context context) { ProcessWide<PicturePaste>::install(std::move(context)); }
PicturePaste& PicturePaste::shared() { return ProcessWide<PicturePaste>::shared("the picture paste"); }

PicturePaste::PicturePaste(Context context) : context_(std::move(context)) {}
PicturePaste::~PicturePaste() { *alive_ = false; }

void PicturePaste::note(const std::string& text) {
  if (context_.showNote) context_.showNote(text);
}

PicturePaste::Outcome PicturePaste::pastePicture(const std::string& data, const std::string& type,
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

  const bool took = clipboard->write({{type, data}});
  const int64_t count = clipboard->changeCount();
  ClipboardHistory* history = context_.history ? context_.history() : nullptr;
  if (history) history->noteOwnWrite(count);
  if (!took) {
    note(refusedNote);
    return Outcome::failed;
  }
  if (written) written();

  if (context_.keys && context_.keys->available() && context_.scheduler) {
    context_.scheduler->after(keyDelay, [this, alive = alive_, count, type, saved = std::move(*snapshot)]() mutable {
      if (!*alive) return;
      // Reads before the keys were a clipboard manager's, not the field's.
      const auto before = context_.clipboard->deliveries(type);
      context_.keys->postPaste();
      context_.scheduler->after(takenDelay - keyDelay, [this, alive, count, type, before, saved = std::move(saved)] {
        if (*alive) checkTaken(count, type, before, saved);
      });
    });
    return Outcome::pasted;
  }
  note(copiedNote);
  return Outcome::copied;
}

void PicturePaste::checkTaken(int64_t expected, const std::string& type, std::optional<int64_t> before,
                              std::vector<platform::Clipboard::Entry> snapshot) {
  platform::Clipboard* clipboard = context_.clipboard;
  if (clipboard->changeCount() != expected) return;
  const auto now = clipboard->deliveries(type);
  if (before && now && *now <= *before) {
    // The field asked for no picture: it takes none, and the picture stays
    // where the user can paste it into something that does.
    note(notTakenNote);
    return;
  }
  context_.scheduler->after(restoreDelay - takenDelay, [this, alive = alive_, expected, saved = std::move(snapshot)] {
    if (*alive) restore(expected, saved);
  });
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
