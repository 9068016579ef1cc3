// The service's handling of requests, called directly (no network), on a SQLite file and on
// PostgreSQL: logon and its lock, activation codes, uploads through the register's import,
// supplements, the page's cookie and CSRF token, the limits, and accounts kept apart on every
// route.

#include "intake/service.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "intake_fixture.h"
#include "register/accounts.h"
#include "register/import.h"
#include "register/online.h"
#include "register/register.h"

using namespace zuli;
using namespace zuli::intake::testing;
using nlohmann::json;

namespace {

// Each test starts with two activated accounts, each with a live token. The service and reg look
// at the same database, so a test can act through the service and check or change the rows behind
// it through reg.
class ServiceTest : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A return inside the base SetUp ends only that function, so a skip or a fatal failure
        // there has to be asked for before the target is used.
        if (IsSkipped() || HasFatalFailure()) return;
        intake::ServiceOptions o;
        o.database = target;
        // The clock is read through the fixture, so adding to now ages codes, locks and tokens
        // without waiting. Services built later from a copy of the options share this clock.
        o.now = [this] { return now; };
        // Set high because the tests log on many times from the one default address; the test of
        // this limit lowers it to 3.
        o.attemptsPerMinute = 1000;
        // 65,536 bytes, small enough that a test can send one byte too many cheaply.
        o.maxUpload = 64 * 1024;
        options = o;
        service = std::make_unique<intake::Service>(o);
        service->checkDatabase();
        reg = reg::openRegister(dbText);
        // Both accounts are activated straight through the register with the same password, so the
        // tests don't depend on the service's activation route unless they call it.
        for (const char* tax : {kTaxA, kTaxB}) {
            const std::string code = reg::addApplicant(reg->db(), tax, now);
            ASSERT_EQ(reg::activateApplicant(reg->db(), tax, code, password, now),
                      reg::LogonResult::Ok);
        }
        // Logging on through the service starts both tokens' lives at the present now; a test that
        // moves the clock by tokenSeconds outlives them.
        tokenA = logOn(kTaxA);
        tokenB = logOn(kTaxB);
    }

    // Hands the service a request built in memory. Header names are passed in lower case, and the
    // parameter target hides the database target that SetUp uses.
    intake::Response call(const std::string& method, const std::string& target,
                          const std::string& body = {},
                          std::map<std::string, std::string> headers = {},
                          const std::string& peer = "127.0.0.1") {
        intake::Request r;
        r.method = method;
        r.target = target;
        r.body = body;
        r.headers = std::move(headers);
        r.peer = peer;
        return service->handle(r);
    }
    static std::map<std::string, std::string> jsonType() {
        return {{"content-type", "application/json"}};
    }
    static std::map<std::string, std::string> bearer(const std::string& token) {
        return {{"authorization", "Bearer " + token}};
    }
    // Returns the answer whatever its status, for tests that expect a refusal; logOn is for those
    // that need a token.
    intake::Response logOnCall(const std::string& account, const std::string& pw,
                               const std::string& peer = "127.0.0.1") {
        return call("POST", "/api/v1/session", json{{"account", account}, {"password", pw}}.dump(),
                    jsonType(), peer);
    }
    // Uses EXPECT because GoogleTest's ASSERT macros can't be used in a function that returns a
    // value. A body without a token gives an empty string, which then fails where it is used.
    std::string logOn(const std::string& account) {
        const auto r = logOnCall(account, password);
        EXPECT_EQ(r.status, 201) << r.body;
        return json::parse(r.body).value("token", "");
    }
    // The file travels as the raw body, with scheme and name in the query. The name is the same
    // for every upload, so repeated and new files differ by their bytes alone.
    intake::Response upload(const std::string& token, const std::string& bytes,
                            const std::string& scheme = "QMR1121") {
        return call("POST", "/api/v1/applications?scheme=" + scheme + "&name=a.QMR", bytes,
                    bearer(token));
    }
    // Throws on a body that isn't JSON, which GoogleTest reports as a failure of the running test.
    static json body(const intake::Response& r) { return json::parse(r.body); }

    // Counted in seconds, as the policy's periods are added to it. It moves only when a test moves
    // it, and it is declared before service so that it outlives the clock callback held there.
    std::int64_t now = 1'800'000'000;
    const std::string password = "secret-pass-1";
    intake::ServiceOptions options;
    std::unique_ptr<intake::Service> service;
    std::unique_ptr<reg::Register> reg;
    std::string tokenA, tokenB;
};

