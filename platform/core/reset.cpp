// Back to the state at process start, for unit tests sharing one process.
#include "platform/core/core.h"
#include "platform/core/state.h"

namespace core {

void ResetForTesting() {
    state::ClearLoopState();
    FailAllocation(0);
    state::ClearPaintState();
    state::ClearInputState();
    state::ClearMenus();
    state::ClearWindows();
    state::ClearDrops();
}

}  // namespace core
