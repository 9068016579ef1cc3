/*
 * Turns the command line into Options and runs the service with them until it is told to stop.
 * run() answers a lone --help itself, and otherwise goes through parseOptions(), which reports the
 * first problem it meets together with the usage. The database is checked before serve() starts to
 * listen, and serve() returns only after the drain. The exit code is 0 for a clean end or the
 * help, 1 when the database or the server fails, 2 for a bad command line.
 */
#include "intake/options.h"

#include <charconv>
#include <csignal>
#include <exception>

#include "data/errors.h"
#include "register/database.h"
#include "register/schema.h"

namespace zuli::intake {

namespace {

// A positive whole number of at most `max`.
template <typename T>
bool positive(const std::string& text, T max, T& out) {
    T v{};
    // The whole text must be the number: "12x" stops short of the end and " 12" does not start.
    // `out` is written only on success, so a refused value leaves the default as it was.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v <= 0 || v > max) return false;
    out = v;
    return true;
}

// HOST:PORT, [IPV6]:PORT.
bool splitListen(const std::string& text, ServerOptions& o) {
    // The last colon parts host and port, since an IPv6 host has colons of its own: "[::1]:8443"
    // gives "[::1]" and "8443", and the brackets are then taken off.
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size()) return false;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string port = text.substr(colon + 1);
    // The order matters: only digits, and at most five of them, reach std::stoi, which therefore
    // cannot throw. Port 0 passes, and the system then picks a free one.
    if (host.empty() || port.find_first_not_of("0123456789") != std::string::npos ||
        port.size() > 5 || std::stoi(port) > 65535)
        return false;
    o.host = host;
    o.port = port;
    return true;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::ostream& err) {
    Options o;
    // Optional, to tell an option that was not given from one with an empty value. When an option
    // is repeated, the last one counts.
    std::optional<std::string> listen, db;
    const auto bad = [&](const std::string& problem) -> std::optional<Options> {
        err << "qmr-intake: " << problem << "\n" << kUsage;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each option here takes a value, so arguments are read in pairs and a last one standing
        // alone is an error whatever it is.
        if (i + 1 >= args.size())
            return bad(a.starts_with("--") ? a + " needs a value"
                                           : "unknown argument \"" + a + "\"");
        const std::string& v = args[++i];
        if (a == "--listen") {
            if (!splitListen(v, o.server)) return bad("--listen takes HOST:PORT");
            listen = v;
        } else if (a == "--db") {
            db = v;
        } else if (a == "--cert") {
            o.server.certFile = v;
        } else if (a == "--key") {
            o.server.keyFile = v;
        } else if (a == "--workers") {
            if (!positive<std::size_t>(v, 256, o.server.workers))
                return bad("--workers takes 1 to 256");
        } else if (a == "--connections") {
            if (!positive<std::size_t>(v, 256, o.service.connections))
                return bad("--connections takes 1 to 256");
        } else if (a == "--max-upload") {
            if (!positive<std::size_t>(v, std::size_t{1} << 30, o.service.maxUpload))
                return bad("--max-upload takes a number of bytes up to 1 GiB");
        } else if (a == "--attempts-per-minute") {
            if (!positive<int>(v, 100000, o.service.attemptsPerMinute))
                return bad("--attempts-per-minute takes a positive number");
        } else if (a == "--header-timeout") {
            if (!positive<int>(v, 3600, o.server.headerSeconds))
                return bad("--header-timeout takes seconds");
        } else if (a == "--body-timeout") {
            if (!positive<int>(v, 3600, o.server.bodySeconds))
                return bad("--body-timeout takes seconds");
        } else {
            return bad("unknown option \"" + a + "\"");
        }
    }
    if (!listen) return bad("--listen is missing");
    if (!db) return bad("--db is missing");
    if (o.server.certFile.empty() || o.server.keyFile.empty())
        return bad("--cert and --key are needed: the service speaks HTTPS only");
    try {
        o.service.database = reg::parseTarget(*db);
    } catch (const reg::TargetError& e) {
        return bad(e.what());
    }
    return o;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    auto options = parseOptions(args, err);
    if (!options) return 2;
    try {
        // Lives inside the try block, so that its destructor, and with it the closing of the
        // register's connections, runs after the signals are ignored below and before "stopped" is
        // logged.
        Service service(options->service);
        service.checkDatabase();
        serve(options->server, service, err);
        // Drained: a second stop signal while the register's connections close must not turn a
        // clean end into a kill.
        std::signal(SIGTERM, SIG_IGN);
        std::signal(SIGINT, SIG_IGN);
    } catch (const data::DbError& e) {
        err << "qmr-intake: cannot open the register database: " << e.message() << "\n";
        return 1;
    } catch (const reg::SchemaError& e) {
        err << "qmr-intake: " << e.what() << "\n";
        return 1;
    } catch (const ServerError& e) {
        err << "qmr-intake: " << e.what() << "\n";
        return 1;
    }
    err << "qmr-intake: stopped\n";
    return 0;
}

}  // namespace zuli::intake