TEST_P(ServiceTest, LogonAnswersAlikeForUnknownAndWrongAndLocksAfterFiveInARow) {
    const auto unknown = logOnCall("53212539", "whatever-1");
    const auto wrong = logOnCall(kTaxA, "whatever-1");
    EXPECT_EQ(unknown.status, 401);
    EXPECT_EQ(unknown.body, wrong.body);
    EXPECT_EQ(body(wrong)["code"], "unauthorized");

    // Five in a row lock the name, known or not; then even the right password waits.
    for (const char* name : {kTaxA, "53212539"}) {
        // The attempts above were each name's first failure, so these four make five. The next
        // call is the sixth and must find the lock, even with the right password.
        for (int i = 0; i < 4; ++i) logOnCall(name, "whatever-1");
        const auto locked = logOnCall(name, name == std::string(kTaxA) ? password : "whatever-1");
        EXPECT_EQ(locked.status, 429) << name;
        EXPECT_EQ(body(locked)["code"], "locked");
    }
    EXPECT_EQ(logOnCall(kTaxA, password).status, 429);
    // One second past the lock. tokenB has aged by the same amount and must still work below, so a
    // token's life has to be longer than a lock.
    now += options.policy.lockSeconds + 1;
    EXPECT_EQ(logOnCall(kTaxA, password).status, 201);

    // A token lives for its time, and a logoff ends it at once.
    EXPECT_EQ(call("GET", "/api/v1/applications", {}, bearer(tokenB)).status, 200);
    EXPECT_EQ(call("DELETE", "/api/v1/session", {}, bearer(tokenB)).status, 204);
    EXPECT_EQ(call("GET", "/api/v1/applications", {}, bearer(tokenB)).status, 401);
    const std::string fresh = logOn(kTaxB);
    // Exactly the token's life, not a second more: a token whose age equals tokenSeconds is
    // already dead.
    now += options.policy.tokenSeconds;
    EXPECT_EQ(call("GET", "/api/v1/applications", {}, bearer(fresh)).status, 401);
}

TEST_P(ServiceTest, AnActivationCodeWorksOnceAndNotAfterItExpires) {
    const auto activate = [&](const std::string& account, const std::string& code,
                              const std::string& pw) {
        return call("POST", "/api/v1/accounts/activate",
                    json{{"account", account}, {"code", code}, {"password", pw}}.dump(),
                    jsonType());
    };
    const std::string code = reg::addApplicant(reg->db(), "53212539", now);
    // A password refused as too short must not use up the code, since the same code succeeds
    // below.
    EXPECT_EQ(activate("53212539", code, "short").status, 400);
    // Typed in lower case without its dashes it is the same code.
    std::string typed;
    for (char c : code)
        if (c != '-') typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A code issued as AB-CD, say, is sent here as abcd. The cast to unsigned char above is needed
    // because std::tolower is undefined for negative values.
    EXPECT_EQ(activate("53212539", typed, "a-new-password").status, 200);
    // The code is spent even in the form it was issued in, and the password sent with it must not
    // replace the first one, as the two logons below show.
    EXPECT_EQ(activate("53212539", code, "another-password").status, 401);
    EXPECT_EQ(logOnCall("53212539", "a-new-password").status, 201);
    EXPECT_EQ(logOnCall("53212539", "another-password").status, 401);
    EXPECT_THROW(reg::addApplicant(reg->db(), "53212539", now), reg::AccountError);
    EXPECT_THROW(reg::addApplicant(reg->db(), "12345678", now), reg::AccountError);

    const std::string late = reg::addApplicant(reg->db(), "22099131", now);
    // The limit itself is tested: at an age of exactly codeSeconds the code no longer works.
    now += options.policy.codeSeconds;
    EXPECT_EQ(activate("22099131", late, "a-new-password").status, 401);
}

