/*
 * Serves HTTPS with Boost.Beast: serve() opens the port, Listener accepts connections, and a
 * Session carries each one through handshake, header, body, handling and answer, then round again
 * while the connection is kept. The network side runs on a few io threads, each Session on a
 * strand of its own, while Service::handle() runs on a separate pool so that slow work does not
 * hold up other connections. Shared holds the set of live sessions and the draining flag under one
 * mutex. The first SIGTERM or SIGINT closes the port and sets that flag; serve() returns once the
 * last session has ended.
 */
#include "intake/server.h"

// Boost 1.74's Asio uses std::exchange without including <utility> for it.
#include <utility>
// clang-format off
#include <boost/asio.hpp>
// clang-format on
#include <array>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "intake/service.h"

namespace zuli::intake {

namespace {

namespace net = boost::asio;
namespace ssl = net::ssl;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Bytes for the request line and all header fields together; more than this is answered with 431
// in onHeader().
constexpr std::size_t kHeaderLimit = 16 * 1024;

class Session;

// What every connection shares.
struct Shared {
    const ServerOptions& options;
    Service& service;
    net::thread_pool& workers;
    std::ostream& log;
    std::mutex logMutex;
    std::mutex sessionsMutex;
    // Plain pointers, which keep no session alive: enrol() adds one and the destructor takes it
    // out, both under sessionsMutex.
    std::set<Session*> sessions;
    bool draining = false;  // under sessionsMutex
};

// set() replaces a field of the same name, so these values win over the ones the service put in
// its Response.
void addSecurityHeaders(http::response<http::string_body>& res) {
    res.set("Strict-Transport-Security", "max-age=31536000; includeSubDomains");
    res.set("X-Content-Type-Options", "nosniff");
    res.set("X-Frame-Options", "DENY");
    res.set("Referrer-Policy", "no-referrer");
    res.set("Content-Security-Policy",
            "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
            "frame-ancestors 'none'; form-action 'self'; base-uri 'none'");
}

// Owned by its pending operations: each callback holds a shared_ptr to it, and when a callback
// starts nothing further the session is destroyed and its socket closed. Its callbacks run on the
// socket's strand, so its members need no lock.
class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, ssl::context& tls, Shared& shared)
        : stream_(std::move(socket), tls), shared_(shared) {
        // Errors are collected here instead of thrown: the client may be gone already, and peer_
        // then stays empty.
        boost::system::error_code ec;
        // An answer goes in a few TLS records; none waits for the client's ACK of the one before.
        beast::get_lowest_layer(stream_).socket().set_option(tcp::no_delay(true), ec);
        const auto remote = beast::get_lowest_layer(stream_).socket().remote_endpoint(ec);
        if (!ec) peer_ = remote.address().to_string();
    }

    // Registered so that a drain can close the idle ones; false when draining already.
    bool enrol() {
        // The flag is tested and the session entered under one lock, so the drain either finds it
        // in the set or it is refused here.
        std::lock_guard lock(shared_.sessionsMutex);
        if (shared_.draining) return false;
        shared_.sessions.insert(this);
        return true;
    }
    // Takes the sessions' mutex, so the last shared_ptr to a session must not be let go by code
    // that holds this mutex; that would deadlock.
    ~Session() {
        std::lock_guard lock(shared_.sessionsMutex);
        shared_.sessions.erase(this);
    }

