// Load and faults on loopback, PostgreSQL only: 200 clients hand in 5 files each through two
// instances on one database, once undisturbed and once with one instance killed (SIGKILL)
// halfway; every file gets exactly one receipt and none is given twice. Then a database server
// of the test's own is stopped and started again under two running instances while clients
// hand in: requests meanwhile are refused with 503 and the service's JSON, the retries
// afterwards go through, again one receipt per file. Every loop is bounded in count and time.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "../data_access/private_server.h"
#include "intake/client/intake_client.h"
#include "intake/intake_messages.h"
#include "intake_fixture.h"
#include "register/accounts.h"
#include "register/file_digest.h"
#include "register/register.h"

using namespace zuli;
using namespace zuli::intake::testing;
namespace ic = zuli::intake::client;

namespace {

constexpr int kClients = 200;
constexpr int kFiles = 5;

// What the clients wait out and try again: an instance gone (the network fails, or the service
// is unavailable), or only the database gone, where every refusal must be the service's 503
// and a network fault means a request hung or was dropped.
enum class Outage { Instance, Database };

struct Crowd {
    std::vector<std::string> urls;
    fs::path ca;
    std::string password;
    int clients = kClients;
    Outage outage = Outage::Instance;
};

struct CrowdResult {
    std::map<std::string, std::string> bySha;  // each file's receipt by its SHA-256
    int unavailable = 0;                       // 503s waited out
};

// Each client logs on and hands in its files, retrying what the outage refuses; a retry waits
// 100 ms, at most 300 times and 60 s for one call.
CrowdResult run(const Crowd& crowd, const std::function<void(int done)>& onProgress) {
    std::mutex mutex;
    CrowdResult out;
    std::vector<std::string> problems;
    std::atomic<int> done{0}, unavailable{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < crowd.clients; ++c) {
        clients.emplace_back([&, c] {
            ic::ClientOptions o;
            // Half the clients start at each instance.
            o.urls = c % 2 ? crowd.urls
                           : std::vector<std::string>(crowd.urls.rbegin(), crowd.urls.rend());
            o.caFile = crowd.ca.string();
            o.connectSeconds = 5;
            o.transferSeconds = 60;
            ic::IntakeClient client(o);
            const auto retried = [&](auto&& call) {
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                for (int attempt = 0;; ++attempt) {
                    const bool last = attempt >= 300 || std::chrono::steady_clock::now() > end;
                    try {
                        return call();
                    } catch (const ic::NetworkError& e) {
                        if (last || crowd.outage == Outage::Database) throw;
                    } catch (const ic::ServiceError& e) {
                        if (e.status() != 503 || last) throw;
                        if (e.code() != "unavailable" ||
                            std::string(e.what()) != intake::texts::kUnavailable)
                            throw std::runtime_error("a 503 not of the service: " + e.code() + " " +
                                                     e.what());
                        ++unavailable;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            };
            try {
                retried([&] {
                    client.logOn(kTaxA, crowd.password);
                    return 0;
                });
                for (int f = 0; f < kFiles; ++f) {
                    const std::string bytes = applicationOf(kTaxA, c * kFiles + f);
                    const auto s = retried([&] {
                        return client.submit("QMR1121", "f" + std::to_string(f) + ".QMR", bytes);
                    });
                    std::lock_guard lock(mutex);
                    const auto [it, fresh] =
                        out.bySha.emplace(reg::sha256Hex(bytes), s.receipt.receipt);
                    if (!fresh) problems.push_back("a file was handed in twice");
                    onProgress(++done);
                }
            } catch (const std::exception& e) {
                std::lock_guard lock(mutex);
                problems.push_back(std::string("client ") + std::to_string(c) + ": " + e.what());
            }
        });
    }
    for (auto& t : clients) t.join();
    for (const auto& p : problems) ADD_FAILURE() << p;
    out.unavailable = unavailable;
    return out;
}

// Every file's receipt is the one the register holds for its bytes, and there are no others.
void expectOneReceiptEach(data::Connection& db, const std::map<std::string, std::string>& bySha,
                          int files) {
    EXPECT_EQ(bySha.size(), static_cast<std::size_t>(files));
    std::map<std::string, std::string> stored;
    auto rows = db.query("SELECT file_sha256, receipt_no FROM receipt");
    std::vector<data::Value> row;
    while (rows->next(row)) stored.emplace(data::toText(row[0]), data::toText(row[1]));
    EXPECT_EQ(stored.size(), bySha.size());
    std::set<std::string> receipts;
    for (const auto& [sha, receipt] : bySha) {
        EXPECT_EQ(stored[sha], receipt) << sha;
        EXPECT_TRUE(receipts.insert(receipt).second) << receipt << " given twice";
    }
}

const std::string kPassword = "load-password-1";

void addAccount(data::Connection& db) {
    const std::string code = reg::addApplicant(db, kTaxA, reg::unixNow());
    ASSERT_EQ(reg::activateApplicant(db, kTaxA, code, kPassword, reg::unixNow()),
              reg::LogonResult::Ok);
}

std::unique_ptr<IntakeProcess> instance(const std::string& db, const TlsFiles& tls,
                                        const fs::path& log) {
    auto p = std::make_unique<IntakeProcess>(
        db, tls, log,
        std::vector<std::string>{"--attempts-per-minute", "100000", "--workers", "8"});
    EXPECT_TRUE(p->listening()) << p->logText();
    return p;
}

class LoadTest : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(tls.ok);
        reg = reg::openRegister(dbText);
        addAccount(reg->db());
    }
    std::unique_ptr<IntakeProcess> instance(const std::string& name) {
        return ::instance(dbText, tls, folder.path() / (name + ".log"));
    }
    Crowd crowd(const std::vector<std::string>& urls) const {
        return {urls, tls.ca, kPassword, kClients, Outage::Instance};
    }

    TlsFiles tls{folder.path()};
    std::unique_ptr<reg::Register> reg;
};

TEST_P(LoadTest, TwoInstancesGiveEveryFileOfTwoHundredClientsExactlyOneReceipt) {
    auto one = instance("one"), two = instance("two");
    ASSERT_TRUE(one->listening() && two->listening());
    const CrowdResult r = run(crowd({one->url(), two->url()}), [](int) {});
    expectOneReceiptEach(reg->db(), r.bySha, kClients * kFiles);
}

TEST_P(LoadTest, ClientsFinishOnTheOtherInstanceWhenOneIsKilledMidRun) {
    auto one = instance("one"), two = instance("two");
    ASSERT_TRUE(one->listening() && two->listening());
    std::atomic<bool> killed{false};
    const CrowdResult r = run(crowd({one->url(), two->url()}), [&](int done) {
        if (done == kClients * kFiles / 3 && !killed.exchange(true)) one->kill(SIGKILL);
    });
    EXPECT_TRUE(killed);
    expectOneReceiptEach(reg->db(), r.bySha, kClients * kFiles);
}

INSTANTIATE_TEST_SUITE_P(Backends, LoadTest, ::testing::Values("postgres"),
                         [](const auto& info) { return info.param; });

// A database server of the test's own with the register's database and an account, so that
// the test may stop and start it while the shared one stays up for the tests beside it.
class DatabaseRestart : public ::testing::Test {
  protected:
    void SetUp() override {
        using data::testing::PrivateServer;
        try {
            server = std::make_unique<PrivateServer>(PrivateServer::Listen::Loopback);
        } catch (const PrivateServer::Missing& e) {
            if (data::testing::pgRequired()) FAIL() << e.what();
            GTEST_SKIP() << e.what();
        }
        data::postgres::PgConnection::connect(server->params())->execute("CREATE DATABASE zuli");
        db = server->url("zuli");
        addAccount(reg::openRegister(db)->db());
    }
    std::unique_ptr<data::testing::PrivateServer> server;
    std::string db;
};

// The database server restarted as an administrator does it (`pg_ctl stop -m fast`, then
// start) while 50 clients hand in 5 files each through two instances.
TEST_F(DatabaseRestart, RequestsMeanwhileAre503AndTheRetriesGetOneReceiptPerFile) {
    TempFolder folder;
    TlsFiles tls{folder.path()};
    ASSERT_TRUE(tls.ok);
    auto one = instance(db, tls, folder.path() / "one.log");
    auto two = instance(db, tls, folder.path() / "two.log");
    ASSERT_TRUE(one->listening() && two->listening());

    constexpr int clients = 50;
    std::mutex mutex;
    std::condition_variable wake;
    bool started = false, over = false;
    std::string restartFault;
    std::thread restart([&] {
        std::unique_lock lock(mutex);
        wake.wait_for(lock, std::chrono::seconds(120), [&] { return started || over; });
        if (!started) return;
        lock.unlock();
        try {
            server->stopFast();
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            server->start();
        } catch (const std::exception& e) {
            restartFault = e.what();
        }
    });
    const CrowdResult r = run(
        {{one->url(), two->url()}, tls.ca, kPassword, clients, Outage::Database}, [&](int done) {
            if (done != clients * kFiles / 4) return;
            std::lock_guard lock(mutex);
            started = true;
            wake.notify_one();
        });
    {
        std::lock_guard lock(mutex);
        over = true;
        wake.notify_one();
    }
    restart.join();
    EXPECT_TRUE(started);
    EXPECT_EQ(restartFault, "");
    EXPECT_GT(r.unavailable, 0) << "no request met the stopped database";
    data::ServerParams params = server->params();
    params.dbname = "zuli";
    expectOneReceiptEach(*data::postgres::PgConnection::connect(params), r.bySha, clients * kFiles);
}

}  // namespace

