#pragma once
// The base window's services for the data it holds: the close question over every core, the
// connection over the server list (or the local database), the host shown in the caption, and
// the idle timer's disconnect, which never drops pending work.

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/navigator_core.h"
#include "data/connection_components.h"
#include "data/server_params.h"

namespace zuli::frame {

// The block's text: the host, cut to the block's size less its closing zero byte (at most 255
// bytes, never inside a character), then zero bytes.
void WriteServerName(void* block, std::size_t size, std::string_view host);

class WindowData : private components::INavCoreObserver {
  public:
    WindowData() = default;
    virtual ~WindowData();
    WindowData(const WindowData&) = delete;
    WindowData& operator=(const WindowData&) = delete;

    // Cores of the window, not owned; one that goes away leaves the list.
    void AddCore(components::INavCore* core);
    const std::vector<components::INavCore*>& Cores() const { return cores_; }
    bool UpdatesPending() const;

    // Connections of the window, not owned.
    void AddConnection(data::ConnectionComponent* connection);
    void RemoveConnection(data::ConnectionComponent* connection);

    // Each host before it is tried.
    std::function<void(const std::string& host)> OnHostTried;

    // With a server list: the hosts in order with `params` (read-only when `readOnly`). Without
    // one: the local database file. Connects, and adds the connection to the window's.
    std::unique_ptr<data::ConnectionComponent> OpenConnection(
        const std::vector<std::string>& servers, data::ServerParams params,
        const std::filesystem::path& localDatabase, bool readOnly);

    // The hosts that answered, for the caption: the server's name, else the host tried.
    std::vector<std::string> ServerNames() const;

    // Before an action (true): connect again what was dropped. The idle timer (false): drop
    // every connection unless a core holds unsaved changes or a transaction is open.
    void SetConnected(bool connect);

  private:
    void CoreDataSourceChanged(components::INavDataSource*) override {}
    void CoreRoleChanged() override {}
    void CoreGone(components::INavCore* core) override;

    std::vector<components::INavCore*> cores_;
    std::vector<data::ConnectionComponent*> connections_;
};

}  // namespace zuli::frame