    void start() {
        // The accept callback does not run on this session's strand; dispatch moves the work there
        // first.
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
            self->deadline(self->shared_.options.headerSeconds);
            self->waiting_ = true;
            self->stream_.async_handshake(ssl::stream_base::server, [self](beast::error_code ec) {
                self->waiting_ = false;
                if (!ec) self->readHeader();
            });
        });
    }

    // On the drain: a connection waiting for its next request ends now; one inside a request
    // ends after its answer.
    void drain() {
        net::post(stream_.get_executor(), [self = shared_from_this()] {
            // waiting_ is also true during the handshake and while a header is half in. The
            // cancelled operation comes back with an error, which ends the session.
            if (self->waiting_) beast::get_lowest_layer(self->stream_).cancel();
        });
    }
    // The session, unless it is being destroyed (call with the sessions' mutex held).
    std::shared_ptr<Session> alive() { return weak_from_this().lock(); }

  private:
    // Limits the operations that follow as a whole, not each read, so a client sending a byte now
    // and then gains no time. When it runs out, the pending operation fails.
    void deadline(int seconds) {
        beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(seconds));
    }

    bool draining() {
        std::lock_guard lock(shared_.sessionsMutex);
        return shared_.draining;
    }

    void readHeader() {
        if (draining()) return shutdown();
        // A parser serves one message only, so each request gets a new one; buffer_ stays, as it
        // may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        // The header's announced length is judged in onHeader, against the target's own limit
        // (boost::none would mean none to 1.74's comparison, which takes it as below every length).
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        deadline(shared_.options.headerSeconds);
        waiting_ = true;
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    self->waiting_ = false;
                                    self->onHeader(ec);
                                });
    }

    void onHeader(beast::error_code ec) {
        // The time logged counts from here, so a kept connection's idle wait is not in it.
        started_ = Clock::now();
        if (ec == http::error::header_limit) unread_ = true;
        if (ec == http::error::header_limit)
            return reply({431, {}, R"({"code":"header_too_large","message":"要求的標頭太大"})", {}},
                         false);
        // End of the connection, deadline, drain or a malformed header: closed without an answer
        // and without a log line.
        if (ec) return shutdown();
        const auto& req = parser_->get();
        method_ = std::string(req.method_string());
        path_ = std::string(req.target().substr(0, req.target().find('?')));
        limit_ =
            shared_.service.bodyLimit(std::string(req.method_string()), std::string(req.target()));
        // Refused on its announced size, before a byte of the body is read.
        if (const auto length = parser_->content_length(); length && *length > limit_) {
            // The body stays unread, so the connection cannot be kept: its bytes would be taken
            // for the next request. A length equal to the limit is still accepted.
            unread_ = true;
            return reply(shared_.service.tooLarge(limit_), false);
        }
        // Still needed after the check above, for a chunked body, which announces no length; going
        // over it ends in onBody() with body_limit.
        parser_->body_limit(limit_);
        // Answered only after the size check, so a client that waits for the go-ahead is refused
        // before it sends the file. `cont` is held by the callback because async_write only refers
        // to it.
        if (beast::iequals(req[http::field::expect], "100-continue")) {
            auto cont = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                           req.version());
            return http::async_write(
                stream_, *cont,
                [self = shared_from_this(), cont](beast::error_code ec, std::size_t) {
                    if (ec) return self->shutdown();
                    self->readBody();
                });
        }
        readBody();
    }

    void readBody() {
        deadline(shared_.options.bodySeconds);
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onBody(ec); });
    }

    void onBody(beast::error_code ec) {
        if (ec == http::error::body_limit) return reply(shared_.service.tooLarge(limit_), false);
        if (ec) return shutdown();  // a client that hung up: nothing of it was handled
        auto req = parser_->release();
        keepAlive_ = req.keep_alive();
        head_ = req.method() == http::verb::head;
        auto request = std::make_shared<Request>();
        request->method = std::string(req.method_string());
        request->target = std::string(req.target());
        for (const auto& field : req) {
            std::string name(field.name_string());
            // Request::header() looks names up in lower case. A field sent twice keeps its last
            // value.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            request->headers[name] = std::string(field.value());
        }
        request->body = std::move(req.body());
        request->peer = peer_;
        // The handling has no deadline on the stream; reply() sets a new one for sending the
        // answer.
        beast::get_lowest_layer(stream_).expires_never();
        // The io_context keeps running while a request is being handled off its threads.
        net::post(shared_.workers, [self = shared_from_this(), request,
                                    work = net::make_work_guard(stream_.get_executor())] {
            // On a worker thread, so handle() may run for several sessions at once. The answer is
            // posted back to the strand, where the stream and the session's members are used
            // again.
            auto response = std::make_shared<Response>(self->shared_.service.handle(*request));
            net::post(self->stream_.get_executor(),
                      [self, response] { self->reply(std::move(*response), self->keepAlive_); });
        });
    }

    // The method and path only: a query may name a file, and headers and bodies carry secrets.
    void logLine(int status) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
        // Several io threads write to the log; the lock keeps each line whole.
        std::lock_guard lock(shared_.logMutex);
        shared_.log << method_ << ' ' << path_ << ' ' << status << ' ' << ms << "ms " << peer_
                    << '\n'
                    << std::flush;
    }

    void reply(Response out, bool keepAlive) {
        logLine(out.status);
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(11);
        res->result(static_cast<unsigned>(out.status));
        res->set(http::field::server, "qmr-intake");
        if (!out.body.empty() || out.status != 204)
            res->set(http::field::content_type, out.contentType);
        // insert() keeps fields of the same name side by side, so two Set-Cookie entries both go
        // out.
        for (const auto& [name, value] : out.headers) res->insert(name, value);
        addSecurityHeaders(*res);
        // During a drain the answer itself announces the close, whatever the client asked for.
        const bool keep = keepAlive && !draining();
        res->keep_alive(keep);
        res->body() = head_ ? std::string() : std::move(out.body);
        // Comes after the body is set, since Content-Length is worked out from it.
        res->prepare_payload();
        deadline(shared_.options.bodySeconds);
        http::async_write(
            stream_, *res,
            [self = shared_from_this(), res, keep](beast::error_code ec, std::size_t) {
                if (ec) return;
                if (keep) return self->readHeader();
                if (self->unread_) return self->linger();
                self->shutdown();
            });
    }

    // A refused request's body may still be on its way: closing on it would reset the
    // connection and lose the answer at the client. What still comes is read and dropped, for
    // two seconds and a megabyte at most, then the connection closes.
    void linger() {
        // True on the first pass only, so the two seconds cover all passes together. Full reads of
        // 16384 bytes reach the limit of 1048576 after 64 passes.
        if (lingered_ == 0) {
            deadline(2);
            boost::system::error_code ignored;
            // Only the sending side is closed: the client sees the end of the answer while its
            // remaining bytes can still be taken in.
            beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
        // The TLS records are dropped as they are, undecrypted.
        beast::get_lowest_layer(stream_).async_read_some(
            net::buffer(scratch_),
            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                self->lingered_ += n;
                if (!ec && self->lingered_ < (1u << 20)) return self->linger();
                boost::system::error_code ignored;
                beast::get_lowest_layer(self->stream_).socket().close(ignored);
            });
    }

    void shutdown() {
        deadline(2);
        // On the drain the client's close_notify is not waited for: an idle client would not
        // send it before the deadline. The receive side shut, the wait ends as soon as ours is out.
        if (draining()) {
            boost::system::error_code ignored;
            beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_receive,
                                                               ignored);
        }
        stream_.async_shutdown([self = shared_from_this()](beast::error_code) {
            boost::system::error_code ignored;
            beast::get_lowest_layer(self->stream_).socket().close(ignored);
        });
    }

    beast::ssl_stream<beast::tcp_stream> stream_;
    Shared& shared_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string peer_, method_ = "-", path_ = "-";
    std::size_t limit_ = kMaxJsonBody;
    bool keepAlive_ = false, head_ = false, waiting_ = false;
    bool unread_ = false;  // the request's body was refused, not read
    std::size_t lingered_ = 0;
    std::array<char, 16384> scratch_{};
    Clock::time_point started_;
};

