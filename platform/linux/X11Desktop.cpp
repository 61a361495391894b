#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <QCursor>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "../Desktop.h"

namespace zarvik::platform {

bool waylandSession(const std::function<std::string(const char*)>& variable) {
  if (!variable("WAYLAND_DISPLAY").empty()) return true;
  std::string type = variable("XDG_SESSION_TYPE");
  for (char& c : type) c = char(std::tolower(static_cast<unsigned char>(c)));
  return type == "wayland";
}

bool waylandSession() {
  return waylandSession([](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  });
}

bool ScrollAxes::scrolls(const std::vector<uint32_t>& mask) const {
  for (int v : valuators)
    if (v >= 0 && size_t(v / 32) < mask.size() && (mask[size_t(v / 32)] >> (v % 32) & 1u)) return true;
  return false;
}

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T>
Reply<T> reply(T* r) {
  return Reply<T>(r, &std::free);
}

}  // namespace

struct X11Desktop::State {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  xcb_atom_t cmSelection = XCB_ATOM_NONE;
  uint8_t xfixesEvent = 0;
  bool xfixes = false;
  uint8_t xinputOpcode = 0;
  bool xinput = false;
  bool compositing = true;
  std::unique_ptr<QSocketNotifier> notifier;
  uint64_t serial = 0;
  std::map<uint64_t, std::shared_ptr<Listener>> listeners;
  std::map<uint64_t, std::shared_ptr<std::function<void()>>> watchers;
  bool selected = false;
  // Scroll valuators of each device seen while the watch is on; asked of
  // the server once per device and watch.
  std::map<uint16_t, ScrollAxes> axes;

  ~State() {
    notifier.reset();
    if (c) xcb_disconnect(c);
  }

  bool usable() const { return c && !xcb_connection_has_error(c); }

  void readCompositing() {
    auto owner = reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, cmSelection), nullptr));
    setCompositing(owner && owner->owner != XCB_WINDOW_NONE);
  }

  void setCompositing(bool now) {
    if (now == compositing) return;
    compositing = now;
    auto copy = listeners;
    for (auto& [id, listener] : copy) (*listener)(now);
  }

  void select(bool on) {
    if (!xinput || on == selected || !usable()) return;
    selected = on;
    struct {
      xcb_input_event_mask_t head;
      uint32_t mask;
    } m{};
    m.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    m.head.mask_len = 1;
    // Wheels that scroll smoothly move scroll valuators in raw motion; the
    // button presses 4 to 7 are emulated for them and sent to no raw
    // listener.
    m.mask = on ? XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION : 0;
    xcb_input_xi_select_events(c, root, 1, &m.head);
    xcb_flush(c);
    if (!on) axes.clear();
  }

  const ScrollAxes& axesOf(uint16_t device) {
    auto it = axes.find(device);
    if (it != axes.end()) return it->second;
    ScrollAxes found;
    auto r = reply(xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, device), nullptr));
    if (r) {
      for (auto info = xcb_input_xi_query_device_infos_iterator(r.get()); info.rem;
           xcb_input_xi_device_info_next(&info)) {
        for (auto cls = xcb_input_xi_device_info_classes_iterator(info.data); cls.rem;
             xcb_input_device_class_next(&cls)) {
          if (cls.data->type == XCB_INPUT_DEVICE_CLASS_TYPE_SCROLL)
            found.valuators.push_back(reinterpret_cast<xcb_input_scroll_class_t*>(cls.data)->number);
        }
      }
    }
    return axes.emplace(device, std::move(found)).first->second;
  }

  // A press or turn over one of our own windows is the user working with
  // them, not leaving.
  static bool overOwnWindow() { return qGuiApp && QGuiApplication::topLevelAt(QCursor::pos()) != nullptr; }

  void pointerMoved() {
    if (overOwnWindow()) return;
    auto copy = watchers;
    for (auto& [id, handler] : copy) (*handler)();
  }

  void handle(xcb_generic_event_t* e) {
    const uint8_t type = e->response_type & 0x7f;
    if (xfixes && type == xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
      auto* n = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(e);
      if (n->selection != cmSelection) return;
      if (n->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER) setCompositing(n->owner != XCB_WINDOW_NONE);
      else setCompositing(false);
      return;
    }
    if (type != XCB_GE_GENERIC || !xinput || !selected) return;
    auto* g = reinterpret_cast<xcb_ge_generic_event_t*>(e);
    if (g->extension != xinputOpcode) return;
    if (g->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
      auto* b = reinterpret_cast<xcb_input_raw_button_press_event_t*>(e);
      // Left, right, and the wheel's four directions; the middle button
      // pastes a selection and is no sign of leaving.
      if (b->detail == 1 || b->detail == 3 || (b->detail >= 4 && b->detail <= 7)) pointerMoved();
    } else if (g->event_type == XCB_INPUT_RAW_MOTION) {
      auto* m = reinterpret_cast<xcb_input_raw_motion_event_t*>(e);
      const uint32_t* bits = xcb_input_raw_button_press_valuator_mask(m);
      const std::vector<uint32_t> mask(bits, bits + m->valuators_len);
      bool any = false;
      for (uint32_t word : mask) any = any || word != 0;
      if (any && axesOf(m->sourceid).scrolls(mask)) pointerMoved();
    }
  }

  void drain() {
    if (!usable()) {
      // The display went away: nothing more will come, nothing is asked.
      notifier.reset();
      return;
    }
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      handle(e);
      std::free(e);
    }
  }
};

