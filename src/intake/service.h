#pragma once
// The submission service's handling of a request, above the HTTP library: the API under
// /api/v1 and the status page at /. Everything it knows lives in the register's database, so any
// number of instances can serve one database; handle() may run on several threads at once.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "intake/exchange.h"
#include "intake/register_pool.h"
#include "intake/upload_batch.h"
#include "register/accounts.h"

namespace zuli::intake {

struct ServiceOptions {
    reg::DatabaseTarget database;
    reg::AccountPolicy policy;
    std::size_t maxUpload = 128u * 1024 * 1024;  // as the register's import reads at most
    int attemptsPerMinute = 20;                  // logons and activations from one client address
    std::size_t connections = 8;                 // the register's connections (on SQLite: readers)
    std::function<std::int64_t()> now = reg::unixNow;
};

// The JSON requests' bodies are small; only an upload may be large.
inline constexpr std::size_t kMaxJsonBody = 16 * 1024;

class Service {
  public:
    explicit Service(ServiceOptions options);

    Response handle(const Request& request);

    // The most body bytes a request for this target may bring; a header that announces more
    // is answered with tooLarge() before any of the body is read.
    std::size_t bodyLimit(std::string_view method, std::string_view target) const;
    Response tooLarge(std::size_t limit) const;

    // Opens the database once (creating or upgrading the register's tables), so that a wrong
    // --db fails at the start. Throws what RegisterPool::acquire throws.
    void checkDatabase();

  private:
    struct Caller;
    Response route(const Request& request);
    Response logOn(const Request& r);
    Response session(const Request& r);
    Response logOff(const Request& r);
    Response activate(const Request& r);
    Response upload(const Request& r, const Caller& c);
    Response supplement(const Request& r, const Caller& c, const std::string& receipt);
    Response list(const Caller& c);
    Response detail(const Caller& c, const std::string& receipt);
    bool tooManyAttempts(const std::string& peer);

    ServiceOptions options_;
    RegisterPool pool_;
    UploadBatcher batcher_;
    std::mutex writing_;  // a SQLite file takes one writer at a time
    std::mutex attemptsMutex_;
    std::map<std::string, std::deque<std::int64_t>> attempts_;  // by address: recent times
};

}  // namespace zuli::intake
