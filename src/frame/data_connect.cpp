// Opening a window's connection, apart from the rest of the base window and its data services:
// only a window that holds data links SQLite and the server connections in.

#include "data/postgres/pg_connection.h"
#include "data/sqlite/sqlite_connection.h"
#include "frame/base_window.h"
#include "frame/data_services.h"

namespace zuli::frame {

std::unique_ptr<data::ConnectionComponent> WindowData::OpenConnection(
    const std::vector<std::string>& servers, data::ServerParams params,
    const std::filesystem::path& localDatabase, bool readOnly) {
    std::unique_ptr<data::ConnectionComponent> connection;
    if (servers.empty()) {
        connection = std::make_unique<data::THRemoteServer>([localDatabase, readOnly] {
            return data::sqlite::SqliteConnection::open(
                localDatabase, {.readOnly = readOnly, .create = !readOnly});
        });
    } else {
        params.readOnly = params.readOnly || readOnly;
        auto list = std::make_unique<data::THMIDASConnection>(
            servers, data::postgres::hostConnector(params));
        list->PreferWritable = !params.readOnly;
        list->OnConnecting = [this](const std::string& host) {
            if (OnHostTried) OnHostTried(host);
        };
        connection = std::move(list);
    }
    connection->Connect();
    AddConnection(connection.get());
    return connection;
}

std::unique_ptr<data::ConnectionComponent> TfmBase::OpenDataConnection(
    data::ServerParams params, const std::filesystem::path& localDatabase) {
    auto connection = data_->OpenConnection(servers_, std::move(params), localDatabase, ReadOnly());
    ShowConnectedServers();
    return connection;
}

}  // namespace zuli::frame
