// Checks that need a user whom permissions stop. Root passes every
// permission check, so when the tests run as root (as in CI) the check runs
// in a child process as user and group 65534 with no other groups, as
// `setpriv --reuid=65534 --regid=65534 --clear-groups` would run it; any
// other user is such a user already, and the check runs in this process.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace test_support {

constexpr unsigned kUnprivilegedId = 65534;

inline bool RunningAsRoot() { return geteuid() == 0; }

// The result of `check`, run as an unprivileged user.
inline bool AsUnprivilegedUser(const std::function<bool()>& check) {
    if (!RunningAsRoot()) return check();
    const pid_t child = fork();
    if (child == 0) {
        const bool dropped = setgroups(0, nullptr) == 0 &&
                             setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 &&
                             setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0;
        _exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace test_support
