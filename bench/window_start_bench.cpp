// The window from start to mapped, as whole processes: the program (QMR1121) against a bare Qt
// program whose 1280x800 window shows a page of 40 Chinese captions and 40 edits in the form's
// face and size (bare_window.cpp --page), and for scale against a bare window and the same
// showing one line of Chinese, started in turn on an X display (an Xvfb of its own unless
// ZULI_BENCH_DISPLAY names one), each timed from fork to the X server's MapNotify of its first
// top-level window, with the CPU time its threads had used by then and its minor page faults.
// The ratio is the median of the pairs' ratios, so that the machine's drift over the rounds
// cancels. Then (unless count is 0) the instructions the program and the bare page each ran up
// to that map, counted once by callgrind: a figure the machine's load does not move.
//
//   window_start_bench [rounds [count]]      (default 11; count 0: no instruction count)

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Measures how long programs take to show a window by starting each as a child process and
// watching the X server for the first mapped top-level window. VirtualScreen supplies a display
// when none is named, Display::run starts, times and kills one program, and benchmark calls it for
// three commands per round and prints medians of times and ratios. The screen has to exist before
// Display connects and to outlast it. Failures travel as exceptions to main, which returns 1. The
// median works on its own copy of the values, so callers keep their order.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // {1, 2, 9} gives 2 and {1, 2, 3, 4} gives 2.5. There must be at least one value, which main's
    // minimum of one round provides.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// An Xvfb of our own; it picks a free display and tells it on a pipe.
class VirtualScreen {
  public:
    // Returns only once the display number has been read, so name() can be used straight away.
    VirtualScreen() {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        // The child keeps the write end open through exec and passes its number to Xvfb as
        // -displayfd. If exec fails, _exit ends the child without running the parent's cleanup.
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Reads byte by byte up to the newline, waiting at most 10 seconds for each byte. The
        // parent has closed its own write end, so an Xvfb that dies early gives end of file and
        // stops the loop. The line "99" becomes the name ":99".
        std::string number;
        char c;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) throw std::runtime_error("Xvfb did not start");
        name_ = ":" + number;
    }
    // SIGTERM lets Xvfb shut down in order, and waitpid then collects it so that no zombie stays
    // behind.
    ~VirtualScreen() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// CPU time of all the process's threads so far, from the scheduler's own accounting.
double cpuSeconds(pid_t pid) {
    double total = 0;
    // Linux lists one folder per thread here, named by thread id.
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    // With the error code passed, a process that is already gone gives no entries and a sum of 0
    // instead of an exception.
    std::error_code ec;
    for (const auto& t : fs::directory_iterator(tasks, ec)) {
        std::ifstream in(t.path() / "schedstat");
        unsigned long long ns = 0;
        // The first number in schedstat is the time spent on the CPU in nanoseconds: 250,000,000
        // adds 0.25 s. The fields after it are not needed.
        if (in >> ns) total += double(ns) * 1e-9;
    }
    return total;
}

struct Start {
    double wall = 0, cpu = 0, faults = 0;
};

// Minor page faults of the process so far (/proc/PID/stat, the tenth field).
double minorFaults(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = stat.rfind(')');  // the command's name may hold spaces
    if (end == std::string::npos) return 0;
    std::istringstream fields(stat.substr(end + 2));
    std::string skipped;
    for (int field = 3; field < 10; ++field) fields >> skipped;
    double faults = 0;
    fields >> faults;
    return faults;
}

class Display {
  public:
    // xcb_connect reports failure through the connection's error state, not through a null
    // pointer, hence the separate check.
    explicit Display(const std::string& name) : conn_(xcb_connect(name.c_str(), nullptr)) {
        if (xcb_connection_has_error(conn_))
            throw std::runtime_error("cannot reach the X display " + name);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        // Asked for on the root window, this mask reports changes to its direct children, which
        // are the top-level windows, whichever program created them.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        // Requests are buffered, so without the flush the first program could map its window
        // before the server knows of the subscription.
        xcb_flush(conn_);
    }
    ~Display() { xcb_disconnect(conn_); }

    // Starts the command and waits for its first top-level window to be mapped; then `mapped`
    // is called with its process (before it is killed).
    template <typename Mapped = void (*)(pid_t)>
    Start run(
        const std::vector<std::string>& command, const std::string& display, const fs::path& home,
        double timeout = 30, Mapped mapped = [](pid_t) {}) {
        drain();
        std::vector<char*> argv;
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const auto begin = Clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        Start s;
        const int fd = xcb_get_file_descriptor(conn_);
        for (bool mapped = false; !mapped;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                    !reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect)
                    mapped = true;
                std::free(e);
                if (mapped) break;
            }
            if (mapped) break;
            pollfd p{fd, POLLIN, 0};
            if (std::chrono::duration<double>(Clock::now() - begin).count() > timeout ||
                ::waitpid(pid, nullptr, WNOHANG) == pid)
                throw std::runtime_error(command[0] + " showed no window");
            ::poll(&p, 1, 100);
        }
        s.wall = std::chrono::duration<double>(Clock::now() - begin).count();
        s.cpu = cpuSeconds(pid);
        s.faults = minorFaults(pid);
        mapped(pid);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return s;
    }

  private:
    void drain() {
        xcb_flush(conn_);
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) std::free(e);
    }
    xcb_connection_t* conn_;
    xcb_window_t root_;
};

