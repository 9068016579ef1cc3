/*
 * Turns one HTTP request into one response for the JSON API and the status page. handle() calls
 * route(), which splits the target, serves pages, sends session and activation requests straight
 * to their methods, and for applications first resolves the caller's account. Those methods borrow
 * a connection through pool_.run(), call the register's functions and shape the results as JSON.
 * Failures come back either as finished responses or as exceptions that handle() maps to a status.
 * Threads share the pool, the upload batcher, the map of recent attempts and a mutex that lets one
 * writer at a time use a SQLite file.
 */
#include "intake/service.h"

#include <sodium.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "data/errors.h"
#include "data/password_hash.h"
#include "intake/intake_messages.h"
#include "intake/page_files.h"
#include "register/file_digest.h"
#include "register/import.h"
#include "register/online.h"
#include "register/register_tables.h"
#include "register/schema.h"

namespace zuli::intake {

namespace {

using nlohmann::json;

constexpr std::string_view kCookie = "qmr_session";

// File names arrive percent-decoded and may hold bytes that are not UTF-8. The library's default
// is to throw on those; the replace handler writes U+FFFD instead, so an odd name cannot turn an
// answer into an error.
std::string dumped(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

Response answer(int status, const json& body) { return {status, {}, dumped(body), {}}; }

Response failure(int status, std::string_view code, std::string_view message) {
    return answer(status, {{"code", code}, {"message", message}});
}

// Gives 0 to 15, or -1 for any other character, which decoded() takes as a broken escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX and (in a query) '+'; none for a broken escape.
std::optional<std::string> decoded(std::string_view s, bool query) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+' && query) {
            out += ' ';
        } else if (s[i] != '%') {
            out += s[i];
        } else {
            // Both digits must lie inside the string: for "%4" the size is 2 and 0 + 2 >= 2
            // refuses it, while "%41" has size 3 and passes.
            if (i + 2 >= s.size()) return std::nullopt;
            const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // For "%41" this is 4 * 16 + 1 = 65, the letter A. The loop's own ++i then steps over
            // the percent sign and the line below over the two digits.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        }
    }
    return out;
}

// When valid is false the other members may be incomplete; route() answers 400 before it looks at
// them.
struct Target {
    std::vector<std::string> segments;  // of the path, decoded
    std::map<std::string, std::string> query;
    bool valid = true;
};

// Splits first and decodes afterwards, so an escaped slash (%2F) stays inside its segment and an
// escaped & or = inside its query value. "/api/v1/applications/7-1/files?name=a%20b" gives the
// segments api, v1, applications, 7-1, files and the query name = "a b".
Target parseTarget(std::string_view target) {
    Target t;
    const std::size_t q = target.find('?');
    std::string_view path = target.substr(0, q);
    if (path.empty() || path.front() != '/') t.valid = false;
    while (!path.empty()) {
        // Each round starts with a slash at the front and drops it; the remove_prefix at the end
        // of the loop leaves the next slash in front again. A path without a leading slash loses
        // its first character here, but it has already been marked invalid.
        path.remove_prefix(1);
        const std::size_t slash = path.find('/');
        const auto segment = decoded(path.substr(0, slash), false);
        if (!segment) t.valid = false;
        // Empty segments are dropped, so "/api//v1/session/" names the same thing as
        // "/api/v1/session".
        if (segment && !segment->empty()) t.segments.push_back(*segment);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash);
    }
    if (q == std::string_view::npos) return t;
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        // A pair without "=" is a name with an empty value: substr(0, npos) takes the whole pair.
        const std::size_t eq = pair.find('=');
        const auto name = decoded(pair.substr(0, eq), true);
        const auto value = decoded(eq == std::string_view::npos ? "" : pair.substr(eq + 1), true);
        if (!name || !value) t.valid = false;
        // emplace keeps the first value when a name is repeated.
        if (name && value) t.query.emplace(*name, *value);
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return t;
}

bool isApi(const Target& t) {
    return t.segments.size() >= 2 && t.segments[0] == "api" && t.segments[1] == "v1";
}

// A receipt number as the register makes them (day, dash, number).
bool plausibleReceipt(const std::string& s) {
    // Only the shape and length are checked. Whether the receipt exists and belongs to the caller
    // is left to the database lookups that take the account as well.
    return !s.empty() && s.size() <= 20 && s.find_first_not_of("0123456789-") == std::string::npos;
}

