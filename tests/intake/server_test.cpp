// qmr-intake as a process on loopback, with a CA and certificate made by openssl: HTTPS only
// with HSTS, a body refused on its announced size before it is read, deadlines on the TLS
// handshake and the header, SIGTERM letting the request in progress finish, a client that hangs
// up leaving nothing, no secret in the log, and the client's faults named by their kind.

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "intake/client/intake_client.h"
#include "intake_fixture.h"
#include "register/accounts.h"
#include "register/import.h"
#include "register/register.h"

using namespace zuli;
using namespace zuli::intake::testing;
namespace ic = zuli::intake::client;

namespace {

// status stays 0 when no response came, so a check for "not 200" also holds for a connection that
// failed; rc tells how the transfer ended.
struct Http {
    CURLcode rc = CURLE_OK;
    long status = 0;
    std::string body, headers;
};

// Serves for both body and headers. libcurl takes a return value other than the size it offered as
// an error and ends the transfer.
std::size_t append(char* data, std::size_t size, std::size_t n, void* to) {
    static_cast<std::string*>(to)->append(data, size * n);
    return size * n;
}

// A body sent through a callback, so a test sees how much the server took and can pause or
// hang up halfway.
struct Upload {
    std::string bytes;
    std::size_t sent = 0;
    // npos means no pause. readUpload puts npos back once the pause is over, so there is one pause
    // at most.
    std::size_t pauseAt = std::string::npos;  // wait for `go` there
    bool hangUpThere = false;
    // Atomic because the thread running the transfer sets paused and reads go, while the test's
    // thread does the reverse.
    std::atomic<bool> paused{false}, go{false};
};

// Returning 0 once all bytes are given tells libcurl that the body is at its end.
std::size_t readUpload(char* to, std::size_t size, std::size_t n, void* from) {
    auto& u = *static_cast<Upload*>(from);
    if (u.sent == u.pauseAt) {
        if (u.hangUpThere) return CURL_READFUNC_ABORT;
        u.paused = true;
        // Waits 400 times 25 ms, 10 s at most, then goes on sending even without go, so a failed
        // test does not hang here.
        for (int i = 0; i < 400 && !u.go; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        u.pauseAt = std::string::npos;
    }
    std::size_t end = std::min(u.bytes.size(), u.sent + size * n);
    // Cuts the piece so that sent meets pauseAt exactly, as the test for equality above needs.
    // With pauseAt 500 and a buffer of 400, the calls give 400, then 100, and the third one
    // pauses.
    if (u.pauseAt != std::string::npos && u.sent < u.pauseAt) end = std::min(end, u.pauseAt);
    std::memcpy(to, u.bytes.data() + u.sent, end - u.sent);
    const std::size_t given = end - u.sent;
    u.sent = end;
    return given;
}

Http request(const std::string& url, const std::string& ca, const std::string& method = "GET",
             const std::vector<std::string>& headers = {}, Upload* upload = nullptr,
             curl_off_t announced = -1) {
    Http h;
    // A new handle for each request means a new connection, so a request made after SIGTERM cannot
    // travel on one opened before it.
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
    // Requests also run on a second thread, where libcurl must not use signals for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &h.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, append);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &h.headers);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (upload) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
        curl_easy_setopt(c, CURLOPT_READDATA, upload);
        // This size becomes the Content-Length, which the server sees before any of the body;
        // unless the caller announces another, it is the true one.
        curl_easy_setopt(
            c, CURLOPT_POSTFIELDSIZE_LARGE,
            announced >= 0 ? announced : static_cast<curl_off_t>(upload->bytes.size()));
    }
    curl_slist* list = nullptr;
    for (const auto& header : headers) list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    h.rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &h.status);
    // libcurl does not copy the header list, so it may be freed only after the transfer.
    curl_slist_free_all(list);
    curl_easy_cleanup(c);
    return h;
}

