/*
 * Keeps a window's cores and connections as plain pointers and answers from them whether work is
 * unsaved and which hosts answered. Cores are observed, so one that goes away leaves the list by
 * itself; a connection sends no such notice here and has to be taken out with RemoveConnection
 * before it is destroyed. The idle disconnect hands the unsaved-work answer to each connection.
 */
#include "frame/data_services.h"

#include <algorithm>
#include <cstring>

namespace zuli::frame {

void WriteServerName(void* block, std::size_t size, std::string_view host) {
    if (!block || size == 0) return;
    // An 8-byte block and a host of three 3-byte characters: n starts at 7, steps back to 6, and
    // two whole characters and two zero bytes are written.
    std::size_t n = std::min({host.size(), size - 1, std::size_t{255}});
    // Back to the start of a UTF-8 character.
    while (n > 0 && n < host.size() && (static_cast<unsigned char>(host[n]) & 0xC0) == 0x80) --n;
    auto* bytes = static_cast<char*>(block);
    std::memcpy(bytes, host.data(), n);
    std::memset(bytes + n, 0, size - n);
}

WindowData::~WindowData() {
    for (components::INavCore* core : cores_) core->RemoveObserver(this);
}

void WindowData::AddCore(components::INavCore* core) {
    if (!core || std::find(cores_.begin(), cores_.end(), core) != cores_.end()) return;
    cores_.push_back(core);
    core->AddObserver(this);
}

void WindowData::CoreGone(components::INavCore* core) { std::erase(cores_, core); }

bool WindowData::UpdatesPending() const {
    for (components::INavCore* core : cores_) {
        if (core->UpdatesPending()) return true;
        const components::INavDataSource* data = core->DataSource();
        if (data && data->Active() && data->Modified()) return true;
    }
    return false;
}

void WindowData::AddConnection(data::ConnectionComponent* connection) {
    if (connection &&
        std::find(connections_.begin(), connections_.end(), connection) == connections_.end()) {
        connections_.push_back(connection);
    }
}

void WindowData::RemoveConnection(data::ConnectionComponent* connection) {
    std::erase(connections_, connection);
}

std::vector<std::string> WindowData::ServerNames() const {
    std::vector<std::string> names;
    for (data::ConnectionComponent* c : connections_) {
        if (!c->Connected()) continue;
        std::string name = c->ServerName();
        if (name.empty()) {
            if (auto* list = dynamic_cast<data::THMIDASConnection*>(c)) name = list->ComputerName();
        }
        names.push_back(name);
    }
    return names;
}

void WindowData::SetConnected(bool connect) {
    if (connect) {
        for (data::ConnectionComponent* c : connections_) c->EnsureConnected();
        return;
    }
    // Asked once, before the first disconnect, so dropping one connection cannot change the answer
    // the next one gets.
    const bool pending = UpdatesPending();
    for (data::ConnectionComponent* c : connections_) c->IdleDisconnect(pending);
}

}  // namespace zuli::frame
