// qmr-intake: the submission service.
#include <iostream>

#include "intake/options.h"

int main(int argc, char** argv) {
    return zuli::intake::run({argv + 1, argv + argc}, std::cout, std::cerr);
}
