#pragma once
// The HTTPS client of the submission service, shared by the applicant's window and qmrtool
// (libcurl, no Qt). One object per applicant: logOn() keeps the token for the calls after it.
// A fault of the network or of TLS is a NetworkError with one Chinese message for its kind; an
// answer of the service that refuses is a ServiceError with the service's own message.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zuli::intake::client {

enum class Fault {
    Unreachable,  // no route, refused, unknown host
    Certificate,  // the service's certificate does not verify
    Timeout,
    Cancelled,  // the progress callback said stop
    BadAnswer,  // something that is not the service's JSON
};

class NetworkError : public std::runtime_error {
  public:
    NetworkError(Fault fault, const std::string& message, std::string detail)
        : std::runtime_error(message), fault_(fault), detail_(std::move(detail)) {}
    Fault fault() const { return fault_; }
    const std::string& detail() const { return detail_; }  // libcurl's own words

  private:
    Fault fault_;
    std::string detail_;
};

class ServiceError : public std::runtime_error {
  public:
    ServiceError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status_(status), code_(std::move(code)) {}
    int status() const { return status_; }
    const std::string& code() const { return code_; }

  private:
    int status_;
    std::string code_;
};

struct ClientOptions {
    std::vector<std::string> urls;  // https://HOST[:PORT], tried in turn while unreachable
    std::string caFile;             // empty: the system's certificate authorities
    long connectSeconds = 10;
    long transferSeconds = 300;
    // While a file is sent: bytes sent of total; false cancels.
    std::function<bool(std::uint64_t sent, std::uint64_t total)> progress;
};

struct Receipt {
    std::string receipt, received, state, stateName, scheme, fileName;
    std::optional<std::string> check;  // the completeness check's first failure
    bool online = false;
};

struct HistoryLine {
    std::string at, from, to;
    std::optional<std::string> note;
};

struct Supplement {
    std::int64_t seq = 0;
    std::string name, receivedAt;
    std::int64_t size = 0;
};

struct ReceiptDetail {
    Receipt receipt;
    std::vector<HistoryLine> history;
    std::vector<Supplement> supplements;
};

struct Submitted {
    Receipt receipt;
    bool earlier = false;  // the same file was received before: its first receipt
};

class IntakeClient {
  public:
    explicit IntakeClient(ClientOptions options);
    ~IntakeClient();
    IntakeClient(const IntakeClient&) = delete;
    IntakeClient& operator=(const IntakeClient&) = delete;

    void logOn(const std::string& account, const std::string& password);
    void logOff();
    void activate(const std::string& account, const std::string& code, const std::string& password);
    // scheme "QMR1121" or "QMR1122".
    Submitted submit(const std::string& scheme, const std::string& fileName,
                     const std::string& bytes);
    Receipt supplement(const std::string& receipt, const std::string& fileName,
                       const std::string& bytes);
    std::vector<Receipt> receipts();
    ReceiptDetail receipt(const std::string& receipt);

    // The URL that answered last.
    const std::string& url() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zuli::intake::client
