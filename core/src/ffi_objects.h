// Helpers shared by every function of the C interface.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "composer.h"
#include "json.h"

#include <memory>

namespace zarvik::suggest {
struct Engine;
}

// The engine handle: one counted reference to the shared engine. Composers
// hold references of their own.
struct CoreEngine {
  std::shared_ptr<zarvik::suggest::Engine> engine;
};

// A composer handle: one composition with its own engine reference.
struct CoreComposer {
  explicit CoreComposer(std::shared_ptr<zarvik::suggest::Engine> engine) : state(std::move(engine)) {}
  zarvik::composer::ComposerState state;
};

namespace zarvik::ffi_objects {

// A text argument: NULL and invalid UTF-8 read as the empty text.
std::string_view read_text(const char* text);
// A text argument where NULL means "no value".
bool read_optional_text(const char* text, std::string_view& out);

// No failure crosses the interface: every function of it runs its body
// through this, so that anything thrown inside (memory exhausted, a broken
// invariant, a lock that cannot be taken) ends the process at once with a
// line naming the function, rather than unwinding into C callers.
[[noreturn]] void fail(const char* function, const char* what);

template <class F>
auto guarded(const char* function, F&& f) noexcept -> decltype(f()) {
  try {
    return f();
  } catch (const std::exception& e) { fail(function, e.what()); } catch (...) {
    fail(function, "unknown exception");
  }
}

// An owned C text of the value, with every NUL removed.
char* to_c_text(std::string_view value);

// The empty JSON list, answered without an allocation by the functions that
// answer it at nearly every call; core_string_free leaves it alone.
inline constexpr char kEmptyList[] = "[]";

// An owned C text of the compact JSON of a value; "" when it cannot be written.
char* json_text(const json::Ordered& value);
char* json_text(const json::Value& value);

}  // namespace zarvik::ffi_objects