// A connection that answered one request and is kept open, idle, for the next.
class IdleConnection {
  public:
    // The handle keeps a pointer to the local body, so no further transfer may run on it once the
    // constructor is done; afterwards only the socket is looked at.
    IdleConnection(const std::string& url, const std::string& ca) : c_(curl_easy_init()) {
        std::string body;
        curl_easy_setopt(c_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c_, CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(c_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c_, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(c_, CURLOPT_WRITEFUNCTION, append);
        curl_easy_setopt(c_, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(c_);
        curl_easy_getinfo(c_, CURLINFO_RESPONSE_CODE, &status);
        curl_socket_t s = CURL_SOCKET_BAD;
        // libcurl keeps the connection in the handle after the transfer and gives its socket here;
        // if there is none left, socket_ stays bad and open() is false.
        if (curl_easy_getinfo(c_, CURLINFO_ACTIVESOCKET, &s) == CURLE_OK) socket_ = s;
    }
    ~IdleConnection() { curl_easy_cleanup(c_); }
    IdleConnection(const IdleConnection&) = delete;
    IdleConnection& operator=(const IdleConnection&) = delete;

    bool open() const { return socket_ != CURL_SOCKET_BAD; }
    // Whether the server has closed it by now: what it sent (a close_notify) read without
    // waiting, then the end of the stream.
    bool closedByServer() const {
        char bytes[4096];
        for (int i = 0; i < 100; ++i) {
            const ssize_t n = ::recv(socket_, bytes, sizeof bytes, MSG_DONTWAIT);
            if (n == 0) return true;
            // Nothing to read for now means the connection is still open; another error, such as a
            // reset, counts as closed.
            if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
        }
        return false;
    }
    long status = 0;

  private:
    CURL* c_;
    curl_socket_t socket_ = CURL_SOCKET_BAD;
};

std::size_t receiptCount(reg::Register& r) {
    auto rows = r.db().query("SELECT COUNT(*) FROM receipt");
    std::vector<data::Value> row;
    rows->next(row);
    return static_cast<std::size_t>(std::get<std::int64_t>(row[0]));
}

// SetUp leaves an activated account in the database but starts no service, so each test calls
// start() with its own options before it uses server or token().
class ServerTest : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(tls.ok) << "openssl could not make the test's certificates";
        reg = reg::openRegister(dbText);
        const std::string code = reg::addApplicant(reg->db(), kTaxA, reg::unixNow());
        ASSERT_EQ(reg::activateApplicant(reg->db(), kTaxA, code, password, reg::unixNow()),
                  reg::LogonResult::Ok);
    }
    void start(std::vector<std::string> extra = {}) {
        // The low limit of 64 KiB lets a test exceed it with a small body; the fixtures'
        // applications have to fit in it.
        extra.insert(extra.end(), {"--max-upload", "65536"});
        server = std::make_unique<IntakeProcess>(dbText, tls, folder.path() / "intake.log", extra);
        ASSERT_TRUE(server->listening()) << server->logText();
    }
    // Each call logs on anew through the service, so it needs a running server; a reply without a
    // token gives an empty string.
    std::string token() {
        const Http h =
            request(server->url() + "/api/v1/session", tls.ca.string(), "POST",
                    {"Content-Type: application/json"},
                    upload(nlohmann::json{{"account", kTaxA}, {"password", password}}.dump()));
        EXPECT_EQ(h.status, 201) << h.body;
        return nlohmann::json::parse(h.body).value("token", "");
    }
    // The fixture owns the Upload, so the pointer stays valid until the test ends, also for a
    // client thread. Each one is allocated by itself because its atomics cannot be moved when the
    // vector grows.
    Upload* upload(const std::string& bytes) {
        uploads.push_back(std::make_unique<Upload>());
        uploads.back()->bytes = bytes;
        return uploads.back().get();
    }
    std::string applications() const {
        return server->url() + "/api/v1/applications?scheme=QMR1121";
    }

    const std::string password = "secret-pass-1";
    TlsFiles tls{folder.path()};
    std::unique_ptr<reg::Register> reg;
    std::unique_ptr<IntakeProcess> server;
    std::vector<std::unique_ptr<Upload>> uploads;
};

TEST_P(ServerTest, SpeaksHttpsOnlyWithStrictTransportSecurity) {
    start();
    const Http page = request(server->url() + "/", tls.ca.string());
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.headers.find("Strict-Transport-Security: max-age="), std::string::npos);
    EXPECT_NE(page.headers.find("Content-Security-Policy: default-src 'self'"), std::string::npos);
    // The same port addressed without TLS: the transfer must fail, not be answered with a page or
    // a redirect.
    const Http plain = request("http://127.0.0.1:" + server->port() + "/", tls.ca.string());
    EXPECT_NE(plain.rc, CURLE_OK);
    EXPECT_NE(plain.status, 200);
    // A certificate from another CA is not trusted.
    TlsFiles other(folder.path(), "other");
    EXPECT_EQ(request(server->url() + "/", other.ca.string()).rc, CURLE_PEER_FAILED_VERIFICATION);
}