TEST_P(ServiceTest, AnUploadIsImportedOnceAndReadAsTheImportReadsIt) {
    const auto first = upload(tokenA, applicationOf(kTaxA));
    ASSERT_EQ(first.status, 201) << first.body;
    const json receipt = body(first);
    EXPECT_EQ(receipt["state"], "RECEIVED");
    // A complete application has a null check, while an incomplete one further down must carry
    // text there.
    EXPECT_TRUE(receipt["check"].is_null());
    EXPECT_FALSE(receipt["received"].get<std::string>().empty());

    // A retried upload gets its first receipt as stored (the first answer came without
    // reading it back), and nothing new is stored.
    const auto again = upload(tokenA, applicationOf(kTaxA));
    // The status tells the two cases apart: 201 for a newly stored file, 200 for one already held.
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(body(again), receipt);
    // With a count of one, each MIN is simply that row's own value, so a single query checks the
    // number of rows and their contents.
    auto rows =
        reg->db().query("SELECT COUNT(*), MIN(online), MIN(account), MIN(clerk) FROM receipt");
    std::vector<data::Value> row;
    ASSERT_TRUE(rows->next(row));
    EXPECT_EQ(data::toText(row[0]), "1");
    EXPECT_EQ(data::toText(row[1]), "1");
    EXPECT_EQ(data::toText(row[2]), kTaxA);
    EXPECT_TRUE(data::isNull(row[3]));
    // The open result is given up before the service writes to the same database again.
    rows.reset();

    const auto partly = upload(tokenA, incomplete());
    ASSERT_EQ(partly.status, 201);
    EXPECT_EQ(body(partly)["state"], "INCOMPLETE");
    EXPECT_FALSE(body(partly)["check"].get<std::string>().empty());
    // The retry rule holds for incomplete files too: the stored receipt comes back with the same
    // check text.
    EXPECT_EQ(body(upload(tokenA, incomplete())), body(partly));

    // Refusals: the reader's own message for what it cannot read, as qmrtool import gives it.
    const std::string unreadable = "\xEF\xBB\xBF[APPLY_KIND]\nKIND=1\n";
    reg::ImportOptions io;
    io.scheme = application::Scheme::QMR1121;
    // The same bytes go straight through the import, so the expected message is taken from there
    // and this test needn't change when its wording does.
    const auto byImport = reg::importFiles(*reg, {reg::ReceivedFile{"x.QMR", unreadable}}, io);
    ASSERT_FALSE(byImport[0].accepted());
    const auto notRead = upload(tokenA, unreadable);
    EXPECT_EQ(notRead.status, 422);
    EXPECT_EQ(body(notRead)["message"], byImport[0].refusal);

    const auto other = upload(tokenA, applicationOf(kTaxB));
    EXPECT_EQ(other.status, 403);
    EXPECT_EQ(body(other)["message"], reg::kOtherTaxNo);
    // An unknown scheme is a bad request (400), while an empty file under a known scheme below
    // counts as unreadable content (422).
    EXPECT_EQ(upload(tokenA, applicationOf(kTaxA, 1), "QMR9999").status, 400);
    EXPECT_EQ(upload(tokenA, "").status, 422);

    // 65,537 bytes, one over the limit. The content is unreadable as well, which alone would give
    // 422, so 413 shows that size is judged first.
    const auto tooBig = upload(tokenA, std::string(options.maxUpload + 1, 'x'));
    EXPECT_EQ(tooBig.status, 413);
    // The limit follows from method and path alone: the query doesn't matter and receipt 1-1 need
    // not exist. Only the two upload routes here get the large limit.
    EXPECT_EQ(service->bodyLimit("POST", "/api/v1/applications?scheme=QMR1121"), options.maxUpload);
    EXPECT_EQ(service->bodyLimit("POST", "/api/v1/applications/1-1/files"), options.maxUpload);
    EXPECT_EQ(service->bodyLimit("POST", "/api/v1/session"), intake::kMaxJsonBody);
    EXPECT_EQ(service->bodyLimit("GET", "/api/v1/applications"), intake::kMaxJsonBody);
}

