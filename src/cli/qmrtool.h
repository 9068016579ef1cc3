#pragma once
// qmrtool, the command-line tool: check, dump and convert application files without a window.
// The commands live here so that tests run them in-process; main.cpp only passes argv on.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::cli {

// Runs one command line (without the program name). Exit codes: 0 done or passed, 1 the
// check failed, 2 the file could not be read or written, or a bad command line.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage text, every command's lines and what each does.
std::string_view usageText();

}  // namespace zuli::cli
