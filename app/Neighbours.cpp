#include "Neighbours.h"

namespace zarvik::app {

ZarvikUpdates& ZarvikUpdates::shared() {
  static ZarvikUpdates updates;
  return updates;
}

ZarvikAccount& ZarvikAccount::shared() {
  static ZarvikAccount account;
  return account;
}

}  // namespace zarvik::app