// The value of a cookie in a Cookie header.
std::string cookieValue(const std::string& header, std::string_view name) {
    std::string_view rest = header;
    while (!rest.empty()) {
        const std::size_t semi = rest.find(';');
        // Browsers separate cookies with "; ", so the blanks in front of a name have to go before
        // it is compared.
        std::string_view pair = rest.substr(0, semi);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        // The character after the name must be "=", or a cookie called "qmr_session2" would match
        // too. The size test comes first so that reading that character stays in range. The first
        // match wins.
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name &&
            pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
        if (semi == std::string_view::npos) break;
        rest.remove_prefix(semi + 1);
    }
    return {};
}

// The page's token against forged requests, derived from the session token it goes with.
std::string csrfOf(const std::string& token) { return reg::sha256Hex("csrf " + token); }

// sodium_memcmp takes the same time wherever the difference lies, but needs two buffers of equal
// length, hence the size test before it.
bool sameSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A prefix test, so "application/json; charset=utf-8" passes. An HTML form cannot send this type,
// which matters for logon and activation, where no CSRF token is asked for.
bool isJson(const Request& r) {
    const std::string* type = r.header("content-type");
    return type && type->rfind("application/json", 0) == 0;
}

// The members of a JSON object of strings (others are ignored); none for anything else.
std::optional<std::map<std::string, std::string>> jsonFields(const Request& r) {
    if (!isJson(r) || r.body.size() > kMaxJsonBody) return std::nullopt;
    // The false turns exceptions off: a syntax error yields a discarded value, tested on the next
    // line, and the client gets a 400 instead of the 500 an exception would lead to.
    const json j = json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : j.items()) {
        if (v.is_string()) out[k] = v.get<std::string>();
        // A boolean becomes "true" or an empty string, so callers can test a flag with empty(),
        // and a missing flag reads the same as false.
        if (v.is_boolean()) out[k] = v.get<bool>() ? "true" : "";
    }
    return out;
}

// The one shape of a receipt for the list, the detail and the answers to uploads and supplements.
// "check" is always present and is null when no check failed.
json receiptJson(const reg::ApplicantReceipt& r) {
    return {{"receipt", r.receiptNo},
            {"received", r.received},
            {"state", r.state},
            {"stateName", r.stateName},
            {"check", r.checkFailure ? json(*r.checkFailure) : json(nullptr)},
            {"scheme", r.scheme},
            {"fileName", r.fileName},
            {"online", r.online}};
}

// The last part of a name a client gave a file, at most 255 bytes; `fallback` when none.
std::string fileName(const std::map<std::string, std::string>& query, const std::string& fallback) {
    const auto it = query.find("name");
    std::string name = it == query.end() ? "" : it->second;
    // Both kinds of slash count, since a Windows client may send a whole path: "C:\tax\a.qmr"
    // becomes "a.qmr".
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    // The cast matters where char is signed: without it, bytes from 0x80 up would be negative, and
    // the letters of UTF-8 names would be replaced as if they were control characters.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20) c = '_';
    if (name.size() > 255) name.resize(255);
    // Tested after the cutting, because a name such as "docs/" or "a/.." only becomes empty or
    // ".." once its directories are gone.
    return name.empty() || name == "." || name == ".." ? fallback : name;
}

std::string stateName(const std::string& code) {
    // An empty code has no name to look up; this serves a history entry whose earlier state is
    // empty. A code the register does not know is shown as it is.
    if (code.empty()) return {};
    const reg::StateInfo* s = reg::findState(code);
    return s ? std::string(s->name) : code;
}

// The state an import gives a receipt.
std::string_view stateOf(const reg::ImportOutcome& o) {
    return o.checkFailure ? reg::kStateIncomplete : reg::kStateReceived;
}

Response unavailable() { return failure(503, "unavailable", texts::kUnavailable); }

}  // namespace

// Filled in by route() alone. The methods that take a Caller rely on the account having been
// looked up from the token, and do not check it again.
struct Service::Caller {
    std::string account, token;
    bool byCookie = false;
};

// The pool is built from options_, not from the parameter, which has been moved from by then. So
// options_ must stay declared before pool_ in the class. sodium_init returns 1 when the library is
// already initialised, and only a negative value is a failure.
Service::Service(ServiceOptions options)
    : options_(std::move(options)), pool_(options_.database, options_.connections) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

// The connection is not kept; what counts is that acquire() did not throw.
void Service::checkDatabase() { pool_.acquire(); }

