#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstring>
#include <memory>

#include "../FocusedApplication.h"

namespace zarvik::platform {

struct X11FocusedApplication::Connection {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  xcb_atom_t activeWindow = 0;
  xcb_atom_t wmPid = 0;
};

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  auto cookie = xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                       &std::free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

X11FocusedApplication::X11FocusedApplication() : x_(new Connection) {
  if (!std::getenv("DISPLAY")) return;
  x_->c = xcb_connect(nullptr, nullptr);
  if (!x_->c || xcb_connection_has_error(x_->c)) {
    if (x_->c) xcb_disconnect(x_->c);
    x_->c = nullptr;
    return;
  }
  x_->root = xcb_setup_roots_iterator(xcb_get_setup(x_->c)).data->root;
  x_->activeWindow = atom(x_->c, "_NET_ACTIVE_WINDOW");
  x_->wmPid = atom(x_->c, "_NET_WM_PID");
}

X11FocusedApplication::~X11FocusedApplication() {
  if (x_->c) xcb_disconnect(x_->c);
  delete x_;
}

std::optional<std::string> X11FocusedApplication::identity() {
  auto p = process();
  if (!p || p->identity.empty()) return std::nullopt;
  return p->identity;
}

std::optional<FocusedProcess> X11FocusedApplication::process() {
  if (!x_->c) return std::nullopt;
  xcb_connection_t* c = x_->c;
  xcb_window_t window = 0;
  // The window manager's idea of the active window first; the input focus
  // (often a child of it, or the root) otherwise.
  if (x_->activeWindow != XCB_ATOM_NONE) {
    auto cookie = xcb_get_property(c, 0, x_->root, x_->activeWindow, XCB_ATOM_WINDOW, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                          &std::free);
    if (reply && xcb_get_property_value_length(reply.get()) >= 4)
      window = *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
  }
  if (window == 0) {
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    if (focus) window = focus->focus;
  }
  // Walk up from the window to the first one that carries a class; the
  // process id may sit on the same window or on one above it.
  FocusedProcess found;
  for (int depth = 0; depth < 16 && window != 0 && window != x_->root; ++depth) {
    if (found.pid == 0 && x_->wmPid != XCB_ATOM_NONE) {
      auto cookie = xcb_get_property(c, 0, window, x_->wmPid, XCB_ATOM_CARDINAL, 0, 1);
      std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                            &std::free);
      if (reply && xcb_get_property_value_length(reply.get()) >= 4)
        found.pid = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply.get())));
    }
    auto cookie = xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                          &std::free);
    const int length = reply ? xcb_get_property_value_length(reply.get()) : 0;
    if (length > 0) {
      // Two NUL-ended texts: the instance, then the class.
      const char* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
      const std::string both(value, size_t(length));
      const auto nul = both.find('\0');
      std::string klass = nul == std::string::npos ? both : both.substr(nul + 1);
      while (!klass.empty() && klass.back() == '\0') klass.pop_back();
      if (klass.empty()) klass = both.substr(0, nul);
      if (!klass.empty() && found.identity.empty()) found.identity = klass;
      if (found.pid != 0) return found;
    }
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
    if (!tree) break;
    window = tree->parent;
  }
  if (found.pid == 0 && found.identity.empty()) return std::nullopt;
  return found;
}

std::optional<double> processStartTime(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // The program name in parentheses may hold spaces: count fields after it.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) startTicks = std::strtoull(field.c_str(), nullptr, 10);
  if (startTicks == 0) return std::nullopt;
  std::ifstream boot("/proc/stat");
  for (std::string key; boot >> key;) {
    if (key == "btime") {
      double bootTime = 0;
      if (!(boot >> bootTime)) return std::nullopt;
      const long ticks = ::sysconf(_SC_CLK_TCK);
      return bootTime + double(startTicks) / double(ticks > 0 ? ticks : 100);
    }
    boot.ignore(1 << 16, '\n');
  }
  return std::nullopt;
}

}  // namespace zarvik::platform
