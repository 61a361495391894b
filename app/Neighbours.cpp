#include "Neighbours.h"

namespace zarvik::app {

ZarvikUpdates& ZarvikUpdates::shared() {
  static ZarvikUpdates updates;
  return updates;
}

}  // namespace zarvik::app