std::size_t Service::bodyLimit(std::string_view method, std::string_view target) const {
    // Decided from the raw target, before any parsing or logon. The query is cut off first, and
    // the prefix covers both a new application and the supplements below a receipt.
    if (method == "POST" && target.substr(0, target.find('?')).starts_with("/api/v1/applications"))
        return options_.maxUpload;
    return kMaxJsonBody;
}

Response Service::tooLarge(std::size_t limit) const {
    return failure(413, "too_large", texts::kTooLarge + std::to_string(limit) + texts::kBytes);
}

// A sliding window of 60 seconds per address, shared by logon and activation. Times are appended
// in order, so expired ones are at the front: with now = 1000, an attempt at 940 is dropped and
// one at 941 still counts.
bool Service::tooManyAttempts(const std::string& peer) {
    const std::int64_t now = options_.now();
    std::lock_guard lock(attemptsMutex_);
    if (attempts_.size() > 10000) attempts_.clear();  // a flood of addresses forgets the old ones
    auto& times = attempts_[peer];
    while (!times.empty() && times.front() <= now - 60) times.pop_front();
    // A refused attempt is not recorded, so a client that keeps trying is let in again as soon as
    // its oldest recorded attempt expires.
    if (static_cast<int>(times.size()) >= options_.attemptsPerMinute) return true;
    times.push_back(now);
    return false;
}

// The first matching handler wins, so the one for std::exception has to stay last. The client gets
// a fixed text from here, not the exception's own message.
Response Service::handle(const Request& request) {
    try {
        Response r = route(request);
        if (r.headers.empty() || r.contentType.starts_with("application/json"))
            r.headers.emplace_back("Cache-Control", "no-store");
        return r;
    } catch (const reg::AccountLocked&) {  // locked after the token was taken
        return failure(403, "disabled", texts::kDisabled);
    } catch (const data::DbError&) {
        return unavailable();
    } catch (const reg::SchemaError&) {
        return unavailable();
    } catch (const std::exception&) {
        return failure(500, "failed", texts::kFailed);
    }
}

Response Service::route(const Request& r) {
    const Target t = parseTarget(r.target);
    if (!t.valid) return failure(400, "bad_request", texts::kBadRequest);
    if (!isApi(t)) {
        if (r.method != "GET" && r.method != "HEAD") return failure(405, "method", texts::kMethod);
        // The name is only compared with the entries of pageFiles(), never used as a path on disk.
        // A target with more than one segment matches no page.
        const std::string path = t.segments.empty() ? "index.html" : t.segments[0];
        for (const PageFile& f : pageFiles())
            if (t.segments.size() <= 1 && f.path == path)
                return {200, std::string(f.type), std::string(f.text), {}};
        return failure(404, "not_found", texts::kNotFound);
    }
    // What follows /api/v1; the indexes below count from there. It may be empty, which the test
    // before the account lookup answers with 404.
    const std::vector<std::string> s(t.segments.begin() + 2, t.segments.end());
    if (s.size() == 1 && s[0] == "session") {
        if (r.method == "POST") return logOn(r);
        if (r.method == "GET") return session(r);
        if (r.method == "DELETE") return logOff(r);
        return failure(405, "method", texts::kMethod);
    }
    if (s.size() == 2 && s[0] == "accounts" && s[1] == "activate")
        return r.method == "POST" ? activate(r) : failure(405, "method", texts::kMethod);
    if (s.empty() || s[0] != "applications" || s.size() > 3 || (s.size() == 3 && s[2] != "files"))
        return failure(404, "not_found", texts::kNotFound);

    // Everything under applications belongs to the caller's account.
    Caller c;
    {
        std::string token;
        const std::string* auth = r.header("authorization");
        // A bearer token goes before the cookie. An Authorization header of another kind is passed
        // over and the cookie is tried.
        if (auth && auth->rfind("Bearer ", 0) == 0) {
            c.token = auth->substr(7);
        } else if (const std::string* cookie = r.header("cookie")) {
            c.token = cookieValue(*cookie, kCookie);
            // Noted because a browser attaches a cookie by itself, even to a request another site
            // caused. Such a caller must also prove that it knows the CSRF token when it changes
            // something.
            c.byCookie = !c.token.empty();
        }
        // The account is looked up on each request, so a token that no longer resolves is refused
        // at the next call. This comes before the CSRF test: a stale cookie gives 401, not 403.
        const auto account = pool_.run([&](RegisterPool::Lease& lease) {
            return lease.tokens().account(c.token, options_.now());
        });
        if (!account) return failure(401, "unauthorized", texts::kNotLoggedOn);
        c.account = *account;
    }
    if (c.byCookie && r.method != "GET" && r.method != "HEAD") {
        const std::string* sent = r.header("x-csrf-token");
        if (!sent || !sameSecret(*sent, csrfOf(c.token))) return failure(403, "csrf", texts::kCsrf);
    }
    if (s.size() == 1) {
        if (r.method == "POST") return upload(r, c);
        if (r.method == "GET") return list(c);
    } else if (!plausibleReceipt(s[1])) {
        return failure(404, "not_found", texts::kNotFound);
    } else if (s.size() == 2) {
        if (r.method == "GET") return detail(c, s[1]);
    } else if (r.method == "POST") {
        return supplement(r, c, s[1]);
    }
    // Reached when the path is known but the method does not fit it, for example DELETE on a
    // receipt.
    return failure(405, "method", texts::kMethod);
}

