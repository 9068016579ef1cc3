#pragma once
// Uploads of one account and scheme that arrive while another of theirs is being written go
// into the register together: one import, one transaction, one commit for all of them, each
// with its own outcome. A commit is most of what a single upload costs the database.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "application/scheme.h"
#include "register/import.h"

namespace zuli::intake {

struct UploadJob {
    std::string account;
    application::Scheme scheme = application::Scheme::QMR1121;
    reg::CheckedFile file;  // read and checked by the thread that brought it
    // Filled in by run():
    reg::ImportOutcome outcome;
    std::exception_ptr error;  // what the import of its batch threw
    bool done = false;
};

class UploadBatcher {
  public:
    // Imports the files of one account and scheme, an outcome each in their order.
    using Import = std::function<std::vector<reg::ImportOutcome>(
        const std::string& account, application::Scheme scheme,
        const std::vector<reg::CheckedFile>& files)>;

    explicit UploadBatcher(std::size_t maxBatch = 64) : maxBatch_(maxBatch) {}

    // Returns once the job's outcome (or error) is in: imported by this thread together with
    // the jobs of its kind that wait, or by the thread that took it into its batch.
    void run(UploadJob& job, const Import& import);

  private:
    // A job waiting in run(), woken alone: when its outcome is in, or when it is to import next.
    struct Waiter {
        UploadJob* job;
        std::condition_variable wake;
        bool lead = false;
    };
    bool sameKind(const Waiter& w, const UploadJob& job) const {
        return w.job->account == job.account && w.job->scheme == job.scheme;
    }

    std::size_t maxBatch_;
    std::mutex mutex_;
    std::vector<Waiter*> waiting_;
    std::set<std::pair<std::string, application::Scheme>> importing_;
};

}  // namespace zuli::intake