// Kept alive by its pending accept; when that ends without starting another, it is gone.
class Listener : public std::enable_shared_from_this<Listener> {
  public:
    Listener(net::io_context& io, tcp::acceptor& acceptor, ssl::context& tls, Shared& shared)
        : io_(io), acceptor_(acceptor), tls_(tls), shared_(shared) {}

    void accept() {
        // Each connection gets a strand of its own, so its callbacks do not overlap although
        // several threads run the io_context.
        acceptor_.async_accept(net::make_strand(io_), [self = shared_from_this()](
                                                          beast::error_code ec, tcp::socket s) {
            // Not accepting again here lets the io_context run out of work after a drain. Any
            // other error costs that one connection only.
            if (ec == net::error::operation_aborted || !self->acceptor_.is_open()) return;
            if (!ec) self->open(std::move(s));
            self->accept();
        });
    }

  private:
    void open(tcp::socket socket) {
        {
            std::lock_guard lock(shared_.sessionsMutex);
            // Over the limit the socket is closed by going out of scope, before any TLS work. The
            // count cannot grow between here and enrol(), as connections are opened one after the
            // other.
            if (shared_.sessions.size() >= shared_.options.maxConnections) return;
        }
        auto session = std::make_shared<Session>(std::move(socket), tls_, shared_);
        if (session->enrol()) session->start();
    }

