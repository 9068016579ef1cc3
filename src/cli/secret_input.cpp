/*
 * Reads one secret from a stream and overwrites the copies made on the terminal path. A terminal
 * on standard input is prompted with echo off; any other stream gives up one line without a
 * prompt, and `twice` has no effect there. The caller gets its own copy and has to wipe it.
 */
#include "cli/secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace zuli::cli {

namespace {

// Echo off while the terminal reads; back on whichever way the read ends.
class QuietTerminal {
  public:
    QuietTerminal() : ok_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
        if (!ok_) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also drops what was typed before the prompt, so that it is not taken as the
        // answer.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~QuietTerminal() {
        if (ok_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;

  private:
    // Declared before ok_, whose initializer fills it; in the other order saved_{} would clear the
    // settings again.
    termios saved_{};
    bool ok_;
};

std::optional<std::string> line(std::istream& in) {
    std::string text;
    if (!std::getline(in, text)) return std::nullopt;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

}  // namespace

void wipe(std::string& secret) {
    // Volatile keeps the compiler from dropping writes to text that is not read afterwards.
    volatile char* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) p[i] = '\0';
    secret.clear();
}

std::optional<std::string> readSecret(std::istream& in, std::ostream& err,
                                      const std::string& prompt, bool twice) {
    if (&in != &std::cin || !isatty(STDIN_FILENO)) {
        auto text = line(in);
        if (text && !text->empty()) return text;
        err << "qmrtool: no " << prompt << " on standard input\n";
        return std::nullopt;
    }
    std::optional<std::string> first, second;
    {
        // The block ends before the checks, so echo is back when their messages appear.
        const QuietTerminal quiet;
        err << prompt << ": " << std::flush;
        first = line(in);
        err << "\n";
        if (twice && first && !first->empty()) {
            err << "Again: " << std::flush;
            second = line(in);
            err << "\n";
        }
    }
    std::optional<std::string> result;
    if (!first || first->empty())
        err << "qmrtool: " << prompt << " cannot be empty\n";
    else if (twice && first != second)
        err << "qmrtool: the two differ\n";
    else
        result = *first;
    if (first) wipe(*first);
    if (second) wipe(*second);
    return result;
}

}  // namespace zuli::cli
