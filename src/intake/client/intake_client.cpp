/*
 * Talks to the intake service over HTTPS with JSON answers: sessions, account activation, handing
 * in files and reading receipts. The requests go through Impl::call, which tries the configured
 * URLs in turn; send makes one transfer on a reused curl handle, fail turns a transport error into
 * a NetworkError, and judge turns the answer into JSON or a ServiceError. logOn stores the token
 * that the application calls and logOff send, so it has to come before them. Handle, token and
 * answering URL are shared without a lock, so an object serves one thread at a time.
 */
#include "intake/client/intake_client.h"

#include <nlohmann/json.hpp>

#include "intake/client/curl_library.h"

namespace zuli::intake::client {

namespace {

using nlohmann::json;

constexpr const char* kUnreachable = "無法連線到送件服務: ";
constexpr const char* kCertificate = "送件服務的憑證無法驗證，連線已中止: ";
constexpr const char* kTimeout = "連線送件服務逾時: ";
constexpr const char* kCancelled = "已取消";
constexpr const char* kBadAnswer = "送件服務的回應無法辨識: ";
// A body of exactly 1,048,576 bytes keeps libcurl's own Expect handling; one byte less gets the
// empty "Expect:" line, which makes libcurl leave that header out.
constexpr std::size_t kExpectFrom = 1024 * 1024;

// Text that is no UTF-8 goes as U+FFFD rather than failing the request.
std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

struct Answer {
    long status = 0;
    std::string body;
};

// libcurl may deliver a body in several pieces, so each is appended. Returning any other count
// would make it abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* to) {
    static_cast<std::string*>(to)->append(data, size * count);
    return size * count;
}

// A missing field and one that is not a string both read as empty; optionalText keeps that case
// apart from a string that is really empty.
std::string text(const json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::string> optionalText(const json& j, const char* name) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

Receipt receiptOf(const json& j) {
    Receipt r;
    r.receipt = text(j, "receipt");
    r.received = text(j, "received");
    r.state = text(j, "state");
    r.stateName = text(j, "stateName");
    r.scheme = text(j, "scheme");
    r.fileName = text(j, "fileName");
    r.check = optionalText(j, "check");
    r.online = j.value("online", false);
    return r;
}

}  // namespace

struct IntakeClient::Impl {
    ClientOptions options;
    CURL* curl = nullptr;
    // answered is empty until a URL has answered, then names the latest one that did, even if the
    // answer was a refusal.
    std::string token, answered;

    // One request to each URL in turn until one answers; the service's refusals throw.
    json call(const std::string& method, const std::string& path, const std::string& body,
              const std::string& contentType, bool withToken, std::initializer_list<long> ok,
              long* status = nullptr) {
        // With no URLs the loop would not run and the final throw would read an unset last.
        if (options.urls.empty())
            throw NetworkError(Fault::Unreachable, std::string(kUnreachable) + "(無網址)", "");
        std::optional<NetworkError> last;
        for (const std::string& base : options.urls) {
            try {
                const Answer a = send(base, method, path, body, contentType, withToken);
                // Set before judge runs, because judge names this URL in its bad-answer error.
                answered = base;
                return judge(a, ok, status);
            } catch (const NetworkError& e) {
                // Only a failure to reach the service moves on to the next URL. After a timeout
                // the request may already have arrived, and repeating a submit elsewhere could
                // hand it in twice.
                if (e.fault() != Fault::Unreachable) throw;
                last = e;
            }
        }
        // Each pass returns, throws or sets last, so it holds a value here: the error of the last
        // URL tried.
        throw *last;
    }