TEST_P(ServerTest, ABodyOverTheLimitIsRefusedOnItsAnnouncedSizeBeforeItIsRead) {
    start();
    // 10 MiB against a limit of 65536 bytes. The count in sent shows how much libcurl took from
    // the callback before the refusal arrived.
    Upload* big = upload(std::string(10 * 1024 * 1024, 'x'));
    const Http h =
        request(applications(), tls.ca.string(), "POST", {"Authorization: Bearer " + token()}, big);
    EXPECT_EQ(h.status, 413);
    EXPECT_EQ(nlohmann::json::parse(h.body)["code"], "too_large");
    EXPECT_LT(big->sent, 65536u);
    // A JSON route takes 16 KiB.
    Upload* json = upload(std::string(20000, ' '));
    // 20000 bytes are over the 16384 of this route but under the 65536 for uploads, so it is the
    // route's own limit that refuses them.
    EXPECT_EQ(request(server->url() + "/api/v1/session", tls.ca.string(), "POST",
                      {"Content-Type: application/json"}, json)
                  .status,
              413);
    EXPECT_EQ(receiptCount(*reg), 0u);
}

TEST_P(ServerTest, AConnectionThatSendsNoHeaderIsClosedAtItsDeadline) {
    start({"--header-timeout", "1"});
    // No TLS handshake at all.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(std::stoi(server->port())));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    pollfd p{s, POLLIN, 0};
    // poll also reports a socket as readable when the other side closes it; the recv after it must
    // then give 0 or an error, not data.
    ASSERT_EQ(::poll(&p, 1, 15000), 1) << "still open after 15 s";
    char byte;
    EXPECT_LE(::recv(s, &byte, 1, 0), 0);
    ::close(s);
    // A header begun and never ended, inside TLS: s_client ends because the server closed.
    const std::string command =
        "(printf 'GET / HTTP/1.1\\r\\nHost: x\\r\\n'; sleep 20) | timeout 15 "
        "openssl s_client -quiet -connect 127.0.0.1:" +
        server->port() + " >/dev/null 2>&1";
    // timeout exits with 124 when it had to end s_client itself. The sleep of 20 s outlasts its 15
    // s, so s_client cannot end merely because its input did.
    const int rc = shell(command);
    EXPECT_NE(WEXITSTATUS(rc), 124) << "the connection was still open after 15 s";
}

