#pragma once
// A forked child of a test: killed and reaped when the test leaves its scope, so a failing
// assertion never leaves a process behind holding ctest's pipe open.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

class ChildProcess {
  public:
    // Runs `body` in a child that exits with its result; a body that throws exits with 254.
    explicit ChildProcess(const std::function<int()>& body) : pid_(::fork()) {
        if (pid_ == 0) {
            int rc = 254;
            try {
                rc = body();
            } catch (...) {
            }
            ::_exit(rc);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { kill(); }

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The exit status, or -1 when the child died from a signal or cannot be waited for.
    int wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        const pid_t got = ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return got > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_;
};