    Answer send(const std::string& base, const std::string& method, const std::string& path,
                const std::string& body, const std::string& contentType, bool withToken) {
        const LibCurl& lib = libCurl();
        // The handle still points at the previous request's freed header list and finished Answer.
        // The reset drops these options but keeps open connections for reuse.
        lib.easy_reset(curl);
        Answer a;
        // Paths begin with a slash, so a base ending in one would otherwise give
        // "//api/v1/session".
        std::string url = base;
        while (!url.empty() && url.back() == '/') url.pop_back();
        url += path;
        lib.easy_setopt(curl, CURLOPT_URL, url.c_str());
        // A URL with another scheme fails as CURLE_UNSUPPORTED_PROTOCOL, which fail counts as
        // unreachable, so call goes on to the next URL.
        lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
        lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        lib.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 demands that the certificate match the host name, on top of the chain check
        // above.
        lib.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.caFile.empty()) lib.easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
        lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectSeconds);
        lib.easy_setopt(curl, CURLOPT_TIMEOUT, options.transferSeconds);
        lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        lib.easy_setopt(curl, CURLOPT_WRITEDATA, &a.body);
        if (method == "POST") {
            lib.easy_setopt(curl, CURLOPT_POST, 1L);
            // libcurl keeps this pointer without copying, so body must live until easy_perform
            // returns. The explicit size lets a file contain zero bytes.
            lib.easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
            // The function is variadic and converts nothing, so the size must be passed as exactly
            // curl_off_t.
            lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                            static_cast<curl_off_t>(body.size()));
        }
        curl_slist* headers = nullptr;
        const std::string type = "Content-Type: " + contentType;
        headers = lib.slist_append(headers, type.c_str());
        headers = lib.slist_append(headers, "Accept: application/json");
        // A body below a megabyte goes with its header: the service's leave to send it (100
        // Continue) would cost a round trip each time, and is worth it only for a large one.
        if (body.size() < kExpectFrom) headers = lib.slist_append(headers, "Expect:");
        std::string bearer;
        if (withToken) {
            bearer = "Authorization: Bearer " + token;
            headers = lib.slist_append(headers, bearer.c_str());
        }
        lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (options.progress) {
            // libcurl leaves the progress callback uncalled unless this is switched off.
            lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &options.progress);
            // The plus turns the lambda into a plain function pointer, as a variadic call needs.
            lib.easy_setopt(
                curl, CURLOPT_XFERINFOFUNCTION,
                +[](void* p, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent) -> int {
                    auto& progress = *static_cast<decltype(ClientOptions::progress)*>(p);
                    // A false result from progress becomes 1, which stops the transfer with
                    // CURLE_ABORTED_BY_CALLBACK and surfaces as Fault::Cancelled.
                    return progress(static_cast<std::uint64_t>(sent),
                                    static_cast<std::uint64_t>(total))
                               ? 0
                               : 1;
                });
        }
        const CURLcode rc = lib.easy_perform(curl);
        // The list must outlive the transfer, yet be freed before fail can throw, or an error
        // would leak it.
        lib.slist_free_all(headers);
        if (!bearer.empty()) std::fill(bearer.begin(), bearer.end(), '\0');
        // An HTTP status such as 404 is still CURLE_OK here; judge deals with it.
        if (rc != CURLE_OK) fail(rc, base);
        lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.status);
        return a;
    }

    // The fault chosen here steers call: the Unreachable cases arise before a request is sent, so
    // trying another URL cannot repeat one.
    [[noreturn]] static void fail(CURLcode rc, const std::string& base) {
        const std::string detail = libCurl().easy_strerror(rc);
        switch (rc) {
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CACERT_BADFILE:
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_SSL_CERTPROBLEM:
            case CURLE_SSL_ISSUER_ERROR:
                throw NetworkError(Fault::Certificate, kCertificate + base, detail);
            case CURLE_OPERATION_TIMEDOUT:
                throw NetworkError(Fault::Timeout, kTimeout + base, detail);
            case CURLE_ABORTED_BY_CALLBACK:
                throw NetworkError(Fault::Cancelled, kCancelled, detail);
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_CONNECT:
            case CURLE_UNSUPPORTED_PROTOCOL:
            case CURLE_URL_MALFORMAT:
                throw NetworkError(Fault::Unreachable, kUnreachable + base, detail);
            default:
                throw NetworkError(Fault::BadAnswer, kBadAnswer + base, detail);
        }
    }

    json judge(const Answer& a, std::initializer_list<long> ok, long* status) const {
        // An empty body, as with logOff's 204, counts as an empty object. Parsing without
        // exceptions yields a discarded value for bad JSON, tested next.
        json j = a.body.empty() ? json::object() : json::parse(a.body, nullptr, false);
        // The shape is checked before the status, so an HTML page sent with a 502 is a BadAnswer
        // with detail "HTTP 502", not a ServiceError.
        if (j.is_discarded() || !j.is_object())
            throw NetworkError(Fault::BadAnswer, kBadAnswer + answered,
                               "HTTP " + std::to_string(a.status));
        for (long s : ok)
            if (a.status == s) {
                // Written only for an accepted status; on a throw the caller's variable keeps its
                // value.
                if (status) *status = s;
                return j;
            }
        const std::string message = text(j, "message");
        throw ServiceError(static_cast<int>(a.status), text(j, "code"),
                           message.empty() ? "HTTP " + std::to_string(a.status) : message);
    }
};

IntakeClient::IntakeClient(ClientOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    // The first libCurl() call may load the library here, so constructing a client can also throw
    // its "not available" error.
    impl_->curl = libCurl().easy_init();
    if (!impl_->curl) throw std::runtime_error("libcurl could not start");
}