// Uploads that arrive together go in together; each still gets its own answer, and two of
// the same bytes one receipt. So too when the instance has a single database connection, which
// the uploads' token checks, their batches and the copies' look-ups take in turn.
TEST_P(ServiceTest, UploadsAtOnceGetOneReceiptPerFileEvenForCopiesAmongThem) {
    // Sixteen threads send eight files, two threads to each: threads 0 and 1 send file 0, threads
    // 14 and 15 send file 7.
    constexpr int kDistinct = 8;
    for (const std::size_t connections : {options.connections, std::size_t{1}}) {
        SCOPED_TRACE(connections);
        intake::ServiceOptions o = options;
        o.connections = connections;
        // A second instance beside the fixture's one, on the same database. It has to honour
        // tokenA although the other instance issued it.
        intake::Service one(o);
        // The second round sends files 8 to 15, since files 0 to 7 are already stored and would be
        // answered 200 throughout. The round is recognised by its single connection, so the
        // default must not be one.
        const int first = connections == 1 ? kDistinct : 0;  // new files for the second round
        // Sized before any thread starts, so each thread writes its own element without a lock and
        // nothing is reallocated under it.
        std::vector<intake::Response> answers(2 * kDistinct);
        std::vector<std::thread> threads;
        for (int i = 0; i < 2 * kDistinct; ++i)
            threads.emplace_back([&, i] {
                // Built by hand because call would send it to the fixture's service instead of
                // this one.
                intake::Request r;
                r.method = "POST";
                r.target = "/api/v1/applications?scheme=QMR1121&name=a.QMR";
                r.body = applicationOf(kTaxA, first + i / 2);
                r.headers = bearer(tokenA);
                r.peer = "127.0.0.1";
                answers[i] = one.handle(r);
            });
        // Joining comes before reading the answers and before the locals that the threads hold by
        // reference go away.
        for (auto& t : threads) t.join();
        std::map<int, std::string> receiptOf;
        std::set<std::string> receipts;
        int created = 0;
        for (int i = 0; i < 2 * kDistinct; ++i) {
            ASSERT_TRUE(answers[i].status == 201 || answers[i].status == 200) << answers[i].body;
            created += answers[i].status == 201;
            const std::string no = body(answers[i])["receipt"];
            // emplace keeps an existing entry, so the first answer for a file records its number
            // and the second is compared with it: answer 1 against answer 0, both for file 0.
            const auto [it, fresh] = receiptOf.emplace(i / 2, no);
            EXPECT_EQ(it->second, no) << "file " << i / 2;
            receipts.insert(no);
        }
        EXPECT_EQ(created, kDistinct);
        // Together with the check per pair, eight numbers in the set mean that no two different
        // files share a receipt.
        EXPECT_EQ(receipts.size(), static_cast<std::size_t>(kDistinct));
        auto rows = reg->db().query("SELECT COUNT(*) FROM receipt");
        std::vector<data::Value> row;
        ASSERT_TRUE(rows->next(row));
        // The table keeps the first round's rows, so the count is 8 after the first round and 16
        // after the second.
        EXPECT_EQ(data::toText(row[0]), std::to_string(first + kDistinct));
    }
}

TEST_P(ServiceTest, ASupplementIsTakenOnlyWhileIncompleteAndShowsInTheHistory) {
    const std::string no = body(upload(tokenA, incomplete()))["receipt"];
    const std::string complete = body(upload(tokenA, applicationOf(kTaxA)))["receipt"];
    // The name is 補.pdf percent-encoded as UTF-8; it must come back decoded in the supplement list
    // and in the history note.
    const auto send = [&](const std::string& receipt, const std::string& bytes) {
        return call("POST", "/api/v1/applications/" + receipt + "/files?name=%E8%A3%9C.pdf", bytes,
                    bearer(tokenA));
    };
    EXPECT_EQ(send(complete, "more").status, 409);
    const auto added = send(no, "the missing page");
    ASSERT_EQ(added.status, 201) << added.body;
    EXPECT_EQ(body(added)["state"], "REVIEW");
    EXPECT_EQ(send(no, "the missing page").status, 200);  // retried: nothing new
    // Different bytes meet the state rule, as the receipt is now in REVIEW. The retry above was
    // still answered 200 in that state, so known bytes are recognised before the state can refuse
    // them.
    EXPECT_EQ(send(no, "another page").status, 409);

    // A clerk's note shows only once it is marked for the applicant.
    {
        auto rows = reg->db().query("SELECT row_version FROM receipt WHERE receipt_no = ?", {no});
        std::vector<data::Value> row;
        ASSERT_TRUE(rows->next(row));
        // The version is read after the supplement went in, because the clerk's change names the
        // receipt as it stands now.
        const reg::ReceiptRef seen{no, std::get<std::int64_t>(row[0])};
        rows.reset();
        reg->changeState(seen, "INCOMPLETE", "internal: call the lab");
    }
    auto d = body(call("GET", "/api/v1/applications/" + no, {}, bearer(tokenA)));
    ASSERT_EQ(d["supplements"].size(), 1u);
    EXPECT_EQ(d["supplements"][0]["name"], "補.pdf");
    // A reference into d, so it must not be used once d is assigned again below.
    const auto& history = d["history"];
    // Entry 1 is the supplement's move to REVIEW and entry 2 the clerk's move back to INCOMPLETE.
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[1]["to"], "REVIEW");
    EXPECT_EQ(history[1]["note"], std::string(reg::kSupplementNote) + "補.pdf");
    EXPECT_FALSE(history[2].contains("note"));
    // Searches the whole answer, so the hidden note can't slip out under some other key either.
    EXPECT_EQ(d.dump().find("internal"), std::string::npos);
    // The clerk's change was the last one made to this receipt, so its history row has the highest
    // id.
    std::int64_t id = 0;
    {
        auto rows = reg->db().query("SELECT MAX(id) FROM state_history WHERE receipt_no = ?", {no});
        std::vector<data::Value> row;
        ASSERT_TRUE(rows->next(row));
        id = std::get<std::int64_t>(row[0]);
    }
    ASSERT_TRUE(reg->setNoteVisible(id, true));
    d = body(call("GET", "/api/v1/applications/" + no, {}, bearer(tokenA)));
    EXPECT_EQ(d["history"][2]["note"], "internal: call the lab");
}