// An idle keep-alive connection is closed at once: by the time the upload in progress is
// answered, it was closed, and nothing holds the process after that answer.
TEST_P(ServerTest, SigtermLetsTheUploadInProgressFinishAndTakesNoNewOne) {
    start();
    const IdleConnection idle(server->url() + "/", tls.ca.string());
    ASSERT_EQ(idle.status, 200);
    ASSERT_TRUE(idle.open());
    Upload* slow = upload(applicationOf(kTaxA));
    // Half the body is sent before the signal, so the request is surely in progress when SIGTERM
    // arrives.
    slow->pauseAt = slow->bytes.size() / 2;
    Http answer;
    const std::string bearer = "Authorization: Bearer " + token();
    std::thread client(
        [&] { answer = request(applications(), tls.ca.string(), "POST", {bearer}, slow); });
    for (int i = 0; i < 400 && !slow->paused; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(slow->paused);
    // signal() and not stop(), which would wait for the exit while the upload it depends on is
    // still paused.
    server->signal(SIGTERM);
    // Gives the service time to act on the signal before a new connection is tried.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(request(server->url() + "/", tls.ca.string()).status, 200);
    slow->go = true;
    client.join();
    EXPECT_EQ(answer.status, 201) << answer.body;
    EXPECT_TRUE(idle.closedByServer()) << "the idle connection was still open";
    // The process is not reaped yet, so a second SIGTERM does no harm, and 0 shows that it ended
    // by itself: death by the signal would give -1.
    EXPECT_EQ(server->stop(SIGTERM), 0);
    EXPECT_NE(server->logText().find("qmr-intake: stopped"), std::string::npos);
    EXPECT_EQ(receiptCount(*reg), 1u);
}

TEST_P(ServerTest, AClientThatHangsUpMidUploadLeavesNothingBehind) {
    start();
    const std::string bearer = "Authorization: Bearer " + token();
    // The numbers 1 and 2 make the two files differ, so the 201 further down cannot be owed to
    // anything kept from the cut upload.
    Upload* cut = upload(applicationOf(kTaxA, 1));
    cut->pauseAt = cut->bytes.size() / 2;
    cut->hangUpThere = true;
    EXPECT_EQ(request(applications(), tls.ca.string(), "POST", {bearer}, cut).rc,
              CURLE_ABORTED_BY_CALLBACK);
    // The service goes on, and the only receipt is the whole upload's.
    EXPECT_EQ(
        request(applications(), tls.ca.string(), "POST", {bearer}, upload(applicationOf(kTaxA, 2)))
            .status,
        201);
    EXPECT_EQ(receiptCount(*reg), 1u);
}

TEST_P(ServerTest, NoPasswordOrTokenGoesIntoTheLog) {
    start();
    const std::string t = token();
    request(applications() + "&name=a.QMR", tls.ca.string(), "POST", {"Authorization: Bearer " + t},
            upload(applicationOf(kTaxA)));
    // The wrong password contains the right one, so the search for password in the log would also
    // find the rejected attempt.
    request(server->url() + "/api/v1/session", tls.ca.string(), "POST",
            {"Content-Type: application/json"},
            upload(nlohmann::json{{"account", kTaxA}, {"password", "wrong-" + password}}.dump()));
    const std::string log = server->logText();
    // First make sure that both requests were logged; in an empty log the secrets would be missing
    // too.
    EXPECT_NE(log.find("POST /api/v1/session 201"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /api/v1/applications 201"), std::string::npos) << log;
    // The token's first 12 characters are searched for as well, so a shortened token in the log is
    // also found.
    for (const std::string& secret : {password, t, t.substr(0, 12)})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_P(ServerTest, TheClientNamesEachNetworkFaultAndTriesTheNextUrl) {
    start();
    // A port nobody listens on.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // Port 0 lets the system choose a free one. Bound without listen(), the socket refuses
    // connections and keeps the port from being taken by another program until it is closed.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&at), &size);
    const std::string closed = "https://localhost:" + std::to_string(ntohs(at.sin_port));
    // Listening, never accepting: the TLS handshake never ends.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at2{};
    at2.sin_family = AF_INET;
    at2.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&at2), sizeof at2), 0);
    ::listen(silent, 4);
    // getsockname overwrites size with the length it used, so it is set again before the second
    // call.
    size = sizeof at2;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&at2), &size);
    // The system completes the TCP connection for a listening socket without accept(), so the
    // client gets as far as the handshake and waits there.
    const std::string hanging = "https://localhost:" + std::to_string(ntohs(at2.sin_port));
    TlsFiles other(folder.path(), "other");

    struct Case {
        std::vector<std::string> urls;
        std::string ca;
        ic::Fault fault;
    };
    const std::vector<Case> cases = {
        {{closed}, tls.ca.string(), ic::Fault::Unreachable},
        {{server->url()}, other.ca.string(), ic::Fault::Certificate},
        {{hanging}, tls.ca.string(), ic::Fault::Timeout},
    };
    for (const Case& c : cases) {
        ic::ClientOptions o;
        o.urls = c.urls;
        o.caFile = c.ca;
        // Ends the hanging case after about 2 s; the other two fail without waiting for it.
        o.transferSeconds = 2;
        ic::IntakeClient client(o);
        try {
            client.logOn(kTaxA, password);
            ADD_FAILURE() << c.urls[0] << " answered";
        } catch (const ic::NetworkError& e) {
            EXPECT_EQ(e.fault(), c.fault) << c.urls[0] << ": " << e.detail();
            EXPECT_NE(std::string(e.what()).find("送件服務"), std::string::npos) << e.what();
        }
    }
    ::close(s);
    ::close(silent);

    ic::ClientOptions o;
    // The dead address comes first, so the logon succeeds only if the client moves on, and url()
    // must then name the one that answered.
    o.urls = {closed, server->url()};
    o.caFile = tls.ca.string();
    ic::IntakeClient client(o);
    client.logOn(kTaxA, password);
    EXPECT_EQ(client.url(), server->url());
    const ic::Submitted s1 = client.submit("QMR1121", "a.QMR", applicationOf(kTaxA));
    EXPECT_FALSE(s1.earlier);
    const ic::Submitted s2 = client.submit("QMR1121", "a.QMR", applicationOf(kTaxA));
    // The same bytes again are no error: the reply is marked as earlier and carries the first
    // receipt.
    EXPECT_TRUE(s2.earlier);
    EXPECT_EQ(s2.receipt.receipt, s1.receipt.receipt);
    try {
        client.submit("QMR1121", "b.QMR", applicationOf(kTaxB));
        ADD_FAILURE() << "another 統一編號 was taken";
    } catch (const ic::ServiceError& e) {
        EXPECT_EQ(e.status(), 403);
        EXPECT_EQ(std::string(e.what()), reg::kOtherTaxNo);
    }
    // Three submissions leave one receipt, since neither the repeated file nor the refused one
    // adds another.
    ASSERT_EQ(client.receipts().size(), 1u);
    EXPECT_EQ(client.receipt(s1.receipt.receipt).history.size(), 1u);
}

ZULI_ON_INTAKE_BACKENDS(ServerTest);

}  // namespace
