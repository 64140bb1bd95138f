// k2pal-scenario: runs one script against the editor on the headless
// backend. Exit code 0 when every expectation held, 1 on the first failure,
// 2 for a mistake in the script.
#pragma once

namespace scenario {

int Run(int argc, char** argv);

}  // namespace scenario
