// The one instance per process of an object that is made on first use from
// a context the application installs at start-up, and never destroyed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace zarvik::app {

template <class T>
class ProcessWide {
 public:
  static void install(typename T::Context context) { installed() = std::move(context); }

  // A first use before install() is a fault of the program's wiring; an
  // object that may be made without one passes allowDefault.
  static T& shared(const char* what, bool allowDefault = false) {
    static T* instance = [what, allowDefault] {
      if (!installed() && !allowDefault) {
        std::fprintf(stderr, "zarvik: %s used before the application set it up\n", what);
        std::abort();
      }
      pointer() = new T(installed().value_or(typename T::Context{}));
      return pointer();
    }();
    return *instance;
  }

  static bool exists() { return pointer() != nullptr; }

 private:
  static std::optional<typename T::Context>& installed() {
    static std::optional<typename T::Context> context;
    return context;
  }
  static T*& pointer() {
    static T* p = nullptr;
    return p;
  }
};

}  // namespace zarvik::app
