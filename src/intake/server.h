#pragma once
// The HTTPS side of qmr-intake: Boost.Beast over Asio with OpenSSL. A few threads do the
// network (TLS, reading, writing); the requests' handling runs on a pool of its own, since it
// waits on the database. Every read has a deadline: the header, the body, the TLS handshake.

#include <cstddef>
#include <ostream>
#include <string>

namespace zuli::intake {

class Service;

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::string port = "8443";  // "0": any free port (the line on standard error names it)
    std::string certFile, keyFile;
    // Requests handled at once. Most of them wait (for a connection, for their upload's commit)
    // rather than work, so there are more of them than the database has connections.
    std::size_t workers = 64;
    std::size_t ioThreads = 2;
    int headerSeconds = 10;             // TLS handshake; a request's header; an idle connection
    int bodySeconds = 120;              // a request's body
    std::size_t maxConnections = 1000;  // beyond these, new connections are closed at once
};

// A certificate or key that cannot be used, or an address that cannot be listened on.
class ServerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Serves until SIGTERM or SIGINT, then lets the requests in progress finish and returns.
// Writes "listening on https://HOST:PORT" to `log` once connections are accepted, and a line
// per request (method, path, status, time; never a header or a body).
void serve(const ServerOptions& options, Service& service, std::ostream& log);

}  // namespace zuli::intake