Response Service::logOn(const Request& r) {
    // Counted before the body is looked at, so malformed requests use up attempts too.
    if (tooManyAttempts(r.peer)) return failure(429, "too_many", texts::kTooFast);
    auto fields = jsonFields(r);
    if (!fields || !fields->count("account") || !fields->count("password"))
        return failure(400, "bad_request", texts::kBadRequest);
    // A reference, so that WipeSecret clears the string in the map and not a copy. The wipe has to
    // wait until pool_.run() has returned or thrown, since the lambda reads the password.
    std::string& password = (*fields)["password"];
    reg::Logon logon;
    try {
        logon = pool_.run([&](RegisterPool::Lease& lease) {
            return reg::logOn(lease.db(), (*fields)["account"], password, options_.now(),
                              options_.policy);
        });
    } catch (...) {
        data::WipeSecret(password);
        throw;
    }
    data::WipeSecret(password);
    switch (logon.result) {
        case reg::LogonResult::Refused:
            return failure(401, "unauthorized", texts::kUnauthorized);
        case reg::LogonResult::Locked:
            return failure(429, "locked", texts::kLocked);
        case reg::LogonResult::Disabled:
            return failure(403, "disabled", texts::kDisabled);
        case reg::LogonResult::Ok:
            break;
    }
    // Without a "cookie" flag the client gets the token in the body and sends it as a bearer
    // token. operator[] adds an empty entry when the field is missing, so that case ends here as
    // well.
    if ((*fields)["cookie"].empty()) return answer(201, {{"token", logon.token}});
    Response out = answer(201, {{"account", (*fields)["account"]}, {"csrf", csrfOf(logon.token)}});
    // HttpOnly hides the token from the page's scripts, which is why the body carries the CSRF
    // token separately. Max-Age takes its length from the policy's tokenSeconds.
    out.headers.emplace_back(
        "Set-Cookie", std::string(kCookie) + "=" + logon.token +
                          "; Path=/; Max-Age=" + std::to_string(options_.policy.tokenSeconds) +
                          "; Secure; HttpOnly; SameSite=Strict");
    return out;
}

// The page asks, after a reload, whom its cookie belongs to and for its CSRF token.
Response Service::session(const Request& r) {
    const std::string* cookie = r.header("cookie");
    const std::string token = cookie ? cookieValue(*cookie, kCookie) : "";
    const auto account = pool_.run(
        [&](RegisterPool::Lease& lease) { return lease.tokens().account(token, options_.now()); });
    if (!account) return failure(401, "unauthorized", texts::kNotLoggedOn);
    // The CSRF token is computed again from the session token, so it is the same value that logon
    // gave and need not be stored.
    return answer(200, {{"account", *account}, {"csrf", csrfOf(token)}});
}

Response Service::logOff(const Request& r) {
    std::string token;
    bool byCookie = false;
    const std::string* auth = r.header("authorization");
    if (auth && auth->rfind("Bearer ", 0) == 0) {
        token = auth->substr(7);
    } else if (const std::string* cookie = r.header("cookie")) {
        token = cookieValue(*cookie, kCookie);
        byCookie = true;
        // route() hands session requests over before it reaches its own CSRF test, so logging off
        // by cookie has to make the test here.
        const std::string* sent = r.header("x-csrf-token");
        if (!sent || !sameSecret(*sent, csrfOf(token))) return failure(403, "csrf", texts::kCsrf);
    }
    if (!token.empty()) {
        // One DELETE: done twice, it is done once.
        pool_.run([&](RegisterPool::Lease& lease) { reg::revokeToken(lease.db(), token); });
    }
    // Also the answer when there was no token to revoke: the caller is logged off either way.
    Response out{204, {}, {}, {}};
    // A browser replaces a cookie only when name and path agree, so Path must stay as logOn() sets
    // it. Max-Age=0 makes it expire at once.
    if (byCookie)
        out.headers.emplace_back("Set-Cookie", std::string(kCookie) +
                                                   "=; Path=/; Max-Age=0; Secure; HttpOnly; "
                                                   "SameSite=Strict");
    return out;
}