// Every route that names a receipt answers another account as if there were none, and every
// route under applications wants a live token.
TEST_P(ServiceTest, NoRouteShowsOneAccountAnotherAccountsReceipts) {
    const std::string no = body(upload(tokenA, incomplete()))["receipt"];
    // forB is the status account B must get with its own valid token: 404 where the path names A's
    // receipt, 200 for B's own list, 403 for a file that belongs to A.
    struct Route {
        const char* method;
        std::string target;
        std::string body;
        int forB;
    };
    const std::vector<Route> routes = {
        {"GET", "/api/v1/applications/" + no, "", 404},
        {"POST", "/api/v1/applications/" + no + "/files", "x", 404},
        {"GET", "/api/v1/applications", "", 200},
        {"POST", "/api/v1/applications?scheme=QMR1121", incomplete(), 403},
    };
    for (const Route& r : routes) {
        const auto b = call(r.method, r.target, r.body, bearer(tokenB));
        EXPECT_EQ(b.status, r.forB) << r.method << " " << r.target;
        // Even a refusal may not mention the receipt number, since that would confirm that it
        // exists.
        EXPECT_EQ(b.body.find(no), std::string::npos) << r.target << ": " << b.body;
        EXPECT_EQ(b.body.find("incomplete"), std::string::npos) << r.target;
        // An empty token, an unknown one, and A's real token with one character added, which rules
        // out matching on a prefix.
        for (const std::string& token : {std::string(), std::string("not-a-token"), tokenA + "x"})
            EXPECT_EQ(call(r.method, r.target, r.body, bearer(token)).status, 401) << r.target;
    }
    EXPECT_TRUE(
        body(call("GET", "/api/v1/applications", {}, bearer(tokenB)))["applications"].empty());
    // The receipt is untouched by B's attempt and still A's to see.
    const auto a = body(call("GET", "/api/v1/applications/" + no, {}, bearer(tokenA)));
    EXPECT_EQ(a["state"], "INCOMPLETE");
    EXPECT_TRUE(a["supplements"].empty());

    // A supervisor's lock ends A's sessions and its logons.
    reg->setApplicantLocked(kTaxA, true);
    EXPECT_EQ(call("GET", "/api/v1/applications", {}, bearer(tokenA)).status, 401);
    EXPECT_EQ(logOnCall(kTaxA, password).status, 403);
    // A wrong password still gets the ordinary 401, so only someone who knows the password learns
    // that the account is locked.
    EXPECT_EQ(logOnCall(kTaxA, "wrong-password").status, 401);
    reg->setApplicantLocked(kTaxA, false);
    EXPECT_EQ(logOnCall(kTaxA, password).status, 201);
}

