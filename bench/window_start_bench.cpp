// The window from start to mapped, as whole processes: the program (QMR1121) against a bare Qt
// Widgets window (bare_window.cpp), and for scale against the same showing one line of Chinese,
// started in turn on an X display (an Xvfb of its own unless
// ZULI_BENCH_DISPLAY names one), each timed from fork to the X server's MapNotify of its first
// top-level window, with the CPU time its threads had used by then. The ratio is the median of
// the pairs' ratios, so that the machine's drift over the rounds cancels.
//
//   window_start_bench [rounds]      (default 11)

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

// Both values are in seconds: wall runs from just before the fork to the map event, cpu is the sum
// over the threads at that moment.
struct Start {
    double wall = 0, cpu = 0;
};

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

    // Starts the command and waits for its first top-level window to be mapped.
    Start run(const std::vector<std::string>& command, const std::string& display,
              const fs::path& home) {
        // Events left over from the program before must go first, or an old map event would end
        // this measurement at once.
        drain();
        // The pointers refer to the strings in command, which stay alive through the call. The
        // list is built before the clock starts and ends with the null that execv needs.
        std::vector<char*> argv;
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const auto begin = Clock::now();
        const pid_t pid = ::fork();
        // The environment is changed in the child only. Home, settings and runtime folders point
        // to the benchmark's own, so the user's settings do not affect the times.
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
        // Queued events are looked at before polling, since xcb may already have read them from
        // the socket, and poll would then see nothing new.
        for (bool mapped = false; !mapped;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                // The top bit marks events sent by another client and is masked off to get the
                // type. Windows with override_redirect, such as menus and tooltips, do not count
                // as the program's window.
                if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                    !reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect)
                    mapped = true;
                // xcb hands over each event as allocated memory, so it is freed before the loop is
                // left, the matching one included.
                std::free(e);
                if (mapped) break;
            }
            if (mapped) break;
            pollfd p{fd, POLLIN, 0};
            // Gives up after 30 seconds, or sooner if the child has already ended. The 100 ms poll
            // below makes sure both are checked regularly even when no event arrives.
            if (std::chrono::duration<double>(Clock::now() - begin).count() > 30 ||
                ::waitpid(pid, nullptr, WNOHANG) == pid)
                throw std::runtime_error(command[0] + " showed no window");
            ::poll(&p, 1, 100);
        }
        // Wall time is read first, so that going through /proc does not add to it. The CPU time
        // has to be read before the kill, as the entries vanish with the process.
        s.wall = std::chrono::duration<double>(Clock::now() - begin).count();
        s.cpu = cpuSeconds(pid);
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

int benchmark(int rounds) {
    const fs::path home =
        fs::temp_directory_path() / ("zuli_window_start_bench_" + std::to_string(::getpid()));
    fs::create_directories(home / ".config");
    fs::create_directories(home / "run");
    // The XDG runtime folder is expected to be open to its owner alone.
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    // Declared before the Display, so at the end the connection is closed before its server is
    // stopped.
    std::unique_ptr<VirtualScreen> screen;
    std::string display;
    // An empty variable is treated like an unset one.
    if (const char* d = std::getenv("ZULI_BENCH_DISPLAY"); d && *d) {
        display = d;
    } else {
        screen = std::make_unique<VirtualScreen>();
        display = screen->name();
    }
    Display x(display);
    // execv does not search PATH, so the first element must be a path to the program.
    const std::vector<std::string> ours = {ZULI_PROGRAM}, bare = {ZULI_BARE_WINDOW},
                                   withText = {ZULI_BARE_WINDOW, "--text"};
    std::vector<double> oursWall, bareWall, wallRatio, oursCpu, bareCpu, cpuRatio;
    std::vector<double> textWall, textWallRatio, textCpu, textCpuRatio;
    // Round -1 is run but not recorded: 11 rounds mean 12 passes and 36 starts.
    for (int i = -1; i < rounds; ++i) {
        // The three programs run one after another within a round, so each ratio compares
        // neighbours in time.
        const Start a = x.run(ours, display, home);
        const Start b = x.run(bare, display, home);
        const Start t = x.run(withText, display, home);
        if (i < 0) continue;  // warm-up: caches, fonts, the program's first settings
        oursWall.push_back(a.wall);
        bareWall.push_back(b.wall);
        wallRatio.push_back(a.wall / b.wall);
        oursCpu.push_back(a.cpu);
        bareCpu.push_back(b.cpu);
        cpuRatio.push_back(a.cpu / b.cpu);
        textWall.push_back(t.wall);
        textWallRatio.push_back(a.wall / t.wall);
        textCpu.push_back(t.cpu);
        textCpuRatio.push_back(a.cpu / t.cpu);
    }
    fs::remove_all(home);
    constexpr double goal = 1.3;
    std::printf("Window start to mapped (X display %s); %d rounds, medians\n", display.c_str(),
                rounds);
    std::printf("%-44s %9s %9s %7s %6s\n", "", "ours ms", "ref ms", "ratio", "goal");
    // The verdict uses the median of the ratios, which need not equal the quotient of the printed
    // medians. With ours 100, 200, 300 and bare 100, 100, 400 the ratios are 1, 2 and 0.75: their
    // median is 1, while the medians divide to 2.
    const double w = median(wallRatio), c = median(cpuRatio);
    std::printf("%-44s %9.1f %9.1f %7.2f %6.2f  %s\n", "window mapped vs a bare Qt window, wall",
                median(oursWall) * 1e3, median(bareWall) * 1e3, w, goal,
                w <= goal ? "met" : "NOT met");
    std::printf("%-44s %9.1f %9.1f %7.2f %6.2f  %s\n", "window mapped vs a bare Qt window, CPU",
                median(oursCpu) * 1e3, median(bareCpu) * 1e3, c, goal,
                c <= goal ? "met" : "NOT met");
    std::printf("%-44s %9.1f %9.1f %7.2f %6s  %s\n", "  vs a bare window with a Chinese line, wall",
                median(oursWall) * 1e3, median(textWall) * 1e3, median(textWallRatio), "-",
                "for scale");
    std::printf("%-44s %9.1f %9.1f %7.2f %6s  %s\n", "  vs a bare window with a Chinese line, CPU",
                median(oursCpu) * 1e3, median(textCpu) * 1e3, median(textCpuRatio), "-",
                "for scale");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    try {
        // A missed goal is only printed; the status is still 0.
        return benchmark(rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window_start_bench: %s\n", e.what());
        return 1;
    }
}
