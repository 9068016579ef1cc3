#include "window/intake_worker.h"

namespace zuli::window {

IntakeWorker::~IntakeWorker() {
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
}

void IntakeWorker::start(const files::IntakeServers& servers, Job job,
                         std::function<void(const QString&, bool)> done) {
    if (busy_) return;
    if (thread_.joinable()) thread_.join();
    busy_ = true;
    cancel_ = false;
    intake::client::ClientOptions options;
    options.urls = servers.urls;
    options.caFile = servers.caFile;
    options.progress = [this](std::uint64_t sent, std::uint64_t total) {
        emit progress(static_cast<qint64>(sent), static_cast<qint64>(total));
        return !cancel_.load();
    };
    thread_ = std::thread([this, options = std::move(options), job = std::move(job),
                           done = std::move(done)]() mutable {
        QString fault;
        bool refused = false;
        try {
            intake::client::IntakeClient client(std::move(options));
            job(client);
        } catch (const intake::client::ServiceError& e) {
            fault = QString::fromUtf8(e.what());
            refused = true;
        } catch (const std::exception& e) {
            fault = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, done = std::move(done), fault, refused] {
                busy_ = false;
                done(fault, refused);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace zuli::window
