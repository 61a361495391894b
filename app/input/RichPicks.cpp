// The controller's side of the rich row and the picker tray: the keys that
// move over chips and cells, and what a pick inserts.
#include <algorithm>

#include "ClipboardHistory.h"
#include "PicturePaste.h"
#include "UserDefaults.h"
#include "ZarvikInputController.h"
#include "ZarvikSettings.h"

namespace zarvik::app {

namespace {

using Kind = Composer::Key::Kind;
using M = Composer::Modifiers;
// With Command, Control or Option held, any key closes the tray and chip selection and passes on
// unhandled.
constexpr int64_t commandControlOption = M::command | M::control | M::option;

// Returns the tab after t in allTrayTabs, or the one before it when back is set, wrapping at both
// ends. Adding n-1 modulo n steps back without a negative remainder: with four tabs, stepping back
// from index 0 gives (0+3)%4 = 3.
TrayTab stepTab(TrayTab t, bool back) {
  const auto at = std::find(allTrayTabs.begin(), allTrayTabs.end(), t) - allTrayTabs.begin();
  const auto n = int64_t(allTrayTabs.size());
  return allTrayTabs[size_t((at + (back ? n - 1 : 1)) % n)];
}

}  // namespace

// With no defaults store the row is on. The "richSuggestions" value turns it off only when it is
// stored as boolean false; a missing or non-boolean value counts as on.
bool ZarvikInputController::richSuggestionsEnabled() const {
  // A display that cannot draw the row never gets keys meant for it.
  if (!services_.display || !services_.display->showsRichRow()) return false;
  if (!services_.defaults) return true;
  const auto value = services_.defaults->object("richSuggestions");
  return !value || !value->is_boolean() || value->get<bool>();
}

// An empty context, or one whose last word is the "<s>" marker, yields no word.
std::optional<std::string> ZarvikInputController::contextWord() const {
  const auto words = composer_.contextWords();
  if (words.empty() || words.back() == "<s>") return std::nullopt;
  return words.back();
}

void ZarvikInputController::note(const std::string& text) {
  if (services_.display) services_.display->showNote(text);
}

// Redraws the composer's suggestion list if there is one, otherwise the predictions when nothing
// is being composed. While composing without a list, nothing is redrawn.
void ZarvikInputController::reshow(InputClient* client) {
  if (auto list = composer_.suggestions()) showCandidates(*list, client);
  else if (!composer_.isComposing()) showPredictions();
}

// Returns true when the chip row or the tray took the key. The candidate count and selection come
// from the composer's list only when its roman matches the row's; otherwise the row belongs to the
// predictions.
bool ZarvikInputController::handleCandidateKey(const Composer::Key& key, Composer::Modifiers modifiers,
                                               InputClient* client) {
  if (!richSuggestionsEnabled()) return false;
  auto current = composer_.suggestions();
  int64_t count = 0, selected = -1;
  if (current && current->roman == rich_.roman) {
    count = int64_t(current->candidates.size());
    selected = current->selectedIndex;
  } else {
    // Without a matching list, keys are taken only by a tray open over predictions, and never
    // while composing.
    if (composer_.isComposing() || !rich_.tray || predictions_.empty()) return false;
    count = int64_t(predictions_.size());
  }
  if (modifiers.rawValue & commandControlOption) {
    rich_.tray.reset();
    rich_.selection.reset();
    return false;
  }
  const bool shift = modifiers.rawValue & M::shift;

  // With no tray open, arrows and Tab move a chip selection in the row that follows the candidate
  // list.
  if (!rich_.tray) {
    std::optional<bool> forward;
    switch (key.kind()) {
      case Kind::tab: forward = !shift; break;
      case Kind::down: forward = true; break;
      case Kind::up: forward = false; break;
      case Kind::right:
      case Kind::left:
        // In the guided style, Left and Right move only once a chip is already selected.
        if (services_.settings().candidateStyle() != CandidateStyle::guided || rich_.selection)
          forward = key.kind() == Kind::right;
        break;
      default: break;
    }
    if (forward) {
      if (!rich_.selection) {
        // The row is entered only by a forward key while the last candidate is selected: with 5
        // candidates and selected 4, Down selects chip 0. Other moves go on to the composer.
        if (!*forward || count == 0 || selected != count - 1) return false;
        rich_.selection = 0;
      } else {
        const int64_t next = *rich_.selection + (*forward ? 1 : -1);
        // Stepping back from chip 0 returns to the candidates. Stepping past the last chip clears
        // the selection and hands a Down key to the composer.
        if (next < 0) {
          rich_.selection.reset();
        } else if (next < int64_t(rich_.items().size())) {
          rich_.selection = next;
        } else {
          rich_.selection.reset();
          composer_.handle(Composer::Key::down(), {});
        }
      }
      reshow(client);
      return true;
    }
    // With a chip selected, Space or Enter picks it (Space also adds a space after an emoji),
    // Escape leaves the row, and any other key clears the selection and passes on.
    if (!rich_.selection) return false;
    switch (key.kind()) {
      case Kind::space:
      case Kind::enter: pickRichChip(*rich_.selection, client, key.kind() == Kind::space); return true;
      case Kind::escape:
        rich_.selection.reset();
        reshow(client);
        return true;
      default: rich_.selection.reset(); return false;
    }
  }

  auto& tray = *rich_.tray;
  const int64_t n = services_.trayItems ? int64_t(services_.trayItems(rich_, tray.tab).size()) : 0;
  // The tray is a grid of n cells in c columns. Up and Down move by a row, Left and Right by one,
  // clamped to [0, last]. For example, with 10 cells in 4 columns, Down from 8 gives min(12, 9) =
  // 9. An empty tray keeps the index at 0.
  const int64_t c = columns(tray.tab), last = std::max<int64_t>(n - 1, 0);
  switch (key.kind()) {
    case Kind::space:
    case Kind::enter: pickRichItem(client); return true;
    // Escape closes the tray and still redraws. An unknown key closes it and passes on.
    case Kind::escape: rich_.tray.reset(); break;
    case Kind::tab: tray = {stepTab(tray.tab, shift), 0}; break;
    case Kind::up: tray.index = std::max<int64_t>(tray.index - c, 0); break;
    case Kind::down: tray.index = std::min(tray.index + c, last); break;
    case Kind::left: tray.index = std::max<int64_t>(tray.index - 1, 0); break;
    case Kind::right: tray.index = std::min(tray.index + 1, last); break;
    default: rich_.tray.reset(); return false;
  }
  reshow(client);
  return true;
}

// Handles clicks from the display, using the current client. An item click picks a chip without a
// space, a tab click opens the tray at cell 0, and a cell pick works only while a tray is open.
// Any other action commits the composition and starts dictation.
void ZarvikInputController::handleRichAction(const RichAction& action) {
  InputClient* client = currentClient_;
  if (!client) return;
  if (auto* item = std::get_if<RichAction::Item>(&action.what)) {
    pickRichChip(item->index, client, false);
  } else if (auto* tab = std::get_if<RichAction::Tab>(&action.what)) {
    rich_.tray = RichRow::TrayState{tab->tab, 0};
    reshow(client);
  } else if (auto* pick = std::get_if<RichAction::Pick>(&action.what)) {
    if (!rich_.tray) return;
    rich_.tray->index = pick->index;
    pickRichItem(client);
  } else {
    commitPending(client);
    if (services_.startDictation) services_.startDictation();
  }
}

void ZarvikInputController::removeTypedWord(InputClient* client) {
  const size_t n = composer_.roman().size();
  // Sends at most n+1 backspaces, each only while the roman is still non-empty, then redraws so
  // the marked text is cleared.
  for (size_t i = 0; i <= n; ++i)
    if (!composer_.roman().empty()) composer_.handle(Composer::Key::backspace(), {});
  updateComposition(client);
}

void ZarvikInputController::pickRichChip(int64_t index, InputClient* client, bool appendSpace) {
  const auto items = rich_.items();
  if (index < 0 || index >= int64_t(items.size())) return;
  // Copied by value, because removeTypedWord redraws and showCandidates can replace rich_ and its
  // items.
  const RichItem item = items[size_t(index)];
  switch (item.kind) {
    case RichItem::Kind::emoji:
      if (services_.rememberEmoji) services_.rememberEmoji(item.value);
      removeTypedWord(client);
      commitText(item.value, client);
      if (appendSpace) commitText(" ", client);
      return;
    case RichItem::Kind::sticker:
    case RichItem::Kind::gif: pastePicture(item, client); return;
    case RichItem::Kind::tray:
      // A tray chip toggles: picking the chip of the tab already open closes the tray.
      if (rich_.tray && rich_.tray->tab == item.tab) rich_.tray.reset();
      else rich_.tray = RichRow::TrayState{item.tab, 0};
      reshow(client);
      return;
  }
}

void ZarvikInputController::pastePicture(const RichItem& item, InputClient* client) {
  // The picture is made and read before anything of the typed word goes;
  // the word is removed only once the picture is on the clipboard.
  auto paste = [this, client](const Services::Picture& picture) {
    // Empty bytes mean no picture; the picture's own error is shown, or a general note if it has
    // none.
    if (picture.bytes.empty()) {
      note(picture.error.empty() ? "This picture could not be made." : picture.error);
      return;
    }
    if (!services_.paste) return;
    // The completion runs only while the controller's alive_ flag still exists.
    std::weak_ptr<bool> alive = alive_;
    services_.paste->pastePicture(picture.bytes, picture.type, [&] {
      if (alive.lock()) removeTypedWord(client);
    });
  };
  // With no picture service, an empty picture is passed, which ends in the note.
  if (!services_.picture) return paste({});
  // Without a background queue and a scheduler, the picture is made on the calling thread.
  if (!services_.background || !services_.scheduler) return paste(services_.picture(item));
  // Drawing a card for the first time takes a moment: it is made off the
  // thread that takes the keys, and pasted only if the user is still where
  // the pick was made.
  std::weak_ptr<ZarvikInputController> weak = weak_from_this();
  auto make = services_.picture;
  auto* scheduler = services_.scheduler;
  // The roman at pick time, compared when the picture returns.
  const std::string roman = composer_.roman();
  services_.background->async([weak, make, scheduler, item, roman, client, paste] {
    Services::Picture picture = make(item);
    scheduler->post([weak, picture = std::move(picture), roman, client, paste] {
      auto self = weak.lock();
      // The paste is dropped if the controller is gone, the client has changed, or the typed roman
      // differs from the one at pick time.
      if (!self || self->currentClient_ != client || self->composer_.roman() != roman) return;
      paste(picture);
    });
  });
}

void ZarvikInputController::pickRichItem(InputClient* client) {
  // Picks the cell at the tray's index; with no tray, no item source or an out-of-range index, it
  // does nothing.
  if (!rich_.tray || !services_.trayItems) return;
  const auto cells = services_.trayItems(rich_, rich_.tray->tab);
  const int64_t i = rich_.tray->index;
  if (i < 0 || i >= int64_t(cells.size())) return;
  const TrayItem cell = cells[size_t(i)];
  switch (cell.kind) {
    case TrayItem::Kind::emoji:
      if (services_.rememberEmoji) services_.rememberEmoji(cell.value);
      removeTypedWord(client);
      commitText(cell.value, client);
      return;
    case TrayItem::Kind::kaomoji:
      if (services_.rememberKaomoji) services_.rememberKaomoji(cell.value);
      removeTypedWord(client);
      commitText(cell.value, client);
      return;
    case TrayItem::Kind::sticker: pastePicture({RichItem::Kind::sticker, cell.value, TrayTab::emoji}, client); return;
    case TrayItem::Kind::gif: pastePicture({RichItem::Kind::gif, cell.value, TrayTab::emoji}, client); return;
    // A clip first commits any composition followed by a space and clears the marked text. It then
    // commits the clip's text, or pastes its image when it has image data, an image type and a
    // paste service; otherwise nothing more is inserted.
    case TrayItem::Kind::clip: {
      auto text = composer_.commit();
      if (text) outcomePending_ = true;
      client->setMarkedText("", false);
      updateComposition(client);
      if (text) {
        commitText(*text, client);
        commitText(" ", client);
      }
      if (cell.clip.text) {
        commitText(*cell.clip.text, client);
      } else if (cell.clip.imageData && cell.clip.imageType && services_.paste) {
        services_.paste->pastePicture(*cell.clip.imageData, *cell.clip.imageType);
      }
      return;
    }
  }
}

}  // namespace zarvik::app