Response Service::activate(const Request& r) {
    if (tooManyAttempts(r.peer)) return failure(429, "too_many", texts::kTooFast);
    auto fields = jsonFields(r);
    if (!fields || !fields->count("account") || !fields->count("code") ||
        !fields->count("password"))
        return failure(400, "bad_request", texts::kBadRequest);
    std::string& password = (*fields)["password"];
    reg::LogonResult result = reg::LogonResult::Refused;
    try {
        result = pool_.run([&](RegisterPool::Lease& lease) {
            return reg::activateApplicant(lease.db(), (*fields)["account"], (*fields)["code"],
                                          password, options_.now(), options_.policy);
        });
    } catch (const reg::AccountError& e) {
        // The register's own text is passed on, so the client learns what was wrong with the
        // password. Other exceptions are wiped after in the same way and go on to handle().
        data::WipeSecret(password);
        return failure(400, "bad_password", e.what());
    } catch (...) {
        data::WipeSecret(password);
        throw;
    }
    data::WipeSecret(password);
    if (result == reg::LogonResult::Locked) return failure(429, "locked", texts::kLocked);
    // Any result other than Ok and Locked gets the same answer, which does not tell whether the
    // account or the code was wrong.
    if (result != reg::LogonResult::Ok) return failure(401, "unauthorized", texts::kBadCode);
    return answer(200, {{"account", (*fields)["account"]}});
}

Response Service::upload(const Request& r, const Caller& c) {
    const Target t = parseTarget(r.target);
    std::optional<application::Scheme> scheme;
    // The query must name one of the two schemes exactly as ProgID spells it. Otherwise scheme
    // stays empty and the request ends with 400.
    if (const auto it = t.query.find("scheme"); it != t.query.end())
        for (const auto each : {application::Scheme::QMR1121, application::Scheme::QMR1122})
            if (application::ProgID(each) == it->second) scheme = each;
    if (!scheme) return failure(400, "bad_scheme", texts::kBadScheme);
    if (r.body.size() > options_.maxUpload) return tooLarge(options_.maxUpload);
    if (r.body.empty()) return failure(422, "unreadable", texts::kEmptyFile);
    reg::ImportOptions checking;
    checking.scheme = scheme;
    const std::string name =
        fileName(t.query, *scheme == application::Scheme::QMR1122 ? "online.WLD" : "online.QMR");
    // Read and checked here, on this request's own thread; the batch only writes it.
    UploadJob job{c.account, *scheme, reg::checkReceived({name, r.body}, checking), {}, {}, false};
    // Twice at most: a copy that came in through another connection at the same moment is
    // refused by the database the first time and found the second.
    for (int round = 0; round < 2; ++round) {
        // The function takes account, scheme and files from its parameters, not from this
        // request's job, and captures nothing but the service.
        batcher_.run(job, [this](const std::string& account, application::Scheme kind,
                                 const std::vector<reg::CheckedFile>& files) {
            std::unique_lock<std::mutex> one;
            // On SQLite the lock is taken before a connection is borrowed, so a waiting writer
            // does not keep one from the readers. For other databases the lock object stays empty
            // and nothing is serialised.
            if (pool_.target().kind == reg::DatabaseTarget::Kind::SQLiteFile)
                one = std::unique_lock(writing_);
            return pool_.run(
                [&](RegisterPool::Lease& lease) {
                    // Built inside the lambda because statements points into the lease at hand and
                    // must not be carried over to another connection.
                    reg::ImportOptions o;
                    o.scheme = kind;
                    o.account = account;
                    o.statements = &lease.statements();
                    return reg::importFiles(*lease, files, o);
                },
                true);
        });
        // What went wrong during the batch is thrown again on this request's thread, where
        // handle() turns it into a status.
        if (job.error) std::rethrow_exception(job.error);
        const reg::ImportOutcome& outcome = job.outcome;
        using Refusal = reg::ImportOutcome::Refusal;
        if (outcome.refused == Refusal::Database) continue;
        if (outcome.refused == Refusal::OtherTaxNo)
            return failure(403, "other_tax_no", outcome.refusal);
        if (outcome.refused == Refusal::Unreadable)
            return failure(422, "unreadable", outcome.refusal);
        // A fresh receipt is answered with what was just written, not read back.
        if (outcome.accepted())
            return answer(
                201, receiptJson({outcome.receiptNo, std::string(application::ProgID(*scheme)),
                                  outcome.received, std::string(stateOf(outcome)),
                                  stateName(std::string(stateOf(outcome))), outcome.checkFailure,
                                  name, true}));
        // The file was received before: the answer shows the earlier receipt as it stands now,
        // with 200 in place of 201. The lookup is bound to the account, so a receipt it cannot see
        // gives 403.
        const auto receipt = pool_.run([&](RegisterPool::Lease& lease) {
            return reg::applicantReceipt(lease.db(), c.account, outcome.earlierReceipt);
        });
        if (!receipt) return failure(403, "other_tax_no", reg::kOtherTaxNo);
        return answer(200, receiptJson(*receipt));
    }
    // Both rounds ended in a refusal by the database; the client is told 503 and may send the file
    // again.
    return unavailable();
}

