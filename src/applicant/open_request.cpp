#include "applicant/open_request.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "applicant/main_window.h"
#include "applicant/window_extras.h"
#include "files/recovery.h"
#include "window/autosave.h"

namespace zuli::applicant {

namespace {

// Said when the recovered work was chosen over the file the desktop asked to open.
constexpr char kNotRead[] = "，檔案未讀取：";

bool isApplicationFile(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    std::error_code ec;
    return (ext == ".QMR" || ext == ".WLD") && std::filesystem::is_regular_file(file, ec);
}

}  // namespace

std::optional<std::string> FileToOpen(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[1].empty()) return std::nullopt;
    const std::filesystem::path file(args[1]);
    if (!isApplicationFile(file)) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal().string();
}

void OpenAtStart(TfmBase1& window, const QString& path) {
    // Queued before the window's own recovery offer, which then finds it made already.
    QTimer::singleShot(0, &window, [w = QPointer<TfmBase1>(&window), path] {
        if (!w) return;
        if (auto* extras = w->findChild<WindowExtras*>()) {
            extras->offerRecovery();
            // Restored work that is not saved would be lost by reading over it.
            if (extras->AutoSave() && extras->AutoSave()->hasUnsavedChanges()) {
                const auto& restored = files::recovery_texts::Restored;
                w->InfoBox(
                    QString::fromUtf8(restored.data(), static_cast<qsizetype>(restored.size())) +
                    QString::fromUtf8(kNotRead) + path);
                return;
            }
        }
        w->openFile(path);
    });
}

std::string DesktopId(application::Scheme scheme) {
    return scheme == application::Scheme::QMR1122 ? "tw.gov.zuli.qmr1122" : "tw.gov.zuli.qmr1121";
}

void SetDesktopIdentity(application::Scheme scheme) {
    const QString id = QString::fromStdString(DesktopId(scheme));
    QGuiApplication::setDesktopFileName(id);
    // Finding the icon reads the icon themes' folders: done once the event loop runs, after
    // the window is on screen, which takes the icon then.
    QTimer::singleShot(0, qApp, [id] {
        const QIcon icon = QIcon::fromTheme(id);
        if (!icon.isNull()) QGuiApplication::setWindowIcon(icon);
    });
}

}  // namespace zuli::applicant
