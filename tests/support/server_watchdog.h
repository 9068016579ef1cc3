#pragma once
// A process of its own session that waits for the test process's end (its pipe closing) and
// then runs a clean-up script: servers a test started are stopped and their folders removed
// even when the test crashes. After a normal end the script finds nothing left to do.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace zuli::testing {

class ServerWatchdog {
  public:
    explicit ServerWatchdog(const std::string& cleanup) {
        const std::string script = "cat >/dev/null; " + cleanup;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[0], 0);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::setsid();
            ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[0]);
        if (pid < 0) {
            ::close(fds[1]);
            throw std::runtime_error("no watchdog process");
        }
        pid_ = pid;
        pipe_ = fds[1];
    }
    // Lets the script run now and waits for it.
    ~ServerWatchdog() {
        ::close(pipe_);
        ::waitpid(pid_, nullptr, 0);
    }
    ServerWatchdog(const ServerWatchdog&) = delete;
    ServerWatchdog& operator=(const ServerWatchdog&) = delete;

  private:
    pid_t pid_ = -1;
    int pipe_ = -1;
};

}  // namespace zuli::testing
