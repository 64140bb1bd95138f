// What the headless backend's files share among themselves.
#pragma once

#include <string>

namespace headless::internal {

// A dialog could not be answered: hands over to the failure handler.
[[noreturn]] void Fail(const std::string& what);

void ResetClock();
void ResetDialogs();

}  // namespace headless::internal
