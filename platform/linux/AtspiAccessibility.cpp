// libatspi is a GLib library: included before anything of Qt.
#include <atspi/atspi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "../Accessibility.h"

namespace zarvik::platform {

namespace {

// Every call to another application waits at most this long (ms).
constexpr int kMessagingTimeout = 200;
// A walk for the focused element gives up after this many elements, or
// this long, so a huge document or a hung application never holds the
// reads queued behind it for long.
constexpr int kWalkLimit = 600;
constexpr auto kWalkTime = std::chrono::milliseconds(400);

GMainContext* privateContext = nullptr;

// Events for libatspi's cache arrive on a context of our own, which only
// the reading thread runs; they never reach the application's main loop.
void drainEvents() {
  if (privateContext)
    while (g_main_context_iteration(privateContext, FALSE)) {}
}

template <class T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  explicit Ref(T* q) : p(q) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& o) noexcept : p(o.p) { o.p = nullptr; }
  Ref& operator=(Ref&& o) noexcept {
    std::swap(p, o.p);
    return *this;
  }
  ~Ref() {
    if (p) g_object_unref(p);
  }
  explicit operator bool() const { return p != nullptr; }
};

// A failed call answers none; its error is dropped.
struct Error {
  GError* e = nullptr;
  ~Error() {
    if (e) g_error_free(e);
  }
  GError** operator&() { return &e; }
  bool failed() const { return e != nullptr; }
};

bool hasState(AtspiAccessible* a, AtspiStateType state) {
  Ref<AtspiStateSet> states(atspi_accessible_get_state_set(a));
  return states && atspi_state_set_contains(states.p, state);
}

std::optional<Screens::Rect> rectOf(AtspiRect* r) {
  if (!r) return std::nullopt;
  Screens::Rect out{double(r->x), double(r->y), double(r->width), double(r->height)};
  g_free(r);
  return out;
}

class AtspiElement final : public AccessibleElement {
 public:
  explicit AtspiElement(AtspiAccessible* a) : a_(a) { g_object_ref(a); }
  ~AtspiElement() override { g_object_unref(a_); }

  std::optional<int64_t> caretOffset() override {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a_));
    if (!text) return std::nullopt;
    Error error;
    const gint offset = atspi_text_get_caret_offset(text.p, &error);
    if (error.failed() || offset < 0) return std::nullopt;
    return offset;
  }
  std::optional<Screens::Rect> characterBounds(int64_t offset) override {
    Ref<AtspiText> text(atspi_accessible_get_text_iface(a_));
    if (!text || offset < 0 || offset > G_MAXINT) return std::nullopt;
    Error error;
    auto r = rectOf(atspi_text_get_character_extents(text.p, gint(offset), ATSPI_COORD_TYPE_SCREEN, &error));
    if (error.failed()) return std::nullopt;
    return r;
  }
  std::optional<Screens::Rect> frame() override {
    Ref<AtspiComponent> component(atspi_accessible_get_component_iface(a_));
    if (!component) return std::nullopt;
    Error error;
    auto r = rectOf(atspi_component_get_extents(component.p, ATSPI_COORD_TYPE_SCREEN, &error));
    if (error.failed()) return std::nullopt;
    return r;
  }
  bool takesText() override {
    Error error;
    switch (atspi_accessible_get_role(a_, &error)) {
      case ATSPI_ROLE_TEXT:
      case ATSPI_ROLE_ENTRY:
      case ATSPI_ROLE_PASSWORD_TEXT:
      case ATSPI_ROLE_COMBO_BOX: return true;
      default: return hasState(a_, ATSPI_STATE_EDITABLE);
    }
  }

 private:
  AtspiAccessible* a_;
};

Ref<AtspiAccessible> applicationOf(pid_t pid) {
  Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
  if (!desktop) return {};
  Error countError;
  const gint n = atspi_accessible_get_child_count(desktop.p, &countError);
  for (gint i = 0; i < n && !countError.failed(); ++i) {
    Error error;
    Ref<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.p, i, &error));
    if (!app) continue;
    Error pidError;
    if (pid_t(atspi_accessible_get_process_id(app.p, &pidError)) == pid && !pidError.failed()) return app;
  }
  return {};
}