// Ends no session at the service; a caller who wants that calls logOff first.
IntakeClient::~IntakeClient() {
    std::fill(impl_->token.begin(), impl_->token.end(), '\0');
    libCurl().easy_cleanup(impl_->curl);
}

const std::string& IntakeClient::url() const { return impl_->answered; }

// The body holds the password, so it is overwritten both on success and when the call throws. A
// failed call leaves an earlier token in place.
void IntakeClient::logOn(const std::string& account, const std::string& password) {
    std::string body = dumped(json{{"account", account}, {"password", password}});
    try {
        const json j =
            impl_->call("POST", "/api/v1/session", body, "application/json", false, {201});
        impl_->token = text(j, "token");
    } catch (...) {
        std::fill(body.begin(), body.end(), '\0');
        throw;
    }
    std::fill(body.begin(), body.end(), '\0');
}

void IntakeClient::logOff() {
    // Without a token there is no session to end, and no request is made.
    if (impl_->token.empty()) return;
    impl_->call("DELETE", "/api/v1/session", "", "application/json", true, {204});
    // Reached only after a 204; if the call throws, the token stays and logOff can be tried again.
    impl_->token.clear();
}

// Sends no token and stores none, so logOn is still needed afterwards. The body is overwritten on
// both paths, as in logOn.
void IntakeClient::activate(const std::string& account, const std::string& code,
                            const std::string& password) {
    std::string body = dumped(json{{"account", account}, {"code", code}, {"password", password}});
    try {
        impl_->call("POST", "/api/v1/accounts/activate", body, "application/json", false, {200});
    } catch (...) {
        std::fill(body.begin(), body.end(), '\0');
        throw;
    }
    std::fill(body.begin(), body.end(), '\0');
}

namespace {

// Percent-encodes a value for a URL: "a b&c" becomes "a%20b%26c", where a bare & would start
// another query parameter. The result is libcurl's memory and goes back through its own free.
std::string escaped(CURL* curl, const std::string& s) {
    char* e = libCurl().easy_escape(curl, s.c_str(), static_cast<int>(s.size()));
    std::string out = e ? e : "";
    libCurl().free(e);
    return out;
}

}  // namespace

Submitted IntakeClient::submit(const std::string& scheme, const std::string& fileName,
                               const std::string& bytes) {
    long status = 0;
    // The file goes as the raw body, so its scheme and name travel in the query.
    const json j = impl_->call("POST",
                               "/api/v1/applications?scheme=" + escaped(impl_->curl, scheme) +
                                   "&name=" + escaped(impl_->curl, fileName),
                               bytes, "application/octet-stream", true, {200, 201}, &status);
    // Both statuses carry a receipt; the second member is true for 200 and false for 201.
    return {receiptOf(j), status == 200};
}

// The receipt number is part of the path here, so escaping also keeps a slash in it from adding a
// path segment.
Receipt IntakeClient::supplement(const std::string& receipt, const std::string& fileName,
                                 const std::string& bytes) {
    const json j = impl_->call("POST",
                               "/api/v1/applications/" + escaped(impl_->curl, receipt) +
                                   "/files?name=" + escaped(impl_->curl, fileName),
                               bytes, "application/octet-stream", true, {200, 201});
    return receiptOf(j);
}

std::vector<Receipt> IntakeClient::receipts() {
    const json j = impl_->call("GET", "/api/v1/applications", "", "application/json", true, {200});
    std::vector<Receipt> out;
    // A missing "applications" field, or one that is not an array, gives an empty list rather than
    // an error.
    if (const auto it = j.find("applications"); it != j.end() && it->is_array())
        for (const json& r : *it) out.push_back(receiptOf(r));
    return out;
}

ReceiptDetail IntakeClient::receipt(const std::string& receipt) {
    const json j = impl_->call("GET", "/api/v1/applications/" + escaped(impl_->curl, receipt), "",
                               "application/json", true, {200});
    // The receipt's own fields sit at the top level of the answer, beside the two lists, which
    // start empty and stay so when absent.
    ReceiptDetail d{receiptOf(j), {}, {}};
    if (const auto it = j.find("history"); it != j.end() && it->is_array())
        for (const json& h : *it)
            d.history.push_back(
                {text(h, "at"), text(h, "from"), text(h, "to"), optionalText(h, "note")});
    // A supplement without "seq" or "size" gets 0 for it.
    if (const auto it = j.find("supplements"); it != j.end() && it->is_array())
        for (const json& f : *it)
            d.supplements.push_back({f.value("seq", std::int64_t{0}), text(f, "name"),
                                     text(f, "receivedAt"), f.value("size", std::int64_t{0})});
    return d;
}

}  // namespace zuli::intake::client