// Instructions the command ran up to its first map, counted by callgrind: the count is dumped
// when the window is mapped (callgrind_control), the process then killed.
double instructionsToMap(Display& x, const std::vector<std::string>& command,
                         const std::string& display, const fs::path& home) {
    const fs::path out = home / "callgrind";
    std::vector<std::string> counted = {"/usr/bin/env", "valgrind", "--tool=callgrind",
                                        "--callgrind-out-file=" + out.string() + ".%p"};
    counted.insert(counted.end(), command.begin(), command.end());
    double total = 0;
    x.run(counted, display, home, 300, [&](pid_t pid) {
        // The child execs env, which execs valgrind: the same process.
        const std::string dump = "callgrind_control -d " + std::to_string(pid) + " >/dev/null 2>&1";
        if (std::system(dump.c_str()) != 0) return;
        const fs::path file = out.string() + "." + std::to_string(pid) + ".1";
        for (int i = 0; i < 100 && total == 0; ++i) {
            std::ifstream in(file);
            for (std::string line; std::getline(in, line);)
                if (line.rfind("summary: ", 0) == 0) total = std::atof(line.c_str() + 9);
            if (total == 0) ::usleep(100000);
        }
    });
    return total;
}

int benchmark(int rounds, bool instructions) {
    const fs::path home =
        fs::temp_directory_path() / ("zuli_window_start_bench_" + std::to_string(::getpid()));
    fs::create_directories(home / ".config");
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    std::unique_ptr<VirtualScreen> screen;
    std::string display;
    if (const char* d = std::getenv("ZULI_BENCH_DISPLAY"); d && *d) {
        display = d;
    } else {
        screen = std::make_unique<VirtualScreen>();
        display = screen->name();
    }
    Display x(display);
    const std::vector<std::string> ours = {ZULI_PROGRAM};
    struct Reference {
        const char* what;
        std::vector<std::string> command;
        double goal;  // 0: for scale
        std::vector<double> wall, cpu, wallRatio, cpuRatio;
    };
    Reference refs[] = {
        {"a bare page of 40 captions and 40 edits",
         {ZULI_BARE_WINDOW, "--page"},
         1.1,
         {},
         {},
         {},
         {}},
        {"a bare window with a Chinese line", {ZULI_BARE_WINDOW, "--text"}, 0, {}, {}, {}, {}},
        {"a bare Qt window", {ZULI_BARE_WINDOW}, 0, {}, {}, {}, {}},
    };
    std::vector<double> oursWall, oursCpu, oursFaults, pageFaults;
    for (int i = -1; i < rounds; ++i) {
        const Start a = x.run(ours, display, home);
        if (i >= 0) {  // the first round warms caches, fonts, the program's first settings
            oursWall.push_back(a.wall);
            oursCpu.push_back(a.cpu);
            oursFaults.push_back(a.faults);
        }
        for (Reference& r : refs) {
            const Start b = x.run(r.command, display, home);
            if (i < 0) continue;
            r.wall.push_back(b.wall);
            r.cpu.push_back(b.cpu);
            if (&r == &refs[0]) pageFaults.push_back(b.faults);
            r.wallRatio.push_back(a.wall / b.wall);
            r.cpuRatio.push_back(a.cpu / b.cpu);
        }
    }
    std::printf("Window start to mapped (X display %s); %d rounds, medians\n", display.c_str(),
                rounds);
    std::printf("%-48s %9s %9s %7s %6s\n", "", "ours ms", "ref ms", "ratio", "goal");
    for (const Reference& r : refs)
        for (const bool wall : {true, false}) {
            const double ratio = median(wall ? r.wallRatio : r.cpuRatio);
            const std::string work =
                std::string(r.goal > 0 ? "" : "  ") + "vs " + r.what + (wall ? ", wall" : ", CPU");
            char goal[16] = "-";
            if (r.goal > 0) std::snprintf(goal, sizeof goal, "%.2f", r.goal);
            std::printf("%-48s %9.1f %9.1f %7.2f %6s  %s\n", work.c_str(),
                        median(wall ? oursWall : oursCpu) * 1e3,
                        median(wall ? r.wall : r.cpu) * 1e3, ratio, goal,
                        r.goal == 0       ? "for scale"
                        : ratio <= r.goal ? "met"
                                          : "NOT met");
        }
    std::printf("%-48s %9.0f %9.0f %7.2f   (minor, medians)\n",
                "page faults to the map vs the bare page", median(oursFaults), median(pageFaults),
                median(oursFaults) / median(pageFaults));
    if (instructions) {
        const double a = instructionsToMap(x, ours, display, home);
        const double b = instructionsToMap(x, refs[0].command, display, home);
        if (a > 0 && b > 0)
            std::printf("%-48s %8.1fM %8.1fM %7.2f   (callgrind, once)\n",
                        "instructions to the map vs the bare page", a / 1e6, b / 1e6, a / b);
        else
            std::printf("%-48s (valgrind or callgrind_control missing)\n",
                        "instructions to the map vs the bare page");
    }
    fs::remove_all(home);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const bool instructions = argc > 2 ? std::atoi(argv[2]) != 0 : true;
    try {
        return benchmark(rounds, instructions);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window_start_bench: %s\n", e.what());
        return 1;
    }
}
