/*
 * Turns a --db text or the settings folder into a DatabaseTarget, and a target into a connected
 * component. parseTarget() and defaultTarget() choose the kind, and connect(), describe() and
 * serverAddress() each switch on it, so a new kind needs a case in all three. URL text is split on
 * its raw separators first and percent-decoded afterwards, piece by piece. For a SQLite file,
 * connect() checks what the path leads to, creates the file privately, opens it and then switches
 * it to the write-ahead log, in that order.
 */
#include "register/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <tuple>
#include <utility>

#include "components/text.h"
#include "data/errors.h"
#include "data/postgres/pg_connection.h"
#include "data/sqlite/sqlite_connection.h"
#include "files/ini_profile.h"
#include "files/server_list.h"
#include "files/settings_dir.h"

namespace zuli::reg {

namespace {

// Only % sequences change: "a%20b" becomes "a b", while a plus sign stays a plus sign. A broken
// sequence throws instead of being passed through.
std::string percentDecoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must lie within the text: for "%4" at the end, i + 2 equals the size and it
        // is refused. The check also means std::stoi below only ever sees two hexadecimal digits.
        if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
            throw TargetError("a \"%\" in the URL is not followed by two hexadecimal digits");
        out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
        i += 2;
    }
    return out;
}

// "host", "host:port" or "[v6]:port" of a URL to its host (decoded) and port.
std::pair<std::string, std::string> hostAndPort(std::string_view authority) {
    std::string_view host = authority, port;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            throw TargetError("an IPv6 host in the URL lacks its \"]\"");
        // For "[::1]:5432" the bracket closes at index 4, so the host is the three characters
        // "::1" and the port starts at index 6.
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                throw TargetError("the URL's host is followed by something else");
            port = authority.substr(close + 2);
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (!port.empty() && port.find_first_not_of("0123456789") != std::string_view::npos)
        throw TargetError("the URL's port \"" + std::string(port) + "\" is no number");
    // Decoded only after the split, so a %2F or %3A in the host is part of its name and no
    // separator. That is how a socket folder such as %2Ftmp can be given.
    return {percentDecoded(host), std::string(port)};
}

DatabaseTarget serverTarget(std::string_view rest) {
    DatabaseTarget t;
    t.kind = DatabaseTarget::Kind::Server;
    if (rest.find_first_of("?#") != std::string_view::npos)
        throw TargetError(
            "the URL takes no parameters: postgresql://[user@][host][:port][,...][/database]");
    const std::size_t slash = rest.find('/');
    // Without a slash the position is npos and substr() takes the whole rest. A URL with no path
    // and one ending in "/" both end up with kDefaultDatabase.
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) t.server.dbname = percentDecoded(rest.substr(slash + 1));
    if (t.server.dbname.empty()) t.server.dbname = kDefaultDatabase;
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        // The colon is looked for before decoding, so a user name that really contains one can
        // still be written with %3A.
        const std::string_view user = authority.substr(0, at);
        if (user.find(':') != std::string_view::npos)
            throw TargetError(
                "a password in the URL is refused: give it in PGPASSWORD or ~/.pgpass");
        t.server.user = percentDecoded(user);
        authority.remove_prefix(at + 1);
    }
    if (authority.find(',') == std::string_view::npos) {
        std::tie(t.server.host, t.server.port) = hostAndPort(authority);
        return t;
    }
    // Several hosts (a primary and its standby): tried in turn as a server list is.
    t.kind = DatabaseTarget::Kind::ServerList;
    // Each turn takes the text up to the next comma; at the last host comma is npos, and substr()
    // cuts the oversized length to what is left. "a:1,b:2" gives "a:1" from 0 and "b:2" from 4. A
    // trailing comma leaves an empty last host, which is refused.
    for (std::size_t from = 0;;) {
        const std::size_t comma = authority.find(',', from);
        const auto [host, port] = hostAndPort(authority.substr(from, comma - from));
        if (host.empty()) throw TargetError("a host of the URL's list is empty");
        // hostAndPort() took the brackets off an IPv6 host. They go back on, or the port appended
        // next could not be told from the address.
        const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
        t.hosts.push_back(port.empty() ? name : name + ":" + port);
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return t;
}

// SQLite would open a FIFO or a device as readily as a file (and hang on it or write into it).
void requireFileOrNothing(const std::filesystem::path& file) {
    struct stat st {};
    // stat() follows symbolic links, so a link is judged by what it leads to. A path that cannot
    // be examined, such as one that does not exist yet, passes here and is left to the open that
    // follows.
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;
    const char* what = S_ISFIFO(st.st_mode)                         ? "a FIFO"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                       : S_ISDIR(st.st_mode)                        ? "a folder"
                                                                    : "no regular file";
    throw data::DbError(data::ErrorKind::CantOpen,
                        file.string() + " is " + what + ", not a database file");
}

// Created before SQLite opens it, so the applicants' data is never readable by others.
void createPrivately(const std::filesystem::path& file) {
    // O_EXCL makes this fail on a file that exists, which therefore keeps its contents and its
    // permissions. The failure is ignored, as the SQLite open comes next in connect().
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

}  // namespace

