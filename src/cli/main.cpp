#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/heap_tuning.h"
#include "cli/qmrtool.h"
#include "cli/tool_support.h"

int main(int argc, char** argv) {
    zuli::cli::tuneHeap();
    zuli::cli::keepStatesUntilExit();
    std::vector<std::string> args(argv + 1, argv + argc);
    const int code = zuli::cli::run(args, std::cout, std::cerr);
    // Output that never arrived is a failure, whichever command wrote it (2 has said why).
    errno = 0;
    if (!std::cout.flush() && code != 2) {
        std::cerr << "qmrtool: cannot write to standard output: "
                  << (errno ? std::strerror(errno) : "write error") << "\n";
        return 2;
    }
    return code;
}