TEST_P(ServiceTest, ThePageSessionIsAStrictCookieAndChangesNeedItsCsrfToken) {
    const auto r =
        call("POST", "/api/v1/session",
             json{{"account", kTaxA}, {"password", password}, {"cookie", true}}.dump(), jsonType());
    ASSERT_EQ(r.status, 201);
    std::string cookie;
    for (const auto& [name, value] : r.headers)
        if (name == "Set-Cookie") cookie = value;
    for (const char* flag : {"; Secure", "; HttpOnly", "; SameSite=Strict", "; Path=/"})
        EXPECT_NE(cookie.find(flag), std::string::npos) << cookie;
    // Keeps the name=value part before the first semicolon, which is all that a browser sends
    // back.
    const std::string pair = cookie.substr(0, cookie.find(';'));
    const std::string csrf = body(r)["csrf"];
    // The session token travels only in the HttpOnly cookie, where page scripts can't read it; the
    // body gives them the CSRF token instead.
    EXPECT_FALSE(body(r).contains("token"));

    const auto withCookie = [&](std::map<std::string, std::string> h) {
        // Another cookie comes first, so the service has to find its own in the list.
        h["cookie"] = "other=1; " + pair;
        return h;
    };
    EXPECT_EQ(call("GET", "/api/v1/applications", {}, withCookie({})).status, 200);
    // The page can ask for its CSRF token again, for instance after a reload, and gets the same
    // one.
    EXPECT_EQ(body(call("GET", "/api/v1/session", {}, withCookie({})))["csrf"], csrf);
    const std::string target = "/api/v1/applications?scheme=QMR1121";
    EXPECT_EQ(call("POST", target, incomplete(), withCookie({})).status, 403);
    EXPECT_EQ(call("POST", target, incomplete(), withCookie({{"x-csrf-token", csrf + "0"}})).status,
              403);
    // The answer is 201 and not 200, so the two refused attempts before it stored nothing.
    EXPECT_EQ(call("POST", target, incomplete(), withCookie({{"x-csrf-token", csrf}})).status, 201);
    EXPECT_EQ(call("DELETE", "/api/v1/session", {}, withCookie({})).status, 403);
    EXPECT_EQ(call("DELETE", "/api/v1/session", {}, withCookie({{"x-csrf-token", csrf}})).status,
              204);
    // The client still sends the old cookie, so the session must have ended on the server's side.
    EXPECT_EQ(call("GET", "/api/v1/session", {}, withCookie({})).status, 401);

    // A form of another site cannot send JSON: anything else is no logon.
    EXPECT_EQ(
        call("POST", "/api/v1/session", json{{"account", kTaxA}, {"password", password}}.dump(),
             {{"content-type", "text/plain"}})
            .status,
        400);
}

TEST_P(ServiceTest, LogonsFromOneAddressAreLimitedPerMinute) {
    options.attemptsPerMinute = 3;
    service = std::make_unique<intake::Service>(options);
    // Successful logons count as well: three right passwords use up the minute, and the fourth is
    // refused with too_many, not with the locked code of a locked name.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(logOnCall(kTaxA, password, "10.0.0.1").status, 201);
    const auto fourth = logOnCall(kTaxA, password, "10.0.0.1");
    EXPECT_EQ(fourth.status, 429);
    EXPECT_EQ(body(fourth)["code"], "too_many");
    EXPECT_EQ(logOnCall(kTaxA, password, "10.0.0.2").status, 201);
    // Just over a minute, so that all earlier attempts fall outside the limit's window.
    now += 61;
    EXPECT_EQ(logOnCall(kTaxA, password, "10.0.0.1").status, 201);
}

TEST_P(ServiceTest, ThePageAndItsFilesAreServedAndUnknownPathsAreNot) {
    const auto page = call("GET", "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("<html"), std::string::npos);
    EXPECT_EQ(call("GET", "/app.js").contentType, "text/javascript; charset=utf-8");
    // Includes a broken percent escape and a path that climbs out of the root. Only some error
    // status is required, so each kind may have its own.
    for (const char* path : {"/nothing", "/api/v1/nothing", "/api/v2/session", "/%zz", "/../etc"})
        EXPECT_GE(call("GET", path).status, 400) << path;
    // A known path with the wrong method gives 405, which sets it apart from an unknown path.
    EXPECT_EQ(call("PUT", "/api/v1/session").status, 405);
    EXPECT_EQ(call("POST", "/").status, 405);
}

// Parameterised tests need an instantiation to run: this line runs each test above once for every
// backend the macro supplies.
ZULI_ON_INTAKE_BACKENDS(ServiceTest);

}  // namespace