std::string DatabaseTarget::describe() const {
    switch (kind) {
        case Kind::SQLiteFile:
            return file.string();
        case Kind::Server:
            // Shows the target's own settings, with an empty host or port left out;
            // serverAddress() fills those in from the environment instead.
            return "postgresql://" + (server.user.empty() ? "" : server.user + "@") + server.host +
                   (server.port.empty() ? "" : ":" + server.port) + "/" + server.dbname;
        case Kind::ServerList: {
            std::string s;
            for (const auto& h : hosts) s += (s.empty() ? "" : ", ") + h;
            return s;
        }
    }
    return {};
}

std::string serverAddress(const DatabaseTarget& target) {
    const auto env = [](const char* name, const char* otherwise) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset.
        return std::string(v && *v ? v : otherwise);
    };
    switch (target.kind) {
        case DatabaseTarget::Kind::SQLiteFile:
            return target.file.string();
        case DatabaseTarget::Kind::Server: {
            std::string host =
                target.server.host.empty() ? env("PGHOST", "localhost") : target.server.host;
            // An IPv6 address needs brackets before the port is added. A host starting with "/" is
            // a socket folder for libpq and stays as it is, even with a colon in it.
            if (host.find(':') != std::string::npos && host.front() != '/') host = "[" + host + "]";
            return host + ":" +
                   (target.server.port.empty() ? env("PGPORT", "5432") : target.server.port);
        }
        case DatabaseTarget::Kind::ServerList: {
            std::string s;
            for (const auto& h : target.hosts) s += (s.empty() ? "" : "、") + h;
            return s;
        }
    }
    return {};
}

DatabaseTarget parseTarget(const std::string& text) {
    for (const std::string_view scheme : {"postgresql://", "postgres://"})
        if (text.starts_with(scheme))
            return serverTarget(std::string_view(text).substr(scheme.size()));
    if (text.empty()) throw TargetError("--db takes a SQLite file or a postgresql:// URL");
    DatabaseTarget t;
    t.file = text;
    return t;
}

DatabaseTarget defaultTarget() {
    const std::filesystem::path folder = files::settingsDirectory();
    DatabaseTarget t;
    t.hosts = files::ServerList(folder / files::kServerConfigName, false, false,
                                files::kDefaultTestServer);
    if (!t.hosts.empty()) {
        t.kind = DatabaseTarget::Kind::ServerList;
        files::IniProfile config;
        // A configuration that fails to load leaves config as constructed. The hosts found above
        // are still used, and an empty database name becomes kDefaultDatabase.
        try {
            config = files::IniProfile::load(folder / files::kServerConfigName);
        } catch (const std::exception&) {
        }
        t.server.dbname = text::trim(config.read(files::kServerSection, kDatabaseKey));
        if (t.server.dbname.empty()) t.server.dbname = kDefaultDatabase;
        return t;
    }
    t.file = data::sqlite::defaultDatabaseFile(folder);
    return t;
}

namespace {

// Readers (a window, a query) and the one writer no longer block each other, and a commit writes
// the log once instead of a journal and the file. Two programs switching a new file at once
// deadlock on the upgrade of their read locks, and SQLite gives one of them up at once rather
// than waiting: that one tries again, within the same time a writer waits for its turn.
void useWriteAheadLog(data::Connection& db) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        try {
            db.execute("PRAGMA journal_mode = WAL");
            return;
        } catch (const data::DbError& e) {
            // Only Busy is tried again; other errors go straight to the caller. The deadline is
            // looked at after an attempt, so there is at least one, and the last Busy error is the
            // one thrown.
            if (e.kind() != data::ErrorKind::Busy || std::chrono::steady_clock::now() > deadline)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

std::unique_ptr<data::ConnectionComponent> connect(const DatabaseTarget& target, bool create) {
    std::unique_ptr<data::ConnectionComponent> c;
    switch (target.kind) {
        case DatabaseTarget::Kind::SQLiteFile: {
            const std::filesystem::path file = target.file;
            // The function owns copies of the path and the flag, because the component it is given
            // to is returned and may outlive target.
            c = std::make_unique<data::THRemoteServer>([file, create] {
                requireFileOrNothing(file);
                std::error_code ec;
                const std::filesystem::path folder = file.parent_path();
                // create_directories() returns true only when it made something, so a folder that
                // was already there keeps its permissions. The new one is restricted to its owner
                // before the database file is put in it.
                if (create && !folder.empty() && !std::filesystem::exists(folder, ec) &&
                    std::filesystem::create_directories(folder, ec))
                    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
                if (create) createPrivately(file);
                auto db = data::sqlite::SqliteConnection::open(file, {.create = create});
                useWriteAheadLog(*db);
                return db;
            });
            break;
        }
        case DatabaseTarget::Kind::Server: {
            const data::ServerParams p = target.server;
            c = std::make_unique<data::THRemoteServer>(
                [p] { return data::postgres::PgConnection::connect(p); });
            break;
        }
        case DatabaseTarget::Kind::ServerList: {
            auto list = std::make_unique<data::THMIDASConnection>(
                target.hosts, data::postgres::hostConnector(target.server));
            // Neither parseTarget() nor defaultTarget() sets readOnly, so a caller that wants it
            // must set it on the target before this call.
            list->PreferWritable = !target.server.readOnly;
            c = std::move(list);
            break;
        }
    }
    // If this throws, c is destroyed on the way out, so a caller never receives a component whose
    // connection failed.
    c->Connect();
    return c;
}

}  // namespace zuli::reg
