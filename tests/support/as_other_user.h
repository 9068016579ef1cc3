#pragma once
// Runs a piece of a test as a second user (nobody) in a child process: the tests run as root,
// and what one user's files and blocks do to another is the point of some of them.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

inline constexpr uid_t kOtherUser = 65534;   // nobody
inline constexpr gid_t kOtherGroup = 65534;  // nogroup

// The child's exit status: what `body` returns (0 for success), or 255 when the user could not be
// switched, or 254 when the child died from a signal or threw.
inline int asOtherUser(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return 255;
    if (pid == 0) {
        int rc = 255;
        if (::setgroups(0, nullptr) == 0 &&
            ::setresgid(kOtherGroup, kOtherGroup, kOtherGroup) == 0 &&
            ::setresuid(kOtherUser, kOtherUser, kOtherUser) == 0) {
            try {
                rc = body();
            } catch (...) {
                rc = 254;
            }
        }
        ::_exit(rc);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 254;
    return WEXITSTATUS(status);
}
