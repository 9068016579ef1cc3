#include "intake/upload_batch.h"

namespace zuli::intake {

void UploadBatcher::run(UploadJob& job, const Import& import) {
    const auto kind = std::make_pair(job.account, job.scheme);
    Waiter self{&job, {}, false};
    std::unique_lock lock(mutex_);
    job.done = false;
    waiting_.push_back(&self);
    // One import at a time per kind; the others of the kind wait for it and go in the next.
    // Whoever finishes an import names the next importer of its kind, so no one else wakes.
    if (importing_.count(kind)) {
        self.wake.wait(lock, [&] { return job.done || self.lead; });
        if (job.done) return;  // in another's batch
    }
    importing_.insert(kind);
    while (!job.done) {
        std::vector<Waiter*> batch;
        for (auto it = waiting_.begin(); it != waiting_.end() && batch.size() < maxBatch_;) {
            if (sameKind(**it, job)) {
                batch.push_back(*it);
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
        lock.unlock();
        std::vector<reg::CheckedFile> files;
        files.reserve(batch.size());
        for (const Waiter* w : batch) files.push_back(w->job->file);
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
            UploadJob& done = *batch[i]->job;
            if (!error) done.outcome = std::move(outcomes[i]);
            done.error = error;
            done.done = true;
            if (batch[i] != &self) batch[i]->wake.notify_one();
        }
    }
    // Its own file is in: the next of its kind that waits imports now, or the kind is free.
    for (Waiter* w : waiting_)
        if (sameKind(*w, job)) {
            w->lead = true;
            w->wake.notify_one();
            return;
        }
    importing_.erase(kind);
}

}  // namespace zuli::intake
