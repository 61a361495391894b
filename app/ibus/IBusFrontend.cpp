// libibus is included before anything of Qt: its GLib headers use names
// that Qt reserves as keywords.
#include <ibus.h>

#include "IBusFrontend.h"

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zarvik::app {

namespace {

IBusFrontend::ServicesFactory& servicesFactory() {
  static IBusFrontend::ServicesFactory factory;
  return factory;
}

IBusFrontend::Hooks& hooks() {
  static IBusFrontend::Hooks hooks;
  return hooks;
}

// Offsets in Unicode characters (as IBus counts) to UTF-16 units (as text
// fields and the controller count), and back, over UTF-8 text.
int64_t utf16Offset(const std::string& text, int64_t characters) {
  int64_t units = 0, seen = 0;
  for (size_t i = 0; i < text.size() && seen < characters; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;
    ++seen;
    units += (c & 0xF8) == 0xF0 ? 2 : 1;
  }
  return units;
}

// The UTF-8 byte offset of a UTF-16 offset; npos when it falls inside a
// character or past the end.
size_t byteOffset(const std::string& text, int64_t units) {
  int64_t at = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (at == units) return i;
    if (i == text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;
    at += (c & 0xF8) == 0xF0 ? 2 : 1;
    if (at > units) return std::string::npos;
  }
  return std::string::npos;
}

int64_t characterCount(const std::string& text) {
  int64_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The application behind an input context, from the name its toolkit gave
// it ("gtk3-im:gedit" → "gedit"); empty when it gives none.
std::string applicationOf(const std::string& clientName) {
  const auto colon = clientName.find(':');
  if (colon == std::string::npos) return {};
  const std::string toolkit = clientName.substr(0, colon);
  if (toolkit.find("-im") == std::string::npos) return {};
  return clientName.substr(colon + 1);
}

// What the daemon sends before the suggestion engine is ready: each step
// holds its own reference to the engine object it is for.
struct Waiting {
  bool ready = false;
  std::vector<std::function<void()>> steps;
};

Waiting& kept() {
  static Waiting w;
  return w;
}

struct EngineState;

// Runs `step` now when ready, else keeps it for `IBusFrontend::ready`;
// true when kept.
bool keptUntilReady(IBusEngine* engine, std::function<void(IBusEngine*)> step);

// One input context, as the controller sees it.
class IBusClient final : public InputClient {
 public:
  IBusClient(EngineState& state, std::string name)
      : passive(name == "fake"),
        caretInPoints(name == "QIBusInputContext"),
        state_(state),
        named_(applicationOf(name)) {
    application_ = named_;
  }

  // The daemon's own context while no field has the focus: its keys are
  // nobody's text, so nothing is composed or shown for them.
  const bool passive;
  // Qt's input context (Qt 5 and 6 up to 6.4 on X11) reports its caret in
  // the application's own scaled points, where IBus and the other toolkits
  // give pixels.
  const bool caretInPoints;

  std::string bundleIdentifier() const override { return application_; }
  // A toolkit that gives its program's name is believed; for the others
  // (Qt gives none, and one context serves all its windows) the focused
  // window tells, at every focus.
  void identify(const std::optional<std::string>& focusedApplication) {
    if (named_.empty()) application_ = focusedApplication.value_or("");
  }
  void insertText(const std::string& text) override;
  void setMarkedText(const std::string& text, bool flagged) override;
  std::optional<TextRange> selectedRange() const override;
  std::optional<std::string> substring(TextRange range) const override;
  void deleteRange(TextRange range) override;
  std::optional<Rect> caretRect() const override { return caret; }
  bool isSecret() const override { return purpose == IBUS_INPUT_PURPOSE_PASSWORD || purpose == IBUS_INPUT_PURPOSE_PIN; }
  bool isPrivate() const override { return (hints & IBUS_INPUT_HINT_PRIVATE) != 0; }

  std::optional<Rect> caret;
  guint purpose = IBUS_INPUT_PURPOSE_FREE_FORM;
  guint hints = 0;
  guint capabilities = 0;
  // What the client told of the text around its caret; never kept
  // anywhere else, never logged.
  bool hasSurrounding = false;
  std::string surrounding;
  int64_t cursor = 0, anchor = 0;  // characters
  bool focused = false;
  // The composition last sent was empty (unknown after a focus change).
  bool shownEmpty = false;

 private:
  EngineState& state_;
  std::string named_;
  std::string application_;
};

// The list in IBus's lookup table, drawn by the desktop's panel.
class LookupTableDisplay final : public CandidateDisplay {
 public:
  explicit LookupTableDisplay(IBusEngine* engine) : engine_(engine) {}
  void present(const Suggestions& list, const std::optional<RichRow>&, std::function<void(int64_t)> onChoose,
               std::function<void(const RichAction&)>, Rect) override {
    onChoose_ = std::move(onChoose);
    IBusLookupTable* table = ibus_lookup_table_new(std::max<guint>(1, guint(list.candidates.size())), 0, TRUE, FALSE);
    for (const auto& c : list.candidates)
      ibus_lookup_table_append_candidate(table, ibus_text_new_from_string(c.c_str()));
    const bool selected = list.selectedIndex >= 0 && list.selectedIndex < int64_t(list.candidates.size());
    ibus_lookup_table_set_cursor_visible(table, selected);
    if (selected) ibus_lookup_table_set_cursor_pos(table, guint(list.selectedIndex));
    ibus_engine_update_lookup_table(engine_, table, TRUE);
    // The predictions carry their own heading; a spelling shows none.
    const bool predictions = list.phonetic.empty() && list.roman.find("·") != std::string::npos;
    if (predictions) ibus_engine_update_auxiliary_text(engine_, ibus_text_new_from_string(list.roman.c_str()), TRUE);
    else ibus_engine_hide_auxiliary_text(engine_);
    visible_ = true;
  }
  void hide() override {
    if (!visible_) return;
    ibus_engine_hide_lookup_table(engine_);
    ibus_engine_hide_auxiliary_text(engine_);
    visible_ = false;
  }
  bool visible() const override { return visible_; }
  void clicked(guint index) {
    if (onChoose_) {
      auto choose = onChoose_;
      choose(int64_t(index));
    }
  }

 private:
  IBusEngine* engine_;
  bool visible_ = false;
  std::function<void(int64_t)> onChoose_;
};

// A client that draws lists itself (it claims the lookup table) gets them
// as IBus's table; the others get the suggestion window when the session
// can place one, and the table (drawn by the desktop's panel) otherwise.
class RoutedDisplay final : public CandidateDisplay {
 public:
  RoutedDisplay(CandidateDisplay* window, LookupTableDisplay* table, const IBusClient* client)
      : window_(window), table_(table), client_(client) {}
  void present(const Suggestions& list, const std::optional<RichRow>& rich, std::function<void(int64_t)> onChoose,
               std::function<void(const RichAction&)> onRich, Rect caret) override {
    CandidateDisplay* now = current();
    CandidateDisplay* other = now == window_ ? static_cast<CandidateDisplay*>(table_) : window_;
    if (other && other->visible()) other->hide();
    now->present(list, rich, std::move(onChoose), std::move(onRich), caret);
  }
  bool showsRichRow() const override { return current()->showsRichRow(); }
  void showNote(const std::string& text) override { current()->showNote(text); }
  void hide() override {
    table_->hide();
    if (window_) window_->hide();
  }
  bool visible() const override { return current()->visible(); }
  void moveAnchor(Rect caret) override { current()->moveAnchor(caret); }

 private:
  CandidateDisplay* current() const {
    if (!window_ || (client_->capabilities & IBUS_CAP_LOOKUP_TABLE)) return table_;
    return window_;
  }
  CandidateDisplay* window_;
  LookupTableDisplay* table_;
  const IBusClient* client_;
};

struct Context {
  std::unique_ptr<IBusClient> client;
  std::unique_ptr<RoutedDisplay> display;
  std::shared_ptr<ZarvikInputController> controller;
  uint64_t lastUse = 0;
};

struct EngineState {
  IBusEngine* engine = nullptr;
  // Tells engine objects apart (an address may be used again).
  uint64_t serial = 0;
  std::unique_ptr<LookupTableDisplay> display;
  std::map<std::string, Context> contexts;
  std::string current;
  uint64_t uses = 0;
  bool focusOut = false;  // between focus-out and the next focus-in

  Context& context(const std::string& path, const std::string& clientName) {
    auto it = contexts.find(path);
    if (it == contexts.end()) {
      // An input context's end is not announced to its engine: keep the
      // contexts used most recently and let the others go.
      if (contexts.size() >= 64) {
        auto oldest = contexts.begin();
        for (auto c = contexts.begin(); c != contexts.end(); ++c)
          if (c->second.lastUse < oldest->second.lastUse && c->first != current) oldest = c;
        oldest->second.controller->clientGone(oldest->second.client.get());
        contexts.erase(oldest);
      }
      auto services = servicesFactory()();
      Context c;
      c.client = std::make_unique<IBusClient>(*this, clientName);
      c.display = std::make_unique<RoutedDisplay>(services.display, display.get(), c.client.get());
      services.display = c.display.get();
      c.controller = ZarvikInputController::make(std::move(services));
      it = contexts.emplace(path, std::move(c)).first;
    }
    it->second.lastUse = ++uses;
    return it->second;
  }
  Context* currentContext() {
    auto it = contexts.find(current);
    return it == contexts.end() ? nullptr : &it->second;
  }
};

void IBusClient::insertText(const std::string& text) {
  // After focus left, the daemon commits the composition shown; a commit
  // from here would reach the next field instead.
  if (!focused) return;
  ibus_engine_commit_text(state_.engine, ibus_text_new_from_string(text.c_str()));
}

void IBusClient::setMarkedText(const std::string& text, bool flagged) {
  if (!focused) return;
  // Clearing what is clear already would be one more message the client
  // waits for before its key is answered (a commit clears, then shows none).
  if (text.empty() && shownEmpty) return;
  shownEmpty = text.empty();
  IBusText* t = ibus_text_new_from_string(text.c_str());
  const guint length = guint(characterCount(text));
  if (length > 0) {
    ibus_text_append_attribute(t, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0, length);
    // IBus has no underline colour: a non-standard spelling is drawn red.
    if (flagged) ibus_text_append_attribute(t, IBUS_ATTR_TYPE_FOREGROUND, 0xd0021b, 0, length);
  }
  // In commit mode the daemon types the composition into the field when
  // focus leaves it, so nothing shown is ever lost.
  ibus_engine_update_preedit_text_with_mode(state_.engine, t, length, length > 0, IBUS_ENGINE_PREEDIT_COMMIT);
}

std::optional<TextRange> IBusClient::selectedRange() const {
  if (!hasSurrounding) return std::nullopt;
  const int64_t a = utf16Offset(surrounding, std::min(cursor, anchor));
  const int64_t b = utf16Offset(surrounding, std::max(cursor, anchor));
  return TextRange{a, b - a};
}

std::optional<std::string> IBusClient::substring(TextRange range) const {
  if (!hasSurrounding || range.location < 0 || range.length < 0) return std::nullopt;
  const size_t from = byteOffset(surrounding, range.location);
  const size_t to = byteOffset(surrounding, range.location + range.length);
  if (from == std::string::npos || to == std::string::npos) return std::nullopt;
  return surrounding.substr(from, to - from);
}

void IBusClient::deleteRange(TextRange range) {
  if (!hasSurrounding || !focused) return;
  const size_t from = byteOffset(surrounding, range.location);
  const size_t to = byteOffset(surrounding, range.location + range.length);
  if (from == std::string::npos || to == std::string::npos || to < from) return;
  const int64_t startChars = characterCount(surrounding.substr(0, from));
  const int64_t count = characterCount(surrounding.substr(from, to - from));
  const int64_t caret = std::min(cursor, anchor);
  ibus_engine_delete_surrounding_text(state_.engine, gint(startChars - caret), guint(count));
}

// --- the GObject engine ----------------------------------------------------

struct ZarvikEngine {
  IBusEngine parent;
  EngineState* state;
};
struct ZarvikEngineClass {
  IBusEngineClass parent;
};

G_DEFINE_TYPE(ZarvikEngine, zarvik_engine, IBUS_TYPE_ENGINE)

EngineState& stateOf(IBusEngine* engine) { return *reinterpret_cast<ZarvikEngine*>(engine)->state; }

Composer::Key keyOf(guint keyval) {
  switch (keyval) {
    case IBUS_KEY_Return:
    case IBUS_KEY_KP_Enter:
    case IBUS_KEY_ISO_Enter: return Composer::Key::enter();
    case IBUS_KEY_Tab:
    case IBUS_KEY_ISO_Left_Tab:
    case IBUS_KEY_KP_Tab: return Composer::Key::tab();
    case IBUS_KEY_space:
    case IBUS_KEY_KP_Space: return Composer::Key::space();
    case IBUS_KEY_BackSpace: return Composer::Key::backspace();
    case IBUS_KEY_Escape: return Composer::Key::escape();
    case IBUS_KEY_Left:
    case IBUS_KEY_KP_Left: return Composer::Key::left();
    case IBUS_KEY_Right:
    case IBUS_KEY_KP_Right: return Composer::Key::right();
    case IBUS_KEY_Up:
    case IBUS_KEY_KP_Up: return Composer::Key::up();
    case IBUS_KEY_Down:
    case IBUS_KEY_KP_Down: return Composer::Key::down();
    default: break;
  }
  const gunichar c = ibus_keyval_to_unicode(keyval);
  // Control characters, private-use code points and keys without a
  // character (function and navigation keys) reach the composer as "other".
  if (c == 0 || g_unichar_iscntrl(c) || (c >= 0xE000 && c <= 0xF8FF)) return Composer::Key::other();
  char utf8[8] = {};
  g_unichar_to_utf8(c, utf8);
  return Composer::Key::character(utf8);
}

Composer::Modifiers modifiersOf(guint state) {
  Composer::Modifiers m;
  if (state & IBUS_SHIFT_MASK) m.rawValue |= Composer::Modifiers::shift;
  if (state & IBUS_CONTROL_MASK) m.rawValue |= Composer::Modifiers::control;
  if (state & IBUS_MOD1_MASK) m.rawValue |= Composer::Modifiers::option;
  if (state & (IBUS_SUPER_MASK | IBUS_META_MASK | IBUS_MOD4_MASK)) m.rawValue |= Composer::Modifiers::command;
  return m;
}

// Keys kept while the engine was starting whose presses went back to the
// application: their releases follow them.
std::multiset<guint>& forwardedPresses() {
  static std::multiset<guint> keys;
  return keys;
}

bool handleKey(IBusEngine* engine, guint keyval, guint state);

// A key that came while the engine was starting, handled now: one the
// controller does not take is handed back to the application, in order.
void replayKey(IBusEngine* engine, guint keyval, guint keycode, guint state) {
  if (state & IBUS_RELEASE_MASK) {
    auto it = forwardedPresses().find(keyval);
    if (it == forwardedPresses().end()) return;
    forwardedPresses().erase(it);
  } else if (handleKey(engine, keyval, state)) {
    return;
  } else {
    forwardedPresses().insert(keyval);
  }
  ibus_engine_forward_key_event(engine, keyval, keycode, state);
}

gboolean processKeyEvent(IBusEngine* engine, guint keyval, guint keycode, guint state) {
  if (keptUntilReady(engine, [keyval, keycode, state](IBusEngine* e) { replayKey(e, keyval, keycode, state); }))
    return TRUE;
  return handleKey(engine, keyval, state) ? TRUE : FALSE;
}

bool handleKey(IBusEngine* engine, guint keyval, guint state) {
  if (state & IBUS_RELEASE_MASK) return FALSE;
  // Modifier keys alone never reach the composer.
  if ((keyval >= IBUS_KEY_Shift_L && keyval <= IBUS_KEY_Hyper_R) || keyval == IBUS_KEY_ISO_Level3_Shift) return false;
  auto& s = stateOf(engine);
  Context* c = s.currentContext();
  if (!c) c = &s.context("", "");
  if (c->client->passive) return false;
  c->client->focused = true;
  return c->controller->handleKey(keyOf(keyval), modifiersOf(state), c->client.get());
}

// The input menu as the engine's properties, built afresh from the
// controller each time, like the menu it stands for.
void registerProperties(IBusEngine* engine, const ZarvikInputController& controller) {
  IBusPropList* list = ibus_prop_list_new();
  int separators = 0;
  for (const auto& item : controller.menu()) {
    IBusProperty* prop;
    if (item.separator()) {
      const std::string key = "zarvik.separator." + std::to_string(separators++);
      prop = ibus_property_new(key.c_str(), PROP_TYPE_SEPARATOR, nullptr, nullptr, nullptr, TRUE, TRUE,
                               PROP_STATE_UNCHECKED, nullptr);
    } else {
      const bool toggle = item.action == MenuItem::Action::selectLayout ||
                          item.action == MenuItem::Action::toggleOnscreenKeyboard ||
                          item.action == MenuItem::Action::toggleSuggestions;
      const std::string key = "zarvik." + std::to_string(int(item.action)) + "." + std::to_string(item.tag);
      prop = ibus_property_new(
          key.c_str(),
          toggle ? (item.action == MenuItem::Action::selectLayout ? PROP_TYPE_RADIO : PROP_TYPE_TOGGLE)
                 : PROP_TYPE_NORMAL,
          ibus_text_new_from_string(item.title.c_str()), nullptr, nullptr, TRUE, TRUE,
          item.on ? PROP_STATE_CHECKED : PROP_STATE_UNCHECKED, nullptr);
    }
    ibus_prop_list_append(list, prop);
  }
  ibus_engine_register_properties(engine, list);
}

// A word being spelt when its context lost the focus. The daemon commits
// what is shown when a field loses the focus, but not when a client selects
// the engine for itself: it then hands the context to a new engine object
// (focus out of the old, focus in to the new) and the shown word was lost.
// The next focus-in, when it is that hand-over, types the word's keys again.
struct Handover {
  std::string path;
  uint64_t from = 0;
  std::string keys;
};
std::optional<Handover>& handover() {
  static std::optional<Handover> h;
  return h;
}

void focusIn(IBusEngine* engine, const std::string& path, const std::string& clientName) {
  auto& s = stateOf(engine);
  std::optional<Handover> left;
  left.swap(handover());
  s.current = path;
  Context& c = s.context(path, clientName);
  c.client->focused = true;
  c.client->shownEmpty = false;
  c.client->capabilities = engine->client_capabilities;
  c.client->identify(hooks().focused ? hooks().focused() : std::nullopt);
  // Clients send the text around the caret only once asked, and only to
  // the context focused at that moment.
  ibus_engine_get_surrounding_text(engine, nullptr, nullptr, nullptr);
  c.controller->activate(c.client.get());
  if (left && left->path == path && left->from != s.serial) {
    for (char key : left->keys)
      c.controller->handleKey(Composer::Key::character(std::string(1, key)), {}, c.client.get());
  }
  registerProperties(engine, *c.controller);
}

void focusOut(IBusEngine* engine) {
  auto& s = stateOf(engine);
  if (Context* c = s.currentContext()) {
    const Composer& composer = c->controller->composer();
    if (composer.isComposing() && composer.layoutID() == "phonetic")
      handover() = Handover{s.current, s.serial, composer.roman()};
    c->client->focused = false;
    c->controller->deactivate(c->client.get());
    c->client->hasSurrounding = false;
    c->client->surrounding.clear();
  }
  s.display->hide();
}

void engineFocusIn(IBusEngine* engine) {
  if (!keptUntilReady(engine, [](IBusEngine* e) { focusIn(e, "", ""); })) focusIn(engine, "", "");
}
void engineFocusInId(IBusEngine* engine, const gchar* path, const gchar* client) {
  auto step = [p = std::string(path ? path : ""), n = std::string(client ? client : "")](IBusEngine* e) {
    focusIn(e, p, n);
  };
  if (!keptUntilReady(engine, step)) step(engine);
}
void engineFocusOut(IBusEngine* engine) {
  if (!keptUntilReady(engine, focusOut)) focusOut(engine);
}
void engineFocusOutId(IBusEngine* engine, const gchar*) { engineFocusOut(engine); }

void reset(IBusEngine* engine) {
  if (Context* c = stateOf(engine).currentContext()) c->controller->commitComposition(c->client.get());
}
void engineReset(IBusEngine* engine) {
  if (!keptUntilReady(engine, reset)) reset(engine);
}

void enable(IBusEngine* engine) {
  ibus_engine_get_surrounding_text(engine, nullptr, nullptr, nullptr);
  if (hooks().selected) hooks().selected(true);
}
void engineEnable(IBusEngine* engine) {
  if (!keptUntilReady(engine, enable)) enable(engine);
}

void disable(IBusEngine* engine) {
  if (hooks().selected) hooks().selected(false);
  focusOut(engine);
}
void engineDisable(IBusEngine* engine) {
  if (!keptUntilReady(engine, disable)) disable(engine);
}

void setCursorLocation(IBusEngine* engine, gint x, gint y, gint w, gint h) {
  Context* c = stateOf(engine).currentContext();
  if (!c) return;
  Rect caret{double(x), double(y), double(w), double(h)};
  if (c->client->caretInPoints && hooks().pointsToPixels) caret = hooks().pointsToPixels(caret);
  if (c->client->caret == caret) return;
  c->client->caret = caret;
  c->controller->caretChanged(c->client.get());
}
void engineSetCursorLocation(IBusEngine* engine, gint x, gint y, gint w, gint h) {
  auto step = [x, y, w, h](IBusEngine* e) { setCursorLocation(e, x, y, w, h); };
  if (!keptUntilReady(engine, step)) step(engine);
}

void setSurroundingText(IBusEngine* engine, const gchar* t, guint cursor, guint anchor) {
  Context* c = stateOf(engine).currentContext();
  if (!c) return;
  // Far more than any caret context needs; a huge text is not kept.
  if (!t || std::strlen(t) > (1u << 20)) {
    c->client->hasSurrounding = false;
    c->client->surrounding.clear();
    return;
  }
  c->client->surrounding = t;
  const int64_t length = characterCount(c->client->surrounding);
  c->client->cursor = std::min<int64_t>(cursor, length);
  c->client->anchor = std::min<int64_t>(anchor, length);
  c->client->hasSurrounding = true;
}

void engineSetSurroundingText(IBusEngine* engine, IBusText* text, guint cursor, guint anchor) {
  const gchar* t = text ? ibus_text_get_text(text) : nullptr;
  if (kept().ready) {
    setSurroundingText(engine, t, cursor, anchor);
    return;
  }
  // Kept as a copy: the text object is the daemon's message's.
  const bool none = !t || std::strlen(t) > (1u << 20);
  keptUntilReady(engine, [none, copy = std::string(none ? "" : t), cursor, anchor](IBusEngine* e) {
    setSurroundingText(e, none ? nullptr : copy.c_str(), cursor, anchor);
  });
}

void setCapabilities(IBusEngine* engine, guint capabilities) {
  if (Context* c = stateOf(engine).currentContext()) c->client->capabilities = capabilities;
}
void engineSetCapabilities(IBusEngine* engine, guint capabilities) {
  auto step = [capabilities](IBusEngine* e) { setCapabilities(e, capabilities); };
  if (!keptUntilReady(engine, step)) step(engine);
}

void setContentType(IBusEngine* engine, guint purpose, guint hints) {
  if (Context* c = stateOf(engine).currentContext()) {
    c->client->purpose = purpose;
    c->client->hints = hints;
  }
}
void engineSetContentType(IBusEngine* engine, guint purpose, guint hints) {
  auto step = [purpose, hints](IBusEngine* e) { setContentType(e, purpose, hints); };
  if (!keptUntilReady(engine, step)) step(engine);
}

void engineCandidateClicked(IBusEngine* engine, guint index, guint, guint) {
  // No list was shown before the engine was ready.
  if (!kept().ready) return;
  auto& s = stateOf(engine);
  // The table holds a single page, so its index is the candidate's.
  s.display->clicked(index);
}

void propertyActivate(IBusEngine* engine, const std::string& key) {
  auto& s = stateOf(engine);
  Context* c = s.currentContext();
  if (!c) return;
  for (const auto& item : c->controller->menu()) {
    if (item.separator()) continue;
    if (key == "zarvik." + std::to_string(int(item.action)) + "." + std::to_string(item.tag)) {
      c->controller->perform(item);
      registerProperties(engine, *c->controller);
      break;
    }
  }
}

void enginePropertyActivate(IBusEngine* engine, const gchar* name, guint) {
  if (!name) return;
  auto step = [key = std::string(name)](IBusEngine* e) { propertyActivate(e, key); };
  if (!keptUntilReady(engine, step)) step(engine);
}

bool keptUntilReady(IBusEngine* engine, std::function<void(IBusEngine*)> step) {
  if (kept().ready) return false;
  g_object_ref(engine);
  kept().steps.push_back([engine, step = std::move(step)] {
    // An engine the daemon destroyed meanwhile has nothing left to serve.
    if (reinterpret_cast<ZarvikEngine*>(engine)->state) step(engine);
    g_object_unref(engine);
  });
  return true;
}

void engineDestroy(IBusObject* object) {
  auto* self = reinterpret_cast<ZarvikEngine*>(object);
  delete self->state;
  self->state = nullptr;
  IBUS_OBJECT_CLASS(zarvik_engine_parent_class)->destroy(object);
}

void zarvik_engine_class_init(ZarvikEngineClass* klass) {
  auto* engine = IBUS_ENGINE_CLASS(klass);
  engine->process_key_event = processKeyEvent;
  engine->focus_in = engineFocusIn;
  engine->focus_out = engineFocusOut;
  engine->focus_in_id = engineFocusInId;
  engine->focus_out_id = engineFocusOutId;
  engine->reset = engineReset;
  engine->enable = engineEnable;
  engine->disable = engineDisable;
  engine->set_cursor_location = engineSetCursorLocation;
  engine->set_surrounding_text = engineSetSurroundingText;
  engine->set_content_type = engineSetContentType;
  engine->set_capabilities = engineSetCapabilities;
  engine->candidate_clicked = engineCandidateClicked;
  engine->property_activate = enginePropertyActivate;
  IBUS_OBJECT_CLASS(klass)->destroy = engineDestroy;
}

void zarvik_engine_init(ZarvikEngine* self) {
  static uint64_t engines = 0;
  self->state = new EngineState;
  self->state->engine = IBUS_ENGINE(self);
  self->state->serial = ++engines;
  self->state->display = std::make_unique<LookupTableDisplay>(IBUS_ENGINE(self));
}

}  // namespace

namespace {

GDBusConnection* servedConnection = nullptr;
bool ownsName = false;

// Serves the engine on the daemon the bus is connected to now.
void serve(IBusBus* bus) {
  servedConnection = ibus_bus_get_connection(bus);
  IBusFactory* factory = ibus_factory_new(servedConnection);
  // Engines that know which input context has focus: one controller each.
  g_signal_connect(
      factory, "create-engine", G_CALLBACK(+[](IBusFactory*, const gchar* name, gpointer) -> IBusEngine* {
        static int serial = 0;
        const std::string path = "/org/freedesktop/IBus/Engine/Zarvik/" + std::to_string(++serial);
        return IBUS_ENGINE(g_object_new(zarvik_engine_get_type(), "engine-name", name, "object-path", path.c_str(),
                                        "connection", servedConnection, "has-focus-id", TRUE, nullptr));
      }),
      nullptr);
  ibus_factory_add_engine(factory, ibusEngineName, zarvik_engine_get_type());
  const guint reply = ibus_bus_request_name(bus, ibusComponentName, 0);
  ownsName = reply == IBUS_BUS_REQUEST_NAME_REPLY_PRIMARY_OWNER || reply == IBUS_BUS_REQUEST_NAME_REPLY_ALREADY_OWNER;
}

}  // namespace

void IBusFrontend::ready() {
  auto& w = kept();
  // Steps kept while these run (none is expected) run after them.
  while (!w.steps.empty()) {
    auto steps = std::move(w.steps);
    w.steps.clear();
    for (auto& step : steps) step();
  }
  w.ready = true;
}

bool IBusFrontend::isReady() { return kept().ready; }

size_t IBusFrontend::waiting() { return kept().steps.size(); }

bool IBusFrontend::start(ServicesFactory services, Hooks given) {
  servicesFactory() = std::move(services);
  hooks() = std::move(given);
  ibus_init();
  static IBusBus* bus = ibus_bus_new();
  g_signal_connect(bus, "disconnected", G_CALLBACK(+[](IBusBus*, gpointer) {
                     ownsName = false;
                     if (hooks().disconnected) hooks().disconnected();
                   }),
                   nullptr);
  // A daemon that starts (or restarts) later is served as soon as it is
  // there, so a copy started by hand before IBus still types.
  g_signal_connect(bus, "connected", G_CALLBACK(+[](IBusBus* b, gpointer) { serve(b); }), nullptr);
  if (!ibus_bus_is_connected(bus)) return false;
  serve(bus);
  return true;
}

bool IBusFrontend::serving() { return ownsName; }

}  // namespace zarvik::app
