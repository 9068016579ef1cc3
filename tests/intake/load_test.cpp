// Load and faults on loopback, PostgreSQL only: 200 clients hand in 5 files each through two
// instances on one database, once undisturbed and once with one instance killed (SIGKILL)
// halfway; every file gets exactly one receipt and none is given twice. Then the database goes
// away under a running instance (its sessions ended, new ones refused) and comes back: requests
// fail with 503 meanwhile and succeed afterwards. Every loop is bounded in count and time.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "intake/client/intake_client.h"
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

class LoadTest : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(tls.ok);
        reg = reg::openRegister(dbText);
        const std::string code = reg::addApplicant(reg->db(), kTaxA, reg::unixNow());
        ASSERT_EQ(reg::activateApplicant(reg->db(), kTaxA, code, password, reg::unixNow()),
                  reg::LogonResult::Ok);
    }
    std::unique_ptr<IntakeProcess> instance(const std::string& name) {
        auto p = std::make_unique<IntakeProcess>(
            dbText, tls, folder.path() / (name + ".log"),
            std::vector<std::string>{"--attempts-per-minute", "100000", "--workers", "8"});
        EXPECT_TRUE(p->listening()) << p->logText();
        return p;
    }

    // Each client logs on and hands in its files, retrying (a bounded number of times) what
    // the network or an unavailable service refused; the receipt of each file by its SHA-256.
    std::map<std::string, std::string> run(const std::vector<std::string>& urls,
                                           const std::function<void(int done)>& onProgress) {
        std::mutex mutex;
        std::map<std::string, std::string> bySha;
        std::vector<std::string> problems;
        std::atomic<int> done{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                ic::ClientOptions o;
                // Half the clients start at each instance.
                o.urls = c % 2 ? urls : std::vector<std::string>(urls.rbegin(), urls.rend());
                o.caFile = tls.ca.string();
                o.connectSeconds = 5;
                o.transferSeconds = 60;
                ic::IntakeClient client(o);
                const auto retried = [&](auto&& call) {
                    for (int attempt = 0;; ++attempt) {
                        try {
                            return call();
                        } catch (const ic::NetworkError& e) {
                            if (attempt >= 30) throw;
                        } catch (const ic::ServiceError& e) {
                            if (e.status() != 503 || attempt >= 30) throw;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    }
                };
                try {
                    retried([&] {
                        client.logOn(kTaxA, password);
                        return 0;
                    });
                    for (int f = 0; f < kFiles; ++f) {
                        const std::string bytes = applicationOf(kTaxA, c * kFiles + f);
                        const auto s = retried([&] {
                            return client.submit("QMR1121", "f" + std::to_string(f) + ".QMR",
                                                 bytes);
                        });
                        std::lock_guard lock(mutex);
                        const auto [it, fresh] =
                            bySha.emplace(reg::sha256Hex(bytes), s.receipt.receipt);
                        if (!fresh) problems.push_back("a file was handed in twice");
                        onProgress(++done);
                    }
                } catch (const std::exception& e) {
                    std::lock_guard lock(mutex);
                    problems.push_back(std::string("client ") + std::to_string(c) + ": " +
                                       e.what());
                }
            });
        }
        for (auto& t : clients) t.join();
        for (const auto& p : problems) ADD_FAILURE() << p;
        return bySha;
    }

    // Every file's receipt is the one the register holds for its bytes, and there are no others.
    void expectOneReceiptEach(const std::map<std::string, std::string>& bySha) {
        EXPECT_EQ(bySha.size(), static_cast<std::size_t>(kClients * kFiles));
        std::map<std::string, std::string> stored;
        auto rows = reg->db().query("SELECT file_sha256, receipt_no FROM receipt");
        std::vector<data::Value> row;
        while (rows->next(row)) stored.emplace(data::toText(row[0]), data::toText(row[1]));
        EXPECT_EQ(stored.size(), bySha.size());
        std::set<std::string> receipts;
        for (const auto& [sha, receipt] : bySha) {
            EXPECT_EQ(stored[sha], receipt) << sha;
            EXPECT_TRUE(receipts.insert(receipt).second) << receipt << " given twice";
        }
    }

    const std::string password = "load-password-1";
    TlsFiles tls{folder.path()};
    std::unique_ptr<reg::Register> reg;
};

TEST_P(LoadTest, TwoInstancesGiveEveryFileOfTwoHundredClientsExactlyOneReceipt) {
    auto one = instance("one"), two = instance("two");
    ASSERT_TRUE(one->listening() && two->listening());
    expectOneReceiptEach(run({one->url(), two->url()}, [](int) {}));
}

TEST_P(LoadTest, ClientsFinishOnTheOtherInstanceWhenOneIsKilledMidRun) {
    auto one = instance("one"), two = instance("two");
    ASSERT_TRUE(one->listening() && two->listening());
    std::atomic<bool> killed{false};
    const auto bySha = run({one->url(), two->url()}, [&](int done) {
        if (done == kClients * kFiles / 3 && !killed.exchange(true)) one->kill(SIGKILL);
    });
    EXPECT_TRUE(killed);
    expectOneReceiptEach(bySha);
}

TEST_P(LoadTest, RequestsFailWith503WhileTheDatabaseIsAwayAndSucceedAfterwards) {
    auto one = instance("one");
    ASSERT_TRUE(one->listening());
    ic::ClientOptions o;
    o.urls = {one->url()};
    o.caFile = tls.ca.string();
    ic::IntakeClient client(o);
    client.logOn(kTaxA, password);
    client.submit("QMR1121", "a.QMR", applicationOf(kTaxA, 1));

    auto admin = data::postgres::PgConnection::connect({});
    admin->execute("ALTER DATABASE " + databaseName() + " ALLOW_CONNECTIONS false");
    admin->execute(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? AND pid <> "
        "pg_backend_pid()",
        {databaseName()});
    for (int i = 0; i < 3; ++i) {
        try {
            client.submit("QMR1121", "b.QMR", applicationOf(kTaxA, 2));
            ADD_FAILURE() << "received while the database was away";
        } catch (const ic::ServiceError& e) {
            EXPECT_EQ(e.status(), 503);
            EXPECT_EQ(e.code(), "unavailable");
        }
    }
    admin->execute("ALTER DATABASE " + databaseName() + " ALLOW_CONNECTIONS true");
    const ic::Submitted back = client.submit("QMR1121", "b.QMR", applicationOf(kTaxA, 2));
    EXPECT_FALSE(back.earlier);
    EXPECT_EQ(client.receipts().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Backends, LoadTest, ::testing::Values("postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
