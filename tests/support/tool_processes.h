#pragma once
// Several runs of a built program at once, as users start them: each with its own arguments,
// its standard output and error kept in files. Every run is waited for within one deadline;
// runs still going then are killed, and none outlives the test.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class ToolProcesses {
  public:
    struct Run {
        pid_t pid = -1;
        int code = -1;  // exit status; -1 killed, died from a signal or never started
        std::string out, err;
    };

    // Output files go into `folder`, which must exist.
    explicit ToolProcesses(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ToolProcesses(const ToolProcesses&) = delete;
    ToolProcesses& operator=(const ToolProcesses&) = delete;
    ~ToolProcesses() { killAll(); }

    // What a run gets besides its arguments.
    struct Setting {
        std::string input;             // its standard input (none: /dev/null)
        std::vector<std::string> env;  // NAME=VALUE entries that replace or add to ours
    };

    // Starts `program` with `args` (not waited for).
    void start(const std::filesystem::path& program, const std::vector<std::string>& args,
               const Setting& setting = {}) {
        const std::size_t n = runs_.size();
        runs_.emplace_back();
        const std::string in = setting.input.empty() ? "/dev/null" : file(n, "in");
        if (!setting.input.empty()) std::ofstream(in, std::ios::binary) << setting.input;
        std::vector<std::string> env = setting.env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const std::string& own : setting.env)
                replaced = replaced ||
                           own.substr(0, own.find('=') + 1) == entry.substr(0, entry.find('=') + 1);
            if (!replaced) env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> all{program.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string out = file(n, "out"), err = file(n, "err");
        posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0)
            runs_[n].pid = pid;
        posix_spawn_file_actions_destroy(&files);
    }

    // Waits for every run until `limit` has passed, kills those still running, and gives each
    // run's outcome in the order they were started.
    const std::vector<Run>& wait(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            bool running = false;
            for (Run& r : runs_) {
                if (r.pid <= 0) continue;
                int status = 0;
                const pid_t got = ::waitpid(r.pid, &status, WNOHANG);
                if (got == 0) {
                    running = true;
                    continue;
                }
                r.code = got > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                r.pid = -1;
            }
            if (!running || std::chrono::steady_clock::now() > end) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        killAll();
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            runs_[i].out = slurp(file(i, "out"));
            runs_[i].err = slurp(file(i, "err"));
        }
        return runs_;
    }

  private:
    std::string file(std::size_t n, const char* stream) const {
        return (folder_ / ("run" + std::to_string(n) + "." + stream)).string();
    }
    static std::string slurp(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void killAll() {
        for (Run& r : runs_) {
            if (r.pid <= 0) continue;
            ::kill(r.pid, SIGKILL);
            ::waitpid(r.pid, nullptr, 0);
            r.pid = -1;
        }
    }

    std::filesystem::path folder_;
    std::vector<Run> runs_;
};
