// Where the describer of the screen (platform/describe/) finds the program's
// window state and menu flags: the one place the platform is told of the
// program's globals. Compiled into the executable, which links the program,
// and watching from the start, before main runs, in every build (the page's
// too); the program's own code knows nothing of it.
#include "platform/describe/announcer.h"
#include "services/state.h"

namespace {

const bool watching = [] {
    platform::describe::watch({&minx, &miny, &min_status, &max_status, &hid_status, &activate, &menu_status, &tall});
    return true;
}();

}  // namespace