Response Service::supplement(const Request& r, const Caller& c, const std::string& receipt) {
    if (r.body.size() > options_.maxUpload) return tooLarge(options_.maxUpload);
    if (r.body.empty()) return failure(422, "unreadable", texts::kEmptyFile);
    const std::string name = fileName(parseTarget(r.target).query, "supplement");
    // Held until the method returns, so on SQLite it covers the read after the commit as well as
    // the write.
    std::unique_lock<std::mutex> one;
    if (pool_.target().kind == reg::DatabaseTarget::Kind::SQLiteFile)
        one = std::unique_lock(writing_);
    // Two runs: the read after the commit is never a reason to add the file again.
    const auto result = pool_.run([&](RegisterPool::Lease& lease) {
        return reg::addSupplement(lease.db(), c.account, receipt, name, r.body);
    });
    if (result == reg::SupplementResult::NoReceipt)
        return failure(404, "not_found", texts::kNotFound);
    if (result == reg::SupplementResult::NotIncomplete)
        return failure(409, "not_incomplete", texts::kNotIncomplete);
    const auto d = pool_.run([&](RegisterPool::Lease& lease) {
        return reg::applicantReceipt(lease.db(), c.account, receipt);
    });
    if (!d) return failure(404, "not_found", texts::kNotFound);
    // 201 only when this request added the file; the remaining result is answered with 200 and the
    // receipt's present state.
    return answer(result == reg::SupplementResult::Added ? 201 : 200, receiptJson(*d));
}

Response Service::list(const Caller& c) {
    // Started as an array on purpose: a default json value is null, and an account without
    // receipts would get null instead of [].
    json all = json::array();
    const auto receipts = pool_.run(
        [&](RegisterPool::Lease& lease) { return reg::applicantReceipts(lease.db(), c.account); });
    for (const auto& r : receipts) all.push_back(receiptJson(r));
    return answer(200, {{"account", c.account}, {"applications", all}});
}

Response Service::detail(const Caller& c, const std::string& receipt) {
    const auto d = pool_.run([&](RegisterPool::Lease& lease) {
        return reg::applicantReceiptDetail(lease.db(), c.account, receipt);
    });
    if (!d) return failure(404, "not_found", texts::kNotFound);
    json out = receiptJson(d->receipt);
    json history = json::array();
    for (const auto& h : d->history) {
        json line = {{"at", h.at},
                     {"from", h.fromState},
                     {"fromName", stateName(h.fromState)},
                     {"to", h.toState},
                     {"toName", stateName(h.toState)}};
        // Left out when there is no note, unlike "check" in a receipt, which is then null.
        if (h.note) line["note"] = *h.note;
        history.push_back(line);
    }
    json files = json::array();
    for (const auto& f : d->supplements)
        files.push_back(
            {{"seq", f.seq}, {"name", f.name}, {"size", f.size}, {"receivedAt", f.receivedAt}});
    // The receipt's own members stay at the top level, so a client can read a detail like an entry
    // of the list, with two arrays added.
    out["history"] = history;
    out["supplements"] = files;
    return answer(200, out);
}

}  // namespace zuli::intake