// A database restarted while the pool of an instance keeps several connections idle, all of
// them cut: the first requests after it is back all go through, none is answered 503.
TEST_F(DatabaseRestart, TheFirstRequestsAfterItIsBackFindNoCutConnection) {
    TempFolder folder;
    TlsFiles tls{folder.path()};
    ASSERT_TRUE(tls.ok);
    constexpr int kPool = 4;
    IntakeProcess intake(db, tls, folder.path() / "intake.log",
                         {"--connections", std::to_string(kPool), "--workers", "16"});
    ASSERT_TRUE(intake.listening()) << intake.logText();
    const auto client = [&] {
        ic::ClientOptions o;
        o.urls = {intake.url()};
        o.caFile = tls.ca.string();
        auto c = std::make_unique<ic::IntakeClient>(o);
        c->logOn(kTaxA, kPassword);
        return c;
    };
    auto admin = data::postgres::PgConnection::connect(server->params());
    const auto sessions = [&] {
        auto rows = admin->query("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = 'zuli'");
        std::vector<data::Value> row;
        rows->next(row);
        return std::get<std::int64_t>(row[0]);
    };
    // Requests at once until the pool holds all its connections (a bounded number of rounds).
    for (int round = 0; round < 50 && sessions() < kPool; ++round) {
        std::vector<std::thread> crowd;
        for (int t = 0; t < 2 * kPool; ++t)
            crowd.emplace_back([&] {
                auto c = client();
                for (int i = 0; i < 5; ++i) c->receipts();
            });
        for (auto& t : crowd) t.join();
    }
    ASSERT_EQ(sessions(), kPool);
    auto one = client();

    admin.reset();
    server->stopFast();
    server->start();
    std::vector<std::string> refused;
    for (int i = 0; i < kPool + 1; ++i) {
        try {
            one->receipts();
        } catch (const ic::ServiceError& e) {
            refused.push_back(std::to_string(e.status()) + " " + e.what());
        }
    }
    try {
        EXPECT_FALSE(
            one->submit("QMR1121", "after.QMR", applicationOf(kTaxA)).receipt.receipt.empty());
    } catch (const ic::ServiceError& e) {
        refused.push_back(std::to_string(e.status()) + " " + e.what());
    }
    EXPECT_TRUE(refused.empty()) << refused.size() << " refused, the first: " << refused.front();
}
