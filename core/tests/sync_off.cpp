// Linked into every test program: an engine built there with a data folder
// would start dictionary sync against the real server. Tests that want sync
// switch it on themselves, and point it at a server on 127.0.0.1.
#include <stdlib.h>

namespace {
const bool kSyncOff = setenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "1", 1) == 0;
}  // namespace
