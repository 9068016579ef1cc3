#pragma once
// A password or code typed by the user: from the terminal without echo, else the first line of
// standard input (for scripts). Never from the command line, where the process list shows it.

#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace zuli::cli {

// The line read; none (after saying why on err) when there is none or it is empty. `twice`
// asks again on a terminal and refuses two different answers.
std::optional<std::string> readSecret(std::istream& in, std::ostream& err,
                                      const std::string& prompt, bool twice = false);

// Overwrites the text, so that it does not stay in freed memory.
void wipe(std::string& secret);

}  // namespace zuli::cli
