// The submission service's handling of a request, above the HTTP library, with whatever a
// client may send: a method, a target, headers and a body. The service runs on a SQLite file
// with two accounts; "@A" and "@B" in a header stand for live tokens of each, so the fuzzer
// reaches the routes behind the logon. Every answer must be JSON (or a page file) with a status
// the API knows, and never show one account's receipt to the other.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "files/platform_file.h"
#include "intake/service.h"
#include "register/accounts.h"
#include "register/import.h"
#include "register/register.h"

namespace {

using namespace zuli;

constexpr std::int64_t kNow = 1'800'000'000;

struct World {
    std::unique_ptr<intake::Service> service;
    std::string tokenA, tokenB, receiptB;
    std::filesystem::path file;
};

// The tests' complete application, as the second account's.
std::string fixture() {
    std::string bytes =
        *files::readWholeFile(std::filesystem::path(ZULI_TEST_DATA) / "files" / "complete.QMR");
    bytes.replace(bytes.find("COMPANYID=12345675") + 10, 8, "04595257");
    return bytes;
}

reg::Register& registerOf(const std::filesystem::path& file) {
    static auto r = reg::openRegister(file.string());
    return *r;
}

// Live tokens again after a request may have ended them.
void logOnBoth(World& w, reg::Register& r) {
    for (const char* tax : {"12345675", "04595257"}) {
        std::string& token = tax[0] == '1' ? w.tokenA : w.tokenB;
        if (token.empty() || !reg::tokenAccount(r.db(), token, kNow))
            token = reg::logOn(r.db(), tax, "fuzz-password", kNow).token;
    }
}

World& world() {
    static World w = [] {
        World out;
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() /
            ("zuli_intake_fuzz_" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(file);
        intake::ServiceOptions o;
        o.database = reg::parseTarget(file.string());
        o.maxUpload = 64 * 1024;
        o.now = [] { return kNow; };
        out.service = std::make_unique<intake::Service>(o);
        out.service->checkDatabase();
        reg::Register& r = registerOf(file);
        for (const char* tax : {"12345675", "04595257"}) {
            const std::string code = reg::addApplicant(r.db(), tax, kNow);
            reg::activateApplicant(r.db(), tax, code, "fuzz-password", kNow);
        }
        out.file = file;
        logOnBoth(out, r);
        reg::ImportOptions io;
        io.account = "04595257";
        io.scheme = application::Scheme::QMR1121;
        const auto outcome = reg::importFiles(r, {reg::ReceivedFile{"b.QMR", fixture()}}, io);
        out.receiptB = outcome[0].receiptNo;
        if (out.receiptB.empty() || out.tokenA.empty() || out.tokenB.empty()) std::abort();
        return out;
    }();
    return w;
}

std::string line(const std::uint8_t*& p, const std::uint8_t* end) {
    std::string out;
    while (p < end && *p != '\n') out += static_cast<char>(*p++);
    if (p < end) ++p;
    return out;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    static const char* kMethods[] = {"GET", "POST", "DELETE", "PUT", "HEAD", "OPTIONS"};
    if (size == 0) return 0;
    const std::uint8_t* p = data + 1;
    const std::uint8_t* end = data + size;
    intake::Request r;
    r.method = kMethods[data[0] % 6];
    r.target = line(p, end);
    replaceAll(r.target, "@R", w.receiptB);
    while (p < end) {
        std::string header = line(p, end);
        if (header.empty()) break;
        const std::size_t colon = header.find(':');
        if (colon == std::string::npos) continue;
        std::string value = header.substr(colon + 1);
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        replaceAll(value, "@A", w.tokenA);
        replaceAll(value, "@B", w.tokenB);
        r.headers[header.substr(0, colon)] = value;
    }
    r.body.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
    r.peer = "127.0.0.1";
    if (r.body.size() > w.service->bodyLimit(r.method, r.target)) return 0;  // the server's 413

    const intake::Response out = w.service->handle(r);
    static const std::set<int> kStatuses = {200, 201, 204, 400, 401, 403, 404,
                                            405, 409, 413, 422, 429, 503};
    if (!kStatuses.count(out.status)) std::abort();
    if (out.contentType.starts_with("application/json") && !out.body.empty()) {
        const auto j = nlohmann::json::parse(out.body, nullptr, false);
        if (j.is_discarded()) std::abort();
        if (out.status >= 400 && (!j.contains("code") || !j.contains("message"))) std::abort();
    }
    // B's receipt never reaches a request that is not B's (unless the request's own bytes,
    // which a reader's message may quote, held its number).
    const auto* auth = r.header("authorization");
    const auto* cookie = r.header("cookie");
    const bool maybeB = (auth && auth->find(w.tokenB) != std::string::npos) ||
                        (cookie && cookie->find(w.tokenB) != std::string::npos);
    if (!maybeB && r.body.find(w.receiptB) == std::string::npos &&
        out.body.find(w.receiptB) != std::string::npos)
        std::abort();
    if (r.method == "DELETE") logOnBoth(w, registerOf(w.file));
    return 0;
}
