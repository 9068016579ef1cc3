#include <iostream>
#include <string>
#include <vector>

#include "cli/heap_tuning.h"
#include "cli/qmrtool.h"

int main(int argc, char** argv) {
    zuli::cli::tuneHeap();
    std::vector<std::string> args(argv + 1, argv + argc);
    return zuli::cli::run(args, std::cout, std::cerr);
}
