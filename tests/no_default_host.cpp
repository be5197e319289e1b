// The test binary links no real host: every test that starts graphics puts
// its own fake in charge first, and one that does not gets the failure path.
#include "platform/seam/host.h"

namespace platform {
Host* make_default_host() { return nullptr; }
}  // namespace platform
