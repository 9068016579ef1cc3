/*
 * Declares the step from the command line to a running service: parseOptions() fills Options, and
 * run() hands its two halves to the Service and to serve().
 */
#pragma once
// qmr-intake's command line.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "intake/server.h"
#include "intake/service.h"

namespace zuli::intake {

struct Options {
    ServerOptions server;
    ServiceOptions service;
};

// Printed on out for --help and on err after each problem; an option added to parseOptions() has
// to be added here by hand.
inline constexpr const char* kUsage =
    "usage: qmr-intake --listen HOST:PORT --db DB --cert PEM --key PEM [--workers N]\n"
    "                  [--connections N] [--max-upload BYTES] [--attempts-per-minute N]\n"
    "                  [--header-timeout S] [--body-timeout S]\n"
    "DB is a SQLite file or postgresql://[USER@][HOST][:PORT][/DATABASE] (the password from\n"
    "PGPASSWORD or ~/.pgpass). Serves HTTPS in the foreground until SIGTERM.\n";

// None after the problem on err.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::ostream& err);

// The whole program; its exit code.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zuli::intake