X11Desktop::X11Desktop() : s_(std::make_shared<State>()) {
  if (!std::getenv("DISPLAY") || waylandSession()) return;
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    return;
  }
  s_->c = c;
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) return;
  s_->root = it.data->root;

  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  if (auto atom = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr)))
    s_->cmSelection = atom->atom;

  const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
  if (fixes && fixes->present) {
    auto v = reply(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    if (v) {
      s_->xfixes = true;
      s_->xfixesEvent = fixes->first_event;
      xcb_xfixes_select_selection_input(c, s_->root, s_->cmSelection,
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
  }
  s_->compositing = false;
  s_->readCompositing();

  const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
  if (input && input->present) {
    auto v = reply(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    // Raw events reach a client that is not grabbing from version 2.1 on.
    if (v && (v->major_version > 2 || (v->major_version == 2 && v->minor_version >= 1))) {
      s_->xinput = true;
      s_->xinputOpcode = input->major_opcode;
    }
  }
  xcb_flush(c);
  if (QCoreApplication::instance()) {
    s_->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    std::weak_ptr<State> weak = s_;
    QObject::connect(s_->notifier.get(), &QSocketNotifier::activated, [weak] {
      if (auto s = weak.lock()) s->drain();
    });
  }
  // Replies waited for above may have brought events along.
  s_->drain();
}

X11Desktop::~X11Desktop() = default;

bool X11Desktop::active() const { return s_->compositing; }

namespace {

struct Handle final : Compositing::Subscription, PointerWatch::Token {
  std::function<void()> release;
  ~Handle() override {
    if (release) release();
  }
};

}  // namespace

std::unique_ptr<Compositing::Subscription> X11Desktop::follow(Listener listener) {
  const uint64_t id = ++s_->serial;
  s_->listeners[id] = std::make_shared<Listener>(std::move(listener));
  auto h = std::make_unique<Handle>();
  h->release = [weak = std::weak_ptr<State>(s_), id] {
    if (auto s = weak.lock()) s->listeners.erase(id);
  };
  return h;
}

std::unique_ptr<PointerWatch::Token> X11Desktop::watch(std::function<void()> handler) {
  if (!s_->xinput || !s_->usable()) return nullptr;
  const uint64_t id = ++s_->serial;
  s_->watchers[id] = std::make_shared<std::function<void()>>(std::move(handler));
  s_->select(true);
  auto h = std::make_unique<Handle>();
  h->release = [weak = std::weak_ptr<State>(s_), id] {
    auto s = weak.lock();
    if (!s) return;
    s->watchers.erase(id);
    if (s->watchers.empty()) s->select(false);
  };
  return h;
}

bool X11Desktop::watchingPointer() const { return s_->selected; }

void X11Desktop::drain() { s_->drain(); }

}  // namespace zarvik::platform
