#include "Neighbours.h"

namespace zarvik::app {

FontLibrary& FontLibrary::shared() {
  static FontLibrary library;
  return library;
}

ZarvikUpdates& ZarvikUpdates::shared() {
  static ZarvikUpdates updates;
  return updates;
}

}  // namespace zarvik::app
