#include "intake/upload_batch.h"

namespace zuli::intake {

void UploadBatcher::run(UploadJob& job, const Import& import) {
    const auto kind = std::make_pair(job.account, job.scheme);
    std::unique_lock lock(mutex_);
    job.done = false;
    waiting_.push_back(&job);
    while (!job.done) {
        // One import at a time per kind; the others of the kind wait for it and go in the next.
        if (importing_.count(kind)) {
            finished_.wait(lock);
            continue;
        }
        importing_.insert(kind);
        std::vector<UploadJob*> batch;
        for (auto it = waiting_.begin(); it != waiting_.end() && batch.size() < maxBatch_;) {
            if ((*it)->account == job.account && (*it)->scheme == job.scheme) {
                batch.push_back(*it);
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
        lock.unlock();
        std::vector<reg::CheckedFile> files;
        files.reserve(batch.size());
        for (UploadJob* j : batch) files.push_back(j->file);
        std::vector<reg::ImportOutcome> outcomes;
        std::exception_ptr error;
        try {
            outcomes = import(job.account, job.scheme, files);
            if (outcomes.size() != batch.size()) throw std::logic_error("an outcome per file");
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (!error) batch[i]->outcome = std::move(outcomes[i]);
            batch[i]->error = error;
            batch[i]->done = true;
        }
        importing_.erase(kind);
        finished_.notify_all();
    }
}

}  // namespace zuli::intake