    net::io_context& io_;
    tcp::acceptor& acceptor_;
    ssl::context& tls_;
    Shared& shared_;
};

ssl::context tlsContext(const ServerOptions& o) {
    ssl::context tls(ssl::context::tls_server);
    // TLS 1.2 and later only.
    tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                    ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                    ssl::context::single_dh_use);
    // Tried apart from the key, so that the message names the file at fault. The certificate comes
    // first because OpenSSL then refuses a key that does not belong to it.
    try {
        tls.use_certificate_chain_file(o.certFile);
    } catch (const boost::system::system_error& e) {
        throw ServerError("cannot use the certificate " + o.certFile + ": " + e.what());
    }
    try {
        tls.use_private_key_file(o.keyFile, ssl::context::pem);
    } catch (const boost::system::system_error& e) {
        throw ServerError("cannot use the key " + o.keyFile + ": " + e.what());
    }
    return tls;
}

}  // namespace

// Blocks the caller, which becomes one of the io threads. TLS and the port are set up before any
// session or handling starts, so a ServerError leaves nothing to stop.
void serve(const ServerOptions& options, Service& service, std::ostream& log) {
    ssl::context tls = tlsContext(options);
    net::io_context io(static_cast<int>(options.ioThreads));
    tcp::acceptor acceptor(io);
    try {
        tcp::resolver resolver(io);
        const tcp::endpoint at =
            *resolver
                 .resolve(options.host, options.port,
                          tcp::resolver::passive | tcp::resolver::numeric_service)
                 .begin();
        acceptor.open(at.protocol());
        acceptor.set_option(net::socket_base::reuse_address(true));
        acceptor.bind(at);
        acceptor.listen(net::socket_base::max_listen_connections);
    } catch (const boost::system::system_error& e) {
        throw ServerError("cannot listen on " + options.host + ":" + options.port + ": " +
                          e.what());
    }
    net::thread_pool workers(options.workers);
    Shared shared{options, service, workers, log, {}, {}, {}, false};

    net::signal_set signals(io, SIGTERM, SIGINT);
    // Runs as an ordinary callback on an io thread, not inside a signal handler, so it may lock
    // and allocate. It waits once; a second signal during the drain is caught and changes nothing.
    signals.async_wait([&](beast::error_code ec, int) {
        if (ec) return;
        boost::system::error_code ignored;
        acceptor.close(ignored);
        // Declared outside the lock on purpose: if one of these pointers is the last to its
        // session, the destructor runs after the mutex is free.
        std::vector<std::shared_ptr<Session>> open;
        {
            std::lock_guard lock(shared.sessionsMutex);
            shared.draining = true;
            for (Session* s : shared.sessions)
                if (auto session = s->alive()) open.push_back(std::move(session));
        }
        for (const auto& session : open) session->drain();
    });
    std::make_shared<Listener>(io, acceptor, tls, shared)->accept();

    const std::string host =
        options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    // The port is asked of the acceptor, so with port 0 the log shows the one the system chose.
    log << "listening on https://" << host << ":" << acceptor.local_endpoint().port() << std::endl;

    std::vector<std::thread> threads;
    // Starts at 1 because this thread runs the io_context too: with ioThreads at 4, three are
    // started here.
    for (std::size_t i = 1; i < options.ioThreads; ++i) threads.emplace_back([&] { io.run(); });
    // Returns when no work is left: the port closed, the signal received and every session ended,
    // including those whose request is still with a worker.
    io.run();
    for (auto& t : threads) t.join();
    workers.join();
}

}  // namespace zuli::intake
