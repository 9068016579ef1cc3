#pragma once
// One call of the submission service at a time on a thread of its own, so the window keeps
// painting and its cancel button works while libcurl waits. The job's end comes back to the
// GUI thread; a worker that goes away cancels its job and waits for it.

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "files/online_submission.h"
#include "intake/client/intake_client.h"

namespace zuli::window {

class IntakeWorker : public QObject {
    Q_OBJECT
  public:
    explicit IntakeWorker(QObject* parent = nullptr) : QObject(parent) {}
    ~IntakeWorker() override;

    bool busy() const { return busy_; }
    void cancel() { cancel_ = true; }

    // job runs on the worker's thread with a client for the servers; done on the GUI thread,
    // given the applicant's words for what stopped the job (the client's one message for a
    // network fault, the service's own for a refusal), empty when nothing did.
    using Job = std::function<void(intake::client::IntakeClient&)>;
    void start(const files::IntakeServers& servers, Job job,
               std::function<void(const QString& fault, bool refused)> done);

  signals:
    void progress(qint64 sent, qint64 total);

  private:
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    bool busy_ = false;
};

}  // namespace zuli::window
