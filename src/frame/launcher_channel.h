#pragma once
// The launcher's control channel: a local socket named after the window-class name in the
// user's private runtime folder. A client writes the word as decimal text and a line end
// ("1\n"): 0 ends the program, 1 minimises it, 2 and 3 restore it, 4 re-aligns and repaints it.
// Anything else does nothing. The socket is the system's own (a Unix domain socket watched by
// the event loop): a network library would cost every start its loading.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace zuli::frame {

enum class LauncherCommand { None, End, Minimise, Restore, Realign };

LauncherCommand LauncherCommandFor(std::uint64_t word);

// One line without its line end: decimal digits only (a trailing CR allowed); none otherwise.
std::optional<std::uint64_t> ParseLauncherWord(std::string_view line);

// The socket's file name for a window-class name: '/' becomes '_'; empty when the name cannot
// name a file ("", ".", "..").
std::string LauncherSocketName(std::string_view windowClassName);

// A line longer than this is no word; its connection is dropped.
inline constexpr std::size_t kLauncherMaxLine = 32;

// How often a copy whose socket another running copy holds looks whether it is free again.
inline constexpr int kLauncherRetryMs = 1000;

enum class ListenResult { Listening, Taken, Failed };

class LauncherChannel : public QObject {
    Q_OBJECT
  public:
    explicit LauncherChannel(QObject* parent = nullptr);
    ~LauncherChannel() override;

    // Listens in `folder`. Taken: another running program answers on the socket; this one then
    // looks again every kLauncherRetryMs and takes the socket over (TookOver) once that program
    // has ended. Failed: the name is unusable or the socket cannot be made.
    ListenResult Listen(const std::filesystem::path& folder, const std::string& windowClassName);
    bool Listening() const;
    QString SocketPath() const;
    // The socket this channel listens on or waits for.
    QString WaitingPath() const { return QString::fromStdString(path_.string()); }
    // A line to every launcher connected now; queued, never waited for.
    void Tell(const QByteArray& line);

  signals:
    void CommandReceived(zuli::frame::LauncherCommand command);
    void TookOver(const QString& socketPath);

  private:
    struct Client;
    ListenResult tryListen();
    void acceptClients();
    void readClient(Client& client);
    void writeClient(Client& client);
    void drop(Client& client);
    void close();

    int listening_ = -1;  // the socket's descriptor while listening
    QSocketNotifier* accepting_ = nullptr;
    std::vector<std::unique_ptr<Client>> clients_;
    QTimer* retry_;
    std::filesystem::path path_;
};

}  // namespace zuli::frame
