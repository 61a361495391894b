#include "Neighbours.h"

namespace zarvik::app {

ZarvikAccount& ZarvikAccount::shared() {
  static ZarvikAccount account;
  return account;
}

}  // namespace zarvik::app