// Toolkits that answer collection queries find the focused element in one
// call.
Ref<AtspiAccessible> focusedByQuery(AtspiAccessible* app) {
  Ref<AtspiCollection> collection(atspi_accessible_get_collection_iface(app));
  if (!collection) return {};
  Ref<AtspiStateSet> states(atspi_state_set_new(nullptr));
  atspi_state_set_add(states.p, ATSPI_STATE_FOCUSED);
  Ref<AtspiMatchRule> rule(atspi_match_rule_new(states.p, ATSPI_Collection_MATCH_ALL, nullptr,
                                                ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE,
                                                nullptr, ATSPI_Collection_MATCH_NONE, FALSE));
  Error error;
  GArray* matches =
      atspi_collection_get_matches(collection.p, rule.p, ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, &error);
  if (!matches) return {};
  Ref<AtspiAccessible> found;
  for (guint i = 0; i < matches->len; ++i) {
    auto* a = g_array_index(matches, AtspiAccessible*, i);
    if (!found && a) found = Ref<AtspiAccessible>(a);
    else if (a) g_object_unref(a);
  }
  g_array_free(matches, TRUE);
  return found;
}

// The others are walked: the active window first, only what is showing,
// for a bounded number of elements.
Ref<AtspiAccessible> focusedByWalk(AtspiAccessible* app) {
  std::vector<Ref<AtspiAccessible>> stack;
  {
    Error error;
    const gint windows = atspi_accessible_get_child_count(app, &error);
    std::vector<Ref<AtspiAccessible>> others;
    for (gint i = windows - 1; i >= 0; --i) {
      Error childError;
      Ref<AtspiAccessible> w(atspi_accessible_get_child_at_index(app, i, &childError));
      if (!w) continue;
      if (hasState(w.p, ATSPI_STATE_ACTIVE)) stack.push_back(std::move(w));
      else others.push_back(std::move(w));
    }
    // Active windows are popped first.
    for (auto& w : others) stack.insert(stack.begin(), std::move(w));
  }
  const auto deadline = std::chrono::steady_clock::now() + kWalkTime;
  for (int seen = 0; !stack.empty() && seen < kWalkLimit && std::chrono::steady_clock::now() < deadline; ++seen) {
    Ref<AtspiAccessible> node = std::move(stack.back());
    stack.pop_back();
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(node.p));
    if (!states) continue;
    if (atspi_state_set_contains(states.p, ATSPI_STATE_FOCUSED)) return node;
    if (!atspi_state_set_contains(states.p, ATSPI_STATE_SHOWING)) continue;
    Error error;
    const gint n = atspi_accessible_get_child_count(node.p, &error);
    for (gint i = std::min(n, kWalkLimit) - 1; i >= 0; --i) {
      Error childError;
      Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(node.p, i, &childError));
      if (child) stack.push_back(std::move(child));
    }
  }
  return {};
}

}  // namespace

AtspiAccessibility::AtspiAccessibility() = default;
AtspiAccessibility::~AtspiAccessibility() = default;

bool AtspiAccessibility::connect() {
  if (state_ != 0) return state_ > 0;
  state_ = -1;
  // Without a session bus libatspi would try to start one: never do that
  // on the user's behalf.
  if (!std::getenv("AT_SPI_BUS_ADDRESS") && !std::getenv("DBUS_SESSION_BUS_ADDRESS")) return false;
  privateContext = g_main_context_new();
  atspi_set_main_context(privateContext);
  atspi_set_timeout(kMessagingTimeout, kMessagingTimeout);
  atspi_init();
  Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
  if (!desktop) return false;
  // Nothing runs libatspi's cache updates in time for a read: ask the
  // applications every time.
  atspi_accessible_set_cache_mask(desktop.p, ATSPI_CACHE_NONE);
  state_ = 1;
  return true;
}

std::shared_ptr<AccessibleElement> AtspiAccessibility::focusedElement(pid_t pid) {
  if (pid <= 0 || !connect()) return nullptr;
  drainEvents();
  Ref<AtspiAccessible> app = applicationOf(pid);
  if (!app) return nullptr;
  Ref<AtspiAccessible> focused = focusedByQuery(app.p);
  if (!focused) focused = focusedByWalk(app.p);
  if (!focused) return nullptr;
  return std::make_shared<AtspiElement>(focused.p);
}

}  // namespace zarvik::platform
